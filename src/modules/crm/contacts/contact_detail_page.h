#pragma once

// One contact person on a page of its own: badges, details with call and e-mail buttons, the
// lead it came from, counts of related documents and recent activities. Permitted staff edit or
// delete the contact and log an activity. Pushed over a list; it closes with true after an edit
// or a delete, else false.

#include "modules/crm/crm_detail_page.h"
#include "tenant/module_context.h"

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;

class ContactDetailPage : public CrmDetailPage {
    Q_OBJECT
public:
    ContactDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 contactId,
                      QWidget *parent = nullptr);
    ~ContactDetailPage() override;

private:
    void _start(QCoro::Task<> task);
    QCoro::Task<> _load();
    void _render();
    QWidget *_headerRow(const boost::json::object &contact);
    QWidget *_infoCard(const boost::json::object &contact);
    void _launch(const QString &scheme, const QString &value);
    QCoro::Task<> _edit();
    QCoro::Task<> _delete();
    QCoro::Task<> _logActivity();

    CrmRepository *_repo;
    const ModuleContext _ctx;
    const qint64 _contactId;
    std::optional<boost::json::object> _answer;
    quint64 _seq = 0;
    bool _deleting = false;
};

// Pushes the contact's page over `from`; yields true when it changed or deleted the contact.
QCoro::Task<bool> openContactDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                    qint64 contactId);
