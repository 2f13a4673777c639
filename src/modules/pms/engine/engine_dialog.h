#pragma once

// The frame of the booking engine tabs' dialogs: a titled card over the window with a body and a
// row of buttons; the caller fills both and closes it with the result it wants (done(code)).
//
//   auto *dialog = new EngineDialog(u"photoEditDialog"_s, title, 560, window());
//   dialog->body()->addWidget(preview);
//   dialog->addTextButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), QDialog::Rejected);
//   const int result = co_await openEngineDialog(dialog);

#include "core/frames/scrim_dialog.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class WebButton;

class EngineDialog : public ScrimDialog {
    Q_OBJECT
public:
    // A body of `bodyHeight` scrolls; 0 lets the body take its own height.
    EngineDialog(const QString &name, const QString &title, int width, QWidget *parent,
                 int bodyHeight = 0);

    QVBoxLayout *body() const { return _body; }
    QHBoxLayout *buttons() const { return _buttons; }
    // A flat text button (in `color` when valid) that closes with `code`.
    QPushButton *addTextButton(const QString &label, int code, const QColor &color = {});
    // A flat text button (in `color` when valid) that runs `action` and leaves the dialog open.
    QPushButton *addActionButton(const QString &label, std::function<void()> action,
                                 char32_t icon = 0, const QColor &color = {});
    // Run when the filled button is pressed; false keeps the dialog open (the check shows why).
    void setCheck(std::function<bool()> check) { _check = std::move(check); }
    // The filled button that closes with `code` once the check, if any, passes.
    WebButton *addFilledButton(const QString &label, int code);
    // The filled button that runs the check, if any, then `setWrite`'s write; only a write that
    // succeeded closes the dialog.
    WebButton *addSaveButton(const QString &label);
    void setWrite(Save write);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QScrollArea *_scroll;
    QWidget *_content;
    bool _autoHeight;
    std::function<bool()> _check;
    QVBoxLayout *_body;
    QHBoxLayout *_buttons;
};

// Opens the dialog window-modally and yields its result code (QDialog::Rejected when it was
// destroyed first); the dialog is deleted afterwards.
QCoro::Task<int> openEngineDialog(EngineDialog *dialog);
