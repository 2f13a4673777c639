#include "modules/reminder/reminder_repository.h"

ReminderRepository::ReminderRepository(ApiClient &api) : _api(&api) {}
