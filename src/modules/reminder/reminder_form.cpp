/*
 * Builds the dialog that adds or edits one reminder, and turns its state into the JSON body of the
 * save request. The record is read first and the widgets are then laid out from the result.
 * Dropdowns and chips write straight into members as the user chooses, while text fields and the
 * checkbox are read only when the body is built. The calendar and repeat choices show or hide the
 * rows that belong to them, and the same two choices decide which keys are sent. The page's
 * coroutine at the end makes sure the categories are loaded, opens the form, and refreshes the
 * page after a change.
 */
#include "modules/reminder/reminder_form.h"

#include "modules/reminder/reminder_page.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/base/latest_load.h"
#include "core/frames/lazy_tabs.h"
#include "core/frames/list_frame.h"
#include "core/frames/save_dialog.h"
#include "core/kit/choice_chip.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "modules/reminder/reminder_repository.h"
#include "modules/reminder/reminder_ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A category entry whose id could not be read: choosing it sets no category.
constexpr qint64 kReminderNoCategory = std::numeric_limits<qint64>::min();

// This is the order of the chips on screen. The request lists the codes in the order they were
// stored or chosen, which can differ.
const QStringList kReminderLeadCodes{u"1mo"_s, u"10d"_s, u"7d"_s, u"3d"_s, u"1d"_s,
                                     u"0d"_s,  u"12h"_s, u"1h"_s, u"30m"_s};
const QStringList kReminderChannels{u"email"_s, u"web"_s, u"telegram"_s};
const QStringList kReminderRepeats{u"none"_s,    u"daily"_s,  u"weekly"_s,
                                   u"monthly"_s, u"yearly"_s, u"by_interval"_s};

// A whole number typed in a field, or null.
json::value reminderWholeOrNull(const QLineEdit *field)
{
    // Text that is not entirely a whole number in the 64-bit range gives null: " 15 " becomes 15,
    // while an empty field, "1.5" and "12a" all become null. The sign is not checked, so "-3"
    // passes as -3.
    bool ok = false;
    const qint64 n = field->text().trimmed().toLongLong(&ok);
    return ok ? json::value(n) : json::value(nullptr);
}

// Keeps the order and any duplicates of the list; an empty list gives an empty array, not null.
json::array reminderCodes(const QStringList &codes)
{
    json::array out;
    for (const QString &c : codes)
        out.push_back(toJson(c));
    return out;
}

// The hint serves as placeholder and as accessible name. The three lunar fields need the latter,
// because they share a single row label.
QLineEdit *reminderFormLine(const QString &name, const QString &text, const QString &hint = {})
{
    auto *line = new QLineEdit(text);
    line->setObjectName(name);
    line->setPlaceholderText(hint);
    if (!hint.isEmpty())
        line->setAccessibleName(hint);
    return line;
}

QPlainTextEdit *reminderFormText(const QString &name, const QString &text, int lines)
{
    auto *edit = new QPlainTextEdit(text);
    edit->setObjectName(name);
    // Without this, Tab would be typed into the text and would not lead on to the next field.
    edit->setTabChangesFocus(true);
    // The height follows the font: with a line spacing of 17, two lines give 17 * 2 + 16 = 50
    // pixels. Longer text scrolls inside the box.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 16);
    return edit;
}

// Chips over an ordered set of codes: choosing adds a code at the end, unchoosing removes it;
// codes without a chip stay in the set.
QWidget *reminderChips(const QStringList &codes, QStringList *set, const QString &name,
                       const std::function<QString(const QString &)> &label)
{
    // The set is changed in place through its pointer, so it has to outlive the chips. The form
    // passes its own members, and request() later reads the result from them.
    auto *box = new QWidget;
    auto *flow = new FlowLayout(8, 8, box);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString &code : codes) {
        // The click handler has to be given to the constructor, before the chip's address is
        // known, so it reaches the chip through this shared slot, filled right after. The slot
        // holds a plain pointer and owns nothing, so chip and handler do not keep each other
        // alive.
        auto self = std::make_shared<ChoiceChip *>(nullptr);
        auto *chip = new ChoiceChip(label(code), set->contains(code), [self, set, code] {
            if (set->contains(code))
                set->removeAll(code);
            else
                set->append(code);
            (*self)->setChosen(set->contains(code));
        });
        *self = chip;
        chip->setObjectName(name + u'_' + code);
        chip->setAccessibleName(label(code));
        flow->addWidget(chip);
    }
    return box;
}

} // namespace

ReminderForm::ReminderForm(std::optional<json::object> record, QList<json::object> categories,
                           Send send, Refused refused, QWidget *parent)
    : SaveDialog(record ? reminderText(u"reminder.edit"_s, u"Sửa lịch nhắc"_s)
                        : reminderText(u"reminder.add"_s, u"Thêm lịch nhắc"_s),
                 520, parent),
      _send(std::move(send))
{
    setObjectName(u"reminderDialog"_s);
    const json::object row = record.value_or(json::object{});
    // This has to run before _layOut, because the dropdowns and chips take their first state from
    // the members filled here.
    const Starting start = _read(row, record.has_value());
    _layOut(row, start, categories);
    setCreates(!record);
    // An edit carries an id in every case, 0 when the record's own cannot be read; only a new
    // reminder is sent without one.
    const std::optional<qint64> id =
        record ? std::optional<qint64>(asInt(member(row, "id")).value_or(0)) : std::nullopt;
    // The body is built at the moment of saving, not here, so it holds what the user has entered
    // by then.
    setSave([this, id] { return _send(request(), id); }, std::move(refused));
}

// Splits the record in two. Values behind dropdowns and chips go into members, which request()
// reads back; texts and the active flag are only returned as starting values, since their widgets
// hold them from then on.
ReminderForm::Starting ReminderForm::_read(const json::object &row, bool editing)
{
    Starting start;
    if (!editing) {
        // A new reminder starts with the lead code 1d and the email channel chosen; the other
        // members keep their initial values.
        _leadTimes << u"1d"_s;
        _channels << u"email"_s;
        return start;
    }
    const json::value &cat = member(row, "category_id");
    if (!cat.is_null())
        _category = asInt(cat);
    // Anything but "lunar" counts as solar, so an unknown type opens with the plain date field.
    // Both calendars read the same event_date key, but for a lunar one it is split into day, month
    // and year.
    _calendar = asStr(member(row, "calendar_type")) == u"lunar" ? u"lunar"_s : u"solar"_s;
    if (_calendar == u"lunar")
        start.lunar = ReminderPage::lunarPrefill(asStr(member(row, "event_date")));
    else
        start.eventDate = asStr(member(row, "event_date"));
    const QString repeat = asStr(member(row, "repeat_type"));
    // Only an empty repeat becomes yearly. A code that is not among the choices is kept as it is.
    _repeat = repeat.isEmpty() ? u"yearly"_s : repeat;
    start.interval = asStr(member(row, "repeat_interval"));
    // Each code is taken once, in the order first met: 7d, 1d, 7d gives 7d, 1d. The channels below
    // are read the same way.
    for (const QString &c : ReminderPage::_strs(member(row, "notify_before")))
        if (!_leadTimes.contains(c))
            _leadTimes << c;
    for (const QString &c : ReminderPage::_strs(member(row, "notify_channels")))
        if (!_channels.contains(c))
            _channels << c;
    // A priority that cannot be read becomes 2, the middle one of the three choices.
    const std::optional<qint64> p = asInt(member(row, "priority"));
    _priority = p ? json::value(*p) : json::value(2);
    start.active = asFlag(member(row, "status"));
    return start;
}

void ReminderForm::_layOut(const json::object &row, const Starting &start,
                           const QList<json::object> &categories)
{
    auto *fields = new QWidget;
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 8, 0);

    _title = reminderFormLine(u"formTitle"_s, asStr(member(row, "title")));
    column->addWidget(formField(reminderText(u"reminder.field_title"_s, u"Tên lịch nhắc"_s), _title,
                                {.required = true}));
    _description = reminderFormText(u"formDescription"_s, asStr(member(row, "description")), 2);
    column->addWidget(formField(reminderText(u"reminder.field_desc"_s, u"Mô tả"_s), _description));

    FormDropdown<qint64>::Options categoryOptions;
    for (const json::object &c : categories)
        categoryOptions.append(
            {asInt(member(c, "id")).value_or(kReminderNoCategory), asStr(member(c, "name"))});
    // Clearing the choice and picking an entry without a readable id have the same effect: the
    // member is reset and the request carries null, so the marker value is not sent as a category.
    auto *category = formDropdown<qint64>(_category, std::move(categoryOptions),
                                          [this](std::optional<qint64> v) {
                                              if (!v || *v == kReminderNoCategory)
                                                  _category.reset();
                                              else
                                                  _category = v;
                                          });
    category->setObjectName(u"formCategory"_s);
    column->addWidget(formField(reminderText(u"reminder.col_category"_s, u"Danh mục"_s), category));

    FormDropdown<QString>::Options calendars{
        {u"solar"_s, reminderText(u"reminder.cal_solar"_s, u"Dương lịch"_s)},
        {u"lunar"_s, reminderText(u"reminder.cal_lunar"_s, u"Âm lịch"_s)}};
    auto *calendar =
        formDropdown<QString>(_calendar, std::move(calendars), [this](std::optional<QString> v) {
            // An empty choice is ignored, because request() needs a calendar to decide which date
            // keys to send.
            if (!v)
                return;
            // The member has to change first, since _showCalendar decides by it.
            _calendar = *v;
            _showCalendar();
        });
    calendar->setObjectName(u"formCalendar"_s);
    column->addWidget(
        formField(reminderText(u"reminder.field_calendar"_s, u"Loại lịch"_s), calendar));

    _eventDate = reminderFormLine(u"formEventDate"_s, start.eventDate, u"YYYY-MM-DD"_s);
    // Both date rows are built whatever the calendar is, and only their visibility changes. Text
    // typed in one is therefore still there after switching to the other and back.
    _solarRow = formField(reminderText(u"reminder.field_date"_s, u"Ngày sự kiện"_s), _eventDate,
                          {.required = true});
    column->addWidget(_solarRow);
    _lunarDay = reminderFormLine(u"formLunarDay"_s, start.lunar.day,
                                 reminderText(u"common.ngay"_s, u"Ngày"_s));
    _lunarMonth = reminderFormLine(u"formLunarMonth"_s, start.lunar.month,
                                   reminderText(u"reminder.thang"_s, u"Tháng"_s));
    _lunarYear = reminderFormLine(u"formLunarYear"_s, start.lunar.year,
                                  reminderText(u"reminder.nam"_s, u"Năm"_s));
    auto *lunarBox = new QWidget;
    auto *lunarLine = new QHBoxLayout(lunarBox);
    lunarLine->setContentsMargins(0, 0, 0, 0);
    for (QLineEdit *f : {_lunarDay, _lunarMonth, _lunarYear}) {
        // This only advises on-screen keyboards and does not keep other characters out, so
        // request() still has to cope with text that is no number.
        f->setInputMethodHints(Qt::ImhDigitsOnly);
        lunarLine->addWidget(f, 1);
    }
    _lunarRow =
        formField(reminderText(u"reminder.field_lunar"_s, u"Ngày/tháng/năm âm lịch"_s), lunarBox);
    column->addWidget(_lunarRow);

    FormDropdown<QString>::Options repeats;
    for (const QString &code : kReminderRepeats)
        repeats.append({code, ReminderPage::_repeatLabel(code)});
    // Works like the calendar choice: an empty value changes nothing, and the member is set before
    // the interval row is shown or hidden by it.
    auto *repeat =
        formDropdown<QString>(_repeat, std::move(repeats), [this](std::optional<QString> v) {
            if (!v)
                return;
            _repeat = *v;
            _showInterval();
        });
    repeat->setObjectName(u"formRepeat"_s);
    column->addWidget(formField(reminderText(u"reminder.col_repeat"_s, u"Lặp"_s), repeat));
    _interval = reminderFormLine(u"formInterval"_s, start.interval);
    _interval->setInputMethodHints(Qt::ImhDigitsOnly);
    _intervalRow =
        formField(reminderText(u"reminder.field_interval"_s, u"Lặp lại sau (ngày)"_s), _interval);
    column->addWidget(_intervalRow);

    column->addWidget(
        formField(reminderText(u"reminder.col_notify_before"_s, u"Nhắc trước"_s),
                  reminderChips(kReminderLeadCodes, &_leadTimes, u"leadChip"_s,
                                [](const QString &c) { return ReminderPage::_nbLabel(c); })));
    column->addWidget(formField(reminderText(u"reminder.col_channel"_s, u"Kênh"_s),
                                reminderChips(kReminderChannels, &_channels, u"channelChip"_s,
                                              [](const QString &c) { return c; })));
    // Recipients are edited as plain text and parsed again in request(), so recipientsText and
    // parseRecipients have to agree on the format. If they drift apart, saving an untouched form
    // would change the recipients.
    _recipients = reminderFormText(u"formRecipients"_s,
                                   ReminderPage::recipientsText(member(row, "recipients")), 3);
    column->addWidget(
        formField(reminderText(u"reminder.field_recipients"_s,
                               u"Người nhận thêm (mỗi dòng: Tên <email> hoặc email)"_s),
                  _recipients));

    FormDropdown<qint64>::Options priorities;
    for (qint64 p : {1, 2, 3})
        priorities.append({p, ReminderPage::_priorityLabel(json::value(p))});
    // _priority is a JSON value that goes into the body unchanged. A stored number outside 1 to 3
    // therefore stays until the user picks another.
    auto *priority = formDropdown<qint64>(asInt(_priority), std::move(priorities),
                                          [this](std::optional<qint64> v) {
                                              if (v)
                                                  _priority = *v;
                                          });
    priority->setObjectName(u"formPriority"_s);
    column->addWidget(formField(reminderText(u"reminder.col_priority"_s, u"Ưu tiên"_s), priority));
    _active = new QCheckBox(reminderText(u"reminder.col_status"_s, u"Trạng thái"_s));
    _active->setObjectName(u"formActive"_s);
    _active->setChecked(start.active);
    column->addWidget(_active);
    column->addStretch(1);
    // Both calls touch rows created above, so they can come only once those exist. They bring the
    // rows in line with the starting choices; after that, the dropdown handlers do it.
    _showCalendar();
    _showInterval();

    // The dialog's own body scrolls when the window is short.
    body()->addWidget(fields);
}

void ReminderForm::_showCalendar()
{
    // The two conditions are exact opposites, so one date row is shown and the other hidden,
    // whatever _calendar holds.
    _solarRow->setVisible(_calendar != u"lunar");
    _lunarRow->setVisible(_calendar == u"lunar");
}

void ReminderForm::_showInterval()
{
    // Hiding the row does not clear its field: a typed interval comes back when by_interval is
    // chosen again.
    _intervalRow->setVisible(_repeat == u"by_interval");
}

// Takes choices from the members and texts from the widgets, and changes neither, so it can be
// called again for a further save. Nothing is checked here: an empty title goes out as an empty
// string.
json::object ReminderForm::request() const
{
    json::object b;
    b["title"] = toJson(_title->text().trimmed());
    b["description"] = toJson(_description->toPlainText().trimmed());
    // The key is present either way; having no category is written as an explicit null.
    b["category_id"] = _category ? json::value(*_category) : json::value(nullptr);
    b["calendar_type"] = toJson(_calendar);
    b["repeat_type"] = toJson(_repeat);
    b["notify_before"] = reminderCodes(_leadTimes);
    b["notify_channels"] = reminderCodes(_channels);
    b["recipients"] = ReminderPage::parseRecipients(_recipients->toPlainText());
    b["priority"] = _priority;
    // The status is sent as the number 1 or 0, not as a JSON boolean.
    b["status"] = _active->isChecked() ? 1 : 0;
    // Only the chosen calendar's keys are sent, even if the hidden row still holds text. Lunar
    // fields with 15, 8 and an empty year give lunar_day 15, lunar_month 8 and lunar_year null,
    // without event_date. An empty solar date is sent as an empty string, not as null.
    if (_calendar == u"lunar") {
        b["lunar_day"] = reminderWholeOrNull(_lunarDay);
        b["lunar_month"] = reminderWholeOrNull(_lunarMonth);
        b["lunar_year"] = reminderWholeOrNull(_lunarYear);
    } else {
        b["event_date"] = toJson(_eventDate->text().trimmed());
    }
    // A number left in the hidden field is not sent. With by_interval, a field that holds no whole
    // number sends null.
    if (_repeat == u"by_interval")
        b["repeat_interval"] = reminderWholeOrNull(_interval);
    return b;
}

namespace {

// As a coroutine with by-value parameters, it keeps the body in its own frame for as long as the
// request runs.
QCoro::Task<> reminderSave(ReminderRepository *repo, json::object body, std::optional<qint64> id)
{
    co_await repo->saveReminder(std::move(body), id);
}

} // namespace

QCoro::Task<> ReminderPage::_reminderDialog(std::optional<Object> record)
{
    // The page may go away during either wait below, the fetch or the open dialog, so this is
    // asked after both.
    auto alive = _life.watch();
    // Categories are fetched for the first form and reused for later ones, until something empties
    // the cache, as the category dialog does after a change.
    if (!_categories.value) {
        Rows fetched;
        try {
            fetched = co_await _repo->categories();
        } catch (...) {
            // Without its categories no form opens; silence would look like a dead button.
            if (!alive.expired())
                _toast(failureText(std::current_exception()));
            co_return;
        }
        if (alive.expired())
            co_return;
        // Something else may have filled the cache during the wait. That value is then kept and
        // the one fetched here is dropped.
        if (!_categories.value)
            _categories.value = std::move(fetched);
    }
    // Holds the repository pointer and not the page, so sending does not go through page members.
    ReminderForm::Send send = [repo = _repo](json::object body, std::optional<qint64> id) {
        return reminderSave(repo, std::move(body), id);
    };
    // The form is given a copy of the categories, so emptying or refilling the cache does not
    // affect a form that is already open.
    auto *form = new ReminderForm(std::move(record), _categories.value.value_or(Rows{}),
                                  std::move(send), _refusedNotice(), window());
    const DialogEnd saved = co_await openSaveDialog(form);
    if (!saved.changedServer() || alive.expired())
        co_return;
    // The stored dashboard value is dropped before the redraw, so the redraw cannot pick up
    // figures from before the save.
    _dashboard.value.reset();
    _redraw(0);
    _reminderList->reload();
}
