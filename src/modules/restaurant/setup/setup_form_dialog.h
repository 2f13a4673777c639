#pragma once

// The restaurant pages' form dialogs (areas, tables, gateways, printers, reservations, menus,
// stock, and the bill, shift and day-close questions), on the dialog frame (SavingDialog): a
// title, a red error line, the fields (scrolling when the window has no room), "Hủy" ("formNo")
// and the yes button ("formYes", a green "Lưu" unless the dialog names its own). The yes button
// and Enter send the write while the dialog stays open and busy; a refusal shows its message on
// the error line ("formError") and keeps what was typed; only success closes the dialog, with
// the answer.
//
//   auto *dialog = new SetupFormDialog(u"areaForm"_s, title, this);
//   dialog->addField(formField(label, nameEdit, {.required = true}));
//   dialog->setSave([this, nameEdit] { return _repo->saveTableArea(id, areaBody(nameEdit)); });
//   const SetupFormEnd ended = co_await endOfSetupForm(dialog);
//   if (alive.expired() || !ended.end.changedServer()) co_return;

#include "core/scrim_dialog.h"
#include "modules/restaurant/setup/setup_parts.h"

#include <QPointer>
#include <QString>
#include <boost/json/object.hpp>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;
class WebButton;

class SetupFormDialog : public ScrimDialog {
    Q_OBJECT
public:
    using Write = std::function<QCoro::Task<boost::json::object>()>;

    // `context` is any widget of the window the dialog covers; an empty `yesLabel` is "Lưu".
    SetupFormDialog(const QString &name, const QString &title, QWidget *context, int width = 360,
                    const QString &yesLabel = {});

    // Puts `field` under the ones before it, above the buttons.
    void addField(QWidget *field);
    // What the yes button sends, built from the fields when it is pressed.
    void setSave(Write write);
    // Whether a save that may have been done without a readable answer closes the dialog
    // (askSetupForm) rather than keeping it with "Lưu" off.
    void setClosingOnMaybe(bool closing) { _closingOnMaybe = closing; }
    // The answer of the write that closed the dialog.
    const boost::json::object &answer() const { return **_answer; }
    WebButton *saveButton() const { return _yes; }

private:
    friend QCoro::Task<std::optional<boost::json::object>> askSetupForm(SetupFormDialog *);
    friend QCoro::Task<SetupFormEnd> endOfSetupForm(SetupFormDialog *);

    QVBoxLayout *_fields;
    QLabel *_error;
    WebButton *_yes;
    std::shared_ptr<std::optional<boost::json::object>> _answer =
        std::make_shared<std::optional<boost::json::object>>(boost::json::object());
    std::shared_ptr<std::exception_ptr> _failure = std::make_shared<std::exception_ptr>();
    bool _closingOnMaybe = false;
};

// Opens the dialog of a write that must never go twice (a payment, a refund, the day close)
// without a nested event loop; yields the write's answer when a write closed it, nothing when it
// was dismissed. A write that may have been done without a readable answer closes the dialog at
// once and the wait throws its failure on, so the page's action runner says so, loads again
// what it changed and holds its controls until then.
QCoro::Task<std::optional<boost::json::object>> askSetupForm(SetupFormDialog *dialog);
// Opens a set-up form and yields how it closed, telling also a write that may have been done
// although no readable answer said so (the form then stays with "Lưu" off until closed).
QCoro::Task<SetupFormEnd> endOfSetupForm(SetupFormDialog *dialog);

// The save of `dialog` that closes it as soon as the save may have been done without a readable
// answer: its failure is kept in `failure`, thrown on to the dialog frame, and the dialog closes
// once the frame has shown it. openClosingOnMaybe throws it to the opener.
QCoro::Task<> closingOnMaybe(QCoro::Task<> save, QPointer<SavingDialog> dialog,
                             std::shared_ptr<std::exception_ptr> failure);
// Opens `dialog`, whose save runs through closingOnMaybe with `failure`; throws that failure
// when the dialog closed after a save that may have been done.
QCoro::Task<DialogEnd> openClosingOnMaybe(SavingDialog *dialog,
                                          std::shared_ptr<std::exception_ptr> failure);
