#pragma once

// The transport module's data access: bookings, fleet and settings.
// It holds the one shared ApiClient; making one sends nothing.
//
//   TransportRepository repo(auth.api());

class ApiClient;

class TransportRepository {
public:
    explicit TransportRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

private:
    ApiClient *_api;
};
