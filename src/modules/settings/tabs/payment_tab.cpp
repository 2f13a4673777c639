/*
 * Loads the payment settings, lays them out in cards for tax, ZaloPay, PayPal and bank transfer,
 * and saves them as one body. The answer stays in _paymentData; plain values are filled into the
 * page's controls by key, while the secret ones are left out of that fill and get to their fields
 * through _paymentField, which passes the stored settings along. A save collects the fields by the
 * same key list and afterwards hands the secret keys and the stored settings to _forgetSecrets.
 * The key lists and the fields drawn in the tab have to agree for this to work.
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

// The keys a save collects and, less the secret ones, the keys a load fills. A field drawn in the
// tab but left out here would be neither filled by _loadPayment nor sent by _savePaymentNow. The
// list is built on the first call, and the returned reference stays valid afterwards.
const QStringList &paymentKeys()
{
    static const QStringList keys{u"tax_enabled"_s,
                                  u"tax_vat_percent"_s,
                                  u"tax_label"_s,
                                  u"zalopay_app_id"_s,
                                  u"zalopay_key1"_s,
                                  u"zalopay_key2"_s,
                                  u"zalopay_test_mode"_s,
                                  u"paypal_client_id"_s,
                                  u"paypal_client_secret"_s,
                                  u"paypal_sandbox_client_id"_s,
                                  u"paypal_sandbox_client_secret"_s,
                                  u"paypal_test_mode"_s,
                                  u"paypal_vnd_rate"_s,
                                  u"paypal_webhook_id"_s,
                                  u"paypal_sandbox_webhook_id"_s,
                                  u"bank_name"_s,
                                  u"bank_branch"_s,
                                  u"bank_account_name"_s,
                                  u"bank_account_number"_s,
                                  u"bank_swift_code"_s};
    return keys;
}

// A subset of paymentKeys(), so these values are still collected on save. Being listed here keeps
// them out of the fill on load and passes them to _forgetSecrets after a save. The same six keys
// are drawn with the secret flag set in _paymentTab; change both places together.
const QStringList &paymentSecretKeys()
{
    static const QStringList keys{u"zalopay_key1"_s,
                                  u"zalopay_key2"_s,
                                  u"paypal_client_id"_s,
                                  u"paypal_client_secret"_s,
                                  u"paypal_sandbox_client_id"_s,
                                  u"paypal_sandbox_client_secret"_s};
    return keys;
}

} // namespace

QCoro::Task<> SettingsPage::_loadPayment()
{
    auto alive = _life.watch();
    Object answer = co_await _repo->payment();
    if (alive.expired())
        co_return;
    // Stored before the fill because the fill reads the member, and because the secret fields and
    // the SePay line read it later when the tab is drawn.
    _paymentData = std::move(answer);
    // A copy, so removing entries leaves the shared static list whole: 20 keys less the 6 secret
    // ones leaves 14 to fill.
    QStringList plain = paymentKeys();
    for (const QString &secret : paymentSecretKeys())
        plain.removeAll(secret);
    _fill(asMap(member(_paymentData, "settings")), plain);
    _markLoaded(u"payment"_s);
}

QWidget *SettingsPage::_paymentField(const QString &key, const QString &label, bool secret)
{
    // Read from _paymentData on every call, so a tab that is drawn again sees what the last load
    // or save left there.
    const Object settings = asMap(member(_paymentData, "settings"));
    return _settingsField(key, label, secret, settings);
}

QWidget *SettingsPage::_paymentTab()
{
    QVBoxLayout *column = nullptr;
    QWidget *tab = settingsColumn(column);
    const QString testMode = u"Test mode (1/0)"_s;

    QVBoxLayout *tax = nullptr;
    QWidget *taxBody = settingsCardBody(tax);
    tax->addWidget(
        formRow({_paymentField(u"tax_enabled"_s, settingsText(u"admin.app.settings.tax_enabled"_s,
                                                              u"Bật thuế (0/1)"_s)),
                 _paymentField(u"tax_vat_percent"_s, u"VAT %"_s),
                 _paymentField(u"tax_label"_s,
                               settingsText(u"admin.app.settings.tax_label"_s, u"Nhãn thuế"_s))}));
    column->addWidget(
        new WebCard(taxBody, {.title = settingsText(u"admin.app.settings.tax"_s, u"Thuế"_s)}));

    QVBoxLayout *zalo = nullptr;
    QWidget *zaloBody = settingsCardBody(zalo);
    zalo->addWidget(_paymentField(u"zalopay_app_id"_s, u"App ID"_s));
    zalo->addWidget(formRow({_paymentField(u"zalopay_key1"_s, u"Key 1"_s, true),
                             _paymentField(u"zalopay_key2"_s, u"Key 2"_s, true)}));
    zalo->addWidget(_paymentField(u"zalopay_test_mode"_s, testMode));
    column->addWidget(new WebCard(zaloBody, {.title = u"ZaloPay"_s}));

    QVBoxLayout *paypal = nullptr;
    QWidget *paypalBody = settingsCardBody(paypal);
    paypal->addWidget(
        formRow({_paymentField(u"paypal_client_id"_s, u"Client ID"_s, true),
                 _paymentField(u"paypal_client_secret"_s, u"Client secret"_s, true)}));
    paypal->addWidget(
        formRow({_paymentField(u"paypal_sandbox_client_id"_s, u"Sandbox client ID"_s, true),
                 _paymentField(u"paypal_sandbox_client_secret"_s, u"Sandbox secret"_s, true)}));
    paypal->addWidget(formRow({_paymentField(u"paypal_test_mode"_s, testMode),
                               _paymentField(u"paypal_vnd_rate"_s, u"Tỷ giá VND"_s)}));
    paypal->addWidget(
        formRow({_paymentField(u"paypal_webhook_id"_s, u"Webhook ID"_s),
                 _paymentField(u"paypal_sandbox_webhook_id"_s, u"Sandbox webhook ID"_s)}));
    column->addWidget(new WebCard(paypalBody, {.title = u"PayPal"_s}));

    QVBoxLayout *bank = nullptr;
    QWidget *bankBody = settingsCardBody(bank);
    bank->addWidget(
        formRow({_paymentField(u"bank_name"_s,
                               settingsText(u"admin.app.settings.bank_name"_s, u"Tên ngân hàng"_s)),
                 _paymentField(u"bank_branch"_s, settingsText(u"admin.app.settings.bank_branch"_s,
                                                              u"Chi nhánh"_s))}));
    bank->addWidget(formRow(
        {_paymentField(u"bank_account_name"_s,
                       settingsText(u"admin.app.settings.bank_account_name"_s, u"Chủ tài khoản"_s)),
         _paymentField(
             u"bank_account_number"_s,
             settingsText(u"admin.app.settings.bank_account_number"_s, u"Số tài khoản"_s))}));
    bank->addWidget(_paymentField(u"bank_swift_code"_s, u"SWIFT"_s));
    // The SePay line is plain text from the answer, not a field, and none of its keys is in
    // paymentKeys(), so a save does not send them. Bank "A", number "12" and name "An" give "A —
    // 12 (An)".
    const json::value &sepay = member(_paymentData, "sepay_connected");
    if (isJsonTrue(sepay)) {
        QWidget *line =
            _kv(u"SePay"_s, asStr(member(_paymentData, "sepay_bank_name")) + u" — "_s +
                                asStr(member(_paymentData, "sepay_account_number")) + u" ("_s +
                                asStr(member(_paymentData, "sepay_account_name")) + u')');
        line->setObjectName(u"sepayLine"_s);
        bank->addWidget(line);
    }
    column->addWidget(
        new WebCard(bankBody, {.title = settingsText(u"admin.app.settings.bank_transfer"_s,
                                                     u"Chuyển khoản ngân hàng"_s)}));

    // The save is passed as a function, so the field values are collected when it runs and not
    // when the tab is drawn.
    column->addWidget(_saveBar(settingsText(u"admin.app.common.luu"_s, u"Lưu"_s), [this] {
        _startSave(
            u"payment"_s, [this] { return _savePaymentNow(); },
            settingsText(u"admin.app.settings.saved_payment"_s, u"Đã lưu cấu hình thanh toán."_s));
    }));
    column->addStretch(1);
    return tab;
}

QCoro::Task<> SettingsPage::_savePaymentNow()
{
    auto alive = _life.watch();
    // Collected before the await, so the request carries what the fields held when the save began,
    // whatever is typed while it is pending.
    Object body = _collect(paymentKeys());
    co_await _repo->savePayment(std::move(body));
    if (alive.expired())
        co_return;
    // The index operator inserts a null when the key is missing, and get_object() needs a value
    // that holds an object. Replacing anything else with an empty object first covers a missing,
    // null or oddly typed "settings". This point is reached only after the request succeeded; when
    // it throws, the secrets are not forgotten.
    json::value &settings = _paymentData["settings"];
    if (!settings.is_object())
        settings = json::object();
    _forgetSecrets(paymentSecretKeys(), settings.get_object());
}
