/*
 * Shows the hotels as a table whose buttons add, edit or delete a hotel, make it the default or
 * open its staff page. The list frame fetches the rows and hands them to _body, which puts the
 * table from _table under a note; for each row, _defaultCell and _actions weigh the permissions,
 * the shared flag and the row id. The default choice and the deletes run through one ActionRunner,
 * while form pages are opened as detached tasks. The coroutines watch the page's lifetime and
 * leave when it has ended during a wait.
 */
#include "modules/pms/hotels/hotels_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/form_page.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/pms/hotel_selection.h"
#include "modules/pms/hotels/hotel_form_page.h"
#include "modules/pms/hotels/hotel_staff_page.h"
#include "modules/pms/pms_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kHotelsStar = 0xF005;
constexpr char32_t kHotelsUsers = 0xF0C0;

QString hotelsText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.hotels."_s + key, fallback);
}

QString hotelsCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

} // namespace

// The runner's lambda reads _list only when it is called, so the runner can be created here while
// _list is still null. Nothing may run through _writes before the list frame below exists.
HotelsPage::HotelsPage(ModuleContext ctx, QString key, PmsRepository &repo,
                       HotelSelection &selection, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(repo),
      _selection(selection), _writes(new ActionRunner(this, [this] { return _list->load(); }))
{
    setObjectName(u"hotelsPage"_s);
    QList<QWidget *> actions;
    // Without the permission the button is left out, not disabled.
    if (_ctx.can(u"pms.hotels.create"_s)) {
        auto *add = new WebButton(hotelsText(u"them_khach_san"_s, u"Thêm khách sạn"_s),
                                  [this] { _start(_push(new HotelFormPage(_repo))); },
                                  {.icon = Glyph::plus});
        add->setObjectName(u"addHotelButton"_s);
        actions << add;
    }
    QVBoxLayout *column = listPageColumn(this, {16, 16, 16, 20}, 16);
    column->addWidget(new PageHeader(hotelsCommon(u"khach_san"_s, u"Khách sạn"_s), actions));
    // The loader ignores its argument because a single answer holds all the rows; wholeList turns
    // that answer into the one page the frame shows.
    _list = new ListFrame(
        [this](qint64) {
            return readAs<QList<json::object>>(
                _repo.hotels(), [](QList<json::object> hotels) { return wholeList(hotels); });
        },
        [this](const ListPage &shown) { return _body(shown.rows); });
    // Every load also reloads the selection, not awaited: the header's picker follows a moment
    // later, and may rebuild this page.
    connect(_list, &ListFrame::settled, this, [this] { runDetached(_selection.load()); });
    column->addWidget(_list);
    column->addStretch(1);
    // This comes last: the frame must exist, and the settled connection must stand for the first
    // load to refresh the selection too.
    reload();
}

// Ending the lifetime here lets a coroutine that resumes later find its watch expired and return
// before it touches a member.
HotelsPage::~HotelsPage()
{
    _life.end();
}

// Runs a task that nobody awaits and shows its error as a snack. The handler uses this page, which
// is why _life goes along with it.
void HotelsPage::_start(QCoro::Task<> task)
{
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

// Starts a load without waiting for it. The write coroutines await _list->load() instead, so they
// end only after that load.
void HotelsPage::reload()
{
    _list->reload();
}

QWidget *HotelsPage::_body(const QList<json::object> &hotels)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins({});
    column->setSpacing(12);
    auto *strip = new QWidget;
    strip->setObjectName(u"defaultHotelNote"_s);
    // A plain child widget does not paint the Window colour of its palette unless auto fill is on;
    // without this line the strip would have no blue ground.
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, argb(0xFFE7F1FF));
    strip->setPalette(palette);
    auto *stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(12, 8, 12, 8);
    auto *icon = new QLabel(faGlyph(Glyph::circleInfo));
    icon->setFont(faFont(14));
    icon->setStyleSheet(colorSheet(AppColor::primary));
    // Aligned to the top so that the icon stays beside the first line when the note wraps.
    stripRow->addWidget(icon, 0, Qt::AlignTop);
    QLabel *note = wrappedLabel(
        hotelsText(u"khach_san_mac_dinh_se_duoc_chon"_s,
                   u"Khách sạn mặc định sẽ được chọn sẵn khi vào Lịch phòng, Báo cáo, Bảng "
                   u"giá... mà chưa chọn khách sạn nào."_s));
    note->setFont(kitFont(13));
    stripRow->addWidget(note, 1);
    column->addWidget(strip);
    column->addWidget(new WebCard(_table(hotels), {.padding = {}}));
    return body;
}

// Cells are matched to the headings by position: six come from the initialiser, then the default
// cell, the tenant cell and the buttons, nine for nine columns. A new column needs its cell at the
// same place in both lists.
QWidget *HotelsPage::_table(const QList<json::object> &hotels)
{
    QList<WebRow> rows;
    for (const json::object &hotel : hotels) {
        const bool shared = asFlag(member(hotel, "shared"));
        QFont mono(u"Consolas"_s);
        // The hint makes Qt look for another fixed-width font where Consolas is not installed.
        mono.setStyleHint(QFont::Monospace);
        const bool active = asFlag(member(hotel, "status"));
        // A hotel without a readable star rating shows "0★"; a rating of 4 shows "4★".
        WebRow row{
            WebCell::inFont(fieldText(hotel, "code"), mono, argb(0xFFE83E8C)),
            WebCell(fieldText(hotel, "name")),
            WebCell(QString::number(asInt(member(hotel, "star_rating")).value_or(0)) + u"★"_s),
            WebCell(fieldText(hotel, "phone")),
            WebCell::widget(new ElidedLabel(fieldText(hotel, "email"), {.mayCut = true})),
            active ? WebCell::badge(hotelsCommon(u"dang_hoat_dong"_s, u"Đang hoạt động"_s),
                                    AppColor::success)
                   : WebCell::badge(hotelsText(u"ngung_hoat_dong"_s, u"Ngừng hoạt động"_s),
                                    AppColor::secondary),
        };
        QWidget *defaultCell = _defaultCell(hotel, shared);
        // A null from _defaultCell means there is nothing to show, yet an empty cell must still be
        // added or the later cells would move one column to the left.
        row.append(defaultCell ? WebCell::widget(defaultCell) : WebCell());
        row.append(
            shared ? WebCell::badge(hotelsText(u"nen_tang"_s, u"Nền tảng"_s), AppColor::info)
                   : WebCell::plain(hotelsText(u"cua_ban"_s, u"Của bạn"_s), AppColor::secondary));
        row.append(WebCell::widget(_actions(hotel, shared)));
        rows.append(std::move(row));
    }
    auto *table = new WebTable(
        {{hotelsCommon(u"ma"_s, u"Mã"_s), 3},
         {hotelsCommon(u"ten"_s, u"Tên"_s), 4},
         {hotelsText(u"sao"_s, u"Sao"_s), 1},
         {hotelsCommon(u"dien_thoai"_s, u"Điện thoại"_s), 2},
         {u"Email"_s, 3},
         {hotelsCommon(u"trang_thai"_s, u"Trạng thái"_s), 3},
         {hotelsText(u"mac_dinh_2"_s, u"Mặc định"_s), 4},
         {hotelsText(u"tenant"_s, u"Tenant"_s), 2},
         {QString(), 4}},
        std::move(rows),
        {.emptyText = hotelsText(u"chua_co_khach_san_nao"_s, u"Chưa có khách sạn nào"_s)});
    table->setObjectName(u"hotelsTable"_s);
    return table;
}

// The default test comes first, so the badge appears for whoever sees the row, also on a shared
// hotel. Otherwise the result is a button, or null when the hotel is shared, the permission is
// missing or the row has no usable id.
QWidget *HotelsPage::_defaultCell(const json::object &hotel, bool shared)
{
    if (readsAsOne(member(hotel, "is_default"))) {
        auto *badge = new WebBadge(hotelsText(u"mac_dinh"_s, u"★ Mặc định"_s), AppColor::warning,
                                   AppColor::text);
        badge->setObjectName(u"defaultBadge"_s);
        auto *box = new QWidget;
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins({});
        row->addWidget(badge);
        row->addStretch(1);
        return box;
    }
    const std::optional<qint64> usable = rowId(hotel);
    if (shared || !_ctx.can(u"pms.hotels.manage"_s) || !usable)
        return nullptr;
    const qint64 id = *usable;
    auto *button =
        new WebButton(hotelsText(u"dat_mac_dinh"_s, u"Đặt mặc định"_s), {},
                      {.icon = kHotelsStar, .color = AppColor::warning, .outlined = true});
    // The runner gets a function that creates the task, not a task already made. The id is
    // captured by value because the hotel reference does not outlive the building of the row.
    button->setOnPressed([this, id] { _writes->run([this, id] { return _makeDefault(id); }); });
    button->setObjectName(u"setDefaultButton_"_s + QString::number(id));
    _writes->hold(button);
    return button;
}

// Each control has its own condition. With the manage permission a shared hotel gets the lock and
// the staff button; an own hotel with only the delete permission gets the bin alone.
QWidget *HotelsPage::_actions(const json::object &hotel, bool shared)
{
    // A row without a usable id offers nothing that would address record 0.
    const std::optional<qint64> usable = rowId(hotel);
    // The fallback 0 can reach only the object name of the lock, since each button also tests
    // usable.
    const qint64 id = usable.value_or(0);
    const QString idText = QString::number(id);
    const bool manage = _ctx.can(u"pms.hotels.manage"_s);
    QList<QWidget *> buttons;
    if (!shared && manage && usable) {
        // The lambda keeps a copy of the whole row, which the form page is opened with; the add
        // button opens the same page without one.
        buttons << listRowButton(Glyph::pen, AppColor::secondary, hotelsCommon(u"sua"_s, u"Sửa"_s),
                                 u"editHotelButton_"_s + idText,
                                 [this, hotel] { _start(_push(new HotelFormPage(_repo, hotel))); });
    }
    if (shared) {
        auto *lock = new QLabel(faGlyph(Glyph::lock));
        lock->setObjectName(u"sharedLock_"_s + idText);
        lock->setFont(faFont(14));
        lock->setStyleSheet(colorSheet(AppColor::secondary));
        const QString tip = hotelsText(u"khach_san_dung_chung_cua_nen_tang"_s,
                                       u"Khách sạn dùng chung của nền tảng — không thể sửa. Hãy "
                                       u"tạo khách sạn riêng để quản lý."_s);
        lock->setToolTip(tip);
        // The glyph has no readable text, so the reason is also given as the accessible name.
        lock->setAccessibleName(tip);
        buttons << lock;
    }
    if (manage && usable) {
        const QString name = fieldText(hotel, "name");
        buttons << listRowButton(
            kHotelsUsers, AppColor::secondary, hotelsText(u"gan_nhan_vien"_s, u"Gán nhân viên"_s),
            u"staffButton_"_s + idText,
            [this, id, name] { _start(_push(new HotelStaffPage(_repo, id, name))); });
    }
    if (!shared && _ctx.can(u"pms.hotels.delete"_s) && usable) {
        WebButton *remove =
            listRowButton(Glyph::trash, AppColor::danger, hotelsCommon(u"xoa_2"_s, u"Xoá"_s),
                          u"deleteHotelButton_"_s + idText,
                          [this, id] { _writes->run([this, id] { return _delete(id); }); });
        _writes->hold(remove);
        buttons << remove;
    }
    return listRowActions(buttons);
}

// Awaiting the load at the end keeps this task, and with it the runner's turn, open until the new
// default has been fetched.
QCoro::Task<> HotelsPage::_makeDefault(qint64 id)
{
    auto alive = _life.watch();
    co_await _repo.setDefaultHotel(id);
    if (alive.expired())
        co_return;
    showSnack(this,
              hotelsText(u"da_dat_lam_khach_san_mac_dinh"_s, u"Đã đặt làm khách sạn mặc định."_s));
    co_await _list->load();
}

// The question is asked inside the task, so the runner is already busy while the dialog is open. A
// refusal ends the task before anything is sent.
QCoro::Task<> HotelsPage::_delete(qint64 id)
{
    auto alive = _life.watch();
    const QString title = hotelsText(u"xoa_khach_san"_s, u"Xoá khách sạn"_s);
    const QString message = hotelsText(u"xoa_khach_san_nay"_s, u"Xóa khách sạn này?"_s);
    const bool yes = co_await confirmDialog(this, title, message);
    if (alive.expired() || !yes)
        co_return;
    co_await _repo.deleteHotel(id);
    if (alive.expired())
        co_return;
    showSnack(this, hotelsText(u"da_xoa_khach_san"_s, u"Đã xóa khách sạn."_s));
    co_await _list->load();
}

// Waits until the pushed page closes and reloads only if that page reports a change on the server,
// so a cancelled form leaves the rows as they are.
QCoro::Task<> HotelsPage::_push(FormPage *page)
{
    auto alive = _life.watch();
    const DialogEnd end = co_await pushFormPage(this, page);
    if (alive.expired())
        co_return;
    if (end.changedServer())
        reload();
}
