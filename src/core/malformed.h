#pragma once

// An answer that arrived in the envelope but not in the shape the console relies on.
// Callers that show failures treat it like any failure that is not an ApiException.

#include <stdexcept>

struct MalformedAnswer : std::runtime_error {
    using std::runtime_error::runtime_error;
};
