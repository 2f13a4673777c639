/*
 * Lists the dynamic pricing rules in a table and lets permitted staff add, edit and delete them.
 * One request brings both the rules and the tours a rule can target; the tours are kept in _tours
 * for the form. The add, edit and delete buttons start their work through _gate, which runs
 * _openForm or _delete as a coroutine. After a save that may have reached the server, the list is
 * loaded again, and its table and row buttons are built anew.
 */
#include "modules/tour/pricing/pricing_rules_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/number_text.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/tour/pricing/pricing_rule_form.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString pricingText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.tour_pricing."_s + key, fallback, params);
}

} // namespace

TourPricingRulesPage::TourPricingRulesPage(ModuleContext ctx, QString key, TourRepository &repo,
                                           QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    // The lambda looks up _list when it is called, not when it is made, so the runner can be
    // created before the list exists.
    _gate = new ActionRunner(this, [this] { return _list->load(); });
    setObjectName(u"tourPricingRulesPage"_s);
    QList<QWidget *> actions;
    // Without the permission the button is not created at all, instead of being shown disabled.
    if (_canManage()) {
        auto *add =
            new WebButton(pricingText(u"them"_s, u"Thêm quy tắc"_s),
                          [this] { _gate->run([this] { return _openForm(std::nullopt); }); },
                          {.icon = Glyph::plus, .color = AppColor::success});
        add->setObjectName(u"addPricingRuleButton"_s);
        actions << add;
    }
    _column = tourPageColumn(this);
    _column->addWidget(new PageHeader(pricingText(u"title"_s, u"Giá động"_s), actions));
    // The page number is ignored because the answer holds the whole list of rules at once.
    _list = new ListFrame(
        [this](qint64) {
            return readAs<json::object>(_repo->pricingRules(), [](json::object answer) {
                json::object data = tourAnswerData(answer);
                // Read before `data` moves into the page.
                QList<json::object> rows = asList(member(data, "rules"));
                return wholeList(std::move(rows), std::move(data));
            });
        },
        [this](const ListPage &shown) { return _table(shown.rows); },
        {.card = WebCardOptions{.title = pricingText(u"danh_sach"_s, u"Quy tắc giá động"_s)},
         .failuresInCard = true});
    // `data` was passed along with the rows, so it arrives here as the page's answer and "tours"
    // can be read from it. The form's choices are thus as fresh as the table.
    _list->setOnLoaded(
        [this](const ListPage &shown) { _tours = asList(member(shown.answer, "tours")); });
    // A new table brings new row buttons the gate does not know yet, so they are tied to it again
    // each time the list settles. They are given by object name: renaming a button in the
    // constructor or in _table means changing it here too.
    connect(_list, &ListFrame::settled, this, [this] {
        holdTourButtons(
            _gate, this,
            {u"addPricingRuleButton"_s, u"editPricingRuleButton"_s, u"deletePricingRuleButton"_s});
    });
    _column->addWidget(_list);
    _column->addStretch(1);
    // Comes last so that the first answer already finds the loaded and settled handlers in place.
    _list->reload();
}

TourPricingRulesPage::~TourPricingRulesPage()
{
    // Runs before the members and child widgets are destroyed, so a coroutine that resumes later
    // sees its watch expired and leaves _list alone.
    _life.end();
}

QString TourPricingRulesPage::_num(const json::value &v)
{
    return v.is_null() ? QString() : shortNumberText(asDouble(v));
}

// Joins the label and the limits that are set. With days_before, a null minimum and a maximum of
// 3, it gives the label followed by "≤ 3"; with 50 and 80 on an occupancy rule, "≥ 50 ≤ 80". A
// type other than days_before is labelled as occupancy.
QString TourPricingRulesPage::_condition(const json::object &rule)
{
    QStringList parts;
    parts << (asStr(member(rule, "rule_type")) == u"days_before"_s
                  ? pricingText(u"days_before"_s, u"Số ngày trước khởi hành"_s)
                  : pricingText(u"occupancy"_s, u"Tỉ lệ lấp đầy"_s));
    const json::value &low = member(rule, "threshold_min");
    if (!low.is_null())
        parts << u"≥ "_s + _num(low);
    const json::value &high = member(rule, "threshold_max");
    if (!high.is_null())
        parts << u"≤ "_s + _num(high);
    // A label translated to empty text would otherwise leave a leading space.
    parts.removeAll(QString());
    return parts.join(u' ');
}

// The plus sign is added by hand, while a minus comes with the number text itself. So 10 as a
// percentage gives "+10%", -50000 as a fixed amount gives "-50000", and a percentage of 0 gets no
// sign.
QString TourPricingRulesPage::_adjustment(const json::object &rule)
{
    const json::value &value = member(rule, "adjustment_value");
    return (asDouble(value) > 0 ? u"+"_s : QString()) + _num(value) +
           (asStr(member(rule, "adjustment_type")) == u"percent"_s ? u"%"_s : QString());
}

QColor TourPricingRulesPage::_adjustmentColor(const json::object &rule)
{
    return asDouble(member(rule, "adjustment_value")) < 0 ? AppColor::danger : AppColor::success;
}

bool TourPricingRulesPage::_canManage() const
{
    return _ctx.can(u"tour.pricing.manage"_s);
}

QWidget *TourPricingRulesPage::_table(const QList<json::object> &rules)
{
    const bool canManage = _canManage();
    QList<WebRow> rows;
    rows.reserve(rules.size());
    for (const json::object &rule : rules) {
        // The cell is made even when it stays without buttons, so that the row keeps seven cells
        // to match the seven columns below.
        auto *buttons = new QWidget;
        auto *line = new QHBoxLayout(buttons);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(2);
        // Without a readable id an edit would create a new rule and a delete address record 0.
        if (canManage && rowId(rule)) {
            // The lambdas copy the rule, since `rules` belongs to the caller and may be gone when
            // the button is pressed. The outer one hands the work to the gate, the inner one
            // starts the coroutine.
            line->addWidget(tourRowButton(
                Glyph::pen, AppColor::primary, t(u"admin.app.common.sua"_s, u"Sửa"_s),
                u"editPricingRuleButton"_s,
                [this, rule] { _gate->run([this, rule] { return _openForm(rule); }); }));
            line->addWidget(tourRowButton(
                Glyph::trash, AppColor::danger, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                u"deletePricingRuleButton"_s,
                [this, rule] { _gate->run([this, rule] { return _delete(rule); }); }, true));
        }
        line->addStretch(1);
        // A rule without a tour name is shown as applying to all tours.
        QString tourName = asStr(member(rule, "tour_name"));
        if (tourName.isEmpty())
            tourName = pricingText(u"moi_tour"_s, u"Mọi tour"_s);
        WebRow row;
        row << tourOneLine(asStr(member(rule, "name")), {}, QFont::DemiBold);
        row << tourOneLine(tourName);
        row << tourOneLine(_condition(rule));
        row << WebCell::plain(_adjustment(rule), _adjustmentColor(rule));
        row << WebCell(asStr(member(rule, "priority")));
        row << tourInUseBadge(member(rule, "status"));
        row << WebCell::widget(buttons);
        rows << row;
    }
    constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const QList<WebCol> cols{
        {pricingText(u"ten"_s, u"Tên quy tắc"_s), 2},
        {pricingText(u"ap_dung"_s, u"Áp dụng cho"_s), 2},
        {pricingText(u"dieu_kien"_s, u"Điều kiện"_s), 2},
        {pricingText(u"dieu_chinh"_s, u"Điều chỉnh"_s), 1, right},
        {pricingText(u"uu_tien"_s, u"Ưu tiên"_s), 1, right},
        {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 1},
        {{}, 1},
    };
    auto *table = new WebTable(cols, std::move(rows),
                               {.emptyText = pricingText(u"trong"_s, u"Chưa có quy tắc nào."_s)});
    table->setObjectName(u"pricingRulesTable"_s);
    return table;
}

// Leaves the reload out when the form was closed without touching the server.
QCoro::Task<> TourPricingRulesPage::_openForm(std::optional<json::object> rule)
{
    // Taken before the wait: the page can be destroyed while the form is open, and `this` may not
    // be used afterwards until the watch has been checked.
    auto alive = _life.watch();
    const DialogEnd saved = co_await showPricingRuleForm(this, *_repo, _tours, std::move(rule));
    if (saved.changedServer() && !alive.expired())
        co_await _list->load();
}

// Takes the rule by value because the coroutine can outlast the table whose button started it.
QCoro::Task<> TourPricingRulesPage::_delete(json::object rule)
{
    const QString question = pricingText(u"xoa_hoi"_s, u"Xóa quy tắc \"{name}\"?"_s,
                                         {{u"name"_s, toJson(asStr(member(rule, "name")))}});
    // The id is present here, as _table gives a delete button just to rows whose id can be read.
    // The request itself sits in `remove`, so it is not made until the list frame calls it with
    // that id.
    ListDelete step{
        .question = question,
        .id = rowId(rule),
        .remove = [this](qint64 id) { return withoutAnswer(_repo->deletePricingRule(id)); },
        .title = pricingText(u"xoa"_s, u"Xóa quy tắc"_s),
        .plainQuestion = true};
    co_await _list->deleteAfterQuestion(std::move(step));
}
