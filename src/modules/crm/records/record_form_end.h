#pragma once

// How a CRM form dialog closed, and the server's answer when it saved.
// A caller reloads on `end.changedServer()`: also after a save that may have been done.

#include "core/frames/dialog_end.h"

#include <boost/json/object.hpp>
#include <optional>

struct RecordFormEnd {
    DialogEnd end;
    std::optional<boost::json::object> answer; // only when `end` is true
};
