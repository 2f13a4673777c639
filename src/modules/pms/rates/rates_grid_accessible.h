#pragma once

// The rates grid for screen readers, as the room calendar is: each cell of the day block is a
// child with its line, its day and its value as its name and the rectangle it is painted in;
// the keyboard's cell is the focused child, and each move of it is told as a focus change.
// Children are made from the grid's current view when asked for, and answer as invalid once
// the grid shows another view.

class RatesGrid;

// Installs the accessibility factory once; the grid calls it when it is made.
void installRatesAccessibility();

// Tells a screen reader that the keyboard's cell of `grid` moved.
void announceRatesFocus(RatesGrid *grid);
