#pragma once

// A labelled tick box on one row: the box in a 32 by 32 square, then the label over the rest of
// the width. A click anywhere on the row, or on the box, hands the opposite of the shown value
// to `onChanged`; the row shows only what it is told (setValue). Without `onChanged` it is
// disabled.
//
//   auto *row = new CheckRow(_flags.value(key), label, [this, key](bool v) { _setFlag(key, v); });

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;

class CheckRow : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(bool)>;

    CheckRow(bool value, const QString &label, OnChanged onChanged, QWidget *parent = nullptr);

    bool value() const { return _value; }
    void setValue(bool value);
    QCheckBox *box() const { return _box; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void _ask(bool next);

    bool _value;
    OnChanged _onChanged;
    QCheckBox *_box;
    QLabel *_label;
};
