#pragma once

// The contract list: searched, filtered by the server's validity codes (all, active,
// expiring, expired, signed) and paged on the server; the chips carry no counts. Permitted
// staff create, edit and move contracts to the trash. A row opens the contract through
// `openDetail`, by default the pushed contract page, which yields true when it changed or
// deleted the contract.

#include "modules/crm/sales/sales_list_page.h"

#include <functional>

class ContractsPage : public SalesListPage {
    Q_OBJECT
public:
    using DetailOpener = std::function<QCoro::Task<bool>(QWidget *from, CrmRepository &repo,
                                                         ModuleContext ctx, qint64 contractId)>;

    ContractsPage(ModuleContext ctx, QString key, CrmRepository &repo, DetailOpener openDetail = {},
                  QWidget *parent = nullptr);
    ~ContractsPage() override;

    // The filter code of a chip's number: 0 "all", 1 "active", 2 "expiring", 3 "expired",
    // 4 "signed".
    static QString filterCode(qint64 chip);

protected:
    QCoro::Task<CrmPage> fetch(qint64 page, QString query, qint64 status) override;
    QList<WebCol> columns() const override;
    QList<WebCell> cells(const boost::json::object &row) const override;
    void view(const boost::json::object &row) override;

private:
    DetailOpener _openDetail;
};

// Signed or sent: the value reads as the integer 1 (1 or "1"; true does not).
bool contractIsOne(const boost::json::value &flag);
// Expired: exactly the JSON value true.
bool contractExpired(const boost::json::value &expiredFlag);
