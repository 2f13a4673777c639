#pragma once

// The restaurant module's data access: point of sale, menu, inventory and marketing.
// It holds the one shared ApiClient; making one sends nothing.
//
//   RestaurantRepository repo(auth.api());

class ApiClient;

class RestaurantRepository {
public:
    explicit RestaurantRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

private:
    ApiClient *_api;
};
