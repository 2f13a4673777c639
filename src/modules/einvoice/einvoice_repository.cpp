#include "modules/einvoice/einvoice_repository.h"

EinvoiceRepository::EinvoiceRepository(ApiClient &api) : _api(&api) {}
