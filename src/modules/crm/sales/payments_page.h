#pragma once

// Every payment recorded against the invoices, with the total received, a search, a payment
// mode filter and a date range. It only reads: a row opens a dialog with the payment and its
// invoice, from which the invoice's own page opens above the list.

#include "modules/crm/sales/invoices_page.h"
#include "modules/crm/sales/sales_list_page.h"

class QLineEdit;

class PaymentsPage : public SalesListPage {
    Q_OBJECT
public:
    PaymentsPage(ModuleContext ctx, QString key, CrmRepository &repo,
                 InvoicesPage::DetailOpener openInvoice = {}, QWidget *parent = nullptr);
    ~PaymentsPage() override;

    // The label of a payment mode; a code outside the four is shown as it stands.
    static QString _modeLabel(const QString &code);

protected:
    QCoro::Task<CrmPage> fetch(qint64 page, QString query, qint64 status) override;
    QList<WebCol> columns() const override;
    QList<WebCell> cells(const boost::json::object &row) const override;
    void view(const boost::json::object &row) override;
    QCoro::Task<> edit(boost::json::object row) override;
    QCoro::Task<> remove(boost::json::object row) override;
    QCoro::Task<> add() override;
    QWidget *summary() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *_dateField(const QString &name, const QString &hint);
    QCoro::Task<> _pickDate(QLineEdit *field);
    QCoro::Task<> _view(boost::json::object row);
    static QWidget *_row(const QString &label, const QString &value, QWidget *trailing = nullptr);

    InvoicesPage::DetailOpener _openInvoice;
    QString _mode;
    QLineEdit *_from = nullptr;
    QLineEdit *_to = nullptr;
};
