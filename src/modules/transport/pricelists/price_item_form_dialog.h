#pragma once

// The form of one price item, new or edited, over the choices of the items page's answer. The
// dialog "priceItemForm" holds "priceItemService", "priceItemVehicleType", "priceItemFrom",
// "priceItemTo", "priceItemMethod", "priceItemPrice", "priceItemPerKm", "priceItemPerHour",
// "priceItemPerDay". A stored id or method outside the choices goes back unchanged unless
// another is picked; a stored method shows as an entry of its own. The price is read as money
// and goes back as loaded while untouched; the three rates go as typed text.

#include "modules/transport/transport_form_dialog.h"

#include <QList>
#include <QStringList>
#include <functional>

class QLineEdit;
class QWidget;
class TransportRepository;

namespace transport {

struct PriceItemChoices {
    QList<boost::json::object> services;
    QList<boost::json::object> vehicleTypes;
    QList<boost::json::object> locations;
    QStringList methods; // none: "FIXED" alone
};

class PriceItemFormDialog : public FormDialog {
    Q_OBJECT
public:
    PriceItemFormDialog(TransportRepository &repo, qint64 listId, PriceItemChoices choices,
                        std::optional<boost::json::object> item, QWidget *parent);

protected:
    boost::json::object body() const override;
    QCoro::Task<boost::json::object> send(boost::json::object body) override;

private:
    using IdChange = std::function<void(std::optional<qint64>)>;
    // A labelled record drop-down: "—" for none, then one entry per record of `list`.
    QWidget *_pick(const QString &name, const QString &label,
                   const QList<boost::json::object> &list, std::optional<qint64> current,
                   IdChange onChange);
    QWidget *_methodDropdown(QStringList methods);

    TransportRepository *_repo;
    qint64 _listId;
    std::optional<boost::json::object> _item;
    std::optional<qint64> _serviceId;
    std::optional<qint64> _vehicleTypeId;
    std::optional<qint64> _fromId;
    std::optional<qint64> _toId;
    QString _method;
    QLineEdit *_price;
    QLineEdit *_perKm;
    QLineEdit *_perHour;
    QLineEdit *_perDay;
};

} // namespace transport
