/*
 * Shows a run of days for the hotel's rooms and turns what the person does on the grid into
 * repository calls. The picked range lives in _from and _to, while _data, _dataFrom and _dataDays
 * describe the answer on screen, so the two can differ until the next load. _load fetches, _redraw
 * derives what is visible from _data and _error, and _fitGrid sizes the grid. Grid signals start
 * coroutines that copy their arguments, watch _life across each wait and mostly end in a reload.
 * Drops, status changes and cleaning marks go through _actions, and other tasks through _start.
 */
#include "modules/pms/calendar/calendar_page.h"
#include "core/base/clock.h"
#include "core/kit/app_theme.h"

#include "core/base/api_client.h"
#include "core/base/event_counter.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/reload_runner.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/desktop/request_notice.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/date_picker.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/pms/booking_actions.h"
#include "modules/pms/bookings/bookings_links.h"
#include "modules/pms/calendar/calendar_bar_menu.h"
#include "modules/pms/calendar/calendar_geometry.h"
#include "modules/pms/calendar/calendar_grid.h"
#include "modules/pms/calendar/calendar_transfer_dialog.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/pms_ui.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

const QColor kPageGrey = AppColor::secondary;

// A small square or logo of the legends.
QLabel *swatch(const QColor &color, int size, const std::optional<QPixmap> &logo = {})
{
    // A logo is shown as it comes. A colour is drawn on a pixmap of twice the size with a pixel
    // ratio of 2, so size 12 gives 24 by 24 real pixels while the painter still works in 12 by 12
    // units and the edges stay sharp on dense screens.
    auto *label = new QLabel;
    label->setFixedSize(size, size);
    if (logo) {
        label->setPixmap(*logo);
        return label;
    }
    QPixmap pm(size * 2, size * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(0, 0, size, size), 3, 3);
    // The painter has to finish before the pixmap it draws on is handed over.
    p.end();
    label->setPixmap(pm);
    return label;
}

// Takes ownership of `mark` through the layout; the returned item has no parent until the caller
// adds it to a layout.
QWidget *legendItem(QLabel *mark, const QString &text, int gapLeft)
{
    auto *item = new QWidget;
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(gapLeft, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(mark);
    row->addWidget(plainTextLabel(text, {}, {.style = u"font-size:13px"_s}));
    return item;
}

// Gives the day of a date or of a date with a time: "2024-05-03 14:00:00" yields 3 May 2024, if
// need be from its first ten characters. The cut is tried only when a space or a T follows them,
// and other text that does not parse gives nullopt.
std::optional<QDate> dateOf(const QString &text)
{
    QDate d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid() && text.size() > 10 && (text[10] == u' ' || text[10] == u'T'))
        d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// A missing or unreadable number becomes 0, which _drop takes to mean "type not known".
qint64 intOf(const boost::json::object &o, std::string_view key)
{
    return asInt(member(o, key)).value_or(0);
}

// The date header, the occupancy row and four rooms.
constexpr int kCalendarMinViewHeight = CalendarGrid::kHeaderHeight + CalendarGrid::kRowHeight * 5;

} // namespace

// Builds the widgets first, because _redraw at the end writes to the caption, the date boxes, the
// banner and the grid without checking that they exist. The repository is kept as a pointer and
// not owned, so it has to outlive the page.
CalendarPage::CalendarPage(ModuleContext ctx, EventCounter &tick, PmsRepository &repo, Clock today,
                           QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _repo(&repo), _clock(std::move(today)),
      _actions(new ActionRunner(this, [this] { return _load(); }))
{
    setObjectName(u"calendarPage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page itself scrolls only up and down; sideways scrolling belongs to the grid's own
    // scroll area, so the legends and buttons stay put.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 16, 16, 0);
    col->setSpacing(0);
    scroll->setWidget(content);

    col->addWidget(new PageHeader(t(u"admin.app.calendar.lich_phong"_s, u"Lịch phòng"_s),
                                  {_buildStatusLegend()}));

    _banner = new QWidget;
    _banner->setObjectName(u"calendarBanner"_s);
    // The selector names the banner itself, which keeps the border and background off the labels
    // inside it.
    _banner->setStyleSheet(u"QWidget#calendarBanner { background:#E8F5E9; border:1px solid"
                           " #A5D6A7; border-radius:6px; }"_s);
    auto *bannerRow = new QHBoxLayout(_banner);
    bannerRow->addWidget(
        fontLabel(faGlyph(0xF200), faFont(16), {}, {.style = colorSheet(AppColor::success)}));
    _bannerText = plainTextLabel({}, {}, {.style = u"font-weight:bold"_s});
    _bannerValue = plainTextLabel(
        {}, {},
        {.style = u"font-size:18px;font-weight:bold;color:%1"_s.arg(AppColor::success.name())});
    _bannerValue->setObjectName(u"calendarMonthly"_s);
    bannerRow->addWidget(_bannerText);
    bannerRow->addWidget(_bannerValue);
    bannerRow->addStretch();
    col->addWidget(_banner);
    col->addSpacing(10);

    col->addWidget(_buildNav());
    col->addSpacing(10);

    _errorLabel = plainTextLabel({}, {}, {.style = colorSheet(AppColor::danger)});
    _errorLabel->setObjectName(u"calendarError"_s);
    _errorLabel->setContentsMargins(24, 24, 24, 24);
    _errorLabel->setWordWrap(true);
    col->addWidget(_errorLabel);
    _progress = new QProgressBar;
    _progress->setObjectName(u"calendarProgress"_s);
    // An empty range makes Qt show a moving busy bar, as no share of the load is known.
    _progress->setRange(0, 0);
    _progress->setTextVisible(false);
    _progress->setAccessibleName(t(u"admin.app.common.loading"_s, u"Đang tải"_s));
    // The margins sit on a box of their own, and _redraw hides that box through parentWidget(), so
    // no blank space is left behind when the bar goes.
    auto *progressBox = new QWidget;
    auto *progressRow = new QVBoxLayout(progressBox);
    progressRow->setContentsMargins(48, 48, 48, 48);
    progressRow->addWidget(_progress);
    col->addWidget(progressBox);

    _grid = new CalendarGrid;
    _grid->setPermissions(_ctx.can(u"pms.calendar.manage"_s), _ctx.can(u"pms.calendar.manage"_s));
    _gridScroll = new QScrollArea;
    _gridScroll->setObjectName(u"calendarScroll"_s);
    _gridScroll->setFrameShape(QFrame::NoFrame);
    // The grid scrolls inside the card, which takes the rest of the page's height: its date
    // header and room column stay in view, and the sideways bar sits at the bottom of it.
    _gridScroll->setWidget(_grid);
    // The viewport's width changes with the window and with the scroll bars; eventFilter catches
    // this and fits the day columns again.
    _gridScroll->viewport()->installEventFilter(this);
    _card = new WebCard(_gridScroll, {.accent = AppColor::border, .padding = {}});
    _card->setObjectName(u"calendarCard"_s);
    col->addWidget(_card, 1);
    col->addSpacing(10);
    col->addWidget(_buildSourceLegend());
    col->addSpacing(24);
    // Takes up the free height while the card is hidden, so the navigation and the messages stay
    // at the top.
    col->addStretch();

    connect(_grid, &CalendarGrid::bookingClicked, this,
            [this](const boost::json::object &b) { _start(_openBooking(intOf(b, "id"))); });
    connect(_grid, &CalendarGrid::menuRequested, this, &CalendarPage::_showMenu);
    // The booking is copied into the task because the signal's reference ends with this call,
    // while the task can wait on a question or the server. A false answer from run means the drop
    // was not started, and the person is told.
    connect(_grid, &CalendarGrid::dropRequested, this,
            [this](const boost::json::object &b, qint64 origin, qint64 target, int shift) {
                if (!_actions->run([this, b, origin, target, shift] {
                        return _drop(b, origin, target, shift);
                    }))
                    _saysBusy();
            });
    connect(
        _grid, &CalendarGrid::emptyCellClicked, this,
        [this](const boost::json::object &room, int column) { _start(_newBooking(room, column)); });
    connect(_grid, &CalendarGrid::cleaningClicked, this, [this](const boost::json::object &room) {
        if (!_actions->run([this, room] { return _toggleCleaning(room); }))
            _saysBusy();
    });

    // The range has to be set before _redraw prints it, and this first _redraw, with neither data
    // nor error, puts up the busy bar before the load begins.
    _today();
    _redraw();
    new ReloadRunner(
        tick, this, [this] { return _load(); },
        [this](const QString &m) { showSnack(this, m, {.error = true}); });
    _start(_load());
}

CalendarPage::~CalendarPage()
{
    // _life is the first field declared, so left alone it would be destroyed last, after the state
    // the coroutines use. Ending it here makes their expired() checks hold before the other fields
    // go.
    _life.end();
}

// Runs a task that nobody awaits. An exception from it would have no caller to reach, so its
// message is shown as a notice, and the task is tied to _life.
void CalendarPage::_start(QCoro::Task<> task)
{
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

QDate CalendarPage::_now() const
{
    return _clock ? _clock() : localToday();
}

// Sets thirty days counting both ends: on 1 June the range is 1 to 30 June. The previous and next
// buttons step by the same thirty days.
void CalendarPage::_today()
{
    _from = _now();
    _to = _from.addDays(29);
}

// Switches to another range. The old data is dropped before the redraw so that bars of the old
// days do not stand under the new caption; the busy bar shows instead. An empty `change` loads the
// range as it is, which is how _view uses it.
void CalendarPage::_go(const std::function<void()> &change)
{
    if (change)
        change();
    _data.reset();
    _redraw();
    _start(_load());
}

// Checks the picked dates before loading them. A refusal leaves the dates in their boxes and the
// shown calendar as it was. A range of one day passes, since only an end before the start is
// refused.
void CalendarPage::_view()
{
    if (_to < _from) {
        showSnack(this,
                  t(u"admin.app.calendar.ngay_ket_thuc_phai_sau_ngay_bat"_s,
                    u"Ngày kết thúc phải sau ngày bắt đầu."_s),
                  {.error = true});
        return;
    }
    if (calendarDayCount(_from, _to) > kCalendarMaxDays) {
        showSnack(this, t(u"admin.app.calendar.chon_toi_da_92_ngay"_s, u"Chọn tối đa 92 ngày."_s),
                  {.error = true});
        return;
    }
    _go({});
}

// A later load supersedes every earlier one: only the newest answer is applied.
QCoro::Task<> CalendarPage::_load()
{
    // The range is copied before the wait because _pick can change _from and _to while the request
    // runs. The answer is stored with the range it was asked for, so column 0 stays the right day.
    const QDate from = _from;
    const int days = calendarDayCount(_from, _to);
    if (_error) {
        // An earlier load's failure does not stand over the one now on its way.
        _error.reset();
        _redraw();
    }
    // Named arguments: GCC 12 destroys temporaries in a co_await's call twice.
    const QString dateFrom = isoDate(from);
    const QString dateTo = isoDate(_to);
    QCoro::Task<CalendarData> request = _repo->calendar(dateFrom, dateTo);
    QCoro::Task<bool> loaded = _loads.run(
        std::move(request), _life.watch(),
        [this, from, days](CalendarData data) {
            _data = std::move(data);
            _dataFrom = from;
            _dataDays = days;
            _error.reset();
            // The grid gets its rows before _redraw, because _fitGrid, called from there, measures
            // the grid's height.
            _grid->setData(*_data, _dataFrom, _dataDays, _now());
            _redraw();
        },
        [this](const QString &message) {
            // The earlier data is kept and only hidden behind the message. When the next load
            // clears the error, the old calendar shows again until the new answer arrives.
            _error = message;
            _redraw();
        });
    co_await std::move(loaded);
}

// Sets every visible part from _data and _error, so it can be called after any change of state.
// With neither, the busy bar shows; with an error, the message replaces the card; with data and no
// error, the card shows. A reload that keeps _data therefore leaves the calendar on screen.
void CalendarPage::_redraw()
{
    // The caption and boxes follow the picked range, which can be ahead of the loaded one until
    // the view button is pressed.
    _caption->setText(calendarRangeCaption(_from, _to));
    _fromBox->setText(isoDate(_from));
    _toBox->setText(isoDate(_to));
    _banner->setVisible(_data.has_value());
    if (_data) {
        _bannerText->setText(t(u"admin.app.calendar.cong_suat_phong"_s,
                               u"Công suất phòng ({monthlyLabel}): "_s,
                               {{u"monthlyLabel"_s, toJson(_data->monthlyLabel())}}));
        const double monthly = _data->monthlyOccupancy();
        _bannerValue->setText(realText(monthly) + u'%');
    }
    _errorLabel->setVisible(_error.has_value());
    _errorLabel->setText(_error.value_or(QString()));
    _progress->parentWidget()->setVisible(!_error && !_data);
    _card->setVisible(!_error && _data);
    _fitGrid();
}

bool CalendarPage::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: the base class's answer is returned, so the viewport still
    // handles its own resize.
    if (watched == _gridScroll->viewport() && event->type() == QEvent::Resize)
        _fitGrid();
    return QWidget::eventFilter(watched, event);
}

// Fits the day columns to the viewport and then limits the scroll area's height. Without data
// there is no day count to divide the width by, so it does nothing.
void CalendarPage::_fitGrid()
{
    if (!_data)
        return;
    _dayWidth = calendarDayWidth(_gridScroll->viewport()->width(), _dataDays);
    // The day width comes first, since the grid's width compared on the next step depends on it.
    _grid->setDayWidth(_dayWidth);
    const bool sideways = _grid->width() > _gridScroll->viewport()->width();
    // A sideways bar takes height from the viewport, so its height is added; otherwise it would
    // cover the last row and force an upright bar as well.
    const int whole =
        _grid->height() + (sideways ? _gridScroll->horizontalScrollBar()->sizeHint().height() : 0);
    // No taller than the grid; at least the header and a few rooms on a short window.
    _gridScroll->setMaximumHeight(whole);
    // A grid of the header and three rows is shorter than the minimum of five, so both limits
    // equal its own height and the area is fixed. With twenty rows the area can shrink to the
    // header and five rows, and the rest scrolls.
    _gridScroll->setMinimumHeight(std::min(whole, kCalendarMinViewHeight));
}

QWidget *CalendarPage::_buildStatusLegend()
{
    auto *legend = new QWidget;
    legend->setObjectName(u"calendarStatusLegend"_s);
    auto *row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Every colour a bar can take, cancelled and no-show bars included.
    for (const QString &status : {u"Confirmation Pending"_s, u"Confirmed"_s, u"Operational"_s,
                                  u"Completed"_s, u"Cancelled"_s, u"No Show"_s})
        row->addWidget(legendItem(swatch(calendarStatusColor(status), 12), statusLabel(status), 6));
    return legend;
}

QWidget *CalendarPage::_buildSourceLegend()
{
    auto *box = new QWidget;
    box->setObjectName(u"calendarSourceLegend"_s);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(u"QWidget#calendarSourceLegend { background:#F8F9FA; border:1px solid"
                       " %1; border-radius:6px; }"_s.arg(AppColor::border.name()));
    auto *flow = new FlowLayout(12, 4, box);
    flow->setContentsMargins(12, 8, 12, 8);
    flow->addWidget(
        plainTextLabel(t(u"admin.app.calendar.nguon"_s, u"Nguồn:"_s), {},
                       {.style = u"font-size:12px;font-weight:600;color:%1;border:none"_s.arg(
                            AppColor::secondary.name())}));
    static const QStringList names{
        u"Booking.com"_s,  u"Agoda"_s,          u"Airbnb"_s,      u"Expedia"_s,     u"Hotels.com"_s,
        u"Trip.com"_s,     u"Traveloka"_s,      u"Hostelworld"_s, u"Tripadvisor"_s, u"Vrbo"_s,
        u"Viator"_s,       u"GetYourGuide"_s,   u"Klook"_s,       u"KKday"_s,       u"Direct"_s,
        u"Walk-in"_s,      u"Phone"_s,          u"Website"_s,     u"Facebook"_s,    u"WhatsApp"_s,
        u"Zalo"_s,         u"Booking Engine"_s, u"Beds24"_s,      u"Channex"_s,     u"Cloudbeds"_s,
        u"Travel Agent"_s, u"Corporate"_s,      u"Other"_s};
    for (const QString &name : names) {
        // A source with a logo shows it at 15 pixels; one without falls back to a 12-pixel square
        // in its colour.
        const auto logo = sourceIcon(name, 15);
        QLabel *mark = logo ? swatch({}, 15, logo) : swatch(sourceColor(name), 12);
        QWidget *item = legendItem(mark, name, 0);
        item->setStyleSheet(u"border:none; background:transparent"_s);
        flow->addWidget(item);
    }
    return box;
}

// Creates the caption and both date boxes as well as the buttons, so it has to run before the
// first _redraw.
QWidget *CalendarPage::_buildNav()
{
    auto *bar = new QWidget;
    auto *flow = new FlowLayout(6, 8, bar);
    flow->setContentsMargins(0, 0, 0, 0);
    auto *prev = new WebButton({},
                               [this] {
                                   // Both ends move together, so the length of the range stays: 1
                                   // to 30 June becomes 2 to 31 May. A shorter range also jumps by
                                   // thirty days, not by its own length.
                                   _go([this] {
                                       _from = _from.addDays(-30);
                                       _to = _to.addDays(-30);
                                   });
                               },
                               {.icon = Glyph::chevronLeft, .color = kPageGrey, .outlined = true});
    prev->setObjectName(u"calendarPrev"_s);
    prev->setToolTip(t(u"admin.app.common.truoc"_s, u"Trước"_s));
    prev->setAccessibleName(prev->toolTip());
    auto *today = new WebButton(t(u"admin.app.calendar.hom_nay"_s, u"Hôm nay"_s),
                                [this] { _go([this] { _today(); }); }, {.color = AppColor::info});
    today->setObjectName(u"calendarToday"_s);
    auto *next = new WebButton({},
                               [this] {
                                   _go([this] {
                                       _from = _from.addDays(30);
                                       _to = _to.addDays(30);
                                   });
                               },
                               {.icon = Glyph::chevronRight, .color = kPageGrey, .outlined = true});
    next->setObjectName(u"calendarNext"_s);
    next->setToolTip(t(u"admin.app.common.sau"_s, u"Sau"_s));
    next->setAccessibleName(next->toolTip());
    _caption = plainTextLabel({}, {}, {.style = u"font-size:15px;font-weight:bold"_s});
    _caption->setObjectName(u"calendarCaption"_s);
    // Both boxes come from one maker. `end` is captured by value, so each click tells _pick which
    // end of the range to change.
    const auto dateBox = [this](End end) {
        auto *box = new QPushButton;
        box->setObjectName(end == End::from ? u"calendarFrom"_s : u"calendarTo"_s);
        box->setAccessibleName(end == End::from ? t(u"admin.app.common.tu_ngay"_s, u"Từ ngày"_s)
                                                : t(u"admin.app.common.den_ngay"_s, u"Đến ngày"_s));
        box->setFixedWidth(150);
        // Right-to-left layout puts the calendar icon after the date instead of before it.
        box->setLayoutDirection(Qt::RightToLeft);
        box->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        connect(box, &QPushButton::clicked, this, [this, end] { _start(_pick(end)); });
        return box;
    };
    _fromBox = dateBox(End::from);
    _toBox = dateBox(End::to);
    auto *view = new WebButton(t(u"admin.app.common.view"_s, u"Xem"_s), [this] { _view(); },
                               {.icon = Glyph::magnifyingGlass, .color = AppColor::primary});
    view->setObjectName(u"calendarView"_s);
    // The order of this list is the order on screen.
    for (QWidget *w : QList<QWidget *>{prev, today, next, _caption, _fromBox, _toBox, view})
        flow->addWidget(w);
    return bar;
}

// Changes one end of the range and loads nothing; the view button does that. The end may thus lie
// before the start for a while, for example when both dates are being moved, and _view is the
// place that refuses it.
QCoro::Task<> CalendarPage::_pick(End end)
{
    auto alive = _life.watch();
    const std::optional<QDate> picked = co_await pickDate(this, end == End::from ? _from : _to,
                                                          QDate(2000, 1, 1), QDate(2100, 1, 1));
    // The page can be destroyed while the picker is open, so its life is checked before any field
    // is touched. No date means the picker was left without a choice.
    if (alive.expired() || !picked)
        co_return;
    (end == End::from ? _from : _to) = *picked;
    _redraw();
}

// ---- actions on the grid ----

QCoro::Task<> CalendarPage::_openBooking(qint64 id)
{
    auto alive = _life.watch();
    const bool closed = co_await bookings_links::openDetail(this, _repo, _ctx, id);
    // Reloads only when the detail reports true; otherwise the shown rows stay as they are.
    if (alive.expired() || !closed)
        co_return;
    co_await _load();
}

// Builds the bar's menu from the booking's status and the person's two rights, then maps the
// chosen entry to a status or a task of its own.
void CalendarPage::_showMenu(const boost::json::object &booking, const QPoint &globalPos)
{
    const auto entries =
        calendarMenuEntries(asStr(member(booking, "booking_status")),
                            _ctx.can(u"pms.bookings.manage"_s), _ctx.can(u"pms.calendar.manage"_s));
    QMenu *menu = buildCalendarMenu(asStr(member(booking, "guest_name")), entries, this);
    // While a write runs only "view" is offered; an entry of a menu opened before is dropped.
    if (_actions->busy())
        for (QAction *action : menu->actions())
            if (action->data().toString() != u"view"_s)
                action->setEnabled(false);
    // popup returns at once, so the handler runs after this function has ended and needs its own
    // copy of the booking.
    connect(menu, &QMenu::triggered, this, [this, booking](QAction *action) {
        const QString value = action->data().toString();
        const auto change = [this, booking](const QString &status) {
            _actions->run([this, booking, status] { return _statusAction(booking, status); });
        };
        // The words on the left are the menu's keys, and those passed to `change` are the booking
        // statuses sent on: "checkin" becomes "Operational" and "restore" becomes "Confirmed".
        // Transfer does not go through _actions, so it asks busy() itself.
        if (value == u"view"_s)
            _start(_openBooking(intOf(booking, "id")));
        else if (value == u"checkin"_s)
            change(u"Operational"_s);
        else if (value == u"checkout"_s)
            change(u"Completed"_s);
        else if (value == u"noshow"_s)
            change(u"No Show"_s);
        else if (value == u"cancel"_s)
            change(u"Cancelled"_s);
        else if (value == u"restore"_s)
            change(u"Confirmed"_s);
        else if (value == u"transfer"_s && !_actions->busy())
            _start(_transfer(booking));
    });
    menu->popup(globalPos);
}

// Changes a booking's status. Check-in and restore are confirmed here with the guest's name; the
// other statuses go straight on to runBookingAction.
QCoro::Task<> CalendarPage::_statusAction(boost::json::object booking, QString status)
{
    auto alive = _life.watch();
    if (status == u"Operational"_s || status == u"Confirmed"_s) {
        const QString title = status == u"Operational"_s
                                  ? u"Check-in"_s
                                  : t(u"admin.app.common.khoi_phuc"_s, u"Khôi phục"_s);
        const QString message =
            title + u" booking "_s + asStr(member(booking, "guest_name")) + u'?';
        const bool yes = co_await confirmDialog(this, title, message);
        if (!yes || alive.expired())
            co_return;
    }
    // The room is looked up in the loaded calendar; with no data, nullopt is passed on.
    const std::optional<qint64> room =
        _data ? calendarRoomIdOf(*_data, intOf(booking, "id")) : std::nullopt;
    const BookingActionHost host{.widget = this, .alive = alive, .context = _ctx};
    const qint64 id = intOf(booking, "id");
    const bool changed = co_await runBookingAction(host, _repo, id, room, status);
    if (alive.expired() || !changed)
        co_return;
    // The load is awaited inside the action, so the action does not end before this load does.
    co_await _load();
}

// Asks for the rooms the booking can go to, lets the person choose one in a dialog, and reloads if
// the server changed. The move itself is done by _moveTo as the dialog's save.
QCoro::Task<> CalendarPage::_transfer(boost::json::object booking)
{
    auto alive = _life.watch();
    const qint64 id = intOf(booking, "id");
    auto request = _repo->transferRooms(id);
    const std::optional<QList<boost::json::object>> rooms =
        co_await answerOrNotice(this, alive, std::move(request));
    if (!rooms)
        co_return;
    // The dialog may be gone once it has closed, so after the wait it is reached through the
    // QPointer, which turns null on deletion. The raw pointer serves the setup and the save, which
    // the dialog itself runs.
    QPointer<CalendarTransferDialog> dialog = new CalendarTransferDialog(booking, *rooms, this);
    CalendarTransferDialog *raw = dialog;
    raw->setCreates();
    raw->setSave(
        [this, id, raw] { return _moveTo(id, raw->selected().value_or(boost::json::object())); });
    const DialogEnd end = co_await openSavingDialog(raw);
    // The reload depends on whether the server changed, not on how the dialog ended, so a changed
    // calendar is loaded even when the success notice is left out.
    if (alive.expired() || !end.changedServer())
        co_return;
    if (end && dialog && dialog->selected())
        showSnack(this, t(u"admin.app.calendar.da_chuyen_sang_phong"_s,
                          u"Đã chuyển sang phòng {room_number}."_s,
                          {{u"room_number"_s,
                            toJson(asStr(member(*dialog->selected(), "room_number")))}}));
    co_await _load();
}

QCoro::Task<> CalendarPage::_moveTo(qint64 bookingId, boost::json::object room)
{
    auto alive = _life.watch();
    const auto &same = member(room, "same_type");
    // A missing "same_type" counts as another type, so the person is asked.
    if (!isJsonTrue(same)) {
        const QString title = t(u"admin.app.calendar.khac_loai_phong"_s, u"Khác loại phòng"_s);
        const QString message = t(u"admin.app.calendar.phong_nay_khac_loai_phong_da_dat"_s,
                                  u"Phòng này khác loại phòng đã đặt. Vẫn chuyển?"_s);
        const bool yes = co_await confirmDialog(this, title, message);
        if (alive.expired())
            co_return;
        // Returning normally would count as a finished save, so a refusal has to leave by an
        // exception. Its text is empty because there is no error to tell.
        if (!yes)
            throw ApiException(QString()); // the dialog stays for another room
    }
    // No check-in date is passed: the dialog changes the room, not the days.
    co_await _repo->moveBookingToRoom(bookingId, intOf(room, "id"), std::nullopt);
}

// Moves a dragged booking to another room, other days or both, after asking when the room types
// differ.
QCoro::Task<> CalendarPage::_drop(boost::json::object booking, qint64 originRoomId,
                                  qint64 targetRoomId, int dayShift)
{
    auto alive = _life.watch();
    const qint64 ownType = intOf(booking, "room_type_id");
    // Starts from the booking's own type, so a shift within the same room, or a target not found
    // in the data, raises no question.
    qint64 newType = ownType;
    if (targetRoomId != originRoomId && _data) {
        for (const CalendarFloor &floor : _data->floors())
            for (const auto &room : floor.rooms)
                if (intOf(room, "id") == targetRoomId)
                    newType = intOf(room, "room_type_id");
    }
    // Types are compared only when both are known. A booking of type 3 dropped on a room of type 5
    // asks first; a booking whose type reads as 0 does not.
    if (newType > 0 && ownType > 0 && newType != ownType) {
        const QString title = t(u"admin.app.calendar.chuyen_phong_2"_s, u"Chuyển phòng"_s);
        const QString message = t(u"admin.app.calendar.xac_nhan_khac_loai"_s,
                                  u"Phòng đích khác loại phòng. Tiếp tục?"_s);
        const bool yes = co_await confirmDialog(this, title, message);
        if (!yes || alive.expired())
            co_return;
    }
    // A date is sent only for a sideways move: check-in on 30 May dropped three columns later
    // becomes 2 June, and a drop straight up or down leaves it empty.
    std::optional<QString> checkin;
    if (dayShift != 0)
        if (const auto date = dateOf(asStr(member(booking, "checkin"))))
            checkin = isoDate(date->addDays(dayShift));
    co_await _repo->moveBookingToRoom(intOf(booking, "id"), targetRoomId, checkin);
    if (alive.expired())
        co_return;
    co_await _load();
}

QCoro::Task<> CalendarPage::_newBooking(boost::json::object room, int column)
{
    if (!_ctx.can(u"pms.bookings.create"_s))
        co_return;
    auto alive = _life.watch();
    // The column counts from the first day of the shown data, not from _from, which may already
    // hold a newly picked date. With data from 1 June, column 4 is the night of 5 June.
    const bool changed = co_await bookings_links::openForm(
        this, _repo,
        bookings_links::FormOpening::roomNight(intOf(room, "room_type_id"), intOf(room, "id"),
                                               _dataFrom.addDays(column)));
    if (alive.expired() || !changed)
        co_return;
    co_await _load();
}

// Switches a room's housekeeping state and patches the answer into the loaded data, so one changed
// label does not need the whole calendar fetched again.
QCoro::Task<> CalendarPage::_toggleCleaning(boost::json::object room)
{
    if (!_ctx.can(u"pms.calendar.manage"_s))
        co_return;
    auto alive = _life.watch();
    const qint64 id = intOf(room, "id");
    // The answer names the new state; after a lost one the runner loads the calendar again.
    const QString status = co_await _repo->toggleHousekeeping(id);
    // A change of range during the wait clears _data, and then there is nothing to patch; the load
    // already started brings the state.
    if (alive.expired() || !_data)
        co_return;
    _data = _data->withCleaningStatus(id, status);
    _grid->setData(*_data, _dataFrom, _dataDays, _now());
    // Comes after setData, so the screen reader is told once the grid holds the new state.
    _grid->announceRoomState(id);
    // An empty status counts as clean, and any word other than "clean" is announced as needing
    // cleaning.
    const QString state = status.isEmpty() || status == u"clean"_s
                              ? t(u"admin.app.calendar.sach"_s, u"Sạch"_s)
                              : t(u"admin.app.calendar.can_don"_s, u"Cần dọn"_s);
    showSnack(this, t(u"admin.app.common.phong"_s, u"Phòng"_s) + u' ' +
                        asStr(member(room, "room_number")) + u": "_s + state);
}

// A move or a switch made while another write runs is not sent: the person hears why.
void CalendarPage::_saysBusy()
{
    showSnack(this, t(u"admin.app.calendar.dang_luu"_s,
                      u"Đang lưu thay đổi trước, thử lại sau khi xong."_s));
}
