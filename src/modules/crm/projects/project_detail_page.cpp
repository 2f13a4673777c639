/*
 * Shows one project as cards for client and progress, tasks, expenses, invoices and notes, with
 * its name, status and actions in the title bar. The constructor starts load(); fetch() supplies
 * the answer, and render() builds the body from it. After an edit, the answer of the form can be
 * parked in _fresh, from which the next fetch() takes it instead of asking the server. Deleting
 * closes the page with the result true, which openProjectDetail() passes back to its caller.
 */
#include "modules/crm/projects/project_detail_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_card.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/projects/project_form.h"
#include "modules/crm/projects/project_status.h"
#include "modules/crm/records/crm_figures.h"
#include "modules/crm/records/crm_progress_bar.h"
#include "modules/crm/records/crm_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor kProjectDetailBlue(0x00, 0x7B, 0xFF);
constexpr QColor kProjectDetailGrey(0x6C, 0x75, 0x7D);

// The prefix is shared by all texts here, so "du_an" is looked up as admin.app.crm_projects.du_an.
QString projectDetailText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_projects."_s + key, fallback, params);
}

// One task on the light ground with its column's edge at the left.
QWidget *projectTaskBox(const json::object &task, const QColor &edge)
{
    auto *box = new QWidget;
    box->setObjectName(u"projectTask"_s);
    // Has Qt paint the style sheet's background and border on a bare QWidget.
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector keeps the coloured left edge on the box; without it the labels inside would
    // inherit the same rule.
    box->setStyleSheet(u"#projectTask { background: %1; border-left: 3px solid %2; }"_s.arg(
        AppColor::page.name(), edge.name()));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(10, 6, 8, 6);
    column->setSpacing(2);
    column->addWidget(kitLabel(asStr(member(task, "name")), 14, {}, QFont::DemiBold,
                               {.name = u"projectTaskName"_s, .wrap = true}));
    QString assigned = asStr(member(task, "assigned_name"));
    // A task without an assignee says so, which keeps all boxes at two lines of content.
    if (assigned.isEmpty())
        assigned = projectDetailText(u"chua_giao"_s, u"Chưa giao"_s);
    column->addWidget(kitLabel(assigned, 12, kProjectDetailGrey, QFont::Normal,
                               {.name = u"projectTaskAssigned"_s, .wrap = true}));
    return box;
}

} // namespace

ProjectDetailPage::ProjectDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 projectId,
                                     QWidget *parent)
    : CrmDetailPage(projectDetailText(u"du_an"_s, u"Dự án"_s), repo, std::move(ctx), parent),
      _projectId(projectId)
{
    setObjectName(u"projectDetailPage"_s);
    // Started in the body, not from the base class: by now _projectId is set, and virtual calls
    // reach the overrides of this class.
    start(load());
}

ProjectDetailPage::~ProjectDetailPage()
{
    _life.end();
}

// Has two sources: an answer left by _markChanged(), which is used up once, or the server.
QCoro::Task<json::object> ProjectDetailPage::fetch()
{
    if (_fresh) {
        json::object answer = std::move(*_fresh);
        // Moving out of the optional leaves it engaged, so without the reset the next load would
        // take an emptied object for a fresh answer.
        _fresh.reset();
        co_return answer;
    }
    QCoro::Task<json::object> request = repo().project(_projectId);
    co_return co_await std::move(request);
}

// Rebuilds title bar and body from the stored answer. Client and tasks are present in any case,
// while expenses, invoices and notes get a card only if there is something to show.
void ProjectDetailPage::render()
{
    const json::object project = _p();
    _titleBar(project);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(_clientCard(project));
    column->addWidget(_taskColumns());
    // Expenses and invoices lie beside the project in the answer, not inside it.
    const QList<json::object> expenses = asList(member(answer(), "expenses"));
    if (!expenses.isEmpty())
        column->addWidget(_expensesCard(expenses));
    const QList<json::object> invoices = asList(member(answer(), "invoices"));
    if (!invoices.isEmpty())
        column->addWidget(_invoicesCard(invoices));
    const QString notes = asStr(member(project, "notes"));
    if (!notes.isEmpty()) {
        QLabel *text = kitLabel(projectDetailText(u"ghi_chu"_s, u"Ghi chú"_s) + u": "_s + notes, 14,
                                {}, QFont::Normal, {.name = u"projectNotes"_s, .wrap = true});
        column->addWidget(new WebCard(text, {.accent = kProjectDetailBlue}));
    }
    showBody(content);
}

// Both actions depend on their own right, and without either the bar holds just name and status.
// They run through runExclusive(), and the buttons are registered with guarded().
void ProjectDetailPage::_titleBar(const json::object &project)
{
    const QString status = asStr(member(project, "status"));
    auto *badge = new WebBadge(crmProjectStatusLabel(status), crmProjectStatusColor(status));
    badge->setObjectName(u"projectStatusBadge"_s);
    QList<QWidget *> actions;
    if (ctx().can(u"crm.projects.edit"_s)) {
        QToolButton *edit =
            crmTitleBarButton(Glyph::pen, t(u"admin.app.common.sua"_s, u"Sửa"_s), u"editButton"_s);
        connect(edit, &QToolButton::clicked, this,
                [this] { runExclusive([this] { return _edit(); }); });
        guarded(edit);
        actions << edit;
    }
    if (ctx().can(u"crm.projects.delete"_s)) {
        QToolButton *remove = crmTitleBarButton(
            Glyph::trash, t(u"admin.app.common.xoa"_s, u"Xóa"_s), u"deleteButton"_s);
        connect(remove, &QToolButton::clicked, this,
                [this] { runExclusive([this] { return _delete(); }); });
        guarded(remove);
        actions << remove;
    }
    // The extras of the previous rendering are handed in and the new ones kept, because an edit
    // leads to another load and the bar is then filled again.
    _barExtras =
        crmTitleBarContent(this, _barExtras, asStr(member(project, "name")), {badge}, actions);
}

// The company line is left out when empty, whereas the deadline keeps its place with a dash, since
// it shares one line with the start date.
QWidget *ProjectDetailPage::_clientCard(const json::object &project)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(kitLabel(asStr(member(project, "client_name")), 16, {}, QFont::Bold,
                               {.name = u"projectClientName"_s, .wrap = true}));
    const QString company = asStr(member(project, "company_name"));
    if (!company.isEmpty())
        column->addWidget(kitLabel(company, 14, kProjectDetailGrey, QFont::Normal,
                                   {.name = u"projectCompany"_s, .wrap = true}));
    QString deadline = asStr(member(project, "deadline"));
    if (deadline.isEmpty())
        deadline = u"—"_s;
    // Gives for example "Ngày bắt đầu: 2030-01-05   Hạn chót: —" for a project without a deadline;
    // the dates appear as the server wrote them.
    const QString dates = projectDetailText(u"ngay_bat_dau"_s, u"Ngày bắt đầu"_s) + u": "_s +
                          asStr(member(project, "start_date")) + u"   "_s +
                          projectDetailText(u"han_chot"_s, u"Hạn chót"_s) + u": "_s + deadline;
    column->addWidget(kitLabel(dates, 14, kProjectDetailGrey, QFont::Normal,
                               {.name = u"projectDates"_s, .wrap = true}));

    // A missing progress counts as 0. The text prints the number itself, so 40 reads "40%", while
    // the bar gets it converted by crmPercentShare().
    const qint64 progress = asInt(member(project, "progress")).value_or(0);
    auto *progressRow = new QHBoxLayout;
    progressRow->setSpacing(8);
    auto *bar = new CrmProgressBar(crmPercentShare(progress), {.height = 10, .radius = 5});
    bar->setObjectName(u"projectProgressBar"_s);
    progressRow->addWidget(bar, 1);
    progressRow->addWidget(kitLabel(QString::number(progress) + u'%', 14, {}, QFont::Bold,
                                    {.name = u"projectProgressText"_s, .wrap = true}));
    column->addLayout(progressRow);
    return new WebCard(body, {.accent = kProjectDetailBlue});
}

// The three columns share the width equally. Aligned to the top, each card keeps its own height
// instead of being stretched to that of the longest column.
QWidget *ProjectDetailPage::_taskColumns()
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(_taskColumn(projectDetailText(u"can_lam"_s, u"Cần làm"_s), "todo",
                                QColor(0xFD, 0x7E, 0x14)),
                    1, Qt::AlignTop);
    line->addWidget(_taskColumn(projectDetailText(u"dang_lam"_s, u"Đang làm"_s), "in_progress",
                                kProjectDetailGrey),
                    1, Qt::AlignTop);
    line->addWidget(
        _taskColumn(projectDetailText(u"da_xong"_s, u"Hoàn tất"_s), "done", AppColor::success), 1,
        Qt::AlignTop);
    return row;
}

QWidget *ProjectDetailPage::_taskColumn(const QString &title, const char *key, const QColor &edge)
{
    const QList<json::object> tasks = asList(member(part("tasks"), key));
    auto *body = new QWidget;
    body->setObjectName(u"taskColumn_"_s + QString::fromLatin1(key));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(
        kitLabel(title, 14, {}, QFont::Bold, {.name = u"taskColumnTitle"_s, .wrap = true}));
    // An empty column keeps its card and title and says that there are no tasks, so the three
    // stages remain side by side.
    if (tasks.isEmpty())
        column->addWidget(
            kitLabel(projectDetailText(u"khong_co_cong_viec"_s, u"Không có công việc"_s), 14,
                     kProjectDetailGrey, QFont::Normal, {.name = u"noTasksText"_s, .wrap = true}));
    for (const json::object &task : tasks)
        column->addWidget(projectTaskBox(task, edge));
    return new WebCard(body, {.accent = kProjectDetailBlue});
}

// Expects a list that is not empty, as render() checks that before the call. Names take the spare
// width, and amounts and dates keep their own size.
QWidget *ProjectDetailPage::_expensesCard(const QList<json::object> &expenses)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const json::object &e : expenses) {
        // This layout has no parent yet; addLayout() at the end of the loop hands it, with its
        // labels, to the card's body.
        auto *line = new QHBoxLayout;
        line->setSpacing(12);
        line->addWidget(kitLabel(asStr(member(e, "name")), 14, {}, QFont::Normal,
                                 {.name = u"expenseName"_s, .wrap = true}),
                        1);
        line->addWidget(kitLabel(crmRoundedText(asDouble(member(e, "amount"))), 14, {},
                                 QFont::Normal, {.name = u"expenseAmount"_s, .wrap = true}));
        line->addWidget(kitLabel(asStr(member(e, "date")), 12, kProjectDetailGrey, QFont::Normal,
                                 {.name = u"expenseDate"_s, .wrap = true}));
        column->addLayout(line);
    }
    auto *card = new WebCard(body, {.title = projectDetailText(u"chi_phi"_s, u"Chi phí"_s),
                                    .accent = kProjectDetailBlue});
    card->setObjectName(u"expensesCard"_s);
    return card;
}

QWidget *ProjectDetailPage::_invoicesCard(const QList<json::object> &invoices)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const json::object &inv : invoices) {
        QString number = asStr(member(inv, "number"));
        // An invoice without a number is shown by its id, so id 17 reads "#17".
        if (number.isEmpty())
            number = u'#' + QString::number(asInt(member(inv, "id")).value_or(0));
        auto *line = new QHBoxLayout;
        line->setSpacing(12);
        line->addWidget(kitLabel(number, 14, kProjectDetailBlue, QFont::DemiBold,
                                 {.name = u"invoiceNumber"_s, .wrap = true}),
                        1);
        line->addWidget(kitLabel(crmRoundedText(asDouble(member(inv, "total"))), 14, {},
                                 QFont::Normal, {.name = u"invoiceTotal"_s, .wrap = true}));
        column->addLayout(line);
    }
    auto *card = new WebCard(body, {.title = projectDetailText(u"hoa_don"_s, u"Hóa đơn"_s),
                                    .accent = kProjectDetailBlue});
    card->setObjectName(u"invoicesCard"_s);
    return card;
}

QCoro::Task<> ProjectDetailPage::_edit()
{
    if (!ctx().can(u"crm.projects.edit"_s))
        co_return;
    auto alive = _life.watch();
    // Both are copies handed over to the form, so it does not depend on the page's stored answer
    // while it is open.
    std::optional<json::object> project = _p();
    std::optional<json::object> detail = answer();
    QCoro::Task<RecordFormEnd> form =
        showProjectForm(this, repo(), std::move(project), std::move(detail));
    const RecordFormEnd closed = co_await std::move(form);
    // Closing the form without a change ends here, so neither a reload nor the change mark
    // follows.
    if (!closed.end.changedServer() || alive.expired())
        co_return;
    // A form that ended without an answer passes an empty object, which holds no project and so
    // leads to a fetch from the server.
    co_await _markChanged(closed.answer.value_or(json::object{}));
}

// Records the change before the reload, so the mark is set even if loading then fails.
QCoro::Task<> ProjectDetailPage::_markChanged(json::object answer)
{
    markChanged();
    // An answer without the project would leave the page blank: fetch the detail instead.
    if (member(answer, "project").is_object())
        _fresh = std::move(answer);
    // With _fresh filled, this load runs through fetch() without another request and draws the
    // saved state at once.
    co_await load();
}

// Asks, deletes and closes the page. The project is copied at the start, so the name in the
// question and the id in the request belong to the same project, whatever is loaded in between.
QCoro::Task<> ProjectDetailPage::_delete()
{
    auto alive = _life.watch();
    const json::object project = _p();
    const QString title = projectDetailText(u"xoa_du_an"_s, u"Xóa dự án"_s);
    const QString message = projectDetailText(
        u"xoa_du_an_hoi"_s,
        u"Xóa dự án \"{name}\"? Công việc và chi phí liên quan sẽ được tách khỏi dự án."_s,
        {{u"name"_s, toJson(asStr(member(project, "name")))}});
    const bool yes = co_await confirmDialog(this, title, message);
    if (!yes || alive.expired())
        co_return;
    const qint64 id = asInt(member(project, "id")).value_or(0);
    // A failure is the runner's to tell; after a lost answer it loads the project again.
    QCoro::Task<json::value> request = repo().deleteProject(id);
    // An exception from the request leaves the coroutine here, so a failed delete neither marks a
    // change nor closes the page.
    co_await std::move(request);
    if (alive.expired())
        co_return;
    // Marked while the page is still open; closePage() then ends it with true as its result.
    markChanged();
    closePage(this, true);
}

// Pushes the page and waits until it is closed. A page closed without a result gives an invalid
// QVariant, which toBool() turns into false. The repository is passed by reference and must
// outlive the page.
QCoro::Task<bool> openProjectDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                    qint64 projectId)
{
    auto *page = new ProjectDetailPage(repo, std::move(ctx), projectId);
    const QVariant result = co_await pushPage(from, page);
    co_return result.toBool();
}
