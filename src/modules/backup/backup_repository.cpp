#include "modules/backup/backup_repository.h"

BackupRepository::BackupRepository(ApiClient &api) : _api(&api) {}
