#pragma once

// The travel agents that resell tours on account: commission, credit limit and the debt held
// against it. Permitted staff add and edit agents; every agent's ledger and net rates open
// from its row, read-only without the right.

#include "core/base/async.h"
#include "modules/tour/tour_repository.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ListFrame;
class QVBoxLayout;

class AgentsPage : public QWidget {
    Q_OBJECT
public:
    AgentsPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent = nullptr);
    ~AgentsPage() override;

    // "10.0%" for a percentage, "50.000 VND" for a fixed amount per booking.
    static QString _commissionText(const boost::json::object &agent);
    // The agent's current debt in `balances` (keyed by the id as decimal text); 0 when absent.
    static double _balance(const boost::json::object &balances, const boost::json::object &agent);
    // True when the agent has a limit (above 0) and `balance` lies above it.
    static bool _overLimit(const boost::json::object &agent, double balance);

private:
    QWidget *_table(const QList<boost::json::object> &agents);
    QWidget *_actions(const boost::json::object &agent);
    void _openForm(std::optional<boost::json::object> agent);
    void _openLedger(boost::json::object agent);
    void _openRates(boost::json::object agent);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;

    boost::json::object _balances;

    QVBoxLayout *_column = nullptr;
    ListFrame *_list = nullptr;
};
