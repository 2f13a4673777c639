#pragma once

// The proposal list: searched, filtered by status chips with their counts and paged on the
// server. Proposals are neither created nor edited here; permitted staff delete them. A row
// opens the proposal through `openDetail`, by default the pushed proposal page, which yields
// true when it changed or deleted the proposal. Also the proposal status table.

#include "modules/crm/sales/sales_list_page.h"

#include <QColor>
#include <functional>

class ProposalsPage : public SalesListPage {
    Q_OBJECT
public:
    using DetailOpener = std::function<QCoro::Task<bool>(QWidget *from, CrmRepository &repo,
                                                         ModuleContext ctx, qint64 proposalId)>;

    ProposalsPage(ModuleContext ctx, QString key, CrmRepository &repo, DetailOpener openDetail = {},
                  QWidget *parent = nullptr);
    ~ProposalsPage() override;

protected:
    QCoro::Task<CrmPage> fetch(qint64 page, QString query, qint64 status) override;
    QList<WebCol> columns() const override;
    QList<WebCell> cells(const boost::json::object &row) const override;
    bool rowEditable(const boost::json::object &) const override { return false; }
    void view(const boost::json::object &row) override;

private:
    DetailOpener _openDetail;
};

// The codes a person may choose, in order: draft, sent, declined, accepted.
inline constexpr qint64 kProposalStatusChoices[] = {1, 2, 5, 6};

// The proposal's status code: asInt of `status`, 1 when that gives none.
qint64 proposalStatusCode(const boost::json::value &status);
// 2 sent, 5 declined, 6 accepted; every other code reads as a draft.
QString proposalStatusLabel(qint64 code);
QColor proposalStatusColor(qint64 code);
