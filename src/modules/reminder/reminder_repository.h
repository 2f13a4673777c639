#pragma once

// The reminders' data access.
// It holds the one shared ApiClient; making one sends nothing.
//
//   ReminderRepository repo(auth.api());

class ApiClient;

class ReminderRepository {
public:
    explicit ReminderRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

private:
    ApiClient *_api;
};
