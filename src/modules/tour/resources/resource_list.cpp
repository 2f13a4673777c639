/*
 * Lists the operation resources of one kind and lets permitted staff add, edit and delete them.
 * `_kind` decides the form's fields, the table's columns and the repository calls, so these places
 * must be changed together. Each load also brings the vendors, which name a vehicle's supplier in
 * the table and fill the form's dropdown. Add, edit and delete go through one action runner; a
 * save passes from the form through a wrapper that also shows failures as a notice, and the list
 * is reloaded when the server may have changed.
 */
#include "modules/tour/resources/resource_list.h"

#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/plain_notice.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/tour_sales_form.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kResourceFormWidth = 420;

QString resourcesText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_ops_res."_s + key, fallback);
}

QString resourcesCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

// The form's text fields of a kind, in their order: key and label.
QList<std::pair<const char *, QString>> resourceTextFields(const QString &kind)
{
    // The first item of each pair serves three times: as the key read from the record, as the key
    // written to the body, and as the end of the field's object name. Kinds other than "drivers"
    // and "vehicles" get the last set.
    if (kind == u"drivers")
        return {{"name", resourcesCommon(u"ten"_s, u"Tên"_s)},
                {"phone", resourcesCommon(u"dien_thoai"_s, u"Điện thoại"_s)},
                {"license_number", resourcesText(u"bang_lai"_s, u"Bằng lái"_s)}};
    if (kind == u"vehicles")
        return {{"plate_number", resourcesText(u"bien_so"_s, u"Biển số"_s)},
                {"type", resourcesText(u"loai_xe"_s, u"Loại xe"_s)}};
    return {{"name", resourcesCommon(u"ten"_s, u"Tên"_s)},
            {"phone", resourcesCommon(u"dien_thoai"_s, u"Điện thoại"_s)},
            {"email", resourcesCommon(u"email"_s, u"Email"_s)},
            {"languages", resourcesText(u"ngon_ngu"_s, u"Ngôn ngữ"_s)}};
}

using ResourceWrite = std::function<QCoro::Task<json::object>(json::object body)>;

// The add and edit form of one record. "Lưu" sends the body; a refusal keeps the form open
// with everything typed, its message in the form and as a notice.
class ResourceFormDialog : public TourSalesForm {
public:
    // Without `row` the form adds a record; with one it is filled from it. `vendors` is used only
    // for vehicles.
    ResourceFormDialog(QString kind, std::optional<json::object> row, QList<json::object> vendors,
                       ResourceWrite write, QWidget *parent);

protected:
    QCoro::Task<> save() override;

private:
    // Collects the body from the fields as they stand at the moment of the call. The record's id
    // is not part of it: the write function already holds it.
    json::object _body() const;

    QString _kind;
    ResourceWrite _write;
    // The text fields of the kind with their keys, in the order shown. `_body` walks this list, so
    // a field added to resourceTextFields is sent without further work.
    QList<std::pair<const char *, QLineEdit *>> _texts;
    // Stays null for kinds other than "vehicles", so it may be read only under the same test of
    // the kind.
    QLineEdit *_seats = nullptr;
    QLineEdit *_notes = nullptr;
    // Here 0 means no vendor. It is turned into null when the body is built.
    qint64 _vendorId = 0;
    // Kept as the number 1 for active or 0 for inactive, the form in which it is sent.
    qint64 _status = 1;
};

// Builds the fields in the order in which they appear. The base class is initialised first and
// needs only to know whether there is a row, which chooses between the titles "Sửa" and "Thêm".
ResourceFormDialog::ResourceFormDialog(QString kind, std::optional<json::object> row,
                                       QList<json::object> vendors, ResourceWrite write,
                                       QWidget *parent)
    : TourSalesForm(u"resourceForm"_s, u"resourceForm"_s,
                    row ? resourcesCommon(u"sua"_s, u"Sửa"_s)
                        : resourcesCommon(u"them"_s, u"Thêm"_s),
                    parent),
      _kind(std::move(kind)), _write(std::move(write))
{
    setCreates(!row);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    QList<QWidget *> order;
    // Adds one labelled text field, filled with `text`, and notes it in `order`. For the key
    // "phone" the object name is "resource_phone".
    const auto line = [&](const char *key, const QString &label, const QString &text) {
        auto *field = new QLineEdit(text);
        field->setObjectName(u"resource_"_s + QLatin1StringView(key));
        column->addWidget(formField(label, field));
        order << field;
        return field;
    };
    for (const auto &[key, label] : resourceTextFields(_kind))
        _texts.append({key, line(key, label, planText(row, key))});
    if (_kind == u"vehicles") {
        _seats = line("seats", resourcesText(u"so_cho"_s, u"Số chỗ"_s), planText(row, "seats"));
        // This is a hint to input methods and no validator, so other text can still end up in the
        // field. It is read as a number only in `_body`.
        _seats->setInputMethodHints(Qt::ImhDigitsOnly);
        // A new vehicle and one without a readable vendor id both start at 0, which matches the
        // first choice, "-- Không --".
        _vendorId = row ? asInt(member(*row, "vendor_id")).value_or(0) : 0;
        FormDropdown<qint64>::Options choices;
        choices.append({0, t(u"admin.app.tour_operations.khong"_s, u"-- Không --"_s)});
        // as_const keeps the loop from detaching the shared list, which would copy it for nothing.
        for (const json::object &v : std::as_const(vendors))
            choices.append({asInt(member(v, "id")).value_or(0), asStr(member(v, "name"))});
        auto *vendor = formDropdown<qint64>(
            _vendorId, choices, [this](std::optional<qint64> v) { _vendorId = v.value_or(0); });
        vendor->setObjectName(u"resource_vendor_id"_s);
        column->addWidget(formField(resourcesText(u"ncc"_s, u"Nhà cung cấp"_s), vendor));
        order << vendor;
    }
    _notes = line("notes", resourcesCommon(u"ghi_chu"_s, u"Ghi chú"_s), planText(row, "notes"));
    // The condition covers the whole `||`: a new record starts active, and so does an existing one
    // whose status is missing, through the default of true. Only a status read as false gives 0.
    _status = !row || asFlag(member(*row, "status"), true) ? 1 : 0;
    // The callback keeps `_status` in step with the dropdown. An empty choice counts as active.
    auto *status =
        formDropdown<qint64>(_status,
                             {{1, resourcesText(u"hoat_dong"_s, u"Hoạt động"_s)},
                              {0, resourcesText(u"ngung"_s, u"Ngừng"_s)}},
                             [this](std::optional<qint64> v) { _status = v.value_or(1); });
    status->setObjectName(u"resource_status"_s);
    column->addWidget(formField(resourcesCommon(u"trang_thai"_s, u"Trạng thái"_s), status));
    order << status;
    layOut(content, column, kResourceFormWidth, 480, order);
}

// A vehicle's body has status, plate_number, type, seats, vendor_id and notes; a driver's has
// status, name, phone, license_number and notes.
json::object ResourceFormDialog::_body() const
{
    json::object body;
    body["status"] = _status;
    for (const auto &[key, field] : _texts)
        body[key] = toJson(field->text());
    if (_kind == u"vehicles") {
        body["seats"] = planWhole(_seats->text(), 0);
        // With no vendor chosen the key is still sent, as null, so that the server is told of a
        // vendor taken away and not merely left without the key.
        body["vendor_id"] = _vendorId == 0 ? json::value(nullptr) : json::value(_vendorId);
    }
    body["notes"] = toJson(_notes->text());
    return body;
}

QCoro::Task<> ResourceFormDialog::save()
{
    // Calling an empty std::function would throw, so a form without a write does nothing on save.
    if (!_write)
        co_return;
    json::object body = _body();
    // The body is captured by value and copied for each call. Running the write more than once
    // therefore sends the same content, whatever is typed in the meantime.
    const Write write = [this, body] { return _write(body); };
    co_await submit(write);
}

// Runs `write`; a failure shows as a notice too (what writeOutcome says of it), then fails as
// it did, so that the form still tells a refusal from a save that may have been done.
QCoro::Task<json::object> resourceNoticedWrite(ResourceWrite write, json::object body,
                                               QPointer<QWidget> context)
{
    // Holds the failure beyond the catch block, so that it can first be shown and then be passed
    // on.
    std::exception_ptr failure;
    json::object answer;
    try {
        answer = co_await write(std::move(body));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The write may have outlived the widget. The QPointer is null by then and the notice is
        // dropped, while the failure is still passed on below.
        if (context)
            showPlainNotice(context, writeOutcome(failure).text);
        // Without this the caller would get the empty `answer` and take the failed save for a
        // success.
        std::rethrow_exception(failure);
    }
    co_return answer;
}

} // namespace

// The runner and the list refer to each other through callbacks that run later, so `_gate` can be
// made before `_list` exists. The load is started last, when the handlers are in place.
ResourceList::ResourceList(TourRepository &repo, ModuleContext ctx, QString kind, QWidget *parent)
    : QWidget(parent), _repo(&repo), _ctx(std::move(ctx)), _kind(std::move(kind))
{
    _gate = new ActionRunner(this, [this] { return _list->load(); });
    setObjectName(u"resourceList_"_s + _kind);
    _column = tourPageColumn(this);
    if (_canManage()) {
        auto *add =
            new WebButton(resourcesCommon(u"them"_s, u"Thêm"_s),
                          [this] { _gate->run([this] { return _openForm(std::nullopt); }); },
                          {.icon = Glyph::plus, .color = AppColor::success});
        add->setObjectName(u"addResourceButton"_s);
        _column->addWidget(add, 0, Qt::AlignRight);
    }
    _list = new ListFrame(
        [this](qint64) {
            return readAs<json::object>(_repo->operationResources(_kind), [](json::object answer) {
                json::object data = planData(answer);
                // Read before `data` moves into the page.
                QList<json::object> rows = asList(member(data, "items"));
                return wholeList(std::move(rows), std::move(data));
            });
        },
        [this](const ListPage &shown) { return _table(shown.rows); },
        {.card = WebCardOptions{}, .failuresInCard = true});
    // Vendors come with each answer, next to the items. The table finds supplier names in this
    // list, and the edit form copies it when it opens.
    _list->setOnLoaded(
        [this](const ListPage &shown) { _vendors = asList(member(shown.answer, "vendors")); });
    // Each table build creates new edit and delete buttons, so the runner has to be given them
    // again whenever the list settles. They are found by object name, which must match the names
    // used here and in `_table`.
    connect(_list, &ListFrame::settled, this, [this] {
        holdTourButtons(
            _gate, this,
            {u"addResourceButton"_s, u"editResourceButton"_s, u"deleteResourceButton"_s});
    });
    _column->addWidget(_list);
    _column->addStretch(1);
    _list->reload();
}

ResourceList::~ResourceList()
{
    // From here on the watches taken in `_openForm` are expired, so a form that ends later no
    // longer reloads this list.
    _life.end();
}

bool ResourceList::_canManage() const
{
    return _ctx.can(u"tour.operations.manage"_s);
}

// Each kind has six columns, the last without a heading for the row's buttons. `_table` must add
// its cells in the same number and order.
QList<WebCol> ResourceList::_columns() const
{
    const WebCol status{resourcesCommon(u"trang_thai"_s, u"Trạng thái"_s), 1};
    if (_kind == u"drivers")
        return {{resourcesCommon(u"ten"_s, u"Tên"_s), 2},
                {resourcesCommon(u"dien_thoai"_s, u"Điện thoại"_s), 2},
                {resourcesText(u"bang_lai"_s, u"Bằng lái"_s), 2},
                {resourcesCommon(u"ghi_chu"_s, u"Ghi chú"_s), 2},
                status,
                {{}, 1}};
    if (_kind == u"vehicles")
        return {{resourcesText(u"bien_so"_s, u"Biển số"_s), 2},
                {resourcesText(u"loai_xe"_s, u"Loại xe"_s), 2},
                {resourcesText(u"so_cho"_s, u"Số chỗ"_s), 1},
                {resourcesText(u"ncc"_s, u"Nhà cung cấp"_s), 2},
                status,
                {{}, 1}};
    return {{resourcesCommon(u"ten"_s, u"Tên"_s), 2},
            {resourcesCommon(u"dien_thoai"_s, u"Điện thoại"_s), 2},
            {resourcesCommon(u"email"_s, u"Email"_s), 2},
            {resourcesText(u"ngon_ngu"_s, u"Ngôn ngữ"_s), 2},
            status,
            {{}, 1}};
}

QString ResourceList::_vendorName(std::optional<qint64> id) const
{
    // Needed because two empty optionals compare equal: without this test a vehicle with no vendor
    // would take the name of the first vendor whose id can't be read.
    if (!id)
        return {};
    for (const json::object &v : _vendors)
        if (asInt(member(v, "id")) == id)
            return asStr(member(v, "name"));
    // An id that is not in the loaded list leaves the cell blank.
    return {};
}

// Every row gets four cells that depend on the kind, then the status and the buttons, six in all
// as in `_columns`.
QWidget *ResourceList::_table(const Rows &items)
{
    const bool canManage = _canManage();
    QList<WebRow> rows;
    rows.reserve(items.size());
    for (const json::object &r : items) {
        WebRow row;
        if (_kind == u"vehicles") {
            row << tourOneLine(asStr(member(r, "plate_number")));
            row << tourOneLine(asStr(member(r, "type")));
            const std::optional<qint64> seats = asInt(member(r, "seats"));
            // Unreadable or missing seats stay blank, which keeps them apart from a stored 0.
            row << WebCell(seats ? QString::number(*seats) : QString());
            row << tourOneLine(_vendorName(asInt(member(r, "vendor_id"))));
        } else {
            // Drivers and the remaining kinds share the name and phone cells. The flag chooses the
            // other two: licence number and notes for drivers, email and languages otherwise.
            const bool drivers = _kind == u"drivers";
            row << tourOneLine(asStr(member(r, "name")));
            row << WebCell(asStr(member(r, "phone")));
            row << tourOneLine(asStr(member(r, drivers ? "license_number" : "email")));
            row << tourOneLine(asStr(member(r, drivers ? "notes" : "languages")));
        }
        row << (asFlag(member(r, "status"))
                    ? WebCell::badge(resourcesText(u"hoat_dong"_s, u"Hoạt động"_s),
                                     AppColor::success)
                    : WebCell::badge(resourcesText(u"ngung"_s, u"Ngừng"_s), AppColor::secondary));
        // Without a usable id an edit would save a new record and a delete address record 0.
        const bool usable = rowId(r).has_value();
        // Both actions capture their own copy of the row, as `items` need not exist any more when
        // a button is pressed. The inner lambda copies it again for the run itself. Without the
        // permission or an id the cell is told to offer neither action.
        row << WebCell::widget(tourEditDeleteCell(
            canManage && usable, u"editResourceButton"_s,
            [this, r] { _gate->run([this, r] { return _openForm(r); }); },
            u"deleteResourceButton"_s,
            [this, r] { _gate->run([this, r] { return _delete(r); }); }));
        rows << row;
    }
    auto *table = new WebTable(_columns(), std::move(rows),
                               {.emptyText = resourcesText(u"trong"_s, u"Chưa có mục nào."_s)});
    table->setObjectName(u"resourcesTable"_s);
    return table;
}

// Serves both uses: without `existing` it adds, with it it edits. It ends after the reload, so the
// runner's turn lasts until the list shows the saved record.
QCoro::Task<> ResourceList::_openForm(std::optional<json::object> existing)
{
    auto alive = _life.watch();
    const std::optional<qint64> id = existing ? rowId(*existing) : std::nullopt;
    // Tells a record without an id from a true add. In both cases `id` is empty, and the save call
    // below has nothing but the id to tell the two apart.
    if (existing && !id)
        co_return;
    const QString kind = _kind;
    // The id is fixed when the form opens: empty for an add, the record's own for an edit. The
    // form itself never sees it.
    ResourceWrite write = [this, kind, id](json::object body) -> QCoro::Task<json::object> {
        return _repo->saveOperationResource(kind, std::move(body), id);
    };
    // A refusal also shows as a notice at the foot of the window.
    ResourceWrite noticed = [this, write](json::object body) {
        return resourceNoticedWrite(write, std::move(body), QPointer<QWidget>(this));
    };
    // A copy for the form, so that a list load in the meantime does not alter its vendor choices.
    QList<json::object> vendors = _vendors;
    const DialogEnd saved = co_await openSavingDialog(new ResourceFormDialog(
        kind, std::move(existing), std::move(vendors), std::move(noticed), this));
    // Asks whether the server may have changed, not whether the save succeeded, so an uncertain
    // save refreshes the list too. The lifetime is tested because the page can vanish while the
    // form is open.
    if (saved.changedServer() && !alive.expired())
        co_await _list->load();
}

// Supplies only the question, the id and the call; the list runs the steps. The row is taken by
// value because a coroutine's reference parameter could outlive what it refers to.
QCoro::Task<> ResourceList::_delete(json::object row)
{
    const QString question = resourcesText(u"xoa_noi_dung"_s, u"Xóa mục này?"_s);
    ListDelete step{
        .question = question, .id = rowId(row), .remove = [this, kind = _kind](qint64 id) {
            return withoutAnswer(_repo->deleteOperationResource(kind, id));
        }};
    co_await _list->deleteAfterQuestion(std::move(step));
}
