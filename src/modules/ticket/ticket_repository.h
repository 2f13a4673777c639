#pragma once

// The support desk's data access.
// It holds the one shared ApiClient; making one sends nothing.
//
//   TicketRepository repo(auth.api());

class ApiClient;

class TicketRepository {
public:
    explicit TicketRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

private:
    ApiClient *_api;
};
