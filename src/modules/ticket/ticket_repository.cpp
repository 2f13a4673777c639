#include "modules/ticket/ticket_repository.h"

TicketRepository::TicketRepository(ApiClient &api) : _api(&api) {}
