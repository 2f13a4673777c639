#pragma once

// The tour module's data access: the catalogue, sales and operations.
// It holds the one shared ApiClient; making one sends nothing.
//
//   TourRepository repo(auth.api());

class ApiClient;

class TourRepository {
public:
    explicit TourRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

private:
    ApiClient *_api;
};
