#pragma once

// The frame of every dialog of the console: forms, questions, pickers and viewers.
//
//   auto *form = new SavingDialog(parent);               // or ScrimDialog, SaveDialog, ...
//   form->setAnswerButtons(save, cancel);                // Enter presses save
//   form->setSave([=] { return repo->saveArea(body()); }, [=](const QString &m) { showError(m); });
//   const DialogEnd end = co_await openSavingDialog(form);
//   if (end.changedServer()) reload();      // also after a save that may have been done
//   if (!end) co_return;                    // true only after a save that succeeded
//
// On opening the first field takes the focus (never a button of the answer row). Enter in a
// field that does not take it (a multi-line one does) presses the primary, on a button that one.
// "Hủy", Escape, the window's close button and a click beside a card close without a write;
// a form asks first when something was typed. While the save runs the primary button is busy
// and all of those do nothing; a refusal shows inside the dialog with everything typed kept,
// and only a save that succeeded closes it. A save that may have been done although no readable
// answer says so can never go again: a create's dialog and a picker close at once (the opener's
// window says so, and its wait yields maybeSaved so it loads again what may have changed); an
// edit's form keeps the inputs with the primary button off, and then closes without asking.

#include "core/frames/dialog_end.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class FormChanges;
struct WriteOutcome;
class QAbstractButton;
class QKeyEvent;
class QScrollArea;
class QShowEvent;

class SavingDialog : public QDialog {
    Q_OBJECT
public:
    using Save = std::function<QCoro::Task<>()>;
    using Refused = std::function<void(const QString &message)>;

    // Whether closing without the primary button asks before typed input is dropped.
    enum class Dropping { asks, silent };

    explicit SavingDialog(QWidget *parent = nullptr);
    ~SavingDialog() override;

    // The answer row: Enter in a field presses `primary` (a button takes it); `cancel` closes
    // without a write. Either may be null. A picker passes Dropping::silent.
    void setAnswerButtons(QAbstractButton *primary, QAbstractButton *cancel,
                          Dropping dropping = Dropping::asks);
    // Only the primary button, for a dialog that wires its other buttons itself.
    void setPrimary(QAbstractButton *primary);
    QAbstractButton *primaryButton() const;

    // What the primary button runs. A check or a server that refuses it throws ApiException:
    // its message goes to `refused` (by default an error notice over the dialog; an empty
    // message shows nothing) and the dialog stays with everything typed. Without a save the
    // primary button just accepts.
    void setSave(Save save, Refused refused = {});
    // The save creates a record or acts once (a payment, a check-in, a status change): after a
    // save that may have been done the dialog closes, since its inputs would only send the same
    // write again. Without it the dialog is an edit's and stays with what was typed and its
    // primary button off: a create left undeclared is then only kept open, never sent twice,
    // and typed input is never dropped. A picker (Dropping::silent, or no primary button)
    // closes either way.
    void setCreates(bool creates = true) { _creates = creates; }
    // What the primary button does: runs the save; nothing while one runs or after one that may
    // have been done.
    void save();

    bool saving() const { return _saving; }
    // Whether a save went out and got no readable answer: the server may have carried it out.
    bool maybeSaved() const { return *_maybeSaved; }
    // The same, readable after the dialog went (its opener holds it across the wait).
    std::shared_ptr<const bool> maybeSavedMark() const { return _maybeSaved; }
    // Whether a person changed a field since the dialog opened (or since markUnchanged).
    bool edited() const;
    // Counts what the fields hold now as their starting state, after a load filled them.
    void markUnchanged();
    // Counts the form as changed by a person, for input the frame does not watch (rows made
    // again with every redraw).
    void markEdited();

    // Closes without a write: nothing while a save runs; a form with typed input asks first.
    void reject() override;

protected:
    // By default: the primary button busy, "Hủy" disabled.
    virtual void savingChanged(bool saving);
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void _setSaving(bool saving);
    void _failed(const WriteOutcome &outcome);
    bool _closesAfterMaybe() const;
    QCoro::Task<> _run();
    QCoro::Task<> _askDropping();
    void _takeOver();
    void _focusFirstField();

    QPointer<QAbstractButton> _primary;
    QPointer<QAbstractButton> _cancel;
    Dropping _dropping = Dropping::asks;
    bool _creates = false;
    Save _save;
    Refused _refused;
    FormChanges *_changes;
    bool _saving = false;
    std::shared_ptr<bool> _maybeSaved = std::make_shared<bool>(false);
    bool _asking = false;
    bool _shown = false;
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
};

// A write as a dialog's save, for a caller that needs its answer afterwards (`answer` is shared:
// the dialog may be gone when the write answers) or not at all.
//
//   auto answer = std::make_shared<std::optional<json::object>>();
//   dialog->setSave([=] { return keepAnswer(repo->createInvoice(body()), answer); });
template<typename T>
QCoro::Task<> keepAnswer(QCoro::Task<T> write, std::shared_ptr<std::optional<T>> answer)
{
    *answer = co_await std::move(write);
}
template<typename T>
QCoro::Task<> answerNotNeeded(QCoro::Task<T> write)
{
    co_await std::move(write);
}
// A save with nothing to send: the dialog closes as if saved.
QCoro::Task<> nothingToSend();

// A not focusable scroll area for a dialog's fields: it asks for their whole height, so a
// dialog shows them unscrolled while its window has room and scrolls them (with the answer row
// below in view) when not.
QScrollArea *dialogScroll(QWidget *content);

// Opens `dialog` window-modally and yields how it closed. The dialog is deleted afterwards (once
// the caller's code after the wait has run, so it may still read it there after a save); when
// its parent goes first the wait yields closed, or maybeSaved after a save without an answer.
QCoro::Task<DialogEnd> openSavingDialog(SavingDialog *dialog);
