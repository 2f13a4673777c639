/*
 * Lists lead sources in one card and lets staff with the manage right change those marked
 * editable. The answer of fetch() becomes rows in content(), and each row's handlers start a
 * coroutine with a copy of its source. Switching and deleting go through runWrite() and write()
 * and then load the list again; adding and editing open a dialog and reload once it reports a
 * change on the server. These coroutines repeat the checks for right and editability and test a
 * watch on _life after waiting, since the page may be gone by then.
 */
#include "modules/crm/pipeline/sources/pipeline_sources_page.h"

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
#include "modules/crm/pipeline/sources/pipeline_source_form.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor kSourcesTeal = AppColor::info;
constexpr QColor kSourcesGreen = AppColor::success;
constexpr QColor kSourcesGrey = AppColor::secondary;
// Fixed for all rows, with or without buttons, so that the columns before it line up from row to
// row.
constexpr int kSourceButtonsWidth = 64;

// Completes the key below admin.app.pipeline_sources, so "lead" becomes
// admin.app.pipeline_sources.lead.
QString sourcesText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.pipeline_sources."_s + key, fallback, params);
}

// A source counts as the platform's unless its "editable" field is a JSON true, so a missing field
// leaves it read-only.
bool sourceEditable(const json::object &source)
{
    const json::value &v = member(source, "editable");
    return isJsonTrue(v);
}

// A widget of its own size at the left of a stretching cell.
QWidget *sourceCell(QWidget *content)
{
    auto *cell = new QWidget;
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(content);
    line->addStretch(1);
    return cell;
}

} // namespace

// The add button depends on the right held at this moment. It has to be in the list before setUp()
// takes that list over.
PipelineSourcesPage::PipelineSourcesPage(ModuleContext ctx, QString key, CrmRepository &repo,
                                         QWidget *parent)
    : PipelineCardPage(std::move(key), repo, parent), _ctx(std::move(ctx))
{
    setObjectName(u"pipelineSourcesPage"_s);
    QList<QWidget *> actions;
    if (_canManage()) {
        auto *add = new WebButton(sourcesText(u"them_nguon"_s, u"Thêm nguồn"_s),
                                  [this] { runDetached(_form({}), {}, &_life); },
                                  {.icon = Glyph::plus, .color = AppColor::primary});
        add->setObjectName(u"addSourceButton"_s);
        actions << add;
    }
    setUp(sourcesText(u"nguon_khach"_s, u"Nguồn khách"_s), actions);
}

PipelineSourcesPage::~PipelineSourcesPage()
{
    // Comes before the members and the base class are destroyed, so a coroutine resumed later sees
    // an expired watch and returns without touching the page.
    _life.end();
}

bool PipelineSourcesPage::_canManage() const
{
    return _ctx.can(u"pipeline.sources.manage"_s);
}

QCoro::Task<json::object> PipelineSourcesPage::fetch()
{
    return repo().pipelineSources();
}

// The rows follow the order of the answer. With no sources the card still appears and holds the
// empty text, which needs margins of its own because it does not sit in a row.
QWidget *PipelineSourcesPage::content(const json::object &answer)
{
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QList<json::object> sources = leadMapList(member(answer, "sources"));
    for (const json::object &source : sources)
        column->addWidget(_row(source));
    if (sources.isEmpty()) {
        QWidget *none = pipelineNoDataText();
        none->setContentsMargins(16, 16, 16, 16);
        column->addWidget(none);
    }
    auto *card = new WebCard(rows, {.accent = AppColor::primary, .padding = {}});
    card->setObjectName(u"sourcesCard"_s);
    return card;
}

// Two conditions shape a row: an uneditable source gets the platform badge, and the controls need
// both an editable source and the manage right. A viewer without the right thus sees a tenant's
// source with neither badge nor buttons.
QWidget *PipelineSourcesPage::_row(const json::object &source)
{
    const bool editable = sourceEditable(source);
    const bool controls = editable && _canManage();
    const bool active = asFlag(member(source, "is_active"));

    auto *row = new QFrame;
    setAccessibleRowKey(row, asStr(member(source, "name")));
    row->setObjectName(u"sourceRow"_s);
    // Limited to the row by its object name; the labels inside are QFrames as well and would
    // otherwise get the border too.
    row->setStyleSheet(
        u"QFrame#sourceRow { border-bottom: 1px solid %1; }"_s.arg(AppColor::border.name()));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 8, 12, 8);
    line->setSpacing(8);

    auto *nameCell = new QWidget;
    auto *nameLine = new QHBoxLayout(nameCell);
    nameLine->setContentsMargins(0, 0, 0, 0);
    nameLine->setSpacing(6);
    auto *name = new ElidedLabel(asStr(member(source, "name")), {.weight = QFont::DemiBold});
    name->setObjectName(u"sourceName"_s);
    // The name takes the spare width and is shortened when it runs out, so the platform badge
    // beside it keeps its room.
    nameLine->addWidget(name, 1);
    if (!editable) {
        WebBadge *platform =
            pipelineTintBadge(sourcesText(u"nen_tang"_s, u"Nền tảng"_s), kSourcesGrey);
        platform->setObjectName(u"sourcePlatform"_s);
        nameLine->addWidget(platform);
    }
    line->addWidget(nameCell, 3);

    WebBadge *type = pipelineTintBadge(asStr(member(source, "type")), kSourcesTeal);
    type->setObjectName(u"sourceType"_s);
    line->addWidget(sourceCell(type), 1);

    // A source with 12 leads reads "12 lead"; a missing count reads "0 lead".
    auto *count = new QLabel(QString::number(asInt(member(source, "lead_count")).value_or(0)) +
                             u' ' + sourcesText(u"lead"_s, u"lead"_s));
    count->setObjectName(u"sourceLeadCount"_s);
    line->addWidget(count, 1);

    // Left empty when the row has no controls, so the badge shows the state without an action
    // behind it.
    std::function<void()> onSwitch;
    // The source is copied into the handler because the reference belongs to a list that ends with
    // content().
    if (controls)
        onSwitch = [this, source] { runWrite([this, source] { return _switch(source); }); };
    line->addWidget(
        sourceCell(pipelineBadgeButton(active ? t(u"admin.app.common.co"_s, u"Có"_s)
                                              : t(u"admin.app.common.khong"_s, u"Không"_s),
                                       active ? kSourcesGreen : kSourcesGrey, u"sourceActive"_s,
                                       std::move(onSwitch))),
        1);

    // A source that has not collected anything yet shows a dash instead of an empty cell.
    // Otherwise the server's text is shown unchanged.
    QString collected = asStr(member(source, "last_collected_at"));
    if (collected.isEmpty())
        collected = u"—"_s;
    auto *last = new QLabel(collected);
    last->setObjectName(u"sourceCollected"_s);
    last->setTextFormat(Qt::PlainText);
    last->setFont(kitFont(12));
    last->setStyleSheet(u"color: %1;"_s.arg(kSourcesGrey.name()));
    line->addWidget(last, 1);

    auto *buttons = new QWidget;
    buttons->setObjectName(u"sourceButtons"_s);
    buttons->setFixedWidth(kSourceButtonsWidth);
    auto *buttonLine = new QHBoxLayout(buttons);
    buttonLine->setContentsMargins(0, 0, 0, 0);
    buttonLine->setSpacing(2);
    if (controls) {
        buttonLine->addWidget(pipelineIconButton(
            Glyph::pen, AppColor::secondary, t(u"admin.app.common.sua"_s, u"Sửa"_s),
            u"editSourceButton"_s, [this, source] { runDetached(_form(source), {}, &_life); }));
        buttonLine->addWidget(pipelineIconButton(
            Glyph::trash, AppColor::danger, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
            u"deleteSourceButton"_s,
            [this, source] { runWrite([this, source] { return _delete(source); }); }));
    }
    line->addWidget(buttons);
    return row;
}

// An empty optional opens the dialog for a new source. An existing one must be editable and have
// an id, or nothing opens.
QCoro::Task<> PipelineSourcesPage::_form(std::optional<json::object> source)
{
    if (!_canManage() || (source && (!sourceEditable(*source) || !asInt(member(*source, "id")))))
        co_return;
    auto alive = _life.watch();
    const DialogEnd end = co_await showPipelineSourceForm(this, repo(), std::move(source));
    // Closing without a change leaves the list alone, and an expired watch means there is no page
    // left to reload.
    if (!end.changedServer() || alive.expired())
        co_return;
    // A save that may have happened but was not confirmed still reloads the list, only without the
    // success message.
    if (end)
        showSnack(this, sourcesText(u"da_luu"_s, u"Đã lưu nguồn."_s));
    reload();
}

// The update takes a whole source, so name and type are sent along as they were read and just the
// flag is inverted: is_active 1 becomes 0. The reloaded badge is the only sign of success.
QCoro::Task<> PipelineSourcesPage::_switch(json::object source)
{
    const std::optional<qint64> id = asInt(member(source, "id"));
    if (!id || !_canManage() || !sourceEditable(source))
        co_return;
    auto alive = _life.watch();
    // Taken out of the page beforehand, so the request depends on the repository and not on the
    // page.
    CrmRepository *r = &repo();
    const qint64 sourceId = *id;
    const json::object body =
        pipelineSourceBody(asStr(member(source, "name")), asStr(member(source, "type")),
                           !asFlag(member(source, "is_active")));
    Request request =
        objectRequest([r, sourceId, body] { return r->updatePipelineSource(sourceId, body); });
    const std::optional<json::value> done = co_await write(std::move(request));
    if (done && !alive.expired())
        co_await load();
}

QCoro::Task<> PipelineSourcesPage::_delete(json::object source)
{
    const std::optional<qint64> id = asInt(member(source, "id"));
    if (!id || !_canManage() || !sourceEditable(source))
        co_return;
    auto alive = _life.watch();
    TParams params;
    // Fills {name} in the question, so a source called "Web" is asked about as Xoá nguồn "Web"?.
    params.append({u"name"_s, toJson(asStr(member(source, "name")))});
    const QString title = sourcesText(u"xoa_nguon"_s, u"Xoá nguồn"_s);
    const QString message = sourcesText(u"xoa_nguon_hoi"_s, u"Xoá nguồn \"{name}\"?"_s, params);
    const bool yes = co_await confirmDialog(this, title, message);
    // The question may stay open for long; the request is not built unless the answer was yes and
    // the page still exists.
    if (!yes || alive.expired())
        co_return;
    CrmRepository *r = &repo();
    const qint64 sourceId = *id;
    Request request = [r, sourceId] { return r->deletePipelineSource(sourceId); };
    const std::optional<json::value> done = co_await write(std::move(request));
    if (!done || alive.expired())
        co_return;
    // Comes ahead of the reload, while the check just made still vouches for the page.
    showSnack(this, sourcesText(u"da_xoa"_s, u"Đã xoá nguồn."_s));
    co_await load();
}
