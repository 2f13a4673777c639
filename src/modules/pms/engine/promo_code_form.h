#pragma once

// The booking engine's form of one promo code: its code and name, the kind, value and reach of
// its discount, its limits, its dates, the room types it applies to and whether it is active.
// "Lưu" checks the code, the name and the value, then hands the body to `send` (the code's id
// when editing, none for a new one); only a save that went through closes it.
//
//   co_await openSavingDialog(new EnginePromoCodeForm(code, roomTypes, send, window()));

#include "modules/pms/engine/engine_dialog.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <array>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CheckRow;
class PromoDateField;
class QLineEdit;

class EnginePromoCodeForm : public EngineDialog {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<>(std::optional<qint64> id, boost::json::object body)>;

    // What the form holds when it opens, and what its save sends.
    struct Input {
        // code, name, value, minimum nights, minimum amount, maximum discount, maximum uses
        std::array<QString, 7> texts;
        std::array<boost::json::value, 7> loaded; // sent back while its text is unchanged
        QString validFrom;
        QString validTo;
        QString discountType;
        QString appliesTo;
        bool active = true;
        std::shared_ptr<QList<qint64>> rooms = std::make_shared<QList<qint64>>();
    };

    // `code` is the record edited, none for a new one; `roomTypes` ("id", "name") its chips.
    EnginePromoCodeForm(std::optional<boost::json::object> code,
                        QList<boost::json::object> roomTypes, Send send, QWidget *parent);

private:
    void _read(const boost::json::object &record);
    void _layOut(const QList<boost::json::object> &roomTypes);
    bool _check();
    boost::json::object _body();

    Send _send;
    bool _editing;
    qint64 _id = 0;
    Input _input;
    std::array<QPointer<QLineEdit>, 7> _edits;
    QPointer<PromoDateField> _from;
    QPointer<PromoDateField> _to;
    QPointer<CheckRow> _active;
};
