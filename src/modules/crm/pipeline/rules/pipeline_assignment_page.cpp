/*
 * Builds the page from one server answer that carries rules, pipelines and stats: content() lays
 * out a card of rule rows above a card of staff counts, and pipeline names are looked up in the
 * stored answer. Buttons appear according to the rights in _ctx, and the coroutines behind them
 * check those rights again. Toggling, deleting, distributing and rotating pass through runWrite()
 * and write() and then load the page anew, while the rule dialog runs detached and reports how it
 * ended. The coroutines take a watch on _life before their first wait and test it afterwards,
 * because the page may be destroyed in between.
 */
#include "modules/crm/pipeline/rules/pipeline_assignment_page.h"

#include "core/a11y/widget_accessible.h"
#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/leads/lead_form.h"
#include "modules/crm/pipeline/pipeline_controls.h"
#include "modules/crm/pipeline/pipeline_parts.h"
#include "modules/crm/pipeline/rules/assignment_rule_form.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Teal is for the strategy badge, green and grey for a rule that is on or off, orange for the
// rotate button.
constexpr QColor kAssignmentTeal = AppColor::info;
constexpr QColor kAssignmentGreen = AppColor::success;
constexpr QColor kAssignmentGrey = AppColor::secondary;
constexpr QColor kAssignmentOrange = argb(0xFFFF914D);

// Completes the translation key, so "xoay_vong" is looked up as
// admin.app.pipeline_assignment.xoay_vong, with the Vietnamese wording as the fallback.
QString assignmentText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.pipeline_assignment."_s + key, fallback, params);
}

// Reads a number from the answer to a write. A field that yields no integer counts as 0, so the
// closing message can still be put together.
qint64 assignmentCount(const json::value &answer, const char *key)
{
    return asInt(member(answer, key)).value_or(0);
}

} // namespace

// The rights are read once here for the header buttons; the rows read them again at each rebuild.
// Both buttons must be in the list before setUp() receives it.
PipelineAssignmentPage::PipelineAssignmentPage(ModuleContext ctx, QString key, CrmRepository &repo,
                                               QWidget *parent)
    : PipelineCardPage(std::move(key), repo, parent), _ctx(std::move(ctx))
{
    setObjectName(u"pipelineAssignmentPage"_s);
    QList<QWidget *> actions;
    if (_ctx.can(u"pipeline.assignment.rotate"_s)) {
        auto *rotate = new WebButton(assignmentText(u"xoay_vong"_s, u"Chạy xoay vòng"_s),
                                     [this] { runWrite([this] { return _rotate(); }); },
                                     {.icon = kPipelineSync, .color = kAssignmentOrange});
        rotate->setObjectName(u"rotateButton"_s);
        holdWhileWriting(rotate);
        actions << rotate;
    }
    if (_canManage()) {
        // The empty optional makes _form() open the dialog for a new rule instead of an existing
        // one.
        auto *add = new WebButton(assignmentText(u"them_luat"_s, u"Thêm luật"_s),
                                  [this] { runDetached(_form({}), {}, &_life); },
                                  {.icon = Glyph::plus, .color = AppColor::primary});
        add->setObjectName(u"addRuleButton"_s);
        actions << add;
    }
    setUp(assignmentText(u"phan_bo_tu_dong"_s, u"Phân bổ tự động"_s), actions);
}

PipelineAssignmentPage::~PipelineAssignmentPage()
{
    // Ended in the destructor's body, before _ctx and the base class are torn down, so that
    // coroutines still waiting find their watch expired and leave the page alone.
    _life.end();
}

bool PipelineAssignmentPage::_canManage() const
{
    return _ctx.can(u"pipeline.assignment.manage"_s);
}

// Gives an empty list while no answer is stored. The list is built afresh from the stored answer
// at each call, so callers hold a copy of their own.
QList<json::object> PipelineAssignmentPage::_pipelines() const
{
    return answer() ? leadMapList(member(*answer(), "pipelines")) : QList<json::object>();
}

// Searches the stored answer, not the one handed to content(). The answer must therefore be stored
// before the rows are built, or a rule on pipeline 7 would read "#7" instead of its name.
QString PipelineAssignmentPage::_pipelineName(qint64 id) const
{
    if (id == 0)
        return assignmentText(u"tat_ca"_s, u"Tất cả"_s);
    for (const json::object &p : _pipelines())
        if (asInt(member(p, "id")) == id)
            return asStr(member(p, "name"));
    return u"#"_s + QString::number(id);
}

QCoro::Task<json::object> PipelineAssignmentPage::fetch()
{
    return repo().assignmentRules();
}

// Returns a widget without a parent, for the caller to place. The list of rules is local, so
// whatever a row needs after this method returns has to be copied into its handlers.
QWidget *PipelineAssignmentPage::content(const json::object &answer)
{
    auto *body = new QWidget;
    body->setObjectName(u"assignmentBody"_s);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *rules = new QWidget;
    auto *rulesColumn = new QVBoxLayout(rules);
    rulesColumn->setContentsMargins(0, 0, 0, 0);
    rulesColumn->setSpacing(0);
    const QList<json::object> list = leadMapList(member(answer, "rules"));
    // The empty text gets margins of its own here, just as the rule rows bring theirs.
    if (list.isEmpty()) {
        QWidget *none = pipelineNoDataText();
        none->setContentsMargins(16, 16, 16, 16);
        rulesColumn->addWidget(none);
    }
    for (const json::object &rule : list)
        rulesColumn->addWidget(_ruleRow(rule));
    auto *rulesCard = new WebCard(rules, {.accent = AppColor::primary, .padding = {}});
    rulesCard->setObjectName(u"rulesCard"_s);
    column->addWidget(rulesCard);
    column->addWidget(_statsCard(answer));
    return body;
}

QWidget *PipelineAssignmentPage::_badge(const QString &text, const QColor &color)
{
    return pipelineTintBadge(text, color);
}

// Lays out one rule. The handlers for switching, editing and deleting capture the rule by value,
// since the reference points into the local list of content() and is dead by the time of a click.
QWidget *PipelineAssignmentPage::_ruleRow(const json::object &rule)
{
    const bool manage = _canManage();
    const bool distribute = _ctx.can(u"pipeline.assignment.distribute"_s);
    // 0 means a rule over all pipelines, and a missing id is read the same way.
    const qint64 pipelineId = asInt(member(rule, "pipeline_id")).value_or(0);
    const QString strategy = asStr(member(rule, "strategy"));
    // Starts as the raw key, so a strategy that has no label is still shown under its own key.
    QString strategyLabel = strategy;
    for (const auto &[key, label] : assignmentStrategyLabels())
        if (key == strategy)
            strategyLabel = label;

    auto *row = new QFrame;
    setAccessibleRowKey(row, asStr(member(rule, "name")));
    row->setObjectName(u"ruleRow"_s);
    // The selector names the row itself. A bare QFrame selector would also draw the line under the
    // labels inside, because QLabel is a QFrame.
    row->setStyleSheet(
        u"QFrame#ruleRow { border-bottom: 1px solid %1; }"_s.arg(AppColor::border.name()));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 8, 12, 8);
    line->setSpacing(8);
    auto *name = new ElidedLabel(asStr(member(rule, "name")), {.weight = QFont::DemiBold});
    name->setObjectName(u"ruleName"_s);
    // Every row is a layout of its own, and equal stretch factors keep the columns in line: 3, 2,
    // 2, 1 and 1 turn 900 free pixels into 300, 200, 200, 100 and 100, as long as the minimum
    // sizes allow it.
    line->addWidget(name, 3);
    auto *pipeline = new ElidedLabel(_pipelineName(pipelineId));
    pipeline->setObjectName(u"rulePipeline"_s);
    line->addWidget(pipeline, 2);
    auto *strategyCell = new QWidget;
    auto *strategyLine = new QHBoxLayout(strategyCell);
    strategyLine->setContentsMargins(0, 0, 0, 0);
    QWidget *strategyBadge = _badge(strategyLabel, kAssignmentTeal);
    strategyBadge->setObjectName(u"ruleStrategy"_s);
    strategyLine->addWidget(strategyBadge);
    strategyLine->addStretch(1);
    line->addWidget(strategyCell, 2);
    auto *priority = new QLabel(QString::number(asInt(member(rule, "priority")).value_or(0)));
    priority->setObjectName(u"rulePriority"_s);
    line->addWidget(priority, 1);

    const bool active = asFlag(member(rule, "is_active"));
    // Stays empty without the manage right, so the badge then gets no action to run.
    std::function<void()> onToggle;
    if (manage)
        onToggle = [this, rule] { runWrite([this, rule] { return _toggle(rule); }); };
    auto *activeCell = new QWidget;
    auto *activeLine = new QHBoxLayout(activeCell);
    activeLine->setContentsMargins(0, 0, 0, 0);
    activeLine->addWidget(pipelineBadgeButton(
        active ? t(u"admin.app.common.co"_s, u"Có"_s) : t(u"admin.app.common.khong"_s, u"Không"_s),
        active ? kAssignmentGreen : kAssignmentGrey, u"ruleActive"_s, std::move(onToggle)));
    activeLine->addStretch(1);
    line->addWidget(activeCell, 1);

    auto *actions = new QWidget;
    actions->setObjectName(u"ruleActions"_s);
    auto *actionLine = new QHBoxLayout(actions);
    actionLine->setContentsMargins(0, 0, 0, 0);
    actionLine->setSpacing(2);
    // One width in every row, the buttons at its right end, so that a rule without "Phân bổ
    // lead" keeps its columns under those of the others.
    actions->setFixedWidth(96);
    actionLine->addStretch(1);
    // A rule over all pipelines has id 0 and thus no single pipeline whose leads could be handed
    // out, so it gets no such button even for staff with the right.
    if (distribute && pipelineId > 0)
        actionLine->addWidget(pipelineIconButton(
            kPipelinePlay, AppColor::primary, assignmentText(u"phan_bo_lead"_s, u"Phân bổ lead"_s),
            u"distributeButton"_s, [this, pipelineId] {
                runWrite([this, pipelineId] { return _distribute(pipelineId); });
            }));
    if (manage) {
        actionLine->addWidget(pipelineIconButton(
            Glyph::pen, AppColor::secondary, t(u"admin.app.common.sua"_s, u"Sửa"_s),
            u"editRuleButton"_s, [this, rule] { runDetached(_form(rule), {}, &_life); }));
        actionLine->addWidget(
            pipelineIconButton(Glyph::trash, AppColor::danger,
                               t(u"admin.app.common.xoa"_s, u"Xóa"_s), u"deleteRuleButton"_s,
                               [this, rule] { runWrite([this, rule] { return _delete(rule); }); }));
    }
    line->addWidget(actions);
    return row;
}

// Lists the staff counts in the order of the answer; they are neither sorted nor cut here.
QWidget *PipelineAssignmentPage::_statsCard(const json::object &answer)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *title = new QLabel(
        assignmentText(u"thong_ke"_s, u"Thống kê phân bổ (nhân viên nhận nhiều nhất)"_s));
    title->setFont(kitFont(14, QFont::Bold));
    title->setWordWrap(true);
    column->addWidget(title);
    const QList<json::object> stats = leadMapList(member(answer, "stats"));
    if (stats.isEmpty())
        column->addWidget(pipelineNoDataText());
    for (const json::object &s : stats) {
        auto *line = new QWidget;
        line->setObjectName(u"statLine"_s);
        auto *box = new QHBoxLayout(line);
        box->setContentsMargins(0, 0, 0, 0);
        auto *name = new QLabel(asStr(member(s, "staff_name")));
        name->setObjectName(u"statName"_s);
        // QLabel would otherwise guess the format, and a name containing tags would be rendered as
        // rich text.
        name->setTextFormat(Qt::PlainText);
        box->addWidget(name, 1);
        auto *count = new QLabel(QString::number(asInt(member(s, "count")).value_or(0)));
        count->setObjectName(u"statCount"_s);
        count->setFont(kitFont(14, QFont::DemiBold));
        box->addWidget(count);
        column->addWidget(line);
    }
    auto *card = new WebCard(body, {.accent = AppColor::primary});
    card->setObjectName(u"statsCard"_s);
    return card;
}

QCoro::Task<> PipelineAssignmentPage::_form(std::optional<json::object> rule)
{
    // An existing rule must carry an id, since an update is addressed by it. No rule at all is
    // fine and means a new one.
    if (!_canManage() || (rule && !asInt(member(*rule, "id"))))
        co_return;
    auto alive = _life.watch();
    // Copied before the wait, so the dialog has its list whatever happens to the page's answer
    // while it is open.
    const QList<json::object> pipelines = _pipelines();
    const DialogEnd end = co_await showAssignmentRuleForm(this, repo(), pipelines, std::move(rule));
    if (!end.changedServer() || alive.expired())
        co_return;
    // The dialog can report a possible change on the server without a confirmed save. The list is
    // then reloaded, but the message that the rule was saved is left out.
    if (end)
        showSnack(this, assignmentText(u"da_luu"_s, u"Đã lưu luật."_s));
    reload();
}

// Sends the rule's own values back with the active flag inverted: a rule with is_active 1 goes out
// as inactive with its name, pipeline, strategy and priority as they were read. Success needs no
// message, as the reloaded badge shows it.
QCoro::Task<> PipelineAssignmentPage::_toggle(json::object rule)
{
    const std::optional<qint64> id = asInt(member(rule, "id"));
    if (!id || !_canManage())
        co_return;
    // An empty text is not valid JSON, so a rule without a configuration goes out with an empty
    // object.
    QString config = asStr(member(rule, "config_json"));
    if (config.isEmpty())
        config = u"{}"_s;
    json::object body = assignmentRuleBody(
        asStr(member(rule, "name")), asInt(member(rule, "pipeline_id")).value_or(0),
        asStr(member(rule, "strategy")), asInt(member(rule, "priority")).value_or(0),
        !asFlag(member(rule, "is_active")), config);
    auto alive = _life.watch();
    // The request holds the repository pointer and plain values rather than the page, so running
    // it never reaches into a destroyed page. The repository has to outlive the request.
    CrmRepository *r = &repo();
    const qint64 ruleId = *id;
    Request request =
        objectRequest([r, ruleId, body] { return r->updateAssignmentRule(ruleId, body); });
    const std::optional<json::value> done = co_await write(std::move(request));
    // Without an answer from write() the rows stay as they are.
    if (done && !alive.expired())
        co_await load();
}

// Asks first, then deletes. The page can vanish during the question as well as during the request,
// so the watch is tested after both waits.
QCoro::Task<> PipelineAssignmentPage::_delete(json::object rule)
{
    const std::optional<qint64> id = asInt(member(rule, "id"));
    if (!id || !_canManage())
        co_return;
    auto alive = _life.watch();
    TParams params;
    params.append({u"name"_s, toJson(asStr(member(rule, "name")))});
    const QString title = assignmentText(u"xoa_luat"_s, u"Xoá luật"_s);
    const QString message = assignmentText(u"xoa_luat_hoi"_s, u"Xoá luật \"{name}\"?"_s, params);
    const bool yes = co_await confirmDialog(this, title, message);
    if (!yes || alive.expired())
        co_return;
    CrmRepository *r = &repo();
    const qint64 ruleId = *id;
    Request request = [r, ruleId] { return r->deleteAssignmentRule(ruleId); };
    const std::optional<json::value> done = co_await write(std::move(request));
    if (!done || alive.expired())
        co_return;
    // Shown before the reload, because after another wait the page would have to be checked again
    // before being used as the message's parent.
    showSnack(this, assignmentText(u"da_xoa"_s, u"Đã xoá luật."_s));
    co_await load();
}

// Runs without a question. The id must be positive, which the row ensures by offering the button
// for such ids alone.
QCoro::Task<> PipelineAssignmentPage::_distribute(qint64 pipelineId)
{
    if (pipelineId <= 0 || !_ctx.can(u"pipeline.assignment.distribute"_s))
        co_return;
    auto alive = _life.watch();
    CrmRepository *r = &repo();
    // The pipeline's id, not the rule's: the server hands out that pipeline's leads.
    Request request = objectRequest([r, pipelineId] { return r->distributeLeads(pipelineId); });
    const std::optional<json::value> done = co_await write(std::move(request));
    if (!done || alive.expired())
        co_return;
    TParams params;
    // An answer with "distributed" 12 gives "Đã phân bổ 12 lead".
    params.append({u"n"_s, assignmentCount(*done, "distributed")});
    showSnack(this, assignmentText(u"da_phan_bo"_s, u"Đã phân bổ {n} lead"_s, params));
    co_await load();
}

// Covers the leads at large rather than one rule, so it takes no id and asks before it starts.
QCoro::Task<> PipelineAssignmentPage::_rotate()
{
    if (!_ctx.can(u"pipeline.assignment.rotate"_s))
        co_return;
    auto alive = _life.watch();
    const QString title = assignmentText(u"xoay_vong"_s, u"Chạy xoay vòng"_s);
    const QString message = assignmentText(u"xoay_vong_hoi"_s, u"Chạy auto-rotate ngay?"_s);
    const bool yes = co_await confirmDialog(this, title, message);
    if (!yes || alive.expired())
        co_return;
    CrmRepository *r = &repo();
    Request request = objectRequest([r] { return r->rotateLeads(); });
    const std::optional<json::value> done = co_await write(std::move(request));
    if (!done || alive.expired())
        co_return;
    TParams params;
    // An answer with "rotated" 5 and "skipped" 2 gives "Đã xoay 5 lead, bỏ qua 2".
    params.append({u"rotated"_s, assignmentCount(*done, "rotated")});
    params.append({u"skipped"_s, assignmentCount(*done, "skipped")});
    showSnack(this, assignmentText(u"xoay_vong_xong"_s,
                                   u"Đã xoay {rotated} lead, bỏ qua {skipped}"_s, params));
    co_await load();
}
