#pragma once

// The business day close of one outlet, pushed over the shift page: for a chosen outlet and
// date the server's checklist, the day's figures and shifts, and, when the day may be closed,
// the close with a note. An answer for an outlet or date since left is dropped.
//
//   co_await pushPage(this, new DayClosePage(repo, ctx, outletId));

#include "core/base/async.h"
#include "modules/restaurant/restaurant_ui.h"
#include "tenant/module_context.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class AnswerFrame;
class QVBoxLayout;
class RestaurantRepository;
class WebButton;

class DayClosePage : public QWidget {
    Q_OBJECT
public:
    DayClosePage(RestaurantRepository &repo, ModuleContext ctx, qint64 outletId,
                 QWidget *parent = nullptr);
    ~DayClosePage() override;

    qint64 outletId() const { return _outletId; }
    const QString &date() const { return _date; }
    bool isBusy() const;

private:
    void _load();
    QCoro::Task<> _loadTask();
    QWidget *_shown(const boost::json::object &day);
    void _showControls();
    QWidget *_controls();
    QWidget *_closedCard();
    QWidget *_checklistCard(const QList<boost::json::object> &checklist);
    QWidget *_summaryCard();
    QCoro::Task<> _pickDate();
    void _close();
    bool _closed() const;
    bool _blocked() const;

    PageLifetime _life;
    RestaurantRepository *_repo;
    ModuleContext _ctx;
    std::optional<boost::json::object> _day;
    qint64 _outletId;
    QString _date;
    // The close: after one that may have been done its button stays held until the day has
    // loaded again.
    ActionRunner *_actions;
    QVBoxLayout *_column;
    // The outlet and date above the day, built anew once a load settled.
    QWidget *_controlsShown = nullptr;
    AnswerFrame *_frame;
    QPointer<WebButton> _closeButton;
};
