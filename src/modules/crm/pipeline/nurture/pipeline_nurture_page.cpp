/*
 * Turns one server answer into a card per nurture campaign and sends the changes made on those
 * cards. The base page drives it: fetch() joins the campaigns and the stages into one object,
 * content() draws the cards from it, and the form later takes the stages from the same stored
 * answer. Switching and deleting go through runWrite() and write() and load again inside that run,
 * while the form runs detached and reloads after it closes. The three write coroutines check the
 * permission and the editable flag themselves, and watch _life before touching the page after an
 * await.
 */
#include "modules/crm/pipeline/nurture/pipeline_nurture_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/leads/lead_form.h"
#include "modules/crm/pipeline/nurture/nurture_campaign_form.h"
#include "modules/crm/pipeline/pipeline_controls.h"
#include "modules/crm/pipeline/pipeline_parts.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor kNurtureTeal = AppColor::info;
constexpr QColor kNurtureGreen = AppColor::success;
constexpr QColor kNurtureGrey = AppColor::secondary;
constexpr QColor kNurtureBlue = argb(0xFF00A0FD);

// Callers give only the tail of the key: "cho" is looked up as "admin.app.nurture.cho".
QString nurtureText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.nurture."_s + key, fallback, params);
}

// The card, the form, the switch and the deletion all ask here, so a campaign without buttons is
// also turned away by the coroutines.
bool nurtureEditable(const json::object &campaign)
{
    const json::value &v = member(campaign, "editable");
    return isJsonTrue(v);
}

} // namespace

// A delay that cannot be read as an integer counts as 0. With the fallback texts, delay_days 2, no
// delay_hours and the type "call" give "Chờ 2n 0g → call".
QString nurtureStepText(const json::object &step)
{
    return nurtureText(u"cho"_s, u"Chờ"_s) + u' ' +
           QString::number(asInt(member(step, "delay_days")).value_or(0)) +
           nurtureText(u"ngay_viet_tat"_s, u"n"_s) + u' ' +
           QString::number(asInt(member(step, "delay_hours")).value_or(0)) +
           nurtureText(u"gio_viet_tat"_s, u"g"_s) + u" → "_s + asStr(member(step, "action_type"));
}

// The update carries the whole campaign and its steps, not the flag alone, so a field that has to
// survive a switch must be copied here. Steps keep the order in which they were loaded.
json::object nurtureToggleBody(const json::object &campaign)
{
    json::array steps;
    for (const json::object &s : leadMapList(member(campaign, "steps"))) {
        json::object step;
        step["delay_days"] = asInt(member(s, "delay_days")).value_or(0);
        step["delay_hours"] = asInt(member(s, "delay_hours")).value_or(0);
        step["action_type"] = toJson(asStr(member(s, "action_type")));
        // An object the server sent goes back as its compact JSON text.
        const QString data = asStr(member(s, "action_data"));
        // Empty action data goes out as null, not as an empty string.
        step["action_data"] = data.isEmpty() ? json::value(nullptr) : toJson(data);
        steps.push_back(std::move(step));
    }
    const std::optional<qint64> stage = asInt(member(campaign, "trigger_stage_id"));
    json::object body;
    body["name"] = toJson(asStr(member(campaign, "name")));
    body["description"] = toJson(asStr(member(campaign, "description")));
    // Without a readable stage id the body says null; a 0 would be sent as if it were an id.
    body["trigger_stage_id"] = stage ? json::value(*stage) : json::value(nullptr);
    // The flag is sent as a number, flipped from the campaign as the card holds it: loaded as on
    // it becomes 0, loaded as off it becomes 1. A second switch therefore needs a freshly loaded
    // card.
    body["is_active"] = asFlag(member(campaign, "is_active")) ? 0 : 1;
    body["steps"] = std::move(steps);
    return body;
}

PipelineNurturePage::PipelineNurturePage(ModuleContext ctx, QString key, CrmRepository &repo,
                                         QWidget *parent)
    : PipelineCardPage(std::move(key), repo, parent), _ctx(std::move(ctx))
{
    setObjectName(u"pipelineNurturePage"_s);
    QList<QWidget *> actions;
    if (_canManage()) {
        // The empty optional tells _form() that there is no campaign to edit, so it opens for a
        // new one.
        auto *add = new WebButton(nurtureText(u"them_kich_ban"_s, u"Thêm kịch bản"_s),
                                  [this] { runDetached(_form({}), {}, &_life); },
                                  {.icon = Glyph::plus, .color = AppColor::primary});
        add->setObjectName(u"addCampaignButton"_s);
        actions << add;
    }
    // Called here and not in the base constructor: setUp() starts a load that reaches the virtual
    // fetch(), which resolves to this class only once the base is constructed. _ctx is set by then
    // too, and content() needs it for the permission.
    setUp(nurtureText(u"kich_ban_cham_soc"_s, u"Kịch bản chăm sóc"_s), actions);
}

// _ctx is destroyed before the base destructor runs, so the lifetime is ended here, ahead of both.
PipelineNurturePage::~PipelineNurturePage()
{
    _life.end();
}

bool PipelineNurturePage::_canManage() const
{
    return _ctx.can(u"pipeline.nurture.manage"_s);
}

QCoro::Task<json::object> PipelineNurturePage::fetch()
{
    // One after the other: the stages are asked for only once the campaigns answered, and a
    // failure of either leaves both lists as they were.
    CrmRepository *r = &repo();
    QCoro::Task<json::object> first = r->nurtureCampaigns();
    const json::object campaigns = co_await std::move(first);
    QCoro::Task<json::object> second = r->nurtureStages();
    const json::object stages = co_await std::move(second);
    // Both lists travel in one answer because the base stores a single object: content() reads
    // "campaigns" from it and _form() reads "stages".
    json::object both;
    both["campaigns"] = member(campaigns, "campaigns");
    both["stages"] = member(stages, "stages");
    co_return both;
}

// The base searches the returned widget for buttons to hold during a write, so a card's buttons
// must be descendants of this body.
QWidget *PipelineNurturePage::content(const json::object &answer)
{
    auto *body = new QWidget;
    body->setObjectName(u"nurtureBody"_s);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QList<json::object> campaigns = leadMapList(member(answer, "campaigns"));
    if (campaigns.isEmpty())
        column->addWidget(pipelineNoDataCard());
    for (const json::object &campaign : campaigns)
        column->addWidget(_card(campaign));
    return body;
}

QWidget *PipelineNurturePage::_badge(const QString &text, const QColor &color)
{
    QWidget *badge = pipelineTintBadge(text, color);
    badge->setObjectName(u"campaignBadge"_s);
    return badge;
}

// The name and badges share a flow that may break over several lines, with the buttons kept at the
// top right. The description and the steps follow below.
QWidget *PipelineNurturePage::_card(const json::object &campaign)
{
    const bool editable = nurtureEditable(campaign);
    const bool active = asFlag(member(campaign, "is_active"));
    const QString name = asStr(member(campaign, "name"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    auto *titles = new QWidget;
    auto *flow = new FlowLayout(6, 4, titles);
    flow->setContentsMargins(0, 0, 0, 0);
    QLabel *title = fontLabel(name, kitFont(15, QFont::Bold), AppColor::text, {.wrap = true});
    // Turned off again after the label is made, so the name is one unbroken item in the flow.
    title->setWordWrap(false);
    title->setObjectName(u"campaignName"_s);
    flow->addWidget(title);
    QStringList badges;
    // Draws the badge and records its text together, so the accessible name lists the badges in
    // the order they appear.
    const auto badge = [&](const QString &text, const QColor &color) {
        flow->addWidget(_badge(text, color));
        badges << text;
    };
    if (!editable)
        badge(t(u"admin.app.pipeline_sources.nen_tang"_s, u"Nền tảng"_s), kNurtureGrey);
    const QString stageName = asStr(member(campaign, "stage_name"));
    if (!stageName.isEmpty())
        badge(stageName, kNurtureTeal);
    // The number is the server's own steps_count, not the length of the step list drawn below; a
    // missing count shows as 0.
    badge(QString::number(asInt(member(campaign, "steps_count")).value_or(0)) + u' ' +
              nurtureText(u"buoc"_s, u"bước"_s),
          kNurtureBlue);
    badge(QString::number(asInt(member(campaign, "active_enrollments")).value_or(0)) + u' ' +
              nurtureText(u"dang_chay"_s, u"đang chạy"_s),
          kNurtureGreen);
    badge(active ? nurtureText(u"bat"_s, u"Bật"_s) : nurtureText(u"tat"_s, u"Tắt"_s),
          active ? kNurtureGreen : kNurtureGrey);
    top->addWidget(titles, 1);
    // The clicks come after content()'s local list is gone, so each handler captures its own copy
    // of the campaign instead of the reference.
    if (editable && _canManage()) {
        top->addWidget(
            pipelineIconButton(
                active ? kPipelineToggleOn : kPipelineToggleOff,
                active ? kNurtureGreen : kNurtureGrey, nurtureText(u"bat_tat"_s, u"Bật/tắt"_s),
                u"toggleCampaignButton"_s,
                [this, campaign] { runWrite([this, campaign] { return _toggle(campaign); }); }, 22),
            0, Qt::AlignTop);
        // Runs detached, not through runWrite(): the form is given the repository and does its own
        // saving, so an open dialog does not occupy the page's action runner.
        top->addWidget(
            pipelineIconButton(Glyph::pen, AppColor::secondary,
                               t(u"admin.app.common.sua"_s, u"Sửa"_s), u"editCampaignButton"_s,
                               [this, campaign] { runDetached(_form(campaign), {}, &_life); }),
            0, Qt::AlignTop);
        top->addWidget(
            pipelineIconButton(
                Glyph::trash, AppColor::danger, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                u"deleteCampaignButton"_s,
                [this, campaign] { runWrite([this, campaign] { return _delete(campaign); }); }),
            0, Qt::AlignTop);
    }
    column->addLayout(top);

    const QString description = asStr(member(campaign, "description"));
    if (!description.isEmpty()) {
        QLabel *text = fontLabel(description, kitFont(12), kNurtureGrey, {.wrap = true});
        text->setObjectName(u"campaignDescription"_s);
        column->addWidget(text);
    }
    for (const json::object &step : leadMapList(member(campaign, "steps"))) {
        auto *line = new QHBoxLayout;
        line->setSpacing(6);
        auto *clock = new QLabel(faGlyph(kPipelineClock));
        clock->setFont(faFont(11));
        clock->setStyleSheet(u"color: %1;"_s.arg(kNurtureGrey.name()));
        line->addWidget(clock);
        QLabel *text =
            fontLabel(nurtureStepText(step), kitFont(13), AppColor::text, {.wrap = true});
        text->setObjectName(u"campaignStep"_s);
        line->addWidget(text, 1);
        column->addLayout(line);
    }

    auto *card = new WebCard(body, {.accent = AppColor::primary, .name = name});
    card->setObjectName(u"campaignCard"_s);
    // A platform campaign "A" with no stage, 3 steps and 5 running leads, switched on, reads "A,
    // Nền tảng, 3 bước, 5 đang chạy, Bật".
    card->setAccessibleName(name + u", "_s + badges.join(u", "_s));
    return card;
}

QCoro::Task<> PipelineNurturePage::_form(std::optional<json::object> campaign)
{
    // A new campaign needs the permission only; an existing one must also be editable and have an
    // integer id, or no dialog opens.
    if (!_canManage() ||
        (campaign && (!nurtureEditable(*campaign) || !asInt(member(*campaign, "id")))))
        co_return;
    auto alive = _life.watch();
    // The stages come from the page's last loaded answer; before the first one the form gets an
    // empty list.
    const QList<json::object> stages =
        answer() ? leadMapList(member(*answer(), "stages")) : QList<json::object>();
    const DialogEnd end =
        co_await showNurtureCampaignForm(this, repo(), stages, std::move(campaign));
    // Two separate results are read from the form. It can end without success and still have
    // changed the server: then the page reloads but the "saved" notice is left out.
    if (!end.changedServer() || alive.expired())
        co_return;
    if (end)
        showSnack(this, nurtureText(u"da_luu"_s, u"Đã lưu kịch bản."_s));
    reload();
}

// The campaign is taken by value because the coroutine outlives the click that started it.
QCoro::Task<> PipelineNurturePage::_toggle(json::object campaign)
{
    const std::optional<qint64> id = asInt(member(campaign, "id"));
    if (!id || !_canManage() || !nurtureEditable(campaign))
        co_return;
    auto alive = _life.watch();
    CrmRepository *r = &repo();
    const qint64 campaignId = *id;
    const json::object body = nurtureToggleBody(campaign);
    // The request captures the repository pointer, the id and the body by value, so it depends
    // neither on the page nor on this coroutine's locals.
    Request request =
        objectRequest([r, campaignId, body] { return r->updateNurtureCampaign(campaignId, body); });
    const std::optional<json::value> done = co_await write(std::move(request));
    // An empty result means the page went away during the request; a failure leaves as an
    // exception. Awaiting load() keeps the run open until the flipped state has been fetched.
    if (done && !alive.expired())
        co_await load();
}

// The question is asked inside the run, so the runner counts as busy from the click until the list
// has loaded again.
QCoro::Task<> PipelineNurturePage::_delete(json::object campaign)
{
    const std::optional<qint64> id = asInt(member(campaign, "id"));
    if (!id || !_canManage() || !nurtureEditable(campaign))
        co_return;
    auto alive = _life.watch();
    TParams params;
    params.append({u"name"_s, toJson(asStr(member(campaign, "name")))});
    const QString title = nurtureText(u"xoa_kich_ban"_s, u"Xoá kịch bản"_s);
    const QString message =
        nurtureText(u"xoa_kich_ban_hoi"_s,
                    u"Xoá kịch bản \"{name}\" và toàn bộ bước + lead đang chạy?"_s, params);
    const bool yes = co_await confirmDialog(this, title, message);
    // The page can be closed while the question is open, so the answer alone is not enough to go
    // on.
    if (!yes || alive.expired())
        co_return;
    CrmRepository *r = &repo();
    const qint64 campaignId = *id;
    // This call already gives the value type write() awaits, so unlike the update it needs no
    // objectRequest() around it.
    Request request = [r, campaignId] { return r->deleteNurtureCampaign(campaignId); };
    const std::optional<json::value> done = co_await write(std::move(request));
    if (!done || alive.expired())
        co_return;
    // Told before the load, so a reload that fails does not hide that the deletion went through.
    showSnack(this, nurtureText(u"da_xoa"_s, u"Đã xoá kịch bản."_s));
    co_await load();
}
