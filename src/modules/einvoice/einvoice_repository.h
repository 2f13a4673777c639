#pragma once

// The data access of electronic invoice providers and their log.
// It holds the one shared ApiClient; making one sends nothing.
//
//   EinvoiceRepository repo(auth.api());

class ApiClient;

class EinvoiceRepository {
public:
    explicit EinvoiceRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

private:
    ApiClient *_api;
};
