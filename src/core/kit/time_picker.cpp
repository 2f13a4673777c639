/*
 * Asks for an hour and a minute in a small dialog and returns them from a coroutine. pickTime
 * builds two spin boxes, lays them out above OK and Cancel, then suspends in openAndWait until
 * there is a result code. The spin boxes hold the picked values: they are filled from the initial
 * time and read back only after the dialog was accepted.
 */
#include "core/kit/time_picker.h"
#include "core/frames/dialog_wait.h"

#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/frames/saving_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Wrapping joins the ends of the range: one step up from 23 in the hour field gives 0. The box has
// no parent until a layout adopts it.
QSpinBox *timePickerField(const QString &name, int max, int value, const QString &accessible)
{
    auto *box = new QSpinBox;
    box->setObjectName(name);
    box->setRange(0, max);
    box->setWrapping(true);
    box->setValue(value);
    box->setAlignment(Qt::AlignCenter);
    box->setAccessibleName(accessible);
    box->setMinimumWidth(72);
    return box;
}

} // namespace

QCoro::Task<std::optional<QTime>> pickTime(QWidget *parent, QTime initial)
{
    // An invalid QTime reports -1 for its hour and minute, so the fields start from midnight
    // instead.
    if (!initial.isValid())
        initial = QTime(0, 0);
    auto *dialog = new SavingDialog(parent);
    dialog->setObjectName(u"timePicker"_s);
    dialog->setWindowTitle(t(u"admin.app.common.chon_gio"_s, u"Chọn giờ"_s));
    QSpinBox *hour = timePickerField(u"timePickerHour"_s, 23, initial.hour(),
                                     t(u"admin.app.common.gio"_s, u"Giờ"_s));
    QSpinBox *minute = timePickerField(u"timePickerMinute"_s, 59, initial.minute(),
                                       t(u"admin.app.common.phut"_s, u"Phút"_s));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(hour);
    auto *colon = new QLabel(u":"_s);
    colon->setTextFormat(Qt::PlainText);
    row->addWidget(colon);
    row->addWidget(minute);
    row->addStretch(1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(u"timePickerOk"_s);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(u"timePickerCancel"_s);
    // The toolkit's own labels are English; the console speaks the user's language.
    buttons->button(QDialogButtonBox::Ok)->setText(t(u"admin.app.common.dong_y"_s, u"Đồng ý"_s));
    buttons->button(QDialogButtonBox::Cancel)->setText(t(u"admin.app.common.huy"_s, u"Hủy"_s));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    dialog->setAnswerButtons(buttons->button(QDialogButtonBox::Ok),
                             buttons->button(QDialogButtonBox::Cancel),
                             SavingDialog::Dropping::silent);
    // Installing the layout on the dialog also makes the dialog the parent of the spin boxes and
    // the colon.
    auto *column = new QVBoxLayout(dialog);
    column->addLayout(row);
    column->addWidget(buttons);
    hour->setFocus();
    // With the hour selected, the first typed digit replaces it.
    hour->selectAll();
    const std::optional<int> code = co_await openAndWait(dialog);
    // An empty optional also compares unequal to Accepted, so no code at all counts as a cancel.
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    // Seconds are dropped: an initial 09:30:45 accepted unchanged comes back as 09:30:00.
    co_return QTime(hour->value(), minute->value());
}
