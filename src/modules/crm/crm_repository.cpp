#include "modules/crm/crm_repository.h"

CrmRepository::CrmRepository(ApiClient &api) : _api(&api) {}
