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

#include "core/update_check.h"

#include <QDialog>
#include <QStringList>

class QCloseEvent;
class QFrame;
class QMouseEvent;
class QPaintEvent;

// The text form of each change note, without those that are blank.
QStringList changeNotes(const boost::json::array &changes);

class UpdateDialog : public QDialog {
    Q_OBJECT
public:
    explicit UpdateDialog(AppUpdate update, QWidget *parent = nullptr);

    bool isForced() const { return _update.force; }
    // The visible card; everything else is the dim layer.
    QFrame *panel() const { return _panel; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _download();
    void _cover();

    AppUpdate _update;
    QFrame *_panel;
};

// Opens the dialog over the window of `context`; deleted when it closes.
UpdateDialog *showUpdateDialog(QWidget *context, AppUpdate update);
