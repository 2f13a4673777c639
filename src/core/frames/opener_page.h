#pragma once

// The page a dialog comes from, so that the dialog goes with it (openAndWait): the page on
// screen, or within the window's first page the inner page shown there (the shell's content).
//
//   _page = makeRoutePage(...);
//   markInnerPage(_page);   // dialogs opened while it shows close when it goes

class QWidget;

// `page`, shown inside the first page of its window, is the opener of the dialogs opened while
// it stands on screen.
void markInnerPage(QWidget *page);

// The page a dialog opened now over the window of `dialog` comes from; null when the window has
// no page stack.
QWidget *openerPageOf(QWidget *dialog);
