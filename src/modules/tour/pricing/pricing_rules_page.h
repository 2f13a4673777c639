#pragma once

// The dynamic price rules of the tours: a percentage or an amount added or taken off when the
// occupancy, or the days left before departure, lie in a range. Permitted staff add, edit and
// delete them.

#include "core/base/async.h"
#include "modules/tour/tour_repository.h"
#include "tenant/module_context.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class ListFrame;
class QVBoxLayout;

class TourPricingRulesPage : public QWidget {
    Q_OBJECT
public:
    TourPricingRulesPage(ModuleContext ctx, QString key, TourRepository &repo,
                         QWidget *parent = nullptr);
    ~TourPricingRulesPage() override;

    // Empty for no value; whole numbers without a fraction (10), others shortest (12.5).
    static QString _num(const boost::json::value &v);
    // "Tỉ lệ lấp đầy ≥ 80", "Số ngày trước khởi hành ≤ 3".
    static QString _condition(const boost::json::object &rule);
    // "+10%", "-50000", "0%".
    static QString _adjustment(const boost::json::object &rule);
    // Green for a value of 0 or more, red below 0.
    static QColor _adjustmentColor(const boost::json::object &rule);

private:
    QWidget *_table(const QList<boost::json::object> &rules);
    bool _canManage() const;
    QCoro::Task<> _openForm(std::optional<boost::json::object> rule);
    QCoro::Task<> _delete(boost::json::object rule);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;

    QList<boost::json::object> _tours;
    // One write at a time; the controls that start them are held until it and its reload
    // have answered.
    ActionRunner *_gate = nullptr;

    QVBoxLayout *_column = nullptr;
    ListFrame *_list = nullptr;
};
