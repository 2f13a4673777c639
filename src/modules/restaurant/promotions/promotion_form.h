#pragma once

// The add and edit form of a promotion: sixteen fields in the order the list reads them, with
// selectable chips for menu categories and weekdays. "Lưu" saves while the form stays open; a
// refusal (a percentage over the bound among them) keeps everything typed.
//
//   auto *dialog = new RestaurantPromotionForm(*_repo, *_board, promotion, this);
//   const SetupFormEnd ended = co_await endOfSetupForm(dialog);

#include "modules/restaurant/setup/setup_form_dialog.h"

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <optional>

class QCheckBox;
class QLineEdit;
class QWidget;
class RestaurantRepository;

class RestaurantPromotionForm : public SetupFormDialog {
    Q_OBJECT
public:
    // `board` offers the outlets ("outletList") and the menu categories ("categories");
    // `promotion` is the record edited, none for a new one.
    RestaurantPromotionForm(RestaurantRepository &repo, const boost::json::object &board,
                            const std::optional<boost::json::object> &promotion, QWidget *context);

private:
    void _read(const boost::json::object &promotion, bool existing);
    void _layOut(const boost::json::object &promotion, const boost::json::object &board,
                 bool existing);
    // What "Lưu" sends; a percentage over the bound is refused here.
    boost::json::object _body() const;

    RestaurantRepository *_repo;
    std::optional<qint64> _id;
    QString _type;
    qint64 _outlet = 0;
    // Sent back while their texts are unchanged.
    boost::json::value _loadedValue;
    boost::json::value _loadedMax;
    boost::json::value _loadedMin;
    std::shared_ptr<QList<qint64>> _categories = std::make_shared<QList<qint64>>();
    std::shared_ptr<QList<qint64>> _days = std::make_shared<QList<qint64>>();
    QLineEdit *_name = nullptr;
    QLineEdit *_code = nullptr;
    QLineEdit *_value = nullptr;
    QLineEdit *_maxDiscount = nullptr;
    QLineEdit *_minSubtotal = nullptr;
    QLineEdit *_timeFrom = nullptr;
    QLineEdit *_timeTo = nullptr;
    QLineEdit *_dateFrom = nullptr;
    QLineEdit *_dateTo = nullptr;
    QLineEdit *_limit = nullptr;
    QCheckBox *_active = nullptr;
    QLineEdit *_note = nullptr;
};
