/*
 * Lists stock documents under a row of filters and takes a chosen one through reading, editing and
 * its next step. The filter widgets just write into member fields; a load reads those fields, and
 * its answer is kept in _data, from which the labels, store choices, create menu and table cells
 * are drawn. Buttons that open a document or a form hand a coroutine to the shared ActionRunner,
 * and the view dialog reports a choice that _showDoc turns into a repository call or a form. The
 * page's coroutines take a watch on _life before they wait and test it before touching the page
 * again, since the page can be destroyed while a request or dialog is open.
 */
#include "modules/restaurant/stock/documents/inventory_documents_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/dialog_wait.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/setup/setup_parts.h"
#include "modules/restaurant/stock/documents/document_form_dialog.h"
#include "modules/restaurant/stock/documents/document_view_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QLineEdit *docListLine(const QString &name, const QString &label, const QString &hint, int width)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    edit->setPlaceholderText(hint);
    edit->setFixedWidth(width);
    return edit;
}

// Input and field get the same fixed width, so a long label cannot widen its field and the flow
// layout wraps label and input together.
QWidget *docListField(const QString &label, QWidget *input, int width)
{
    input->setFixedWidth(width);
    QWidget *field = formField(label, input);
    field->setFixedWidth(width);
    return field;
}

// Completed and cancelled have colours of their own. Any other status, one this code does not know
// included, takes the neutral colour, so a badge can be drawn for whatever the server sends.
QColor docStatusColor(const QString &status)
{
    if (status == QLatin1String(StockDoc::completed))
        return AppColor::success;
    if (status == QLatin1String(StockDoc::cancelled))
        return AppColor::danger;
    return AppColor::secondary;
}

// Keeps the order the labels come in. There is no entry for "all" here, because the type and
// status boxes show that through their emptyLabel.
FormDropdown<QString>::Options docListChoices(const DocLabels &labels)
{
    FormDropdown<QString>::Options out;
    for (const auto &entry : labels)
        out.append({entry.first, entry.second});
    return out;
}

// Id 0 leads the list and means all stores, the same value _storeFilter starts with. The
// constructor passes an empty object, as the box is built before any answer has come.
FormDropdown<qint64>::Options docListStores(const json::object &data)
{
    FormDropdown<qint64>::Options out{{0, docText("tat_ca_kho", u"Tất cả kho"_s)}};
    for (const auto &store : docOutlets(member(data, "outlets")))
        out.append({store.first, store.second});
    return out;
}

// The tests run in a fixed order: receiving against an order wins over editing, and editing over
// creating. With editId 7 and receiveFromPo 0 it reads the edit data of document 7; with both at 0
// it asks for a new form of createType, the one case that uses storeFilter. The mode is taken by
// value, so it lives in the coroutine's frame while the request runs.
QCoro::Task<json::object> docListFormData(RestaurantRepository *repo, DocFormMode mode,
                                          qint64 storeFilter)
{
    json::object data;
    if (mode.receiveFromPo > 0)
        data = co_await repo->inventoryDocumentReceiveDraft(mode.receiveFromPo);
    else if (mode.editId > 0)
        data = co_await repo->inventoryDocumentEditData(mode.editId);
    else
        data = co_await repo->inventoryDocumentFormData(storeFilter, mode.createType);
    co_return data;
}

// The question before a step that cannot be taken back, naming the document.
QString docListQuestion(const char *key, const QString &fallback, const QString &number)
{
    // The name has to match the {number} placeholder in the texts handed to t(), or the question
    // would not name its document.
    const TParams named{{u"number"_s, toJson(number)}};
    return t(u"admin.app.inv."_s + QString::fromLatin1(key), fallback, named);
}

} // namespace

// The order matters here: the runner comes before the create button it holds, and the three
// dropdowns and the list before _showFilters and the first reload, which use them.
InventoryDocumentsPage::InventoryDocumentsPage(ModuleContext ctx, QString key,
                                               RestaurantRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    setObjectName(u"inventoryDocumentsPage"_s);
    // After a step that may have been taken without an answer saying so, the list shows what
    // the server holds before the buttons come back.
    _actions = new ActionRunner(
        this, [this] { return _list->load(); },
        [this](const QString &message) { _toast(message, true); });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    outer->addWidget(pageScroll(host));

    QList<QWidget *> actions;
    // Without the right to manage there is no create button and _createMenu stays null, which
    // _fillCreateMenu tests for.
    if (_canManage()) {
        const QString createText = docText("tao_phieu", u"Tạo phiếu"_s);
        auto *create = new WebButton(createText + u"  \u25BE"_s, {},
                                     {.icon = Glyph::plus, .color = AppColor::success});
        create->setObjectName(u"docCreateButton"_s);
        create->setAccessibleName(createText);
        _createMenu = new QMenu(create);
        _createMenu->setObjectName(u"docCreateMenu"_s);
        _createMenu->setAccessibleName(createText);
        // The menu is still empty at this point and is filled from the type labels of each answer.
        // It opens at the button's lower left corner: the point (0, height) in the button, turned
        // into screen coordinates.
        create->setOnPressed([this, create] {
            _createMenu->popup(create->mapToGlobal(QPoint(0, create->height())));
        });
        _actions->hold(create);
        actions.append(create);
    }
    column->addWidget(new PageHeader(docText("phieu_kho", u"Phiếu nhập/xuất"_s), actions));
    column->addSpacing(12);

    auto *filters = new QWidget;
    filters->setObjectName(u"docFilters"_s);
    auto *flow = new FlowLayout(10, 8, filters);
    flow->setContentsMargins(0, 0, 0, 0);
    const QString typeLabel = docText("loai", u"Loại"_s);
    // Starts without options, as the labels arrive with the first answer. Clearing the choice
    // gives no value, which is stored as an empty string and so means no filter. The callback
    // stores the choice and loads nothing.
    _typeBox = new FormDropdown<QString>(
        QString(), {}, [this](std::optional<QString> v) { _typeFilter = v.value_or(QString()); },
        {.emptyLabel = docText("tat_ca_loai", u"Tất cả loại"_s)});
    _typeBox->setObjectName(u"docTypeFilter"_s);
    flow->addWidget(docListField(typeLabel, _typeBox, 160));
    const QString statusLabel = docText("trang_thai", u"Trạng thái"_s);
    _statusBox = new FormDropdown<QString>(
        QString(), {}, [this](std::optional<QString> v) { _statusFilter = v.value_or(QString()); },
        {.emptyLabel = docText("tat_ca_tt", u"Tất cả"_s)});
    _statusBox->setObjectName(u"docStatusFilter"_s);
    flow->addWidget(docListField(statusLabel, _statusBox, 160));
    _storeBox =
        new FormDropdown<qint64>(qint64(0), docListStores({}),
                                 [this](std::optional<qint64> v) { _storeFilter = v.value_or(0); });
    _storeBox->setObjectName(u"docStoreFilter"_s);
    flow->addWidget(docListField(docText("kho", u"Kho"_s), _storeBox, 170));

    const QString dateHint = u"YYYY-MM-DD"_s;
    const QString fromLabel = t(u"admin.app.rest_report.tu_ngay"_s, u"Từ ngày"_s);
    QLineEdit *from = docListLine(u"docFrom"_s, fromLabel, dateHint, 130);
    // The members follow each change of the text, so Enter and the filter button ask with the same
    // values. Dates are not parsed on the page; the text goes on as typed.
    connect(from, &QLineEdit::textChanged, this, [this](const QString &v) { _from = v; });
    flow->addWidget(docListField(fromLabel, from, 130));
    const QString toLabel = t(u"admin.app.rest_report.den_ngay"_s, u"Đến ngày"_s);
    QLineEdit *to = docListLine(u"docTo"_s, toLabel, dateHint, 130);
    connect(to, &QLineEdit::textChanged, this, [this](const QString &v) { _to = v; });
    flow->addWidget(docListField(toLabel, to, 130));
    const QString searchLabel = docText("tim_phieu", u"Số phiếu..."_s);
    QLineEdit *search = docListLine(u"docSearch"_s, searchLabel, searchLabel, 150);
    connect(search, &QLineEdit::textChanged, this, [this](const QString &v) { _search = v; });
    flow->addWidget(docListField(searchLabel, search, 150));
    for (QLineEdit *edit : {from, to, search})
        connect(edit, &QLineEdit::returnPressed, this, [this] { _load(); });

    const QString filterText = t(u"admin.app.rest_report.loc"_s, u"Lọc"_s);
    auto *filter = new WebButton(filterText, [this] { _load(); },
                                 {.icon = Glyph::magnifyingGlass, .color = AppColor::primary});
    filter->setObjectName(u"docFilterButton"_s);
    filter->setAccessibleName(filterText);
    // Level with the fields, under their labels.
    auto *filterHost = new QWidget;
    auto *filterColumn = new QVBoxLayout(filterHost);
    filterColumn->setContentsMargins(0, 0, 0, 0);
    filterColumn->addStretch(1);
    filterColumn->addWidget(filter);
    // A throwaway field, built to learn how tall a label with its input is. The button's host
    // takes that height and the stretch above the button pushes it down level with the inputs. The
    // sample has no parent, so the unique_ptr is what deletes it.
    const std::unique_ptr<QWidget> sample(docListField(u"—"_s, new QLineEdit, 100));
    filterHost->setFixedHeight(sample->sizeHint().height());
    flow->addWidget(filterHost);
    column->addWidget(filters);
    column->addSpacing(12);

    _list = new ListFrame(
        [this](qint64) {
            // The filters are read when a load runs, not when the frame is built, so a reload asks
            // with the current ones. Five of the six arguments are strings, so two swapped by
            // mistake would still compile.
            return setupBoardRows(_repo->inventoryDocuments(_from, _storeFilter, _search,
                                                            _statusFilter, _to, _typeFilter),
                                  "docs");
        },
        [this](const ListPage &shown) { return _table(shown); },
        {.card = WebCardOptions{.padding = {}}});
    _list->card()->setObjectName(u"docTableCard"_s);
    // The whole answer is kept, not just its rows, because the table, the create menu and the
    // dialogs look up labels, stores and suppliers in it. _data has to be set before _showFilters,
    // which reads it.
    _list->setOnLoaded([this](const ListPage &shown) {
        _data = shown.answer;
        _showFilters();
    });
    column->addWidget(_list);
    column->addStretch(1);
    // Runs once against an empty _data, so the boxes are in a defined state while the first load
    // is under way.
    _showFilters();
    _list->reload();
}

InventoryDocumentsPage::~InventoryDocumentsPage()
{
    // Ends the lifetime first, so that coroutines still waiting find their watch expired and leave
    // without using the page.
    _life.end();
}

bool InventoryDocumentsPage::_canManage() const
{
    return _ctx.can(u"restaurant.inventory.manage"_s);
}

// Built from _data at each call, so it is empty until the first answer and follows later ones.
// Loops take one copy up front instead of calling it for each row.
DocLabels InventoryDocumentsPage::_typeLabels() const
{
    return docLabels(member(_data, "typeLabels"));
}

DocLabels InventoryDocumentsPage::_statusLabels() const
{
    return docLabels(member(_data, "statusLabels"));
}

void InventoryDocumentsPage::_load()
{
    _list->reload();
}

// Passes the stored filter values back in as the selection, so that new options after a load do
// not lose what the user has chosen.
void InventoryDocumentsPage::_showFilters()
{
    const DocLabels types = _typeLabels();
    _typeBox->rebuild(_typeFilter, docListChoices(types));
    _statusBox->rebuild(_statusFilter, docListChoices(_statusLabels()));
    _storeBox->rebuild(_storeFilter, docListStores(_data));
    _fillCreateMenu();
}

void InventoryDocumentsPage::_fillCreateMenu()
{
    if (!_createMenu)
        return;
    // Clearing deletes the actions the menu owns, and their connections with them, so a reload
    // does not leave a type in the menu twice.
    _createMenu->clear();
    for (const auto &entry : _typeLabels()) {
        QAction *action = _createMenu->addAction(entry.second);
        action->setObjectName(u"docCreate_"_s + entry.first);
        // The lambda runs long after this loop and its temporary label list are gone, so it needs
        // a copy of the type.
        const QString type = entry.first;
        connect(action, &QAction::triggered, this, [this, type] {
            // The two ids stay 0, which is what leads docListFormData to its create branch.
            DocFormMode mode;
            mode.createType = type;
            _actions->run([this, mode] { return _openForm(mode); });
        });
    }
}

QWidget *InventoryDocumentsPage::_table(const ListPage &shown)
{
    const DocLabels types = _typeLabels();
    const DocLabels statuses = _statusLabels();
    // Bound by reference for use during this call; the button handlers below must not capture
    // them, because the next answer replaces _data.
    const json::value &outlets = member(_data, "outlets");
    const json::value &suppliers = member(_data, "suppliers");
    const QString viewText = t(u"admin.app.common.xem"_s, u"Xem"_s);
    QList<WebRow> rows;
    for (const json::object &doc : shown.rows) {
        WebRow row;
        row << WebCell::plain(asStr(member(doc, "doc_number")), {}, QFont::DemiBold);
        row << WebCell(docLabel(types, asStr(member(doc, "doc_type"))));
        row << WebCell(asStr(member(doc, "doc_date")));
        row << WebCell(docOutletName(outlets, member(doc, "location_id")));
        QString supplier;
        // Suppliers are an object keyed by the id as text, so supplier_id 12 is looked up under
        // "12". A document without a supplier gets an empty cell.
        if (const std::optional<qint64> id = asInt(member(doc, "supplier_id")))
            supplier = asStr(member(suppliers, QString::number(*id).toStdString()));
        row << WebCell(supplier);
        row << WebCell(formatMoney(member(doc, "total_amount")));
        const QString status = asStr(member(doc, "status"));
        row << WebCell::badge(docLabel(statuses, status), docStatusColor(status));
        // A document without a usable id cannot be read.
        if (const std::optional<qint64> id = rowId(doc)) {
            QPushButton *view = docTextButton(viewText, u"docViewButton"_s);
            // The handler copies the id, as the optional and the row it was read from are gone by
            // the time of a click.
            connect(view, &QPushButton::clicked, this,
                    [this, id = *id] { _actions->run([this, id] { return _showDoc(id); }); });
            _actions->hold(view);
            row << WebCell::widget(view);
        } else {
            // An empty cell keeps the row at eight cells, one for each header.
            row << WebCell();
        }
        rows.append(std::move(row));
    }
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Headers and cells are matched by position, so a new column needs a change in both places.
    // The last header has no text, as its column holds the view button.
    auto *table = new WebTable({{docText("so_phieu", u"Số phiếu"_s), 2},
                                {docText("loai", u"Loại"_s), 2},
                                {docText("ngay", u"Ngày"_s), 1},
                                {docText("kho", u"Kho"_s), 2},
                                {docText("ncc", u"Nhà cung cấp"_s), 2},
                                {docText("gia_tri", u"Giá trị"_s), 1, right},
                                {docText("trang_thai", u"Trạng thái"_s), 1},
                                {QString(), 1}},
                               std::move(rows),
                               {.emptyText = docText("chua_co_phieu", u"Chưa có phiếu nào."_s)});
    table->setObjectName(u"docTable"_s);
    return table;
}

void InventoryDocumentsPage::_toast(const QString &text, bool error)
{
    // Drops the message when the page has ended, is hidden or has nothing to say. Callers can
    // therefore pass a server message on without testing it for text.
    if (!_life.alive() || !isVisible() || text.isEmpty())
        return;
    SnackOptions options;
    options.error = error;
    options.background = error ? AppColor::danger : AppColor::success;
    showSnack(this, text, options);
}

// A failure goes to the runner, which tells it and, when the step may have been taken all the
// same, loads the list again.
QCoro::Task<> InventoryDocumentsPage::_run(Action action)
{
    // Taken before the request starts: afterwards the page may be gone, and this local is what can
    // still tell.
    const std::weak_ptr<void> alive = _life.watch();
    const json::object answer = co_await action();
    if (alive.expired())
        co_return;
    // The message is looked for in the inner object first and then at the top of the answer. If
    // the text found is empty, _toast shows nothing and the list is still loaded.
    const json::object inner = setupBoard(answer);
    const json::value *message = inner.if_contains("message");
    _toast(asStr(message ? *message : member(answer, "message")));
    co_await _list->load();
}

// The action is a function, not a task already started, so nothing is sent until _run calls it. A
// "no", or a page that has gone while the question was open, ends here with the server untouched.
QCoro::Task<> InventoryDocumentsPage::_confirmAndRun(QString title, QString question, Action action)
{
    const std::weak_ptr<void> alive = _life.watch();
    const bool yes = co_await confirmDialog(this, std::move(title), std::move(question));
    if (!yes || alive.expired())
        co_return;
    co_await _run(std::move(action));
}

QCoro::Task<> InventoryDocumentsPage::_showDoc(qint64 id)
{
    const std::weak_ptr<void> alive = _life.watch();
    json::object answer;
    // A failed read has changed nothing on the server, so it is told here and ends the action
    // instead of going on to the runner. Failures of the writing steps below are left to the
    // runner.
    try {
        answer = co_await _repo->inventoryDocument(id);
    } catch (const ApiException &e) {
        if (!alive.expired())
            _toast(e.message(), true);
        co_return;
    }
    // A page hidden during the request must not open a dialog over what the user is looking at
    // now.
    if (alive.expired() || !isVisible())
        co_return;
    auto *view = new DocumentViewDialog(setupBoard(answer), _typeLabels(), _statusLabels(),
                                        _canManage(), this);
    const std::optional<int> closed = co_await openAndWait(view);
    if (!closed || alive.expired())
        co_return;
    // Choice and number are copied out before the next wait, so the steps below no longer need the
    // view.
    const DocViewChoice choice = view->choice();
    const QString number = view->docNumber();
    RestaurantRepository *repo = _repo;
    switch (choice) {
    // Closed without a choice: nothing was written, so the list is not loaded again.
    case DocViewChoice::None:
        break;
    // Runs without a question, unlike completing and cancelling, whose texts say they cannot be
    // taken back.
    case DocViewChoice::Ordered: {
        Action action = [repo, id] { return repo->markInventoryDocumentOrdered(id); };
        co_await _run(std::move(action));
        break;
    }
    case DocViewChoice::Receive: {
        DocFormMode mode;
        // The id of the open document becomes the order to receive against, so the form is filled
        // from a receive draft and gets no edit id.
        mode.receiveFromPo = id;
        co_await _openForm(std::move(mode));
        break;
    }
    case DocViewChoice::Edit: {
        DocFormMode mode;
        mode.editId = id;
        co_await _openForm(std::move(mode));
        break;
    }
    case DocViewChoice::Complete: {
        QString title = docText("hoan_tat_phieu", u"Hoàn tất phiếu"_s);
        QString question = docListQuestion(
            "hoan_tat_hoi",
            u"Hoàn tất phiếu {number}? Tồn kho sẽ được ghi nhận và không thể hoàn tác."_s, number);
        Action action = [repo, id] { return repo->completeInventoryDocument(id); };
        co_await _confirmAndRun(std::move(title), std::move(question), std::move(action));
        break;
    }
    case DocViewChoice::Cancel: {
        QString title = docText("huy_phieu", u"Hủy phiếu"_s);
        QString question = docListQuestion(
            "huy_hoi", u"Hủy phiếu {number}? Phiếu đã hủy không thể dùng lại."_s, number);
        Action action = [repo, id] { return repo->cancelInventoryDocument(id); };
        co_await _confirmAndRun(std::move(title), std::move(question), std::move(action));
        break;
    }
    }
}

QCoro::Task<> InventoryDocumentsPage::_openForm(DocFormMode mode)
{
    const std::weak_ptr<void> alive = _life.watch();
    // An id counts as an edit only when nothing is being received: editId 7 with receiveFromPo 0
    // gives 7, but with receiveFromPo 9 gives none. This has to agree with the order of tests in
    // docListFormData, or the form would save over the wrong document. It is worked out before
    // mode is moved away.
    const std::optional<qint64> editId = mode.editId > 0 && mode.receiveFromPo < 1
                                             ? std::optional<qint64>(mode.editId)
                                             : std::nullopt;
    json::object data;
    try {
        data = co_await docListFormData(_repo, std::move(mode), _storeFilter);
    } catch (const ApiException &e) {
        if (!alive.expired())
            _toast(e.message(), true);
        co_return;
    }
    if (alive.expired() || !isVisible())
        co_return;
    json::object form = setupBoard(data);
    co_await _docFormDialog(std::move(form), editId);
}

QCoro::Task<> InventoryDocumentsPage::_docFormDialog(json::object data,
                                                     std::optional<qint64> editId)
{
    const std::weak_ptr<void> alive = _life.watch();
    // Read before data is moved into the dialog, since the dialog's type label depends on it.
    const QString type = asStr(member(member(data, "doc"), "doc_type"));
    const bool approve = _ctx.can(u"restaurant.inventory.approve"_s);
    const DialogEnd end = co_await openSavingDialog(new DocumentFormDialog(
        *_repo, std::move(data), editId, docLabel(_typeLabels(), type), approve, this));
    // A save that may have gone through shows what the server holds, with no word of success.
    if (alive.expired() || !end.changedServer())
        co_return;
    if (end)
        _toast(docText("da_luu", u"Đã lưu phiếu."_s));
    co_await _list->load();
}
