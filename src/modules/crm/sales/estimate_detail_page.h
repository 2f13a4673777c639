#pragma once

// One estimate: its client, lines, figures, terms and note, with its actions (copy the public
// link, send, convert into an invoice, edit, delete). A converted estimate (status 3) keeps
// only the link and delete. Pushed over its opener, it yields true when the estimate changed.

#include "modules/crm/sales/sales_detail_page.h"

#include <QColor>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>

// The label of an estimate status: 3 is converted, every other code a draft.
QString estimateStatusLabel(qint64 code);
QColor estimateStatusColor(qint64 code);
// The estimate's status code: asInt of `status`, 1 when that gives none.
qint64 estimateStatusCode(const boost::json::value &status);

class EstimateDetailPage : public SalesDetailPage {
    Q_OBJECT
public:
    EstimateDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 estimateId,
                       QWidget *parent = nullptr);
    ~EstimateDetailPage() override;

private:
    void draw() override;

    bool _editable() const;
    QWidget *_titleRow();
    QWidget *_actionRow();
    QWidget *_headerCard();
    QWidget *_figures();
    QCoro::Task<> _convert();
    QCoro::Task<> _edit();
};

// Pushes the estimate's page over `from`; yields true when it changed or deleted the estimate.
QCoro::Task<bool> openEstimateDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                     qint64 estimateId);
