/*
 * Shows the figures of one business day at one outlet and lets a permitted user close that day. A
 * new date or outlet is written to _date or _outletId and loaded through _frame; _shown then
 * replaces both with the answer's own, keeps the answer in _day and builds the cards from it. When
 * the frame has settled, the controls row is rebuilt to match. _closed, _blocked and the cards
 * read _day without checking it, so they may run only after _shown has stored an answer. Closing
 * the day goes through _actions.
 */
#include "modules/restaurant/dayclose/day_close_page.h"

#include "core/base/clock.h"
#include "core/base/flag_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/frames/answer_frame.h"
#include "core/frames/form_header.h"
#include "core/kit/date_picker.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/ui_kit.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/restaurant_ui.h"
#include "modules/restaurant/setup/setup_form_dialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kDayListGlyph = 0xF0AE;    // list-check
constexpr char32_t kDaySummaryGlyph = 0xF46D; // clipboard-list

QString dayText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.dayclose."_s + key, fallback);
}

// A count of 0 is fine whatever "blocking" says, and a missing count reads as 0. With a count of 3
// the line is a danger when "blocking" is true and a warning otherwise.
QWidget *dayChecklistLine(const json::object &item)
{
    const qint64 count = asInt(member(item, "count")).value_or(0);
    char32_t glyph = PosGlyph::checkCircle;
    QColor color = AppColor::success;
    QString state = u"checkOk"_s;
    if (count > 0) {
        glyph = Glyph::triangleExclamation;
        const bool blocking = isJsonTrue(member(item, "blocking"));
        color = blocking ? AppColor::danger : AppColor::warning;
        state = blocking ? u"checkBlocking"_s : u"checkWarning"_s;
    }
    auto *line = new QWidget;
    line->setObjectName(u"checklistLine"_s);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 2, 0, 2);
    auto *icon = new QLabel;
    icon->setObjectName(state);
    icon->setPixmap(faIcon(glyph, color).pixmap(18, 18));
    row->addWidget(icon);
    QLabel *title = kitLabel(asStr(member(item, "label")));
    title->setObjectName(u"checklistLabel"_s);
    title->setWordWrap(true);
    row->addWidget(title, 1);
    QLabel *number = kitLabel(QString::number(count), 14, {}, QFont::DemiBold);
    number->setObjectName(u"checklistCount"_s);
    row->addWidget(number);
    return line;
}

} // namespace

// The runner is created before the body sets up _frame. Its callbacks only capture `this` here,
// but no action may start until _frame exists, because _loadTask uses it.
DayClosePage::DayClosePage(RestaurantRepository &repo, ModuleContext ctx, qint64 outletId,
                           QWidget *parent)
    : QWidget(parent), _repo(&repo), _ctx(std::move(ctx)), _outletId(outletId),
      _date(isoDate(localToday())),
      _actions(new ActionRunner(
          this, [this] { return _loadTask(); },
          [this](const QString &message) { plainNotice(this, message); }))
{
    setObjectName(u"dayClosePage"_s);
    // A plain child widget lets its parent's background show through; this page paints its own
    // instead.
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new FormHeader(dayText(u"tieu_de"_s, u"Chốt ngày kinh doanh"_s),
                                    [this] { closePage(this); }));
    auto *inner = new QWidget;
    _column = new QVBoxLayout(inner);
    _column->setContentsMargins(16, 16, 16, 16);
    _column->setSpacing(12);
    _frame = new AnswerFrame(
        [this] {
            return answerShown(_repo->dayClose(_date, _outletId),
                               [this](const json::object &day) { return _shown(day); });
        },
        {.spacing = 12});
    connect(_frame, &AnswerFrame::settled, this, [this] { _showControls(); });
    _column->addWidget(_frame);
    _column->addStretch(1);
    outer->addWidget(pageScroll(inner), 1);
    // This first row has only the date button, since no answer has named the outlets yet.
    _showControls();
    _load();
}

DayClosePage::~DayClosePage()
{
    _life.end();
}

bool DayClosePage::isBusy() const
{
    return _actions->busy();
}

// Any value but null and false counts as closed, so "closed" may hold a record as well as true.
// _day must be set.
bool DayClosePage::_closed() const
{
    return setUnlessNullOrFalse(member(*_day, "closed"));
}

// Stricter than _closed: only a JSON true blocks, so a missing flag does not.
bool DayClosePage::_blocked() const
{
    return isJsonTrue(member(*_day, "blocked"));
}

void DayClosePage::_load()
{
    _frame->reload();
}

// Unlike _load, gives back a task, so an action can wait for the reload and stay busy until it is
// done.
QCoro::Task<> DayClosePage::_loadTask()
{
    return _frame->load();
}

QWidget *DayClosePage::_shown(const json::object &day)
{
    // The answer decides which day is on show, so the controls and the next load use its outlet
    // and date, not the ones asked for.
    _outletId = asInt(member(day, "currentOutlet")).value_or(0);
    _date = asStr(member(day, "date"));
    // Stored before the cards are built, as they read _day. The old close button goes with the old
    // body, so the pointer is cleared and set again only if _summaryCard makes a new one.
    _day = day;
    _closeButton = nullptr;
    auto *shown = new QWidget;
    auto *column = new QVBoxLayout(shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (_closed())
        column->addWidget(_closedCard());
    const QList<json::object> checklist = asList(member(*_day, "checklist"));
    if (!checklist.isEmpty())
        column->addWidget(_checklistCard(checklist));
    column->addWidget(_summaryCard());
    return shown;
}

void DayClosePage::_showControls()
{
    if (_controlsShown) {
        // The old row may hold the control whose choice got here.
        _controlsShown->hide();
        _controlsShown->deleteLater();
    }
    _controlsShown = _controls();
    // Index 0 keeps the row above the frame, which was added to the column first.
    _column->insertWidget(0, _controlsShown);
}

QWidget *DayClosePage::_controls()
{
    auto *controls = new QWidget;
    auto *row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const QList<json::object> outlets =
        _day ? asList(member(*_day, "outlets")) : QList<json::object>();
    if (outlets.size() > 1)
        row->addWidget(outletDropdown(outlets, _outletId, [this](qint64 id) {
            _outletId = id;
            _load();
        }));
    auto *date =
        new WebButton(_date, [this] { runDetached(_pickDate(), {}, &_life); },
                      {.icon = Glyph::calendar, .color = AppColor::primary, .outlined = true});
    date->setObjectName(u"dayDateButton"_s);
    date->setAccessibleName(t(u"admin.app.shifts.ngay_kinh_doanh"_s, u"Ngày kinh doanh"_s) + u' ' +
                            _date);
    row->addWidget(date);
    row->addStretch(1);
    return controls;
}

QWidget *DayClosePage::_closedCard()
{
    auto *card = new WebCard(
        restaurantCardText(dayText(u"da_chot_hint"_s, u"Số liệu bên dưới là bản chốt đã lưu."_s),
                           AppColor::secondary, u"closedHint"_s),
        {.title = dayText(u"da_chot"_s, u"Ngày này đã chốt"_s),
         .icon = Glyph::lock,
         .accent = AppColor::secondary});
    card->setObjectName(u"closedCard"_s);
    return card;
}

QWidget *DayClosePage::_checklistCard(const QList<json::object> &checklist)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    for (const json::object &item : checklist)
        column->addWidget(dayChecklistLine(item));
    // The accent follows the answer's overall "blocked" flag, not the lines: without that flag the
    // card is a warning even when each count is 0.
    auto *card = new WebCard(body, {.title = dayText(u"checklist"_s, u"Kiểm tra trước khi chốt"_s),
                                    .icon = kDayListGlyph,
                                    .accent = _blocked() ? AppColor::danger : AppColor::warning});
    card->setObjectName(u"checklistCard"_s);
    return card;
}

QWidget *DayClosePage::_summaryCard()
{
    QList<QWidget *> actions;
    // The button exists only with the permission, an open day, nothing blocking and a known
    // outlet; otherwise _closeButton stays null from _shown.
    if (_ctx.can(u"restaurant.shifts.manage"_s) && !_closed() && !_blocked() && _outletId > 0) {
        _closeButton = new WebButton(dayText(u"chot"_s, u"Chốt ngày"_s), [this] { _close(); },
                                     {.icon = Glyph::lock, .color = AppColor::danger});
        _closeButton->setObjectName(u"dayCloseSubmit"_s);
        _actions->hold(_closeButton);
        actions.append(_closeButton);
    }
    auto *body = new QWidget;
    auto *flow = new FlowLayout(24, 8, body);
    flow->setContentsMargins(0, 0, 0, 0);
    auto figure = [flow](const QString &text) {
        QLabel *label = kitLabel(text);
        label->setObjectName(u"summaryLine"_s);
        flow->addWidget(label);
    };
    const json::value &summary = member(*_day, "summary");
    // Only number fields become lines, and "shifts" is left to the loop below: {"total": 500000,
    // "note": "x", "shifts": [...]} gives one line for "total" and then one per shift.
    if (summary.is_object()) {
        // In the answer's order; the names are the server's own.
        for (const auto &m : summary.get_object())
            if (m.key() != "shifts" && m.value().is_number())
                figure(toQString(m.key()) + u": "_s + restaurantMoney(m.value()));
    }
    const QString shiftWord = t(u"admin.app.shifts.ca_so"_s, u"Ca"_s);
    for (const json::object &s : asList(member(summary, "shifts"))) {
        // Only null falls back to total_cash; an expected_cash of 0 is a real figure and is shown
        // as 0.
        const json::value &expected = member(s, "expected_cash");
        figure(shiftWord + u" #"_s + asStr(member(s, "id")) + u": "_s +
               restaurantMoney(expected.is_null() ? member(s, "total_cash") : expected));
    }
    auto *card = new WebCard(body, {.title = dayText(u"tong_ket"_s, u"Tổng kết ngày"_s),
                                    .icon = kDaySummaryGlyph,
                                    .actions = actions});
    card->setObjectName(u"summaryCard"_s);
    return card;
}

QCoro::Task<> DayClosePage::_pickDate()
{
    // Taken before the wait, because the page may be destroyed while the picker is open. After
    // co_await, no member may be touched until `alive` has been checked.
    const std::weak_ptr<void> alive = _life.watch();
    const QDate today = localToday();
    // Text that is no ISO date parses to an invalid QDate; the picker then opens on today.
    const QDate shown = QDate::fromString(_date, Qt::ISODate);
    // The last day is tomorrow by the calendar, whatever the clock says.
    const std::optional<QDate> picked = co_await pickDate(this, shown.isValid() ? shown : today,
                                                          QDate(2020, 1, 1), today.addDays(1));
    if (alive.expired() || !picked)
        co_return;
    _date = isoDate(*picked);
    _load();
}

// The note's dialog sends the close itself; the page stays busy until the day loaded again.
void DayClosePage::_close()
{
    if (!_day)
        return;
    // The day on screen, even if another date or outlet is being loaded meanwhile.
    const qint64 outlet = asInt(member(*_day, "currentOutlet")).value_or(0);
    const QString date = asStr(member(*_day, "date"));
    // The dialog is made inside the action, with copies of outlet and date, so a later change of
    // _outletId or _date cannot alter what is sent.
    _actions->run([this, outlet, date] {
        auto *dialog = new SetupFormDialog(u"dayCloseDialog"_s,
                                           dayText(u"xac_nhan"_s, u"Chốt ngày kinh doanh?"_s), this,
                                           420, dayText(u"chot"_s, u"Chốt ngày"_s));
        auto *note = new QLineEdit;
        note->setObjectName(u"dayCloseNote"_s);
        dialog->addField(formField(t(u"admin.app.shifts.ghi_chu"_s, u"Ghi chú"_s), note));
        dialog->setSave([this, outlet, date, note] {
            return _repo->saveDayClose(outlet, date, note->text().trimmed());
        });
        // Passes a watch on _life because the page can go away while the dialog is open; the
        // reload is given as a callback so that it can come after the write.
        return afterRestaurantWrite(this, _life.watch(), askSetupForm(dialog),
                                    [this] { return _loadTask(); });
    });
}
