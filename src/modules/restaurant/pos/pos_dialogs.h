#pragma once

// The order screen's two questions: what to add for a dish, and why an item or the order is
// cancelled. Both open over the window without a nested event loop; the yes button sends what
// `send` makes of the input while the dialog stays open (a refusal shows inside it with
// everything typed kept), and each yields how it closed, with the answer after a write. A write
// that may have been done without a readable answer closes the dialog at once, which says so,
// and the order loads again: the same item is never offered twice.
//
//   auto ended = co_await askNewItem(this, menuItem, groups, canDiscount,
//                                    [this](PosNewItem add) { return addItem(add); });

#include "core/frames/scrim_dialog.h"
#include "modules/restaurant/setup/setup_parts.h"

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;

// What the add-item request sends, read from the dialog's entries.
struct PosNewItem {
    qint64 menuItemId = 0;
    qint64 qty = 1;
    std::optional<QString> notes;
    QList<qint64> optionIds;
    std::optional<QString> discountType;
    std::optional<double> discountValue;
};

// The entries as typed, turned into the request: a quantity that is no whole number gives 1,
// a blank note none, a discount type only with a value text and a value only when it reads.
PosNewItem posNewItem(qint64 menuItemId, const QString &qtyText, const QString &noteText,
                      QList<qint64> optionIds, const QString &discountType,
                      const QString &discountText);

// "posAddItemDialog": quantity "posQty", note "posNote", an option box per option
// ("posOption_<id>"), the discount type "posDiscountType" and value "posDiscountValue", the
// buttons "posAddNo" and "posAddYes".
class PosAddItemDialog : public ScrimDialog {
    Q_OBJECT
public:
    PosAddItemDialog(const boost::json::object &menuItem, const QList<boost::json::object> &groups,
                     bool canDiscount, QWidget *parent);

    // Throws the field's refusal (ApiException) when the quantity is no whole number above 0.
    PosNewItem newItem() const;

private:
    qint64 _menuItemId;
    QLineEdit *_qty;
    QLineEdit *_note;
    QLineEdit *_discountValue = nullptr;
    QString _discountType = QStringLiteral("fixed");
    QList<qint64> _options;
};

// "posReasonDialog": the field "posReason" and the buttons "posReasonNo" and "posReasonYes".
class PosReasonDialog : public ScrimDialog {
    Q_OBJECT
public:
    PosReasonDialog(const QString &title, QWidget *parent);
    QString reason() const;

private:
    QLineEdit *_field;
};

template<typename Input>
using PosSend = std::function<QCoro::Task<boost::json::object>(Input)>;

// Sends the new item when "Thêm món" is pressed.
QCoro::Task<SetupFormEnd> askNewItem(QWidget *context, boost::json::object menuItem,
                                     QList<boost::json::object> groups, bool canDiscount,
                                     PosSend<PosNewItem> send);
// Sends the trimmed reason when "Đồng ý" is pressed with one; a blank reason closes the dialog
// and sends nothing.
QCoro::Task<SetupFormEnd> askReason(QWidget *context, QString title, PosSend<QString> send);
