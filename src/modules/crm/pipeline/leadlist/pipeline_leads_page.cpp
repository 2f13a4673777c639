/*
 * Shows leads in a paged table that four drop-downs narrow. A choice in a drop-down is stored in a
 * member, the boxes are rebuilt and the list is filtered again; fetch() then turns those members,
 * not the boxes, into the request. The stage, source and assignee options come from the lookups,
 * which arrive later through fetchLookups(), so the boxes start with just their "all" entry.
 * Adding, editing and deleting test the user's right first, and add() and edit() also need the
 * lookups. Coroutines that use the page after a wait check the page's lifetime before touching it.
 */
#include "modules/crm/pipeline/leadlist/pipeline_leads_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_table.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/leads/lead_detail_page.h"
#include "modules/crm/leads/lead_form.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString leadListText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.pipeline_leads."_s + key, fallback, params);
}

// Marks an empty company, assignee or follow-up cell with a dash, so that it does not look like a
// value that failed to load.
QString leadListDash(const QString &text)
{
    return text.isEmpty() ? u"-"_s : text;
}

// The option list shows the filter's value when it holds it, else its first entry.
template<typename T>
T leadListShown(const T &value, const QList<std::pair<T, QString>> &options)
{
    // With options 0, 3 and 5, a value of 5 comes back as 5, while 9 gives 0, the first entry.
    // Only what the box shows is chosen here; the caller's own value is not changed.
    for (const auto &o : options)
        if (o.first == value)
            return value;
    return options.isEmpty() ? T() : options.first().first;
}

} // namespace

// Stage id 0 is the "all" entry and matches the initial value of _stageId. Without lookups it is
// the sole option.
QList<std::pair<qint64, QString>> pipelineStageOptions(const json::object *lookups)
{
    QList<std::pair<qint64, QString>> options{
        {0, leadListText(u"tat_ca_giai_doan"_s, u"Mọi giai đoạn"_s)}};
    if (lookups) {
        const QList<json::object> pipelines = leadMapList(member(*lookups, "pipelines"));
        for (const json::object &p : pipelines) {
            for (const json::object &s : leadMapList(member(p, "stages"))) {
                const std::optional<qint64> id = asInt(member(s, "id"));
                if (!id)
                    continue; // no stage to filter by
                const QString name = asStr(member(s, "name"));
                // A stage name alone is ambiguous once there are several pipelines, so the
                // pipeline's name is put in front: a stage "New" of "Retail" reads "Retail › New"
                // beside a second pipeline and plain "New" when it is the only one.
                options.append({*id, pipelines.size() > 1
                                         ? asStr(member(p, "name")) + u" › "_s + name
                                         : name});
            }
        }
    }
    return pipelineDistinctOptions(options);
}

QList<std::pair<QString, QString>> pipelineStatusOptions()
{
    // The first value of each pair goes into the request as the status, so it must stay as it is
    // when a label is reworded or translated. The default QString of the first entry equals the
    // initial _status, meaning no choice.
    return {{QString(), leadListText(u"moi_trang_thai"_s, u"Mọi trạng thái"_s)},
            {u"open"_s, leadListText(u"dang_mo"_s, u"Đang mở"_s)},
            {u"won"_s, leadListText(u"thang"_s, u"Thắng"_s)},
            {u"lost"_s, leadListText(u"thua"_s, u"Thua"_s)}};
}

QList<std::pair<QString, QString>> pipelineSourceOptions(const json::object *lookups)
{
    QList<std::pair<QString, QString>> options{
        {QString(), leadListText(u"moi_nguon"_s, u"Mọi nguồn"_s)}};
    // Gives the reference below something to bind to when there are no lookups. A default
    // json::value is null, so the array test fails and only the "all" entry is returned.
    static const json::value none;
    const json::value &sources = lookups ? member(*lookups, "sources") : none;
    // Sources are plain values without an id, so the same text serves as filter value and as
    // label.
    if (sources.is_array())
        for (const json::value &s : sources.get_array())
            options.append({asStr(s), asStr(s)});
    return pipelineDistinctOptions(options);
}

QList<std::pair<qint64, QString>> pipelineAssigneeOptions(const json::object *lookups)
{
    QList<std::pair<qint64, QString>> options{
        {0, leadListText(u"moi_nguoi"_s, u"Mọi người phụ trách"_s)}};
    // Staff entries without a numeric id are left out, as there would be nothing to filter by; 0
    // is taken by the "all" entry.
    if (lookups)
        for (const json::object &s : leadMapList(member(*lookups, "staff")))
            if (const std::optional<qint64> id = asInt(member(s, "id")))
                options.append({*id, asStr(member(s, "name"))});
    return pipelineDistinctOptions(options);
}

// An empty `openDetail` is replaced by openLeadDetail here, so _open() can call _openDetail
// without testing it.
PipelineLeadsPage::PipelineLeadsPage(ModuleContext ctx, QString key, CrmRepository &repo,
                                     DetailOpener openDetail, QWidget *parent)
    : SalesListPage(std::move(ctx), std::move(key), repo, parent),
      _openDetail(openDetail ? std::move(openDetail) : DetailOpener(openLeadDetail))
{
    setObjectName(u"pipelineLeadsPage"_s);
    setUp({.title = leadListText(u"danh_sach_leads"_s, u"Danh sách Leads"_s),
           .createLabel = leadListText(u"them_lead"_s, u"Thêm lead"_s),
           .searchHint =
               leadListText(u"tim_kiem"_s, u"Tìm theo tên, email, công ty, điện thoại..."_s),
           .emptyText = leadListText(u"khong_tim_thay_lead"_s, u"Không tìm thấy lead nào"_s),
           .objectPrefix = u"lead"_s},
          {}, u"pipeline.leads"_s);
    // The row buttons are the page's own: it has no view button, a tap on the row opens.
    setRowButtons(false);
    searchField()->setFixedWidth(300);
    // The filter row is built before start(), because _refreshFilters() uses the four box pointers
    // without a null check and must not run before they are set.
    addFilter(_filters());
    start();
}

PipelineLeadsPage::~PipelineLeadsPage()
{
    // Ended while this class's members still exist, so that a coroutine resuming later finds its
    // watch expired and leaves the page alone.
    _life.end();
}

// The numeric status argument stays unnamed and unused: the status filter of this page is a
// string, held in _status with the other three filter values.
QCoro::Task<CrmPage> PipelineLeadsPage::fetch(qint64 page, QString query, qint64)
{
    CrmLeadFilter filter;
    filter.page = page;
    filter.stageId = _stageId;
    filter.status = _status;
    filter.source = _source;
    filter.assigned = _assigned;
    return repo().leads(std::move(query), std::move(filter));
}

std::optional<QCoro::Task<json::object>> PipelineLeadsPage::fetchLookups()
{
    // The request is wrapped so that one answer serves both sides: the caller receives the
    // lookups, and this page refills its drop-downs from them.
    return _lookupsThenFilters();
}

QCoro::Task<json::object> PipelineLeadsPage::_lookupsThenFilters()
{
    // The watch is taken before the wait because `this` may be gone afterwards. The answer lives
    // in the coroutine's own frame, so it can be returned even when the page no longer exists.
    auto alive = _life.watch();
    QCoro::Task<json::object> request = repo().leadLookups();
    json::object answer = co_await std::move(request);
    if (!alive.expired()) {
        // Copied, not moved, since the same answer is still returned below.
        _options = answer;
        _refreshFilters();
    }
    co_return answer;
}

QWidget *PipelineLeadsPage::_filter(QWidget *dropdown, const QString &label, int width)
{
    // The visible label is a separate part of the form field, so the drop-down itself is given the
    // name for screen readers.
    dropdown->setAccessibleName(label);
    QWidget *field = formField(label, dropdown);
    field->setFixedWidth(width);
    return field;
}

QWidget *PipelineLeadsPage::_filters()
{
    auto *row = new QWidget;
    row->setObjectName(u"leadFilters"_s);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *flow = new FlowLayout(8, 8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    // The new value must be stored before _refilter(), since fetch() reads the member. An empty
    // choice becomes 0, the same as "all"; the other three handlers follow the same order with
    // their own defaults.
    _stageBox = formDropdown<qint64>(0, pipelineStageOptions(nullptr), [this](auto v) {
        _stageId = v.value_or(0);
        _refreshFilters();
        _refilter();
    });
    _stageBox->setObjectName(u"leadStageFilter"_s);
    _statusBox = formDropdown<QString>(QString(), pipelineStatusOptions(), [this](auto v) {
        _status = v.value_or(QString());
        _refreshFilters();
        _refilter();
    });
    _statusBox->setObjectName(u"leadStatusFilter"_s);
    _sourceBox = formDropdown<QString>(QString(), pipelineSourceOptions(nullptr), [this](auto v) {
        _source = v.value_or(QString());
        _refreshFilters();
        _refilter();
    });
    _sourceBox->setObjectName(u"leadSourceFilter"_s);
    _assigneeBox = formDropdown<qint64>(0, pipelineAssigneeOptions(nullptr), [this](auto v) {
        _assigned = v.value_or(0);
        _refreshFilters();
        _refilter();
    });
    _assigneeBox->setObjectName(u"leadAssigneeFilter"_s);
    flow->addWidget(_filter(_stageBox, leadListText(u"giai_doan"_s, u"Giai đoạn"_s), 210));
    flow->addWidget(_filter(_statusBox, leadListText(u"trang_thai"_s, u"Trạng thái"_s), 170));
    flow->addWidget(_filter(_sourceBox, leadListText(u"nguon"_s, u"Nguồn"_s), 170));
    flow->addWidget(
        _filter(_assigneeBox, leadListText(u"nguoi_phu_trach"_s, u"Người phụ trách"_s), 210));
    return row;
}

void PipelineLeadsPage::_refreshFilters()
{
    // Null until the first lookups arrive; the option builders then return only their "all" entry,
    // apart from the fixed status list.
    const json::object *lookups = _options ? &*_options : nullptr;
    const auto stages = pipelineStageOptions(lookups);
    _stageBox->rebuild(leadListShown(_stageId, stages), stages);
    const auto statuses = pipelineStatusOptions();
    _statusBox->rebuild(leadListShown(_status, statuses), statuses);
    const auto sources = pipelineSourceOptions(lookups);
    _sourceBox->rebuild(leadListShown(_source, sources), sources);
    const auto staff = pipelineAssigneeOptions(lookups);
    _assigneeBox->rebuild(leadListShown(_assigned, staff), staff);
}

QList<WebCol> PipelineLeadsPage::columns() const
{
    // The order must match cells(), which fills these eight columns by position. The last heading
    // is empty because its cells hold the row buttons.
    return {
        {leadListText(u"ten_lead"_s, u"Tên lead"_s), 4},
        {leadListText(u"cong_ty"_s, u"Công ty"_s), 3},
        {leadListText(u"giai_doan"_s, u"Giai đoạn"_s), 3},
        {leadListText(u"gia_tri"_s, u"Giá trị"_s), 3},
        {leadListText(u"nguoi_phu_trach"_s, u"Người phụ trách"_s), 3},
        {leadListText(u"trang_thai"_s, u"Trạng thái"_s), 2},
        {leadListText(u"hen_cham_soc"_s, u"Hẹn chăm sóc"_s), 3},
        {{}, 3},
    };
}

QList<WebCell> PipelineLeadsPage::cells(const json::object &row) const
{
    // The status badge's words and colours are the lead pages' own.
    std::unique_ptr<WebBadge> status(leadStatusBadge(asStr(member(row, "status"))));
    // The badge widget is never shown: it is built to read its text and colours and is freed when
    // this method returns. The const_cast is needed because this method is const while the button
    // handlers start edit() and remove(), which are not.
    return {
        WebCell::plain(asStr(member(row, "name")), AppColor::primary, QFont::Bold),
        WebCell(leadListDash(asStr(member(row, "company")))),
        WebCell::badge(asStr(member(row, "stage_name")),
                       leadColor(asStr(member(row, "stage_color")))),
        WebCell(formatCurrency(member(row, "value"), asStr(member(row, "currency")))),
        WebCell(leadListDash(asStr(member(row, "assigned_name")))),
        WebCell::badge(status->text(), status->badgeStyle().color, status->badgeStyle().textColor),
        WebCell(leadListDash(leadDateTime(member(row, "next_follow_up")))),
        const_cast<PipelineLeadsPage *>(this)->_rowButtons(row),
    };
}

// A handler is set only when the user holds the matching right and otherwise stays empty. Each
// handler captures its own copy of the row, because it runs long after the reference passed in
// here may have ended.
WebCell PipelineLeadsPage::_rowButtons(const json::object &row)
{
    std::function<void()> onEdit;
    std::function<void()> onDelete;
    if (_can(u"pipeline.leads.edit"_s))
        onEdit = [this, row] { runDetached(edit(row), {}, &_life); };
    if (_can(u"pipeline.leads.delete"_s))
        onDelete = [this, row] { runDetached(remove(row), {}, &_life); };
    return crmRowActionsCell(std::move(onEdit), u"editRowButton"_s, std::move(onDelete),
                             u"deleteRowButton"_s);
}

void PipelineLeadsPage::_open(const json::object &row)
{
    // A row without an id cannot be opened, so the tap does nothing.
    const std::optional<qint64> id = asInt(member(row, "id"));
    if (!id)
        return;
    reloadWhen(_openDetail(this, repo(), ctx(), *id));
}

// Does nothing until the lookups are there, because the form is built from them.
QCoro::Task<> PipelineLeadsPage::add()
{
    if (!lookups() || !_can(u"pipeline.leads.create"_s))
        co_return;
    auto alive = _life.watch();
    // A local copy keeps the lookups unchanged and alive for the form while the dialog is open,
    // even if the page replaces its own or is closed.
    const json::object lookupsNow = *lookups();
    const bool canAssign = _can(u"pipeline.leads.assign"_s);
    const RecordFormEnd closed = co_await showLeadForm(this, repo(), lookupsNow, canAssign);
    // The lifetime test comes before the notice and the reload, both of which use the page.
    if (!closed.end.changedServer() || alive.expired())
        co_return;
    // The notice needs a confirmed save, whereas the reload below also follows an end that merely
    // may have changed the server, so the list shows what is really stored.
    if (closed.end)
        showSnack(this, leadListText(u"da_tao_lead"_s, u"Đã tạo lead."_s));
    _load();
}

QCoro::Task<> PipelineLeadsPage::edit(json::object row)
{
    // The right is tested again here, as on every other path to an edit.
    if (!lookups() || !_can(u"pipeline.leads.edit"_s))
        co_return;
    auto alive = _life.watch();
    const json::object lookupsNow = *lookups();
    const bool canAssign = _can(u"pipeline.leads.assign"_s);
    LeadFormOptions options;
    // Passing the lead in the options is what sets this call apart from add(), which gives the
    // form no lead.
    options.lead = std::move(row);
    const RecordFormEnd closed =
        co_await showLeadForm(this, repo(), lookupsNow, canAssign, std::move(options));
    if (closed.end.changedServer() && !alive.expired())
        _load();
}

QCoro::Task<> PipelineLeadsPage::remove(json::object row)
{
    const std::optional<qint64> id = rowId(row);
    if (!id || !_can(u"pipeline.leads.delete"_s))
        co_return;
    const QString title = leadListText(u"xoa_lead"_s, u"Xóa lead"_s);
    const QString message =
        leadListText(u"xoa_lead_hoi"_s, u"Xóa lead \"{name}\" cùng ghi chú và lịch sử của nó?"_s,
                     {{u"name"_s, toJson(asStr(member(row, "name")))}});
    // The delete callback captures the repository pointer and not `this`, so it does not depend on
    // the page still being there.
    CrmRepository *r = &repo();
    co_await deleteAndReload(
        title, message, id, [r](qint64 leadId) { return r->deleteLead(leadId); },
        leadListText(u"da_xoa_lead"_s, u"Đã xóa lead."_s));
}
