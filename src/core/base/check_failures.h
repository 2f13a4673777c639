#pragma once

// What a page says when a check that changes nothing (a connection test) failed: the failure's
// message, and for one sent as a write that got no answer only that, without the words of a
// change that may have been saved: a check saves nothing.

#include <exception>

class QString;

QString checkFailureText(const std::exception_ptr &failure);
