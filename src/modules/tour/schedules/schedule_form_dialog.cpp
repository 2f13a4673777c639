/*
 * Shows the fields of a recurring schedule and turns what was entered into the JSON body handed to
 * the save callback. The constructor first fills `_v` and `_days` from the record or from
 * defaults, then builds the controls, which start from those values and write each change back.
 * _body() therefore reads that state and the original record, not the widgets. Whether a record is
 * present decides between editing and adding. The two weekday functions at the end convert between
 * the chip flags and the text that is stored.
 */
#include "modules/tour/schedules/schedule_form_dialog.h"

#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/choice_chip.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/tour_sales_form.h"

#include <QHash>
#include <QLineEdit>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kScheduleFormWidth = 500;
constexpr int kScheduleFormHeight = 520;

QString scheduleFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_schedules."_s + key, fallback);
}

// Entries of `list` as drop-down choices after `first`, labelled by `label`.
FormDropdown<qint64>::Options
scheduleChoices(const QList<json::object> &list, const QString &first,
                const std::function<QString(const json::object &)> &label)
{
    // The leading choice has the value 0, which stands for "nothing chosen": _body() sends a route
    // of 0 as null.
    FormDropdown<qint64>::Options options;
    options.append({0, first});
    for (const json::object &e : list)
        options.append({asInt(member(e, "id")).value_or(0), label(e)});
    return options;
}

class ScheduleFormDialog : public TourSalesForm {
public:
    ScheduleFormDialog(json::object formData, std::optional<json::object> record, ScheduleSave save,
                       QWidget *parent);

protected:
    QCoro::Task<> save() override;

private:
    // Makes a text field bound to `_v[key]`: it starts with the stored text and writes every edit
    // back. The entry must be filled before the call, or the field starts empty.
    QLineEdit *_line(const char *key, bool numeric = false);
    void _showRecurrence();
    json::object _body() const;

    ScheduleSave _saveAction;
    // Empty for a new schedule. It is kept after the fields are filled because _body() compares
    // the typed prices with the stored ones.
    std::optional<json::object> _record;
    // The current text of each field under its JSON key. Ids and numbers are held as text too and
    // converted in _body().
    QHash<QString, QString> _v;
    // Index 0 is Monday and index 6 Sunday, one less than the day number used in the stored text
    // and the chip names.
    std::array<bool, 7> _days{};

    QWidget *_dayChips = nullptr;
    QWidget *_monthlyDay = nullptr;
};

QLineEdit *ScheduleFormDialog::_line(const char *key, bool numeric)
{
    const QString name = QLatin1StringView(key);
    auto *field = new QLineEdit(_v.value(name));
    field->setObjectName(u"schedule_"_s + name);
    // Only a hint for on-screen keyboards: other characters can still be typed, so the text is
    // converted when the body is built.
    if (numeric)
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QObject::connect(field, &QLineEdit::textChanged, this,
                     [this, name](const QString &text) { _v[name] = text; });
    return field;
}

// The title reads `record` while the base class is being built, which happens before the members
// are; only then is `record` moved into `_record`. The body must use `_record`, since the
// parameter has been moved from.
ScheduleFormDialog::ScheduleFormDialog(json::object formData, std::optional<json::object> record,
                                       ScheduleSave save, QWidget *parent)
    : TourSalesForm(u"scheduleForm"_s, u"scheduleForm"_s,
                    record ? scheduleFormText(u"sua"_s, u"Sửa lịch trình"_s)
                           : scheduleFormText(u"them"_s, u"Thêm lịch trình"_s),
                    parent),
      _saveAction(std::move(save)), _record(std::move(record))
{
    setCreates(!_record);
    // The last argument is the starting value where there is no stored one: a new schedule is
    // weekly, on day 1, open and active, with zero seats and prices.
    _v[u"tour_id"_s] = planText(_record, "tour_id");
    _v[u"route_id"_s] = planText(_record, "route_id", u"0"_s);
    _v[u"name"_s] = planText(_record, "name");
    _v[u"recurrence_type"_s] = planText(_record, "recurrence_type", u"weekly"_s);
    _v[u"monthly_day"_s] = planText(_record, "monthly_day", u"1"_s);
    _v[u"start_date"_s] = planText(_record, "start_date");
    _v[u"end_date"_s] = planText(_record, "end_date");
    for (const char *key : {"default_price", "default_child_price", "default_infant_price"})
        _v[QLatin1StringView(key)] = moneyEditText(member(_record, key), u"0"_s);
    _v[u"default_slots"_s] = planText(_record, "default_slots", u"0"_s);
    _v[u"default_state"_s] = planText(_record, "default_state", u"open"_s);
    _v[u"status"_s] = planText(_record, "status", u"active"_s);
    // A new schedule starts with no weekday on, even though its recurrence starts as weekly.
    if (_record)
        _days = tourschedule::_parseWeekdays(member(*_record, "weekdays"));

    // Makes a drop-down of ids that keeps its pick in `_v` as decimal text, so ids share the one
    // map with the text fields. Picking the tour with id 42 stores "42", and _body() reads it back
    // as a number; no pick stores "0".
    const auto idChoice = [this](const char *key, FormDropdown<qint64>::Options options) {
        const QString name = QLatin1StringView(key);
        auto *box = formDropdown<qint64>(
            planWhole(_v.value(name), 0), std::move(options),
            [this, name](std::optional<qint64> v) { _v[name] = QString::number(v.value_or(0)); });
        box->setObjectName(u"schedule_"_s + name);
        return box;
    };
    auto *tour = idChoice(
        "tour_id", scheduleChoices(asList(member(formData, "tours")),
                                   t(u"admin.app.common.chon"_s, u"-- Chọn --"_s),
                                   [](const json::object &e) { return asStr(member(e, "name")); }));
    auto *route =
        idChoice("route_id", scheduleChoices(asList(member(formData, "routes")),
                                             t(u"admin.app.common.khong_chon"_s, u"Không chọn"_s),
                                             [](const json::object &e) {
                                                 return asStr(member(e, "from_name")) + u" → "_s +
                                                        asStr(member(e, "to_name"));
                                             }));
    QLineEdit *name = _line("name");

    // The same for choices whose values are words. `whenNone` is stored when the drop-down reports
    // no value, so the field keeps a valid word.
    const auto textChoice = [this](const char *key, const QString &whenNone,
                                   FormDropdown<QString>::Options options,
                                   std::function<void()> after = {}) {
        const QString field = QLatin1StringView(key);
        auto *box = formDropdown<QString>(_v.value(field), std::move(options),
                                          [this, field, whenNone, after](std::optional<QString> v) {
                                              _v[field] = v.value_or(whenNone);
                                              // Runs after `_v` has been updated, because
                                              // _showRecurrence() reads the new type from there.
                                              if (after)
                                                  after();
                                          });
        box->setObjectName(u"schedule_"_s + field);
        return box;
    };
    // Fixed labels: these are not translated.
    auto *recurrence = textChoice("recurrence_type", u"weekly"_s,
                                  {{u"one_time"_s, u"Một lần"_s},
                                   {u"daily"_s, u"Hàng ngày"_s},
                                   {u"weekly"_s, u"Hàng tuần"_s},
                                   {u"monthly"_s, u"Hàng tháng"_s}},
                                  [this] { _showRecurrence(); });

    _dayChips = new QWidget;
    auto *chipFlow = new FlowLayout(6, 6, _dayChips);
    chipFlow->setContentsMargins(0, 0, 0, 0);
    static const char16_t *const dayLabels[] = {u"T2", u"T3", u"T4", u"T5", u"T6", u"T7", u"CN"};
    // Gathers the controls from top to bottom as they appear on the form; layOut() receives this
    // order at the end, so a new field belongs at the matching place here too.
    QList<QWidget *> order{tour, route, name, recurrence};
    // Labels, flags and chip names share this index: day 2 is the label "T4", the flag `_days[2]`
    // and the chip "scheduleDay3", stored as 3.
    for (int day = 0; day < 7; ++day) {
        const QString chipName = u"scheduleDay"_s + QString::number(day + 1);
        auto *chip = new ChoiceChip(QString::fromUtf16(dayLabels[day]), _days[size_t(day)],
                                    [this, day, chipName] {
                                        // The flag is flipped first and the chip then drawn from
                                        // it, so the two agree. The chip is looked up by name
                                        // because its own pointer does not exist yet when this
                                        // handler is created.
                                        _days[size_t(day)] = !_days[size_t(day)];
                                        if (auto *c = findChild<ChoiceChip *>(chipName))
                                            c->setChosen(_days[size_t(day)]);
                                    });
        chip->setObjectName(chipName);
        chipFlow->addWidget(chip);
        order << chip;
    }
    QLineEdit *monthlyDay = _line("monthly_day", true);
    // Holds the label together with the field, so hiding it leaves no label behind.
    _monthlyDay = formField(scheduleFormText(u"ngay_trong_thang"_s, u"Ngày trong tháng (1-31)"_s),
                            monthlyDay);
    QLineEdit *start = _line("start_date");
    QLineEdit *end = _line("end_date");
    QLineEdit *price = _line("default_price", true);
    QLineEdit *childPrice = _line("default_child_price", true);
    QLineEdit *infantPrice = _line("default_infant_price", true);
    QLineEdit *seats = _line("default_slots", true);
    auto *defaultState = textChoice("default_state", u"open"_s,
                                    {{u"open"_s, scheduleFormText(u"mo"_s, u"Mở"_s)},
                                     {u"closed"_s, scheduleFormText(u"dong"_s, u"Đóng"_s)}});
    auto *status = textChoice("status", u"active"_s,
                              {{u"active"_s, scheduleFormText(u"hoat_dong"_s, u"Hoạt động"_s)},
                               {u"inactive"_s, scheduleFormText(u"tam_dung"_s, u"Tạm dừng"_s)}});
    order << monthlyDay << start << end << price << childPrice << infantPrice << seats
          << defaultState << status;

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(formField(scheduleFormText(u"tour"_s, u"Tour"_s), tour));
    column->addWidget(formField(scheduleFormText(u"tuyen"_s, u"Tuyến đường (tùy chọn)"_s), route));
    column->addWidget(formField(scheduleFormText(u"ten_lich_trinh"_s, u"Tên lịch trình"_s), name));
    column->addWidget(formField(scheduleFormText(u"kieu"_s, u"Kiểu lặp"_s), recurrence));
    column->addWidget(_dayChips);
    column->addWidget(_monthlyDay);
    column->addWidget(formField(scheduleFormText(u"bat_dau"_s, u"Ngày bắt đầu"_s), start));
    column->addWidget(
        formField(scheduleFormText(u"ket_thuc"_s, u"Ngày kết thúc (tùy chọn)"_s), end));
    column->addWidget(
        formRow({formField(scheduleFormText(u"gia_nguoi_lon"_s, u"Giá người lớn"_s), price),
                 formField(scheduleFormText(u"gia_tre_em"_s, u"Giá trẻ em"_s), childPrice)}));
    column->addWidget(
        formRow({formField(scheduleFormText(u"gia_em_be"_s, u"Giá em bé"_s), infantPrice),
                 formField(scheduleFormText(u"so_cho"_s, u"Số chỗ"_s), seats)}));
    column->addWidget(formRow(
        {formField(scheduleFormText(u"trang_thai_mac_dinh"_s, u"Trạng thái khởi hành mặc định"_s),
                   defaultState),
         formField(t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), status)}));
    layOut(content, column, kScheduleFormWidth, kScheduleFormHeight, order);
    // No scroll area is created in this constructor; it comes from the base class, so the lookup
    // has to follow layOut().
    if (auto *scroll = findChild<QScrollArea *>()) {
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The bar is always shown, so its width is added to that of the form instead of being
        // taken from the fields: a style with a 16-pixel bar gives 516.
        scroll->setFixedSize(kScheduleFormWidth + style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                             kScheduleFormHeight);
    }
    // Has to come after both parts exist and have a parent: setVisible(true) on a widget without
    // one would open it as a window of its own.
    _showRecurrence();
}

// Shows the weekday chips for "weekly", the day of the month for "monthly", and neither for the
// other types. Only visibility changes: the chosen days and the typed day stay, so switching to
// daily and back to weekly brings the same chips back.
void ScheduleFormDialog::_showRecurrence()
{
    const QString recurrence = _v.value(u"recurrence_type"_s);
    _dayChips->setVisible(recurrence == u"weekly");
    _monthlyDay->setVisible(recurrence == u"monthly");
}

// Builds the body from the current state. Every key is sent for every recurrence type, so
// "weekdays" and "monthly_day" are included even while their controls are hidden. The record's id
// is not in it; the save callback has to know which schedule is meant.
json::object ScheduleFormDialog::_body() const
{
    // Takes both the typed text and the stored value, the counterpart of moneyEditText() in the
    // constructor. A price that yields no amount is sent as 0.
    const auto money = [this](const char *key) {
        return editedMoney(_v.value(QLatin1StringView(key)), member(_record, key)).value_or(0.0);
    };
    json::object body;
    body["tour_id"] = planWhole(_v.value(u"tour_id"_s), 0);
    const qint64 route = planWhole(_v.value(u"route_id"_s), 0);
    // No route goes out as null, not as id 0: "0" gives null, "12" gives 12.
    body["route_id"] = route >= 1 ? json::value(route) : json::value(nullptr);
    body["name"] = toJson(_v.value(u"name"_s));
    body["recurrence_type"] = toJson(_v.value(u"recurrence_type"_s));
    body["weekdays"] = toJson(tourschedule::weekdayText(_days));
    body["monthly_day"] = planWhole(_v.value(u"monthly_day"_s), 1);
    body["start_date"] = toJson(_v.value(u"start_date"_s));
    body["end_date"] = planTextOrNull(_v.value(u"end_date"_s));
    body["default_price"] = money("default_price");
    body["default_child_price"] = money("default_child_price");
    body["default_infant_price"] = money("default_infant_price");
    body["default_slots"] = planWhole(_v.value(u"default_slots"_s), 0);
    body["default_state"] = toJson(_v.value(u"default_state"_s));
    body["status"] = toJson(_v.value(u"status"_s));
    return body;
}

QCoro::Task<> ScheduleFormDialog::save()
{
    // Taken once before the wait, so edits made while the save runs do not change what is sent.
    const json::object body = _body();
    co_await submitBody(_saveAction, body);
}

} // namespace

// Reads "1, 3,3,8,x" as Monday and Wednesday: spaces around a number are trimmed, the repeated 3
// sets the same flag again, 8 is out of range and "x" is no number. An empty text splits into one
// empty piece, which sets nothing.
std::array<bool, 7> tourschedule::_parseWeekdays(const json::value &value)
{
    std::array<bool, 7> flags{};
    const QStringList pieces = asStr(value).split(u',');
    for (const QString &piece : pieces) {
        bool ok = false;
        const int day = piece.trimmed().toInt(&ok);
        // The range check also guards the array, as day - 1 must lie within 0 to 6.
        if (ok && day >= 1 && day <= 7)
            flags[size_t(day - 1)] = true;
    }
    return flags;
}

// The reverse of _parseWeekdays(): flags 0, 2 and 4 give "1,3,5", and no flags give an empty text.
// A stored "5,1,1" that is read and written again becomes "1,5".
QString tourschedule::weekdayText(const std::array<bool, 7> &flags)
{
    QStringList days;
    for (int day = 0; day < 7; ++day)
        if (flags[size_t(day)])
            days << QString::number(day + 1);
    return days.join(u',');
}

// Takes its arguments by value, so they live in the coroutine while the form is open and the
// caller need not keep them.
QCoro::Task<DialogEnd> showScheduleForm(QWidget *context, json::object formData,
                                        std::optional<json::object> record, ScheduleSave save)
{
    co_return co_await openSavingDialog(
        new ScheduleFormDialog(std::move(formData), std::move(record), std::move(save), context));
}
