/*
 * Lists the site's languages and lets a permitted user switch, promote, delete or add them.
 * Everything drawn comes from _langAnswer, the last loaded answer, and no action edits it locally:
 * each one sends its request and then reloads the list. The row buttons and the add button are all
 * registered with the _langActions runner, which ties their availability to the running action.
 * Adding goes through a dialog first and hands only the final reload to that runner.
 */
#include "modules/settings/settings_page.h"

#include "core/a11y/widget_accessible.h"
#include "core/base/api_client.h"
#include "core/base/flag_readings.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/save_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_badge.h"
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

// Shared by the default-language badge and the star button that sets the default, so the two read
// as belonging together.
constexpr QColor kLangDefaultColor = argb(0xFF00A0FD);
constexpr char32_t kLangOnGlyph = 0xF205;   // toggle-on
constexpr char32_t kLangOffGlyph = 0xF204;  // toggle-off
constexpr char32_t kLangStarGlyph = 0xF005; // star

} // namespace

QCoro::Task<> SettingsPage::_loadLanguages()
{
    auto alive = _life.watch();
    Object answer = co_await _repo->languages();
    if (alive.expired())
        co_return;
    // The whole answer is kept because two parts are needed later: "languages" for the rows,
    // "available" for the add button and its dialog.
    _langAnswer = std::move(answer);
    _markLoaded(u"languages"_s);
}

// Runs on _langActions: a refusal is its error notice; the controls stay held through the reload.
QCoro::Task<> SettingsPage::_langAction(QCoro::Task<> request)
{
    // The request comes in as a ready task, so toggling, setting the default and deleting all
    // share this one ending.
    auto alive = _life.watch();
    // If the request throws, the coroutine ends here and the list is not reloaded, leaving the
    // rows as they were.
    co_await std::move(request);
    if (alive.expired())
        co_return;
    co_await _reloadAfterChange(u"languages"_s);
}

QWidget *SettingsPage::_languagesTab()
{
    // Without this permission the row buttons and the add button are not built at all, rather than
    // being shown disabled.
    const bool can = _canSettings();
    QVBoxLayout *column = nullptr;
    QWidget *tab = settingsColumn(column);
    QVBoxLayout *card = nullptr;
    QWidget *body = settingsCardBody(card);

    const QList<json::object> languages = asList(member(_langAnswer, "languages"));
    for (const json::object &lang : languages) {
        const qint64 id = asInt(member(lang, "id")).value_or(0);
        auto *row = new QWidget;
        row->setObjectName(u"langRow"_s);
        setAccessibleRowKey(row, asStr(member(lang, "name")));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        line->setSpacing(6);
        // Name and locale together, for example "English (en)".
        QLabel *name =
            kitLabel(asStr(member(lang, "name")) + u" ("_s + asStr(member(lang, "locale")) + u')');
        name->setObjectName(u"langName"_s);
        line->addWidget(name);
        if (languageFlag(member(lang, "is_default"))) {
            auto *mark =
                new WebBadge(settingsText(u"admin.app.settings.lang_default"_s, u"Mặc định"_s),
                             kLangDefaultColor);
            mark->setObjectName(u"langDefault"_s);
            line->addWidget(mark);
        }
        line->addStretch(1);
        if (can) {
            const bool active = languageFlag(member(lang, "is_active"));
            // The icon and colour show the present state, not the result of a press: an active
            // language has the toggle-on glyph in the success colour.
            auto *toggle = settingsRowButton(
                active ? kLangOnGlyph : kLangOffGlyph,
                active ? AppColor::success : AppColor::secondary,
                settingsText(u"admin.app.settings.lang_toggle"_s, u"Bật/tắt"_s), u"langToggle"_s,
                true, [this, id] {
                    // The request is made inside the inner function, so it is not created until
                    // the runner calls it. The id is copied into both lambdas because the loop
                    // variable is long gone by the time of the click.
                    _langActions->run([this, id] {
                        return _langAction(settingsDone(_repo->languageToggle(id)));
                    });
                });
            // Exposes the state as a plain property, as the glyph and colour are otherwise its
            // only signs.
            toggle->setProperty("on", active);
            const QList<WebButton *> buttons{
                toggle,
                settingsRowButton(
                    kLangStarGlyph, kLangDefaultColor,
                    settingsText(u"admin.app.settings.lang_set_default"_s, u"Đặt mặc định"_s),
                    u"langDefaultSet"_s, true,
                    [this, id] {
                        _langActions->run([this, id] {
                            return _langAction(settingsDone(_repo->languageSetDefault(id)));
                        });
                    }),
                settingsRowButton(Glyph::trash, AppColor::danger,
                                  settingsText(u"admin.app.common.xoa"_s, u"Xóa"_s),
                                  u"langDelete"_s, true, [this, id] {
                                      _langActions->run([this, id] {
                                          return _langAction(
                                              settingsDone(_repo->languageDelete(id)));
                                      });
                                  })};
            for (WebButton *button : buttons) {
                // Each button has to be registered, or it would stay usable while another language
                // action is under way.
                _langActions->hold(button);
                line->addWidget(button);
            }
        }
        card->addWidget(row);
    }
    if (languages.isEmpty()) {
        QLabel *empty =
            kitLabel(settingsText(u"admin.app.settings.lang_empty"_s, u"Chưa có ngôn ngữ nào."_s));
        empty->setObjectName(u"langEmpty"_s);
        card->addWidget(empty);
    }

    QList<QWidget *> actions;
    // The button appears only when there is something to add; the type check comes first because
    // get_object and empty need an object.
    const json::value &available = member(_langAnswer, "available");
    if (can && available.is_object() && !available.get_object().empty()) {
        const QString label = settingsText(u"admin.app.settings.lang_add"_s, u"Thêm ngôn ngữ"_s);
        // Opening the dialog does not go through the runner, so the handler asks busy() itself and
        // ignores the press while an action or its reload is running.
        auto *add = new WebButton(label, [this] {
            if (!_langActions->busy())
                _start(_langAddDialog());
        });
        add->setObjectName(u"langAdd"_s);
        add->setAccessibleName(label);
        _langActions->hold(add);
        actions << add;
    }
    column->addWidget(new WebCard(
        body, {.title = settingsText(u"admin.app.settings.languages"_s, u"Ngôn ngữ website"_s),
               .actions = actions}));
    column->addStretch(1);
    return tab;
}

// Asks for a locale and a name, stores the new language from within the dialog and reloads the
// list only if the server was changed. The choices come from the same "available" object that
// decided whether the add button was shown.
QCoro::Task<> SettingsPage::_langAddDialog()
{
    auto alive = _life.watch();
    FormDropdown<QString>::Options options;
    const json::value &available = member(_langAnswer, "available");
    if (available.is_object())
        for (const auto &entry : available.get_object())
            options.append({toQString(entry.key()), asStr(entry.value())});
    // The choice sits in shared storage because the dropdown's callback writes it and the save
    // callback reads it, and both are held by widgets instead of this coroutine.
    auto code = std::make_shared<std::optional<QString>>();
    // The first language is preselected, so saving without touching the dropdown sends that
    // locale. It must be read before the options are moved into the dropdown below.
    if (!options.isEmpty())
        *code = options.first().first;

    auto *dialog = new SaveDialog(
        settingsText(u"admin.app.settings.lang_add"_s, u"Thêm ngôn ngữ"_s), 420, window());
    dialog->setObjectName(u"langDialog"_s);
    auto *pick = formDropdown<QString>(*code, std::move(options),
                                       [code](std::optional<QString> v) { *code = std::move(v); });
    pick->setObjectName(u"langCode"_s);
    pick->setAccessibleName(settingsText(u"admin.app.settings.lang_add"_s, u"Thêm ngôn ngữ"_s));
    auto *name = new QLineEdit;
    name->setObjectName(u"langNameField"_s);
    dialog->body()->addWidget(pick);
    dialog->body()->addWidget(
        formField(settingsText(u"admin.app.settings.lang_name"_s, u"Tên (tuỳ chọn)"_s), name));
    dialog->setCreates();
    // The save callback captures the repository, not the page, so it does not touch the page's
    // members. The text and the choice are read when it runs, so each attempt sends what the
    // dialog holds then.
    dialog->setSave(
        [repo = _repo, code, name] {
            Object body;
            body["locale"] = toJson(code->value_or(QString()));
            body["name"] = toJson(name->text());
            return settingsDone(repo->languageStore(std::move(body)));
        },
        [this, life = _life.watch()](const QString &message) {
            // The message can arrive after the page is gone, so this callback carries a watch of
            // its own.
            if (!life.expired())
                _error(message);
        });
    // The left side waits for the dialog to finish and only then is the watch tested, so the check
    // covers the whole time it was open. A dialog that changed nothing on the server causes no
    // reload.
    if (!(co_await openSaveDialog(dialog)).changedServer() || alive.expired())
        co_return;
    // The row actions wait for the list with the new language.
    _langActions->run([this] { return _reloadAfterChange(u"languages"_s); });
}
