/*
 * Loads, edits and saves the mail settings, showing only the fields of the chosen provider. The
 * provider lives in the text of the "email_provider" control: the dropdown writes it there and
 * asks for a redraw, and the rebuilt tab reads it back to choose the provider card. Secret keys
 * take a separate path, as they are left out of the fill after a load and forgotten after a save.
 * The loaded map stays in _emailSettings because the fields and the forgetting of secrets both
 * need it.
 */
#include "modules/settings/settings_page.h"

#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_card.h"
#include "modules/settings/settings_repository.h"
#include "modules/settings/settings_ui.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The one list behind both the fill and the save: a field whose key is missing here is neither
// filled from the answer nor collected into the request. It is built on first use and lives until
// the program ends, so returning a reference is fine.
const QStringList &emailKeys()
{
    static const QStringList keys{u"email_provider"_s,
                                  u"protocol"_s,
                                  u"smtp_host"_s,
                                  u"smtp_port"_s,
                                  u"smtp_user"_s,
                                  u"smtp_pass"_s,
                                  u"smtp_crypto"_s,
                                  u"mail_type"_s,
                                  u"smtp_from_email"_s,
                                  u"smtp_from_name"_s,
                                  u"brevo_api_key"_s,
                                  u"brevo_from_email"_s,
                                  u"brevo_from_name"_s,
                                  u"gmail_client_id"_s,
                                  u"gmail_client_secret"_s,
                                  u"gmail_from_email"_s,
                                  u"gmail_from_name"_s,
                                  u"zeptomail_api_key"_s,
                                  u"zeptomail_from_email"_s,
                                  u"zeptomail_from_name"_s,
                                  u"zepto_api_key"_s,
                                  u"zepto_api_host"_s,
                                  u"zepto_api_from_email"_s,
                                  u"zepto_api_from_name"_s,
                                  u"notify_emails"_s};
    return keys;
}

// Each of these must also be in emailKeys(), or its value would not be sent. A new secret has to
// be added to both lists; if it were only in the other one, it would be filled in like a plain
// setting.
const QStringList &emailSecretKeys()
{
    static const QStringList keys{u"smtp_pass"_s, u"brevo_api_key"_s, u"gmail_client_secret"_s,
                                  u"zeptomail_api_key"_s, u"zepto_api_key"_s};
    return keys;
}

// Pairs of stored value and shown label. The list feeds the dropdown and also decides which
// providers get a card, so a new entry needs its own branch in _emailProviderCard(); without one
// it would land in the final else and show the "zepto" fields.
const QList<std::pair<QString, QString>> &emailProviders()
{
    static const QList<std::pair<QString, QString>> providers{{u"smtp"_s, u"SMTP"_s},
                                                              {u"brevo"_s, u"Brevo"_s},
                                                              {u"gmail"_s, u"Gmail API"_s},
                                                              {u"zeptomail"_s, u"ZeptoMail"_s},
                                                              {u"zepto"_s, u"Zepto"_s}};
    return providers;
}

} // namespace

QCoro::Task<> SettingsPage::_loadEmail()
{
    auto alive = _life.watch();
    const Object answer = co_await _repo->email();
    if (alive.expired())
        co_return;
    // Kept before the fill because each field built by _emailField() is handed this map, and so is
    // _forgetSecrets() after a save.
    _emailSettings = asMap(member(answer, "settings"));
    // A copy, so the removals below leave the shared static list whole for the save. Of the 25
    // keys the 5 secret ones drop out and 20 remain to be filled.
    QStringList plain = emailKeys();
    for (const QString &secret : emailSecretKeys())
        plain.removeAll(secret);
    _fill(_emailSettings, plain);
    _markLoaded(u"email"_s);
}

QWidget *SettingsPage::_emailField(const QString &key, const QString &label, bool secret)
{
    return _settingsField(key, label, secret, _emailSettings);
}

QWidget *SettingsPage::_emailProviderCard()
{
    // The control is read here, not _emailSettings, so a provider chosen but not yet saved already
    // decides which fields appear.
    QString provider = _ctl(u"email_provider"_s)->text();
    if (provider.isEmpty())
        provider = u"smtp"_s;
    QString title;
    // Turns the stored value into its label, for example "gmail" into "Gmail API". A value outside
    // the list leaves the title empty.
    for (const auto &[value, label] : emailProviders())
        if (value == provider)
            title = label;
    // An unknown provider gets no card at all, and the caller must cope with the null. This also
    // narrows the branches below to the listed values.
    if (title.isEmpty())
        return nullptr;
    QVBoxLayout *card = nullptr;
    QWidget *body = settingsCardBody(card);
    const QString fromEmail = u"From email"_s;
    const QString fromName = u"From name"_s;
    if (provider == u"smtp"_s) {
        card->addWidget(formRow(
            {_emailField(u"smtp_host"_s, u"SMTP Host"_s), _emailField(u"smtp_port"_s, u"Port"_s)}));
        card->addWidget(formRow(
            {_emailField(u"smtp_user"_s, u"Username"_s),
             _emailField(u"smtp_pass"_s,
                         settingsText(u"admin.app.common.mat_khau"_s, u"Mật khẩu"_s), true)}));
        card->addWidget(formRow({_emailField(u"smtp_crypto"_s, u"Mã hoá (tls/ssl)"_s),
                                 _emailField(u"mail_type"_s, u"Mail type"_s)}));
        card->addWidget(formRow({_emailField(u"smtp_from_email"_s, fromEmail),
                                 _emailField(u"smtp_from_name"_s, fromName)}));
    } else if (provider == u"brevo"_s) {
        card->addWidget(_emailField(u"brevo_api_key"_s, u"API key"_s, true));
        card->addWidget(formRow({_emailField(u"brevo_from_email"_s, fromEmail),
                                 _emailField(u"brevo_from_name"_s, fromName)}));
    } else if (provider == u"gmail"_s) {
        card->addWidget(_emailField(u"gmail_client_id"_s, u"Client ID"_s));
        card->addWidget(_emailField(u"gmail_client_secret"_s, u"Client secret"_s, true));
        card->addWidget(formRow({_emailField(u"gmail_from_email"_s, fromEmail),
                                 _emailField(u"gmail_from_name"_s, fromName)}));
    } else if (provider == u"zeptomail"_s) {
        card->addWidget(_emailField(u"zeptomail_api_key"_s, u"API key"_s, true));
        card->addWidget(formRow({_emailField(u"zeptomail_from_email"_s, fromEmail),
                                 _emailField(u"zeptomail_from_name"_s, fromName)}));
    } else {
        // Only "zepto" can reach this branch: the other four listed values are handled above and
        // unlisted ones have already returned.
        card->addWidget(formRow({_emailField(u"zepto_api_key"_s, u"API key"_s, true),
                                 _emailField(u"zepto_api_host"_s, u"API host"_s)}));
        card->addWidget(formRow({_emailField(u"zepto_api_from_email"_s, fromEmail),
                                 _emailField(u"zepto_api_from_name"_s, fromName)}));
    }
    auto *providerCard = new WebCard(body, {.title = title});
    providerCard->setObjectName(u"emailProviderCard"_s);
    // Carries the stored value, such as "smtp", where the title carries the label.
    providerCard->setProperty("provider", provider);
    return providerCard;
}

QWidget *SettingsPage::_emailTab()
{
    QVBoxLayout *column = nullptr;
    QWidget *tab = settingsColumn(column);

    QVBoxLayout *main = nullptr;
    QWidget *mainBody = settingsCardBody(main);
    // The same fallback as in _emailProviderCard(). The two must agree, or the dropdown would name
    // one provider while the card showed another's fields.
    QString provider = _ctl(u"email_provider"_s)->text();
    if (provider.isEmpty())
        provider = u"smtp"_s;
    auto *providers =
        formDropdown<QString>(provider, emailProviders(), [this](std::optional<QString> v) {
            // The permission is asked again at the moment of the choice, as it may differ from
            // what it was when the dropdown was drawn. The control's text is left alone, so the
            // redraw brings back the former provider.
            if (!_canSettings()) {
                _redraw(u"email"_s); // the choice does not stand
                return;
            }
            // The text has to be set before the redraw, since the rebuilt tab takes the provider
            // from it. A cleared choice counts as "smtp".
            _ctl(u"email_provider"_s)->setText(v.value_or(u"smtp"_s));
            _redraw(u"email"_s);
        });
    providers->setObjectName(u"emailProvider"_s);
    providers->setEnabled(_canSettings());
    main->addWidget(formField(
        settingsText(u"admin.app.settings.email_provider"_s, u"Nhà cung cấp"_s), providers));
    main->addWidget(_emailField(u"notify_emails"_s,
                                settingsText(u"admin.app.settings.notify_emails"_s,
                                             u"Email nhận thông báo (phân cách dấu phẩy)"_s)));
    column->addWidget(
        new WebCard(mainBody, {.title = settingsText(u"admin.app.settings.email"_s, u"Email"_s)}));

    // Null means the provider is not in the list; the dropdown and the save bar are still shown.
    if (QWidget *card = _emailProviderCard())
        column->addWidget(card);

    column->addWidget(_saveBar(settingsText(u"admin.app.common.luu"_s, u"Lưu"_s), [this] {
        _startSave(
            u"email"_s, [this] { return _saveEmailNow(); },
            settingsText(u"admin.app.settings.saved_email"_s, u"Đã lưu cấu hình email."_s));
    }));
    column->addStretch(1);
    return tab;
}

QCoro::Task<> SettingsPage::_saveEmailNow()
{
    auto alive = _life.watch();
    // The full key list is passed, not just the keys of the provider on screen, and the values are
    // gathered before the first suspension, so edits made while the request runs are not part of
    // it.
    Object body = _collect(emailKeys());
    co_await _repo->saveEmail(std::move(body));
    if (alive.expired())
        co_return;
    // Reached only when the request has succeeded. If it throws, the coroutine leaves at the
    // co_await and the typed secrets stay in place for another try.
    _forgetSecrets(emailSecretKeys(), _emailSettings);
}
