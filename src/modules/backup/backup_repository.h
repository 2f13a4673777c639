#pragma once

// The server backups' data access.
// It holds the one shared ApiClient; making one sends nothing.
//
//   BackupRepository repo(auth.api());

class ApiClient;

class BackupRepository {
public:
    explicit BackupRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

private:
    ApiClient *_api;
};
