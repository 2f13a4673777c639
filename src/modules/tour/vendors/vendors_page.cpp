/*
 * Shows the vendors as a searchable list and lets staff with the manage right add, edit and delete
 * them. The constructor describes the list to tourListFrame as a set of callbacks: fetching a
 * page, making a row's cells, opening the form and deleting. Editing first fetches the vendor's
 * own record and then shows the form. The form's save goes back through the list, which reloads
 * after it, while _gate keeps the writes from overlapping.
 */
#include "modules/tour/vendors/vendors_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/search_field.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/tour_list_body.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"
#include "modules/tour/vendors/vendor_form_dialog.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString vendorsText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.tour_vendors."_s + key, fallback, params);
}

QString vendorsCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

// The cells must keep the order of the `columns` given in the constructor, from name to status; a
// change to one needs the same change in the other.
WebRow vendorCells(const json::object &v)
{
    WebRow row;
    row << tourOneLine(asStr(member(v, "name")), {}, QFont::DemiBold);
    row << tourOneLine(asStr(member(v, "type")));
    row << tourOneLine(asStr(member(v, "contact_person")));
    row << WebCell(asStr(member(v, "phone")));
    row << tourOneLine(asStr(member(v, "email")));
    row << tourActiveBadge(asFlag(member(v, "status")));
    return row;
}

} // namespace

VendorsPage::VendorsPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    // _list is null at this point. This callback and the search field's below read the member only
    // when they run, after the constructor has set it.
    _gate = new ActionRunner(this, [this] { return _list->load(); });
    setObjectName(u"vendorsPage"_s);
    _column = tourPageColumn(this);
    _column->addWidget(new PageHeader(vendorsText(u"title"_s, u"Nhà cung cấp"_s)));

    auto *tools = new QWidget;
    auto *flow = new FlowLayout(8, 8, tools);
    flow->setContentsMargins(0, 0, 0, 0);
    QLineEdit *search =
        searchField(vendorsCommon(u"tim_kiem"_s, u"Tìm kiếm"_s), 220, [this] { _list->restart(); });
    search->setObjectName(u"vendorsSearch"_s);
    // Follows each keystroke but loads nothing itself. A fetch reads _search when it starts, so a
    // page change after typing already uses the new text.
    connect(search, &QLineEdit::textChanged, this, [this](const QString &text) { _search = text; });
    flow->addWidget(search);
    // Decided once, when the page is built, unlike the row buttons, for which the list is given a
    // callback to ask.
    if (_canManage()) {
        auto *add =
            new WebButton(vendorsCommon(u"them"_s, u"Thêm"_s),
                          [this] { _gate->run([this] { return _openForm(std::nullopt); }); },
                          {.icon = Glyph::plus, .color = AppColor::success});
        add->setObjectName(u"addVendorButton"_s);
        flow->addWidget(add);
    }
    _column->addWidget(tools);

    // The edit callback receives only an id, because _openForm fetches the record itself. `held`
    // names the add button, which stands outside the list but starts its work through the same
    // gate, so it has to be held along with the row buttons.
    _list = tourListFrame(
        this, _gate,
        {.title = vendorsText(u"danh_sach"_s, u"Danh sách nhà cung cấp"_s),
         .fetch = [this](qint64 page) { return planPageOf(_repo->vendors(page, _search), page); },
         .everyRow = true,
         .columns = {{vendorsCommon(u"ten"_s, u"Tên"_s), 2},
                     {vendorsText(u"loai"_s, u"Loại"_s), 1},
                     {vendorsText(u"lien_he"_s, u"Liên hệ"_s), 2},
                     {vendorsCommon(u"dien_thoai"_s, u"Điện thoại"_s), 1},
                     {u"Email"_s, 2},
                     {vendorsCommon(u"trang_thai"_s, u"Trạng thái"_s), 1}},
         .cells = vendorCells,
         .tableName = u"vendorsTable"_s,
         .emptyText = vendorsText(u"trong"_s, u"Chưa có nhà cung cấp nào."_s),
         .canManage = [this] { return _canManage(); },
         .editName = u"editVendorButton"_s,
         .edit = [this](std::optional<qint64> id) { return _openForm(id); },
         .deleteName = u"deleteVendorButton"_s,
         .deleteQuestion =
             [](const json::object &row) {
                 // A vendor named "Sao Mai" gives, with the fallback text, the question: Xóa nhà
                 // cung cấp "Sao Mai"?
                 return vendorsText(u"xoa_noi_dung"_s, u"Xóa nhà cung cấp \"{name}\"?"_s,
                                    {{u"name"_s, toJson(asStr(member(row, "name")))}});
             },
         .deleteRecord = [this](qint64 id) { return withoutAnswer(_repo->deleteVendor(id)); },
         .held = {u"addVendorButton"_s}});
    _column->addWidget(_list);
    _column->addStretch(1);
    // The first load waits until _list is assigned, since the callbacks go through that member.
    _list->reload();
}

VendorsPage::~VendorsPage()
{
    // Makes the watches handed out by _life expire, which is how an _openForm still waiting for
    // its record learns that the page is gone.
    _life.end();
}

// The single right behind adding, editing and deleting, so the add button and the row buttons
// follow the same rule.
bool VendorsPage::_canManage() const
{
    return _ctx.can(u"tour.vendors.manage"_s);
}

// Without an id it opens an empty form. The coroutine ends only when the form has closed, so an
// add started through _gate counts as running for as long as the dialog is open.
QCoro::Task<> VendorsPage::_openForm(std::optional<qint64> id)
{
    std::optional<json::object> record;
    if (id) {
        // Taken before the wait, because the page may be destroyed during it. The watch is a local
        // of the coroutine and can be tested afterwards without touching the page.
        const std::weak_ptr<void> alive = _life.watch();
        record = co_await _list->recordFor(_repo->vendor(*id));
        // Leaves before any member is used if the page is gone, and opens no form if the record
        // did not arrive; an empty one would look like a new vendor.
        if (alive.expired() || !record)
            co_return;
    }
    // Keeps its own copy of the id, and an empty one makes the save a creation. It may be called
    // again after a failed save, each time with a newly built body.
    VendorSave save = [this, id](json::object body) {
        return _list->saveThenReload(_repo->saveVendor(std::move(body), id));
    };
    // The last step: no member is used after this wait, so it needs no second look at the watch.
    co_await showVendorForm(this, std::move(record), std::move(save));
}
