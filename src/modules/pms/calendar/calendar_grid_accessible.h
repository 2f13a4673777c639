#pragma once

// The room calendar for screen readers: each room's label and each booking bar is a child of
// the grid, with a role, a name and the rectangle it is painted in; the keyboard's cell (its
// bar, or the empty day) is the focused child. Children are made from the grid's current rows
// when asked for, and answer as invalid once the grid has new rows.

class CalendarGrid;

// Installs the accessibility factory once; the grid calls it when it is made.
void installCalendarAccessibility();

// Tells a screen reader that the keyboard's cell of `grid` moved.
void announceCalendarFocus(CalendarGrid *grid);
// The room label of row `row` says another name now (its housekeeping state changed).
void announceCalendarRoom(CalendarGrid *grid, int row);
