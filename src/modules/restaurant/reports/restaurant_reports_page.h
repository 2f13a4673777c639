#pragma once

// The restaurant's figures for a date range and one or all outlets: bill and revenue totals,
// revenue by day, payment method and outlet, the best-selling items, reservations by status and
// the best customers. The filters apply with "Lọc" or Enter in a date field.
//
//   new RestaurantReportsPage(key, repo);   // route "admin/restaurant/reports"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>

class AnswerFrame;
class QLineEdit;
class RestaurantRepository;
template<typename T>
class FormDropdown;

class RestaurantReportsPage : public QWidget {
    Q_OBJECT
public:
    RestaurantReportsPage(QString key, RestaurantRepository &repo, QWidget *parent = nullptr);
    ~RestaurantReportsPage() override;

    bool loading() const;
    qint64 outlet() const { return _outlet; }

private:
    void _reload();
    QWidget *_shown(boost::json::object answer);
    void _fillOutlets();
    QWidget *_tiles();
    QWidget *_tables();

    QString _key;
    RestaurantRepository *_repo;
    qint64 _outlet = 0;
    boost::json::object _report;
    QLineEdit *_from;
    QLineEdit *_to;
    FormDropdown<qint64> *_outlets;
    AnswerFrame *_frame;
};
