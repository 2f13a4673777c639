#pragma once

// The base of the sales record forms without lines (contract, expense): the client and date
// pickers with their guard against a second picker, and the save that closes the dialog with
// the server's answer only once the server accepted it (a refusal keeps everything typed and
// shows why).
//
//   class ExpenseForm : public SalesForm { ... return keptAnswer(repo.createExpense(body)); };
//   const DocumentFormEnd end = co_await openSalesForm(new ExpenseForm(...));
//   if (end.saved || end.unconfirmed) reload();   // also after a save that may have been done

#include "core/base/async.h"
#include "modules/crm/crm_form_dialog.h"
#include "modules/crm/sales/document_form_end.h"

#include <QPointer>
#include <QString>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QLineEdit;

class SalesForm : public CrmFormDialog {
    Q_OBJECT
public:
    SalesForm(CrmRepository &repo, QWidget *parent);

    const std::optional<boost::json::object> &result() const { return *_result; }
    // The same, readable after the dialog went.
    std::shared_ptr<const std::optional<boost::json::object>> resultMark() const { return _result; }

protected:
    CrmRepository &repo() const { return *_repo; }
    // Makes `field` a read-only date field whose click or Enter opens the date picker.
    void makeDateField(QLineEdit *field);
    // Makes `box` the client box: a click opens the contact picker titled `title`; a choice
    // sets clientId() and clientName() and shows the name.
    void makeClientBox(QLineEdit *box, QString title);
    qint64 clientId() const { return _clientId; }
    void setClient(qint64 id, const QString &name);
    // `request` as the dialog frame's save, its answer kept for the opener.
    QCoro::Task<> keptAnswer(QCoro::Task<boost::json::object> request);

    // Reset first thing in the subclass's destructor.
    PageLifetime _life;

private:
    QCoro::Task<> _pickDate(QPointer<QLineEdit> field);
    QCoro::Task<> _pickClient(QString title);

    CrmRepository *_repo;
    QLineEdit *_clientBox = nullptr;
    qint64 _clientId = 0;
    bool _picking = false;
    std::shared_ptr<std::optional<boost::json::object>> _result =
        std::make_shared<std::optional<boost::json::object>>();
};

// Opens `form` window-modally; yields the server's answer to its save, or that the save may
// have been done without an answer saying so.
QCoro::Task<DocumentFormEnd> openSalesForm(SalesForm *form);
