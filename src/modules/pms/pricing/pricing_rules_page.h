#pragma once

// The hotel's automatic pricing rules ("admin/pms/pricing-rules"): the rules with their
// conditions and adjustments, the automatic schedule, runs by hand (a preview, or a push that
// writes the prices), the bulk apply of one room type over a date range with its forecast, and
// the log of price changes. Every change needs "pms.pricing_rules.manage".

#include "core/base/async.h"
#include "core/base/latest_load.h"
#include "core/kit/web_table.h"
#include "tenant/module_context.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class PmsRepository;
class QVBoxLayout;

class PricingRulesPage : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDate()>;

    // `today` stands in for the local date (tests); the system's when empty.
    PricingRulesPage(ModuleContext ctx, QString key, PmsRepository &repo, Clock today = {},
                     QWidget *parent = nullptr);
    ~PricingRulesPage() override;

    const QString &key() const { return _key; }
    // A load or a hand run is under way.
    bool busy() const;
    // A toggle, delete, schedule save, bulk apply or hand run is on its way, or the load after
    // it.
    bool writing() const;

private:
    using Write = std::function<QCoro::Task<>()>;

    bool _canManage() const;
    QDate _today() const;
    void _start(QCoro::Task<> task);
    QList<boost::json::object> _list(std::string_view key) const;

    QCoro::Task<> _load(bool first = false);
    QCoro::Task<> _run(QString mode);
    QCoro::Task<> _act(Write write, QString done);
    QCoro::Task<> _push(QWidget *page);
    QCoro::Task<> _date(QString *field);
    QCoro::Task<> _applyBulk();
    QCoro::Task<> _deleteRule(qint64 id);

    void _render();
    QWidget *_header();
    QWidget *_banner();
    QWidget *_scheduleCard();
    QWidget *_explainCard();
    QWidget *_rulesTable();
    QWidget *_ruleActions(const boost::json::object &rule);
    WebCell _typeBadge(const QString &type);
    QWidget *_bulkCard();
    QWidget *_logCard();
    QWidget *_dateBtn(const QString &name, const QString &label, QString *field);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    PmsRepository *_repo;
    Clock _clock;

    std::optional<boost::json::object> _data;
    std::optional<QString> _error;
    // The hand runs and the writes: one at a time, held until the load after it answered.
    ActionRunner *_actions = nullptr;
    std::optional<QString> _runMessage;
    bool _runOk = true;
    bool _autoEnabled = false;
    qint64 _cronHour = 23;
    QString _cronMode;
    std::optional<qint64> _bulkRoomTypeId;
    QString _bulkFrom;
    QString _bulkTo;
    qint64 _logRoomTypeId = 0;
    QString _logFrom;
    QString _logTo;
    LatestLoad _loads;

    QVBoxLayout *_column;
    QWidget *_headerView = nullptr;
    QWidget *_body = nullptr;
};
