#include "modules/tour/vendors/vendors_page.h"

#include "core/action_runner.h"
#include "core/api_client.h"
#include "core/app_theme.h"
#include "core/flow_layout.h"
#include "core/i18n.h"
#include "core/icons.h"
#include "core/json_utils.h"
#include "core/list_frame.h"
#include "core/page_header.h"
#include "core/search_field.h"
#include "core/web_button.h"
#include "core/web_table.h"
#include "modules/tour/planning/plan_fields.h"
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

} // namespace

VendorsPage::VendorsPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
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
    connect(search, &QLineEdit::textChanged, this, [this](const QString &text) { _search = text; });
    flow->addWidget(search);
    if (_canManage()) {
        auto *add =
            new WebButton(vendorsCommon(u"them"_s, u"Thêm"_s),
                          [this] { _gate->run([this] { return _openForm(std::nullopt); }); },
                          {.icon = Glyph::plus, .color = AppColor::success});
        add->setObjectName(u"addVendorButton"_s);
        flow->addWidget(add);
    }
    _column->addWidget(tools);

    _list = new ListFrame(
        [this](qint64 page) { return planPageOf(_repo->vendors(page, _search), page); },
        [this](const ListPage &shown) { return _table(shown.rows); },
        {.pager = ListPager::chevrons,
         .everyRow = true,
         .card = WebCardOptions{.title = vendorsText(u"danh_sach"_s, u"Danh sách nhà cung cấp"_s)},
         .failuresInCard = true});
    connect(_list, &ListFrame::settled, this, [this] {
        holdTourButtons(_gate, this,
                        {u"addVendorButton"_s, u"editVendorButton"_s, u"deleteVendorButton"_s});
    });
    _column->addWidget(_list);
    _column->addStretch(1);
    _list->reload();
}

VendorsPage::~VendorsPage()
{
    _life.end();
}

bool VendorsPage::_canManage() const
{
    return _ctx.can(u"tour.vendors.manage"_s);
}

QWidget *VendorsPage::_table(const QList<json::object> &vendors)
{
    const bool canManage = _canManage();
    QList<WebRow> rows;
    rows.reserve(vendors.size());
    for (const json::object &v : vendors) {
        // Without a readable id an edit would create a copy and a delete address record 0.
        const std::optional<qint64> id = rowId(v);
        QWidget *buttons = tourEditDeleteCell(
            canManage && id.has_value(), u"editVendorButton"_s,
            [this, id] { _gate->run([this, id] { return _openForm(id); }); },
            u"deleteVendorButton"_s, [this, v] { _gate->run([this, v] { return _delete(v); }); });
        WebRow row;
        row << tourOneLine(asStr(member(v, "name")), {}, QFont::DemiBold);
        row << tourOneLine(asStr(member(v, "type")));
        row << tourOneLine(asStr(member(v, "contact_person")));
        row << WebCell(asStr(member(v, "phone")));
        row << tourOneLine(asStr(member(v, "email")));
        row << (asFlag(member(v, "status"))
                    ? WebCell::badge(vendorsCommon(u"hoat_dong"_s, u"Hoạt động"_s),
                                     AppColor::success)
                    : WebCell::badge(vendorsCommon(u"tat"_s, u"Tắt"_s), AppColor::secondary));
        row << WebCell::widget(buttons);
        rows << row;
    }
    const QList<WebCol> cols{
        {vendorsCommon(u"ten"_s, u"Tên"_s), 2},
        {vendorsText(u"loai"_s, u"Loại"_s), 1},
        {vendorsText(u"lien_he"_s, u"Liên hệ"_s), 2},
        {vendorsCommon(u"dien_thoai"_s, u"Điện thoại"_s), 1},
        {u"Email"_s, 2},
        {vendorsCommon(u"trang_thai"_s, u"Trạng thái"_s), 1},
        {{}, 1},
    };
    auto *table =
        new WebTable(cols, std::move(rows),
                     {.emptyText = vendorsText(u"trong"_s, u"Chưa có nhà cung cấp nào."_s)});
    table->setObjectName(u"vendorsTable"_s);
    return table;
}

QCoro::Task<> VendorsPage::_openForm(std::optional<qint64> id)
{
    std::optional<json::object> record;
    if (id) {
        const std::weak_ptr<void> alive = _life.watch();
        record = co_await _list->recordFor(_repo->vendor(*id));
        if (alive.expired() || !record)
            co_return;
    }
    VendorSave save = [this, id](json::object body) {
        return _list->saveThenReload(_repo->saveVendor(std::move(body), id));
    };
    co_await showVendorForm(this, std::move(record), std::move(save));
}

QCoro::Task<> VendorsPage::_delete(json::object row)
{
    const QString question = vendorsText(u"xoa_noi_dung"_s, u"Xóa nhà cung cấp \"{name}\"?"_s,
                                         {{u"name"_s, toJson(asStr(member(row, "name")))}});
    ListDelete step{.question = question, .id = rowId(row), .remove = [this](qint64 id) {
                        return withoutAnswer(_repo->deleteVendor(id));
                    }};
    co_await _list->deleteAfterQuestion(std::move(step));
}
