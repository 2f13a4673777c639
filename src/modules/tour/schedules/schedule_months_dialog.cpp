#include "modules/tour/schedules/schedule_months_dialog.h"

#include "core/choice_chip.h"
#include "core/flow_layout.h"
#include "core/i18n.h"
#include "core/owned_dialog.h"
#include "core/saving_dialog.h"

#include <QPointer>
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
                    chosen = months;
                    accept();
                });
            chip->setObjectName(u"scheduleMonths"_s + QString::number(months));
            flow->addWidget(chip);
        }
        outer->addWidget(chips);
        resize(360, sizeHint().height());
    }

    std::optional<int> chosen;
};

} // namespace

QCoro::Task<std::optional<int>> askScheduleMonths(QWidget *context)
{
    QPointer<ScheduleMonthsDialog> dialog = new ScheduleMonthsDialog(context);
    const bool answered = co_await openOwnedDialog(dialog.data());
    if (!answered || !dialog)
        co_return std::nullopt;
    co_return dialog->chosen;
}
