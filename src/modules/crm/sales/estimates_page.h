#pragma once

// The estimate list: searched, filtered by the draft and converted chips and paged on the
// server. Permitted staff create, edit and delete estimates; a converted estimate offers no
// edit. A row opens the estimate through `openDetail`, by default the pushed estimate page,
// which yields true when it changed or deleted the estimate.

#include "modules/crm/sales/sales_list_page.h"

#include <functional>

class EstimatesPage : public SalesListPage {
    Q_OBJECT
public:
    using DetailOpener = std::function<QCoro::Task<bool>(QWidget *from, CrmRepository &repo,
                                                         ModuleContext ctx, qint64 estimateId)>;

    EstimatesPage(ModuleContext ctx, QString key, CrmRepository &repo, DetailOpener openDetail = {},
                  QWidget *parent = nullptr);
    ~EstimatesPage() override;

protected:
    QCoro::Task<CrmPage> fetch(qint64 page, QString query, qint64 status) override;
    QList<WebCol> columns() const override;
    QList<WebCell> cells(const boost::json::object &row) const override;
    bool rowEditable(const boost::json::object &row) const override;
    void view(const boost::json::object &row) override;

private:
    DetailOpener _openDetail;
};
