#pragma once

// The start page of the restaurant module: five figures the server computes (outlets, tables,
// menu items, revenue and the amount paid), and an invitation to create the first outlet.
//
//   new RestaurantDashboardPage(key, repo);   // route "admin/restaurant/dashboard"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>

class AnswerFrame;
class RestaurantRepository;

class RestaurantDashboardPage : public QWidget {
    Q_OBJECT
public:
    RestaurantDashboardPage(QString key, RestaurantRepository &repo, QWidget *parent = nullptr);
    ~RestaurantDashboardPage() override;

private:
    QWidget *_body(const boost::json::object &d);
    QWidget *_stat(const QString &name, const QString &label, const QString &value,
                   const QColor &color, char32_t icon);

    QString _key;
    RestaurantRepository *_repo;
    AnswerFrame *_frame;
};
