#pragma once

// The console's one yes/no question.
//
//   if (!co_await confirmDialog(this, t(u"admin.app.booking.xoa_booking"_s, u"Xóa booking"_s),
//                               message))
//       co_return;
//   if (alive.expired()) co_return;             // the page may have closed meanwhile
//
// It opens window-modally over the window of `context` (no nested event loop) and covers it
// with a dim layer. Only the yes button answers yes: Escape, the mouse's back button and a
// click beside the card all answer no.

#include <QDialog>
#include <QString>
#include <qcoro/qcorotask.h>

class QFrame;
class QMouseEvent;
class QPaintEvent;

// The dialog "confirmDialog" with the buttons "confirmNo" and "confirmYes".
class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    ConfirmDialog(const QString &title, const QString &message, QWidget *parent = nullptr);

    // The visible card; everything else is the dim layer.
    QFrame *panel() const { return _panel; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _cover();

    QFrame *_panel;
};

// Yields true only when the yes button was pressed; the dialog is deleted afterwards.
QCoro::Task<bool> confirmDialog(QWidget *context, QString title, QString message);
