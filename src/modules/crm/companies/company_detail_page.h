#pragma once

// One client company on a page of its own: details, money summary, document counts and tables
// of its contacts, invoices, estimates, projects and activities. Permitted staff edit or delete
// the company, add a contact, open a contact and log an activity. Pushed over the companies
// list; it closes with true when anything about the company changed (or it was deleted).

#include "modules/crm/crm_detail_page.h"

#include <QColor>

class CompanyDetailPage : public CrmDetailPage {
    Q_OBJECT
public:
    CompanyDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 companyId,
                      QWidget *parent = nullptr);
    ~CompanyDetailPage() override;

    // The address parts that are not empty, joined with ", ".
    static QString addressLine(const boost::json::object &company);

private:
    QCoro::Task<boost::json::object> fetch() override;
    void render() override;
    QWidget *_headerRow(const boost::json::object &company);
    QWidget *_infoCard(const boost::json::object &company);
    QWidget *_stats(const boost::json::object &summary);
    QWidget *_stat(const QString &label, const boost::json::value &amount, const QColor &color);
    QWidget *_docTables();
    QCoro::Task<> _edit();
    QCoro::Task<> _delete();
    QCoro::Task<> _addContact();
    QCoro::Task<> _openContact(boost::json::object row);

    const qint64 _companyId;
};

// Pushes the company's page over `from`; yields true when it changed or deleted the company.
QCoro::Task<bool> openCompanyDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                    qint64 companyId);
