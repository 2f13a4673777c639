/*
 * Shows the pipelines as cards with their stages, and lets a user with the manage permission add,
 * edit, copy and delete them. The list frame fetches the answer and hands its rows to _body(),
 * which builds the cards and their stage rows anew. Adding and editing open a dialog and then call
 * _reload(); copying and deleting run in the action runner and await _load(), so their buttons
 * stay held until the new list is in. Each of these handlers checks the permission and the ids of
 * the records it is given, and watches _life across its wait, because the page may close
 * meanwhile.
 */
#include "modules/crm/pipeline/pipelines_page.h"

#include "core/a11y/widget_accessible.h"
#include "core/base/api_client.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/leads/lead_form.h"
#include "modules/crm/pipeline/pipeline_forms.h"
#include "modules/crm/pipeline/pipeline_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor kPipelinesBlue = argb(0xFF00A0FD);
constexpr QColor kPipelinesTeal = AppColor::info;
constexpr QColor kPipelinesGrey = AppColor::secondary;
constexpr QColor kPipelinesOrange = argb(0xFFFF914D);

QString pipelinesText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.pipelines."_s + key, fallback, params);
}

// Passes the record's name as the {name} parameter: for a stage called "Mới" the question reads:
// Xoá giai đoạn "Mới"?
QString pipelinesNamed(const QString &key, const QString &fallback, const json::object &record)
{
    TParams params;
    params.append({u"name"_s, toJson(asStr(member(record, "name")))});
    return pipelinesText(key, fallback, params);
}

// A property of the record, apart from the user's permission. A pipeline that is not editable gets
// the "Nền tảng" badge and no buttons to edit or delete it or to change its stages, but it can
// still be duplicated.
bool pipelineEditable(const json::object &pipeline)
{
    const json::value &v = member(pipeline, "editable");
    return isJsonTrue(v);
}

// The fixed size of 10 by 10 makes rect() a square, so the ellipse comes out as a circle. Without
// NoPen the painter would also draw a dark outline around it.
class StageDot : public QWidget {
public:
    explicit StageDot(QColor color) : _color(color) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawEllipse(rect());
    }

private:
    QColor _color;
};

} // namespace

// Accepts only "#" and six hex digits, such as "#22c55e". "#2c5", "green" and empty text give the
// blue default, although QColor itself could read the first two. The pattern is static, so it is
// built once and not for each stage row.
QColor pipelineStageDotColor(const QString &text)
{
    static const QRegularExpression sixDigits(u"^#[0-9A-Fa-f]{6}$"_s);
    if (sixDigits.match(text).hasMatch())
        return QColor(text);
    return kPipelinesBlue;
}

// The runner is created in the initializer list, before _list is set. Its callback therefore
// captures `this` and looks up _list only when it is run.
PipelinesPage::PipelinesPage(ModuleContext ctx, QString key, CrmRepository &repo,
                             QString managePermission, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _managePermission(std::move(managePermission)),
      _actions(new ActionRunner(this, [this] { return _load(); }))
{
    setObjectName(u"pipelinesPage"_s);
    QList<QWidget *> actions;
    // Read once for the header's button, while the cards ask again whenever they are built.
    if (_canManage()) {
        auto *add = new WebButton(pipelinesText(u"them_pipeline"_s, u"Thêm pipeline"_s),
                                  [this] { runDetached(_pipelineForm({}), {}, &_life); },
                                  {.icon = Glyph::plus, .color = kPipelinesBlue});
        add->setObjectName(u"addPipelineButton"_s);
        actions << add;
    }
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    column->addWidget(
        new PageHeader(pipelinesText(u"quan_ly_pipeline"_s, u"Quản lý Pipeline"_s), actions));
    _list = new ListFrame(
        [this](qint64) {
            // The request takes no argument, so the number the frame passes is ignored and the
            // answer is treated as the whole list.
            return readAs<json::object>(_repo->pipelines(), [](json::object answer) {
                // The rows must be taken out first, because the next line moves the answer away.
                QList<json::object> rows = leadMapList(member(answer, "pipelines"));
                return wholeList(std::move(rows), std::move(answer));
            });
        },
        [this](const ListPage &shown) { return _body(shown.rows); });
    column->addWidget(_list);
    column->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageScroll(content));
    // Comes last because it uses _list, which is created above.
    _reload();
}

PipelinesPage::~PipelinesPage()
{
    // Must come first: dialogs and writes that are still waiting then find their watch expired and
    // leave the page alone.
    _life.end();
}

bool PipelinesPage::_canManage() const
{
    return _ctx.can(_managePermission);
}

// Starts a load without waiting for it, for callers that have nothing to do afterwards.
void PipelinesPage::_reload()
{
    _list->reload();
}

// The same load as a task. An action that awaits it is not finished until the list has answered,
// which is what keeps the held buttons disabled that long.
QCoro::Task<> PipelinesPage::_load()
{
    return _list->load();
}

// Builds a new widget tree from the rows and stores nothing in the page, so a change made on the
// server becomes visible only through another load.
QWidget *PipelinesPage::_body(const QList<json::object> &pipelines)
{
    auto *body = new QWidget;
    body->setObjectName(u"pipelinesBody"_s);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The empty text stands in a card of its own; the loop below then adds nothing.
    if (pipelines.isEmpty()) {
        QLabel *text = fontLabel(t(u"admin.app.common.khong_co_du_lieu"_s, u"Không có dữ liệu."_s),
                                 kitFont(14), kPipelinesGrey);
        text->setObjectName(u"pipelinesEmpty"_s);
        column->addWidget(new WebCard(text));
    }
    for (const json::object &pipeline : pipelines)
        column->addWidget(_pipelineCard(pipeline));
    return body;
}

// Stacks the heading, a row per stage and, where allowed, the button for a new stage. The button
// handlers capture the record by value, because the reference belongs to a list that a later load
// can replace.
QWidget *PipelinesPage::_pipelineCard(const json::object &pipeline)
{
    // Two separate conditions: `manage` is about the user, `editable` about this pipeline. Copying
    // needs only the first; editing, deleting and changing stages need both.
    const bool editable = pipelineEditable(pipeline);
    const bool manage = _canManage();
    const QString name = asStr(member(pipeline, "name"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *heading = new QWidget;
    heading->setObjectName(u"pipelineHeading"_s);
    auto *line = new QHBoxLayout(heading);
    line->setContentsMargins(16, 12, 12, 12);
    line->setSpacing(8);
    auto *titles = new QWidget;
    auto *flow = new FlowLayout(6, 4, titles);
    flow->setContentsMargins(0, 0, 0, 0);
    QLabel *title = fontLabel(name, kitFont(15, QFont::Bold), AppColor::text);
    title->setObjectName(u"pipelineName"_s);
    flow->addWidget(title);
    QStringList badges;
    // Also collects the text, since the card's accessible name at the end lists the badges in the
    // order shown. The lambda captures locals by reference, so it must not be kept beyond this
    // method.
    const auto badge = [&](const QString &text, const QColor &color) {
        WebBadge *b = pipelineTintBadge(text, color);
        b->setObjectName(u"pipelineBadge"_s);
        flow->addWidget(b);
        badges << text;
    };
    if (asFlag(member(pipeline, "is_default")))
        badge(pipelinesText(u"mac_dinh_badge"_s, u"Mặc định"_s), kPipelinesBlue);
    if (asFlag(member(pipeline, "auto_rotate"))) {
        // 24 hours give "Auto-rotate (24h)"; an interval that can't be read gives "Auto-rotate
        // (?h)".
        const std::optional<qint64> hours = asInt(member(pipeline, "rotate_interval_hours"));
        badge(u"Auto-rotate ("_s + (hours ? QString::number(*hours) : u"?"_s) + u"h)"_s,
              kPipelinesTeal);
    }
    // Marks the exception: an active pipeline gets no badge, and a record without the flag counts
    // as active.
    if (!asFlag(member(pipeline, "is_active"), true))
        badge(pipelinesText(u"tat"_s, u"Tắt"_s), kPipelinesGrey);
    if (!editable)
        badge(t(u"admin.app.pipeline_sources.nen_tang"_s, u"Nền tảng"_s), kPipelinesGrey);
    // Shown for each pipeline, with 0 when there is no count, so `badges` is never empty when the
    // accessible name is joined.
    badge(QString::number(asInt(member(pipeline, "lead_count")).value_or(0)) + u' ' +
              t(u"admin.app.pipeline_sources.lead"_s, u"lead"_s),
          kPipelinesOrange);
    // The stretch gives the titles the spare width, which keeps the buttons after them at the
    // right edge.
    line->addWidget(titles, 1);

    if (manage) {
        QWidget *duplicate =
            crmRowButton(Glyph::copy, kPipelinesBlue, pipelinesText(u"nhan_ban"_s, u"Nhân bản"_s),
                         u"duplicatePipeline"_s, [this, pipeline] {
                             // Hands the runner a function and not a task, because a QCoro task
                             // starts as soon as its coroutine is called. This way the runner
                             // decides whether the request is sent at all.
                             _actions->run([this, pipeline] { return _duplicate(pipeline); });
                         });
        // One copy per press: disabled until the copy and the list after it have answered.
        _actions->hold(duplicate);
        line->addWidget(duplicate, 0, Qt::AlignTop);
        if (editable) {
            // Editing opens a dialog outside the runner, so this button is not held.
            line->addWidget(crmRowButton(Glyph::pen, AppColor::secondary,
                                         t(u"admin.app.common.sua"_s, u"Sửa"_s), u"editPipeline"_s,
                                         [this, pipeline] {
                                             runDetached(_pipelineForm(pipeline), {}, &_life);
                                         }),
                            0, Qt::AlignTop);
            WebButton *remove = crmRowButton(
                Glyph::trash, AppColor::danger, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                u"deletePipeline"_s, [this, pipeline] {
                    // The outer lambda owns a copy of the record and the inner one takes another,
                    // so the action doesn't depend on the button still being there.
                    _actions->run([this, pipeline] { return _deletePipeline(pipeline); });
                });
            _actions->hold(remove);
            line->addWidget(remove, 0, Qt::AlignTop);
        }
    }
    column->addWidget(heading);

    // The rows follow the sequence that leadMapList returns; the stage's "order" value is only
    // displayed, not sorted by here.
    for (const json::object &stage : leadMapList(member(pipeline, "stages")))
        column->addWidget(_stageRow(pipeline, stage, editable));
    if (manage && editable) {
        // The empty second argument of _stageForm asks for a new stage of this pipeline.
        auto *add =
            new WebButton(pipelinesText(u"them_giai_doan"_s, u"Thêm giai đoạn"_s),
                          [this, pipeline] { runDetached(_stageForm(pipeline, {}), {}, &_life); },
                          {.icon = Glyph::plus, .color = kPipelinesBlue, .outlined = true});
        add->setObjectName(u"addStageButton"_s);
        auto *holder = new QWidget;
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(16, 8, 16, 12);
        row->addWidget(add);
        row->addStretch(1);
        column->addWidget(holder);
    } else {
        // Takes the place of the button's margins, so that the last row doesn't touch the bottom
        // of the card.
        column->addSpacing(4);
    }

    auto *card = new WebCard(body, {.accent = kPipelinesBlue, .padding = {}, .name = name});
    card->setObjectName(u"pipelineCard"_s);
    // An active, editable default pipeline "Khách lẻ" without rotation and with 12 leads is read
    // as "Khách lẻ, Mặc định, 12 lead".
    card->setAccessibleName(name + u", "_s + badges.join(u", "_s));
    return card;
}

// `editable` comes from the card because it belongs to the pipeline; the stage record is not asked
// for it.
QWidget *PipelinesPage::_stageRow(const json::object &pipeline, const json::object &stage,
                                  bool editable)
{
    auto *row = new QFrame;
    row->setObjectName(u"stageRow"_s);
    // The selector names the row itself. A rule for QFrame alone would also put the line above
    // each label, since QLabel is a QFrame.
    row->setStyleSheet(
        u"QFrame#stageRow { border-top: 1px solid %1; }"_s.arg(AppColor::border.name()));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 6, 12, 6);
    line->setSpacing(10);
    const QString name = asStr(member(stage, "name"));
    // Numbers that can't be read are shown as 0, so a stage without them appears as "0", "0%" and
    // "SLA 0h".
    const QString order = QString::number(asInt(member(stage, "order")).value_or(0));
    const QString probability =
        QString::number(asInt(member(stage, "probability")).value_or(0)) + u'%';
    const QString sla =
        u"SLA "_s + QString::number(asInt(member(stage, "sla_hours")).value_or(0)) + u'h';
    QLabel *number = fontLabel(order, kitFont(12), kPipelinesGrey);
    number->setObjectName(u"stageOrder"_s);
    // Lines up the dots of all rows as long as the number fits in 18 pixels.
    number->setMinimumWidth(18);
    line->addWidget(number);
    auto *dot = new StageDot(pipelineStageDotColor(asStr(member(stage, "color"))));
    dot->setObjectName(u"stageDot"_s);
    line->addWidget(dot);
    QLabel *title = fontLabel(name, kitFont(14), AppColor::text);
    title->setObjectName(u"stageName"_s);
    line->addWidget(title, 1);
    QLabel *chance = fontLabel(probability, kitFont(13), kPipelinesGrey);
    chance->setObjectName(u"stageProbability"_s);
    line->addWidget(chance);
    QLabel *limit = fontLabel(sla, kitFont(13), kPipelinesGrey);
    limit->setObjectName(u"stageSla"_s);
    line->addWidget(limit);
    if (_canManage() && editable) {
        line->addWidget(crmRowButton(
            Glyph::pen, AppColor::secondary, t(u"admin.app.common.sua"_s, u"Sửa"_s), u"editStage"_s,
            [this, pipeline, stage] { runDetached(_stageForm(pipeline, stage), {}, &_life); }));
        WebButton *remove =
            crmRowButton(Glyph::trash, AppColor::danger, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                         u"deleteStage"_s, [this, stage] {
                             _actions->run([this, stage] { return _deleteStage(stage); });
                         });
        // Held like the card's own delete button, so no second delete can be pressed while an
        // action runs.
        _actions->hold(remove);
        line->addWidget(remove);
    }
    // Joins the separate labels into one phrase, such as "1. Mới, 10%, SLA 24h".
    row->setAccessibleName(order + u". "_s + name + u", "_s + probability + u", "_s + sla);
    // Its buttons name the stage and its pipeline ("Sửa: Mới, Khách lẻ OTA"): stages of two
    // pipelines may share a name.
    setAccessibleRowKey(row, name + u", "_s + asStr(member(pipeline, "name")));
    return row;
}

QCoro::Task<> PipelinesPage::_pipelineForm(std::optional<json::object> pipeline)
{
    // No record means a new pipeline. A record without a readable id is turned away here, because
    // the form would otherwise save it as a new pipeline.
    if (!_canManage() || (pipeline && !asInt(member(*pipeline, "id"))))
        co_return;
    auto alive = _life.watch();
    const RecordFormEnd closed = co_await showPipelineForm(this, *_repo, std::move(pipeline));
    // The watch is checked before anything touches the page. `closed` lives in the coroutine's own
    // frame, so reading it is fine even when the page is gone.
    if (!closed.end.changedServer() || alive.expired())
        co_return;
    // The message needs an end that tests true, while the reload below needs only changedServer();
    // the list can therefore be refreshed without a claim that the record was saved.
    if (closed.end)
        showSnack(this, pipelinesText(u"da_luu"_s, u"Đã lưu pipeline."_s));
    _reload();
}

// Takes both records by value: a reference parameter could dangle while the coroutine waits, as a
// load may replace the cards whose handlers hold them.
QCoro::Task<> PipelinesPage::_stageForm(json::object pipeline, std::optional<json::object> stage)
{
    // A stage is written only under a pipeline (and, when edited, a stage) with a real id.
    if (!_canManage() || !asInt(member(pipeline, "id")) || (stage && !asInt(member(*stage, "id"))))
        co_return;
    auto alive = _life.watch();
    const RecordFormEnd closed =
        co_await showStageForm(this, *_repo, std::move(pipeline), std::move(stage));
    // A dialog that changed nothing on the server leaves the list as it is and costs no request.
    if (!closed.end.changedServer() || alive.expired())
        co_return;
    if (closed.end)
        showSnack(this, pipelinesText(u"da_luu_giai_doan"_s, u"Đã lưu giai đoạn."_s));
    _reload();
}

// Runs inside the action runner. If the request throws, the message and the reload below are
// skipped and the exception goes on to the runner.
QCoro::Task<> PipelinesPage::_duplicate(json::object pipeline)
{
    const std::optional<qint64> id = asInt(member(pipeline, "id"));
    if (!id || !_canManage())
        co_return;
    auto alive = _life.watch();
    QCoro::Task<json::object> request = _repo->duplicatePipeline(*id);
    // The returned record is dropped; the copy appears through the reload.
    co_await std::move(request);
    if (alive.expired())
        co_return;
    showSnack(this, pipelinesText(u"da_nhan_ban"_s, u"Đã nhân bản pipeline."_s));
    // Awaited instead of calling _reload(), so the action still counts as running until the list
    // with the copy has arrived.
    co_await _load();
}

QCoro::Task<> PipelinesPage::_deletePipeline(json::object pipeline)
{
    const std::optional<qint64> id = asInt(member(pipeline, "id"));
    if (!id || !_canManage())
        co_return;
    auto alive = _life.watch();
    // The delete function gets copies of the repository pointer and the id, so it doesn't touch
    // the page, which may close while the question is open. The repository itself must outlive the
    // wait.
    CrmRepository *r = _repo;
    const qint64 pipelineId = *id;
    std::function<QCoro::Task<json::value>()> remove = [r, pipelineId] {
        return r->deletePipeline(pipelineId);
    };
    const QString title = pipelinesText(u"xoa_pipeline"_s, u"Xoá pipeline"_s);
    const QString message = pipelinesNamed(
        u"xoa_pipeline_hoi"_s, u"Xoá pipeline \"{name}\" và toàn bộ giai đoạn?"_s, pipeline);
    const QString done = pipelinesText(u"da_xoa_pipeline"_s, u"Đã xoá pipeline."_s);
    const bool deleted =
        co_await crmConfirmedDelete(this, alive, title, message, std::move(remove), done);
    // Without a deletion there is nothing new to fetch. The watch is asked again because _load()
    // uses _list, which the page owns.
    if (deleted && !alive.expired())
        co_await _load();
}

// Takes the same path as _deletePipeline(). The stage's own id is enough for the request, so the
// pipeline is not passed in.
QCoro::Task<> PipelinesPage::_deleteStage(json::object stage)
{
    const std::optional<qint64> id = asInt(member(stage, "id"));
    if (!id || !_canManage())
        co_return;
    auto alive = _life.watch();
    CrmRepository *r = _repo;
    const qint64 stageId = *id;
    // Captures plain values only, for the same reason as in _deletePipeline(): it may run after a
    // long wait for the user's answer.
    std::function<QCoro::Task<json::value>()> remove = [r, stageId] {
        return r->deletePipelineStage(stageId);
    };
    const QString title = pipelinesText(u"xoa_giai_doan"_s, u"Xoá giai đoạn"_s);
    const QString message =
        pipelinesNamed(u"xoa_giai_doan_hoi"_s, u"Xoá giai đoạn \"{name}\"?"_s, stage);
    const QString done = pipelinesText(u"da_xoa_giai_doan"_s, u"Đã xoá giai đoạn."_s);
    const bool deleted =
        co_await crmConfirmedDelete(this, alive, title, message, std::move(remove), done);
    // Reloads the whole list, not just the one card, so the other pipelines are brought up to date
    // as well.
    if (deleted && !alive.expired())
        co_await _load();
}
