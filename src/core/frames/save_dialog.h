#pragma once

// The add and edit dialogs' card: a title, the fields (scrolling when the window has no room
// for them all) and the answer row "Hủy" / "Lưu" below them, always in view. The keys, the
// busy state and the refusal are the dialog frame's (SavingDialog): "Lưu" runs the save while
// the dialog stays open; only a save that succeeded closes it, with true. A save that may have
// been done although no readable answer says so keeps the inputs, but "Lưu" stays off: sending
// it again could do it twice; closing then yields DialogEnd::maybeSaved, so the page reloads.
//
//   auto *dialog = new SaveDialog(title, 400, window());
//   dialog->body()->addWidget(formField(u"Tên"_s, name, {.required = true}));
//   dialog->setSave([this, name] { return _repo->savePriority({{"name", ...}}); },
//                   [this](const QString &m) { _toast(m); });
//   const DialogEnd end = co_await openSaveDialog(dialog);
//   if (alive.expired() || !end.changedServer()) co_return;
//   co_await _load();                                  // "Đã lưu" only when `end` is true

#include "core/frames/scrim_dialog.h"

#include <QString>
#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;
class WebButton;

class SaveDialog : public ScrimDialog {
    Q_OBJECT
public:
    // Named "saveDialog" with the buttons "dialogCancel" and "dialogSave".
    SaveDialog(const QString &title, int width, QWidget *parent);

    // Where the fields go, under the title.
    QVBoxLayout *body() const { return _body; }

    QPushButton *cancelButton() const { return _cancel; }
    WebButton *saveButton() const { return _save; }

private:
    QVBoxLayout *_body;
    QPushButton *_cancel;
    WebButton *_save;
};

// Opens the dialog window-modally and yields how it closed (openSavingDialog); the dialog is
// deleted afterwards.
QCoro::Task<DialogEnd> openSaveDialog(SaveDialog *dialog);
