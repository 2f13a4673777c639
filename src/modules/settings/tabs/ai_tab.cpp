/*
 * Loads, draws and runs the actions of the AI tab. _loadAi stores the server's answer and the
 * editable texts, and _aiTab builds a new widget tree from them. The buttons start _aiAction or
 * _testAi on the shared _aiActions runner, which must exist before the tab is built; both end by
 * drawing the tab again, the first through a reload and the second from the answer already held.
 * Both coroutines check that the page still exists after each wait before they touch a member.
 */
#include "modules/settings/settings_page.h"

#include "core/base/api_client.h"
#include "core/base/check_failures.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/settings/settings_repository.h"
#include "modules/settings/settings_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Opaque, with red 0, green 160 and blue 253: the same colour that the platform box uses as a
// faint tint in its style sheet.
constexpr QColor kAiAccent = argb(0xFF00A0FD);

} // namespace

// A failed request throws before anything is stored, so the earlier answer stays and the tab is
// not marked as loaded. The API key gets no text here; the answer only tells, by
// `has_ai_translate_api_key`, whether one is stored.
QCoro::Task<> SettingsPage::_loadAi()
{
    // Taken before the wait, because the page may be destroyed while the request is pending and
    // `this` could not be asked afterwards.
    auto alive = _life.watch();
    Object answer = co_await _repo->ai();
    if (alive.expired())
        co_return;
    _aiAnswer = std::move(answer);
    // A reference into _aiAnswer, so it is taken after the move; replacing _aiAnswer while it is
    // in use would leave it dangling.
    const json::value &settings = member(_aiAnswer, "settings");
    _ctl(u"ai_translate_base_url"_s, asStr(member(settings, "ai_translate_base_url")));
    _ctl(u"ai_translate_model"_s, asStr(member(settings, "ai_translate_model")));
    _markLoaded(u"ai"_s);
}

// Runs on _aiActions: a refusal is its error notice; save, switch and test stay held through the
// reload.
QCoro::Task<> SettingsPage::_aiAction(QCoro::Task<> request, bool clearKey)
{
    auto alive = _life.watch();
    // If the request fails, the exception skips everything below: a typed key stays in its field
    // for another try, and no "saved" notice appears.
    co_await std::move(request);
    if (alive.expired())
        co_return;
    // Set for a save, which has just sent the key, and not for a switch between platform and own
    // settings. The text is emptied before the reload, so the redrawn field can show the
    // stored-key hint.
    if (clearKey)
        _ctl(u"ai_translate_api_key"_s)->setText(QString());
    co_await _reloadAfterChange(u"ai"_s);
    if (alive.expired())
        co_return;
    _notice(settingsText(u"admin.app.common.da_luu"_s, u"Đã lưu."_s));
}

// Failures end here as text in the tab and do not reach the runner, unlike those of _aiAction.
QCoro::Task<> SettingsPage::_testAi()
{
    auto alive = _life.watch();
    // Removes the previous result from view while the new test runs, so an old "OK" is not taken
    // for the new answer.
    _aiResult.clear();
    _redraw(u"ai"_s);
    try {
        const Object answer = co_await _repo->aiTest();
        if (alive.expired())
            co_return;
        const QString message = asStr(member(answer, "message"));
        // A success without a message still needs a text, since _aiTab draws no result line for an
        // empty _aiResult.
        _aiResult = message.isEmpty() ? u"OK"_s : message;
    } catch (...) {
        // A failure can also arrive after the page is gone, so this path needs its own check
        // before it writes to _aiResult.
        if (alive.expired())
            co_return;
        _aiResult = checkFailureText(std::current_exception());
    }
    _redraw(u"ai"_s);
}

// The two flags are read separately: `platform_configured` decides whether the box with the switch
// is shown, `use_platform` whether the own fields and the save button are left out. With the first
// true and the second false, both the box and the fields appear.
QWidget *SettingsPage::_aiTab()
{
    const bool usePlatform = isJsonTrue(member(_aiAnswer, "use_platform"));
    const bool offered = isJsonTrue(member(_aiAnswer, "platform_configured"));
    const json::value &settings = member(_aiAnswer, "settings");
    QVBoxLayout *column = nullptr;
    QWidget *tab = settingsColumn(column);
    QVBoxLayout *card = nullptr;
    QWidget *body = settingsCardBody(card);

    if (offered) {
        auto *box = new QWidget;
        box->setObjectName(u"aiPlatformBox"_s);
        box->setAutoFillBackground(false);
        // The selector by object name keeps the tint off the label and button inside the box, so
        // it must match the name set above. An alpha of 20 out of 255 is about 8 percent.
        box->setStyleSheet(
            u"#aiPlatformBox { background: rgba(0, 160, 253, 20); border-radius: 4px; }"_s);
        box->setAttribute(Qt::WA_StyledBackground, true);
        auto *line = new QHBoxLayout(box);
        line->setContentsMargins(10, 8, 10, 8);
        // Fills {m} in the platform text: a model "abc" reads "Đang dùng AI của nền tảng (abc)".
        // The text for own settings has no placeholder and takes no parameters.
        TParams params;
        params.append(qMakePair(u"m"_s, toJson(asStr(member(_aiAnswer, "platform_model")))));
        QLabel *mode = kitLabel(usePlatform ? t(u"admin.app.settings.ai_using_platform"_s,
                                                u"Đang dùng AI của nền tảng ({m})"_s, params)
                                            : settingsText(u"admin.app.settings.ai_using_own"_s,
                                                           u"Đang dùng cấu hình AI riêng"_s));
        mode->setObjectName(u"aiMode"_s);
        mode->setWordWrap(true);
        line->addWidget(mode, 1);
        const QString switchLabel =
            usePlatform
                ? settingsText(u"admin.app.settings.ai_use_own"_s, u"Dùng cấu hình riêng"_s)
                : settingsText(u"admin.app.settings.ai_use_platform"_s, u"Dùng AI của nền tảng"_s);
        auto *toggle = new WebButton(switchLabel,
                                     [this, usePlatform] {
                                         // The request is created inside the inner function, so
                                         // nothing is sent until the runner calls it.
                                         // `usePlatform` is captured by value: the press does what
                                         // the button's label said when it was drawn.
                                         _aiActions->run([this, usePlatform] {
                                             return _aiAction(
                                                 usePlatform ? settingsDone(_repo->aiUseOwn())
                                                             : settingsDone(_repo->aiUsePlatform()),
                                                 false);
                                         });
                                     },
                                     {.color = kAiAccent});
        toggle->setObjectName(u"aiSwitch"_s);
        // Buttons are made anew at each redraw, so each new one has to be put under the runner's
        // hold again.
        _aiActions->hold(toggle);
        line->addWidget(toggle);
        card->addWidget(box);
    }

    if (!usePlatform) {
        QLineEdit *base = _boundLine(u"ai_translate_base_url"_s);
        base->setEnabled(_canSettings());
        card->addWidget(
            formField(settingsText(u"admin.app.settings.ai_base_url"_s, u"Base URL"_s), base));
        QLineEdit *key = _boundLine(u"ai_translate_api_key"_s);
        key->setEchoMode(QLineEdit::Password);
        key->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                 Qt::ImhNoPredictiveText);
        key->setEnabled(_canSettings());
        // The hint is a placeholder and not the field's text, so its dots can never be sent back
        // as a key by a save.
        if (isJsonTrue(member(settings, "has_ai_translate_api_key")))
            key->setPlaceholderText(settingsSavedHint());
        card->addWidget(
            formField(settingsText(u"admin.app.settings.ai_api_key"_s, u"API key"_s), key));
        QLineEdit *model = _boundLine(u"ai_translate_model"_s);
        model->setEnabled(_canSettings());
        card->addWidget(
            formField(settingsText(u"admin.app.settings.ai_model"_s, u"Model"_s), model));
    }

    auto *buttons = new QWidget;
    auto *line = new QHBoxLayout(buttons);
    line->setContentsMargins(0, 4, 0, 0);
    line->setSpacing(8);
    if (!usePlatform) {
        // Without the right to change settings the button is still drawn, but with an empty
        // handler.
        auto *save = new WebButton(
            settingsText(u"admin.app.common.luu"_s, u"Lưu"_s),
            _canSettings() ? std::function<void()>([this] {
                _aiActions->run([this] {
                    // Built when the action runs, from the shared texts rather than the line
                    // edits, so it carries what is typed by then. All three members are always
                    // sent; a key field left untouched goes out as an empty string.
                    Object body;
                    body["ai_translate_base_url"] =
                        toJson(_ctl(u"ai_translate_base_url"_s)->text());
                    body["ai_translate_api_key"] = toJson(_ctl(u"ai_translate_api_key"_s)->text());
                    body["ai_translate_model"] = toJson(_ctl(u"ai_translate_model"_s)->text());
                    return _aiAction(settingsDone(_repo->saveAi(std::move(body))), true);
                });
            })
                           : nullptr,
            {.color = AppColor::primary});
        save->setObjectName(u"aiSave"_s);
        _aiActions->hold(save);
        line->addWidget(save);
    }
    // Offered in both modes, as the request does not depend on the fields above.
    auto *test = new WebButton(settingsText(u"admin.app.settings.ai_test"_s, u"Test kết nối"_s),
                               [this] { _aiActions->run([this] { return _testAi(); }); },
                               {.color = kAiAccent});
    test->setObjectName(u"aiTest"_s);
    _aiActions->hold(test);
    line->addWidget(test);
    line->addStretch(1);
    card->addWidget(buttons);

    // Kept in a member because the whole tab is rebuilt at each redraw; a label alone would lose
    // the text.
    if (!_aiResult.isEmpty()) {
        QLabel *result = kitLabel(_aiResult);
        result->setObjectName(u"aiResult"_s);
        result->setWordWrap(true);
        card->addWidget(result);
    }

    column->addWidget(
        new WebCard(body, {.title = settingsText(u"admin.app.settings.ai"_s, u"Tích hợp AI"_s)}));
    column->addStretch(1);
    return tab;
}
