/*
 * Asks for a date in a modal-style exchange written as a coroutine: the dialog is built and wired,
 * the coroutine is suspended in openAndWait, and the answer is read from the calendar afterwards.
 * OK, Cancel and the calendar itself all end in the dialog's accept or reject, so one result code
 * decides between a date and nothing.
 */
#include "core/kit/date_picker.h"

#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/frames/dialog_wait.h"
#include "core/frames/saving_dialog.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

// `first` must not be later than `last`, as std::clamp requires. A null `initial` sorts before
// valid dates and so opens the calendar on `first`.
QCoro::Task<std::optional<QDate>> pickDate(QWidget *parent, QDate initial, QDate first, QDate last)
{
    auto *dialog = new SavingDialog(parent);
    dialog->setObjectName(u"datePicker"_s);
    auto *calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(u"dateCalendar"_s);
    calendar->setAccessibleName(t(u"admin.app.common.chon_ngay"_s, u"Chọn ngày"_s));
    calendar->setDateRange(first, last);
    // A field date outside the range opens the calendar at the nearest end of it.
    calendar->setSelectedDate(std::clamp(initial, first, last));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // The toolkit's own labels are English; the console speaks the user's language.
    buttons->button(QDialogButtonBox::Ok)->setText(t(u"admin.app.common.dong_y"_s, u"Đồng ý"_s));
    buttons->button(QDialogButtonBox::Cancel)->setText(t(u"admin.app.common.huy"_s, u"Hủy"_s));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    dialog->setAnswerButtons(buttons->button(QDialogButtonBox::Ok),
                             buttons->button(QDialogButtonBox::Cancel),
                             SavingDialog::Dropping::silent);
    // Double-clicking a day or pressing Enter on it answers at once, without the OK button.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    auto *column = new QVBoxLayout(dialog);
    column->addWidget(calendar);
    column->addWidget(buttons);

    const std::optional<int> code = co_await openAndWait(dialog);
    // No code at all and a rejected dialog both count as cancelled.
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return calendar->selectedDate();
}
