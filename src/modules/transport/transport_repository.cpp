#include "modules/transport/transport_repository.h"

TransportRepository::TransportRepository(ApiClient &api) : _api(&api) {}
