/*
 * Fetches the modules from the server and draws one row per module with a checkbox that turns it
 * on or off. The page's _moduleRows ties the steps together: the load replaces it, the tab is
 * built from it, and a switch that succeeded edits it and then asks for a redraw. A click
 * therefore goes through the action runner to the repository, and its result returns to the screen
 * by way of the stored rows, not by the checkbox flipping itself.
 */
#include "modules/settings/settings_page.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/kit/app_theme.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_card.h"
#include "modules/settings/settings_repository.h"
#include "modules/settings/settings_ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QCoro::Task<> SettingsPage::_loadModules()
{
    // The page can be destroyed while the request is pending, so the watch is taken before the
    // await and tested before a member is touched again.
    auto alive = _life.watch();
    const Object answer = co_await _repo->modules();
    if (alive.expired())
        co_return;
    _moduleRows = asList(member(answer, "modules"));
    _markLoaded(u"modules"_s);
}

// Runs on _moduleActions: one switch at a time, every switch held until it answered.
QCoro::Task<> SettingsPage::_moduleSwitch(QString slug, bool value)
{
    auto alive = _life.watch();
    // If this call throws, the coroutine ends here and the stored rows keep the state they had.
    co_await _repo->moduleToggle(slug, value);
    if (alive.expired())
        co_return;
    for (json::object &row : _moduleRows)
        if (asStr(member(row, "slug")) == slug)
            row["is_active"] = value;
    _redraw(u"modules"_s);
}

QWidget *SettingsPage::_modulesTab()
{
    QVBoxLayout *column = nullptr;
    QWidget *tab = settingsColumn(column);
    QVBoxLayout *card = nullptr;
    QWidget *body = settingsCardBody(card);
    for (const json::object &row : _moduleRows) {
        const QString slug = asStr(member(row, "slug"));
        const QString name = asStr(member(row, "name"));
        const bool active = asFlag(member(row, "is_active"));
        auto *line = new QWidget;
        line->setObjectName(u"moduleRow"_s);
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 2, 0, 2);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(kitLabel(name, 14, {}, QFont::DemiBold));
        const QString description = asStr(member(row, "description"));
        if (!description.isEmpty()) {
            QLabel *d = kitLabel(description, 12);
            d->setObjectName(u"moduleDescription"_s);
            d->setWordWrap(true);
            QPalette p = d->palette();
            p.setColor(QPalette::WindowText, AppColor::secondary);
            d->setPalette(p);
            texts->addWidget(d);
        }
        h->addLayout(texts, 1);
        auto *toggle = new QCheckBox;
        toggle->setObjectName(u"moduleSwitch"_s);
        toggle->setProperty("slug", slug);
        toggle->setChecked(active);
        toggle->setAccessibleName(name);
        toggle->setEnabled(_canSettings());
        _moduleActions->hold(toggle);
        // The switch moves only once the server agreed.
        connect(toggle, &QCheckBox::clicked, this, [this, toggle, slug, active](bool) {
            // The click has already flipped the box, so it is put back to the drawn state. For an
            // active module the click unchecks it, this line checks it again, and !active sends
            // false. setChecked does not emit clicked, so the handler does not call itself.
            toggle->setChecked(active);
            _moduleActions->run([this, slug, active] { return _moduleSwitch(slug, !active); });
        });
        h->addWidget(toggle, 0, Qt::AlignVCenter);
        card->addWidget(line);
    }
    column->addWidget(
        new WebCard(body, {.title = settingsText(u"admin.app.settings.modules"_s, u"Modules"_s)}));
    column->addStretch(1);
    return tab;
}
