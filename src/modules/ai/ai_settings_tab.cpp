/*
 * Fills a form from the stored settings, sends it back, and runs the connection test and the
 * switch between own and shared configuration. `_loadSettings` writes the answer into the fields,
 * and `_buildSettings` then decides which view shows and what may be edited. Saving and switching
 * drop `_settings` and load again, so the form ends up showing what the server holds. The buttons
 * start their work through one shared `_runner`. Each coroutine that goes on using the tab after a
 * request checks a weak copy of `_alive` first.
 */
#include "modules/ai/ai_settings_tab.h"

#include "core/base/api_client.h"
#include "core/base/check_failures.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/latest_load.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/lazy_tabs.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/plain_notice.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/ai/ai_repository.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QLineEdit *aiSettingsLine(const QString &name, const QString &label)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    return edit;
}

} // namespace

AiSettingsTab::AiSettingsTab(ModuleContext ctx, AiRepository &repo, AiErrorSink report,
                             std::function<bool()> errorHeld, QWidget *parent)
    : AiTab(parent), _ctx(std::move(ctx)), _repo(&repo), _report(std::move(report)),
      _errorHeld(std::move(errorHeld)),
      _runner(new ActionRunner(this, [this] { return _reload(); }))
{
    setObjectName(u"aiSettingsTab"_s);
    _views = new QStackedLayout(this);
    _loading = lazyLoadingText();
    _views->addWidget(_loading);

    QVBoxLayout *column = nullptr;
    _form = aiTabColumn(column);
    // Stays empty above the card until `_buildSettings` finds that the platform offers a
    // configuration.
    _platformSlot = new QVBoxLayout;
    _platformSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_platformSlot);

    auto *fields = new QWidget;
    auto *fieldColumn = new QVBoxLayout(fields);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->setSpacing(12);
    // The labels name technical settings and stay as they are in every language.
    _provider = aiSettingsLine(u"aiProvider"_s, u"Provider"_s);
    _model = aiSettingsLine(u"aiModel"_s, u"Model"_s);
    fieldColumn->addWidget(
        formRow({formField(u"Provider"_s, _provider), formField(u"Model"_s, _model)}));
    _apiKey = aiSettingsLine(u"aiApiKey"_s, u"API Key"_s);
    _apiKey->setEchoMode(QLineEdit::Password);
    _apiKey->setStyleSheet(u"lineedit-password-character: 8226;"_s);
    fieldColumn->addWidget(formField(u"API Key"_s, _apiKey));
    _endpoint = aiSettingsLine(u"aiEndpoint"_s, u"API Endpoint"_s);
    fieldColumn->addWidget(formField(u"API Endpoint"_s, _endpoint));
    _maxTokens = aiSettingsLine(u"aiMaxTokens"_s, u"Max tokens"_s);
    // A hint for on-screen keyboards only. Other text can still be typed, so `maxTokensValue` has
    // to cope with it.
    _maxTokens->setInputMethodHints(Qt::ImhDigitsOnly);
    _temperature = aiSettingsLine(u"aiTemperature"_s, u"Temperature"_s);
    _temperature->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    fieldColumn->addWidget(formRow(
        {formField(u"Max tokens"_s, _maxTokens), formField(u"Temperature"_s, _temperature)}));
    const QString activeText = aiText("kich_hoat", u"Kích hoạt"_s);
    _activeBox = new QCheckBox(activeText);
    _activeBox->setObjectName(u"aiActive"_s);
    _activeBox->setAccessibleName(activeText);
    // Keeps `_active` in step with the tick; `_body` reads the flag, not the box.
    connect(_activeBox, &QCheckBox::toggled, this, [this](bool on) { _active = on; });
    fieldColumn->addWidget(_activeBox);

    _actions = new QWidget;
    auto *actionRow = new QHBoxLayout(_actions);
    actionRow->setContentsMargins(0, 4, 0, 0);
    actionRow->setSpacing(8);
    actionRow->addStretch(1);
    const QString testText = aiText("kiem_tra", u"Kiểm tra kết nối"_s);
    auto *test =
        new WebButton(testText, [this] { _runner->run([this] { return _testConnection(); }); },
                      {.icon = AiGlyph::signal, .outlined = true});
    test->setObjectName(u"aiTestConnection"_s);
    test->setAccessibleName(testText);
    _runner->hold(test);
    actionRow->addWidget(test);
    const QString saveText = t(u"admin.app.common.luu"_s, u"Lưu"_s);
    _saveButton = new WebButton(saveText, [this] { _runner->run([this] { return _save(); }); },
                                {.icon = Glyph::floppyDisk});
    _saveButton->setObjectName(u"aiSave"_s);
    _saveButton->setAccessibleName(saveText);
    _runner->hold(_saveButton);
    actionRow->addWidget(_saveButton);
    fieldColumn->addWidget(_actions);
    auto *card = new WebCard(fields);
    card->setObjectName(u"aiSettingsCard"_s);
    column->addWidget(card);
    column->addStretch(1);
    _views->addWidget(_form);
    // Without an answer this shows the loading text, or the form at once if the page already holds
    // an error.
    _buildSettings();
}

AiSettingsTab::~AiSettingsTab()
{
    _alive.reset();
}

bool AiSettingsTab::_canManage() const
{
    return _ctx.can(u"ai.settings.manage"_s);
}

double AiSettingsTab::temperatureValue(const QString &text)
{
    QString typed = text.trimmed();
    typed.replace(u',', u'.');
    bool ok = false;
    const double value = typed.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.7;
}

// " 2048 " gives 2048. Empty text, "1.5", "2k" and a number too large for 64 bits all fail to
// parse and give 4096.
qint64 AiSettingsTab::maxTokensValue(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 4096;
}

void AiSettingsTab::load()
{
    runDetached(_loadSettings());
}

QCoro::Task<> AiSettingsTab::_loadSettings()
{
    const std::weak_ptr<void> alive = _alive;
    json::object answer;
    try {
        answer = co_await _repo->settings();
    } catch (const ApiException &e) {
        // The report comes back to this tab: the page sets its red line and calls `errorChanged`,
        // which runs `_buildSettings`. With an error held, the form then shows even though there
        // are no settings.
        if (!alive.expired())
            _report(e.message());
        co_return;
    }
    if (alive.expired())
        co_return;
    // Kept before the fields are filled and the view is built, since both read from `_settings`.
    _settings = std::move(answer);
    const json::value &settings = member(*_settings, "settings");
    const QString provider = asStr(member(settings, "provider"));
    // An empty provider is filled with a default in the field itself, so the next save sends that
    // default.
    _provider->setText(provider.isEmpty() ? u"openai"_s : provider);
    _model->setText(asStr(member(settings, "model")));
    _endpoint->setText(asStr(member(settings, "api_endpoint")));
    _maxTokens->setText(asStr(member(settings, "max_tokens")));
    _temperature->setText(asStr(member(settings, "temperature")));
    // Written back as 1 or 0: a stored "1" must not come back unticked.
    _active = asFlag(member(settings, "is_active"));
    // `toggled` fires only when the tick changes, so `_active` is also assigned directly above.
    _activeBox->setChecked(_active);
    _buildSettings();
}

// Needs `_settings` to be set, which `_buildSettings` checks before the call. The card offers the
// opposite of the current state, and only to those who may manage the settings.
QWidget *AiSettingsTab::_platformCard()
{
    const json::object &a = *_settings;
    const bool usingPlatform = isJsonTrue(member(a, "use_platform"));
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel *line = kitLabel(
        usingPlatform ? aiText("dang_dung_platform", u"Đang dùng cấu hình AI của super admin."_s)
                      : aiText("co_platform", u"Super admin đã cấu hình AI dùng chung."_s));
    line->setObjectName(u"aiPlatformLine"_s);
    line->setWordWrap(true);
    row->addWidget(line, 1);
    if (_canManage()) {
        QPushButton *button =
            usingPlatform
                ? aiTextButton(aiText("dung_rieng", u"Dùng của riêng tôi"_s), u"aiUseOwn"_s)
                : aiTextButton(aiText("dung_platform", u"Dùng của super admin"_s),
                               u"aiUsePlatform"_s);
        // The state is captured by value, so the button keeps the meaning it was drawn with. A
        // switch that succeeds loads the settings again and builds a new card.
        connect(button, &QPushButton::clicked, this, [this, usingPlatform] {
            _runner->run(
                [this, usingPlatform] { return usingPlatform ? _useOwn() : _usePlatform(); });
        });
        _runner->hold(button);
        row->addWidget(button);
    }
    auto *card = new WebCard(body, {.accent = AppColor::info});
    card->setObjectName(u"aiPlatformCard"_s);
    return card;
}

// Chooses the view from two facts. With neither an answer nor an error, the loading text shows and
// nothing else is touched. With an answer, or with an error alone, the form shows; in the error
// case the fields keep the text they had. It can run again at any time, as it replaces the
// platform card and sets the rest anew.
void AiSettingsTab::_buildSettings()
{
    if (!_settings && !_errorHeld()) {
        _views->setCurrentWidget(_loading);
        return;
    }
    // Removed on each pass, so a card does not outlast an answer that no longer reports a platform
    // configuration. It is hidden first because `deleteLater` takes effect only later.
    if (_platform) {
        _platform->hide();
        _platform->deleteLater();
        _platform = nullptr;
    }
    if (_settings && isJsonTrue(member(*_settings, "platform_configured"))) {
        _platform = _platformCard();
        _platformSlot->addWidget(_platform);
    }
    const bool manage = _canManage();
    // Disabled fields still show their values, so users without the right can read them.
    for (QWidget *field : {static_cast<QWidget *>(_provider), static_cast<QWidget *>(_model),
                           static_cast<QWidget *>(_apiKey), static_cast<QWidget *>(_endpoint),
                           static_cast<QWidget *>(_maxTokens), static_cast<QWidget *>(_temperature),
                           static_cast<QWidget *>(_activeBox)})
        field->setEnabled(manage);
    // The answer's flag only tells that a key exists. The placeholder shows this while the field
    // itself stays empty, and `_body` sends no key for an empty field.
    const bool stored =
        _settings && isJsonTrue(member(member(*_settings, "settings"), "has_api_key"));
    _apiKey->setPlaceholderText(stored ? u"•••••••• ("_s + aiText("da_luu_flag", u"đã lưu"_s) + u')'
                                       : QString());
    _actions->setVisible(manage);
    _views->setCurrentWidget(_form);
}

// Reads the fields as they are now. Number fields that do not parse are sent as their defaults,
// and the flag goes out as 1 or 0.
json::object AiSettingsTab::_body() const
{
    json::object body;
    body["provider"] = toJson(_provider->text());
    body["model"] = toJson(_model->text());
    body["api_endpoint"] = toJson(_endpoint->text());
    body["max_tokens"] = maxTokensValue(_maxTokens->text());
    body["temperature"] = temperatureValue(_temperature->text());
    body["is_active"] = _active ? 1 : 0;
    const QString key = _apiKey->text();
    // An untouched field leaves `api_key` out of the request altogether instead of sending an
    // empty one.
    if (!key.isEmpty())
        body["api_key"] = toJson(key);
    return body;
}

QCoro::Task<> AiSettingsTab::_save()
{
    // Asked again here although the button is hidden without the right, since the method is public
    // and can be called directly.
    if (!_canManage())
        co_return;
    const std::weak_ptr<void> alive = _alive;
    // Built before the wait, so typing during the request does not change what is sent. An
    // exception from the request leaves this coroutine at that point: there is no "saved" message,
    // and the typed key stays in its field.
    json::object body = _body();
    co_await _repo->saveSettings(std::move(body));
    if (alive.expired())
        co_return;
    const QString saved = aiText("da_luu", u"Đã lưu cài đặt AI."_s);
    showSnack(this, saved);
    co_await _reload();
}

// Clearing `_settings` makes `present()` false and brings back the loading text, unless the page
// holds an error. The fields other than the key keep their old text until the new answer
// overwrites them.
QCoro::Task<> AiSettingsTab::_reload()
{
    // The typed key goes once it may be stored.
    _settings.reset();
    _apiKey->clear();
    _buildSettings();
    co_await _loadSettings();
}

// Sends none of the typed values, as the request body is empty. Every exception is caught here, so
// none reaches the runner, and the form is not loaded again.
QCoro::Task<> AiSettingsTab::_testConnection()
{
    const std::weak_ptr<void> alive = _alive;
    json::object answer;
    try {
        answer = co_await _repo->testConnection();
    } catch (...) {
        // The test stores nothing: its failure is told as it is, and what is typed stays.
        if (!alive.expired())
            showSnack(this, checkFailureText(std::current_exception()), {.error = true});
        co_return;
    }
    if (alive.expired())
        co_return;
    // The server's own wording is preferred; the fixed text is used when it sends none.
    const QString message = asStr(member(answer, "message"));
    showPlainNotice(this,
                    message.isEmpty() ? aiText("ket_noi_ok", u"Kết nối thành công."_s) : message);
}

QCoro::Task<> AiSettingsTab::_usePlatform()
{
    co_await _switch(true);
}

QCoro::Task<> AiSettingsTab::_useOwn()
{
    co_await _switch(false);
}

// An exception from the request passes to the caller with `_settings` untouched, so the form stays
// as it was. Only after success are the settings dropped and loaded again.
QCoro::Task<> AiSettingsTab::_switch(bool platform)
{
    const std::weak_ptr<void> alive = _alive;
    if (platform)
        co_await _repo->usePlatform();
    else
        co_await _repo->useOwn();
    if (alive.expired())
        co_return;
    // Unlike `_reload`, this does not clear the key field, so a key typed but not yet saved
    // survives the switch.
    _settings.reset();
    _buildSettings();
    co_await _loadSettings();
}
