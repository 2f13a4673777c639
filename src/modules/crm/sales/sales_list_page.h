#pragma once

// The frame of the sales document lists (invoices, estimates, credit notes, proposals,
// contracts, payments, expenses, pipeline leads): the header with reload and create, a search
// on Enter, the status chips with their counts, the paged table with its row buttons (view,
// edit, delete) and the pager. A member page names its list request, chips, columns, detail
// and texts, and either a sales document kind (whose lookups, rights, form and delete the frame
// uses) or its own lookups, rights and steps; every load carries a sequence number, so an
// answer overtaken by a later load is dropped. A failed list or lookups request shows its
// message above the list, under the page's own controls.
//
//   class InvoicesPage : public SalesListPage {
//       QCoro::Task<CrmPage> fetch(...) override { return repo().invoices(q, page, status); }
//       QList<WebCell> cells(const json::object &r) const override { ... }
//   };   // its constructor ends with setUp(..., invoiceKind()) and start()

#include "core/base/async.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/document_form_end.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ListFrame;
struct ListPage;
struct SalesDocumentKind;
class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;
class WebButton;
struct WebCell;
struct WebCol;

struct SalesChip {
    qint64 code = 0;
    QString label;
    bool counted = true; // "label (n)" from the answer's status_counts
    QString key;         // the chip is named "status-" + key; the code's digits when empty
};

struct SalesListTexts {
    QString title;
    QString createLabel; // empty: no create button
    QString searchHint;
    QString emptyText;
    QString objectPrefix; // "invoice": "invoicesTable", "invoiceSearch", "addInvoiceButton"
};

class SalesListPage : public QWidget {
    Q_OBJECT
public:
    SalesListPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent = nullptr);

    const std::optional<boost::json::object> &lookups() const { return _lookups; }
    // The last list answer shown.
    const std::optional<CrmPage> &answer() const { return _answer; }

protected:
    virtual QCoro::Task<CrmPage> fetch(qint64 page, QString query, qint64 status) = 0;
    // None: the page has no lookups. A sales document kind's list reads the kind's lookups.
    virtual std::optional<QCoro::Task<boost::json::object>> fetchLookups();
    virtual QList<WebCol> columns() const = 0;
    // The row's cells before the action buttons.
    virtual QList<WebCell> cells(const boost::json::object &row) const = 0;
    // Whether the row offers its edit button (with the edit right); every row by default.
    virtual bool rowEditable(const boost::json::object &) const { return true; }
    virtual void view(const boost::json::object &row) = 0;
    // A sales document kind's list edits through the kind's form, deletes after the kind's
    // question and creates through its form (a kind without a form edits and creates nothing);
    // any other list names its own steps.
    virtual QCoro::Task<> edit(boost::json::object row);
    virtual QCoro::Task<> remove(boost::json::object row);
    virtual QCoro::Task<> add();

    // `rightsPrefix` + ".create" / ".edit" / ".delete" offer the buttons.
    void setUp(SalesListTexts texts, QList<SalesChip> chips, QString rightsPrefix);
    // The list of a sales document kind: its rights, lookups, edit, delete and create.
    void setUp(SalesListTexts texts, QList<SalesChip> chips, const SalesDocumentKind &kind);
    // Opening: the lookups, then the first page, without waiting for either.
    void start();

    // A member page with its own filters: they stand after the search field, kept across loads.
    void addFilter(QWidget *filter);
    QLineEdit *searchField() const { return _search; }
    // Without row buttons the columns end with the last cell of `cells`.
    void setRowButtons(bool shown) { _rowButtons = shown; }
    // Without the view button a row still opens through a tap.
    void setViewButton(bool shown) { _viewButton = shown; }
    // Called once the lookups have arrived (lookups() then holds them).
    virtual void lookupsArrived() {}
    // A card above the list, built again with every drawing of the page; none by default.
    virtual QWidget *summary() { return nullptr; }

    void _load();
    void _refilter();
    // Loads again when `change` yields true and the page still stands.
    void reloadWhen(QCoro::Task<bool> change);
    using RecordRead = std::function<QCoro::Task<boost::json::object>(qint64 id)>;
    // Opens a member page's form: the lookups, the record (a list row; none for a new one)
    // and its whole read (none for a new one); yields how the form ended.
    using RecordForm = std::function<QCoro::Task<DocumentFormEnd>(
        boost::json::object lookups, std::optional<boost::json::object> record,
        std::optional<boost::json::object> detail)>;
    // With the lookups, `editRight` and an editable row: reads the row's record with `read`,
    // opens `form` on the row and that answer, and loads again once saved (or perhaps saved).
    // A failed read is shown as an error notice and opens nothing.
    QCoro::Task<> editThroughForm(boost::json::object row, QString editRight, RecordRead read,
                                  RecordForm form);
    // With the lookups: opens `form` for a new record; once saved shows `done` and loads again,
    // and loads again without it when the save may have been done.
    QCoro::Task<> addThroughForm(RecordForm form, QString done);
    // Asks, deletes the row `id` and, on success, shows `done` and loads the same page again
    // (the one before, when the delete emptied it). Without an id nothing is asked or sent.
    QCoro::Task<> deleteAndReload(QString title, QString message, std::optional<qint64> id,
                                  std::function<QCoro::Task<boost::json::value>(qint64)> removeCall,
                                  QString done);

    bool _can(const QString &key) const { return _ctx.can(key); }
    const ModuleContext &ctx() const { return _ctx; }
    CrmRepository &repo() const { return *_repo; }
    qint64 pageNumber() const;

    // Reset first thing in the subclass's destructor.
    PageLifetime _life;

private:
    RecordForm _kindForm();
    QCoro::Task<> _loadLookups(QCoro::Task<boost::json::object> request);
    void _doSearch();
    // The chips and the summary for the answer on screen, and the create button's state.
    void _render();
    QWidget *_chips();
    QWidget *_table(const QList<boost::json::object> &items);

    ModuleContext _ctx;
    QString _key;
    CrmRepository *_repo;
    SalesListTexts _texts;
    QList<SalesChip> _chipSet;
    QString _rights;
    const SalesDocumentKind *_kind = nullptr;

    std::optional<CrmPage> _answer;
    std::optional<boost::json::object> _lookups;
    QString _query;
    qint64 _status = 0;

    QLineEdit *_search = nullptr;
    WebButton *_create = nullptr;
    QVBoxLayout *_column = nullptr;
    QVBoxLayout *_aboveColumn = nullptr;
    QHBoxLayout *_searchLine = nullptr;
    ListFrame *_list = nullptr;
    QWidget *_summary = nullptr;
    bool _rowButtons = true;
    bool _viewButton = true;
    QWidget *_chipRow = nullptr;
};
