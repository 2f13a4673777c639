#pragma once

// The data access of feedback to the platform operator.
// It holds the one shared ApiClient; making one sends nothing.
//
//   FeedbackRepository repo(auth.api());

class ApiClient;

class FeedbackRepository {
public:
    explicit FeedbackRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

private:
    ApiClient *_api;
};
