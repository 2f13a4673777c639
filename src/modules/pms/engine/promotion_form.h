#pragma once

// The booking engine's form of one automatic promotion: its type (chosen on a card), name,
// percentage and whether it is active, the booking and stay date ranges, the number the type
// asks for (days booked ahead, days left, least nights) and the room types and rate plans it
// applies to. "Lưu" checks the name and the percentage, then hands the body to `send` (the
// promotion's id when editing, none for a new one); only a save that went through closes it.
//
//   co_await openSavingDialog(new EnginePromotionForm(promotion, choices, send, window()));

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
#include <utility>

class CheckRow;
class PromoDateField;
class PromoTypeCard;
class QLineEdit;

class EnginePromotionForm : public EngineDialog {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<>(std::optional<qint64> id, boost::json::object body)>;

    // The entries the form offers: the promotion types ("type", "label", "color", "bg"), and
    // the room types and rate plans ("id", "name"); without rate plans their chips are left out.
    struct Choices {
        QList<boost::json::object> types;
        QList<boost::json::object> roomTypes;
        QList<boost::json::object> ratePlans;
    };

    // What the form holds when it opens, and what its save sends.
    struct Input {
        QString type;
        QString name;
        QString percent;
        boost::json::value loadedPercent; // sent back while `percent` is unchanged
        std::array<QString, 4> dates;     // booking from, to; stay from, to
        std::array<QString, 3> numbers;   // lead days, last days, minimum nights
        bool active = true;
        std::shared_ptr<QList<qint64>> rooms = std::make_shared<QList<qint64>>();
        std::shared_ptr<QList<qint64>> plans = std::make_shared<QList<qint64>>();
    };

    // `promotion` is the record edited, none for a new one.
    EnginePromotionForm(std::optional<boost::json::object> promotion, Choices choices, Send send,
                        QWidget *parent);

private:
    void _read(const boost::json::object &record);
    void _layOut(const Choices &choices);
    // The chosen type's card framed and its number row shown.
    void _showType();
    bool _check();
    boost::json::object _body();

    Send _send;
    bool _editing;
    qint64 _id = 0;
    Input _input;
    QList<std::pair<QString, QPointer<PromoTypeCard>>> _typeCards;
    QList<std::pair<QString, QPointer<QWidget>>> _numberRows;
    QPointer<QLineEdit> _name;
    QPointer<QLineEdit> _percent;
    QPointer<CheckRow> _active;
    std::array<QPointer<PromoDateField>, 4> _dates;
    std::array<QPointer<QLineEdit>, 3> _numbers;
};
