/*
 * Shows bookings as a filtered, paged table and lets the user act on each row. The filter boxes
 * only store their choice in members; _fetch reads those members whenever the list asks for a
 * page, and _buildTable turns the answer into rows, tints and action buttons. Changes to a
 * booking's status and deletions run through _actions and _writeThenLoad, which loads the list
 * again only after a change. Screens opened from the page go through _reloadWhen instead, except
 * the immigration export, which triggers no reload. Both paths watch _life, because the page can
 * be gone before they finish.
 */
#include "modules/pms/bookings/bookings_page.h"

#include "core/base/api_client.h"
#include "core/base/clock.h"
#include "core/base/event_counter.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/reload_runner.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/pms/booking_actions.h"
#include "modules/pms/bookings/bookings_links.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/pms_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

namespace G {
constexpr char32_t signIn = 0xF2F6;
constexpr char32_t ban = 0xF05E;
constexpr char32_t undo = 0xF0E2;
constexpr char32_t users = 0xF0C0;
} // namespace G

// The top byte is alpha, so a colour needs a leading FF to be opaque, as in 0xFFFDE2E2.
QColor rgb(quint32 v)
{
    return QColor::fromRgba(v);
}

// A bold first line and an optional small second one.
// A text shortened for its column, its whole text kept for the pointer and a screen reader.
QLabel *withWholeText(QLabel *label, const QString &whole)
{
    label->setToolTip(whole);
    label->setAccessibleName(whole);
    return label;
}

// `below` may be null, in which case the cell has just the one line. The layout gives both labels
// to the returned widget, which then owns them.
QWidget *twoLines(QLabel *top, QLabel *below)
{
    auto *w = new QWidget;
    auto *box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    box->addWidget(top);
    if (below)
        box->addWidget(below);
    return w;
}

const QStringList &sourceValues()
{
    static const QStringList values{
        u"Direct"_s,  u"Booking Engine"_s, u"Booking.com"_s,  u"Agoda"_s,
        u"Expedia"_s, u"Traveloka"_s,      u"Trip.com"_s,     u"Airbnb"_s,
        u"Vntrip"_s,  u"Channex"_s,        u"Travel Agent"_s, u"Corporate"_s,
        u"Walk-in"_s, u"Phone"_s,          u"Website"_s,      u"Other"_s};
    return values;
}

FormDropdown<QString>::Options presetOptions()
{
    // The codes must match the texts compared in presetRange; an unmatched code there yields no
    // range and so lifts the date limit without any error.
    return {{u"today"_s, t(u"admin.app.calendar.hom_nay"_s, u"Hôm nay"_s)},
            {u"tomorrow"_s, t(u"admin.app.bookings.ngay_mai"_s, u"Ngày mai"_s)},
            {u"this_week"_s, t(u"admin.app.common.tuan_nay"_s, u"Tuần này"_s)},
            {u"this_month"_s, t(u"admin.app.data_control.thang_nay"_s, u"Tháng này"_s)}};
}

FormDropdown<QString>::Options statusOptions()
{
    FormDropdown<QString>::Options options;
    // The raw code is the option's value and goes into the filter; the label is only what the user
    // reads.
    for (const QString &code : bookingStatusCodes())
        options.append({code, statusLabel(code)});
    return options;
}

FormDropdown<QString>::Options sourceOptions()
{
    FormDropdown<QString>::Options options;
    // Sources have no separate label: the same text is shown and sent as the filter value.
    for (const QString &s : sourceValues())
        options.append({s, s});
    return options;
}

QWidget *labelled(const QString &label, QWidget *input)
{
    auto *w = new QWidget;
    auto *box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(4);
    QLabel *l = wrappedLabel(label, {}, true);
    l->setBuddy(input);
    box->addWidget(l);
    box->addWidget(input);
    // An input that already brought its own accessible name keeps it; otherwise the visible label
    // serves a screen reader too.
    if (input->accessibleName().isEmpty())
        input->setAccessibleName(label);
    return w;
}

} // namespace

// The order matters: _fetch reads the dates, the search field, the loading bar and _list itself,
// so the first _load comes last, when all of them exist. An empty `today` clock falls back to the
// local date; passing one in fixes what the presets and row tints take as today.
BookingsPage::BookingsPage(ModuleContext ctx, EventCounter &tick, PmsRepository &repo, Clock today,
                           QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _repo(&repo),
      _today(today ? std::move(today) : Clock([] { return localToday(); }))
{
    setObjectName(u"bookingsPage"_s);
    // The lambda reads _list when it is called, not now, so the runner can be made before the
    // list.
    _actions = new ActionRunner(this, [this] { return _list->load(); });
    _applyPreset(_preset);

    QVBoxLayout *column = listPageColumn(this, {16, 16, 16, 16}, 16);
    column->addWidget(_buildHeader());
    column->addWidget(_buildFilters());

    _loadingBar = new QProgressBar;
    _loadingBar->setObjectName(u"loadingBar"_s);
    // An equal minimum and maximum makes Qt show a busy bar without a percentage, as the length of
    // a load is not known.
    _loadingBar->setRange(0, 0);
    _loadingBar->setMaximumHeight(4);
    _loadingBar->setTextVisible(false);
    _loadingBar->setAccessibleName(t(u"admin.app.common.dang_tai"_s, u"Đang tải..."_s));
    _loadingBar->hide();
    column->addWidget(_loadingBar);

    _list = new ListFrame([this](qint64 page) { return _fetch(page); },
                          [this](const ListPage &shown) { return _buildTable(shown); },
                          {.pager = ListPager::range,
                           .card = WebCardOptions{.accent = AppColor::border, .padding = {}}});
    // The counterpart of the setVisible call in _fetch: without it the bar would stay on screen
    // after the answer.
    connect(_list, &ListFrame::settled, _loadingBar, &QWidget::hide);
    column->addWidget(_list);
    column->addStretch(1);

    new ReloadRunner(tick, this, [this] { return _list->load(); });
    _load();
}

BookingsPage::~BookingsPage()
{
    // Marks the page as gone for the tasks still waiting, so that _writeThenLoad stops before it
    // touches _list.
    _life.end();
}

// Both ends of the range belong to it, so a single day is given as the same date twice. An empty
// or unknown preset gives nullopt, which _applyPreset turns into empty date texts.
std::optional<std::pair<QDate, QDate>> BookingsPage::presetRange(const QString &preset, QDate today)
{
    if (preset == u"today")
        return std::pair{today, today};
    if (preset == u"tomorrow") {
        const QDate d = today.addDays(1);
        return std::pair{d, d};
    }
    if (preset == u"this_week") {
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday. On a Wednesday it is 3, so the week
        // starts two days back and ends six days after that Monday; on a Sunday it starts six days
        // back.
        const QDate monday = today.addDays(-(today.dayOfWeek() - 1));
        return std::pair{monday, monday.addDays(6)};
    }
    if (preset == u"this_month") {
        const QDate first(today.year(), today.month(), 1);
        // The last day comes from the month itself, so February ends on the 28th or the 29th as
        // the year requires.
        return std::pair{first, QDate(today.year(), today.month(), first.daysInMonth())};
    }
    return std::nullopt;
}

// Dates are compared as text, which gives calendar order only while both are ISO year-month-day
// with leading zeros. `today` comes from isoDate for that reason.
std::optional<QColor> BookingsPage::rowTint(const QString &status, const QString &checkin,
                                            const QString &today)
{
    // Just the status Confirmed counts as overdue here; a booking still in Confirmation Pending
    // with a past check-in gets no tint. The check-in of today below is tinted whatever the
    // status.
    if (status == u"Confirmed" && checkin < today)
        return rgb(0xFFFDE2E2);
    if (checkin == today)
        return rgb(0xFFFFF3CD);
    return std::nullopt;
}

QString BookingsPage::shortCode(const QString &code)
{
    // A code of 15 characters stays whole; one of 16 becomes its first 15 and three dots.
    // _buildTable keeps the full code in the tooltip.
    return code.size() >= 16 ? code.left(15) + u"..."_s : code;
}

QWidget *BookingsPage::_buildHeader()
{
    QList<QWidget *> actions;
    WebButton *refresh = reloadButton([this] { _load(); });
    refresh->setObjectName(u"reloadButton"_s);
    actions << refresh;
    // Each button depends on its own right and is left out, not disabled, when the right is
    // missing. The reload button above needs none.
    if (_ctx.can(u"pms.bookings.manage"_s)) {
        auto *b = new WebButton(
            t(u"admin.app.booking_tools.quet_khong_den"_s, u"Quét Không đến"_s),
            [this] { _openNoShowScanner(); },
            {.icon = G::ban, .color = AppColor::warning, .foreground = QColor(0, 0, 0, 222)});
        b->setObjectName(u"noShowScanButton"_s);
        actions << b;
    }
    if (_ctx.can(u"pms.bookings.view"_s)) {
        auto *b = new WebButton(
            t(u"admin.app.booking_tools.xuat_nhanh"_s, u"Xuất nhanh (Xuất nhập cảnh)"_s),
            [this] {
                // Run detached and without a reload, since the export task yields no sign of a
                // change. _life is passed along so the task is tied to this page.
                runDetached(bookings_links::openImmigrationExport(this, _repo, _ctx), {}, &_life);
            },
            {.icon = Glyph::download, .color = AppColor::info});
        b->setObjectName(u"immigrationExportButton"_s);
        actions << b;
    }
    if (_ctx.can(u"pms.groups.view"_s)) {
        auto *b = new WebButton(
            t(u"admin.app.booking_groups.dat_cho_cho_doan"_s, u"Đặt chỗ cho đoàn"_s),
            [this] { _openGroups(); }, {.icon = G::users, .color = AppColor::secondary});
        b->setObjectName(u"groupsButton"_s);
        actions << b;
    }
    if (_ctx.can(u"pms.bookings.create"_s)) {
        auto *b = new WebButton(t(u"admin.app.common.tao_dat_phong"_s, u"Tạo đặt phòng"_s),
                                [this] { _openForm(bookings_links::FormOpening::newBooking()); },
                                {.icon = Glyph::plus, .color = AppColor::brand});
        b->setObjectName(u"newBookingButton"_s);
        actions << b;
    }
    return new PageHeader(t(u"admin.app.common.dat_phong"_s, u"Đặt phòng"_s), actions);
}

QWidget *BookingsPage::_buildFilters()
{
    const QString all = t(u"admin.app.notif.all"_s, u"Tất cả"_s);
    // Each choice is fed back, so that a later reset from outside rebuilds the drop-down.
    _presetBox = formDropdown<QString>(
        _preset, presetOptions(),
        [this](std::optional<QString> v) {
            // Choosing the empty entry gives no value, which becomes an empty preset and therefore
            // no date limit. The choice starts no load by itself: the new dates are used the next
            // time _fetch runs.
            _applyPreset(v.value_or(QString()));
            _presetBox->rebuild(_preset, presetOptions());
        },
        {.emptyLabel = t(u"admin.app.bookings.tat_ca_thoi_gian"_s, u"Tất cả thời gian"_s)});
    _presetBox->setObjectName(u"presetFilter"_s);
    _statusBox = formDropdown<QString>(_status, statusOptions(),
                                       [this](std::optional<QString> v) {
                                           _status = v.value_or(QString());
                                           _statusBox->rebuild(_status, statusOptions());
                                       },
                                       {.emptyLabel = all});
    _statusBox->setObjectName(u"statusFilter"_s);
    _sourceBox = formDropdown<QString>(_source, sourceOptions(),
                                       [this](std::optional<QString> v) {
                                           _source = v.value_or(QString());
                                           _sourceBox->rebuild(_source, sourceOptions());
                                       },
                                       {.emptyLabel = all});
    _sourceBox->setObjectName(u"sourceFilter"_s);

    _search = new QLineEdit;
    _search->setObjectName(u"searchField"_s);
    _search->setPlaceholderText(
        t(u"admin.app.bookings.ten_khach_sdt_ma_ota"_s, u"Tên khách, SĐT, mã OTA..."_s));
    // Typing alone starts no search; Enter does the same as the filter button. This also lets
    // _clear empty the field without setting off a load of its own.
    connect(_search, &QLineEdit::returnPressed, this, [this] { _filter(); });

    auto *filter = new WebButton(t(u"admin.app.common.loc"_s, u"Lọc"_s), [this] { _filter(); },
                                 {.icon = Glyph::magnifyingGlass, .color = AppColor::primary});
    filter->setObjectName(u"filterButton"_s);
    auto *clear =
        new WebButton(t(u"admin.app.bookings.xoa_loc"_s, u"Xóa lọc"_s), [this] { _clear(); },
                      {.color = AppColor::secondary, .outlined = true});
    clear->setObjectName(u"clearButton"_s);

    auto *row = new QWidget;
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(12);
    // The search field gets a share of 3 against 2 for each drop-down, while the buttons with 0
    // keep their natural width. Bottom alignment puts the buttons level with the inputs, not with
    // the labels above them.
    box->addWidget(labelled(t(u"admin.app.common.thoi_gian"_s, u"Thời gian"_s), _presetBox), 2,
                   Qt::AlignBottom);
    box->addWidget(labelled(t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), _statusBox), 2,
                   Qt::AlignBottom);
    box->addWidget(labelled(t(u"admin.app.common.nguon"_s, u"Nguồn"_s), _sourceBox), 2,
                   Qt::AlignBottom);
    box->addWidget(labelled(t(u"admin.app.bookings.tim_kiem"_s, u"Tìm kiếm"_s), _search), 3,
                   Qt::AlignBottom);
    box->addWidget(filter, 0, Qt::AlignBottom);
    box->addWidget(clear, 0, Qt::AlignBottom);
    return new WebCard(row, {.accent = AppColor::border});
}

// Keeps _preset, _from and _to in step, so change the preset only through here. The dates are
// worked out at the moment of the choice and then kept, so turning pages does not shift the range.
void BookingsPage::_applyPreset(const QString &preset)
{
    _preset = preset;
    const auto range = presetRange(preset, _today());
    _from = range ? isoDate(range->first) : QString();
    _to = range ? isoDate(range->second) : QString();
}

void BookingsPage::_filter()
{
    _list->restart();
}

// Resets the members first, then rebuilds the boxes from them, and loads once at the end. Loading
// earlier would send filters that are only half cleared.
void BookingsPage::_clear()
{
    _search->clear();
    _status.clear();
    _source.clear();
    _applyPreset(QString());
    _presetBox->rebuild(_preset, presetOptions());
    _statusBox->rebuild(_status, statusOptions());
    _sourceBox->rebuild(_source, sourceOptions());
    _filter();
}

void BookingsPage::_load()
{
    _list->reload();
}

QCoro::Task<ListPage> BookingsPage::_fetch(qint64 page)
{
    // The table stays on screen, under the bar, until the answer.
    _loadingBar->setVisible(_list->shown() && !_list->error());
    // Takes the filter values as they stand at this call, so a page turn also picks up a choice
    // made since the last load. Spaces around the search text are dropped, and a text of spaces
    // alone counts as empty.
    const BookingFilter filter{_status, _source, _from, _to, _search->text().trimmed()};
    return readAs<BookingPage>(_repo->listBookings(page, filter), [](BookingPage answer) {
        ListPage shown;
        shown.rows = answer.bookings();
        shown.total = answer.total();
        shown.page = answer.page();
        shown.perPage = answer.perPage();
        // _buildTable receives only the ListPage, so the currency travels in its free-form answer
        // object and is read back there under the same key.
        shown.answer["currency"] = answer.currency().toStdString();
        return shown;
    });
}

QWidget *BookingsPage::_buildTable(const ListPage &shown)
{
    const QList<json::object> &bookings = shown.rows;
    // Upper-casing comes first, so "vnd" also matches and is shown as the sign ₫, as is a missing
    // currency. Another code is shown in capitals: "usd" becomes USD after the amount.
    QString currency = asStr(member(shown.answer, "currency")).toUpper();
    if (currency.isEmpty() || currency == u"VND")
        currency = u"₫"_s;

    QList<WebRow> rows;
    rows.reserve(bookings.size());
    // Runs parallel to `rows`: each pass of the loop must append exactly one entry to both, or the
    // tints land on the wrong bookings.
    QList<std::optional<QColor>> tints;
    const QString today = isoDate(_today());
    for (const json::object &b : bookings) {
        const QString id = fieldText(b, "id");
        const QString code = fieldText(b, "ota_booking_code");
        // Trimming removes the joining space when the first or last name is missing.
        const QString guest =
            (fieldText(b, "guest_first_name") + u' ' + fieldText(b, "guest_last_name")).trimmed();
        const QString phone = fieldText(b, "guest_phone");
        QString roomType = fieldText(b, "room_type_name");
        if (roomType.isEmpty())
            roomType = u"-"_s;
        const QString roomNumber = fieldText(b, "room_number");
        const QString status = fieldText(b, "booking_status");
        const QString source = fieldText(b, "booking_source");

        WebRow row;
        row << WebCell::widget(twoLines(
            wrappedLabel(u'#' + id, AppColor::primary, true),
            code.isEmpty()
                ? nullptr
                : withWholeText(wrappedLabel(shortCode(code), AppColor::secondary, false, true),
                                code)));
        row << WebCell::widget(twoLines(
            wrappedLabel(guest, {}, true),
            phone.isEmpty() ? nullptr : wrappedLabel(phone, AppColor::secondary, false, true)));
        row << WebCell::widget(
            twoLines(wrappedLabel(roomType),
                     roomNumber.isEmpty()
                         ? nullptr
                         : wrappedLabel(t(u"admin.app.bookings.phong"_s, u"Phòng {room_number}"_s,
                                          {{u"room_number"_s, toJson(roomNumber)}}),
                                        {}, false, true)));
        row << WebCell(fieldText(b, "checkin_date"));
        row << WebCell(fieldText(b, "checkout_date"));
        const BadgeStyle chip = statusChipStyle(status);
        row << WebCell::badge(statusLabel(status), chip.color, chip.textColor, chip.bordered);
        if (source.isEmpty()) {
            row << WebCell(u"-"_s);
        } else {
            const BadgeStyle badge = sourceBadgeStyle(source);
            row << WebCell::badge(source, badge.color, badge.textColor, badge.bordered);
        }
        row << WebCell(formatMoney(member(b, "total_amount")) + u' ' + currency);
        row << WebCell::widget(_rowActions(b));
        rows << row;
        tints << rowTint(status, fieldText(b, "checkin_date"), today);
    }

    // A booking without a usable id still takes a place, as nullopt, so that the index stays that
    // of the row. Skipping it would make a tap open the booking below.
    QList<std::optional<qint64>> ids;
    for (const json::object &b : bookings)
        ids << rowId(b);

    const QList<WebCol> cols{
        {u"#"_s, 2},
        {t(u"admin.app.common.khach"_s, u"Khách"_s), 3},
        {t(u"admin.app.common.phong"_s, u"Phòng"_s), 3},
        {t(u"admin.app.common.nhan_phong"_s, u"Nhận phòng"_s), 2},
        {t(u"admin.app.common.tra_phong"_s, u"Trả phòng"_s), 2},
        {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 2},
        {t(u"admin.app.common.nguon"_s, u"Nguồn"_s), 2},
        {t(u"admin.app.common.so_tien"_s, u"Số tiền"_s), 2, Qt::AlignRight | Qt::AlignVCenter},
        {t(u"admin.app.common.thao_tac"_s, u"Thao tác"_s), 4},
    };
    // The handlers hold copies of `ids` and `tints`, because they are called long after this
    // function has returned. QList::value gives nullopt for an index out of range, so such a tap
    // opens nothing and such a row has no tint.
    auto *table = new WebTable(cols, std::move(rows),
                               {.onRowTap =
                                    [this, ids](int i) {
                                        if (const std::optional<qint64> id = ids.value(i))
                                            _openDetail(*id);
                                    },
                                .emptyText = t(u"admin.app.bookings.khong_tim_thay_dat_phong_nao"_s,
                                               u"Không tìm thấy đặt phòng nào."_s),
                                .rowColor = [tints](int i) { return tints.value(i); }});
    table->setObjectName(u"bookingsTable"_s);
    return table;
}

// Offers only the steps that fit the status and the user's rights. With both rights, a Confirmed
// booking gets view, edit, check-in, no-show, cancel and delete; an Operational one gets view,
// edit and check-out.
QWidget *BookingsPage::_rowActions(const json::object &booking)
{
    auto *w = new QWidget;
    const std::optional<qint64> usable = rowId(booking);
    // Without an id no action could name its booking, so the cell stays empty.
    if (!usable)
        return w;
    const qint64 id = *usable;
    const std::optional<qint64> roomId = asInt(member(booking, "room_id"));
    const QString status = fieldText(booking, "booking_status");
    const bool manage = canChangeBookingStatus(_ctx);
    const bool canDelete = canDeleteBooking(_ctx);
    const bool pending = status == u"Confirmed" || status == u"Confirmation Pending";

    auto *flow = new FlowLayout(4, 4, w);
    flow->setContentsMargins(0, 0, 0, 0);
    // `writes` is true for buttons that change the booking from the list, and those are handed to
    // _actions. View and edit pass false because they only open another page.
    const auto add = [&](const QString &name, const QString &tip, const QColor &color,
                         char32_t glyph, std::function<void()> action, bool writes = true) {
        auto *b = new QToolButton;
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setIcon(faIcon(glyph, color));
        b->setIconSize(QSize(14, 14));
        b->setFixedSize(28, 26);
        b->setCursor(Qt::PointingHandCursor);
        // %1 is the solid border colour; %2 is the same colour at alpha 40 of 255, about 16
        // percent, for the hover. HexArgb is needed to keep that alpha, as the plain name() drops
        // it.
        b->setStyleSheet(
            u"QToolButton { border: 1px solid %1; border-radius: 3px;"
            " background: transparent; }"
            " QToolButton:hover { background: %2; }"_s.arg(
                color.name(),
                QColor(color.red(), color.green(), color.blue(), 40).name(QColor::HexArgb)));
        connect(b, &QToolButton::clicked, this, std::move(action));
        flow->addWidget(b);
        if (writes)
            _actions->hold(b);
    };
    add(
        u"viewAction"_s, u"Xem"_s, AppColor::info, Glyph::eye, [this, id] { _openDetail(id); },
        false);
    if (manage)
        add(
            u"editAction"_s, t(u"admin.app.common.sua"_s, u"Sửa"_s), AppColor::warning, Glyph::pen,
            [this, id] { _openForm(bookings_links::FormOpening::edit(id)); }, false);
    if (manage && pending)
        add(u"checkInAction"_s, t(u"admin.app.common.nhan_phong"_s, u"Nhận phòng"_s),
            AppColor::success, G::signIn,
            [this, id, roomId] { _runAction(id, roomId, u"Operational"_s); });
    if (manage && status == u"Operational")
        add(u"checkOutAction"_s, t(u"admin.app.common.tra_phong"_s, u"Trả phòng"_s),
            AppColor::primary, Glyph::signOut,
            [this, id, roomId] { _runAction(id, roomId, u"Completed"_s); });
    if (manage && pending)
        add(u"noShowAction"_s, t(u"admin.app.common.khong_den"_s, u"Không đến"_s), AppColor::frame,
            G::ban, [this, id, roomId] { _runAction(id, roomId, u"No Show"_s); });
    if (manage && pending)
        add(u"cancelAction"_s, t(u"admin.app.common.huy"_s, u"Hủy"_s), AppColor::danger,
            Glyph::xmark, [this, id, roomId] { _runAction(id, roomId, u"Cancelled"_s); });
    // Restoring sets Confirmed whatever the status was before the cancellation, so after the
    // reload the row offers check-in, no-show and cancel again.
    if (manage && (status == u"Cancelled" || status == u"No Show"))
        add(u"restoreAction"_s, t(u"admin.app.common.khoi_phuc"_s, u"Khôi phục"_s),
            AppColor::success, G::undo,
            [this, id, roomId] { _runAction(id, roomId, u"Confirmed"_s); });
    // Deleting depends on its own right, not on `manage`, and is withheld while the booking is
    // Operational.
    if (canDelete && status != u"Operational")
        add(u"deleteAction"_s, t(u"admin.app.common.xoa"_s, u"Xóa"_s), AppColor::danger,
            Glyph::trash, [this, id] { _runDelete(id); });
    return w;
}

// Loads again when `task` yields yes and the page still stands.
void BookingsPage::_reloadWhen(QCoro::Task<bool> task)
{
    // For screens opened over this page; the row buttons that write use _writeThenLoad, so that
    // their task also covers the load.
    runThenIfChanged(
        std::move(task), [this] { _load(); }, _life);
}

// The work is passed as a function, so the host and its life watch are made when the runner calls
// it, not at the click.
void BookingsPage::_runAction(qint64 id, std::optional<qint64> roomId, const QString &status)
{
    _actions->run([this, id, roomId, status] {
        const BookingActionHost host{.widget = this, .alive = _life.watch(), .context = _ctx};
        return _writeThenLoad(runBookingAction(host, _repo, id, roomId, status));
    });
}

void BookingsPage::_runDelete(qint64 id)
{
    _actions->run([this, id] {
        const BookingActionHost host{.widget = this, .alive = _life.watch(), .context = _ctx};
        return _writeThenLoad(runDeleteBooking(host, _repo, id));
    });
}

QCoro::Task<> BookingsPage::_writeThenLoad(QCoro::Task<bool> write)
{
    // Taken before the first wait, while the page surely exists. After the wait `this` may be
    // gone, so the local watch is tested before any member is used.
    auto alive = _life.watch();
    const bool changed = co_await std::move(write);
    if (alive.expired() || !changed)
        co_return;
    // Awaited rather than started and left, so the task given to _actions ends only once the fresh
    // rows have been loaded.
    co_await _list->load();
}

void BookingsPage::_openDetail(qint64 id)
{
    _reloadWhen(bookings_links::openDetail(this, _repo, _ctx, id));
}

// The reference is needed only during this call: openForm copies the opening into its coroutine,
// so callers may pass a temporary.
void BookingsPage::_openForm(const bookings_links::FormOpening &opening)
{
    _reloadWhen(bookings_links::openForm(this, _repo, opening));
}

void BookingsPage::_openGroups()
{
    _reloadWhen(bookings_links::openGroups(this, _repo, _ctx));
}

void BookingsPage::_openNoShowScanner()
{
    _reloadWhen(bookings_links::openNoShowScanner(this, _repo, _ctx));
}
