#pragma once

// The assistant's data access: chat, provider settings and usage.
// It holds the one shared ApiClient; making one sends nothing.
//
//   AiRepository repo(auth.api());

class ApiClient;

class AiRepository {
public:
    explicit AiRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

private:
    ApiClient *_api;
};
