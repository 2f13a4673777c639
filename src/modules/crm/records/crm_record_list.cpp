/*
 * Builds a searchable, filterable list page from a setup value and the subclass's fetch and row.
 * The chosen chip's value is kept in _status, which the private fetch(page) hands to the subclass
 * together with the search term. Answers come back through buildTable, which makes a new table for
 * each page. The coroutines take a lifetime watch before they wait and check it before they touch
 * the page again, since the page may be closed meanwhile.
 */
#include "modules/crm/records/crm_record_list.h"

#include "core/base/api_client.h"
#include "core/base/latest_load.h"
#include "core/desktop/notices.h"
#include "core/desktop/request_notice.h"
#include "core/frames/list_parts.h"
#include "core/kit/choice_chip.h"
#include "core/kit/flow_layout.h"
#include "core/kit/web_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kRecordSearchWidth = 280;
} // namespace

void CrmRecordListPage::setUp(CrmRecordListSetup setup, QList<WebButton *> actions)
{
    // Stored first: the filters built below read the chips and the name from _setup.
    _setup = std::move(setup);
    QList<QWidget *> headerActions;
    for (WebButton *b : actions)
        headerActions << b;
    QLineEdit *search = searchBox(_setup.name + u"Search"_s, kRecordSearchWidth, _setup.searchHint);
    CrmListPage::setUp(_setup.title, headerActions, _filters(search),
                       {.bodyMargins = {0, 4, 0, 0}});
}

QWidget *CrmRecordListPage::_filters(QLineEdit *search)
{
    auto *filters = new QWidget;
    auto *column = new QVBoxLayout(filters);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *searchLine = new QHBoxLayout;
    searchLine->addWidget(search);
    searchLine->addStretch(1);
    column->addLayout(searchLine);
    auto *row = new QWidget;
    auto *flow = new FlowLayout(8, 8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const auto &[value, label] : std::as_const(_setup.chips)) {
        // The handler runs long after this loop, so it keeps its own copy of the value.
        const QString chosen = value;
        auto *chip = new ChoiceChip(label, chosen == _status, [this, chosen] {
            // Set before goToPage, because the fetch that follows reads _status. The loop then
            // leaves one chip marked, given distinct values.
            _status = chosen;
            for (const auto &[v, c] : std::as_const(_chipButtons))
                c->setChosen(v == _status);
            goToPage(1);
        });
        chip->setObjectName(_setup.name + u"Chip"_s);
        flow->addWidget(chip);
        _chipButtons.append({value, chip});
    }
    column->addWidget(row);
    return filters;
}

QWidget *CrmRecordListPage::buildTable(const CrmPage &page)
{
    QList<WebRow> rows;
    rows.reserve(page.items.size());
    for (const boost::json::object &item : page.items)
        rows << row(item);
    WebTableOptions options{.emptyText = _setup.emptyText};
    // The handler keeps this page's items, so row i still means the record drawn in row i when the
    // list has loaded again since.
    if (_setup.rowsOpen)
        options.onRowTap = [this, items = page.items](int i) {
            if (i >= 0 && i < items.size())
                _view(items.at(i));
        };
    auto *table = new WebTable(_setup.columns, std::move(rows), std::move(options));
    table->setObjectName(_setup.name + u"Table"_s);
    return table;
}

void CrmRecordListPage::run(QCoro::Task<> task)
{
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

QCoro::Task<> CrmRecordListPage::reloadAfterForm(QCoro::Task<RecordFormEnd> form, QString notice)
{
    auto alive = _life.watch();
    const RecordFormEnd closed = co_await std::move(form);
    // The lifetime check stands before the notice and the load, which both use the page. After a
    // save that may have been done the list loads without the notice, as success is not known.
    if (!closed.end.changedServer() || alive.expired())
        co_return;
    if (closed.end && !notice.isEmpty())
        showSnack(this, notice);
    co_await load();
}

QCoro::Task<>
CrmRecordListPage::deleteRow(QString title, QString message, std::optional<qint64> id,
                             std::function<QCoro::Task<boost::json::value>(qint64)> remove,
                             QString done)
{
    co_await deleteAndReload(std::move(title), std::move(message), id, std::move(remove),
                             std::move(done));
}

QCoro::Task<std::optional<boost::json::object>>
CrmRecordListPage::fetchForEdit(QCoro::Task<boost::json::object> request)
{
    auto alive = _life.watch();
    co_return co_await answerOrNotice(this, alive, std::move(request));
}

QCoro::Task<std::optional<boost::json::object>>
CrmRecordListPage::fetchLookups(QCoro::Task<boost::json::object> request)
{
    auto alive = _life.watch();
    std::optional<boost::json::object> lookups;
    // The failure is kept rather than shown in the handler, so that the check below comes first:
    // showError needs a page that still exists.
    std::exception_ptr failure;
    try {
        lookups = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired())
        co_return std::nullopt;
    if (!lookups)
        showError(failureText(failure));
    co_return lookups;
}

QCoro::Task<> CrmRecordListPage::loadLookups(QCoro::Task<boost::json::object> request,
                                             std::optional<boost::json::object> &into,
                                             WebButton *const &add,
                                             std::function<QCoro::Task<>()> open)
{
    // The references `into` and `add` are used only after this wait has yielded lookups, which
    // also tells that the page still stands. They must refer to something that lives as long as
    // the page, such as its members.
    std::optional<boost::json::object> lookups = co_await fetchLookups(std::move(request));
    if (!lookups)
        co_return; // failed, or the page went
    into = std::move(lookups);
    // The button gets its action only now, so a form cannot be opened through it before its
    // lookups are in `into`.
    if (add)
        add->setOnPressed([this, open = std::move(open)] { run(open()); });
}

QWidget *crmRecordRowActions(QList<WebButton *> buttons)
{
    return listRowActions({buttons.begin(), buttons.end()});
}
