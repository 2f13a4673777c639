/*
 * Fills and saves the site-wide settings: contact details, homepage texts, social links and
 * analytics ids. Text values travel through the page's shared controls, which a load fills, the
 * fields edit and the save collects by the same key list. The homepage statistics switch is a
 * checkbox and so goes its own way through _statsEnabled, which is read from the answer and added
 * to the request by hand.
 */
#include "modules/settings/settings_page.h"

#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_card.h"
#include "modules/settings/settings_repository.h"
#include "modules/settings/settings_ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A text field on this tab works only if its key is listed here, because the load and the save
// both go by this list. "homepage_stats_enabled" is absent on purpose of its type: it is a flag
// held in _statsEnabled, not a control's text.
const QStringList &generalKeys()
{
    static const QStringList keys{u"site_name"_s,
                                  u"site_description"_s,
                                  u"site_email"_s,
                                  u"site_phone"_s,
                                  u"social_facebook"_s,
                                  u"social_youtube"_s,
                                  u"social_zalo"_s,
                                  u"social_tiktok"_s,
                                  u"social_instagram"_s,
                                  u"google_analytics_id"_s,
                                  u"facebook_pixel_id"_s,
                                  u"homepage_hero_title"_s,
                                  u"homepage_hero_subtitle"_s};
    return keys;
}

} // namespace

QCoro::Task<> SettingsPage::_loadGeneral()
{
    // Taken before the request so that the check after it can tell whether the page still exists;
    // everything below writes to members.
    auto alive = _life.watch();
    const Object answer = co_await _repo->general();
    if (alive.expired())
        co_return;
    const Object settings = asMap(member(answer, "settings"));
    _fill(settings, generalKeys());
    // The flag has to be set before the tab is marked as loaded, as the checkbox takes its
    // starting state from it.
    _statsEnabled = asFlag(member(settings, "homepage_stats_enabled"));
    _markLoaded(u"general"_s);
}

QWidget *SettingsPage::_generalTab()
{
    // No field here is secret, so _settingsField() gets an empty map where the email tab passes
    // its loaded settings. The reference held by the lambda is good because the lambda is called
    // only while this function runs.
    const Object none;
    const auto field = [this, &none](const QString &key, const QString &label) {
        return _settingsField(key, label, false, none);
    };
    QVBoxLayout *column = nullptr;
    QWidget *tab = settingsColumn(column);

    QVBoxLayout *site = nullptr;
    QWidget *siteBody = settingsCardBody(site);
    site->addWidget(formRow(
        {field(u"site_name"_s, settingsText(u"admin.app.settings.site_name"_s, u"Tên website"_s)),
         field(u"site_email"_s, u"Email"_s)}));
    site->addWidget(formRow(
        {field(u"site_phone"_s, settingsText(u"admin.app.settings.phone"_s, u"Điện thoại"_s)),
         field(u"site_description"_s,
               settingsText(u"admin.app.settings.description"_s, u"Mô tả"_s))}));
    site->addWidget(
        formRow({field(u"homepage_hero_title"_s,
                       settingsText(u"admin.app.settings.hero_title"_s, u"Tiêu đề hero"_s)),
                 field(u"homepage_hero_subtitle"_s,
                       settingsText(u"admin.app.settings.hero_subtitle"_s, u"Mô tả hero"_s))}));
    auto *stats = new QCheckBox(
        settingsText(u"admin.app.settings.stats_enabled"_s, u"Hiện thống kê trên trang chủ"_s));
    stats->setObjectName(u"homepage_stats_enabled"_s);
    // Set before the signal is connected, so showing the stored state does not count as a user's
    // change.
    stats->setChecked(_statsEnabled);
    stats->setEnabled(_canSettings());
    // Each toggle goes straight into the member, so an unsaved tick survives a rebuild of the tab
    // and the save needs no pointer to the checkbox. With the page as context object, the
    // connection ends when the page does.
    connect(stats, &QCheckBox::toggled, this, [this](bool on) { _statsEnabled = on; });
    site->addWidget(stats);
    column->addWidget(new WebCard(
        siteBody, {.title = settingsText(u"admin.app.settings.general"_s, u"Thông tin chung"_s)}));

    QVBoxLayout *social = nullptr;
    QWidget *socialBody = settingsCardBody(social);
    social->addWidget(formRow(
        {field(u"social_facebook"_s, u"Facebook"_s), field(u"social_youtube"_s, u"YouTube"_s)}));
    social->addWidget(
        formRow({field(u"social_zalo"_s, u"Zalo"_s), field(u"social_tiktok"_s, u"TikTok"_s),
                 field(u"social_instagram"_s, u"Instagram"_s)}));
    column->addWidget(new WebCard(
        socialBody, {.title = settingsText(u"admin.app.settings.social"_s, u"Mạng xã hội"_s)}));

    QVBoxLayout *analytics = nullptr;
    QWidget *analyticsBody = settingsCardBody(analytics);
    analytics->addWidget(formRow({field(u"google_analytics_id"_s, u"Google Analytics ID"_s),
                                  field(u"facebook_pixel_id"_s, u"Facebook Pixel ID"_s)}));
    column->addWidget(new WebCard(
        analyticsBody, {.title = settingsText(u"admin.app.settings.analytics"_s, u"Phân tích"_s)}));

    column->addWidget(_saveBar(settingsText(u"admin.app.common.luu"_s, u"Lưu"_s), [this] {
        // Gathered at the press of the button, before _startSave() is called, so the request holds
        // the values as they stood at that moment.
        Object body = _collect(generalKeys());
        // Sent as the text "1" or "0", not as a JSON boolean. It must be added here because the
        // collected keys do not include it.
        body["homepage_stats_enabled"] = _statsEnabled ? "1" : "0";
        // The callback owns a copy of the body, as the local one ends with this handler. Unlike
        // the currency save, this one does not reload: the controls already hold what was sent.
        _startSave(
            u"general"_s, [this, body] { return settingsDone(_repo->saveGeneral(body)); },
            settingsText(u"admin.app.settings.saved_general"_s, u"Đã lưu cài đặt chung."_s));
    }));
    column->addStretch(1);
    return tab;
}
