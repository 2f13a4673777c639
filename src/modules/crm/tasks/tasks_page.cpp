/*
 * Shows the tasks as a paged table with scope and status chips, a search box and three dropdown
 * filters, and lets permitted staff add, edit, delete and change the status of tasks. A filter
 * change is stored in a member and sends the list to page 1; the list's fetch reads those members,
 * and its answer is kept in _data, from which the chips take their counts. The lookups load
 * separately and are needed before the form can open; a failed request for them is repeated with
 * the next list request. Status changes go through one ActionRunner, while the other coroutines
 * are bound to _life and check it after waiting.
 */
#include "modules/crm/tasks/tasks_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/choice_chip.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_pickers.h"
#include "modules/crm/leads/lead_form.h"
#include "modules/crm/tasks/task_form.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

QString tasksText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_tasks."_s + key, fallback, params);
}

// Fills the {n} of a text: "Quá hạn ({n})" with 3 reads "Quá hạn (3)".
QString tasksCountText(const QString &key, const QString &fallback, qint64 n)
{
    TParams params;
    params.append({u"n"_s, json::value(n)});
    return tasksText(key, fallback, params);
}

// A task without a readable status counts as 1, to do. Badge, strike-through and done button all
// ask here, so they agree on it.
qint64 taskStatusOf(const json::object &task)
{
    return asInt(member(task, "status")).value_or(1);
}

QString taskDash(const QString &text)
{
    return text.isEmpty() ? u"-"_s : text;
}

} // namespace

// The runner is created before _list exists. Its callback captures the page and reads _list only
// when it runs, so no action may be started before the constructor has set the list.
TasksPage::TasksPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _actions(new ActionRunner(this, [this] { return _list->load(); }))
{
    setObjectName(u"tasksPage"_s);
    WebButton *refresh = reloadButton([this] { _reload(); });
    refresh->setObjectName(u"reloadButton"_s);
    QList<QWidget *> actions{refresh};
    // Without the permission the button is never made and _addButton stays null, which _render has
    // to check.
    if (_ctx.can(u"crm.tasks.create"_s)) {
        _addButton = new WebButton(tasksText(u"them_cong_viec"_s, u"Thêm công việc"_s),
                                   [this] { runDetached(_add(), {}, &_life); },
                                   {.icon = Glyph::plus, .color = AppColor::primary});
        _addButton->setObjectName(u"addTaskButton"_s);
        // Adding needs the lookups for the form's dropdowns; _render enables the button once they
        // are here.
        _addButton->setEnabled(false);
        actions << _addButton;
    }

    QVBoxLayout *column = listPageColumn(this, {16, 12, 16, 16}, 12);
    column->addWidget(new PageHeader(tasksText(u"cong_viec"_s, u"Công việc"_s), actions));
    auto *filters = new QWidget;
    auto *filterColumn = new QVBoxLayout(filters);
    filterColumn->setContentsMargins(0, 0, 0, 0);
    filterColumn->setSpacing(0);
    filterColumn->addWidget(_chips());
    filterColumn->addWidget(_filters());
    _list = new ListFrame(
        [this](qint64 page) {
            // Lookups that failed are asked for again with the list.
            if (!_lookups && !_lookupsLoading && _lookupsError)
                runDetached(_loadLookups(), {}, &_life);
            // The chips show the filters now in force; the list stays until its answer.
            _refreshChips();
            // The filters are read at the moment of the request, so a reload or a page change uses
            // whatever was last chosen.
            return crmListPageOf(
                _repo->tasks(page, _search, _status, _priority, _projectId, _assigned, _scope));
        },
        [this](const ListPage &shown) { return _table(crmPageOf(shown)); },
        {.pager = ListPager::range,
         .card = WebCardOptions{.accent = AppColor::border, .padding = {}},
         .above = filters,
         .tableMargins = {12, 0, 12, 12}});
    _list->setOnLoaded([this](const ListPage &shown) {
        // Stored before the refreshes below, since the chips read their counts from it.
        _data = crmPageOf(shown);
        _refreshChips();
        _refreshDropdowns();
        // Lookups that failed stay told: the list cannot be worked without them.
        if (_lookupsError)
            _list->showError(*_lookupsError);
    });
    column->addWidget(_list);
    column->addStretch(1);
    // Comes after the chips, dropdowns, button and list are all built, because it touches each of
    // them.
    _render();

    // Both first requests leave together; neither waits for the other.
    runDetached(_loadLookups(), {}, &_life);
    _list->reload();
}

TasksPage::~TasksPage()
{
    // Coroutines still waiting on the repository or a dialog see their watch expired and stop
    // before using the page.
    _life.end();
}

QWidget *TasksPage::_chips()
{
    auto *bar = new QWidget;
    auto *flow = new FlowLayout(6, 6, bar);
    flow->setContentsMargins(12, 12, 12, 4);
    // The empty scope stands for all tasks. Scope and status are independent filters, so one chip
    // in each group is chosen and both are sent together.
    for (const QString &scope : {QString(), u"mine"_s, u"overdue"_s}) {
        auto *chip = new ChoiceChip({}, false, [this, scope] { _setScope(scope); });
        chip->setObjectName(u"scope-"_s + scope);
        // This property tells _refreshChips which group a chip belongs to. Even the empty scope
        // makes a valid QVariant, so the first chip is still recognised as a scope chip.
        chip->setProperty("scope", scope);
        _chipList << chip;
        flow->addWidget(chip);
    }
    auto *gap = new QWidget;
    gap->setFixedSize(0, 1); // with the spacing on both sides: 12 between the two groups
    flow->addWidget(gap);
    // Status 0 means any status and isn't a task status itself; it keeps the default fill, while 1
    // to 4 use their badge colour at low opacity.
    for (qint64 status = 0; status <= 4; ++status) {
        auto *chip = new ChoiceChip(
            {}, false, [this, status] { _refilter(&_status, status); },
            {.fill = status == 0 ? ChoiceChipOptions().fill : taskStatusColor(status),
             .fillOpacity = status == 0 ? 1.0 : 0.35});
        chip->setObjectName(u"status-"_s + QString::number(status));
        chip->setProperty("status", status);
        _chipList << chip;
        flow->addWidget(chip);
    }
    // The chips were made without text and get their labels here, with zero counts until the first
    // answer.
    _refreshChips();
    return bar;
}

// Updates text and choice in place and keeps the chips themselves, so a chip can be refreshed
// while its own click is being handled.
void TasksPage::_refreshChips()
{
    // The counts come from the last list that loaded. While a new request runs, the old numbers
    // stay next to the newly chosen chip.
    const json::object raw = _data ? _data->raw : json::object();
    const json::object counts = asMap(member(raw, "counts"));
    for (ChoiceChip *chip : std::as_const(_chipList)) {
        QString text;
        bool chosen = false;
        if (chip->property("scope").isValid()) {
            const QString scope = chip->property("scope").toString();
            chosen = scope == _scope;
            if (scope.isEmpty())
                text = tasksText(u"tat_ca"_s, u"Tất cả"_s);
            else if (scope == u"mine")
                text = tasksCountText(u"cua_toi"_s, u"Của tôi ({n})"_s,
                                      asInt(member(raw, "mine")).value_or(0));
            else
                text = tasksCountText(u"qua_han"_s, u"Quá hạn ({n})"_s,
                                      asInt(member(raw, "overdue")).value_or(0));
        } else {
            const qint64 status = chip->property("status").toLongLong();
            chosen = status == _status;
            if (status == 0) {
                text = tasksText(u"moi_trang_thai"_s, u"Mọi trạng thái"_s);
            } else {
                // The counts are keyed by the status number as text: {"2": 5} makes the chip for 2
                // read "Đang làm (5)". A status missing from the map shows 0.
                const std::string key = std::to_string(status);
                text = taskStatusLabel(status) + u" ("_s +
                       QString::number(asInt(member(counts, key)).value_or(0)) + u')';
            }
        }
        chip->setText(text);
        chip->setAccessibleName(text);
        chip->setChosen(chosen);
    }
}

QWidget *TasksPage::_filters()
{
    auto *bar = new QWidget;
    auto *wrap = new FlowLayout(10, 8, bar);
    wrap->setContentsMargins(12, 8, 12, 12);

    const QString hint = tasksText(u"tim_kiem"_s, u"Tìm công việc..."_s);
    _searchBox = new QLineEdit;
    _searchBox->setObjectName(u"taskSearch"_s);
    _searchBox->setFixedWidth(260);
    _searchBox->setPlaceholderText(hint);
    _searchBox->setAccessibleName(hint);
    QAction *icon =
        _searchBox->addAction(faIcon(Glyph::magnifyingGlass), QLineEdit::TrailingPosition);
    icon->setObjectName(u"taskSearchIcon"_s);
    icon->setToolTip(hint);
    // The icon and the Enter key are the two ways to search; typing alone sends no request.
    connect(icon, &QAction::triggered, this, [this] { _doSearch(); });
    connect(_searchBox, &QLineEdit::returnPressed, this, [this] { _doSearch(); });
    wrap->addWidget(_searchBox);

    wrap->addWidget(_dd(tasksText(u"uu_tien"_s, u"Ưu tiên"_s), &_priority,
                        tasksText(u"moi_uu_tien"_s, u"Mọi mức ưu tiên"_s), 190, u"priorityFilter"_s,
                        &_priorityBox));
    wrap->addWidget(_dd(tasksText(u"du_an"_s, u"Dự án"_s), &_projectId,
                        tasksText(u"moi_du_an"_s, u"Mọi dự án"_s), 190, u"projectFilter"_s,
                        &_projectBox));
    wrap->addWidget(_dd(tasksText(u"nguoi_phu_trach"_s, u"Người phụ trách"_s), &_assigned,
                        tasksText(u"moi_nguoi"_s, u"Mọi người phụ trách"_s), 210,
                        u"assigneeFilter"_s, &_staffBox));
    // Until here each box holds only its "all" entry. This adds the priorities; projects and staff
    // follow when the lookups arrive.
    _refreshDropdowns();
    return bar;
}

// Builds one labelled filter. `filter` must point to a member of this page, because the callback
// writes through it long after this call; `box` receives the dropdown for _refreshDropdowns to
// rebuild.
QWidget *TasksPage::_dd(const QString &label, qint64 *filter, const QString &allLabel, int width,
                        const QString &name, FormDropdown<qint64> **box)
{
    FormDropdown<qint64>::Options all;
    all.append({0, allLabel});
    *box = formDropdown<qint64>(qint64(0), all, [this, filter](std::optional<qint64> v) {
        _refilter(filter, v.value_or(0));
    });
    (*box)->setObjectName(name);
    (*box)->setProperty("allLabel", allLabel);
    QWidget *field = formField(label, *box);
    field->setFixedWidth(width);
    return field;
}

// Rebuilds the options of all three filters from the current lookups while keeping the chosen
// values. Runs after each loaded list and when the lookups answer or fail.
void TasksPage::_refreshDropdowns()
{
    const auto rebuild = [](FormDropdown<qint64> *box, qint64 value,
                            FormDropdown<qint64>::Options options) {
        options.prepend({0, box->property("allLabel").toString()});
        // A box is only given a value that it has an entry for: filter 7 among the options 0, 3
        // and 5 is shown as 0, the "all" entry.
        const bool held = std::any_of(options.begin(), options.end(),
                                      [value](const auto &o) { return o.first == value; });
        box->rebuild(held ? value : 0, std::move(options));
    };
    FormDropdown<qint64>::Options priorities;
    for (qint64 p = 1; p <= 4; ++p)
        priorities.append({p, taskPriorityLabel(p)});
    rebuild(_priorityBox, _priority, priorities);
    // Without lookups both lists are empty, leaving the project and staff boxes with just their
    // "all" entry.
    const json::object lookups = _lookups.value_or(json::object());
    for (auto [box, key, value] : {std::tuple{_projectBox, "projects", _projectId},
                                   std::tuple{_staffBox, "staff", _assigned}}) {
        FormDropdown<qint64>::Options options;
        for (const json::object &entry : leadMapList(member(lookups, key)))
            if (const std::optional<qint64> id = asInt(member(entry, "id")))
                options.append({*id, asStr(member(entry, "name"))});
        rebuild(box, value, std::move(options));
    }
}

// Brings everything that depends on the lookups into line with them. Called once at construction
// and again after each lookup answer, good or bad.
void TasksPage::_render()
{
    _refreshChips();
    _refreshDropdowns();
    if (_addButton)
        _addButton->setEnabled(_lookups.has_value());
    if (_lookupsError)
        _list->showError(*_lookupsError);
}

QWidget *TasksPage::_nameCell(const json::object &task) const
{
    auto *cell = new QWidget;
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(2);
    QLabel *name = plainTextLabel(asStr(member(task, "name")));
    name->setObjectName(u"taskNameText"_s);
    name->setWordWrap(true);
    QFont font = kitFont(14, QFont::Bold);
    // Only a finished task, status 4, is struck through; it stays in the list as long as the
    // filters let it in.
    font.setStrikeOut(taskStatusOf(task) == 4);
    name->setFont(font);
    name->setStyleSheet(colorSheet(AppColor::primary));
    column->addWidget(name);
    const QString relName = asStr(member(task, "rel_name"));
    // The second line appears only if the related record has a name; the type alone would tell the
    // reader nothing.
    if (!relName.isEmpty()) {
        QLabel *rel =
            plainTextLabel(relTypeLabel(asStr(member(task, "rel_type"))) + u": "_s + relName);
        rel->setObjectName(u"taskRelText"_s);
        rel->setWordWrap(true);
        rel->setFont(kitFont(12));
        rel->setStyleSheet(colorSheet(AppColor::secondary));
        column->addWidget(rel);
    }
    return cell;
}

// The round button at the start of a row: a click finishes an open task or reopens a finished one.
QWidget *TasksPage::_doneToggle(const json::object &task)
{
    const bool done = taskStatusOf(task) == 4;
    auto *button = new QToolButton;
    button->setObjectName(u"done-"_s + asStr(member(task, "id")));
    button->setAutoRaise(true);
    button->setStyleSheet(u"QToolButton { padding: 0; border: none; }"_s);
    button->setIconSize(QSize(20, 20));
    button->setIcon(done ? faIcon(CrmGlyph::circleCheck, AppColor::success)
                         : faIcon(kOutlinedCircle, AppColor::secondary));
    button->setToolTip(done ? tasksText(u"mo_lai"_s, u"Mở lại"_s)
                            : tasksText(u"hoan_thanh"_s, u"Hoàn thành"_s));
    button->setAccessibleName(button->toolTip() + u": "_s + asStr(member(task, "name")));
    // Anything but 4 goes to 4, and 4 goes back to 1. The earlier status isn't remembered: a task
    // finished from 3 reopens as 1.
    const qint64 next = done ? 1 : 4;
    // The task is captured by copy, as the page that holds it may have been replaced by the time
    // of the click.
    connect(button, &QToolButton::clicked, this, [this, task, next] { _changeStatus(task, next); });
    // Given to the same runner that carries out _changeStatus, like the status button below.
    _actions->hold(button);
    return button;
}

// A button that looks like the status badge and opens a menu with the four statuses.
QWidget *TasksPage::_statusCell(const json::object &task)
{
    const qint64 status = taskStatusOf(task);
    auto *button = new QToolButton;
    button->setObjectName(u"statusMenu-"_s + asStr(member(task, "id")));
    button->setText(taskStatusLabel(status));
    const QString tip = tasksText(u"doi_trang_thai"_s, u"Đổi trạng thái"_s);
    button->setToolTip(tip);
    button->setAccessibleName(tip + u": "_s + taskStatusLabel(status));
    button->setCursor(Qt::PointingHandCursor);
    const QColor color = taskStatusColor(status);
    button->setStyleSheet(
        u"QToolButton { background: %1; color: white; border: none; "
        u"border-radius: 4px; padding: 2px 8px; font-weight: bold; }"
        u"QToolButton::menu-indicator { image: none; width: 0; }"
        u"QToolButton:focus { outline: 2px solid %2; }"_s.arg(color.name(), AppColor::text.name()));
    // A child of the button, so it is deleted with its row when the table is replaced.
    auto *menu = new QMenu(button);
    menu->setObjectName(u"statusMenu"_s);
    for (qint64 s = 1; s <= 4; ++s) {
        QAction *action = menu->addAction(taskStatusLabel(s));
        action->setObjectName(u"statusAction-"_s + QString::number(s));
        // The present status is listed but cannot be chosen; _setStatus also ends early if asked
        // for it.
        action->setEnabled(s != status);
        connect(action, &QAction::triggered, this, [this, task, s] { _changeStatus(task, s); });
    }
    // Popped up, not the button's own menu: that one runs an event loop of its own.
    connect(button, &QToolButton::clicked, menu,
            [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
    _actions->hold(button);
    return button;
}

// Builds the whole table anew for each page that loads. Permissions decide here what a row offers:
// without the right to edit, the status is a plain badge and neither the done button nor the row
// click exists.
QWidget *TasksPage::_table(const CrmPage &page)
{
    const bool canEdit = _ctx.can(u"crm.tasks.edit"_s);
    const bool canDelete = _ctx.can(u"crm.tasks.delete"_s);
    QList<WebRow> rows;
    rows.reserve(page.items.size());
    for (const json::object &task : page.items) {
        const qint64 priority = asInt(member(task, "priority")).value_or(2);
        const qint64 status = taskStatusOf(task);
        // Being overdue is taken from the server's flag; the page compares no dates, so the local
        // clock has no say in it.
        const bool overdue = isJsonTrue(member(task, "overdue"));
        WebRow row;
        // The empty cell holds the place of the button: each row must have eight cells in the
        // order of the eight columns below, or the texts would slip under the wrong headings.
        row << (canEdit ? WebCell::widget(_doneToggle(task)) : WebCell());
        row << WebCell::widget(_nameCell(task));
        row << WebCell(taskDash(asStr(member(task, "project_name"))));
        row << WebCell(taskDash(asStr(member(task, "assigned_name"))));
        row << WebCell::badge(taskPriorityLabel(priority), taskPriorityColor(priority));
        row << (canEdit ? WebCell::widget(_statusCell(task))
                        : WebCell::badge(taskStatusLabel(status), taskStatusColor(status)));
        const QString due = taskDash(asStr(member(task, "duedate")));
        row << (overdue ? WebCell::plain(due, AppColor::danger, QFont::Bold) : WebCell(due));
        // An empty function tells the actions cell that this action isn't on offer.
        std::function<void()> edit;
        if (canEdit)
            edit = [this, task] { runDetached(_edit(task), {}, &_life); };
        std::function<void()> remove;
        if (canDelete)
            remove = [this, task] { runDetached(_delete(task), {}, &_life); };
        row << crmRowActionsCell(std::move(edit), u"editTask"_s, std::move(remove),
                                 u"deleteTask"_s);
        rows << row;
    }
    const QList<WebCol> cols{
        {{}, 1},
        {tasksText(u"ten"_s, u"Tên"_s), 5},
        {tasksText(u"du_an"_s, u"Dự án"_s), 3},
        {tasksText(u"nguoi_phu_trach"_s, u"Người phụ trách"_s), 3},
        {tasksText(u"uu_tien"_s, u"Ưu tiên"_s), 2},
        {tasksText(u"trang_thai"_s, u"Trạng thái"_s), 3},
        {tasksText(u"han"_s, u"Hạn"_s), 2},
        {{}, 3},
    };
    WebTableOptions options;
    options.emptyText = tasksText(u"khong_co_cong_viec"_s, u"Không tìm thấy công việc nào"_s);
    if (canEdit) {
        // The callback keeps its own copy of the rows, since `page` is only borrowed for this
        // call, and the row number must be matched to the tasks this table was built from.
        const QList<json::object> items = page.items;
        options.onRowTap = [this, items](int i) {
            // A row number outside the list is ignored, so items.at is never called beyond its
            // end.
            if (i >= 0 && i < items.size())
                runDetached(_edit(items.at(i)), {}, &_life);
        };
    }
    auto *table = new WebTable(cols, std::move(rows), std::move(options));
    table->setObjectName(u"tasksTable"_s);
    return table;
}

void TasksPage::_reload()
{
    _list->reload();
}

// Serves the status chips and all three dropdowns. The value is stored first, because the request
// made by _goTo reads it.
void TasksPage::_refilter(qint64 *filter, qint64 value)
{
    *filter = value;
    _goTo(1);
}

void TasksPage::_setScope(const QString &scope)
{
    _scope = scope;
    // Back to the first page, since a narrower result may have fewer pages than the one now open:
    // page 5 of all tasks may not exist among the overdue ones.
    _goTo(1);
}

void TasksPage::_doSearch()
{
    // Searching works on this copy and not on the box, so text typed but not yet submitted has no
    // effect on paging or reloading.
    _search = _searchBox->text().trimmed();
    _goTo(1);
}

void TasksPage::_goTo(qint64 page)
{
    _list->goToPage(page);
}

// Asks for the projects and staff that the form and the filters offer. Success is kept for the
// life of the page, as the list's fetch repeats the request only while _lookups is empty and an
// error is stored.
QCoro::Task<> TasksPage::_loadLookups()
{
    auto alive = _life.watch();
    // Set before the wait, so a list request made meanwhile doesn't start a second one.
    _lookupsLoading = true;
    std::optional<json::object> answer;
    QString error;
    try {
        QCoro::Task<json::object> request = _repo->taskLookups();
        answer = co_await std::move(request);
    } catch (const ApiException &e) {
        // The message is only noted here, so that success and failure both pass the lifetime check
        // below before any member is written.
        error = e.message();
    }
    if (alive.expired())
        co_return;
    _lookupsLoading = false;
    if (answer) {
        _lookups = std::move(answer);
        // A list that answered first showed the old failure again: it goes with them.
        if (_lookupsError && _list->error() == _lookupsError)
            _list->clearError();
        _lookupsError.reset();
    } else {
        // Replaces the error of an earlier try; _render then shows it, and the next list request
        // sees it and tries again.
        _lookupsError = error;
    }
    _render();
}

// The callable given to the runner holds its own copies, so it doesn't depend on the table cell
// that was clicked.
void TasksPage::_changeStatus(const json::object &task, qint64 status)
{
    _actions->run([this, task, status] { return _setStatus(task, status); });
}

// Saves the status and then waits for the list to load, so the action lasts until the new state
// has been fetched.
QCoro::Task<> TasksPage::_setStatus(json::object task, qint64 status)
{
    const std::optional<qint64> id = asInt(member(task, "id"));
    // A task without a whole-number id, or one already in the wanted status, ends here without a
    // request.
    if (!id || taskStatusOf(task) == status)
        co_return;
    auto alive = _life.watch();
    QCoro::Task<json::object> request = _repo->setTaskStatus(*id, status);
    co_await std::move(request);
    // The page may have closed during the request. The change has then been sent all the same, but
    // there is no list left to load.
    if (!alive.expired())
        co_await _list->load();
}

// Prepares the question and the removal; the list's deleteAfterQuestion carries them out.
QCoro::Task<> TasksPage::_delete(json::object task)
{
    TParams params;
    params.append({u"name"_s, toJson(asStr(member(task, "name")))});
    const QString title = tasksText(u"xoa"_s, u"Xóa công việc"_s);
    const QString message = tasksText(u"xoa_hoi"_s, u"Xóa công việc \"{name}\"?"_s, params);
    const QString done = tasksText(u"da_xoa"_s, u"Đã xóa công việc."_s);
    // The removal captures the repository and not the page, so it uses no member of a page that
    // might be gone.
    CrmRepository *r = _repo;
    ListDelete step{.question = message,
                    .id = rowId(task),
                    .remove = [r](qint64 taskId) { return withoutAnswer(r->deleteTask(taskId)); },
                    .done = done,
                    .title = title,
                    .plainQuestion = true};
    co_await _list->deleteAfterQuestion(std::move(step));
}

// Opens an empty form and, once it closes, reloads the list if the server may have changed.
QCoro::Task<> TasksPage::_add()
{
    // The button is disabled without lookups, but the form must not open without them however this
    // is reached.
    if (!_lookups)
        co_return;
    auto alive = _life.watch();
    json::object lookups = *_lookups;
    const RecordFormEnd closed = co_await showTaskForm(this, *_repo, std::move(lookups));
    // The lifetime check comes before the notice and the reload, as both use the page, which may
    // have closed while the dialog was open.
    if (!closed.end.changedServer() || alive.expired())
        co_return;
    // The notice appears only for a confirmed save. The reload below also follows a save with an
    // unclear outcome, so that the list shows what really happened.
    if (closed.end)
        showSnack(this, tasksText(u"da_tao"_s, u"Đã tạo công việc."_s));
    _reload();
}

// Reached from the edit button and from a click on the row. Takes the task by value, because the
// table it came from may be replaced while the dialog is open.
QCoro::Task<> TasksPage::_edit(json::object task)
{
    // A row click is possible before the lookups have arrived; it then does nothing.
    if (!_lookups || !_ctx.can(u"crm.tasks.edit"_s))
        co_return;
    auto alive = _life.watch();
    json::object lookups = *_lookups;
    std::optional<json::object> row = std::move(task);
    const RecordFormEnd closed =
        co_await showTaskForm(this, *_repo, std::move(lookups), std::move(row));
    if (!closed.end.changedServer() || alive.expired())
        co_return;
    // The whole list is loaded again instead of changing one row, since an edit can move the task
    // out of the current filters and alter the chip counts.
    _reload();
}
