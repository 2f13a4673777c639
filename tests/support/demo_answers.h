#pragma once

// The demo's answers: the fixture files, and the few answers built from them for what a request
// asks, where one file cannot serve every request: the rates grid holds the days asked for, and
// a search ("q") that no file answers keeps the rows of the list whose name, code or title holds
// the text.
//
//   server.setFallback([&store](const RecordedRequest &r) { return demoAnswer(store, r); });

#include "support/test_server.h"

class FixtureStore;

Reply demoAnswer(const FixtureStore &store, const RecordedRequest &request);
