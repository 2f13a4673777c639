/*
 * Shows a booking's detail page in a rounded panel, with a page stack for whatever is pushed over
 * it. Mouse and keyboard handlers do not close anything themselves but go through requestClose(),
 * which takes one level at a time. The panel's size and its mask are set together by _fit(), once
 * at construction and again at each resize.
 */
#include "notifications/booking_overlay.h"

#include "core/base/async.h"
#include "core/base/file_save.h"
#include "core/frames/back_press.h"
#include "core/frames/dialog_wait.h"
#include "modules/pms/bookings/booking_detail_page.h"

#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>

using namespace Qt::StringLiterals;

namespace {

constexpr int wideFrom = 720;
constexpr int maxWidth = 1100;
constexpr int maxHeight = 820;
constexpr int radius = 8;

// The curves are flattened to a polygon and rounded to whole pixels, since a QRegion is made of
// integer points.
QRegion roundedRegion(QSize size)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

BookingOverlay::BookingOverlay(PmsRepository &repo, ModuleContext ctx, qint64 bookingId,
                               QWidget *parent)
    : ScrimDialog(u"bookingOverlayPanel"_s, maxWidth, parent), _pages(new PageStack(panel())),
      _detail(new BookingDetailPage(repo, std::move(ctx), bookingId, saveBytesToDownloads))
{
    setObjectName(u"bookingOverlay"_s);
    setWindowTitle(u"Booking #%1"_s.arg(bookingId));
    setAccessibleName(windowTitle());
    _pages->setObjectName(u"bookingOverlayPages"_s);
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_pages);
    _pages->setFirstPage(_detail);
    layout()->setContentsMargins(0, 0, 0, 0);
    _fit();
}

// _detail is a QPointer: if the page has already been destroyed it is null, and deleting null does
// nothing.
BookingOverlay::~BookingOverlay()
{
    // The detail page goes before its stack, so that an opener of a page pushed over it
    // resumes to find the page gone rather than half torn down.
    delete _detail;
    delete _pages;
}

BookingDetailPage *BookingOverlay::detailPage() const
{
    return _detail;
}

QSize BookingOverlay::contentSize(QSize window)
{
    // A window of 1000 by 700 gives 1000 - 80 = 920 by 700 - 48 = 652; one 600 wide gives 600 - 16
    // = 584. A window smaller than its margins gives 0, not a negative size.
    const int side = window.width() >= wideFrom ? 40 : 8;
    const int width = qMin(maxWidth, window.width() - 2 * side);
    const int height = qMin(maxHeight, window.height() - 2 * 24);
    return {qMax(0, width), qMax(0, height)};
}

void BookingOverlay::requestClose()
{
    // One call closes one level at most. The detail page is asked rather than closed, and the
    // dialog is rejected directly only when that page no longer exists.
    if (!_pages->pushedPages().isEmpty())
        _pages->closeTopmost();
    else if (_detail)
        _detail->requestClose();
    else
        reject();
}

void BookingOverlay::mousePressEvent(QMouseEvent *event)
{
    const bool back = event->button() == Qt::BackButton;
    const bool beside = event->button() == Qt::LeftButton &&
                        !panel()->geometry().contains(event->position().toPoint());
    if (back || beside) {
        // Accepted even when claimBackPress() refuses the press, so that it does not travel on to
        // the parent widget.
        event->accept();
        // The window's own handler may have closed a level for this press already.
        if (!back || claimBackPress(*event))
            requestClose();
        return;
    }
    ScrimDialog::mousePressEvent(event);
}

void BookingOverlay::keyPressEvent(QKeyEvent *event)
{
    // The base class does not see a plain Escape, so it cannot end the whole dialog while pushed
    // pages are open. Escape with a modifier is left to it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        requestClose();
        return;
    }
    ScrimDialog::keyPressEvent(event);
}

void BookingOverlay::resizeEvent(QResizeEvent *event)
{
    ScrimDialog::resizeEvent(event);
    _fit();
}

void BookingOverlay::_fit()
{
    // Without a parent there is no window to measure, so the limits themselves serve as one: 1100
    // by 820 less the margins makes 1020 by 772.
    const QSize content = contentSize(parentWidget() ? size() : QSize(maxWidth, maxHeight));
    panel()->setFixedSize(content);
    // The mask does not grow with the widget; left at an old size it would cut off part of the
    // panel.
    panel()->setMask(roundedRegion(content));
}

QCoro::Task<> showBookingOverlay(QWidget *context, qint64 bookingId, ModuleContext ctx,
                                 PmsRepository &repo)
{
    // The context is read before the wait and not after it. A null context gives an overlay
    // without a parent, which _fit() allows for.
    QWidget *window = context ? context->window() : nullptr;
    co_await openAndWait(new BookingOverlay(repo, std::move(ctx), bookingId, window));
}
