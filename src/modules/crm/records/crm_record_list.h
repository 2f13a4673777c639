#pragma once

// The frame of the CRM's record lists (projects, goals, surveys): a header with its reload
// button, one card holding the search row, the status chips, then the spinner of the first
// load, the table and the pager; a failed load shows its message in red in place of the card.
// A search or any chip starts again at page 1; page steps and reloads keep the page. Loads may
// overlap: an answer overtaken by a later load is dropped.
//
//   class GoalsPage : public CrmRecordListPage {
//       QCoro::Task<CrmPage> fetch(qint64 page, QString q, QString status) override { ... }
//       WebRow row(const boost::json::object &goal) override { ... }
//   };   // its constructor ends with setUp({...}, actions) and _load()

#include "core/async.h"
#include "core/web_table.h"
#include "modules/crm/crm_repository.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class ChoiceChip;
class QLineEdit;
class QVBoxLayout;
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

class CrmRecordListPage : public QWidget {
    Q_OBJECT
public:
    CrmRecordListPage(ModuleContext ctx, QString key, CrmRepository &repo,
                      QWidget *parent = nullptr);

    const QString &query() const { return _query; }
    const QString &statusFilter() const { return _status; }
    qint64 pageNumber() const { return _page; }

protected:
    virtual QCoro::Task<CrmPage> fetch(qint64 page, QString query, QString status) = 0;
    virtual WebRow row(const boost::json::object &item) = 0;
    virtual void _view(const boost::json::object &) {}

    // Builds the page; `actions` follow the reload button ("reloadButton") in the header.
    void setUp(CrmRecordListSetup setup, QList<WebButton *> actions);

    // Asks for the current page number; what is on screen stays until the answer.
    void _load();
    // Applies `change` to the filters, then loads page 1.
    void _refilter(const std::function<void()> &change);
    void _doSearch();
    // Shows `message` in place of the card, as a failed load does, until a load succeeds.
    void showError(const QString &message);

    // Runs a task of this page; a failure of any kind becomes an error notice.
    void run(QCoro::Task<> task);
    // Loads again when the form yields an answer while the page stands; `notice` first, if any.
    QCoro::Task<> reloadAfterForm(QCoro::Task<std::optional<boost::json::object>> form,
                                  QString notice);
    // Asks, runs `remove`, then shows `done` and loads again; a refusal is an error notice.
    QCoro::Task<> deleteRow(QString title, QString message,
                            std::function<QCoro::Task<boost::json::value>()> remove, QString done);
    // The record fetched before an edit; none (with an error notice) when it failed, or when
    // the page went meanwhile.
    QCoro::Task<std::optional<boost::json::object>>
    fetchForEdit(QCoro::Task<boost::json::object> request);
    // The page's lookups; none when they failed (the failure then stands in place of the card,
    // as a failed load does) or when the page went meanwhile.
    QCoro::Task<std::optional<boost::json::object>>
    fetchLookups(QCoro::Task<boost::json::object> request);

    bool can(const QString &key) const { return _ctx.can(key); }
    const ModuleContext &ctx() const { return _ctx; }
    CrmRepository &repo() const { return *_repo; }

    // Reset first thing in the subclass's destructor.
    PageLifetime _life;

private:
    QCoro::Task<> _loadTask();
    QWidget *_chips();
    QWidget *_pager(const CrmPage &answer);
    void _render();

    ModuleContext _ctx;
    QString _key;
    CrmRepository *_repo;
    CrmRecordListSetup _setup;

    qint64 _page = 1;
    QString _query;
    QString _status;
    std::optional<CrmPage> _answer;
    std::optional<QString> _error;
    quint64 _seq = 0;

    QLineEdit *_search = nullptr;
    QList<std::pair<QString, ChoiceChip *>> _chipButtons;
    QVBoxLayout *_column = nullptr;
    QWidget *_card = nullptr;
    QVBoxLayout *_bodyLayout = nullptr;
    QWidget *_body = nullptr;
    QWidget *_errorLabel = nullptr;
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
