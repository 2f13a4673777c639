#pragma once

// The CRM's task list, one server page at a time: scope and status chips with the answer's
// counts, a search on submit, priority, project and assignee filters and a pager. Permitted
// staff tick tasks off, change their status from the badge's menu, delete them and open the
// task dialog to create or edit one.

#include "core/base/async.h"
#include "modules/crm/crm_repository.h"
#include "tenant/module_context.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class ChoiceChip;
class ListFrame;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class WebButton;
class WebCard;
template<typename T>
class FormDropdown;

class TasksPage : public QWidget {
    Q_OBJECT
public:
    TasksPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent = nullptr);
    ~TasksPage() override;

private:
    QWidget *_chips();
    QWidget *_filters();
    QWidget *_dd(const QString &label, qint64 *filter, const QString &allLabel, int width,
                 const QString &name, FormDropdown<qint64> **box);
    void _refreshChips();
    void _refreshDropdowns();
    void _render();
    QWidget *_table(const CrmPage &page);
    QWidget *_nameCell(const boost::json::object &task) const;
    QWidget *_doneToggle(const boost::json::object &task);
    QWidget *_statusCell(const boost::json::object &task);

    void _reload();
    void _refilter(qint64 *filter, qint64 value);
    void _setScope(const QString &scope);
    void _doSearch();
    void _goTo(qint64 page);

    QCoro::Task<> _loadLookups();
    // Through the runner: one status change at a time, until the list shows it.
    void _changeStatus(const boost::json::object &task, qint64 status);
    QCoro::Task<> _setStatus(boost::json::object task, qint64 status);
    QCoro::Task<> _delete(boost::json::object task);
    QCoro::Task<> _add();
    QCoro::Task<> _edit(boost::json::object task);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    CrmRepository *_repo;

    std::optional<CrmPage> _data;
    std::optional<boost::json::object> _lookups;
    std::optional<QString> _lookupsError;
    bool _lookupsLoading = false;

    QString _search;
    QString _scope;
    qint64 _status = 0;
    qint64 _priority = 0;
    qint64 _projectId = 0;
    qint64 _assigned = 0;

    WebButton *_addButton = nullptr;
    ActionRunner *_actions;
    ListFrame *_list = nullptr;
    QLineEdit *_searchBox = nullptr;
    QList<ChoiceChip *> _chipList;
    FormDropdown<qint64> *_priorityBox = nullptr;
    FormDropdown<qint64> *_projectBox = nullptr;
    FormDropdown<qint64> *_staffBox = nullptr;
};
