#pragma once

// Four figures of the tour business for the current month and the latest tour bookings, as
// they stood when the page opened.
//
//   new TourDashboardPage(key, repo);   // route "admin/tour/dashboard"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>

class AnswerFrame;
class TourRepository;

class TourDashboardPage : public QWidget {
    Q_OBJECT
public:
    TourDashboardPage(QString key, TourRepository &repo, QWidget *parent = nullptr);
    ~TourDashboardPage() override;

private:
    QWidget *_shown(const boost::json::object &map);
    QWidget *_stats(const boost::json::object &map);
    QWidget *_recentBookings(const boost::json::object &map);

    QString _key;
    TourRepository *_repo;
    AnswerFrame *_frame;
};
