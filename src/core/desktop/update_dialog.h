#pragma once

// The dialog that offers a newer console version.
//
//   showUpdateDialog(window, *update);   // opens window-modally and returns at once
//
// It covers its window with a dim layer; a click on that layer closes an optional dialog.
// A forced one (the own version is no longer supported) stays open whatever happens but its
// download button: Escape, the mouse's back button, a click beside it and close() all leave it
// open. It carries the dynamic property "refusesClose" = true so that the window's own Escape
// handling leaves it alone as well.

#include "core/base/update_check.h"
#include "core/frames/scrim_dialog.h"

#include <QStringList>

class QCloseEvent;

// The text form of each change note, without those that are blank.
QStringList changeNotes(const boost::json::array &changes);

class UpdateDialog : public ScrimDialog {
    Q_OBJECT
public:
    explicit UpdateDialog(AppUpdate update, QWidget *parent = nullptr);

    bool isForced() const { return _update.force; }

    // Does nothing when forced, so the dim layer and the back button leave it open too.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void _download();

    AppUpdate _update;
};

// Opens the dialog over the window of `context`; deleted when it closes.
UpdateDialog *showUpdateDialog(QWidget *context, AppUpdate update);
