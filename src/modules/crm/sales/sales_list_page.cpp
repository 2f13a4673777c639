/*
 * Drives a paged, searchable record list together with its status chips, row buttons and create,
 * edit and delete flows. setUp() builds the widgets, and start() then requests the lookups and the
 * first page side by side. _query and _status hold the current filter and are read at each fetch;
 * _answer and _lookups fill as replies arrive, and each arrival calls _render() to bring the
 * chips, the summary and the create button up to date. With a SalesDocumentKind set, add, edit and
 * remove run through its table. Coroutines watch _life so that nothing touches the page after it
 * is gone.
 */
#include "modules/crm/sales/sales_list_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/desktop/request_notice.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/sales/sales_document_kind.h"

#include <QAbstractButton>
#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Builds no widgets: setUp() has to run before start(), addFilter() or any reload, which use _list
// and _searchLine unchecked.
SalesListPage::SalesListPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
}

void SalesListPage::setUp(SalesListTexts texts, QList<SalesChip> chips, QString rightsPrefix)
{
    _texts = std::move(texts);
    _chipSet = std::move(chips);
    _rights = std::move(rightsPrefix);

    QList<QWidget *> actions;
    WebButton *refresh = reloadButton([this] { _load(); });
    refresh->setObjectName(u"reloadButton"_s);
    actions << refresh;
    // Without a label or the create right there is no button and _create keeps its earlier value,
    // which is why _render() tests it.
    if (!_texts.createLabel.isEmpty() && _can(_rights + u".create"_s)) {
        _create = new WebButton(_texts.createLabel, [this] { runDetached(add(), {}, &_life); },
                                {.icon = Glyph::plus, .color = AppColor::primary});
        // The prefix gets a capital first letter: "invoice" gives "addInvoiceButton".
        _create->setObjectName(u"add"_s + _texts.objectPrefix.left(1).toUpper() +
                               _texts.objectPrefix.mid(1) + u"Button"_s);
        actions << _create;
    }

    _column = listPageColumn(this, {16, 12, 16, 16}, 12);
    _column->addWidget(new PageHeader(_texts.title, actions));

    _search = new QLineEdit;
    _search->setObjectName(_texts.objectPrefix + u"Search"_s);
    _search->setFixedWidth(280);
    _search->setPlaceholderText(_texts.searchHint);
    _search->setAccessibleName(_texts.searchHint);
    QAction *icon = _search->addAction(faIcon(Glyph::magnifyingGlass), QLineEdit::TrailingPosition);
    icon->setObjectName(_texts.objectPrefix + u"SearchIcon"_s);
    icon->setToolTip(_texts.searchHint);
    connect(icon, &QAction::triggered, this, [this] { _doSearch(); });
    connect(_search, &QLineEdit::returnPressed, this, [this] { _doSearch(); });

    auto *above = new QWidget;
    _aboveColumn = new QVBoxLayout(above);
    _aboveColumn->setContentsMargins(0, 0, 0, 0);
    _aboveColumn->setSpacing(8);
    _searchLine = new QHBoxLayout;
    _searchLine->addWidget(_search);
    _searchLine->addStretch(1);
    _aboveColumn->addLayout(_searchLine);
    // The fetch callback reads _query and _status when it runs, so paging and reloading use the
    // filter in force at that moment.
    _list = new ListFrame(
        [this](qint64 page) { return crmListPageOf(fetch(page, _query, _status)); },
        [this](const ListPage &shown) { return _table(shown.rows); },
        {.pager = ListPager::range,
         .card = WebCardOptions{.accent = AppColor::border, .padding = {12, 12, 12, 12}},
         .above = above});
    // The answer is kept because the chips take their counts from its raw body, then the parts
    // above the list are redrawn with it.
    _list->setOnLoaded([this](const ListPage &shown) {
        _answer = crmPageOf(shown);
        _render();
    });
    // A failure before any answer takes the summary's placeholder away.
    connect(_list, &ListFrame::settled, this, [this] {
        if (_list->error() && !_answer)
            _render();
    });
    _column->addWidget(_list);
    _column->addStretch(1);
    // This first pass runs before any reply: the create button starts disabled and counted chips
    // show 0.
    _render();
}

void SalesListPage::setUp(SalesListTexts texts, QList<SalesChip> chips,
                          const SalesDocumentKind &kind)
{
    // Only the address is kept, so `kind` must outlive the page; the function-local statics behind
    // estimateKind() and its siblings do.
    _kind = &kind;
    setUp(std::move(texts), std::move(chips), kind.rights);
}

void SalesListPage::start()
{
    // The list does not wait for the lookups. Where there is no lookups request, this leaves
    // _lookups empty, and adding and editing through the form stay unavailable.
    if (std::optional<QCoro::Task<json::object>> request = fetchLookups())
        runDetached(_loadLookups(std::move(*request)), {}, &_life);
    _load();
}

void SalesListPage::_load()
{
    _list->reload();
}

qint64 SalesListPage::pageNumber() const
{
    return _list->page();
}

void SalesListPage::addFilter(QWidget *filter)
{
    // The last item of the search line is its stretch; inserting before it keeps filters next to
    // the search box, in the order they were added.
    _searchLine->insertWidget(_searchLine->count() - 1, filter);
}

void SalesListPage::_refilter()
{
    // Redrawing before the new answer marks the chosen chip at once, with counts still taken from
    // the previous answer.
    _render();
    _list->restart();
}

void SalesListPage::_doSearch()
{
    // Typed text counts only from here on: until Enter or the icon is used, reloads and chip
    // clicks keep the last submitted query.
    _query = _search->text().trimmed();
    _refilter();
}

void SalesListPage::reloadWhen(QCoro::Task<bool> change)
{
    runThenIfChanged(
        std::move(change), [this] { _load(); }, _life);
}

QCoro::Task<>
SalesListPage::deleteAndReload(QString title, QString message, std::optional<qint64> id,
                               std::function<QCoro::Task<boost::json::value>(qint64)> remove,
                               QString done)
{
    return crmDeleteListRow(_list, std::move(title), std::move(message), id, std::move(remove),
                            std::move(done));
}

QCoro::Task<> SalesListPage::editThroughForm(json::object row, QString editRight, RecordRead read,
                                             RecordForm form)
{
    // The form cannot open without the lookups, and the right and the row's state are tested here
    // as well as where the button is made, so other callers get the same rule.
    if (!_lookups || !_can(editRight) || !rowEditable(row))
        co_return;
    const std::optional<qint64> id = rowId(row);
    if (!id)
        co_return;
    // The watch is taken before the first wait; afterwards it can tell that the page is gone
    // without reading the page.
    auto alive = _life.watch();
    const json::object lookupsNow = *_lookups;
    auto detailRequest = read(*id);
    const std::optional<json::object> detail =
        co_await answerOrNotice(this, alive, std::move(detailRequest));
    if (!detail || alive.expired())
        co_return;
    std::optional<json::object> record = row;
    auto formTask = form(lookupsNow, record, detail);
    const DocumentFormEnd end = co_await std::move(formTask);
    // An unconfirmed save may have reached the server, so the list is reloaded for it too.
    if ((end.saved || end.unconfirmed) && !alive.expired())
        _load();
}

QCoro::Task<> SalesListPage::addThroughForm(RecordForm form, QString done)
{
    if (!_lookups)
        co_return;
    auto alive = _life.watch();
    const json::object lookupsNow = *_lookups;
    const std::optional<json::object> none;
    auto formTask = form(lookupsNow, none, none);
    const DocumentFormEnd end = co_await std::move(formTask);
    if (alive.expired() || !(end.saved || end.unconfirmed))
        co_return;
    // The success message needs a confirmed save; an unconfirmed one only reloads the list.
    if (end.saved)
        showSnack(this, done);
    _load();
}

std::optional<QCoro::Task<json::object>> SalesListPage::fetchLookups()
{
    // Both the kind and its member pointer may be null; proposals, for instance, have no lookups.
    if (!_kind || !_kind->lookups)
        return std::nullopt;
    return (repo().*_kind->lookups)();
}

QCoro::Task<> SalesListPage::edit(json::object row)
{
    if (!_kind || !_kind->form)
        co_return;
    CrmRepository *r = &repo();
    const SalesDocumentKind *k = _kind;
    // The lambda holds the repository and the kind, not the page, so the read itself does not
    // depend on the page's members.
    RecordRead read = [r, k](qint64 id) { return (r->*k->read)(id); };
    co_await editThroughForm(std::move(row), k->rights + u".edit"_s, read, _kindForm());
}

QCoro::Task<> SalesListPage::add()
{
    if (!_kind || !_kind->form)
        co_return;
    co_await addThroughForm(_kindForm(), _kind->text(_kind->created));
}

QCoro::Task<> SalesListPage::remove(json::object row)
{
    const std::optional<qint64> id = rowId(row);
    // A row without an id ends here, before any question is put together.
    if (!_kind || !id)
        co_return;
    const SalesDocumentKind *k = _kind;
    const QString title = k->text(k->deleteTitle);
    // The parameters come from the row itself: an estimate row numbered "12" asks: Xóa báo giá
    // "12"?
    const QString message = k->text(k->deleteQuestion, k->questionParams(row));
    CrmRepository *r = &repo();
    std::function<QCoro::Task<json::value>(qint64)> removeCall = [r, k](qint64 recordId) {
        return (r->*k->remove)(recordId);
    };
    co_await deleteAndReload(title, message, id, removeCall, k->text(k->deleted));
}

SalesListPage::RecordForm SalesListPage::_kindForm()
{
    const SalesDocumentForm form = _kind->form;
    // The lambda uses `this` as the form's context, so it may be called only while the page lives.
    // addThroughForm() calls it before any wait, editThroughForm() after its lifetime check.
    return [this, form](json::object lookups, std::optional<json::object> record,
                        std::optional<json::object> detail) {
        return form(this, repo(), std::move(lookups), std::move(record), std::move(detail));
    };
}

QCoro::Task<> SalesListPage::_loadLookups(QCoro::Task<json::object> request)
{
    auto alive = _life.watch();
    std::optional<json::object> answer;
    std::exception_ptr failure;
    try {
        answer = co_await std::move(request);
    } catch (...) {
        // The exception is set aside so that success and failure both pass the lifetime check
        // before the page is touched.
        failure = std::current_exception();
    }
    if (alive.expired())
        co_return;
    if (!answer) {
        // _lookups stays empty after a failure, so the create button remains disabled.
        _list->showError(failureText(failure));
        co_return;
    }
    _lookups = std::move(answer);
    // _lookups is set before this call, which enables the create button, and before
    // lookupsArrived(), which can then rely on it.
    _render();
    lookupsArrived();
}

QWidget *SalesListPage::_chips()
{
    auto *row = new QWidget;
    row->setObjectName(u"statusChips"_s);
    auto *flow = new FlowLayout(8, 8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    const json::object counts =
        _answer ? asMap(member(_answer->raw, "status_counts")) : json::object();
    for (const SalesChip &chip : _chipSet) {
        QString label = chip.label;
        if (chip.counted) {
            // Counts are keyed by the code written as text: for code 3, an entry "3" of 5 adds "
            // (5)" to the label. A missing entry, or no answer yet, counts as 0.
            const qint64 n =
                asInt(member(counts, QString::number(chip.code).toStdString())).value_or(0);
            label += u" ("_s + QString::number(n) + u')';
        }
        auto *b = new QPushButton(label);
        // A chip without a key is named by its code, as in "status-3".
        b->setObjectName(u"status-"_s +
                         (chip.key.isEmpty() ? QString::number(chip.code) : chip.key));
        b->setCheckable(true);
        // The checked state follows _status, not the button's own toggling, so pressing the active
        // chip again leaves it checked after the redraw.
        b->setChecked(chip.code == _status);
        b->setAccessibleName(label);
        const qint64 code = chip.code;
        connect(b, &QPushButton::clicked, this, [this, code] {
            _status = code;
            _refilter();
        });
        flow->addWidget(b);
    }
    return row;
}

QWidget *SalesListPage::_table(const QList<json::object> &items)
{
    // A list without row buttons (payments) has no edit or delete right to ask for.
    const bool canEdit = _rowButtons && _can(_rights + u".edit"_s);
    const bool canDelete = _rowButtons && _can(_rights + u".delete"_s);
    QList<WebRow> rows;
    rows.reserve(items.size());
    for (const json::object &r : items) {
        WebRow row = cells(r);
        // Without row buttons the cells go in as they are; otherwise one more cell is appended, so
        // columns() has to end with a column for it.
        if (!_rowButtons) {
            rows << row;
            continue;
        }
        auto *buttons = new QWidget;
        auto *line = new QHBoxLayout(buttons);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        // A row without a usable id is shown but offers nothing that would address record 0.
        const bool usable = rowId(r).has_value();
        if (_viewButton && usable)
            line->addWidget(crmRowButton(Glyph::eye, AppColor::secondary,
                                         t(u"admin.app.common.xem"_s, u"Xem"_s), u"viewRowButton"_s,
                                         [this, r] { view(r); }));
        // The row is captured by value, since the button may be pressed long after this loop's
        // reference has ended.
        if (canEdit && usable && rowEditable(r))
            line->addWidget(crmRowButton(Glyph::pen, AppColor::secondary,
                                         t(u"admin.app.common.sua"_s, u"Sửa"_s), u"editRowButton"_s,
                                         [this, r] { runDetached(edit(r), {}, &_life); }));
        if (canDelete && usable)
            line->addWidget(crmRowButton(
                Glyph::trash, AppColor::danger, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                u"deleteRowButton"_s, [this, r] { runDetached(remove(r), {}, &_life); }));
        line->addStretch(1);
        row << WebCell::widget(buttons);
        rows << row;
    }
    WebTable *table = crmOpeningTable(
        columns(), std::move(rows), items, [this](const json::object &r) { view(r); },
        _texts.emptyText, _texts.objectPrefix + u"sTable"_s);
    // Each row's buttons say which row they act on, by its first cell: "Xem: Gói cưới".
    for (int r = 0; _rowButtons && r < table->rowCount(); ++r) {
        const QString who = table->cellText(r, 0);
        // The buttons sit in the last column, where the loop above appended them.
        QWidget *buttons = table->cellWidget(r, int(table->columns().size()) - 1);
        if (!buttons || who.isEmpty())
            continue;
        for (QAbstractButton *b : buttons->findChildren<QAbstractButton *>())
            b->setAccessibleName(b->accessibleName() + u": "_s + who);
    }
    return table;
}

void SalesListPage::_render()
{
    if (_create)
        _create->setEnabled(_lookups.has_value());
    // The old parts may hold the button whose click got us here.
    for (QWidget **old : {&_chipRow, &_summary}) {
        if (*old) {
            (*old)->hide();
            (*old)->deleteLater();
            *old = nullptr;
        }
    }
    // When the first load fails there are no figures to summarise, so the summary is left out. A
    // failure after an earlier answer keeps it.
    const bool failedFirst = _list && _list->error() && !_answer;
    // summary() may return null, and then nothing is inserted. Index 1 is right below the page
    // header, above the list.
    if (!failedFirst && (_summary = summary()))
        _column->insertWidget(1, _summary);
    // The chip row is appended at the end of the column, which keeps it below the search line on
    // each redraw.
    if (!_chipSet.isEmpty()) {
        _chipRow = _chips();
        _aboveColumn->addWidget(_chipRow);
    }
}
