#pragma once

// The sections of the statistics tab: a month's shares, daily occupancy, peak days, lead time
// and cancellations, and a date range's figure tiles with its room-type table.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>

class QBoxLayout;
class QGridLayout;

namespace reports {

// "2025-03-09" gives "09/03/2025"; a text without exactly three "-" parts stays as it is.
QString dmy(const QString &text);

// A titled white section box across the full width.
class StatBox : public QWidget {
    Q_OBJECT
public:
    StatBox(QWidget *title, QWidget *content, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Two sections side by side from 900 of width, else one above the other.
class TwoCols : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideBySideFrom = 900;
    TwoCols(QWidget *first, QWidget *second, QWidget *parent = nullptr);
    bool isSideBySide() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QBoxLayout *_box;
};

// The four figure tiles of a range: one row from 800 of width, else two by two.
class StatTiles : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOneRowFrom = 800;
    explicit StatTiles(QList<QWidget *> tiles, QWidget *parent = nullptr);
    bool isOneRow() const { return _oneRow; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(bool oneRow);
    QList<QWidget *> _tiles;
    QGridLayout *_grid;
    bool _oneRow = false;
};

QWidget *miniCard(const QString &label, const QString &value, const QColor &color,
                  bool dark = false);
QWidget *stat(const QString &label, const QString &value, const QColor &color,
              const QColor &textColor = Qt::white);
QWidget *shareTable(const QList<boost::json::object> &rows, const char *key,
                    const QString &firstColumn, const QString &sign);
QWidget *shareBox(const QString &title, const QString &note, const QList<boost::json::object> &rows,
                  const char *key, const QString &firstColumn, const QString &sign);
QWidget *peakTable(const QList<boost::json::object> &rows);

// The sections of one month's answer.
QWidget *breakdown(const boost::json::object &answer);
// The tiles and the room-type card of one range's answer.
QWidget *rangeFigures(const boost::json::object &answer);

} // namespace reports
