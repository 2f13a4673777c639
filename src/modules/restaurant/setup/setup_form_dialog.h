#pragma once

// The add and edit dialogs of the restaurant set-up pages (areas, tables, gateways, printers,
// reservations): a title, a red error line, the fields, "Hủy" ("formNo") and a green "Lưu"
// ("formYes"). "Lưu" runs the save while the dialog stays open, disabled until the answer; a
// refusal shows its message on the error line ("formError") and keeps what was typed; success
// closes the dialog with the answer.
//
//   QPointer dialog = new SetupFormDialog(u"areaForm"_s, title, this);
//   dialog->addField(formField(label, nameEdit, {.required = true}));
//   dialog->setSave([this, nameEdit] { return _repo->saveTableArea(id, areaBody(nameEdit)); });
//   const std::optional<json::object> saved = co_await askSetupForm(dialog);
//   if (!saved || alive.expired()) co_return;
//
// "Hủy", Escape and a click beside the card close it without an answer; by default they do so
// also while a save runs, whose answer then changes nothing. With `holdWhileSaving` the dialog
// stays until the answer decides.

#include "core/scrim_dialog.h"

#include <QPointer>
#include <QString>
#include <boost/json/object.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QShowEvent;
class QPushButton;
class QVBoxLayout;
class WebButton;

class SetupFormDialog : public ScrimDialog {
    Q_OBJECT
public:
    using Save = std::function<QCoro::Task<boost::json::object>()>;

    // `context` is any widget of the window the dialog covers.
    SetupFormDialog(const QString &name, const QString &title, QWidget *context, int width = 360,
                    bool holdWhileSaving = false);
    ~SetupFormDialog() override;

    // Puts `field` under the ones before it, above the buttons.
    void addField(QWidget *field);
    void setSave(Save save) { _save = std::move(save); }
    // The answer of the save that closed the dialog.
    const boost::json::object &answer() const { return _answer; }
    bool saving() const { return _saving; }
    WebButton *saveButton() const { return _yes; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> _run();
    void _setSaving(bool saving);
    void _fitFields();

    QVBoxLayout *_fields;
    QWidget *_scroll;
    int _fieldsMaxHeight = 560;
    int _panelWidth;
    QLabel *_error;
    QPushButton *_no;
    WebButton *_yes;
    Save _save;
    boost::json::object _answer;
    bool _holdWhileSaving;
    bool _saving = false;
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
};

// Opens the dialog without a nested event loop; yields the save's answer when a save closed
// it, nothing otherwise. The dialog is deleted later, so its fields can still be read.
QCoro::Task<std::optional<boost::json::object>> askSetupForm(QPointer<SetupFormDialog> dialog);
