/*
 * Lets the user pick a new booking status from a column of buttons, one for each known status. A
 * press stores the code in the dialog and starts the frame's save, which calls `write` with the
 * stored code. The saving dialog frame then decides how the dialog ends, and that end is returned
 * to the caller.
 */
#include "modules/tour/bookings/tour_status_dialog.h"

#include "core/base/i18n.h"
#include "core/frames/scrim_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_button.h"
#include "modules/tour/bookings/tour_booking_codes.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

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
            // Copied, since the press handler runs long after `statuses` is gone.
            const QString code = statuses.at(i).first;
            auto *choice = new WebButton(
                statuses.at(i).second,
                [this, code] {
                    // A press during a running save is ignored: it would change `_chosen` under
                    // that save and start a second one.
                    if (saving())
                        return;
                    // Stored before `save()`, because the save function reads it through
                    // `chosen()`.
                    _chosen = code;
                    save();
                },
                {.color = tourBookingStatusColor(statuses.at(i).first), .outlined = true});
            choice->setObjectName(u"statusChoice_"_s + statuses.at(i).first);
            choice->setAccessibleName(statuses.at(i).second);
            column->addWidget(choice);
            // Chains the buttons in list order for the Tab key; the first one, having no
            // predecessor, takes the focus.
            if (previous)
                setTabOrder(previous, choice);
            else
                choice->setFocus();
            previous = choice;
        }
        // A pick is the answer: Enter presses the focused entry.
        setAnswerButtons(nullptr, nullptr, Dropping::silent);
    }

    // Empty until the first pick.
    const QString &chosen() const { return _chosen; }

private:
    QString _chosen;
};

} // namespace

QCoro::Task<DialogEnd> changeTourBookingStatus(QWidget *context,
                                               std::function<QCoro::Task<>(QString)> write)
{
    // Parented to the whole window of `context`, or to nothing when there is no context.
    auto *dialog = new TourStatusDialog(context ? context->window() : nullptr);
    dialog->setSave([dialog, write = std::move(write)] { return write(dialog->chosen()); });
    co_return co_await openSavingDialog(dialog);
}
