#pragma once

// The revenue report of the tour module: the booking summary of a date range and the revenue
// of one calendar year, by month and by tour.
//
//   new TourReportsPage(key, repo);   // route "admin/tour/reports"

#include "core/base/async.h"
#include "core/base/latest_load.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QVBoxLayout;
class TourRepository;

class TourReportsPage : public QWidget {
    Q_OBJECT
public:
    TourReportsPage(QString key, TourRepository &repo, QWidget *parent = nullptr);
    ~TourReportsPage() override;

    int year() const { return _year; }
    // The years offered: three before to one after `current`, ascending.
    static QList<int> _years(int current);

private:
    void _reload();
    QCoro::Task<> _load();
    void _render();
    QWidget *_figures();
    QWidget *_tables();

    PageLifetime _life;
    QString _key;
    TourRepository *_repo;
    int _year;
    boost::json::object _summary;
    boost::json::object _revenue;
    QString _error;
    LatestLoad _loads;
    QLineEdit *_from;
    QLineEdit *_to;
    QVBoxLayout *_content;
    QWidget *_shown = nullptr;
};
