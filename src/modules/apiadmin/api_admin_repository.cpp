#include "modules/apiadmin/api_admin_repository.h"

ApiAdminRepository::ApiAdminRepository(ApiClient &api) : _api(&api) {}
