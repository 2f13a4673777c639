#pragma once

// The restaurant's figures for a date range and one or all outlets: bill and revenue totals,
// revenue by day, payment method and outlet, the best-selling items, reservations by status and
// the best customers. The filters apply with "Lọc" or Enter in a date field.
//
//   new RestaurantReportsPage(key, repo);   // route "admin/restaurant/reports"

#include "core/async.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QVBoxLayout;
class RestaurantRepository;
template<typename T>
class FormDropdown;

class RestaurantReportsPage : public QWidget {
    Q_OBJECT
public:
    RestaurantReportsPage(QString key, RestaurantRepository &repo, QWidget *parent = nullptr);
    ~RestaurantReportsPage() override;

    bool loading() const { return _loading; }
    qint64 outlet() const { return _outlet; }

private:
    void _reload();
    QCoro::Task<> _load();
    void _render();
    void _fillOutlets();
    QWidget *_tiles();
    QWidget *_tables();

    PageLifetime _life;
    QString _key;
    RestaurantRepository *_repo;
    qint64 _outlet = 0;
    bool _loading = true;
    boost::json::object _report;
    QString _error;
    bool _failed = false;
    quint64 _loadSequence = 0;
    QLineEdit *_from;
    QLineEdit *_to;
    FormDropdown<qint64> *_outlets;
    QVBoxLayout *_content;
    QWidget *_shown = nullptr;
};
