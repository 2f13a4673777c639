#pragma once

// A column of rows, one per id, that the user puts in order by dragging: pressing anywhere on a
// row (but its buttons) picks it up at once, and letting go puts it at the place of the row it
// was let go over. Alt+Up and Alt+Down move the focused row by one place.
//
//   auto *list = new PhotoDragList(ids, [this](qint64 id, int place) { return row(id, place); },
//                                  [this](const QList<qint64> &order) { _order = order; });

#include <QList>
#include <QWidget>
#include <functional>

class QVBoxLayout;

class PhotoDragList : public QWidget {
    Q_OBJECT
public:
    // Makes the row of `id` at `place` (from 0); made again whenever the order changes.
    using MakeRow = std::function<QWidget *(qint64 id, int place)>;
    using Changed = std::function<void(const QList<qint64> &ids)>;

    PhotoDragList(QList<qint64> ids, MakeRow makeRow, Changed changed, int spacing = 4,
                  QWidget *parent = nullptr);

    const QList<qint64> &ids() const { return _ids; }
    void setIds(QList<qint64> ids);
    // The row widget at `place`, or null.
    QWidget *row(int place) const;
    // Takes the id at `from` out and puts it back at `to`, counted after the removal.
    void move(int from, int to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _rebuild(int focusPlace = -1);
    void _watch(QWidget *widget);
    int _placeAt(int y) const;

    QList<qint64> _ids;
    MakeRow _makeRow;
    Changed _changed;
    QVBoxLayout *_layout;
    QList<QWidget *> _rows;
    int _dragFrom = -1;
    int _dropAt = -1;
};
