#pragma once

// One invoice: its client, lines, figures, applied credits and payments, with its actions
// (copy the public link, send, edit, delete, issue the e-invoice, cancel) and, in
// invoice_payments.cpp, the payment dialog, payment deletion and credit application. Pushed
// over its opener, it yields true when the invoice was changed or deleted.

#include "modules/crm/sales/sales_detail_page.h"

#include <boost/json/object.hpp>
#include <optional>

class InvoiceDetailPage : public SalesDetailPage {
    Q_OBJECT
public:
    InvoiceDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 invoiceId,
                      QWidget *parent = nullptr);
    ~InvoiceDetailPage() override;

private:
    void draw() override;

    bool _open() const;
    QWidget *_titleRow();
    QWidget *_actionRow();
    QWidget *_clientCard();
    QWidget *_figures();
    QWidget *_paymentsCard();

    QCoro::Task<> _edit();
    QCoro::Task<> _issueEinvoice();
    QCoro::Task<> _cancel();
    static QString _modeLabel(const boost::json::object &payment);

    QCoro::Task<> _paymentDialog(std::optional<boost::json::object> payment = std::nullopt);
    QCoro::Task<> _deletePayment(boost::json::object payment);
    QCoro::Task<> _applyCredit();
};

// Pushes the invoice's page over `from`; yields true when it changed or deleted the invoice.
QCoro::Task<bool> openInvoiceDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                    qint64 invoiceId);
