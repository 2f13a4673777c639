#pragma once

// An answer that arrived in the envelope but not in the shape the console relies on.
// It is an ApiException, so every page that shows request failures shows it too, with the
// no-connection text the sign-in screen and home shell use for any such failure; `detail`
// names what was wrong, for tests and debugging only.

#include "core/api_client.h"

#include <string>

class MalformedAnswer : public ApiException {
public:
    explicit MalformedAnswer(std::string detail);
    const std::string &detail() const { return _detail; }

private:
    std::string _detail;
};
