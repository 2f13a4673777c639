#pragma once

// Empties a layout that a page fills again: every item taken out (a nested layout emptied the
// same way) and deleted, and its widgets dropped, deleted at once or kept as asked.
//
//   emptyLayout(_chipRow);                       // before the chips are made again
//   emptyLayout(_rows, TakenWidgets::kept);      // the same rows placed again in a new order

class QLayout;

enum class TakenWidgets {
    // Hidden, out of their parent and deleted once the event loop is back: one of them may hold
    // the button whose click got here.
    dropped,
    deleted,
    // Left where they are, to be placed again.
    kept,
};

void emptyLayout(QLayout *layout, TakenWidgets widgets = TakenWidgets::dropped);

class QWidget;

// A widget a redraw replaces, dropped as `TakenWidgets::dropped` drops a layout's: hidden, out of
// its parent at once, deleted once the event loop is back.
void dropWidget(QWidget *widget);
