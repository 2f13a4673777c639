#pragma once

// The CRM's log of activities against companies, contacts and leads, one server page at a
// time, with a search on submit, type, status and relation filters and a pager. Permitted
// staff mark an activity done or open it again and record new ones.

#include "modules/crm/crm_list_page.h"

#include <QList>
#include <boost/json/object.hpp>
#include <utility>

class ActionRunner;
class QLineEdit;

class ActivitiesPage : public CrmListPage {
    Q_OBJECT
public:
    ActivitiesPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent = nullptr);
    ~ActivitiesPage() override;

private:
    QCoro::Task<CrmPage> fetch(qint64 page) override;
    QWidget *buildTable(const CrmPage &page) override;
    void _refilter(QString *filter, const QString &value);
    QWidget *_filters();
    QWidget *_dd(const QString &label, QString *filter,
                 const QList<std::pair<QString, QString>> &entries, const QString &allLabel,
                 const QString &name);
    QWidget *_toggleButton(const boost::json::object &row);
    QCoro::Task<> _toggle(qint64 id, bool done);
    QCoro::Task<> _add();

    QString _type;
    QString _status;
    QString _relType;

    QLineEdit *_search = nullptr;
    ActionRunner *_actions = nullptr;
};

// Whether an activity row counts as done: "completed" set as the console writes it (true) or
// as the server reads it back (1, "1").
bool activityCompleted(const boost::json::object &row);
