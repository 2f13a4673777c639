#pragma once

// The full-window page that decides which staff members may work in one hotel: a table of the
// staff with a check box each. Nothing is sent before "Lưu". On the form page frame
// (pushFormPage).

#include "core/base/async.h"
#include "core/frames/form_page.h"

#include <QList>
#include <QSet>
#include <QString>
#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

class ListFrame;
class PmsRepository;

class HotelStaffPage : public FormPage {
    Q_OBJECT
public:
    HotelStaffPage(PmsRepository &repo, qint64 hotelId, QString name, QWidget *parent = nullptr);
    ~HotelStaffPage() override;

    // The ids "Lưu" sends: the assigned ones, also those of no listed member, ascending.
    QList<qint64> assignedSorted() const;

private:
    QWidget *_body(const QList<boost::json::object> &staff);
    QCoro::Task<> _save();

    PageLifetime _life;
    PmsRepository &_repo;
    qint64 _hotelId;
    QSet<qint64> _assigned;
    ListFrame *_list = nullptr;
};
