#pragma once

// The tenant settings' data access.
// It holds the one shared ApiClient; making one sends nothing.
//
//   SettingsRepository repo(auth.api());

class ApiClient;

class SettingsRepository {
public:
    explicit SettingsRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

private:
    ApiClient *_api;
};
