/*
 * Keeps a list of ids with one row widget per id in the same order, and makes the rows anew when
 * the order changes. An event filter on the rows and their child widgets, buttons excepted, turns
 * a left press, moves and a release into two places, which move() applies and reports through
 * _changed. _dragFrom is -1 while no drag runs; paintEvent draws the drop line from it and
 * _dropAt. setIds replaces the order without calling _changed.
 */
#include "modules/pms/engine/photo_drag_list.h"

#include "core/kit/app_theme.h"
#include "modules/pms/engine/booking_photos_parts.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

PhotoDragList::PhotoDragList(QList<qint64> ids, MakeRow makeRow, Changed changed, int spacing,
                             QWidget *parent)
    : QWidget(parent), _ids(std::move(ids)), _makeRow(std::move(makeRow)),
      _changed(std::move(changed)), _layout(new QVBoxLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(spacing);
    _rebuild();
}

void PhotoDragList::setIds(QList<qint64> ids)
{
    _ids = std::move(ids);
    _rebuild();
}

QWidget *PhotoDragList::row(int place) const
{
    return place >= 0 && place < _rows.size() ? _rows.at(place) : nullptr;
}

void PhotoDragList::move(int from, int to)
{
    if (from < 0 || from >= _ids.size())
        return;
    const qint64 id = _ids.takeAt(from);
    // With ids A, B, C, move(0, 2) leaves B, C and puts A in at 2, giving B, C, A. A larger place
    // also ends up last, and a negative one first.
    to = std::clamp(to, 0, int(_ids.size()));
    _ids.insert(to, id);
    // The id went back where it came from, so the list is unchanged and neither the rows nor the
    // listener need to hear of it.
    if (from == to)
        return;
    _rebuild(to);
    if (_changed)
        _changed(_ids);
}

void PhotoDragList::_rebuild(int focusPlace)
{
    for (QWidget *w : std::as_const(_rows))
        photoDiscard(w);
    _rows.clear();
    for (int i = 0; i < _ids.size(); ++i) {
        QWidget *w = _makeRow(_ids.at(i), i);
        w->setFocusPolicy(Qt::StrongFocus);
        w->setCursor(Qt::OpenHandCursor);
        _watch(w);
        _layout->addWidget(w);
        _rows.append(w);
    }
    // The focused row was replaced, so its successor takes the focus; without this a second Alt+Up
    // would have no row to act on.
    if (focusPlace >= 0 && focusPlace < _rows.size() && isVisible())
        _rows.at(focusPlace)->setFocus(Qt::OtherFocusReason);
}

void PhotoDragList::_watch(QWidget *widget)
{
    // A button and whatever lies inside it stay unwatched, so presses on it still reach it as
    // clicks.
    if (qobject_cast<QAbstractButton *>(widget))
        return;
    widget->installEventFilter(this);
    for (QObject *child : widget->children())
        if (auto *w = qobject_cast<QWidget *>(child))
            _watch(w);
}

int PhotoDragList::_placeAt(int y) const
{
    // A row also takes most of the gap below it: with spacing 4, a row from y 0 to 39 answers up
    // to y 42. Points above the first row give 0, points below the last give the last place, and
    // no rows give -1.
    for (int i = 0; i < _rows.size(); ++i)
        if (y < _rows.at(i)->geometry().bottom() + _layout->spacing())
            return i;
    return int(_rows.size()) - 1;
}

bool PhotoDragList::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        _dragFrom = _placeAt(widget->mapTo(this, e->position().toPoint()).y());
        _dropAt = _dragFrom;
        update();
        return true;
    }
    case QEvent::MouseMove: {
        if (_dragFrom < 0)
            return false;
        auto *e = static_cast<QMouseEvent *>(event);
        _dropAt = _placeAt(widget->mapTo(this, e->position().toPoint()).y());
        update();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (_dragFrom < 0)
            return false;
        auto *e = static_cast<QMouseEvent *>(event);
        const int from = _dragFrom;
        const int to = _placeAt(widget->mapTo(this, e->position().toPoint()).y());
        // The drag is closed before move(), which replaces the rows and calls the listener.
        _dragFrom = _dropAt = -1;
        update();
        move(from, to);
        return true;
    }
    case QEvent::KeyPress: {
        auto *e = static_cast<QKeyEvent *>(event);
        // Only a row itself has a place; for a child widget indexOf gives -1 and the key is passed
        // on.
        const int place = int(_rows.indexOf(widget));
        if (place < 0 || !(e->modifiers() & Qt::AltModifier))
            return false;
        if (e->key() == Qt::Key_Up && place > 0) {
            move(place, place - 1);
            return true;
        }
        if (e->key() == Qt::Key_Down && place + 1 < _rows.size()) {
            move(place, place + 1);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void PhotoDragList::paintEvent(QPaintEvent *)
{
    if (_dragFrom < 0 || _dropAt < 0 || _dropAt == _dragFrom || _dropAt >= _rows.size())
        return;
    QPainter p(this);
    const QRect target = _rows.at(_dropAt)->geometry();
    // A row dragged down lands after the target and one dragged up lands before it, so the line
    // goes on the matching side.
    const int y = _dropAt > _dragFrom ? target.bottom() + 2 : target.top() - 2;
    p.fillRect(QRect(0, y - 1, width(), 2), AppColor::primary);
}
