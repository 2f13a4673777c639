#pragma once

// The CRM's client companies, one server page at a time, with a search on submit and a pager.
// Permitted staff create, edit and delete companies; a row click opens the company through
// `openDetail`, by default the pushed company page (it yields true when it changed or deleted
// the company).

#include "modules/crm/crm_list_page.h"

#include <boost/json/object.hpp>
#include <functional>

class QLineEdit;

class CompaniesPage : public CrmListPage {
    Q_OBJECT
public:
    // Yields true when the company was changed or deleted there.
    using DetailOpener = std::function<QCoro::Task<bool>(QWidget *from, CrmRepository &repo,
                                                         ModuleContext ctx, qint64 companyId)>;

    CompaniesPage(ModuleContext ctx, QString key, CrmRepository &repo, DetailOpener openDetail = {},
                  QWidget *parent = nullptr);
    ~CompaniesPage() override;

private:
    QCoro::Task<CrmPage> fetch(qint64 page) override;
    QWidget *buildTable(const CrmPage &page) override;
    void _open(const boost::json::object &row);
    void _add();
    void _edit(const boost::json::object &row);
    QCoro::Task<> _delete(boost::json::object row);

    DetailOpener _openDetail;
    QLineEdit *_search = nullptr;
};
