#pragma once

// One stock document, read only: its facts, the order it was received against or the receipts
// made from it, its lines and total, and the buttons that move it on. A button only closes the
// view with its choice; the page then does what was chosen.
//
//   QPointer view = new DocumentViewDialog(answer, types, statuses, canManage, this);
//   co_await openAndWait(view);
//   if (view && view->choice() == DocViewChoice::Edit) ...

#include "core/frames/dialog_wait.h"
#include "core/frames/scrim_dialog.h"
#include "modules/restaurant/stock/documents/document_labels.h"

#include <boost/json/object.hpp>

class QHBoxLayout;

enum class DocViewChoice { None, Ordered, Receive, Edit, Complete, Cancel };

class DocumentViewDialog : public ScrimDialog {
    Q_OBJECT
public:
    // `data` is the document answer (`doc`, `lines`, `outlets`, `supplier`, `po`, `receipts`,
    // `can_approve`); `manage` is the right to write stock documents.
    DocumentViewDialog(const boost::json::object &data, const DocLabels &types,
                       const DocLabels &statuses, bool manage, QWidget *context);

    DocViewChoice choice() const { return _choice; }
    QString docNumber() const { return _number; }

private:
    QWidget *_facts(const boost::json::object &data, const DocLabels &statuses);
    QWidget *_lines(const boost::json::object &data);
    void _addButtons(QHBoxLayout *row, const boost::json::object &data, bool manage);
    void _choose(DocViewChoice choice);

    QString _type;
    QString _status;
    QString _number;
    DocViewChoice _choice = DocViewChoice::None;
};
