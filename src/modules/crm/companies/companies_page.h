#pragma once

// The CRM's client companies, one server page at a time, with a search on submit and a pager.
// Permitted staff create, edit and delete companies; a row click opens the company through
// `openDetail`, by default the pushed company page (it yields true when it changed or deleted
// the company).

#include "core/async.h"
#include "modules/crm/crm_repository.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QVBoxLayout;

class CompaniesPage : public QWidget {
    Q_OBJECT
public:
    // Yields true when the company was changed or deleted there.
    using DetailOpener = std::function<QCoro::Task<bool>(QWidget *from, CrmRepository &repo,
                                                         ModuleContext ctx, qint64 companyId)>;

    CompaniesPage(ModuleContext ctx, QString key, CrmRepository &repo, DetailOpener openDetail = {},
                  QWidget *parent = nullptr);
    ~CompaniesPage() override;

private:
    bool _can(const QString &key) const { return _ctx.can(key); }
    void _load();
    QCoro::Task<> _loadTask();
    void _doSearch();
    void _goToPage(qint64 page);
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
    DetailOpener _openDetail;

    qint64 _page = 1;
    QString _term;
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
