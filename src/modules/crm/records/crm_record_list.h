#pragma once

// The CRM's record lists (projects, goals, surveys): a CRM list page whose card holds the search
// row and the status chips above the table. A search or any chip starts again at page 1; page
// steps and reloads keep the page.
//
//   class GoalsPage : public CrmRecordListPage {
//       QCoro::Task<CrmPage> fetch(qint64 page, QString q, QString status) override { ... }
//       WebRow row(const boost::json::object &goal) override { ... }
//   };   // its constructor ends with setUp({...}, actions) and _load()

#include "core/kit/web_table.h"
#include "modules/crm/crm_list_page.h"
#include "modules/crm/records/record_form_end.h"

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class ChoiceChip;
class WebButton;

// What one list shows; `name` prefixes its controls' object names ("projectsSearch",
// "projectsChip", "projectsTable").
struct CrmRecordListSetup {
    QString name;
    QString title;
    QString searchHint;
    QList<std::pair<QString, QString>> chips; // filter value → label, "" first for all
    QString emptyText;
    QList<WebCol> columns;
    bool rowsOpen = false; // a row click runs _view
};

class CrmRecordListPage : public CrmListPage {
    Q_OBJECT
public:
    using CrmListPage::CrmListPage;

    const QString &query() const { return term(); }
    const QString &statusFilter() const { return _status; }

protected:
    virtual QCoro::Task<CrmPage> fetch(qint64 page, QString query, QString status) = 0;
    virtual WebRow row(const boost::json::object &item) = 0;
    virtual void _view(const boost::json::object &) {}

    // Builds the page; `actions` follow the reload button ("reloadButton") in the header.
    void setUp(CrmRecordListSetup setup, QList<WebButton *> actions);

    // Asks for the current page number; what is on screen stays until the answer.
    void _load() { reload(); }

    // Runs a task of this page; a failure of any kind becomes an error notice.
    void run(QCoro::Task<> task);
    // Loads again when the form may have changed the server (also after a save without an
    // answer, so the record is not created twice) while the page stands; `notice` first, only
    // after a save that succeeded.
    QCoro::Task<> reloadAfterForm(QCoro::Task<RecordFormEnd> form, QString notice);
    // Asks, deletes the row `id`, then shows `done` and loads again; a refusal is an error
    // notice. Without an id nothing is asked or sent.
    QCoro::Task<> deleteRow(QString title, QString message, std::optional<qint64> id,
                            std::function<QCoro::Task<boost::json::value>(qint64)> remove,
                            QString done);
    // The record fetched before an edit; none (with an error notice) when it failed, or when
    // the page went meanwhile.
    QCoro::Task<std::optional<boost::json::object>>
    fetchForEdit(QCoro::Task<boost::json::object> request);
    // The page's lookups; none when they failed (the failure then stands above the list, as a
    // failed load does) or when the page went meanwhile.
    QCoro::Task<std::optional<boost::json::object>>
    fetchLookups(QCoro::Task<boost::json::object> request);
    // Fetches the lookups (fetchLookups) into `into`; once they are in, the page's new-record
    // button `add` (when it has one, read once they are in: the header may have been drawn
    // again meanwhile), which did nothing until then, starts `open`.
    QCoro::Task<> loadLookups(QCoro::Task<boost::json::object> request,
                              std::optional<boost::json::object> &into, WebButton *const &add,
                              std::function<QCoro::Task<>()> open);

private:
    QCoro::Task<CrmPage> fetch(qint64 page) override { return fetch(page, term(), _status); }
    QWidget *buildTable(const CrmPage &page) override;
    QWidget *_filters(QLineEdit *search);

    CrmRecordListSetup _setup;
    QString _status;
    QList<std::pair<QString, ChoiceChip *>> _chipButtons;
};

// The row buttons (crmRowButton) side by side in one table cell.
QWidget *crmRecordRowActions(QList<WebButton *> buttons);

// Glyphs of the record lists beyond the kit's own.
namespace CrmRecordGlyph {
inline constexpr char32_t sync = 0xF2F1; // rotate
inline constexpr char32_t chartPie = 0xF200;
inline constexpr char32_t pause = 0xF04C;
inline constexpr char32_t play = 0xF04B;
inline constexpr char32_t star = 0xF005;
} // namespace CrmRecordGlyph
