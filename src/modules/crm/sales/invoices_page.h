#pragma once

// The invoice list: searched, filtered by status chips and paged on the server. Permitted
// staff create, edit and delete invoices; a row opens the invoice through `openDetail`, by
// default the pushed invoice page, which yields true when it changed or deleted the invoice.

#include "modules/crm/sales/sales_list_page.h"

#include <functional>

class InvoicesPage : public SalesListPage {
    Q_OBJECT
public:
    using DetailOpener = std::function<QCoro::Task<bool>(QWidget *from, CrmRepository &repo,
                                                         ModuleContext ctx, qint64 invoiceId)>;

    InvoicesPage(ModuleContext ctx, QString key, CrmRepository &repo, DetailOpener openDetail = {},
                 QWidget *parent = nullptr);
    ~InvoicesPage() override;

protected:
    QCoro::Task<CrmPage> fetch(qint64 page, QString query, qint64 status) override;
    QList<WebCol> columns() const override;
    QList<WebCell> cells(const boost::json::object &row) const override;
    void view(const boost::json::object &row) override;

private:
    DetailOpener _openDetail;
};
