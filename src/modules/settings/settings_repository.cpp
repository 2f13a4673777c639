#include "modules/settings/settings_repository.h"

SettingsRepository::SettingsRepository(ApiClient &api) : _api(&api) {}
