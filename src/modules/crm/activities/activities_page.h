#pragma once

// The CRM's log of activities against companies, contacts and leads, one server page at a
// time, with a search on submit, type, status and relation filters and a pager. Permitted
// staff mark an activity done or open it again and record new ones.

#include "core/async.h"
#include "modules/crm/crm_repository.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QVBoxLayout;
class QWidget;

class ActivitiesPage : public QWidget {
    Q_OBJECT
public:
    ActivitiesPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent = nullptr);
    ~ActivitiesPage() override;

private:
    bool _can(const QString &key) const { return _ctx.can(key); }
    void _load();
    QCoro::Task<> _loadTask();
    void _doSearch();
    void _refilter(QString *filter, const QString &value);
    void _goToPage(qint64 page);
    QWidget *_filters();
    QWidget *_dd(const QString &label, QString *filter,
                 const QList<std::pair<QString, QString>> &entries, const QString &allLabel,
                 const QString &name);
    void _render();
    QWidget *_buildTable();
    QWidget *_toggleButton(const boost::json::object &row);
    QCoro::Task<> _toggle(boost::json::object row, QWidget *button);
    QCoro::Task<> _add();

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    CrmRepository *_repo;

    qint64 _page = 1;
    QString _term;
    QString _type;
    QString _status;
    QString _relType;
    std::optional<CrmPage> _data;
    std::optional<QString> _error;
    quint64 _seq = 0;

    QLineEdit *_search = nullptr;
    QVBoxLayout *_contentColumn = nullptr;
    QWidget *_card = nullptr;
    QVBoxLayout *_bodyLayout = nullptr;
    QWidget *_body = nullptr;
    QWidget *_errorLabel = nullptr;
};

// Whether an activity row counts as done: "completed" set as the console writes it (true) or
// as the server reads it back (1, "1").
bool activityCompleted(const boost::json::object &row);
