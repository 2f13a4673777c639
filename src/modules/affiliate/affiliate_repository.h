#pragma once

// The affiliate programme's data access.
// It holds the one shared ApiClient; making one sends nothing.
//
//   AffiliateRepository repo(auth.api());

class ApiClient;

class AffiliateRepository {
public:
    explicit AffiliateRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

private:
    ApiClient *_api;
};
