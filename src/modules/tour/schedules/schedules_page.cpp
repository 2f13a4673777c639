/*
 * Lists the recurring schedules and starts adding, editing, deleting and generating departures
 * from them. Each button goes through `_gate`, which runs the matching coroutine; once the server
 * has changed, the list is loaded again, which rebuilds the table and its row buttons. The
 * coroutines take a watch on `_life` before they wait and check it before touching the page again,
 * since the page may be closed meanwhile. The choices for the form are fetched on first use and
 * kept in `_formData`.
 */
#include "modules/tour/schedules/schedules_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/schedules/schedule_form_dialog.h"
#include "modules/tour/schedules/schedule_months_dialog.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString schedulesText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.tour_schedules."_s + key, fallback, params);
}

QString schedulesCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

} // namespace

SchedulesPage::SchedulesPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    // `_list` is still unset here; the lambda reads it only when called, so the list must exist
    // before an action is run.
    _gate = new ActionRunner(this, [this] { return _list->load(); });
    setObjectName(u"schedulesPage"_s);
    _column = tourPageColumn(this);
    _column->addWidget(new PageHeader(schedulesText(u"title"_s, u"Lịch trình định kỳ"_s)));
    auto *add = new WebButton(schedulesCommon(u"them"_s, u"Thêm"_s),
                              [this] { _gate->run([this] { return _openForm(std::nullopt); }); },
                              {.icon = Glyph::plus, .color = AppColor::success});
    add->setObjectName(u"addScheduleButton"_s);
    _column->addWidget(add, 0, Qt::AlignLeft);
    // The page number is ignored: the server's answer is treated as the whole list.
    _list = new ListFrame(
        [this](qint64) {
            return readAs<QList<json::object>>(
                _repo->schedules(), [](QList<json::object> rows) { return wholeList(rows); });
        },
        [this](const ListPage &shown) { return _table(shown.rows); },
        {.card = WebCardOptions{.title = schedulesText(u"danh_sach"_s, u"Danh sách lịch trình"_s)},
         .failuresInCard = true});
    // Each load builds new row buttons, so the hold is applied again every time the list settles.
    // A new button that starts a write needs its name in this set.
    connect(_list, &ListFrame::settled, this, [this] {
        holdTourButtons(_gate, this,
                        {u"addScheduleButton"_s, u"generateScheduleButton"_s,
                         u"editScheduleButton"_s, u"deleteScheduleButton"_s});
    });
    _column->addWidget(_list);
    _column->addStretch(1);
    // Comes last, so that the first load already finds the `settled` handler connected.
    _list->reload();
}

SchedulesPage::~SchedulesPage()
{
    // Marks the page as gone, so a coroutine that resumes later finds its watch expired and leaves
    // the members alone.
    _life.end();
}

// A type not known here is shown as it came: "yearly" would appear as "yearly", not as an empty
// cell.
QString SchedulesPage::_recurrenceLabel(const QString &type)
{
    if (type == u"one_time")
        return schedulesText(u"one_time"_s, u"Một lần"_s);
    if (type == u"daily")
        return schedulesText(u"daily"_s, u"Hàng ngày"_s);
    if (type == u"weekly")
        return schedulesText(u"weekly"_s, u"Hàng tuần"_s);
    if (type == u"monthly")
        return schedulesText(u"monthly"_s, u"Hàng tháng"_s);
    return type;
}

QString SchedulesPage::_statusLabel(const QString &status)
{
    if (status == u"active")
        return schedulesCommon(u"active"_s, u"Hoạt động"_s);
    if (status == u"inactive")
        return schedulesCommon(u"inactive"_s, u"Tạm dừng"_s);
    return status;
}

QWidget *SchedulesPage::_table(const Rows &schedules)
{
    const bool canGenerate = _ctx.can(u"tour.departures.manage"_s);
    QList<WebRow> rows;
    rows.reserve(schedules.size());
    for (const json::object &s : schedules) {
        const std::optional<qint64> id = rowId(s);
        QList<PlanRowAction> actions;
        // Without a usable id the server would generate for every schedule.
        if (canGenerate && id)
            actions << PlanRowAction{kPlanPlayGlyph, AppColor::success,
                                     schedulesText(u"sinh"_s, u"Sinh khởi hành"_s),
                                     u"generateScheduleButton"_s,
                                     [this, s] { _gate->run([this, s] { return _generate(s); }); }};
        // An edit without an id would save a copy; a delete would address record 0.
        if (id) {
            // The handlers hold copies of the id or the row, because they run after this loop has
            // ended and its rows may be gone. The inner lambda copies again, so the action does
            // not depend on the button that started it, which a reload replaces.
            actions << PlanRowAction{
                Glyph::pen, AppColor::primary, schedulesCommon(u"sua"_s, u"Sửa"_s),
                u"editScheduleButton"_s,
                [this, id] { _gate->run([this, id] { return _openForm(id); }); }};
            actions << PlanRowAction{Glyph::trash, AppColor::danger,
                                     schedulesCommon(u"xoa"_s, u"Xóa"_s), u"deleteScheduleButton"_s,
                                     [this, s] { _gate->run([this, s] { return _delete(s); }); }};
        }
        // Kept untranslated because the badge colour is chosen by comparing it with "active"; any
        // other status gets the secondary colour.
        const QString status = asStr(member(s, "status"));
        WebRow row;
        row << tourOneLine(asStr(member(s, "tour_name")));
        row << tourOneLine(asStr(member(s, "name")));
        row << WebCell(_recurrenceLabel(asStr(member(s, "recurrence_type"))));
        row << WebCell(asStr(member(s, "start_date")));
        row << WebCell(QString::number(asInt(member(s, "default_slots")).value_or(0)));
        row << WebCell::badge(_statusLabel(status),
                              status == u"active" ? AppColor::success : AppColor::secondary);
        row << WebCell::widget(planRowButtons(actions));
        rows << row;
    }
    // Matches the cells appended above one for one; the last column, without a heading, holds the
    // buttons. A new column needs a cell at the same position.
    const QList<WebCol> cols{
        {schedulesText(u"tour"_s, u"Tour"_s), 2},
        {schedulesText(u"ten"_s, u"Tên"_s), 2},
        {schedulesText(u"kieu"_s, u"Kiểu lặp"_s), 2},
        {schedulesText(u"ngay_bat_dau"_s, u"Từ ngày"_s), 2},
        {schedulesText(u"cho"_s, u"Chỗ"_s), 1},
        {schedulesText(u"trang_thai"_s, u"Trạng thái"_s), 1},
        {{}, 1},
    };
    auto *table =
        new WebTable(cols, std::move(rows),
                     {.emptyText = schedulesText(u"trong"_s, u"Chưa có lịch trình nào."_s)});
    table->setObjectName(u"schedulesTable"_s);
    return table;
}

// Opens an empty form without an id, or the form of that schedule with one. Both fetches finish
// before the form appears, and if either fails the message is shown at the list and no form opens.
QCoro::Task<> SchedulesPage::_openForm(std::optional<qint64> id)
{
    auto alive = _life.watch();
    std::optional<json::object> record;
    try {
        if (!_formData) {
            json::object form = co_await _repo->scheduleForm();
            // Checked right after the wait, before `_formData` is written, as the page may have
            // been destroyed.
            if (alive.expired())
                co_return;
            _formData = planData(form);
        }
        if (id) {
            // The schedule is fetched by id instead of taken from the table row, so editing starts
            // from what the server holds now.
            json::object fetched = co_await _repo->schedule(*id);
            if (alive.expired())
                co_return;
            record = std::move(fetched);
        }
    } catch (const ApiException &e) {
        if (!alive.expired())
            _list->tell(e.message());
        co_return;
    }
    // A copy, because the form takes its data over and the kept one is needed for the next
    // opening.
    json::object formData = *_formData;
    // The body carries no id, so it travels here: without one the save adds a schedule, with one
    // it changes that schedule.
    ScheduleSave save = [this, id](json::object body) { return _save(std::move(body), id); };
    const DialogEnd end =
        co_await showScheduleForm(this, std::move(formData), std::move(record), std::move(save));
    // A save that may have been done: the list shows whether the schedule is there.
    if (end.kind() == DialogEnd::maybeSaved && !alive.expired())
        co_await _list->load();
}

// Reloads before returning the answer, so the form waits for the list as well and the table is
// current when it closes. If the save throws, the reload is skipped and the error reaches the
// form.
QCoro::Task<json::object> SchedulesPage::_save(json::object body, std::optional<qint64> id)
{
    auto alive = _life.watch();
    json::object answer = co_await _repo->saveSchedule(std::move(body), id);
    if (!alive.expired())
        co_await _list->load();
    co_return answer;
}

QCoro::Task<> SchedulesPage::_delete(json::object row)
{
    const QString question = schedulesText(u"xoa_noi_dung"_s, u"Xóa lịch trình \"{name}\"?"_s,
                                           {{u"name"_s, toJson(asStr(member(row, "name")))}});
    // The id may be empty by type, but the table offers the delete button only on rows that have
    // one.
    ListDelete step{.question = question, .id = rowId(row), .remove = [this](qint64 id) {
                        return withoutAnswer(_repo->deleteSchedule(id));
                    }};
    co_await _list->deleteAfterQuestion(std::move(step));
}

QCoro::Task<> SchedulesPage::_generate(json::object row)
{
    auto alive = _life.watch();
    const std::optional<qint64> id = rowId(row);
    // The table already leaves the button out for such rows; this repeats the check because the
    // repository call accepts an empty id, which would cover all schedules.
    if (!id)
        co_return;
    // The write captures the repository and the id instead of the page, so it does not depend on
    // the page's members.
    TourRepository *repo = _repo;
    const std::optional<qint64> scheduleId = id;
    const DialogEnd end = co_await generateScheduleMonths(this, [repo, scheduleId](int months) {
        return answerNotNeeded(repo->generateSchedule(scheduleId, months));
    });
    // _save() reloads by itself, but here the write knows nothing of the list, so the reload
    // follows once the dialog has closed, and only if the server was changed.
    if (end.changedServer() && !alive.expired())
        co_await _list->load();
}
