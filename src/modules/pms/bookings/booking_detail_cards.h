#pragma once

// The cards of the booking detail page, built afresh from the booking as last loaded. Buttons
// that an action in progress must lock are collected in `busyButtons`.

#include "core/base/i18n.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <boost/json/object.hpp>
#include <functional>

class QWidget;
class WebButton;

// A booking-detail text: "admin.app.booking_detail." and `key`.
QString bookingDetailText(const QString &key, const QString &fallback, const TParams &params = {});

struct PaymentLook {
    QString text;
    QColor color;
    QColor textColor;
};

class BookingDetailCards {
public:
    struct Actions {
        std::function<void()> addCharge;
        std::function<void(boost::json::object charge)> deleteCharge;
        std::function<void()> createInvoice;
    };

    BookingDetailCards(const boost::json::object &booking, QString currency, bool manage,
                       Actions actions);

    QWidget *_bookingInfoCard();
    QWidget *_financialCard();
    QWidget *_chargesCard();
    QWidget *_timelineCard();
    QWidget *_guestCard();

    // Buttons made so far that are locked while an action runs.
    const QList<QPointer<WebButton>> &busyButtons() const { return _busyButtons; }

    // At least 1: whole days from check-in to check-out, 1 when either date does not read.
    static int _nights(const QString &checkin, const QString &checkout);
    // "-" for empty text.
    static QString _txt(const QString &value);
    // One label and value row: the bold label in a column of `labelWidth`, the value beside
    // it. The row is named "kv <label>", the value widget "kvValue".
    static QWidget *_kv(const QString &label, QWidget *value, int labelWidth = 130);
    static QWidget *_kv(const QString &label, const QString &value, int labelWidth = 130);
    // The method key the financial card shows and its badge.
    static QString paymentMethod(const boost::json::object &booking);
    static PaymentLook paymentLook(const QString &method);
    // A quantity without decimals when whole ("2"), else as a decimal number ("1.5").
    static QString quantityText(double qty);
    // Charges may be added and deleted: manage, and no invoice yet.
    static bool chargesEditable(const boost::json::object &booking, bool manage);

private:
    QString _money(double amount) const;
    QString _str(std::string_view key) const;
    WebButton *_locked(WebButton *button);

    const boost::json::object &_b;
    const QString _currency;
    const bool _manage;
    const Actions _actions;
    QList<QPointer<WebButton>> _busyButtons;
};
