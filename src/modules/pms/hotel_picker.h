#pragma once

// The header's hotel drop-down: one entry per hotel of the selection, showing the current
// one. Picking another hotel selects it; picking the current one again does nothing. The
// header shows it only while HotelSelection::showPicker holds.
//
//   if (selection->showPicker())
//       header->addWidget(new HotelPicker(selection));

#include <QComboBox>
#include <QPointer>

class HotelSelection;

class HotelPicker : public QComboBox {
    Q_OBJECT
public:
    explicit HotelPicker(HotelSelection *selection, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _fill();
    void _chosen(int index);

    QPointer<HotelSelection> _selection;
};
