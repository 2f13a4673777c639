#include "modules/restaurant/restaurant_repository.h"

RestaurantRepository::RestaurantRepository(ApiClient &api) : _api(&api) {}
