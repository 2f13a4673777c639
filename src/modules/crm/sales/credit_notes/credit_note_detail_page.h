#pragma once

// One credit note: its client, remaining balance, lines, figures, the amounts already applied
// to invoices and the client's note, with its actions (apply the balance to an invoice of the
// same client, edit, delete). Every figure is the server's. Pushed over its opener, it yields
// true when the credit note changed or was deleted.

#include "modules/crm/sales/sales_detail_page.h"

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>

class QColor;

class CreditNoteDetailPage : public SalesDetailPage {
    Q_OBJECT
public:
    CreditNoteDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 creditNoteId,
                         QWidget *parent = nullptr);
    ~CreditNoteDetailPage() override;

    // A label-value row: the grey label 150 wide, the value at the right ("kvValue").
    static QWidget *_kv(const QString &label, const QString &value, bool bold = false,
                        const QColor &color = {});

private:
    void draw() override;

    double _remaining() const;
    QWidget *_titleRow();
    QWidget *_summaryCard();
    QWidget *_linesCard();
    QWidget *_totalsCard();
    QWidget *_applicationsCard(const QList<boost::json::object> &applications);
    QCoro::Task<> _apply();
};

// Pushes the credit note's page over `from`; yields true when it changed or deleted it.
QCoro::Task<bool> openCreditNoteDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                       qint64 creditNoteId);
