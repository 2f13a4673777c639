#include "modules/tour/bookings/tour_status_dialog.h"

#include "core/app_theme.h"
#include "core/async.h"
#include "core/i18n.h"
#include "core/scrim_dialog.h"
#include "core/web_button.h"
#include "modules/tour/bookings/tour_booking_codes.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Result codes above Accepted name the chosen status by its place.
constexpr int kTourStatusFirstCode = QDialog::Accepted + 1;

class TourStatusDialog : public ScrimDialog {
public:
    explicit TourStatusDialog(QWidget *parent) : ScrimDialog(u"tourStatusPanel"_s, 320, parent)
    {
        setObjectName(u"tourStatusDialog"_s);
        const QString title = t(u"admin.app.tour_bookings.doi_trang_thai"_s, u"Đổi trạng thái"_s);
        setWindowTitle(title);
        setAccessibleName(title);
        auto *column = new QVBoxLayout(panel());
        column->setContentsMargins(20, 18, 20, 18);
        column->setSpacing(8);
        column->addWidget(plainLabel(title, kitFont(18, QFont::Medium), panel()));
        const auto statuses = tourBookingStatuses();
        QWidget *previous = nullptr;
        for (qsizetype i = 0; i < statuses.size(); ++i) {
            const int code = kTourStatusFirstCode + int(i);
            auto *choice = new WebButton(
                statuses.at(i).second, [this, code] { done(code); },
                {.color = tourBookingStatusColor(statuses.at(i).first), .outlined = true});
            choice->setObjectName(u"statusChoice_"_s + statuses.at(i).first);
            choice->setAccessibleName(statuses.at(i).second);
            column->addWidget(choice);
            if (previous)
                setTabOrder(previous, choice);
            else
                choice->setFocus();
            previous = choice;
        }
    }
};

} // namespace

QCoro::Task<std::optional<QString>> chooseTourBookingStatus(QWidget *context)
{
    QPointer<TourStatusDialog> dialog = new TourStatusDialog(context ? context->window() : nullptr);
    const int result = co_await openAndWait(dialog);
    if (dialog)
        dialog->deleteLater();
    const auto statuses = tourBookingStatuses();
    const qsizetype index = result - kTourStatusFirstCode;
    if (index < 0 || index >= statuses.size())
        co_return std::nullopt;
    co_return statuses.at(index).first;
}
