#pragma once

// The credit note list: searched, filtered by the open and closed chips and paged on the
// server. Permitted staff create, edit and delete credit notes. A row opens the credit note
// through `openDetail`, by default the pushed credit note page, which yields true when it
// changed or deleted the credit note.

#include "modules/crm/sales/sales_list_page.h"

#include <functional>

class CreditNotesPage : public SalesListPage {
    Q_OBJECT
public:
    using DetailOpener = std::function<QCoro::Task<bool>(QWidget *from, CrmRepository &repo,
                                                         ModuleContext ctx, qint64 creditNoteId)>;

    CreditNotesPage(ModuleContext ctx, QString key, CrmRepository &repo,
                    DetailOpener openDetail = {}, QWidget *parent = nullptr);
    ~CreditNotesPage() override;

protected:
    QCoro::Task<CrmPage> fetch(qint64 page, QString query, qint64 status) override;
    QList<WebCol> columns() const override;
    QList<WebCell> cells(const boost::json::object &row) const override;
    void view(const boost::json::object &row) override;

private:
    DetailOpener _openDetail;
};
