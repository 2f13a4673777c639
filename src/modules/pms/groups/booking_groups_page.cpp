/*
 * Shows the booking groups in a paged table under a fixed header. The list frame asks the loader
 * for a page, the loader turns the repository's answer into a ListPage, and _buildTable() turns
 * its rows into widgets. Creating or opening a group runs as a task that yields whether to load
 * again, and _reloadWhen() acts on it. Those tasks can outlast the page, so they are tied to
 * _life, which the destructor ends.
 */
#include "modules/pms/groups/booking_groups_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/frames/form_header.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/pms/groups/booking_group_detail_page.h"
#include "modules/pms/groups/booking_group_form.h"
#include "modules/pms/groups/booking_group_tables.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/pms_ui.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Used for the agency and the contact person, where a dash shows that the group has none; the
// other text cells stay blank when empty.
QString orDash(const QString &s)
{
    return s.isEmpty() ? u"-"_s : s;
}

} // namespace

BookingGroupsPage::BookingGroupsPage(PmsRepository &repo, ModuleContext ctx, QWidget *parent)
    : QWidget(parent), _repo(&repo), _ctx(std::move(ctx))
{
    setObjectName(u"bookingGroupsPage"_s);

    auto *header = new FormHeader(groupText(u"dat_phong_theo_doan"_s, u"Đặt phòng theo đoàn"_s),
                                  [this] { closePage(this); });
    header
        ->addIconAction(Glyph::rotate, t(u"admin.app.common.tai_lai"_s, u"Tải lại"_s),
                        [this] { _load(); })
        ->setObjectName(u"reloadButton"_s);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    // The permission is read once, while the page is built. Without it the button is left out
    // entirely instead of being disabled.
    if (_can(u"pms.groups.create"_s)) {
        auto *add =
            new WebButton(groupText(u"tao_nhom"_s, u"Tạo nhóm đặt phòng"_s), [this] { _add(); },
                          {.icon = Glyph::plus, .color = AppColor::primary});
        add->setObjectName(u"addGroupButton"_s);
        column->addWidget(add, 0, Qt::AlignLeft);
    }
    column->addSpacing(12);
    _list = new ListFrame(
        [this](qint64 page) {
            // The page number and page size shown come from the answer, not from the request, so
            // the pager follows what the server actually returned.
            return readAs<PagedRows>(_repo->bookingGroups(page), [](PagedRows rows) {
                return ListPage{.rows = rows.items(),
                                .total = rows.total(),
                                .page = rows.page(),
                                .perPage = rows.perPage()};
            });
        },
        [this](const ListPage &shown) { return _buildTable(shown.rows); },
        {.pager = ListPager::range,
         .card = WebCardOptions{.accent = AppColor::border, .padding = {}}});
    column->addWidget(_list);
    // The stretch takes the spare height, which keeps a short list at the top instead of spreading
    // it over the window.
    column->addStretch(1);
    scroll->setWidget(content);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(header);
    // The header sits outside the scroll area and so stays in view; the stretch factor gives the
    // remaining height to the list.
    outer->addWidget(scroll, 1);

    // The first load has to wait until here because _load() goes through _list, which is null
    // until the frame is created above.
    _load();
}

BookingGroupsPage::~BookingGroupsPage()
{
    // A form or detail page opened from here may still be awaited. Ending the lifetime first keeps
    // its result from calling _load() on a page that is being destroyed.
    _life.end();
}

void BookingGroupsPage::_load()
{
    _list->reload();
}

namespace {

// The system's fixed font is not fixed pitch everywhere (fontconfig may resolve "monospace" to
// a proportional face), so check it and fall back to an installed fixed-pitch family.
QFont groupCodeFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // QFontInfo describes the face that was really matched, while the QFont holds just the
    // request.
    if (QFontInfo(font).fixedPitch())
        return font;
    QStringList families{u"DejaVu Sans Mono"_s, u"Liberation Mono"_s, u"Consolas"_s,
                         u"Courier New"_s, u"Noto Sans Mono"_s};
    // The preferred families come first, then all installed ones, so a fixed-pitch face under
    // another name is still found. A family listed twice is merely tried twice.
    families += QFontDatabase::families();
    for (const QString &family : std::as_const(families)) {
        if (!QFontDatabase::hasFamily(family) || !QFontDatabase::isFixedPitch(family))
            continue;
        QFont candidate(family, font.pointSize());
        // The database answers for the family; this second test answers for the face matched at
        // the system font's size.
        if (QFontInfo(candidate).fixedPitch())
            return candidate;
    }
    // No family passed both tests. These settings only guide the font matching, so the codes may
    // still come out in a proportional face.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

} // namespace

QWidget *BookingGroupsPage::_buildTable(const QList<json::object> &groups)
{
    // Found once per table and shared by the rows, since the search may walk through all installed
    // families.
    const QFont mono = groupCodeFont();
    QList<WebRow> rows;
    // Runs parallel to `rows`: each group appends one entry to both, so a row index also finds the
    // group's id.
    QList<qint64> ids;
    rows.reserve(groups.size());
    for (const json::object &g : groups) {
        const QString status = fieldText(g, "status");
        WebRow row;
        row << WebCell::inFont(fieldText(g, "group_code"), mono);
        row << WebCell::plain(fieldText(g, "group_name"), AppColor::primary, QFont::Bold);
        row << WebCell(orDash(fieldText(g, "agency_name")));
        row << WebCell(orDash(fieldText(g, "contact_person")));
        // The dates are joined as text without being parsed, so they appear just as the server
        // wrote them.
        row << WebCell(fieldText(g, "arrival_date") + u" → "_s + fieldText(g, "departure_date"));
        // A count that is missing or unreadable is shown as 0.
        row << WebCell(QString::number(asInt(member(g, "expected_pax")).value_or(0)));
        row << WebCell::badge(QString::number(asInt(member(g, "bookings_count")).value_or(0)),
                              AppColor::info, Qt::white);
        // An unknown status still gets a badge, with its raw key as text and the secondary colour.
        row << WebCell::badge(groupStatusLabel(status), groupStatusColor(status), Qt::white);
        rows << row;
        // A group without a readable id still takes a place here, as 0. Skipping it would shift
        // the ids of the rows after it.
        ids << rowId(g).value_or(0);
    }
    const QList<WebCol> cols{
        {groupText(u"ma"_s, u"Mã"_s), 3},
        {groupText(u"ten_nhom"_s, u"Tên nhóm"_s), 4},
        {groupText(u"dai_ly_cong_ty"_s, u"Đại lý / Công ty"_s), 4},
        {groupText(u"nguoi_lien_he"_s, u"Người liên hệ"_s), 3},
        {groupText(u"ngay"_s, u"Ngày đến – đi"_s), 4},
        {groupText(u"khach"_s, u"Khách"_s), 1},
        {u"Booking"_s, 1},
        {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 3},
    };
    // The tap handler keeps its own copy of `ids`, because the local list is gone by the time a
    // row is tapped. QList::value() gives 0 for an index outside the list, so the one test covers
    // that case too.
    auto *table =
        new WebTable(cols, std::move(rows),
                     {.onRowTap =
                          [this, ids](int i) {
                              // A group without a usable id has no detail to open.
                              if (ids.value(i) > 0)
                                  _open(ids.value(i));
                          },
                      .emptyText = groupText(u"chua_co_nhom"_s, u"Chưa có nhóm đặt phòng nào."_s)});
    table->setObjectName(u"groupsTable"_s);
    return table;
}

// Loads again when `task` yields yes and the page still stands.
void BookingGroupsPage::_reloadWhen(QCoro::Task<bool> task)
{
    runThenIfChanged(
        std::move(task), [this] { _load(); }, _life);
}

void BookingGroupsPage::_add()
{
    _reloadWhen(changedServer(showBookingGroupForm(this, *_repo)));
}

void BookingGroupsPage::_open(qint64 id)
{
    // The lambda captures nothing on purpose of lifetime: a coroutine's captures live in the
    // closure, which ends when _open() returns, while its parameters are copied into the coroutine
    // frame and last across the wait.
    auto open = [](QWidget *from, PmsRepository *repo, ModuleContext ctx,
                   qint64 groupId) -> QCoro::Task<bool> {
        co_await pushPage(from, new BookingGroupDetailPage(*repo, std::move(ctx), groupId));
        co_return true; // whatever the detail page did, the list may be stale
    };
    _reloadWhen(open(this, _repo, _ctx, id));
}
