#pragma once

// Scroll areas for screen readers, in place of the toolkit's own interface. Qt 6.4's
// QAccessibleAbstractScrollArea lists the viewport and only the scroll bars and corner widget
// that show, and its child(i) indexes that list without a bounds check: a reader that counted a
// scroll bar which then went out of sight (a form finishing its layout) asks for a child past
// the end, and the program reads past the list and dies. Here childCount, child and
// indexOfChild answer from one list that stays the same as scroll bars come and go, and a child
// past its end is null. Views and text editors keep the toolkit's own interfaces.

// Installs the accessibility factory once; the program does it at start-up.
void installScrollAreaAccessibility();
