#include "modules/feedback/feedback_repository.h"

FeedbackRepository::FeedbackRepository(ApiClient &api) : _api(&api) {}
