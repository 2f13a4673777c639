#include "modules/tour/tour_repository.h"

TourRepository::TourRepository(ApiClient &api) : _api(&api) {}
