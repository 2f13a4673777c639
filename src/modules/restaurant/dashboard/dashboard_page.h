#pragma once

// The start page of the restaurant module: five figures the server computes (outlets, tables,
// menu items, revenue and the amount paid), and an invitation to create the first outlet.
//
//   new RestaurantDashboardPage(key, repo);   // route "admin/restaurant/dashboard"

#include "core/async.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
class RestaurantRepository;

class RestaurantDashboardPage : public QWidget {
    Q_OBJECT
public:
    RestaurantDashboardPage(QString key, RestaurantRepository &repo, QWidget *parent = nullptr);
    ~RestaurantDashboardPage() override;

private:
    QCoro::Task<> _load();
    void _render();
    QWidget *_body();
    QWidget *_stat(const QString &name, const QString &label, const QString &value,
                   const QColor &color, char32_t icon);

    PageLifetime _life;
    QString _key;
    RestaurantRepository *_repo;
    std::optional<boost::json::object> _data;
    QString _error;
    QWidget *_content = nullptr;
    QVBoxLayout *_column = nullptr;
};
