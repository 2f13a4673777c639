#pragma once

// The credit note form: creates a credit note, or changes `creditNote` with its `detail` (the
// answer of CrmRepository::creditNote). The invoice form with a reference number beside the
// date instead of a due date. Yields how the form ended. Also the credit note status table:
// only 1 is open.
//
//   const DocumentFormEnd end = co_await showCreditNoteForm(this, repo, lookups);
//   if (end.saved || end.unconfirmed) reload();

#include "modules/crm/sales/document_form_end.h"

#include <QColor>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

QCoro::Task<DocumentFormEnd>
showCreditNoteForm(QWidget *context, CrmRepository &repo, boost::json::object lookups,
                   std::optional<boost::json::object> creditNote = std::nullopt,
                   std::optional<boost::json::object> detail = std::nullopt);

// "Đang mở" for 1, "Đã đóng" for every other code.
QString creditNoteStatusLabel(qint64 status);
QColor creditNoteStatusColor(qint64 status);
