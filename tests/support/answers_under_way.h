#pragma once

// Whether any test server of the program is still sending an answer: bytes written and not yet
// out. An answer held for the test, one still waiting for its delay and one that never comes are
// the test's own choice and do not count. The widget driver presses nothing while one is on its
// way.

bool answersUnderWay();
