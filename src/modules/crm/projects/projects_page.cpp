/*
 * Shows projects as a filtered list and starts the actions on them. The constructor describes the
 * columns and chips to the base class and then loads; the base class gets its data through fetch()
 * and its cells through row(). Viewing, adding, editing and deleting run as coroutines that may
 * outlast a click or the page itself, so they copy the row they work on and rely on _life to
 * notice that the page is gone.
 */
#include "modules/crm/projects/projects_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/projects/project_detail_page.h"
#include "modules/crm/projects/project_form.h"
#include "modules/crm/projects/project_status.h"
#include "modules/crm/records/crm_progress_bar.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// `params` fills placeholders in the text, such as {name} in the delete question.
QString projectsText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_projects."_s + key, fallback, params);
}

// The bar 6 high and the percent as read beside it.
QWidget *projectProgressCell(qint64 percent)
{
    auto *cell = new QWidget;
    // Lets the cell take the column's width; the bar gets the spare room through its stretch of 1,
    // and the text keeps its own size.
    cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto *bar = new CrmProgressBar(crmPercentShare(percent), {.height = 6, .radius = 3});
    bar->setObjectName(u"projectProgressBar"_s);
    line->addWidget(bar, 1);
    auto *text = new QLabel(QString::number(percent) + u'%');
    text->setObjectName(u"projectProgressText"_s);
    text->setFont(kitFont(12));
    line->addWidget(text);
    return cell;
}

} // namespace

ProjectsPage::ProjectsPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent)
    : CrmRecordListPage(std::move(ctx), std::move(key), repo, parent)
{
    setObjectName(u"projectsPage"_s);
    QList<WebButton *> actions;
    // Asked once, when the page is built; without the permission no button is made.
    if (can(u"crm.projects.create"_s)) {
        auto *add = new WebButton(projectsText(u"tao_du_an"_s, u"Tạo dự án"_s),
                                  [this] { run(_add()); }, {.icon = Glyph::plus});
        add->setObjectName(u"addProjectButton"_s);
        actions << add;
    }
    // The empty code is the "all" chip; the status codes follow in their shared order.
    QList<std::pair<QString, QString>> chips{{QString(), projectsText(u"tat_ca"_s, u"Tất cả"_s)}};
    for (const QString &code : crmProjectStatuses())
        chips.append({code, crmProjectStatusLabel(code)});
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // The columns must match the cells of row() in number and order. The last one has no title and
    // holds the row's buttons.
    setUp({.name = u"projects"_s,
           .title = projectsText(u"du_an"_s, u"Dự án"_s),
           .searchHint = projectsText(u"tim_kiem"_s, u"Tìm dự án..."_s),
           .chips = std::move(chips),
           .emptyText = projectsText(u"khong_co_du_an"_s, u"Không tìm thấy dự án nào"_s),
           .columns = {{projectsText(u"ten"_s, u"Tên"_s), 4, left},
                       {t(u"admin.app.crm_invoices.khach_hang"_s, u"Khách hàng"_s), 3, left},
                       {projectsText(u"trang_thai"_s, u"Trạng thái"_s), 2, left},
                       {projectsText(u"tien_do"_s, u"Tiến độ"_s), 2, left},
                       {projectsText(u"ngay_bat_dau_col"_s, u"Bắt đầu"_s), 2, left},
                       {projectsText(u"han_chot"_s, u"Hạn chót"_s), 2, left},
                       {{}, 3, left}},
           .rowsOpen = true},
          actions);
    // Comes after setUp(), which prepares the list to be filled. It is called from this
    // constructor because a base constructor could not yet reach the overrides of fetch() and
    // row().
    _load();
}

// Ends the life before the base destructors run, so a coroutine that watches it does not carry on
// with a half-destroyed page.
ProjectsPage::~ProjectsPage()
{
    _life.end();
}

QCoro::Task<CrmPage> ProjectsPage::fetch(qint64 page, QString query, QString status)
{
    return repo().projects(page, std::move(query), std::move(status));
}

WebRow ProjectsPage::row(const json::object &project)
{
    const QString status = asStr(member(project, "status"));
    const QString client = asStr(member(project, "client_name"));
    const QString deadline = asStr(member(project, "deadline"));
    const bool editable = can(u"crm.projects.edit"_s);
    const bool removable = can(u"crm.projects.delete"_s);
    // Made when the row first shows.
    const auto buttons = [this, project, editable, removable] {
        // Runs after row() has returned, so the project is captured by value; a reference could be
        // gone by then. Each click handler takes its own copy for the same reason.
        QList<QWidget *> buttons;
        buttons << crmRowButton(Glyph::eye, AppColor::secondary,
                                t(u"admin.app.common.xem"_s, u"Xem"_s), u"viewProjectButton"_s,
                                [this, project] { _view(project); });
        if (editable)
            buttons << crmRowButton(Glyph::pen, AppColor::secondary,
                                    t(u"admin.app.common.sua"_s, u"Sửa"_s), u"editProjectButton"_s,
                                    [this, project] { run(_edit(project)); });
        if (removable)
            buttons << crmRowButton(
                Glyph::trash, AppColor::danger, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                u"deleteProjectButton"_s, [this, project] { run(_delete(project)); });
        return buttons;
    };
    auto *name = new ElidedLabel(asStr(member(project, "name")),
                                 {.color = AppColor::primary, .weight = QFont::Bold});
    name->setObjectName(u"projectNameCell"_s);
    // Cells in column order. The button count is given up front, since the buttons are made later,
    // and must equal what the lambda returns: with edit but not delete allowed, 1 + 1 + 0 = 2, the
    // eye and the pen. A missing progress shows as 0%.
    return {WebCell::widget(name),
            WebCell(client.isEmpty() ? u"-"_s : client),
            WebCell::badge(crmProjectStatusLabel(status), crmProjectStatusColor(status)),
            WebCell::widget(projectProgressCell(asInt(member(project, "progress")).value_or(0))),
            WebCell(asStr(member(project, "start_date"))),
            WebCell(deadline.isEmpty() ? u"-"_s : deadline),
            listRowActionsCell(1 + int(editable) + int(removable), buttons)};
}

void ProjectsPage::_view(const json::object &row)
{
    const qint64 id = asInt(member(row, "id")).value_or(0);
    // Reloads the list only if the detail page yields true, so just looking at a project costs no
    // new fetch.
    runThenIfChanged(
        openProjectDetail(this, repo(), ctx(), id), [this] { _load(); }, _life);
}

QCoro::Task<> ProjectsPage::_add()
{
    // With neither project nor detail the form opens empty and creates.
    QCoro::Task<RecordFormEnd> form = showProjectForm(this, repo());
    const QString notice = projectsText(u"da_tao"_s, u"Đã tạo dự án."_s);
    co_await reloadAfterForm(std::move(form), notice);
}

// Fetches the full project before opening the form, because the form should start from current
// values rather than the list's row. The row is taken by value, as the coroutine goes on after its
// caller has returned.
QCoro::Task<> ProjectsPage::_edit(json::object row)
{
    if (!can(u"crm.projects.edit"_s))
        co_return;
    // Must be taken before the fetch; the page can be closed while the request is under way.
    auto alive = _life.watch();
    const qint64 id = asInt(member(row, "id")).value_or(0);
    QCoro::Task<json::object> request = repo().project(id);
    const std::optional<json::object> detail = co_await fetchForEdit(std::move(request));
    // Without a detail no form opens.
    if (!detail || alive.expired())
        co_return;
    // The row gives the form its id, while the detail gives the field values; both are needed to
    // edit.
    std::optional<json::object> project = row;
    QCoro::Task<RecordFormEnd> form = showProjectForm(this, repo(), std::move(project), detail);
    const QString noNotice;
    co_await reloadAfterForm(std::move(form), noNotice);
}

QCoro::Task<> ProjectsPage::_delete(json::object row)
{
    const QString title = projectsText(u"xoa_du_an"_s, u"Xóa dự án"_s);
    // Tells the user that linked tasks and expenses will be detached from the project.
    const QString message = projectsText(
        u"xoa_du_an_hoi"_s,
        u"Xóa dự án \"{name}\"? Công việc và chi phí liên quan sẽ được tách khỏi dự án."_s,
        {{u"name"_s, toJson(asStr(member(row, "name")))}});
    const QString done = projectsText(u"da_xoa"_s, u"Đã xóa dự án."_s);
    // The callback keeps the repository pointer instead of the page, so it needs nothing from
    // `this` when it is called.
    CrmRepository *r = &repo();
    std::function<QCoro::Task<json::value>(qint64)> remove = [r](qint64 id) {
        return r->deleteProject(id);
    };
    co_await deleteRow(title, message, rowId(row), std::move(remove), done);
}
