#pragma once

// One proposal: its client, dates, reference, text (shown literally), lines, figures, terms
// and note, the status menu for permitted staff and the delete action. Proposals are not
// edited here. Pushed over its opener, it yields true when the proposal changed or was deleted.

#include "modules/crm/sales/sales_detail_page.h"

#include <boost/json/object.hpp>

class ProposalDetailPage : public SalesDetailPage {
    Q_OBJECT
public:
    ProposalDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 proposalId,
                       QWidget *parent = nullptr);
    ~ProposalDetailPage() override;

private:
    void draw() override;

    QWidget *_titleRow();
    QWidget *_statusCard();
    QWidget *_headerCard();
    QWidget *_figures();
    void _choose(qint64 code);
    QCoro::Task<> _setStatus(qint64 code);
};

// Pushes the proposal's page over `from`; yields true when it changed or deleted it.
QCoro::Task<bool> openProposalDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                     qint64 proposalId);
