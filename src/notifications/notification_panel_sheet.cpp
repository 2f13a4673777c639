/*
 * Places the notification panel over a window and slides it in from the right or from below. The
 * constructor picks the side and takes the card out of the base dialog's layout; from then on
 * restingGeometry() alone says where the card belongs. showEvent() starts the slide towards that
 * place, and resizeEvent() keeps the card, or a slide under way, aimed at it.
 */
#include "notifications/notification_panel_sheet.h"

#include "core/base/i18n.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QPropertyAnimation>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

// The toolkit's own durations for a general dialog and a bottom sheet.
constexpr int sideSlideMs = 200;
constexpr int bottomSlideMs = 250;
// Gives the shadow a blur of 2 * 14 = 28 and, by whole-number division, a downward offset of 14 /
// 3 = 4.
constexpr int elevation = 14;

} // namespace

// The side is settled here once, so a later resize does not turn one kind of sheet into the other.
// The base is constructed before the members, which is why panel() can already be passed to the
// animation.
NotificationPanelSheet::NotificationPanelSheet(QWidget *content, QWidget *window)
    : ScrimDialog(u"notificationSheetPanel"_s, NotificationPanelSheet::sideWidth, window),
      _side(!window || window->width() >= wideFrom), _barrier(new QWidget(this)),
      _slide(new QPropertyAnimation(panel(), "pos", this))
{
    setObjectName(u"notificationSheet"_s);
    const QString title = t(u"admin.app.notif.title"_s, u"Thông báo"_s);
    setWindowTitle(title);
    setAccessibleName(title);

    // The dim layer itself: clicks on it reach the dialog, which closes.
    _barrier->setObjectName(u"notificationBarrier"_s);
    _barrier->setAccessibleName(t(u"admin.app.notif.close_panel"_s, u"Đóng thông báo"_s));
    _barrier->setGeometry(rect());
    _barrier->lower();

    QFrame *card = panel();
    // A layout that still held the card would move it back on its next pass and disturb the slide.
    layout()->removeWidget(card);
    // Lifts the width limits, so that a bottom sheet can span the whole window.
    card->setMinimumWidth(0);
    card->setMaximumWidth(QWIDGETSIZE_MAX);
    card->setStyleSheet(u"QFrame#notificationSheetPanel { background: white; }"_s);
    card->setProperty("sheet", _side ? u"side"_s : u"bottom"_s);
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(2 * elevation);
    shadow->setOffset(0, elevation / 3);
    shadow->setColor(QColor(0, 0, 0, 90));
    card->setGraphicsEffect(shadow);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);
    card->setGeometry(restingGeometry());

    _slide->setEasingCurve(_side ? QEasingCurve::OutCubic : QEasingCurve::OutQuad);
    _slide->setDuration(_side ? sideSlideMs : bottomSlideMs);
}

// A side sheet in a 1000 wide window starts at x = 999 + 1 - 430 = 570. A bottom sheet in an 800
// high one is 800 * 9 / 16 * 0.92 = 414 high and starts at y = 386.
QRect NotificationPanelSheet::restingGeometry() const
{
    const QRect area = rect();
    if (_side)
        return {area.right() + 1 - sideWidth, 0, sideWidth, area.height()};
    const int height = qRound(area.height() * 9.0 / 16.0 * 0.92);
    return {0, area.bottom() + 1 - height, area.width(), height};
}

void NotificationPanelSheet::showEvent(QShowEvent *event)
{
    ScrimDialog::showEvent(event);
    const QRect rest = restingGeometry();
    panel()->setGeometry(rest);
    // Just outside the edge. The card already has its final size, so only its position is
    // animated.
    const QPoint start = _side ? QPoint(width(), rest.y()) : QPoint(rest.x(), height());
    _slide->stop();
    _slide->setStartValue(start);
    _slide->setEndValue(rest.topLeft());
    panel()->move(start);
    _slide->start();
}

// If a side sheet's window grows from 1000 to 1200 during the slide, the end moves from x = 570 to
// 770.
void NotificationPanelSheet::resizeEvent(QResizeEvent *event)
{
    ScrimDialog::resizeEvent(event);
    _barrier->setGeometry(rect());
    const QRect rest = restingGeometry();
    panel()->resize(rest.size());
    // A slide under way keeps going, towards the new place.
    if (_slide->state() == QAbstractAnimation::Running)
        _slide->setEndValue(rest.topLeft());
    else
        panel()->move(rest.topLeft());
}
