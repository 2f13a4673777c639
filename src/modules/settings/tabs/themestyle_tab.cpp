/*
 * Loads the look of the website into text controls, one per key, and saves them together as one
 * body. The table kThemeKeys drives both ends: the load walks it to fill the controls, and the
 * save collects the same keys from them. The tab in between draws its fields by hand, key by key.
 * The view right decides whether the fields can be edited and whether there is a save action at
 * all.
 */
#include "modules/settings/settings_page.h"

#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_card.h"
#include "modules/settings/settings_repository.h"
#include "modules/settings/settings_ui.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct ThemeKey {
    const char16_t *key;
    const char16_t *initial; // none: the brand colour
};

// A key listed here is filled by the load and sent by the save, but it also needs a field in
// _themestyleTab to be seen. The one null entry, primary_color, is what selects the brand colour
// in _loadThemestyle.
constexpr ThemeKey kThemeKeys[] = {
    {u"theme_name", u"default"},   {u"primary_color", nullptr}, {u"secondary_color", u"#00A0FD"},
    {u"accent_color", u"#FF914D"}, {u"font_family", u""},       {u"custom_css", u""},
    {u"custom_head", u""},         {u"custom_footer", u""},
};

QStringList themeKeyList()
{
    QStringList keys;
    for (const ThemeKey &k : kThemeKeys)
        keys << QString::fromUtf16(k.key);
    return keys;
}

} // namespace

QCoro::Task<> SettingsPage::_loadThemestyle()
{
    auto alive = _life.watch();
    const Object answer = co_await _repo->themestyle();
    if (alive.expired())
        co_return;
    const Object style = asMap(member(answer, "style"));
    for (const ThemeKey &k : kThemeKeys) {
        const QString key = QString::fromUtf16(k.key);
        const QString stored = asStr(member(style, key.toStdString()));
        // A stored value wins, then the table's initial text, then the brand colour. With nothing
        // stored, secondary_color becomes #00A0FD, while primary_color takes the brand colour's
        // name in capitals, the way the table writes its colours. The chosen default sits in the
        // control like typed text, so the next save sends it.
        _ctl(key, !stored.isEmpty() ? stored
                  : k.initial       ? QString::fromUtf16(k.initial)
                                    : AppColor::brand.name().toUpper());
    }
    _markLoaded(u"themestyle"_s);
}

QWidget *SettingsPage::_themestyleTab()
{
    const bool canView = _ctx.can(u"themestyle.view"_s);
    QVBoxLayout *column = nullptr;
    QWidget *tab = settingsColumn(column);
    QVBoxLayout *card = nullptr;
    QWidget *body = settingsCardBody(card);

    // Both helpers tie a field to its key's control, so the values filled by the load appear here
    // and edits are what _collect picks up.
    const auto line = [this, canView](const QString &key, const QString &label) {
        QLineEdit *edit = _boundLine(key);
        edit->setEnabled(canView);
        return formField(label, edit);
    };
    const auto text = [this, canView](const QString &key, const QString &label, int lines) {
        // Code for the website, kept and sent as typed, never shown as anything but text.
        QPlainTextEdit *edit = _boundText(key, lines);
        edit->setEnabled(canView);
        return formField(label, edit);
    };
    card->addWidget(
        line(u"theme_name"_s, settingsText(u"admin.app.settings.ts_theme"_s, u"Theme"_s)));
    card->addWidget(formRow(
        {line(u"primary_color"_s, settingsText(u"admin.app.settings.ts_primary"_s, u"Màu chính"_s)),
         line(u"secondary_color"_s,
              settingsText(u"admin.app.settings.ts_secondary"_s, u"Màu phụ"_s)),
         line(u"accent_color"_s, settingsText(u"admin.app.settings.ts_accent"_s, u"Màu nhấn"_s))}));
    card->addWidget(
        line(u"font_family"_s, settingsText(u"admin.app.settings.ts_font"_s, u"Font chữ"_s)));
    card->addWidget(text(u"custom_css"_s, u"Custom CSS"_s, 4));
    card->addWidget(text(u"custom_head"_s, u"Custom <head>"_s, 3));
    card->addWidget(text(u"custom_footer"_s, u"Custom footer (trước body đóng)"_s, 3));
    // Stays an empty function without the view right, so _saveBar is given no action to run.
    std::function<void()> save;
    // Code that goes into the website is saved only by who may both see and manage it.
    if (canView)
        save = [this] {
            // The values are collected inside the function passed on, that is when the save runs,
            // not when the tab is drawn.
            _startSave(
                u"themestyle"_s,
                [this] { return settingsDone(_repo->saveThemestyle(_collect(themeKeyList()))); },
                settingsText(u"admin.app.settings.ts_saved"_s, u"Đã lưu theme style."_s));
        };
    card->addWidget(_saveBar(settingsText(u"admin.app.common.luu"_s, u"Lưu"_s), std::move(save)));

    column->addWidget(new WebCard(
        body, {.title = settingsText(u"admin.app.settings.themestyle"_s, u"Giao diện"_s)}));
    column->addStretch(1);
    return tab;
}
