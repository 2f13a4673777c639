#pragma once

// The documentation's data access: guides, categories and articles.
// It holds the one shared ApiClient; making one sends nothing.
//
//   DocRepository repo(auth.api());

class ApiClient;

class DocRepository {
public:
    explicit DocRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

private:
    ApiClient *_api;
};
