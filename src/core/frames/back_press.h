#pragma once

class QMouseEvent;

// True for the first handler of one press of the mouse's back button, false when the same
// press comes again (passed on to a parent, or seen by the window's handler and then by a
// dialog's own): one press closes one level.
bool claimBackPress(const QMouseEvent &press);
