/*
 * Shows the CRM activities as a filtered table in pages, on the frame that CrmListPage gives. Each
 * filter box writes its own field through _refilter and goes back to the first page, and fetch
 * reads those fields for its request. buildTable turns the records received into rows. Marking an
 * activity done or open goes through the ActionRunner, while adding one goes through a form; both
 * load the list again afterwards.
 */
#include "modules/crm/activities/activities_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/crm/activities/activity_form.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_pickers.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString activitiesText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_activities."_s + key, fallback);
}

// A type outside these five gets the ellipsis, and so does "other", which the type filter offers.
char32_t activityTypeGlyph(const QString &type)
{
    if (type == u"call")
        return CrmGlyph::phone;
    if (type == u"email")
        return Glyph::envelope;
    if (type == u"meeting")
        return CrmGlyph::users;
    if (type == u"note")
        return CrmGlyph::stickyNote;
    if (type == u"task")
        return CrmGlyph::circleCheck;
    return CrmGlyph::ellipsis;
}

QWidget *activityTypeCell(const QString &type)
{
    auto *cell = new QWidget;
    cell->setObjectName(u"activityTypeCell"_s);
    // Keeps the glyph's code readable on the cell, since the icon below ends up as mere pixels.
    cell->setProperty("glyph", uint(activityTypeGlyph(type)));
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *icon = new QLabel;
    icon->setPixmap(faIcon(activityTypeGlyph(type), AppColor::secondary).pixmap(16, 16));
    row->addWidget(icon);
    QLabel *label = plainTextLabel(activityTypeLabel(type));
    // Lets the label shrink below the width of its text, so a long type name does not force the
    // column wide.
    label->setMinimumWidth(0);
    row->addWidget(label, 1);
    return cell;
}

// The subject wraps in full, while the description is limited in height; an empty description adds
// no label and so no gap.
QWidget *activitySubjectCell(const json::object &row)
{
    auto *cell = new QWidget;
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(2);
    QLabel *subject = plainTextLabel(asStr(member(row, "subject")));
    subject->setWordWrap(true);
    subject->setFont(kitFont(14, QFont::Bold));
    column->addWidget(subject);
    const QString description = asStr(member(row, "description"));
    if (!description.isEmpty()) {
        QLabel *text = wrappedLabel(description, AppColor::secondary, false, false);
        text->setObjectName(u"activityDescription"_s);
        text->setFont(kitFont(12));
        // Two lines at most: a longer text is cut at the end of the second line.
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Depends on the font set above: the line height comes from its metrics, so 18 pixels a
        // line would allow 36.
        text->setMaximumHeight(text->fontMetrics().lineSpacing() * 2);
        text->setToolTip(description);
        column->addWidget(text);
    }
    return cell;
}

} // namespace

// The badge and the toggle button both ask this one function, so they cannot disagree about a row.
bool activityCompleted(const json::object &row)
{
    return asFlag(member(row, "completed"));
}

// The load starts in this body and not in the base constructor, during which virtual calls would
// not yet reach this class's fetch and buildTable.
ActivitiesPage::ActivitiesPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent)
    : CrmListPage(std::move(ctx), std::move(key), repo, parent),
      _actions(new ActionRunner(this, [this] { return load(); }))
{
    setObjectName(u"activitiesPage"_s);
    QList<QWidget *> actions;
    // The same right decides in buildTable whether the rows get their toggle button.
    if (can(u"crm.activities.manage"_s)) {
        auto *add =
            new WebButton(activitiesText(u"ghi_hoat_dong"_s, u"Ghi hoạt động"_s),
                          [this] { runDetached(_add(), {}, &_life); }, {.icon = Glyph::plus});
        add->setObjectName(u"addActivityButton"_s);
        actions << add;
    }
    setUp(activitiesText(u"hoat_dong"_s, u"Hoạt động"_s), actions, _filters(),
          {.cardPadding = {}, .bodyMargins = {12, 0, 12, 12}});
    reload();
}

// Ended before the members and child widgets go, so a coroutine still waiting sees its watch
// expired and leaves the page alone.
ActivitiesPage::~ActivitiesPage()
{
    _life.end();
}

// Reads the filters anew on each call, so paging keeps them. An empty text stands for no filter,
// as that is what a box writes for its "all" entry.
QCoro::Task<CrmPage> ActivitiesPage::fetch(qint64 page)
{
    return repo().activities(page, term(), _relType, _status, _type);
}

QWidget *ActivitiesPage::_filters()
{
    auto *bar = new QWidget;
    auto *wrap = new FlowLayout(10, 8, bar);
    wrap->setContentsMargins(12, 12, 12, 12);

    _search =
        searchBox(u"activitySearch"_s, 260, activitiesText(u"tim_kiem"_s, u"Tìm theo chủ đề..."_s));
    wrap->addWidget(_search);

    QList<std::pair<QString, QString>> types;
    // The codes are what fetch sends; only the labels are translated.
    for (const char *type : {"call", "email", "meeting", "note", "task", "other"})
        types.append({QString::fromLatin1(type), activityTypeLabel(QString::fromLatin1(type))});
    wrap->addWidget(_dd(activitiesText(u"loai"_s, u"Loại"_s), &_type, types,
                        activitiesText(u"moi_loai"_s, u"Mọi loại"_s), u"typeFilter"_s));
    // These two words exist for the filter; a row tells its state through the completed flag
    // instead.
    wrap->addWidget(_dd(activitiesText(u"trang_thai"_s, u"Trạng thái"_s), &_status,
                        {{u"pending"_s, activitiesText(u"dang_cho"_s, u"Đang chờ"_s)},
                         {u"done"_s, activitiesText(u"hoan_tat"_s, u"Hoàn tất"_s)}},
                        activitiesText(u"moi_trang_thai"_s, u"Mọi trạng thái"_s),
                        u"statusFilter"_s));
    QList<std::pair<QString, QString>> relTypes;
    for (const char *type : {"company", "contact", "lead"})
        relTypes.append({QString::fromLatin1(type), relTypeLabel(QString::fromLatin1(type))});
    wrap->addWidget(_dd(activitiesText(u"lien_quan"_s, u"Liên quan đến"_s), &_relType, relTypes,
                        activitiesText(u"moi_doi_tuong"_s, u"Mọi đối tượng"_s),
                        u"relationFilter"_s));
    return bar;
}

// filter points to one of the page's own fields, so it stays valid for the handler as long as the
// page does. The box starts from the field's present value, and the "all" entry arrives as an
// empty optional, which is stored as an empty text.
QWidget *ActivitiesPage::_dd(const QString &label, QString *filter,
                             const QList<std::pair<QString, QString>> &entries,
                             const QString &allLabel, const QString &name)
{
    auto *box = formDropdown<QString>(
        *filter, entries,
        [this, filter](std::optional<QString> v) { _refilter(filter, v.value_or(QString())); },
        {.emptyLabel = allLabel});
    box->setObjectName(name);
    QWidget *field = formField(label, box);
    field->setFixedWidth(180);
    return field;
}

void ActivitiesPage::_refilter(QString *filter, const QString &value)
{
    *filter = value;
    // The number of the page shown may not exist under the new filter: from page 5 a narrower
    // choice may leave only one page. The value is stored first, so the next fetch already uses
    // it.
    goToPage(1);
}

// Gives null for a row without a usable id, as there would be nothing to address; buildTable then
// leaves the cell empty.
QWidget *ActivitiesPage::_toggleButton(const json::object &row)
{
    const std::optional<qint64> id = rowId(row);
    if (!id)
        return nullptr;
    const bool done = activityCompleted(row);
    auto *button = new QToolButton;
    button->setObjectName(u"toggleActivityButton"_s);
    button->setAutoRaise(true);
    button->setStyleSheet(u"QToolButton { padding: 0; border: none; }"_s);
    button->setIconSize(QSize(20, 20));
    button->setIcon(done ? faIcon(CrmGlyph::circleCheck, AppColor::success)
                         : faIcon(kOutlinedCircle, AppColor::secondary));
    button->setToolTip(done ? activitiesText(u"mo_lai"_s, u"Mở lại"_s)
                            : activitiesText(u"hoan_tat_nut"_s, u"Đánh dấu hoàn tất"_s));
    // The tooltip names the action and is the same on many rows; the subject added to it tells the
    // buttons apart. It has to be set before it is read here.
    button->setAccessibleName(button->toolTip() + u": "_s + asStr(member(row, "subject")));
    // Captures the id and the state as drawn, not the row, which is only a reference here. A click
    // therefore asks for the opposite of what the user sees.
    connect(button, &QToolButton::clicked, this, [this, id = *id, done] {
        _actions->run([this, id, done] { return _toggle(id, done); });
    });
    _actions->hold(button);
    return button;
}

QWidget *ActivitiesPage::buildTable(const CrmPage &page)
{
    const bool canManage = can(u"crm.activities.manage"_s);
    QList<WebRow> rows;
    rows.reserve(page.items.size());
    for (const json::object &a : page.items) {
        const QString relName = asStr(member(a, "rel_name"));
        // A record without a name is shown by its number: type "lead", no rel_name and rel_id 12
        // give the label of "lead" followed by ": #12".
        const QString related = relTypeLabel(asStr(member(a, "rel_type"))) + u": "_s +
                                (relName.isEmpty() ? u'#' + asStr(member(a, "rel_id")) : relName);
        const QString staff = asStr(member(a, "staff_name"));
        WebRow row;
        row << WebCell::widget(activityTypeCell(asStr(member(a, "type"))));
        row << WebCell::widget(activitySubjectCell(a));
        row << WebCell(related);
        // Sixteen characters reach to the minutes: a text of the form YYYY-MM-DD HH:MM:SS loses
        // only its seconds.
        row << WebCell(asStr(member(a, "date")).left(16));
        row << WebCell(staff.isEmpty() ? u"-"_s : staff);
        row << (activityCompleted(a) ? WebCell::badge(activitiesText(u"hoan_tat"_s, u"Hoàn tất"_s),
                                                      AppColor::success)
                                     : WebCell::badge(activitiesText(u"dang_cho"_s, u"Đang chờ"_s),
                                                      AppColor::warning));
        QWidget *toggle = canManage ? _toggleButton(a) : nullptr;
        // An empty cell is added when there is no button, so each row keeps seven cells to match
        // the seven columns below.
        row << (toggle ? WebCell::widget(toggle) : WebCell());
        rows << row;
    }
    const QList<WebCol> cols{
        {activitiesText(u"loai"_s, u"Loại"_s), 2},
        {activitiesText(u"chu_de"_s, u"Chủ đề"_s), 5},
        {activitiesText(u"lien_quan"_s, u"Liên quan đến"_s), 4},
        {activitiesText(u"ngay"_s, u"Ngày"_s), 3},
        {activitiesText(u"nhan_vien"_s, u"Nhân viên"_s), 3},
        {activitiesText(u"trang_thai"_s, u"Trạng thái"_s), 2},
        {{}, 1},
    };
    auto *table =
        new WebTable(cols, std::move(rows),
                     {.emptyText = activitiesText(u"chua_co"_s, u"Chưa có hoạt động nào"_s)});
    table->setObjectName(u"activitiesTable"_s);
    return table;
}

// done is the state before the click, so true reopens the activity and false completes it. If the
// request fails, the exception goes to the runner and the load here is passed over.
QCoro::Task<> ActivitiesPage::_toggle(qint64 id, bool done)
{
    auto alive = _life.watch();
    if (done)
        co_await repo().reopenActivity(id);
    else
        co_await repo().completeActivity(id);
    // Both load and the list belong to the page, which may have been closed during the request.
    if (!alive.expired())
        co_await load();
}

QCoro::Task<> ActivitiesPage::_add()
{
    auto alive = _life.watch();
    const RecordFormEnd closed = co_await showActivityForm(this, repo());
    // A form that changed nothing on the server needs no new load. The page is checked too, as it
    // may have gone while the form was open.
    if (!closed.end.changedServer() || alive.expired())
        co_return;
    // When the server changed but closed.end is false, no success is announced, yet the list is
    // still loaded again so that it shows what the server holds.
    if (closed.end)
        showSnack(this, activitiesText(u"da_ghi"_s, u"Đã ghi hoạt động."_s));
    reload();
}
