/*
 * Offers a few month counts as chips, where one press both chooses and submits. The chip stores
 * its number in `chosen` and calls save(), which runs the callback set by
 * generateScheduleMonths(); that callback reads `chosen` and passes it to `write`. The number must
 * therefore be stored before save() is called.
 */
#include "modules/tour/schedules/schedule_months_dialog.h"

#include "core/base/i18n.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/choice_chip.h"
#include "core/kit/flow_layout.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

class ScheduleMonthsDialog : public SavingDialog {
public:
    explicit ScheduleMonthsDialog(QWidget *parent) : SavingDialog(parent)
    {
        setObjectName(u"scheduleMonthsDialog"_s);
        setWindowTitle(
            t(u"admin.app.tour_schedules.chon_thang"_s, u"Chọn số tháng sinh khởi hành"_s));
        auto *outer = new QVBoxLayout(this);
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(8, 8, chips);
        flow->setContentsMargins(0, 0, 0, 0);
        const QString word = t(u"admin.app.common.thang"_s, u"tháng"_s);
        for (const int months : {1, 3, 6, 12}) {
            auto *chip =
                new ChoiceChip(QString::number(months) + u' ' + word, false, [this, months] {
                    // Presses during a running save are dropped, so `chosen` stays as sent and no
                    // second write starts.
                    if (saving())
                        return;
                    chosen = months;
                    save();
                });
            chip->setObjectName(u"scheduleMonths"_s + QString::number(months));
            flow->addWidget(chip);
            if (months == 1)
                chip->setFocus();
        }
        outer->addWidget(chips);
        // A pick is the answer: Enter presses the focused chip.
        setAnswerButtons(nullptr, nullptr, Dropping::silent);
        resize(360, sizeHint().height());
    }

    // Stays 0 until a chip is pressed.
    int chosen = 0;
};

} // namespace

QCoro::Task<DialogEnd> generateScheduleMonths(QWidget *context,
                                              std::function<QCoro::Task<>(int)> write)
{
    auto *dialog = new ScheduleMonthsDialog(context);
    // Captures the dialog, not a number, because the count is known only when a chip is pressed:
    // the chip for 6 makes this call write(6).
    dialog->setSave([dialog, write = std::move(write)] { return write(dialog->chosen); });
    co_return co_await openSavingDialog(dialog);
}
