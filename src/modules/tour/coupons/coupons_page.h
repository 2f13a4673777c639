#pragma once

// The tour discount codes, one server page at a time. Permitted staff add, edit and delete
// them; without the right the list is read-only and still pages.

#include "core/base/async.h"
#include "modules/tour/tour_repository.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
struct WebCell;
class ListFrame;
class QVBoxLayout;

class CouponsPage : public QWidget {
    Q_OBJECT
public:
    CouponsPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent = nullptr);
    ~CouponsPage() override;

    // "13%" for a percentage, the amount grouped for any other type.
    static QString _discountText(const boost::json::object &coupon);
    // "2025-01-01 → …"; "—" without either date.
    static QString _validText(const boost::json::object &coupon);

private:
    using Rows = QList<boost::json::object>;

    // One coupon's cells, the buttons aside.
    static QList<WebCell> _cells(const boost::json::object &coupon);
    QCoro::Task<> _openForm(std::optional<qint64> id);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;

    // One write at a time; the controls that start them are held until it and its reload
    // have answered.
    ActionRunner *_gate = nullptr;

    QVBoxLayout *_column = nullptr;
    ListFrame *_list = nullptr;
};
