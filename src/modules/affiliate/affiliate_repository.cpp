#include "modules/affiliate/affiliate_repository.h"

AffiliateRepository::AffiliateRepository(ApiClient &api) : _api(&api) {}
