#pragma once

// The bubble list as an accessible list for screen readers: one item per message, named by who
// wrote it and holding its text, though the bubbles are painted.

// Installs the accessibility factory once; the list calls it when it is made.
void installAiBubbleAccessibility();
