#include "modules/reminder/reminder_page.h"

#include "core/api_client.h"
#include "core/choice_chip.h"
#include "core/flow_layout.h"
#include "core/form_kit.h"
#include "core/json_utils.h"
#include "core/latest_load.h"
#include "core/lazy_tabs.h"
#include "core/list_frame.h"
#include "core/save_dialog.h"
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

const QStringList kReminderLeadCodes{u"1mo"_s, u"10d"_s, u"7d"_s, u"3d"_s, u"1d"_s,
                                     u"0d"_s,  u"12h"_s, u"1h"_s, u"30m"_s};
const QStringList kReminderChannels{u"email"_s, u"web"_s, u"telegram"_s};
const QStringList kReminderRepeats{u"none"_s,    u"daily"_s,  u"weekly"_s,
                                   u"monthly"_s, u"yearly"_s, u"by_interval"_s};

// A whole number typed in a field, or null.
json::value reminderWholeOrNull(const QLineEdit *field)
{
    bool ok = false;
    const qint64 n = field->text().trimmed().toLongLong(&ok);
    return ok ? json::value(n) : json::value(nullptr);
}

json::array reminderCodes(const QStringList &codes)
{
    json::array out;
    for (const QString &c : codes)
        out.push_back(toJson(c));
    return out;
}

// What the person typed and chose, alive while the form is open.
struct ReminderFormState {
    QLineEdit *title = nullptr;
    QPlainTextEdit *description = nullptr;
    QLineEdit *eventDate = nullptr;
    QLineEdit *lunarDay = nullptr;
    QLineEdit *lunarMonth = nullptr;
    QLineEdit *lunarYear = nullptr;
    QLineEdit *interval = nullptr;
    QPlainTextEdit *recipients = nullptr;
    QCheckBox *active = nullptr;
    QWidget *solarRow = nullptr;
    QWidget *lunarRow = nullptr;
    QWidget *intervalRow = nullptr;
    std::optional<qint64> category;
    QString calendar = u"solar"_s;
    QString repeat = u"yearly"_s;
    QStringList leadTimes;
    QStringList channels;
    json::value priority = 2;

    void showCalendar()
    {
        solarRow->setVisible(calendar != u"lunar");
        lunarRow->setVisible(calendar == u"lunar");
    }
    void showInterval() { intervalRow->setVisible(repeat == u"by_interval"); }

    json::object body() const
    {
        json::object b;
        b["title"] = toJson(title->text().trimmed());
        b["description"] = toJson(description->toPlainText().trimmed());
        b["category_id"] = category ? json::value(*category) : json::value(nullptr);
        b["calendar_type"] = toJson(calendar);
        b["repeat_type"] = toJson(repeat);
        b["notify_before"] = reminderCodes(leadTimes);
        b["notify_channels"] = reminderCodes(channels);
        b["recipients"] = ReminderPage::parseRecipients(recipients->toPlainText());
        b["priority"] = priority;
        b["status"] = active->isChecked() ? 1 : 0;
        if (calendar == u"lunar") {
            b["lunar_day"] = reminderWholeOrNull(lunarDay);
            b["lunar_month"] = reminderWholeOrNull(lunarMonth);
            b["lunar_year"] = reminderWholeOrNull(lunarYear);
        } else {
            b["event_date"] = toJson(eventDate->text().trimmed());
        }
        if (repeat == u"by_interval")
            b["repeat_interval"] = reminderWholeOrNull(interval);
        return b;
    }
};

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
    edit->setTabChangesFocus(true);
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 16);
    return edit;
}

// Chips over an ordered set of codes: choosing adds a code at the end, unchoosing removes it;
// codes without a chip stay in the set.
QWidget *reminderChips(const QStringList &codes, QStringList *set, const QString &name,
                       const std::function<QString(const QString &)> &label)
{
    auto *box = new QWidget;
    auto *flow = new FlowLayout(8, 8, box);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString &code : codes) {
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

QCoro::Task<> reminderSave(ReminderRepository *repo, json::object body, std::optional<qint64> id)
{
    co_await repo->saveReminder(std::move(body), id);
}

} // namespace

QCoro::Task<> ReminderPage::_reminderDialog(std::optional<Object> record)
{
    auto alive = _life.watch();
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
        if (!_categories.value)
            _categories.value = std::move(fetched);
    }
    const Rows categories = _categories.value.value_or(Rows{});
    const Object row = record.value_or(Object{});
    const bool editing = record.has_value();

    auto state = std::make_shared<ReminderFormState>();
    ReminderFormState *s = state.get();
    QString eventDate;
    LunarFields lunar;
    QString interval;
    bool active = true;
    if (editing) {
        const json::value &cat = member(row, "category_id");
        if (!cat.is_null())
            s->category = asInt(cat);
        s->calendar = asStr(member(row, "calendar_type")) == u"lunar" ? u"lunar"_s : u"solar"_s;
        if (s->calendar == u"lunar")
            lunar = lunarPrefill(asStr(member(row, "event_date")));
        else
            eventDate = asStr(member(row, "event_date"));
        const QString repeat = asStr(member(row, "repeat_type"));
        s->repeat = repeat.isEmpty() ? u"yearly"_s : repeat;
        interval = asStr(member(row, "repeat_interval"));
        for (const QString &c : _strs(member(row, "notify_before")))
            if (!s->leadTimes.contains(c))
                s->leadTimes << c;
        for (const QString &c : _strs(member(row, "notify_channels")))
            if (!s->channels.contains(c))
                s->channels << c;
        const std::optional<qint64> p = asInt(member(row, "priority"));
        s->priority = p ? json::value(*p) : json::value(2);
        active = asFlag(member(row, "status"));
    } else {
        s->leadTimes << u"1d"_s;
        s->channels << u"email"_s;
    }

    const QString title = editing ? reminderText(u"reminder.edit"_s, u"Sửa lịch nhắc"_s)
                                  : reminderText(u"reminder.add"_s, u"Thêm lịch nhắc"_s);
    auto *dialog = new SaveDialog(title, 520, window());
    dialog->setObjectName(u"reminderDialog"_s);
    auto *fields = new QWidget;
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 8, 0);

    s->title = reminderFormLine(u"formTitle"_s, asStr(member(row, "title")));
    column->addWidget(formField(reminderText(u"reminder.field_title"_s, u"Tên lịch nhắc"_s),
                                s->title, {.required = true}));
    s->description = reminderFormText(u"formDescription"_s, asStr(member(row, "description")), 2);
    column->addWidget(
        formField(reminderText(u"reminder.field_desc"_s, u"Mô tả"_s), s->description));

    FormDropdown<qint64>::Options categoryOptions;
    for (const json::object &c : categories)
        categoryOptions.append(
            {asInt(member(c, "id")).value_or(kReminderNoCategory), asStr(member(c, "name"))});
    auto *category =
        formDropdown<qint64>(s->category, std::move(categoryOptions), [s](std::optional<qint64> v) {
            if (!v || *v == kReminderNoCategory)
                s->category.reset();
            else
                s->category = v;
        });
    category->setObjectName(u"formCategory"_s);
    column->addWidget(formField(reminderText(u"reminder.col_category"_s, u"Danh mục"_s), category));

    FormDropdown<QString>::Options calendars{
        {u"solar"_s, reminderText(u"reminder.cal_solar"_s, u"Dương lịch"_s)},
        {u"lunar"_s, reminderText(u"reminder.cal_lunar"_s, u"Âm lịch"_s)}};
    auto *calendar =
        formDropdown<QString>(s->calendar, std::move(calendars), [s](std::optional<QString> v) {
            if (!v)
                return;
            s->calendar = *v;
            s->showCalendar();
        });
    calendar->setObjectName(u"formCalendar"_s);
    column->addWidget(
        formField(reminderText(u"reminder.field_calendar"_s, u"Loại lịch"_s), calendar));

    s->eventDate = reminderFormLine(u"formEventDate"_s, eventDate, u"YYYY-MM-DD"_s);
    s->solarRow = formField(reminderText(u"reminder.field_date"_s, u"Ngày sự kiện"_s), s->eventDate,
                            {.required = true});
    column->addWidget(s->solarRow);
    s->lunarDay =
        reminderFormLine(u"formLunarDay"_s, lunar.day, reminderText(u"common.ngay"_s, u"Ngày"_s));
    s->lunarMonth = reminderFormLine(u"formLunarMonth"_s, lunar.month,
                                     reminderText(u"reminder.thang"_s, u"Tháng"_s));
    s->lunarYear =
        reminderFormLine(u"formLunarYear"_s, lunar.year, reminderText(u"reminder.nam"_s, u"Năm"_s));
    auto *lunarBox = new QWidget;
    auto *lunarLine = new QHBoxLayout(lunarBox);
    lunarLine->setContentsMargins(0, 0, 0, 0);
    for (QLineEdit *f : {s->lunarDay, s->lunarMonth, s->lunarYear}) {
        f->setInputMethodHints(Qt::ImhDigitsOnly);
        lunarLine->addWidget(f, 1);
    }
    s->lunarRow =
        formField(reminderText(u"reminder.field_lunar"_s, u"Ngày/tháng/năm âm lịch"_s), lunarBox);
    column->addWidget(s->lunarRow);

    FormDropdown<QString>::Options repeats;
    for (const QString &code : kReminderRepeats)
        repeats.append({code, _repeatLabel(code)});
    auto *repeat =
        formDropdown<QString>(s->repeat, std::move(repeats), [s](std::optional<QString> v) {
            if (!v)
                return;
            s->repeat = *v;
            s->showInterval();
        });
    repeat->setObjectName(u"formRepeat"_s);
    column->addWidget(formField(reminderText(u"reminder.col_repeat"_s, u"Lặp"_s), repeat));
    s->interval = reminderFormLine(u"formInterval"_s, interval);
    s->interval->setInputMethodHints(Qt::ImhDigitsOnly);
    s->intervalRow =
        formField(reminderText(u"reminder.field_interval"_s, u"Lặp lại sau (ngày)"_s), s->interval);
    column->addWidget(s->intervalRow);

    column->addWidget(formField(reminderText(u"reminder.col_notify_before"_s, u"Nhắc trước"_s),
                                reminderChips(kReminderLeadCodes, &s->leadTimes, u"leadChip"_s,
                                              [](const QString &c) { return _nbLabel(c); })));
    column->addWidget(formField(reminderText(u"reminder.col_channel"_s, u"Kênh"_s),
                                reminderChips(kReminderChannels, &s->channels, u"channelChip"_s,
                                              [](const QString &c) { return c; })));
    s->recipients =
        reminderFormText(u"formRecipients"_s, recipientsText(member(row, "recipients")), 3);
    column->addWidget(
        formField(reminderText(u"reminder.field_recipients"_s,
                               u"Người nhận thêm (mỗi dòng: Tên <email> hoặc email)"_s),
                  s->recipients));

    FormDropdown<qint64>::Options priorities;
    for (qint64 p : {1, 2, 3})
        priorities.append({p, _priorityLabel(json::value(p))});
    auto *priority = formDropdown<qint64>(asInt(s->priority), std::move(priorities),
                                          [s](std::optional<qint64> v) {
                                              if (v)
                                                  s->priority = *v;
                                          });
    priority->setObjectName(u"formPriority"_s);
    column->addWidget(formField(reminderText(u"reminder.col_priority"_s, u"Ưu tiên"_s), priority));
    s->active = new QCheckBox(reminderText(u"reminder.col_status"_s, u"Trạng thái"_s));
    s->active->setObjectName(u"formActive"_s);
    s->active->setChecked(active);
    column->addWidget(s->active);
    column->addStretch(1);
    s->showCalendar();
    s->showInterval();

    // The dialog's own body scrolls when the window is short.
    dialog->body()->addWidget(fields);

    const std::optional<qint64> id =
        editing ? std::optional<qint64>(asInt(member(row, "id")).value_or(0)) : std::nullopt;
    dialog->setCreates(!editing);
    dialog->setSave([repo = _repo, state, id] { return reminderSave(repo, state->body(), id); },
                    _refusedNotice());
    const DialogEnd saved = co_await openSaveDialog(dialog);
    if (!saved.changedServer() || alive.expired())
        co_return;
    _dashboard.value.reset();
    _redraw(0);
    _reminderList->reload();
}
