#include "modules/tour/tours/tour_list_page.h"

#include "core/api_client.h"
#include "core/app_theme.h"
#include "core/i18n.h"
#include "core/icons.h"
#include "core/json_utils.h"
#include "core/list_parts.h"
#include "core/notices.h"
#include "core/page_header.h"
#include "core/question_dialog.h"
#include "core/search_field.h"
#include "core/web_button.h"
#include "core/web_card.h"
#include "core/web_table.h"
#include "modules/tour/tour_list_steps.h"
#include "modules/tour/tour_ui.h"
#include "modules/tour/tours/tour_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString tourListText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.tour_tours."_s + key, fallback, params);
}

QString tourListCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

QString tourDeleteQuestion(const json::object &row)
{
    return tourListText(u"xac_nhan_xoa"_s, u"Xóa tour \"{name}\"?"_s,
                        {{u"name"_s, toJson(asStr(member(row, "name")))}});
}

QString tourDuration(const json::object &row)
{
    return QString::number(asInt(member(row, "duration_days")).value_or(0)) + u"D/"_s +
           QString::number(asInt(member(row, "duration_nights")).value_or(0)) + u'N';
}

} // namespace

TourListPage::TourListPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    setObjectName(u"tourListPage"_s);

    QList<QWidget *> actions;
    WebButton *refresh = reloadButton([this] { _load(); });
    refresh->setObjectName(u"reloadButton"_s);
    actions << refresh;
    if (_ctx.can(u"tour.tours.create"_s)) {
        auto *add = new WebButton(tourListText(u"them"_s, u"Thêm Tour"_s),
                                  [this] { _openForm(std::nullopt); }, {.icon = Glyph::plus});
        add->setObjectName(u"addTourButton"_s);
        actions << add;
    }

    _column = tourPageColumn(this);
    _column->addWidget(new PageHeader(tourListText(u"title"_s, u"Quản lý Tour"_s), actions));

    auto *cardContent = new QWidget;
    auto *cardColumn = new QVBoxLayout(cardContent);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    _searchField =
        searchField(tourListText(u"tim_kiem"_s, u"Tìm tour..."_s), 320, [this] { _search(); });
    _searchField->setObjectName(u"tourSearch"_s);
    cardColumn->addWidget(_searchField, 0, Qt::AlignLeft);
    auto *holder = new QWidget;
    _bodyLayout = new QVBoxLayout(holder);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    cardColumn->addWidget(holder);
    _card = new WebCard(cardContent, {.accent = AppColor::border});
    _column->addWidget(_card);
    _column->addStretch(1);

    _render();
    _load();
}

TourListPage::~TourListPage()
{
    _life.end();
}

void TourListPage::_load()
{
    runDetached(_loadTask(), {}, &_life);
}

QCoro::Task<> TourListPage::_loadTask()
{
    QCoro::Task<json::object> fetch = _repo->tours(_page, _term);
    const std::function<void(json::object)> apply = [this](json::object answer) {
        _data = TourPage::fromJson(answer);
        _error.reset();
    };
    const std::weak_ptr<void> alive = _life.watch();
    if (co_await tourLoadLatest(alive, &_seq, std::move(fetch), apply, &_error))
        _render();
}

void TourListPage::_search()
{
    _term = _searchField->text().trimmed();
    _page = 1;
    _load();
}

void TourListPage::_render()
{
    dropTourWidgets({&_body, &_errorLabel});
    if (_error) {
        _card->hide();
        _errorLabel = errorText(*_error);
        _column->insertWidget(1, _errorLabel);
        return;
    }
    _card->show();
    if (!_data) {
        _body = loadingSpinnerRow(12);
    } else {
        _body = new QWidget;
        auto *column = new QVBoxLayout(_body);
        column->setContentsMargins(0, 8, 0, 0);
        column->addWidget(_table());
        column->addWidget(_pager());
    }
    _bodyLayout->addWidget(_body);
}

QWidget *TourListPage::_table()
{
    const bool canEdit = _ctx.can(u"tour.tours.edit"_s);
    const bool canDelete = _ctx.can(u"tour.tours.delete"_s);
    QList<WebRow> rows;
    rows.reserve(_data->items.size());
    for (const json::object &tour : _data->items) {
        auto *buttons = new QWidget;
        auto *line = new QHBoxLayout(buttons);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        if (tourRowId(tour)) {
            if (canEdit)
                line->addWidget(tourRowButton(
                    Glyph::pen, AppColor::secondary, tourListCommon(u"sua"_s, u"Sửa"_s),
                    u"editTourButton"_s, [this, tour] { _openForm(tour); }));
            if (canDelete)
                line->addWidget(tourRowButton(
                    Glyph::trash, AppColor::danger, tourListCommon(u"xoa"_s, u"Xóa"_s),
                    u"deleteTourButton"_s, [this, tour] { runDetached(_delete(tour), {}, &_life); },
                    true));
        }
        line->addStretch(1);
        const QString typeLabel = asStr(member(tour, "type_label"));
        WebRow row;
        row << WebCell::plain(asStr(member(tour, "name")), AppColor::primary, QFont::Bold);
        row << (typeLabel.isEmpty() ? WebCell() : WebCell::badge(typeLabel, AppColor::info));
        row << WebCell(tourDuration(tour));
        row << WebCell(formatMoney(member(tour, "base_price")));
        row << (asFlag(member(tour, "status"))
                    ? WebCell::badge(tourListCommon(u"hoat_dong"_s, u"Hoạt động"_s),
                                     AppColor::success)
                    : WebCell::badge(tourListCommon(u"tat"_s, u"Tắt"_s), AppColor::secondary));
        row << WebCell::widget(buttons);
        rows << row;
    }
    const QList<WebCol> cols{
        {tourListCommon(u"ten"_s, u"Tên"_s), 5},
        {tourListCommon(u"loai"_s, u"Loại"_s), 2},
        {tourListText(u"thoi_luong"_s, u"Thời lượng"_s), 2},
        {tourListText(u"gia"_s, u"Giá cơ bản"_s), 2},
        {tourListCommon(u"trang_thai"_s, u"Trạng thái"_s), 2},
        {{}, 3},
    };
    auto *table =
        new WebTable(cols, std::move(rows),
                     {.emptyText = tourListText(u"khong_co"_s, u"Không tìm thấy tour nào."_s)});
    table->setObjectName(u"toursTable"_s);
    return table;
}

QWidget *TourListPage::_pager()
{
    // The loaded page's own numbers; a page size of 0 puts every row on one page.
    const TourPage &p = *_data;
    const qint64 perPage = p.perPage > 0 ? p.perPage : std::max<qint64>(p.total, 1);
    return listPager(p.total, p.page, perPage, [this](qint64 page) {
        _page = page;
        _load();
    });
}

void TourListPage::_openForm(std::optional<json::object> row)
{
    runThenIfChanged(
        showTourForm(this, *_repo, std::move(row)), [this] { _load(); }, _life);
}

QCoro::Task<> TourListPage::_delete(json::object row)
{
    const std::optional<qint64> id = tourRowId(row);
    if (_deleting || !id)
        co_return;
    auto alive = _life.watch();
    const bool yes =
        co_await askYesNo(this, tourListText(u"xoa_tour"_s, u"Xóa tour"_s), tourDeleteQuestion(row),
                          u"OK"_s, tourListCommon(u"huy"_s, u"Hủy"_s));
    if (!yes || alive.expired() || _deleting)
        co_return;
    _deleting = true;
    try {
        co_await _repo->deleteTour(*id);
    } catch (const ApiException &e) {
        if (alive.expired())
            co_return;
        _deleting = false;
        showSnack(this, e.message(), {.error = true});
        co_return;
    }
    if (alive.expired())
        co_return;
    _deleting = false;
    _load();
}
