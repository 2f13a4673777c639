#pragma once

// The data access of API tokens and their request log.
// It holds the one shared ApiClient; making one sends nothing.
//
//   ApiAdminRepository repo(auth.api());

class ApiClient;

class ApiAdminRepository {
public:
    explicit ApiAdminRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

private:
    ApiClient *_api;
};
