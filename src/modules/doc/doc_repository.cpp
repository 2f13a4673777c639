#include "modules/doc/doc_repository.h"

DocRepository::DocRepository(ApiClient &api) : _api(&api) {}
