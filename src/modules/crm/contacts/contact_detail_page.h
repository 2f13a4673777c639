#pragma once

// One contact person on a page of its own: badges, details with call and e-mail buttons, the
// lead it came from, counts of related documents and recent activities. Permitted staff edit or
// delete the contact and log an activity. Pushed over a list; it closes with true after an edit
// or a delete, else false.

#include "modules/crm/crm_detail_page.h"

class ContactDetailPage : public CrmDetailPage {
    Q_OBJECT
public:
    ContactDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 contactId,
                      QWidget *parent = nullptr);
    ~ContactDetailPage() override;

private:
    QCoro::Task<boost::json::object> fetch() override;
    void render() override;
    QWidget *_headerRow(const boost::json::object &contact);
    QWidget *_infoCard(const boost::json::object &contact);
    void _launch(const QString &scheme, const QString &value);
    QCoro::Task<> _edit();
    QCoro::Task<> _delete();

    const qint64 _contactId;
};

// Pushes the contact's page over `from`; yields true when it changed or deleted the contact.
QCoro::Task<bool> openContactDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                    qint64 contactId);
