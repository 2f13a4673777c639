/*
 * Turns a click on the box or elsewhere on the row into a request to the owner, without changing
 * the shown value itself. Both paths end in _ask, and _value, written only by the constructor and
 * setValue, is the state the box is held to.
 */
#include "modules/pms/engine/check_row.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>

CheckRow::CheckRow(bool value, const QString &label, OnChanged onChanged, QWidget *parent)
    : QWidget(parent), _value(value), _onChanged(std::move(onChanged)), _box(new QCheckBox),
      _label(new QLabel(label))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(4);
    auto *square = new QWidget;
    square->setFixedSize(32, 32);
    auto *squareLayout = new QHBoxLayout(square);
    squareLayout->setContentsMargins(0, 0, 0, 0);
    squareLayout->addWidget(_box, 0, Qt::AlignCenter);
    row->addWidget(square);
    _label->setTextFormat(Qt::PlainText);
    _label->setWordWrap(true);
    row->addWidget(_label, 1);
    _box->setAccessibleName(label);
    _box->setChecked(value);
    _box->setEnabled(static_cast<bool>(_onChanged));
    _label->setEnabled(static_cast<bool>(_onChanged));
    if (_onChanged)
        setCursor(Qt::PointingHandCursor);
    // The box shows the row's value until the owner answers with setValue.
    connect(_box, &QCheckBox::clicked, this, [this](bool checked) {
        // Qt has already flipped the box by now, so it is put back: with value false, a click
        // gives checked true, the box returns to false and the owner is asked for true.
        const QSignalBlocker block(_box);
        _box->setChecked(_value);
        _ask(checked);
    });
}

void CheckRow::setValue(bool value)
{
    _value = value;
    // Keeps the box's toggled signal quiet for a change made by the owner.
    const QSignalBlocker block(_box);
    _box->setChecked(value);
}

void CheckRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        _ask(!_value);
    QWidget::mouseReleaseEvent(event);
}

void CheckRow::_ask(bool next)
{
    if (!_onChanged)
        return;
    auto onChanged = _onChanged; // the owner may replace this row
    onChanged(next);
}
