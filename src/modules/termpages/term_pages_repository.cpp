#include "modules/termpages/term_pages_repository.h"

TermPagesRepository::TermPagesRepository(ApiClient &api) : _api(&api) {}
