/*
 * Lists the goals with a progress bar per row and runs the add, edit, delete and check-in actions.
 * The constructor sets up the list, then starts loading the lookups and the goals; fetch()
 * supplies a page of records and row() turns one record into cells and buttons. Add and edit do
 * nothing until _lookups is there, because the form takes its choices from it. Buttons depend on
 * the user's permissions, and check-in also on the goal's status. Code that resumes after a wait
 * checks the page's lifetime before touching it.
 */
#include "modules/crm/goals/goals_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/icons.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/goals/goal_check_in.h"
#include "modules/crm/goals/goal_form.h"
#include "modules/crm/records/crm_progress_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor kGoalGrey(0x6C, 0x75, 0x7D);
constexpr QColor kGoalRed(0xDC, 0x35, 0x45);
constexpr int kGoalBarHeight = 14;
// Width kept free at the right for the percentage; minimumSizeHint() and paintEvent() must both
// use it, or text and bar would overlap.
constexpr int kGoalPercentBox = 36;

QString goalsText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.goals."_s + key, fallback, params);
}

// Lays out the title followed by its badges, packed to the left of the cell.
QWidget *goalTitleCell(const json::object &goal)
{
    auto *cell = new QWidget;
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto *title = new ElidedLabel(asStr(member(goal, "title")),
                                  {.color = AppColor::primary, .weight = QFont::Bold});
    title->setObjectName(u"goalTitleText"_s);
    // The badges follow the text; a long title gives way to them.
    title->setMaximumWidth(title->fontMetrics().horizontalAdvance(title->text()) + 4);
    line->addWidget(title, 1);
    const QString type = asStr(member(goal, "type"));
    // "goal" is the ordinary type and gets no badge; another one shows its key in capitals, so
    // "task" would read "TASK".
    if (type != u"goal") {
        auto *badge = new WebBadge(type.toUpper(), kGoalGrey);
        badge->setObjectName(u"goalTypeBadge"_s);
        line->addWidget(badge);
    }
    // Overdue is taken from the record's own flag, not worked out from "due_date" here.
    const json::value &overdue = member(goal, "overdue");
    if (isJsonTrue(overdue)) {
        auto *badge = new WebBadge(goalsText(u"qua_han"_s, u"Quá hạn"_s), kGoalRed);
        badge->setObjectName(u"goalOverdueBadge"_s);
        line->addWidget(badge);
    }
    // Takes the width the title's maximum leaves over, so the badges stay next to the text and do
    // not drift to the right edge.
    line->addStretch();
    cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return cell;
}

WebCell goalStatusCell(const QString &status)
{
    if (status == u"completed")
        return WebCell::badge(goalsText(u"hoan_thanh"_s, u"Hoàn thành"_s),
                              QColor(0x22, 0xC5, 0x5E));
    if (status == u"cancelled")
        return WebCell::badge(goalsText(u"da_huy"_s, u"Đã hủy"_s), QColor(0x64, 0x74, 0x8B));
    // Every status other than the two above lands here, an unknown one included. row() is stricter
    // and offers check-in for exactly "active".
    return WebCell::badge(goalsText(u"dang_thuc_hien"_s, u"Đang thực hiện"_s),
                          QColor(0x00, 0xA0, 0xFD));
}

} // namespace

// The percentage is painted, not held in a label, so the accessible name is what gives it to
// screen readers.
GoalProgressCell::GoalProgressCell(qint64 percent, QWidget *parent)
    : QWidget(parent), _percent(percent)
{
    setObjectName(u"goalProgress"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QString::number(percent) + u'%');
}

// The limits belong to the higher band: 100 is green, 99 and 50 are orange, 49 has the primary
// colour.
QColor GoalProgressCell::fillColor(qint64 percent)
{
    if (percent >= 100)
        return QColor(0x22, 0xC5, 0x5E);
    if (percent >= 50)
        return QColor(0xFF, 0x91, 0x4D);
    return AppColor::primary;
}

QSize GoalProgressCell::sizeHint() const
{
    // High enough for the taller of the bar and the 12-size text beside it.
    return {120, qMax(kGoalBarHeight, QFontMetrics(kitFont(12)).height())};
}

QSize GoalProgressCell::minimumSizeHint() const
{
    // 36 for the number plus 26 makes 62, which leaves a bar of 20 once paintEvent() takes off its
    // gap of 6.
    return {kGoalPercentBox + 26, sizeHint().height()};
}

void GoalProgressCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At a width of 120 the bar gets 120 - 36 - 6 = 78. A cell narrower than 42 gives 0 instead of
    // a negative width.
    const int barWidth = qMax(0, width() - kGoalPercentBox - 6);
    // Centred vertically: in a cell 20 high the bar starts at 3.
    const QRectF bar(0, (height() - kGoalBarHeight) / 2.0, barWidth, kGoalBarHeight);
    QPainterPath track;
    track.addRoundedRect(bar, 4, 4);
    p.fillPath(track, QColor(0xE9, 0xEC, 0xEF));
    const qreal share = crmPercentShare(_percent);
    if (share > 0) {
        p.save();
        // The fill is a plain rectangle, and clipping it to the track gives it the rounded
        // corners. save() and restore() keep the clip from cutting off the number drawn
        // afterwards.
        p.setClipPath(track);
        p.fillRect(QRectF(bar.left(), bar.top(), bar.width() * share, bar.height()),
                   fillColor(_percent));
        p.restore();
    }
    p.setPen(AppColor::text);
    p.setFont(kitFont(12));
    // Prints the percentage as stored, while the bar's length goes through crmPercentShare().
    p.drawText(QRectF(width() - kGoalPercentBox, 0, kGoalPercentBox, height()),
               Qt::AlignRight | Qt::AlignVCenter, QString::number(_percent) + u'%');
}

GoalsPage::GoalsPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent)
    : CrmRecordListPage(std::move(ctx), std::move(key), repo, parent),
      _actions(new ActionRunner(this, [this] { return load(); }))
{
    setObjectName(u"goalsPage"_s);
    QList<WebButton *> actions;
    if (can(u"goals.create"_s)) {
        // Enabled once the lookups are here.
        _addButton = new WebButton(goalsText(u"them_muc_tieu"_s, u"Thêm Mục tiêu"_s), {},
                                   {.icon = Glyph::plus});
        _addButton->setObjectName(u"addGoalButton"_s);
        actions << _addButton;
    }
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // The six columns must stay in the order of the six cells row() returns; the last has no
    // heading and holds the buttons.
    setUp({.name = u"goals"_s,
           .title = goalsText(u"muc_tieu"_s, u"Mục tiêu"_s),
           .searchHint = goalsText(u"tim_kiem"_s, u"Tìm mục tiêu..."_s),
           .chips = {{QString(), t(u"admin.app.crm_contracts.tat_ca"_s, u"Tất cả"_s)},
                     {u"active"_s, goalsText(u"dang_thuc_hien"_s, u"Đang thực hiện"_s)},
                     {u"completed"_s, goalsText(u"hoan_thanh"_s, u"Hoàn thành"_s)},
                     {u"cancelled"_s, goalsText(u"da_huy"_s, u"Đã hủy"_s)}},
           .emptyText = goalsText(u"khong_co"_s, u"Không tìm thấy mục tiêu nào"_s),
           .columns = {{goalsText(u"tieu_de"_s, u"Tiêu đề"_s), 4, left},
                       {goalsText(u"nhan_vien"_s, u"Nhân viên"_s), 2, left},
                       {goalsText(u"tien_do"_s, u"Tiến độ"_s), 3, left},
                       {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 2, left},
                       {goalsText(u"ngay_het_han"_s, u"Ngày hết hạn"_s), 2, left},
                       {{}, 3, left}}},
          actions);
    // The constructor's parameter hides the method `repo()`, hence `this->repo()`.
    run(loadLookups(this->repo().goalLookups(), _lookups, _addButton, [this] { return _add(); }));
    _load();
}

GoalsPage::~GoalsPage()
{
    // Ends the lifetime before the members are destroyed, so a coroutine still waiting finds
    // `alive` expired and leaves the page alone.
    _life.end();
}

QCoro::Task<CrmPage> GoalsPage::fetch(qint64 page, QString query, QString status)
{
    return repo().goals(page, std::move(query), std::move(status));
}

// The button callbacks hold their own copy of the goal, so they act on the record as it was when
// the row was built.
WebRow GoalsPage::row(const json::object &goal)
{
    const QString status = asStr(member(goal, "status"));
    QList<WebButton *> buttons;
    if (can(u"goals.checkin"_s) && status == u"active") {
        WebButton *checkIn =
            crmRowButton(CrmRecordGlyph::sync, kGoalGrey, goalsText(u"check_in"_s, u"Check-in"_s),
                         u"checkInGoalButton"_s,
                         [this, goal] { _actions->run([this, goal] { return _checkIn(goal); }); });
        // Only check-in is held by the runner; edit and delete start through run() and are not
        // tied to it.
        _actions->hold(checkIn);
        buttons << checkIn;
    }
    if (can(u"goals.edit"_s))
        buttons << crmRowButton(Glyph::pen, kGoalGrey, t(u"admin.app.common.sua"_s, u"Sửa"_s),
                                u"editGoalButton"_s, [this, goal] { run(_edit(goal)); });
    if (can(u"goals.delete"_s))
        buttons << crmRowButton(Glyph::trash, kGoalRed, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                                u"deleteGoalButton"_s, [this, goal] { run(_delete(goal)); });
    const QString staff = asStr(member(goal, "staff_name"));
    const QString due = asStr(member(goal, "due_date"));
    // A goal without a whole-number progress shows 0%, and a missing name or date shows a dash.
    return {WebCell::widget(goalTitleCell(goal)),
            WebCell(staff.isEmpty() ? u"-"_s : staff),
            WebCell::widget(new GoalProgressCell(asInt(member(goal, "progress")).value_or(0))),
            goalStatusCell(status),
            WebCell(due.isEmpty() ? u"-"_s : due),
            WebCell::widget(crmRecordRowActions(buttons))};
}

QCoro::Task<> GoalsPage::_add()
{
    if (!_lookups)
        co_return;
    QCoro::Task<RecordFormEnd> form = showGoalForm(this, repo(), *_lookups);
    const QString notice = goalsText(u"da_tao"_s, u"Mục tiêu đã được tạo."_s);
    co_await reloadAfterForm(std::move(form), notice);
}

// Fetches the goal afresh by its id, so the form starts from the server's current record and not
// from the list row. The row is taken by value because the coroutine outlives the click that
// started it.
QCoro::Task<> GoalsPage::_edit(json::object row)
{
    if (!can(u"goals.edit"_s))
        co_return;
    // Has to be taken before the first wait, while the page surely exists.
    auto alive = _life.watch();
    const qint64 id = asInt(member(row, "id")).value_or(0);
    QCoro::Task<json::object> request = repo().goal(id);
    const std::optional<json::object> answer = co_await fetchForEdit(std::move(request));
    // The order matters: _lookups belongs to the page, so it may be read only after `alive` has
    // shown that the page still exists.
    if (!answer || alive.expired() || !_lookups)
        co_return;
    // The answer wraps the record in a "goal" member; the form expects the inner object.
    std::optional<json::object> goal = asMap(member(*answer, "goal"));
    QCoro::Task<RecordFormEnd> form = showGoalForm(this, repo(), *_lookups, std::move(goal));
    const QString noNotice;
    co_await reloadAfterForm(std::move(form), noNotice);
}

QCoro::Task<> GoalsPage::_delete(json::object row)
{
    const QString title = goalsText(u"xoa_muc_tieu"_s, u"Xóa mục tiêu"_s);
    const QString message = goalsText(u"xoa_muc_tieu_hoi"_s, u"Xóa mục tiêu \"{title}\"?"_s,
                                      {{u"title"_s, toJson(asStr(member(row, "title")))}});
    const QString done = goalsText(u"da_xoa"_s, u"Mục tiêu đã được xóa."_s);
    // The callback captures the repository and not the page, so calling it needs nothing from the
    // page itself.
    CrmRepository *r = &repo();
    std::function<QCoro::Task<json::value>(qint64)> remove = [r](qint64 id) {
        return r->deleteGoal(id);
    };
    co_await deleteRow(title, message, rowId(row), std::move(remove), done);
}

// Run through _actions, so the task lasts from the opening of the dialog to the end of the reload.
QCoro::Task<> GoalsPage::_checkIn(json::object row)
{
    auto alive = _life.watch();
    const qint64 progress = asInt(member(row, "progress")).value_or(0);
    const qint64 id = asInt(member(row, "id")).value_or(0);
    // The dialog sends the check-in itself, once (it is busy meanwhile and window-modal): a
    // refusal stays in it with what was typed. The row's buttons stay held until the list shows
    // the check-in, so one whose answer was lost is not offered again on the old row.
    const DialogEnd sent = co_await askGoalCheckIn(this, progress, [this, id](GoalCheckIn typed) {
        return repo().checkInGoal(id, typed.progress, typed.currentValue, typed.notes);
    });
    // `sent` is a local value and can be asked even when the page is gone; what follows uses the
    // page and needs the lifetime check.
    if (!sent.changedServer() || alive.expired())
        co_return;
    // The success notice needs a confirmed check-in, while the reload below happens whenever
    // changedServer() holds.
    if (sent)
        showSnack(this, goalsText(u"check_in_ok"_s, u"Check-in thành công."_s));
    // Awaited, not just started, so the action is not over before the list has been loaded again.
    co_await load();
}
