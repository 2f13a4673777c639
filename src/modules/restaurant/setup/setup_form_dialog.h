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

#include "core/frames/scrim_dialog.h"
#include "modules/restaurant/setup/setup_parts.h"

#include <QString>
#include <boost/json/object.hpp>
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
    // The answer of the write that closed the dialog.
    const boost::json::object &answer() const { return **_answer; }
    WebButton *saveButton() const { return _yes; }

private:
    friend QCoro::Task<SetupFormEnd> endOfSetupForm(SetupFormDialog *);

    QVBoxLayout *_fields;
    QLabel *_error;
    WebButton *_yes;
    std::shared_ptr<std::optional<boost::json::object>> _answer =
        std::make_shared<std::optional<boost::json::object>>(boost::json::object());
};

// Opens the dialog of a write that must never go twice (a payment, a refund, the day close)
// without a nested event loop and yields how it closed, with the write's answer when a write
// closed it. After a write that may have been done without a readable answer the dialog frame
// says so and closes it; the page's action (afterRestaurantWrite) then loads again what it
// changed, its controls held until then.
QCoro::Task<SetupFormEnd> askSetupForm(SetupFormDialog *dialog);
// Opens a set-up form and yields how it closed, telling also a write that may have been done
// although no readable answer said so (a create's form has then closed, an edit's stays with
// "Lưu" off until closed).
QCoro::Task<SetupFormEnd> endOfSetupForm(SetupFormDialog *dialog);

// Opens `dialog`, whose save keeps its answer in `answer`, and yields how it closed with that
// answer when a write closed it.
QCoro::Task<SetupFormEnd> endWithAnswer(SavingDialog *dialog,
                                        std::shared_ptr<std::optional<boost::json::object>> answer);
