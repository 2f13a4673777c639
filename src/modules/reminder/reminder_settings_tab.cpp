/*
 * Builds the delivery settings form and sends what was typed. The inputs write each change into
 * the page's fields, and a rebuilt form is filled from those fields, so typing survives a redraw.
 * Saving runs through _settingsActions into _saveSettings, which then has _reloadSettings drop the
 * old state and fetch again.
 */
#include "modules/reminder/reminder_page.h"

#include "core/base/api_client.h"
#include "core/base/flag_readings.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/lazy_tabs.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/reminder/reminder_repository.h"
#include "modules/reminder/reminder_ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Needs a loaded _settings.value, which is dereferenced at once.
QWidget *ReminderPage::_settingsTab()
{
    const Object &settings = *_settings.value;
    // The record is copied in once per load. Without the flag a redraw would put the stored values
    // over unsaved typing.
    if (!_settingsFilled) {
        _settingsFilled = true;
        _settingsActive = asFlag(member(settings, "is_active"));
        _settingsChatId = asStr(member(settings, "telegram_chat_id"));
    }
    // Without this right the fields still show their values but are disabled, and no save button
    // is made.
    const bool can = _canSettings();
    QVBoxLayout *column = nullptr;
    QWidget *tab = reminderTabColumn(column);

    auto *form = new QWidget;
    auto *rows = new QVBoxLayout(form);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *active = new QCheckBox(reminderText(u"reminder.settings_active"_s, u"Bật nhắc nhở"_s));
    active->setObjectName(u"settingsActive"_s);
    active->setChecked(_settingsActive);
    active->setEnabled(can);
    // The checkbox is the connection's context, so the connection ends with the widget while the
    // page's field keeps the value.
    connect(active, &QCheckBox::toggled, active, [this](bool on) { _settingsActive = on; });
    rows->addWidget(active);

    auto *chat = new QLineEdit(_settingsChatId);
    chat->setObjectName(u"settingsChatId"_s);
    chat->setEnabled(can);
    connect(chat, &QLineEdit::textChanged, chat,
            [this](const QString &text) { _settingsChatId = text; });
    rows->addWidget(formField(u"Telegram Chat ID"_s, chat));

    // The field holds only what was typed here, never a stored token; the placeholder alone tells
    // whether one is saved.
    auto *token = new QLineEdit(_settingsToken);
    token->setObjectName(u"settingsToken"_s);
    token->setEchoMode(QLineEdit::Password);
    token->setEnabled(can);
    token->setPlaceholderText(trueOrNumberOne(member(settings, "has_bot_token"))
                                  ? u"•••••••• ("_s +
                                        reminderText(u"reminder.token_saved"_s, u"đã lưu"_s) + u')'
                                  : u"123456789:ABC-xyz..."_s);
    connect(token, &QLineEdit::textChanged, token,
            [this](const QString &text) { _settingsToken = text; });
    rows->addWidget(formField(
        u"Telegram Bot Token"_s, token,
        {.help = reminderText(u"reminder.token_hint"_s, u"Để trống để giữ token hiện tại."_s)}));

    if (can) {
        auto *save = new WebButton(reminderText(u"common.luu"_s, u"Lưu"_s), [this] {
            _settingsActions->run([this] { return _saveSettings(); });
        });
        save->setObjectName(u"settingsSave"_s);
        _settingsActions->hold(save);
        auto *line = new QHBoxLayout;
        line->addStretch(1);
        line->addWidget(save);
        rows->addLayout(line);
    }
    column->addWidget(new WebCard(
        form, {.title = reminderText(u"reminder.settings_title"_s, u"Cấu hình nhắc nhở"_s),
               .accent = AppColor::primary}));
    column->addStretch(1);
    return tab;
}

QCoro::Task<> ReminderPage::_saveSettings()
{
    // Taken before the wait, because the page may be destroyed while the request runs; after that
    // no member may be touched.
    auto alive = _life.watch();
    json::object body;
    // The flag is sent as the number 1 or 0, not as a JSON boolean.
    body["is_active"] = _settingsActive ? 1 : 0;
    body["telegram_chat_id"] = toJson(_settingsChatId.trimmed());
    // An untouched token field is sent as an empty text, not left out.
    body["telegram_bot_token"] = toJson(_settingsToken.trimmed());
    co_await _repo->saveSettings(std::move(body));
    if (alive.expired())
        co_return;
    // Reached only when the save did not throw, so after a failure the typed values, token
    // included, are still in the form.
    _toast(reminderText(u"reminder.saved"_s, u"Đã lưu cấu hình."_s));
    co_await _reloadSettings();
}

QCoro::Task<> ReminderPage::_reloadSettings()
{
    // The typed token goes with the form it was typed in; the new form is filled from the answer.
    _settingsToken.clear();
    // Both resets come before the redraw and the fetch, so that the next form copies the new
    // answer instead of keeping the old fields.
    _settings.value.reset();
    _settingsFilled = false;
    _redraw(3);
    co_await _fetchSettings();
}
