/*
 * Draws the switches, the day list and the recently sent entries of the expiry reminders, and
 * saves the settings in one request. The state is split: switches write straight into the stored
 * answer _remAnswer, and the save reads them back from there, while the day list lives in a bound
 * control filled by the load. The load has to store the answer before the tab is drawn, since the
 * checkboxes and the recent list are both taken from it.
 */
#include "modules/settings/settings_page.h"

#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_card.h"
#include "modules/settings/settings_repository.h"
#include "modules/settings/settings_ui.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One checkbox of the tab. The key is used both as the member of "settings" and as the checkbox's
// object name; the other two go together to settingsText as label key and fallback text.
struct ReminderFlag {
    const char *key;
    const char16_t *labelKey;
    const char16_t *fallback;
};

// The order here is the order on screen. An entry added here gets a checkbox, but the save handler
// names its keys one by one, so it needs the new key as well.
constexpr ReminderFlag kReminderFlags[] = {
    {"reminder_enabled", u"admin.app.settings.rem_on", u"Bật nhắc nhở"},
    {"reminder_enrollments_enabled", u"admin.app.settings.rem_enroll", u"Nhắc đăng ký sắp hết hạn"},
    {"reminder_memberships_enabled", u"admin.app.settings.rem_member",
     u"Nhắc membership sắp hết hạn"},
    {"reminder_email_enabled", u"admin.app.settings.rem_email", u"Gửi qua email"},
    {"reminder_notification_enabled", u"admin.app.settings.rem_notif",
     u"Gửi thông báo trong hệ thống"},
};

// The flags as the answer holds them: the server's own value unless the user changed it.
json::value reminderFlag(const json::object &answer, const char *key)
{
    // A missing key, or settings that are not an object, gives null, so the save still sends the
    // key, with null as its value. An untouched flag goes back in the server's own type: a number
    // 1 stays a number, while a switch the user turned on is sent as the string "1".
    const json::value &settings = member(answer, "settings");
    if (!settings.is_object() || !settings.get_object().contains(key))
        return nullptr;
    return settings.get_object().at(key);
}

} // namespace

QCoro::Task<> SettingsPage::_loadReminders()
{
    auto alive = _life.watch();
    Object answer = co_await _repo->reminders();
    if (alive.expired())
        co_return;
    _remAnswer = std::move(answer);
    const QString days = asStr(member(member(_remAnswer, "settings"), "reminder_days"));
    // An empty day list is shown as "7,1". The default goes into the control itself, so a save
    // without any edit sends it.
    _ctl(u"reminder_days"_s, days.isEmpty() ? u"7,1"_s : days);
    _markLoaded(u"reminders"_s);
}

bool SettingsPage::_remOn(const QString &key) const
{
    return asFlag(member(member(_remAnswer, "settings"), key.toStdString()));
}

QWidget *SettingsPage::_remindersTab()
{
    const bool can = _canSettings();
    QVBoxLayout *column = nullptr;
    QWidget *tab = settingsColumn(column);
    QVBoxLayout *card = nullptr;
    QWidget *body = settingsCardBody(card);

    const auto check = [this, can](const char *key, const QString &label) {
        auto *box = new QCheckBox(label);
        box->setObjectName(QString::fromLatin1(key));
        box->setChecked(_remOn(QString::fromLatin1(key)));
        box->setEnabled(can);
        // Connected after setChecked, so drawing the initial state does not write to the answer;
        // otherwise a merely displayed flag would already lose the server's own value. The key is
        // copied into a std::string that the handler owns.
        connect(box, &QCheckBox::toggled, this, [this, key = std::string(key)](bool on) {
            json::value &settings = _remAnswer["settings"];
            // The flag can be written only into an object, so settings that are missing or of
            // another type are replaced by an empty one first.
            if (!settings.is_object())
                settings = json::object();
            settings.get_object()[key] = on ? "1" : "0";
        });
        return box;
    };
    for (const ReminderFlag &f : kReminderFlags)
        card->addWidget(check(
            f.key, settingsText(QString::fromUtf16(f.labelKey), QString::fromUtf16(f.fallback))));
    QLineEdit *days = _boundLine(u"reminder_days"_s);
    days->setEnabled(can);
    card->addWidget(formField(
        settingsText(u"admin.app.settings.rem_days"_s, u"Nhắc trước (ngày, cách nhau dấu phẩy)"_s),
        days,
        {.help = settingsText(u"admin.app.settings.rem_days_help"_s,
                              u"VD: 7,1 = nhắc trước 7 ngày và 1 ngày"_s)}));
    card->addWidget(_saveBar(settingsText(u"admin.app.common.luu"_s, u"Lưu"_s), [this] {
        // Built when the button is pressed, then copied into the save function, so a switch
        // flipped after that does not change this request.
        Object b;
        b["reminder_enabled"] = reminderFlag(_remAnswer, "reminder_enabled");
        b["reminder_enrollments_enabled"] =
            reminderFlag(_remAnswer, "reminder_enrollments_enabled");
        b["reminder_memberships_enabled"] =
            reminderFlag(_remAnswer, "reminder_memberships_enabled");
        b["reminder_days"] = toJson(_ctl(u"reminder_days"_s)->text());
        b["reminder_email_enabled"] = reminderFlag(_remAnswer, "reminder_email_enabled");
        b["reminder_notification_enabled"] =
            reminderFlag(_remAnswer, "reminder_notification_enabled");
        _startSave(
            u"reminders"_s, [this, b] { return settingsDone(_repo->saveReminders(b)); },
            settingsText(u"admin.app.settings.rem_saved"_s, u"Đã lưu cài đặt nhắc nhở hết hạn."_s));
    }));
    column->addWidget(new WebCard(
        body, {.title = settingsText(u"admin.app.settings.reminders"_s, u"Nhắc nhở hết hạn"_s)}));

    // With nothing sent yet the whole card is left out instead of being shown empty.
    const QList<json::object> recent = asList(member(_remAnswer, "recent"));
    if (!recent.isEmpty()) {
        QVBoxLayout *list = nullptr;
        QWidget *listBody = settingsCardBody(list);
        listBody->setObjectName(u"remRecent"_s);
        for (const json::object &r : recent) {
            const json::value &recipient = member(r, "recipient");
            // The email stands in when the recipient is null; a recipient that is an empty string
            // is kept as it is. The parts read as time, dash, channel, then recipient.
            QLabel *line =
                kitLabel(asStr(member(r, "sent_at")) + u" — "_s + asStr(member(r, "channel")) +
                             u' ' + asStr(recipient.is_null() ? member(r, "email") : recipient),
                         12);
            line->setObjectName(u"remRecentLine"_s);
            line->setWordWrap(true);
            list->addWidget(line);
        }
        column->addWidget(
            new WebCard(listBody, {.title = settingsText(u"admin.app.settings.rem_recent"_s,
                                                         u"Nhắc nhở đã gửi gần đây"_s)}));
    }
    column->addStretch(1);
    return tab;
}
