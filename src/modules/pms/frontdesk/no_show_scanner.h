#pragma once

// The no-show scanner: lists the bookings the server reports overdue (still confirmed after
// their check-in day), lets staff tick some or all and marks the ticked ones "No Show" in one
// request, ids in the order they were ticked.
//
//   if (co_await showNoShowScanner(this, _repo)) reload();
//
// It yields whether a marking went through, however it was closed (its close button, Escape,
// the mouse's back button, a click beside it), so the list behind it never misses a change.
// While a marking runs it stays open.

#include "core/base/async.h"
#include "core/frames/scrim_dialog.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class AnswerFrame;
class PmsRepository;
class QAbstractButton;
class QCheckBox;
class QVBoxLayout;
class WebButton;

class NoShowScanner : public ScrimDialog {
    Q_OBJECT
public:
    explicit NoShowScanner(PmsRepository &repo, QWidget *parent = nullptr);
    ~NoShowScanner() override;

    // A marking went through since the scanner opened.
    bool changed() const { return _changed; }
    bool busy() const;

    // Closes with the changed flag as its result; refused while a marking runs.
    void reject() override;
    void done(int result) override;

private:
    void _reload();
    void _startMark();
    QCoro::Task<> _mark();
    void _tick(qint64 id, bool on);
    void _tickAll(bool on);
    QWidget *_shown(QList<boost::json::object> bookings);
    void _sync();
    QWidget *_listView();
    QWidget *_row(const boost::json::object &booking);

    PageLifetime _life;
    PmsRepository *_repo;
    std::optional<QList<boost::json::object>> _bookings;
    // In the order of ticking.
    QList<qint64> _ticked;
    ActionRunner *_actions;
    bool _changed = false;
    bool _open = true;

    AnswerFrame *_frame;
    // In the list on screen, which a failed load takes away.
    QPointer<QCheckBox> _all;
    QList<QPointer<QCheckBox>> _rowBoxes;
    QAbstractButton *_close;
    WebButton *_markButton;
};

// Shows the scanner over the window of `context`; yields the scanner's changed flag.
QCoro::Task<bool> showNoShowScanner(QWidget *context, PmsRepository *repo);
