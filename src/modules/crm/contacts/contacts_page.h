#pragma once

// The CRM's contact persons, one server page at a time, with a search on submit, a company
// filter and a pager. Permitted staff create, edit and delete contacts; a row click opens the
// contact's page, and the list loads again when that page reports a change.

#include "core/async.h"
#include "modules/crm/crm_repository.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;

class ContactsPage : public QWidget {
    Q_OBJECT
public:
    ContactsPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent = nullptr);
    ~ContactsPage() override;

private:
    bool _can(const QString &key) const { return _ctx.can(key); }
    void _load();
    QCoro::Task<> _loadTask();
    void _doSearch();
    void _goToPage(qint64 page);
    QCoro::Task<> _filterCompany();
    void _clearFilter();
    void _renderFilter();
    void _render();
    QWidget *_buildTable();
    void _open(const boost::json::object &row);
    void _add();
    void _edit(const boost::json::object &row);
    QCoro::Task<> _delete(boost::json::object row);
    void _reloadWhen(QCoro::Task<bool> task);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    CrmRepository *_repo;

    qint64 _page = 1;
    QString _term;
    std::optional<boost::json::object> _filter;
    std::optional<CrmPage> _data;
    std::optional<QString> _error;
    quint64 _seq = 0;
    bool _picking = false;

    QLineEdit *_search = nullptr;
    QHBoxLayout *_filterHolder = nullptr;
    QWidget *_filterControl = nullptr;
    QVBoxLayout *_contentColumn = nullptr;
    QWidget *_card = nullptr;
    QVBoxLayout *_bodyLayout = nullptr;
    QWidget *_body = nullptr;
    QWidget *_errorLabel = nullptr;
};
