#pragma once

// The CRM's contact persons, one server page at a time, with a search on submit, a company
// filter and a pager. Permitted staff create, edit and delete contacts; a row click opens the
// contact's page, and the list loads again when that page reports a change.

#include "modules/crm/crm_list_page.h"

#include <boost/json/object.hpp>

class QHBoxLayout;
class QLineEdit;

class ContactsPage : public CrmListPage {
    Q_OBJECT
public:
    ContactsPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent = nullptr);
    ~ContactsPage() override;

private:
    QCoro::Task<CrmPage> fetch(qint64 page) override;
    QWidget *buildTable(const CrmPage &page) override;
    QCoro::Task<> _filterCompany();
    void _clearFilter();
    void _renderFilter();
    void _open(const boost::json::object &row);
    void _add();
    void _edit(const boost::json::object &row);
    QCoro::Task<> _delete(boost::json::object row);

    std::optional<boost::json::object> _filter;
    bool _picking = false;

    QLineEdit *_search = nullptr;
    QHBoxLayout *_filterHolder = nullptr;
    QWidget *_filterControl = nullptr;
};
