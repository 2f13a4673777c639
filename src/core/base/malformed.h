#pragma once

// An answer that arrived in the envelope but not in the shape the console relies on.
// It is an UnreadableAnswer, so every page that shows request failures shows it as an answer
// that could not be read; `detail` names what was wrong, for tests and debugging only.

#include "core/base/api_client.h"

#include <string>

class MalformedAnswer : public UnreadableAnswer {
public:
    explicit MalformedAnswer(std::string detail);
    const std::string &detail() const { return _detail; }

private:
    std::string _detail;
};
