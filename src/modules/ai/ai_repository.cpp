#include "modules/ai/ai_repository.h"

AiRepository::AiRepository(ApiClient &api) : _api(&api) {}
