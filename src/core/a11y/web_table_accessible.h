#pragma once

// WebTable's body as an accessible table for screen readers: column headings, each cell's text
// (painted cells included), and the widgets of a cell (a row's buttons) as the cell's children.

// Installs the accessibility factory once; the body calls it when it is made.
void installWebTableAccessibility();
