#pragma once

// The room calendar of the current hotel ("admin/pms/calendar"): rooms by floor against a run
// of days, bookings as bars, with the bar menu, drag and drop, room transfer, new bookings
// from empty cells and the housekeeping toggle.

#include "core/base/async.h"
#include "core/base/latest_load.h"
#include "modules/pms/pms_records.h"
#include "tenant/module_context.h"

#include <QDate>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class CalendarGrid;
class PmsRepository;
class EventCounter;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QWidget;

class CalendarPage : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDate()>;

    // `today` stands in for the local date (tests); the system's when empty.
    CalendarPage(ModuleContext ctx, EventCounter &tick, PmsRepository &repo, Clock today = {},
                 QWidget *parent = nullptr);
    ~CalendarPage() override;

    QDate from() const { return _from; }
    QDate to() const { return _to; }
    CalendarGrid *grid() const { return _grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class End { from, to };

    QDate _now() const;
    void _today();
    void _go(const std::function<void()> &change);
    void _view();
    QCoro::Task<> _load();
    QCoro::Task<> _pick(End end);
    void _redraw();
    void _fitGrid();
    QWidget *_buildNav();
    QWidget *_buildStatusLegend();
    QWidget *_buildSourceLegend();

    QCoro::Task<> _openBooking(qint64 id);
    void _showMenu(const boost::json::object &booking, const QPoint &globalPos);
    QCoro::Task<> _statusAction(boost::json::object booking, QString status);
    QCoro::Task<> _transfer(boost::json::object booking);
    // The transfer dialog's save: a room of another type asks first.
    QCoro::Task<> _moveTo(qint64 bookingId, boost::json::object room);
    QCoro::Task<> _drop(boost::json::object booking, qint64 originRoomId, qint64 targetRoomId,
                        int dayShift);
    QCoro::Task<> _newBooking(boost::json::object room, int column);
    QCoro::Task<> _toggleCleaning(boost::json::object room);
    void _saysBusy();
    void _start(QCoro::Task<> task);

    PageLifetime _life;
    ModuleContext _ctx;
    PmsRepository *_repo;
    Clock _clock;
    QDate _from;
    QDate _to;
    std::optional<CalendarData> _data;
    QDate _dataFrom; // the range the shown data was asked for
    int _dataDays = 0;
    std::optional<QString> _error;
    LatestLoad _loads;
    double _dayWidth = 38;

    QWidget *_banner;
    QLabel *_bannerText;
    QLabel *_bannerValue;
    QLabel *_caption = nullptr;
    QPushButton *_fromBox = nullptr;
    QPushButton *_toBox = nullptr;
    QLabel *_errorLabel;
    QProgressBar *_progress;
    QWidget *_card;
    QScrollArea *_gridScroll;
    CalendarGrid *_grid;
    // The writes from the grid (the bar menu's status changes, a drop, a cleaning mark), one at a
    // time until the reload after it.
    ActionRunner *_actions;
};
