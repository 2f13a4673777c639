#pragma once

// The full-window page that decides which staff members may work in one hotel: a table of the
// staff with a check box each. Nothing is sent before "Lưu". Closes with true after a save,
// false from "Hủy", no result from the back arrow or Escape.

#include "core/async.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class PmsRepository;
class QVBoxLayout;
struct PropertyFormButtons;

class HotelStaffPage : public QWidget {
    Q_OBJECT
public:
    HotelStaffPage(PmsRepository &repo, qint64 hotelId, QString name, QWidget *parent = nullptr);
    ~HotelStaffPage() override;

    // The ids "Lưu" sends: the assigned ones, also those of no listed member, ascending.
    QList<qint64> assignedSorted() const;

private:
    QCoro::Task<> _load();
    void _render();
    void _startSave();
    QCoro::Task<> _save();

    PageLifetime _life;
    PmsRepository &_repo;
    qint64 _hotelId;
    std::optional<QList<boost::json::object>> _staff;
    QSet<qint64> _assigned;
    std::optional<QString> _error;
    QVBoxLayout *_bodyLayout = nullptr;
    QWidget *_body = nullptr;
    std::unique_ptr<PropertyFormButtons> _buttons;
    bool _saving = false;
};
