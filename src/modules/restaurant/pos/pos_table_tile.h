#pragma once

// One table of the board: a 130-wide tile framed in its status colour with its name, seats,
// status badge and the open order or reservation. Named "posTile_<id>".

#include <QAbstractButton>
#include <QColor>
#include <boost/json/object.hpp>

// The label and colour of a table status; an unknown status keeps its own text on grey.
QString posTableStatusLabel(const QString &status);
QColor posTableStatusColor(const QString &status);

class PosTableTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit PosTableTile(const boost::json::object &table, QWidget *parent = nullptr);

    QColor frameColor() const { return _color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _color;
};
