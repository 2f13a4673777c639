/*
 * Shows the settings for notification emails as a column of cards and saves them together. For
 * each answer, _fill copies the values into the page's state and _render rebuilds the cards from
 * it. The check boxes, the radio buttons and the language box write changes straight back to that
 * state, while the recipients and the report time live in two line edits that outlast the cards. A
 * save builds its request from both and then reports to _loaded what was sent. Without the manage
 * permission the controls are read-only or disabled and there is no save button.
 */
#include "modules/pms/notifications/notification_settings_page.h"

#include "core/base/api_client.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/empty_layout.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/time_picker.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/pms/pms_dates.h"
#include "modules/pms/pms_repository.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QTime>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kNotifManage = u"pms.settings.manage"_s;
constexpr char32_t kNotifClock = 0xF017;

QString notifText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.pms_notif."_s + key, fallback);
}

// The flag is at once the JSON field, the key in _flags and the end of the check box's object
// name, so changing it changes the request. The titles and descriptions are fallbacks for their
// translation keys.
struct NotifEvent {
    const char *flag;
    const char *titleKey;
    const char *title;
    const char *descKey;
    const char *desc;
};

// One entry here gives a flag that starts on, a check box and a field in the saved body. The order
// is the order on screen.
const NotifEvent kNotifEvents[] = {
    {"notify_new_booking", "ev_new", "Đặt phòng mới", "ev_new_desc",
     "Booking được tạo — từ website đặt phòng, admin, API hay kênh OTA (Channex)."},
    {"notify_booking_updated", "ev_updated", "Thay đổi đặt phòng", "ev_updated_desc",
     "Thông tin booking bị sửa — ngày, phòng, giá, khách."},
    {"notify_checkin", "ev_checkin", "Nhận phòng", "ev_checkin_desc",
     "Booking chuyển sang trạng thái Đang lưu trú (Operational)."},
    {"notify_checkout", "ev_checkout", "Trả phòng", "ev_checkout_desc",
     "Booking chuyển sang trạng thái Hoàn tất (Completed)."},
    {"notify_cancelled", "ev_cancelled", "Hủy phòng", "ev_cancelled_desc",
     "Booking bị hủy — bởi nhân viên, OTA, hoặc no-show."},
};

// The fallback texts hold Vietnamese letters of several bytes, such as "Đ", which Latin-1 decoding
// would split into wrong characters. The flags and translation keys are plain ASCII, so fromLatin1
// is enough for them.
QString notifU(const char *text)
{
    return QString::fromUtf8(text);
}

QLabel *notifHint(const QString &text)
{
    QLabel *hint = wrappedLabel(text, AppColor::secondary);
    hint->setObjectName(u"notifHint"_s);
    return hint;
}

QWidget *notifCard(const QString &title, QWidget *body, const QString &name)
{
    auto *card = new WebCard(body, {.title = title, .accent = AppColor::primary});
    card->setObjectName(name);
    return card;
}

// A tick box with its title in bold and, under it, the description in small grey type.
QWidget *notifSwitchLine(QCheckBox *box, const QString &description)
{
    auto *line = new QWidget;
    auto *column = new QVBoxLayout(line);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    box->setFont(kitFont(14, QFont::Bold));
    column->addWidget(box);
    // The daily report switch passes no description and gets no second line.
    if (!description.isEmpty()) {
        QLabel *text = wrappedLabel(description, AppColor::secondary, false, true);
        // The indent sets the description under the title instead of under the tick. As it is a
        // separate label, the box also carries the text as its accessible description.
        text->setContentsMargins(24, 0, 0, 0);
        box->setAccessibleDescription(description);
        column->addWidget(text);
    }
    return line;
}

// A field that is not typed into: a click, Enter or Space opens the time picker.
class NotifTimeField : public QLineEdit {
public:
    // Read-only stops typing but not setText, which is how the page fills in a stored or picked
    // time. The clock icon leads to the same _ask as a click on the field.
    explicit NotifTimeField(std::function<void()> onPick) : _onPick(std::move(onPick))
    {
        setReadOnly(true);
        QAction *clock =
            addAction(faIcon(kNotifClock, AppColor::secondary), QLineEdit::TrailingPosition);
        connect(clock, &QAction::triggered, this, [this] { _ask(); });
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLineEdit::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton)
            _ask();
    }
    // The three opening keys return without reaching QLineEdit; other keys, such as those for
    // moving focus or copying, keep their usual effect.
    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            _ask();
            return;
        default:
            QLineEdit::keyPressEvent(event);
        }
    }

private:
    // The one gate for mouse, keys and icon: a disabled field opens nothing.
    void _ask()
    {
        if (isEnabled() && _onPick)
            _onPick();
    }
    std::function<void()> _onPick;
};

// Keeps the value within the three radio buttons, so that one of them is always checked: a missing
// value gives 0, -1 gives 0 and 7 gives 2. Clamping happens on 64 bits, before the cast, so a huge
// number cannot wrap into the range.
int notifClampChannel(const json::value &v)
{
    return int(std::clamp<qint64>(asInt(v).value_or(0), 0, 2));
}

} // namespace

// _canManage is read from _ctx, not from ctx, which has been moved from by then. Members are
// initialised in the order of their declaration, so _ctx must stay declared before _canManage.
NotificationSettingsPage::NotificationSettingsPage(ModuleContext ctx, QString key,
                                                   PmsRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _canManage(_ctx.can(kNotifManage)),
      _actions(new ActionRunner(this, [this] { return _load(); }))
{
    setObjectName(u"notificationSettingsPage"_s);
    // These starting values also decide what a setting missing from the first answer becomes: the
    // events on, the daily report off.
    for (const NotifEvent &e : kNotifEvents)
        _flags.append({QString::fromLatin1(e.flag), true});
    _flags.append({u"daily_report_enabled"_s, false});

    // Both fields are made here, not in their cards, because _fill writes into them before the
    // cards are built.
    _recipients = new QLineEdit(this);
    _recipients->setObjectName(u"notifEmails"_s);
    _recipients->setPlaceholderText(u"le.tan@khachsan.vn, quan.ly@khachsan.vn"_s);
    _recipients->setReadOnly(!_canManage);
    _time = new NotifTimeField([this] { runDetached(_pickTime(), {}, &_life); });
    _time->setParent(this);
    _time->setObjectName(u"notifReportTime"_s);
    _time->setText(u"07:00"_s);
    _time->setEnabled(_canManage);
    // Shown in their cards once the settings have come.
    _recipients->hide();
    _time->hide();

    auto *content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(16, 16, 16, 20);
    _column->setSpacing(12);
    _column->addWidget(new PageHeader(notifText(u"page_title"_s, u"Cài đặt thông báo"_s)));
    // The cards stand in one holder, kept across answers, so that the two fields it lends them
    // outlive a failed load.
    _cards = new QWidget;
    auto *cards = new QVBoxLayout(_cards);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(12);
    // For each answer _fill must run before _render, whose cards read the state it sets. _render
    // returns the same _cards holder that is passed as the body below.
    _frame = new AnswerFrame(
        [this] {
            return answerShown(_repo->notificationSettings(), [this](const json::object &settings) {
                _fill(settings);
                return _render();
            });
        },
        {.retry = false,
         .errorView = [](const QString &message) -> QWidget * { return errorText(message); },
         .spinnerView = [] { return loadingSpinnerRow(16); },
         .body = _cards});
    _column->addWidget(_frame);
    _column->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageScroll(content));

    // Started last, because an answer needs the two fields and the holder with its layout.
    _frame->reload();
}

// From here on a picker or a save that resumes finds its watch expired and no longer touches the
// page.
NotificationSettingsPage::~NotificationSettingsPage()
{
    _life.end();
}

QCoro::Task<> NotificationSettingsPage::_load()
{
    return _frame->load();
}

// Empty or missing values get defaults: "vi" for the language, 07:00 for the time and 0 for the
// channel errors. The keys given to _loaded are the same ones _values uses, so a new setting has
// to be added in both places, and in _body to be sent.
void NotificationSettingsPage::_fill(const json::object &s)
{
    _loaded.refill(u"notification_emails"_s, _recipients, asStr(member(s, "notification_emails")));
    const QString language = asStr(member(s, "notification_language"));
    _loaded.refill(u"notification_language"_s, _language, language.isEmpty() ? u"vi"_s : language);
    // The binding is a reference, so refill works on the entry in the list itself. The entry's
    // present value is also the fallback for a key the answer lacks.
    for (auto &[key, on] : _flags)
        _loaded.refill(key, on, asFlag(member(s, key.toStdString()), on));
    _loaded.refill(u"notify_channel_errors"_s, _channelErrors,
                   notifClampChannel(member(s, "notify_channel_errors")));
    const QString time = asStr(member(s, "daily_report_time"));
    _loaded.refill(u"daily_report_time"_s, _time, time.isEmpty() ? u"07:00"_s : time);
    // These three are for display and choice only; they are not part of what _body sends.
    _hotelEmail = asStr(member(s, "hotel_email"));
    _lastSent = asStr(member(s, "daily_report_last_sent"));
    _locales = asList(member(s, "locales"));
}

// Rebuilds the cards from the current state. The order matters: the two fields must be moved back
// to the page before the layout is emptied, or they would be deleted with the cards they stand in.
QWidget *NotificationSettingsPage::_render()
{
    // The two fields live as long as the page; only the cards around them go.
    _recipients->setParent(this);
    _time->setParent(this);
    _recipients->hide();
    _time->hide();
    // Cleared before the old button is deleted, and left null when the user may not save.
    _saveButton = nullptr;
    // The cast relies on the constructor having given _cards a QVBoxLayout.
    auto *cards = static_cast<QVBoxLayout *>(_cards->layout());
    emptyLayout(cards, TakenWidgets::deleted);
    cards->addWidget(_recipientsCard());
    cards->addWidget(_languageCard());
    cards->addWidget(_eventsCard());
    cards->addWidget(_channelErrCard());
    cards->addWidget(_dailyReportCard());
    if (_canManage) {
        _saveButton = new WebButton(notifText(u"save"_s, u"Lưu cài đặt"_s),
                                    [this] { _actions->run([this] { return _save(); }); },
                                    {.icon = Glyph::floppyDisk});
        _saveButton->setObjectName(u"notifSave"_s);
        _actions->hold(_saveButton);
        auto *row = new QHBoxLayout;
        row->addWidget(_saveButton);
        row->addStretch(1);
        cards->addLayout(row);
    }
    return _cards;
}

QWidget *NotificationSettingsPage::_recipientsCard()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(notifHint(notifText(
        u"recipients_hint"_s,
        u"Email khách sạn (trong trang Đặt phòng trực tuyến) luôn được thêm vào danh sách nhận."_s)));
    // _render hid the field explicitly, and such a widget stays hidden when its parent is shown,
    // so it has to be shown again here.
    _recipients->show();
    column->addWidget(formField(
        notifText(u"emails"_s, u"Email nhận thông báo"_s), _recipients,
        {.help = notifText(u"emails_hint"_s,
                           u"(cách nhau bằng dấu phẩy — nhận thông báo đặt phòng mới)"_s)}));
    // Information only: the address is read-only, is not in the saved body and has no field at all
    // when it is empty.
    if (!_hotelEmail.isEmpty()) {
        auto *hotel = new QLineEdit(_hotelEmail);
        hotel->setObjectName(u"notifHotelEmail"_s);
        hotel->setReadOnly(true);
        column->addWidget(formField(notifText(u"hotel_email"_s, u"Email khách sạn"_s), hotel));
    }
    return notifCard(notifText(u"recipients_title"_s, u"Người nhận thông báo"_s), body,
                     u"notifRecipientsCard"_s);
}

QWidget *NotificationSettingsPage::_languageCard()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(notifHint(notifText(
        u"lang_hint"_s, u"Email thông báo và báo cáo hằng ngày sẽ được gửi bằng ngôn ngữ này."_s)));
    QList<std::pair<QString, QString>> entries;
    for (const json::object &l : _locales) {
        const QString code = asStr(member(l, "locale"));
        const QString name = asStr(member(l, "name"));
        // A locale without a name is listed by its code in capitals, "en" as "EN".
        entries.append({code, name.isEmpty() ? code.toUpper() : name});
    }
    // The language a save sends is always the one shown: a stored language no locale offers
    // is one more entry.
    const bool offered = std::any_of(entries.cbegin(), entries.cend(),
                                     [this](const auto &e) { return e.first == _language; });
    // With "fr" stored and only "vi" and "en" offered, the list gets a third entry "FR". This also
    // leaves one entry to choose when the answer brought no locales.
    if (!offered)
        entries.append({_language, _language.toUpper()});
    // A choice changes only _language; it reaches the server with the next save. An empty choice
    // keeps the language as it was.
    auto *box = formDropdown<QString>(_language, entries, [this](std::optional<QString> v) {
        if (v)
            _language = *v;
    });
    box->setObjectName(u"notifLanguage"_s);
    box->setAccessibleName(notifText(u"lang_title"_s, u"Ngôn ngữ email"_s));
    box->setEnabled(_canManage);
    box->setMaximumWidth(320);
    column->addWidget(box);
    return notifCard(notifText(u"lang_title"_s, u"Ngôn ngữ email"_s), body, u"notifLanguageCard"_s);
}

QWidget *NotificationSettingsPage::_eventsCard()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const NotifEvent &e : kNotifEvents) {
        const QString key = QString::fromLatin1(e.flag);
        auto *box = new QCheckBox(notifText(QString::fromLatin1(e.titleKey), notifU(e.title)));
        box->setObjectName(u"notif_"_s + key);
        // Set before the signal is connected, so that filling the box does not count as a change
        // by the user.
        box->setChecked(_flag(key, true));
        box->setEnabled(_canManage);
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) { _setFlag(key, on); });
        column->addWidget(
            notifSwitchLine(box, notifText(QString::fromLatin1(e.descKey), notifU(e.desc))));
    }
    return notifCard(notifText(u"events_title"_s, u"Gửi email khi có sự kiện"_s), body,
                     u"notifEventsCard"_s);
}

QWidget *NotificationSettingsPage::_channelErrCard()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(notifHint(
        notifText(u"channel_err_hint"_s,
                  u"Gửi email khi request API sang kênh (Channex…) thất bại — ví dụ không đẩy được "
                  u"giá/phòng trống, không lấy được đặt phòng."_s)));
    // The position in this array is the stored value, from 0 to 2, so the entries must not be
    // reordered. The first has no description.
    const std::pair<QString, QString> choices[] = {
        {notifText(u"channel_err_off"_s, u"Tắt — không gửi email báo lỗi"_s), {}},
        {notifText(u"channel_err_admin"_s, u"Chỉ Admin tenant nhận"_s),
         notifText(u"channel_err_admin_hint"_s,
                   u"Gửi đến Email khách sạn + Email nhận thông báo."_s)},
        {notifText(u"channel_err_admin_sa"_s, u"Admin tenant + Superadmin nhận"_s),
         notifText(u"channel_err_admin_sa_hint"_s,
                   u"Thêm email superadmin của nền tảng vào danh sách nhận."_s)},
    };
    // Qt makes radio buttons exclusive among siblings only, and each of these sits in its own line
    // widget; without the group several could be checked at once. Its parent is the body, so it
    // goes away with the card.
    auto *group = new QButtonGroup(body);
    for (int value = 0; value < 3; ++value) {
        auto *radio = new QRadioButton(choices[value].first);
        radio->setObjectName(u"notifChannel%1"_s.arg(value));
        radio->setChecked(_channelErrors == value);
        radio->setEnabled(_canManage);
        group->addButton(radio, value);
        auto *line = new QWidget;
        auto *lines = new QVBoxLayout(line);
        lines->setContentsMargins(0, 2, 0, 2);
        lines->setSpacing(0);
        lines->addWidget(radio);
        QLabel *desc = wrappedLabel(choices[value].second, AppColor::secondary, false, true);
        desc->setContentsMargins(24, 0, 0, 0);
        // Gives the empty description of the first choice the height of one text line, so that its
        // row is not shorter than a row with a one-line description.
        desc->setMinimumHeight(desc->fontMetrics().height());
        if (!choices[value].second.isEmpty())
            radio->setAccessibleDescription(choices[value].second);
        lines->addWidget(desc);
        column->addWidget(line);
    }
    // A change from 0 to 2 emits the signal twice, with false for 0 and true for 2; only the
    // button that was switched on may set the value.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on && _canManage)
            _channelErrors = id;
    });
    return notifCard(notifText(u"channel_err_title"_s, u"Lỗi đồng bộ Channel Manager"_s), body,
                     u"notifChannelCard"_s);
}

QWidget *NotificationSettingsPage::_dailyReportCard()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(notifHint(notifText(
        u"daily_report_hint"_s,
        u"Mỗi ngày hệ thống gửi email danh sách khách nhận phòng và trả phòng trong ngày. Người "
        u"nhận: Email khách sạn + Email nhận thông báo."_s)));
    auto *enabled = new QCheckBox(notifText(u"daily_report_enabled"_s, u"Bật báo cáo hằng ngày"_s));
    enabled->setObjectName(u"notif_daily_report_enabled"_s);
    enabled->setChecked(_flag(u"daily_report_enabled"_s, false));
    enabled->setEnabled(_canManage);
    connect(enabled, &QCheckBox::toggled, this,
            [this](bool on) { _setFlag(u"daily_report_enabled"_s, on); });
    column->addWidget(notifSwitchLine(enabled, {}));

    // The flow layout moves the block with the last sending below the time field when the card is
    // too narrow for both.
    auto *row = new QWidget;
    auto *wrap = new FlowLayout(24, 10, row);
    wrap->setContentsMargins(0, 0, 0, 0);
    // Undoes the explicit hide from _render, as for the recipients field.
    _time->show();
    QWidget *timeField = formField(
        notifText(u"daily_report_time"_s, u"Giờ gửi báo cáo"_s), _time,
        {.help = notifText(u"daily_report_time_hint"_s, u"Theo múi giờ của khách sạn"_s)});
    // Wide enough for the hint on one line: a wrapped hint squeezed the field below it.
    timeField->setFixedWidth(220);
    wrap->addWidget(timeField);
    auto *last = new QWidget;
    auto *lastColumn = new QVBoxLayout(last);
    lastColumn->setContentsMargins(0, 0, 0, 0);
    lastColumn->setSpacing(2);
    const QString caption = notifText(u"daily_report_last_sent"_s, u"Lần gửi gần nhất"_s);
    QLabel *lastCaption = wrappedLabel(caption, AppColor::secondary, false, true);
    lastColumn->addWidget(lastCaption);
    // An empty value means no report has been recorded as sent, and a text says so instead of a
    // date.
    const QString when = _lastSent.isEmpty()
                             ? notifText(u"daily_report_never"_s, u"Chưa gửi lần nào"_s)
                             : dmyDate(_lastSent);
    QLabel *lastValue = wrappedLabel(when, {}, true);
    lastValue->setObjectName(u"notifLastSent"_s);
    // The value stands in a label apart from its caption, so the accessible name joins the two.
    lastValue->setAccessibleName(caption + u": "_s + when);
    lastColumn->addWidget(lastValue);
    wrap->addWidget(last);
    column->addWidget(row);
    return notifCard(notifText(u"daily_report_title"_s, u"Báo cáo nhận/trả phòng hằng ngày"_s),
                     body, u"notifDailyCard"_s);
}

// The second argument is returned only for a key that is not in _flags.
bool NotificationSettingsPage::_flag(const QString &key, bool missing) const
{
    for (const auto &[k, on] : _flags)
        if (k == key)
            return on;
    return missing;
}

// An unknown key changes nothing and is not added, so the set of flags stays the one the
// constructor built.
void NotificationSettingsPage::_setFlag(const QString &key, bool on)
{
    for (auto &[k, value] : _flags)
        if (k == key)
            value = on;
}

// Reads the field leniently to find where the picker starts: "8" gives 08:00, "abc" gives 07:00,
// "abc:30" gives 07:30 and "25:70" is clamped to 23:59. The picked time goes into the field only
// and is sent with the next save; a cancelled picker leaves the text alone.
QCoro::Task<> NotificationSettingsPage::_pickTime()
{
    if (!_canManage)
        co_return;
    auto alive = _life.watch();
    const QStringList parts = _time->text().split(u':');
    bool ok = false;
    int hour = parts.value(0).trimmed().toInt(&ok);
    if (!ok)
        hour = 7;
    // This reuses ok, so the hour must have been judged before. Without a second part ok still
    // speaks of the hour, which is why the size is tested again below.
    int minute = parts.size() > 1 ? parts.at(1).trimmed().toInt(&ok) : 0;
    if (parts.size() < 2 || !ok)
        minute = 0;
    // A stored time out of range opens the picker on the nearest time it can show.
    const QTime initial(std::clamp(hour, 0, 23), std::clamp(minute, 0, 59));
    const std::optional<QTime> picked = co_await pickTime(this, initial);
    if (alive.expired() || !picked)
        co_return;
    // Always two digits each, so a pick of five past seven is stored as "07:05".
    _time->setText(picked->toString(u"HH:mm"_s));
}

// The request holds every editable setting, not just the changed ones. Flags go out as 1 or 0
// instead of JSON booleans, and both texts are trimmed.
json::object NotificationSettingsPage::_body() const
{
    json::object body;
    body["notification_emails"] = toJson(_recipients->text().trimmed());
    body["notification_language"] = toJson(_language);
    for (const auto &[key, on] : _flags)
        body[key.toStdString()] = on ? 1 : 0;
    body["notify_channel_errors"] = _channelErrors;
    body["daily_report_time"] = toJson(_time->text().trimmed());
    return body;
}

// Describes the same settings as _body, but as the page holds them: flags as bool and texts
// untrimmed.
QHash<QString, QVariant> NotificationSettingsPage::_values() const
{
    QHash<QString, QVariant> values{{u"notification_emails"_s, _recipients->text()},
                                    {u"notification_language"_s, _language},
                                    {u"notify_channel_errors"_s, _channelErrors},
                                    {u"daily_report_time"_s, _time->text()}};
    for (const auto &[key, on] : _flags)
        values.insert(key, on);
    return values;
}

// Runs inside the action runner. The permission is tested again although the button exists only
// with it.
QCoro::Task<> NotificationSettingsPage::_save()
{
    if (!_canManage)
        co_return;
    auto alive = _life.watch();
    json::object body = _body();
    // Taken before the wait, because the user can go on editing while the request is under way;
    // _loaded must learn what was sent, not what the fields hold afterwards.
    const QHash<QString, QVariant> sent = _values();
    co_await _repo->saveNotificationSettings(std::move(body));
    if (alive.expired())
        co_return;
    // Reached only when the call has returned normally, so a failed save is not recorded as saved.
    _loaded.saved(sent);
    showSnack(this, notifText(u"saved"_s, u"Đã lưu cài đặt thông báo."_s));
}
