#pragma once

// The CRM module's data access: customers, leads, sales documents, pipelines and projects.
// It holds the one shared ApiClient; making one sends nothing.
//
//   CrmRepository repo(auth.api());

class ApiClient;

class CrmRepository {
public:
    explicit CrmRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

private:
    ApiClient *_api;
};
