#pragma once

// The frame of every transport form dialog, on the dialog frame (SavingDialog): a title, the
// error line first in the form, the form itself at a fixed width (scrolling vertically when
// taller than the window), and "Hủy" / "Lưu". Save checks the required text fields ("Bắt buộc"
// under each empty one), then the form's own checks (their message becomes the error line),
// then sends the body; success closes the dialog accepted, a refusal stays in the error line
// with everything typed. After a save that may have been done although no readable answer says
// so, a new record's form closes (its opener reloads) and an edit's stays with "Lưu" off, as the
// dialog frame does for every dialog. While the save runs the dialog cannot be dismissed.
//
//   class VehicleFormDialog : public transport::FormDialog {
//       std::optional<QString> check() const override;           // "Vui lòng chọn loại xe."
//       boost::json::object body() const override;
//       QCoro::Task<boost::json::object> send(boost::json::object body) override;
//   };
//   if ((co_await openSavingDialog(new VehicleFormDialog(...))).changedServer()) reload();

#include "core/base/async.h"
#include "core/frames/saving_dialog.h"

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace transport {

class FormDialog : public SavingDialog {
    Q_OBJECT
public:
    // `name` is the dialog's object name; its buttons are "<name>Cancel" and "<name>Save".
    FormDialog(const QString &name, const QString &title, int width, QWidget *parent);
    ~FormDialog() override;

protected:
    QVBoxLayout *formColumn() const { return _form; }
    // The labelled field of a required text input; its check message goes under it.
    QWidget *requiredField(const QString &label, QLineEdit *edit);
    void setErrorText(const std::optional<QString> &text);

    // Checks that stand outside the fields; a message stops the save.
    virtual std::optional<QString> check() const { return std::nullopt; }
    virtual boost::json::object body() const = 0;
    virtual QCoro::Task<boost::json::object> send(boost::json::object body) = 0;

    PageLifetime _life;

private:
    struct Required {
        QLineEdit *edit;
        QLabel *message;
    };
    QCoro::Task<> _save();
    bool _fieldsPass();

    QVBoxLayout *_form;
    QLabel *_error;
    QList<Required> _required;
};

// The flat text button of a dialog's button row.
QPushButton *dialogTextButton(const QString &label, const QString &objectName);

} // namespace transport
