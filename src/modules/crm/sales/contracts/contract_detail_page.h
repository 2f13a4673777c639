#pragma once

// One contract: its validity, signature and sending, client, type, dates, value, description
// and full text (shown literally), with its actions (copy the signing link, send to the
// client, edit, move to the trash). Pushed over its opener, it yields true when the contract
// changed or was deleted.

#include "modules/crm/sales/sales_detail_page.h"

#include <boost/json/object.hpp>

class ContractDetailPage : public SalesDetailPage {
    Q_OBJECT
public:
    ContractDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 contractId,
                       QWidget *parent = nullptr);
    ~ContractDetailPage() override;

private:
    void draw() override;

    QWidget *_titleRow();
    QWidget *_badges();
    QWidget *_headerCard();
    QCoro::Task<> _send();
};

// Pushes the contract's page over `from`; yields true when it changed or deleted it.
QCoro::Task<bool> openContractDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                     qint64 contractId);
