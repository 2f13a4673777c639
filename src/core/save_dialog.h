#pragma once

// The add and edit dialogs' rule: "Lưu" runs the save while the dialog stays open and busy
// (both buttons disabled, Escape and a click beside the card change nothing); a refusal shows
// its notice and keeps every input; only a save that succeeded closes the dialog, with true. A
// save that may have been done although no readable answer says so keeps the inputs too, but
// "Lưu" stays off: sending it again could do it twice.
// "Hủy", Escape and a click beside the card close it with false and send nothing.
//
//   auto *dialog = new SaveDialog(title, 400, window());
//   dialog->body()->addWidget(formField(u"Tên"_s, name, {.required = true}));
//   dialog->setSave([this, name] { return _repo->savePriority({{"name", ...}}); },
//                   [this](const QString &m) { _toast(m); });
//   if (!co_await openSaveDialog(dialog)) co_return;   // not saved
//   if (alive.expired()) co_return;

#include "core/scrim_dialog.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;
class WebButton;

class SaveDialog : public ScrimDialog {
    Q_OBJECT
public:
    using Save = std::function<QCoro::Task<>()>;
    using Refused = std::function<void(const QString &message)>;

    // Named "saveDialog" with the buttons "dialogCancel" and "dialogSave".
    SaveDialog(const QString &title, int width, QWidget *parent);
    ~SaveDialog() override;

    // Where the fields go, under the title.
    QVBoxLayout *body() const { return _body; }
    // What "Lưu" runs; an ApiException it raises goes to `refused` and the dialog stays open.
    void setSave(Save save, Refused refused);

    bool saving() const { return _saving; }
    QPushButton *cancelButton() const { return _cancel; }
    WebButton *saveButton() const { return _save; }

    void reject() override;

private:
    QCoro::Task<> _run();
    void _setSaving(bool saving);

    QVBoxLayout *_body;
    QPushButton *_cancel;
    WebButton *_save;
    Save _saveAction;
    Refused _refused;
    bool _saving = false;
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
};

// Opens the dialog window-modally and yields true exactly when its save succeeded; the dialog
// is deleted afterwards.
QCoro::Task<bool> openSaveDialog(SaveDialog *dialog);
