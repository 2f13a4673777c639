#pragma once

// The data access of the tenant's content pages.
// It holds the one shared ApiClient; making one sends nothing.
//
//   TermPagesRepository repo(auth.api());

class ApiClient;

class TermPagesRepository {
public:
    explicit TermPagesRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

private:
    ApiClient *_api;
};
