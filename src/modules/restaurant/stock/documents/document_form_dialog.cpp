/*
 * Builds an editable form from the server's JSON for one stock document and turns it back into a
 * JSON body for saving. The constructor copies the header into id members and Text pairs, then
 * creates the widgets; drop-down callbacks write into the members at once, while typed text stays
 * in the line edits until body() reads it. submit() sets _completeNow and starts save(), and the
 * callbacks given to setSave() do the sending and show a failure. The document type must be known
 * before any widget is built, because it decides which fields exist. Coroutines that touch the
 * dialog after a wait first test a weak copy of _alive, since the dialog may be gone by then.
 */
#include "modules/restaurant/stock/documents/document_form_dialog.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/confirm_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/setup/setup_parts.h"
#include "modules/restaurant/stock/documents/document_labels.h"
#include "modules/restaurant/stock/stock_numbers.h"

#include <QBoxLayout>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The panel is made 48 wider than this, 908 in all, to fit the card's left and right margins of 24
// each.
constexpr int kDocFormBodyWidth = 860;
constexpr int kDocFormBodyHeight = 560;

// The accessible name is the label in any case. The placeholder falls back to the label because
// the fields in a line row have no caption beside them, so an empty one still tells what belongs
// there.
QLineEdit *docFormLine(const QString &name, const QString &text, const QString &label,
                       const QString &hint = {})
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    edit->setPlaceholderText(hint.isEmpty() ? label : hint);
    return edit;
}

// The `required` flag goes no further than the field's options. Neither submit() nor body() tests
// it, so an empty required field is still sent and it is up to the server to refuse it.
QWidget *docFormField(const QString &label, QWidget *input, int width, bool required)
{
    FormFieldOptions options;
    options.required = required;
    QWidget *field = formField(label, input, options);
    field->setFixedWidth(width);
    return field;
}

// Anything that does not read as an integer becomes 0, which the whole form uses for "nothing
// chosen" and also sends as such.
qint64 docFormId(const json::value &v)
{
    return asInt(v).value_or(0);
}

// Turns the form's 0 back into "no choice" for a drop-down; negative ids count as none too.
std::optional<qint64> docFormChosen(qint64 id)
{
    return id >= 1 ? std::optional<qint64>(id) : std::nullopt;
}

// The first of the keys the line holds, as text; empty when it holds none of them.
QString docFormLineText(const json::object &line, const char *first, const char *second = nullptr)
{
    // A first key that holds null gives way to the second, but an empty string does not: input_qty
    // null with qty "5" gives "5", while input_qty "" with qty "5" gives "".
    const json::value &a = member(line, first);
    if (!a.is_null() || !second)
        return asStr(a);
    return asStr(member(line, second));
}

} // namespace

// The field wins whenever it exists, even when the user has emptied it; the loaded value then does
// not come back.
QString DocumentFormDialog::Text::value() const
{
    return edit ? edit->text() : loaded;
}

// The order of the steps matters: _type comes first because the header, the heading and the lines
// branch on it, _itemChoices must be filled before the first line's drop-down takes it, and
// _linesColumn must exist before _addLine() puts a row in it.
DocumentFormDialog::DocumentFormDialog(RestaurantRepository &repo, json::object data,
                                       std::optional<qint64> editId, const QString &typeLabel,
                                       bool approve, QWidget *context)
    : ScrimDialog(u"docFormPanel"_s, kDocFormBodyWidth + 48, context ? context->window() : nullptr),
      _repo(&repo), _data(std::move(data)), _editId(editId)
{
    setObjectName(u"docForm"_s);
    // This refers into _data, the member. The parameter `data` has been moved from by now and must
    // not be read any more.
    const json::value &doc = member(_data, "doc");
    _type = asStr(member(doc, "doc_type"));
    _store = docFormId(member(doc, "location_id"));
    _targetStore = docFormId(member(doc, "to_location_id"));
    _supplier = docFormId(member(doc, "supplier_id"));
    _invoice.loaded = asStr(member(doc, "supplier_invoice_no"));
    _expected.loaded = asStr(member(doc, "expected_date"));
    _reason.loaded = asStr(member(doc, "reason"));
    _note.loaded = asStr(member(doc, "note"));
    _date.loaded = asStr(member(doc, "doc_date"));
    // A document without a date starts with today's local date; a date that was loaded is kept as
    // it is.
    if (_date.loaded.isEmpty())
        _date.loaded = isoDate(localToday());

    const json::value &stock = member(_data, "stock");
    // The stock object is keyed by the item id as text, so item 7 looks up "7". The quantity goes
    // into the label once, here, and is not refreshed while the dialog is open.
    for (const json::object &item : asList(member(_data, "items"))) {
        const qint64 id = docFormId(member(item, "id"));
        const TParams named{{u"name"_s, toJson(asStr(member(item, "name")))},
                            {u"stock"_s, toJson(stockQuantityText(
                                             member(stock, QString::number(id).toStdString())))}};
        _itemChoices.append(
            {id, t(u"admin.app.inv.ton_hien_tai"_s, u"{name} — tồn {stock}"_s, named)});
    }

    const QString title =
        _editId ? t(u"admin.app.inv.sua"_s, u"Sửa"_s) + u' ' + typeLabel : typeLabel;
    setWindowTitle(title);
    setAccessibleName(title);
    QFrame *card = panel();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    QLabel *heading = plainLabel(title, kitFont(18, QFont::Medium), card);
    heading->setObjectName(u"formTitle"_s);
    column->addWidget(heading);

    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    _error = plainLabel({}, kitFont(14), body);
    _error->setObjectName(u"formError"_s);
    QPalette palette = _error->palette();
    palette.setColor(QPalette::WindowText, AppColor::danger);
    _error->setPalette(palette);
    // The error label sits at the top of the scrolled body and stays hidden, taking no room, until
    // _showError() gives it a text.
    _error->hide();
    bodyColumn->addWidget(_error);
    bodyColumn->addSpacing(6);
    bodyColumn->addWidget(_headerFields());
    bodyColumn->addSpacing(10);
    bodyColumn->addWidget(_linesHeading());
    bodyColumn->addSpacing(6);
    // Rows go into this nested layout, so lines added later still land above the stretch that
    // follows it and stay packed at the top.
    _linesColumn = new QVBoxLayout;
    _linesColumn->setContentsMargins(0, 0, 0, 0);
    _linesColumn->setSpacing(6);
    bodyColumn->addLayout(_linesColumn);
    bodyColumn->addStretch(1);
    for (const json::object &line : asList(member(_data, "lines")))
        _addLine(line);

    auto *scroll = new QScrollArea(card);
    scroll->setObjectName(u"docFormScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    QWidget *window = context ? context->window() : nullptr;
    // The scroll area gets the window's height less 220, held between 240 and 560: a window 700
    // high gives 480, one 400 high gives 240 and one 1000 high gives 560. Without a window it is
    // 560.
    const int height =
        window ? qMin(kDocFormBodyHeight, qMax(240, window->height() - 220)) : kDocFormBodyHeight;
    scroll->setFixedHeight(height);
    column->addWidget(scroll);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    _no = textButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), card);
    _no->setObjectName(u"formNo"_s);
    connect(_no, &QPushButton::clicked, this, &DocumentFormDialog::reject);
    row->addWidget(_no);
    const QString draftText = docText("luu_nhap", u"Lưu nháp"_s);
    _draft = new WebButton(draftText, [this] { submit(false); }, {.color = AppColor::secondary});
    _draft->setObjectName(u"docSaveDraft"_s);
    _draft->setAccessibleName(draftText);
    row->addWidget(_draft);
    // Purchase orders get no completing button, whatever the user's rights, so _complete can stay
    // null and has to be tested before use.
    if (approve && _type != QLatin1String(StockDoc::purchaseOrder)) {
        const QString completeText = docText("luu_hoan_tat", u"Lưu & hoàn tất"_s);
        _complete =
            new WebButton(completeText, [this] { submit(true); }, {.color = AppColor::success});
        _complete->setObjectName(u"docSaveComplete"_s);
        _complete->setAccessibleName(completeText);
        row->addWidget(_complete);
    }
    column->addLayout(row);
    setAnswerButtons(_draft, _no);
    setCreates(!_editId);
    // Both callbacks belong to the frame from here on. The body is not built until _send() runs,
    // so it holds what the fields show at that moment.
    setSave([this] { return _send(); }, [this](const QString &message) { _saveFailed(message); });
}

// Drops the only strong reference, so the weak copies held by waiting coroutines expire before the
// other members are destroyed.
DocumentFormDialog::~DocumentFormDialog()
{
    _alive.reset();
}

// Decides both the supplier field in the header and the unit, price, lot and expiry fields of a
// line, so the two places agree on the types.
bool DocumentFormDialog::_hasLineDetails() const
{
    return _type == QLatin1String(StockDoc::purchaseOrder) ||
           _type == QLatin1String(StockDoc::receipt);
}

// Builds the fields that the type calls for. A Text whose field is left out keeps a null `edit`,
// and value() then hands its loaded text to body(): an invoice number loaded with a purchase order
// is sent back unchanged although no field shows it.
QWidget *DocumentFormDialog::_headerFields()
{
    const bool order = _type == QLatin1String(StockDoc::purchaseOrder);
    const bool transfer = _type == QLatin1String(StockDoc::transfer);
    auto *host = new QWidget;
    host->setObjectName(u"docHeader"_s);
    auto *flow = new FlowLayout(12, 8, host);
    flow->setContentsMargins(0, 0, 0, 0);

    FormDropdown<qint64>::Options stores;
    for (const auto &store : docOutlets(member(_data, "outlets")))
        stores.append({store.first, store.second});
    const QString storeLabel =
        transfer ? docText("kho_xuat", u"Kho xuất"_s) : docText("kho", u"Kho"_s);
    // The callback stores the choice at once, so body() and _loadCountTemplate() read _store and
    // need not ask the widget. A cleared choice is stored as 0.
    auto *store = new FormDropdown<qint64>(
        _store, stores, [this](std::optional<qint64> id) { _store = id.value_or(0); });
    store->setObjectName(u"docStore"_s);
    flow->addWidget(docFormField(storeLabel, store, 190, true));
    if (transfer) {
        auto *target = new FormDropdown<qint64>(
            docFormChosen(_targetStore), stores,
            [this](std::optional<qint64> id) { _targetStore = id.value_or(0); });
        target->setObjectName(u"docTargetStore"_s);
        flow->addWidget(docFormField(docText("kho_nhan", u"Kho nhận"_s), target, 190, true));
    }
    if (_hasLineDetails()) {
        // The entry with id 0 lets the user take back a supplier. Orders mark the field as
        // required, receipts do not.
        FormDropdown<qint64>::Options suppliers{{0, docText("chon_ncc", u"— Chọn —"_s)}};
        for (const json::object &s : asList(member(_data, "suppliers")))
            suppliers.append({docFormId(member(s, "id")), asStr(member(s, "name"))});
        auto *supplier = new FormDropdown<qint64>(
            docFormChosen(_supplier), std::move(suppliers),
            [this](std::optional<qint64> id) { _supplier = id.value_or(0); });
        supplier->setObjectName(u"docSupplier"_s);
        flow->addWidget(docFormField(docText("ncc", u"Nhà cung cấp"_s), supplier, 190, order));
    }
    const QString dateHint = u"YYYY-MM-DD"_s;
    const QString dateLabel = docText("ngay", u"Ngày"_s);
    _date.edit = docFormLine(u"docDate"_s, _date.loaded, dateLabel, dateHint);
    flow->addWidget(docFormField(dateLabel, _date.edit, 140, true));
    if (order) {
        const QString label = docText("ngay_giao", u"Ngày giao dự kiến"_s);
        _expected.edit = docFormLine(u"docExpected"_s, _expected.loaded, label, dateHint);
        flow->addWidget(docFormField(label, _expected.edit, 150, false));
    }
    if (_type == QLatin1String(StockDoc::receipt)) {
        const QString label = docText("hd_ncc", u"Số HĐ NCC"_s);
        _invoice.edit = docFormLine(u"docInvoice"_s, _invoice.loaded, label);
        flow->addWidget(docFormField(label, _invoice.edit, 150, false));
    }
    const QString reasonLabel = docText("ly_do", u"Lý do"_s);
    _reason.edit = docFormLine(u"docReason"_s, _reason.loaded, reasonLabel);
    // A reason is marked as required for waste alone; the other types show the same field as
    // optional.
    flow->addWidget(
        docFormField(reasonLabel, _reason.edit, 180, _type == QLatin1String(StockDoc::waste)));
    const QString noteLabel = docText("ghi_chu", u"Ghi chú"_s);
    _note.edit = docFormLine(u"docNote"_s, _note.loaded, noteLabel);
    flow->addWidget(docFormField(noteLabel, _note.edit, 220, false));
    return host;
}

// The button that loads the current stock exists for counts only, so _loadStock is null for the
// other types.
QWidget *DocumentFormDialog::_linesHeading()
{
    auto *host = new QWidget;
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *title = new QLabel(docText("dong_hang", u"Dòng hàng"_s));
    title->setObjectName(u"docLinesTitle"_s);
    title->setFont(kitFont(14, QFont::Bold));
    row->addWidget(title);
    row->addStretch(1);
    if (_type == QLatin1String(StockDoc::count)) {
        _loadStock = docTextButton(docText("nap_ton", u"Nạp tồn hiện tại"_s), u"docLoadStock"_s,
                                   StockDoc::listGlyph);
        connect(_loadStock, &QPushButton::clicked, this,
                [this] { runDetached(_loadCountTemplate()); });
        row->addWidget(_loadStock);
    }
    _addLineButton =
        docTextButton(docText("them_dong", u"Thêm dòng"_s), u"docAddLine"_s, Glyph::plus);
    // An empty source gives a blank line: item 0, unit "stock" and empty texts.
    connect(_addLineButton, &QPushButton::clicked, this, [this] { _addLine({}); });
    row->addWidget(_addLineButton);
    return host;
}

// One path for lines loaded with the document, blank ones from the button and those of a count
// template. Whatever keys the source lacks end up as 0, "stock" or empty text, so callers pass
// only what they have.
void DocumentFormDialog::_addLine(const json::object &source)
{
    auto line = std::make_shared<Line>();
    line->itemId = docFormId(member(source, "item_id"));
    line->unit = asStr(member(source, "input_unit"));
    // The default matters even for types without a unit drop-down, because body() sends the unit
    // of each line.
    if (line->unit.isEmpty())
        line->unit = u"stock"_s;
    line->qty.loaded = docFormLineText(source, "input_qty", "qty");
    line->price.loaded = docFormLineText(source, "input_price", "price");
    line->lot.loaded = docFormLineText(source, "lot_no");
    line->expiry.loaded = docFormLineText(source, "expiry_date");

    auto *row = new QWidget;
    row->setObjectName(u"docLine"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The callbacks hold a plain pointer. The Line lives in _lines for as long as its row is on
    // show, and _removeLine() hides the row before it lets the Line go, so keep that order.
    Line *raw = line.get();
    auto *item =
        new FormDropdown<qint64>(docFormChosen(line->itemId), _itemChoices,
                                 [raw](std::optional<qint64> id) { raw->itemId = id.value_or(0); });
    item->setObjectName(u"docLineItem"_s);
    item->setAccessibleName(docText("mon", u"Nguyên liệu"_s));
    item->setMinimumWidth(160);
    // The item drop-down is the one widget in the row with a stretch factor, so it takes the width
    // left over by the fixed ones.
    layout->addWidget(item, 3);
    line->qty.edit = docFormLine(u"docLineQty"_s, line->qty.loaded, docText("sl", u"SL"_s));
    // This is a hint for on-screen keyboards and does not check the text; letters can still be
    // typed and are sent.
    line->qty.edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    line->qty.edit->setFixedWidth(80);
    layout->addWidget(line->qty.edit);
    // For other types these edits stay null, and price, lot and expiry go back to the server as
    // they were loaded.
    if (_hasLineDetails()) {
        FormDropdown<QString>::Options units{{u"stock"_s, docText("ton", u"Tồn"_s)},
                                             {u"purchase"_s, docText("mua", u"Mua"_s)}};
        auto *unit = new FormDropdown<QString>(
            line->unit, std::move(units),
            [raw](std::optional<QString> v) { raw->unit = v.value_or(u"stock"_s); });
        unit->setObjectName(u"docLineUnit"_s);
        unit->setAccessibleName(docText("dvt", u"ĐVT"_s));
        unit->setFixedWidth(90);
        layout->addWidget(unit);
        line->price.edit =
            docFormLine(u"docLinePrice"_s, line->price.loaded, docText("gia", u"Giá"_s));
        line->price.edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        line->price.edit->setFixedWidth(90);
        layout->addWidget(line->price.edit);
        line->lot.edit = docFormLine(u"docLineLot"_s, line->lot.loaded, docText("lo", u"Lô"_s));
        line->lot.edit->setFixedWidth(90);
        layout->addWidget(line->lot.edit);
        line->expiry.edit = docFormLine(u"docLineExpiry"_s, line->expiry.loaded,
                                        docText("han_dung", u"Hạn dùng"_s), u"YYYY-MM-DD"_s);
        line->expiry.edit->setFixedWidth(110);
        layout->addWidget(line->expiry.edit);
    }
    QToolButton *remove = setupIconButton(Glyph::xmark, AppColor::danger,
                                          docText("xoa_dong", u"Xóa dòng"_s), u"docLineRemove"_s);
    connect(remove, &QToolButton::clicked, this, [this, raw] { _removeLine(raw); });
    // savingChanged() reaches only the buttons that exist when it runs, so a row built during a
    // save has to take its state here.
    remove->setEnabled(!saving());
    layout->addWidget(remove);
    line->row = row;
    // The row is appended to the layout and its Line to _lines, which keeps the order on screen
    // the same as the order sent.
    _linesColumn->addWidget(row);
    _lines.append(std::move(line));
}

// Finds the line by its address, because positions shift as other lines go. A pointer that is not
// in the list changes nothing.
void DocumentFormDialog::_removeLine(const Line *line)
{
    for (qsizetype i = 0; i < _lines.size(); ++i) {
        if (_lines.at(i).get() != line)
            continue;
        QWidget *row = _lines.at(i)->row;
        // Hiding closes the gap at once, while the deletion waits for the event loop: the click
        // that led here may come from a button inside this very row.
        row->hide();
        row->deleteLater();
        // This releases the Line, so `line` must not be used afterwards.
        _lines.removeAt(i);
        return;
    }
}

// The shape is the same for every type: ids are numbers with 0 for none, texts are trimmed, and
// lines without an item are included too. A new waste document, for example, carries supplier_id 0
// and empty prices unless the form data brought other values.
json::object DocumentFormDialog::body(bool completeNow) const
{
    json::object body;
    body["doc_type"] = toJson(_type);
    body["location_id"] = _store;
    body["to_location_id"] = _targetStore;
    body["supplier_id"] = _supplier;
    body["supplier_invoice_no"] = toJson(_invoice.value().trimmed());
    body["doc_date"] = toJson(_date.value().trimmed());
    body["expected_date"] = toJson(_expected.value().trimmed());
    body["reason"] = toJson(_reason.value().trimmed());
    body["note"] = toJson(_note.value().trimmed());
    // No field edits this link to a purchase order, so it is taken from the loaded document;
    // leaving it out would send the document without it.
    body["purchase_order_id"] = docFormId(member(member(_data, "doc"), "purchase_order_id"));
    body["complete_now"] = completeNow;
    json::array lines;
    for (const auto &line : _lines) {
        json::object l;
        l["item_id"] = line->itemId;
        // The server reads the numbers: they go as typed.
        l["qty"] = toJson(line->qty.value().trimmed());
        l["unit"] = toJson(line->unit);
        l["price"] = toJson(line->price.value().trimmed());
        l["lot_no"] = toJson(line->lot.value().trimmed());
        l["expiry_date"] = toJson(line->expiry.value().trimmed());
        lines.push_back(std::move(l));
    }
    body["lines"] = std::move(lines);
    return body;
}

// Refuses while a save is running, and also after one whose outcome is unknown, since sending
// again could record the document twice.
void DocumentFormDialog::submit(bool completeNow)
{
    if (saving() || maybeSaved())
        return;
    if (completeNow) {
        runDetached(_askAndComplete());
        return;
    }
    // The flag may still be true from a completing save that the server refused. Without this
    // reset, pressing the draft button next would complete the document.
    _completeNow = false;
    save();
}

QCoro::Task<> DocumentFormDialog::_askAndComplete()
{
    const std::weak_ptr<void> alive = _alive;
    const bool yes = co_await confirmDialog(
        this, docText("hoan_tat_phieu", u"Hoàn tất phiếu"_s),
        docText("luu_hoan_tat_hoi",
                u"Lưu và hoàn tất phiếu? Tồn kho sẽ được ghi nhận và không thể hoàn tác."_s));
    // Everything is tested again, as the state may have changed while the question was open.
    // `alive` has to come before saving() and maybeSaved(), which read the dialog itself.
    if (!yes || alive.expired() || saving() || maybeSaved())
        co_return;
    _completeNow = true;
    save();
}

// Searches the panel by type and not through the member pointers, so the remove buttons of the
// rows are covered as well. The call with false enables all it finds, so the disabling in
// _saveFailed() holds only if it comes later.
void DocumentFormDialog::savingChanged(bool saving)
{
    for (QWidget *button : panel()->findChildren<QAbstractButton *>())
        button->setEnabled(!saving);
}

void DocumentFormDialog::_showError(const QString &message)
{
    _error->setText(message);
    _error->setVisible(!message.isEmpty());
}

void DocumentFormDialog::_saveFailed(const QString &message)
{
    _showError(message);
    // The frame holds the draft's button; completing could record the document twice too.
    if (maybeSaved() && _complete)
        _complete->setEnabled(false);
}

QCoro::Task<> DocumentFormDialog::_send()
{
    // Clears the message of the previous attempt, so an old error does not stand there while the
    // new request runs.
    _showError({});
    // Id 0 stands for a new document. Exceptions are not caught here and pass to whoever awaits
    // the task; nothing after the wait touches the dialog, so no test of _alive is needed.
    co_await _repo->saveInventoryDocument(_editId.value_or(0), body(_completeNow));
}

// Replaces the lines with the server's list for the chosen store. The present lines stay until the
// answer is there, so a failed request leaves them as they were.
QCoro::Task<> DocumentFormDialog::_loadCountTemplate()
{
    // A second click during the wait does nothing, and loading cannot start while a save is
    // running.
    if (_loadingTemplate || saving())
        co_return;
    const std::weak_ptr<void> alive = _alive;
    _loadingTemplate = true;
    json::object answer;
    try {
        answer = co_await _repo->inventoryCountTemplate(_store);
    } catch (const ApiException &e) {
        // Once the dialog is gone, neither the flag nor the error label may be touched.
        if (alive.expired())
            co_return;
        _loadingTemplate = false;
        _showError(e.message());
        co_return;
    } catch (...) {
        // Other exceptions go on to the caller, but the flag is cleared first; otherwise the
        // button would do nothing from then on.
        if (!alive.expired())
            _loadingTemplate = false;
        throw;
    }
    if (alive.expired())
        co_return;
    _loadingTemplate = false;
    // Ends because each call removes the line it is given. What the user typed into the old lines
    // is lost here.
    while (!_lines.isEmpty())
        _removeLine(_lines.constLast().get());
    for (const json::object &entry : asList(member(setupBoard(answer), "lines"))) {
        json::object line;
        // Only the item and the quantity are taken over. With no input_qty in the new object,
        // _addLine() falls back to "qty", sets the unit to "stock" and leaves price, lot and
        // expiry empty.
        line["item_id"] = docFormId(member(entry, "item_id"));
        line["qty"] = toJson(asStr(member(entry, "qty")));
        _addLine(line);
    }
}
