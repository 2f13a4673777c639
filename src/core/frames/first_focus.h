#pragma once

// Where the focus lands when a screen opens: a page of the main window on its first control, a
// pushed form on its first field. A screen that builds its controls once its answer came gets
// the focus then, unless the person has moved it meanwhile.
//
//   focusFirst(page, FirstFocus::control);   // the shell, after it built the page
//   focusFirst(form, FirstFocus::field);     // the window's page stack, for a pushed page

class QWidget;

enum class FirstFocus {
    control, // the first stop of the Tab order
    field,   // the first input; the first control until one shows
};

void focusFirst(QWidget *root, FirstFocus what);

// A control a person types or picks into, as opposed to a button.
bool isInputField(const QWidget *w);

// The first stop of the Tab order under `root` (with `fieldOnly`, the first input) that shows;
// null when none does.
QWidget *firstTabStop(QWidget *root, bool fieldOnly = false);
