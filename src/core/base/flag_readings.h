#pragma once

// Flags the console never writes, each read by the rule its record gives it; asFlag
// (json_utils.h) reads the flags the console writes itself. Kept out of json_utils.h, which
// nearly every file includes, so that a reading added here rebuilds only its readers.

#include <boost/json/fwd.hpp>

// A website language's `is_default` or `is_active`: JSON true, the number 1 or the text "1".
bool languageFlag(const boost::json::value &v);
// An API token's `is_active`, or the reminder settings' `has_bot_token` (a stored token): JSON
// true or the number 1; the text "1" does not count.
bool trueOrNumberOne(const boost::json::value &v);
// A room type's `status` on the booking form: on sale unless its text is "0" (the number 0 or the
// text "0"); a missing or null status, and any other value, counts as on sale.
bool onUnlessTextZero(const boost::json::value &v);
// A day's `closed` at the day close (the record of its closing, or a flag): closed unless it is
// missing, null or JSON false.
bool setUnlessNullOrFalse(const boost::json::value &v);
