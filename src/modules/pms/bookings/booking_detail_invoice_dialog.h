#pragma once

// Asks how the booking's invoice is paid: a payment mode (none at first) and whether it is
// marked paid at once. Accepted with "Tạo hoá đơn" only once a mode is chosen; without one it
// stays open and says so.

#include "core/frames/scrim_dialog.h"

#include <QString>
#include <optional>

class QCheckBox;

class BookingDetailInvoiceDialog : public ScrimDialog {
    Q_OBJECT
public:
    explicit BookingDetailInvoiceDialog(QWidget *parent = nullptr);

    const std::optional<QString> &paymentMode() const { return _mode; }
    bool markPaid() const;

private:
    void _create();

    std::optional<QString> _mode;
    QCheckBox *_markPaid;
    QWidget *_modeList = nullptr;
};
