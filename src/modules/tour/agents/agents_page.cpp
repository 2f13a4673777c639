/*
 * Shows the agents in one table and opens the form, ledger and net rates of a row from its
 * buttons. The list frame asks the repository for the whole list; the loaded hook keeps the
 * answer's balances, and the table builder joins them to the rows by agent id, so the hook has to
 * run before the rows are built. A form that changed something and the ledger's callback both lead
 * back to a reload of the frame. Work started here is tied to the page's lifetime object, which
 * the destructor ends.
 */
#include "modules/tour/agents/agents_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/tour/agents/agent_form.h"
#include "modules/tour/agents/agent_ledger_dialog.h"
#include "modules/tour/agents/agent_rates_dialog.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Font Awesome's "book" and "tag".
constexpr char32_t kAgentLedgerGlyph = 0xF02D;
constexpr char32_t kAgentRatesGlyph = 0xF02B;

// Keys are given without their prefix: "them" is looked up as "admin.app.tour_agents.them".
QString agentsText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_agents."_s + key, fallback);
}

// Empty parts are left out before joining, so an agent with only a phone shows no stray dash, and
// one with neither part gives an empty text.
QString agentContact(const json::object &agent)
{
    QStringList parts;
    for (const char *key : {"contact_person", "phone"}) {
        const QString part = asStr(member(agent, key));
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(u" — "_s);
}

// A limit of 0 or below reads as unlimited. _overLimit() uses the same test, so a row with this
// text is never marked as over its limit.
QString agentLimitText(const json::object &agent)
{
    const double limit = asDouble(member(agent, "credit_limit"));
    return limit > 0 ? formatMoney(limit) : agentsText(u"khong_gioi_han"_s, u"Không giới hạn"_s);
}

} // namespace

AgentsPage::AgentsPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    setObjectName(u"agentsPage"_s);
    QList<QWidget *> actions;
    if (_ctx.can(u"tour.agents.manage"_s)) {
        auto *add = new WebButton(agentsText(u"them"_s, u"Thêm đại lý"_s),
                                  [this] { _openForm(std::nullopt); },
                                  {.icon = Glyph::plus, .color = AppColor::success});
        add->setObjectName(u"addAgentButton"_s);
        actions << add;
    }
    _column = tourPageColumn(this);
    _column->addWidget(new PageHeader(agentsText(u"title"_s, u"Đại lý"_s), actions));

    // The page number is ignored because the repository answers with all agents at once.
    _list = new ListFrame(
        [this](qint64) {
            return readAs<json::object>(_repo->agents(), [](json::object answer) {
                json::object data = tourAnswerData(answer);
                // Read before `data` moves into the page.
                QList<json::object> rows = asList(member(data, "agents"));
                // The rest of the answer travels with the rows, which is how the loaded hook below
                // gets at "balances".
                return wholeList(std::move(rows), std::move(data));
            });
        },
        [this](const ListPage &shown) { return _table(shown.rows); },
        {.card = WebCardOptions{.title = agentsText(u"danh_sach"_s, u"Danh sách đại lý"_s)}});
    // Each load replaces the whole map, so debts of an earlier answer do not linger beside new
    // rows.
    _list->setOnLoaded(
        [this](const ListPage &shown) { _balances = asMap(member(shown.answer, "balances")); });
    _column->addWidget(_list);
    _column->addStretch(1);
    // The first load starts only now, with the loaded hook already set, so its balances are not
    // missed.
    _list->reload();
}

AgentsPage::~AgentsPage()
{
    // The body runs before the members are destroyed and before QWidget deletes the children, so
    // pending work is cut off while `_list` still exists.
    _life.end();
}

// Only the exact type "fixed" gives an amount, with VND standing in for an empty currency. Any
// other type, a missing one included, is shown as a percentage.
QString AgentsPage::_commissionText(const json::object &agent)
{
    const json::value &value = member(agent, "commission_value");
    if (asStr(member(agent, "commission_type")) == u"fixed"_s) {
        QString currency = asStr(member(agent, "currency"));
        if (currency.isEmpty())
            currency = u"VND"_s;
        return formatMoney(value) + u' ' + currency;
    }
    return realText(asDouble(value)) + u'%';
}

// JSON object keys are text, so the numeric id is turned into decimal first: agent 7 is looked up
// under "7".
double AgentsPage::_balance(const json::object &balances, const json::object &agent)
{
    const std::optional<qint64> id = asInt(member(agent, "id"));
    const QString key = id ? QString::number(*id) : QString();
    return asDouble(member(balances, key.toStdString()));
}

// The comparison is strict: with a limit of 1000 a debt of 1000 is still within it, and 1001 is
// over.
bool AgentsPage::_overLimit(const json::object &agent, double balance)
{
    const double limit = asDouble(member(agent, "credit_limit"));
    return limit > 0 && balance > limit;
}

QWidget *AgentsPage::_table(const QList<json::object> &agents)
{
    QList<WebRow> rows;
    rows.reserve(agents.size());
    for (const json::object &agent : agents) {
        // Read once per row, so the amount shown and the test that colours it use the same figure.
        const double balance = _balance(_balances, agent);
        const bool over = _overLimit(agent, balance);
        WebRow row;
        row << tourOneLine(asStr(member(agent, "name")), {}, QFont::DemiBold);
        row << tourOneLine(agentContact(agent));
        row << WebCell(_commissionText(agent));
        row << WebCell(agentLimitText(agent));
        row << (over ? WebCell::plain(formatMoney(balance), AppColor::danger, QFont::Bold)
                     : WebCell(formatMoney(balance)));
        row << tourInUseBadge(member(agent, "status"));
        row << WebCell::widget(_actions(agent));
        rows << row;
    }
    constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The columns pair with the cells by position: the seven entries here must keep the order in
    // which the seven cells are added to each row above. The last one has no title because it
    // holds the buttons.
    const QList<WebCol> cols{
        {agentsText(u"ten"_s, u"Tên đại lý"_s), 3},
        {agentsText(u"lien_he"_s, u"Liên hệ"_s), 2},
        {agentsText(u"hoa_hong"_s, u"Hoa hồng"_s), 1},
        {agentsText(u"han_muc"_s, u"Hạn mức"_s), 1, right},
        {agentsText(u"cong_no"_s, u"Công nợ hiện tại"_s), 1, right},
        {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 1},
        {{}, 3},
    };
    auto *table = new WebTable(cols, std::move(rows),
                               {.emptyText = agentsText(u"trong"_s, u"Chưa có đại lý nào."_s)});
    table->setObjectName(u"agentsTable"_s);
    return table;
}

QWidget *AgentsPage::_actions(const json::object &agent)
{
    auto *cell = new QWidget;
    auto *flow = new FlowLayout(4, 4, cell);
    flow->setContentsMargins(0, 0, 0, 0);
    // An edit of a row without a readable id would create a new agent; its ledger and rates
    // would be those of record 0.
    if (!rowId(agent))
        return cell;
    // Only the edit button depends on the right; the other two stay and pass the right on to their
    // dialogs. Each button captures its own copy of the agent, so a click does not depend on the
    // list the row was built from.
    if (_ctx.can(u"tour.agents.manage"_s))
        flow->addWidget(tourRowButton(Glyph::pen, AppColor::primary,
                                      t(u"admin.app.common.sua"_s, u"Sửa"_s), u"editAgentButton"_s,
                                      [this, agent] { _openForm(agent); }));
    auto *ledger = new WebButton(agentsText(u"so_cong_no"_s, u"Sổ công nợ"_s),
                                 [this, agent] { _openLedger(agent); },
                                 {.icon = kAgentLedgerGlyph, .outlined = true});
    ledger->setObjectName(u"agentLedgerButton"_s);
    flow->addWidget(ledger);
    auto *rates =
        new WebButton(agentsText(u"gia_net"_s, u"Giá net"_s), [this, agent] { _openRates(agent); },
                      {.icon = kAgentRatesGlyph, .color = AppColor::info, .outlined = true});
    rates->setObjectName(u"agentRatesButton"_s);
    flow->addWidget(rates);
    return cell;
}

// Without an agent the form creates one. The list reloads only if the form reports a change, and
// not after the page's lifetime has ended.
void AgentsPage::_openForm(std::optional<json::object> agent)
{
    runThenIfChanged(
        changedServer(showAgentForm(this, *_repo, std::move(agent))), [this] { _list->reload(); },
        _life);
}

void AgentsPage::_openLedger(json::object agent)
{
    // The ledger dialog holds this callback and may call it late, so the watch is checked before
    // `_list` is touched through `this`.
    std::function<void()> reload = [this, alive = _life.watch()] {
        if (!alive.expired())
            _list->reload();
    };
    runDetached(showAgentLedger(this, *_repo, std::move(agent), _ctx.can(u"tour.agents.manage"_s),
                                std::move(reload)),
                {}, &_life);
}

// No reload follows, unlike for the ledger: this table shows nothing that depends on net rates.
void AgentsPage::_openRates(json::object agent)
{
    runDetached(showAgentRates(this, *_repo, std::move(agent), _ctx.can(u"tour.agents.manage"_s)),
                {}, &_life);
}
