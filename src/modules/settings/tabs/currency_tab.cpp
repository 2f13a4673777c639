/*
 * Builds the currency tab and saves its pick in one of two ways, depending on whether the loaded
 * answer already names a current currency. The load keeps the whole answer in _currencyData, and
 * the tab builder reads it from there when it draws. The dropdown writes into _pickedCurrency,
 * which the save callback reads when it is pressed. A save that succeeds ends in a reload, so the
 * tab then follows the server's state and not the local pick.
 */
#include "modules/settings/settings_page.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_card.h"
#include "modules/settings/settings_repository.h"
#include "modules/settings/settings_ui.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QCoro::Task<> SettingsPage::_loadCurrency()
{
    // The watch is taken before the first suspension because the page can go away while the
    // request is in flight. After the co_await no member may be touched until it has been checked.
    auto alive = _life.watch();
    Object answer = co_await _repo->currency();
    if (alive.expired())
        co_return;
    _currencyData = std::move(answer);
    _markLoaded(u"currency"_s);
}

QCoro::Task<> SettingsPage::_currencySaveThenReload(std::optional<QString> currency,
                                                    std::optional<QString> requestCurrency)
{
    auto alive = _life.watch();
    co_await _repo->saveCurrency(std::move(currency), std::move(requestCurrency));
    if (alive.expired())
        co_return;
    co_await _reloadAfterChange(u"currency"_s);
}

void SettingsPage::_saveCurrencyPick(bool locked)
{
    // No pick and an empty code both end here, before any request or success message.
    if (!_pickedCurrency || _pickedCurrency->isEmpty())
        return;
    // The callback gets its own copy, so a later change in the dropdown cannot alter a save
    // already started.
    const QString code = *_pickedCurrency;
    // The two slots carry different meanings: with "USD" picked, a locked tab calls
    // _currencySaveThenReload(nullopt, "USD") to ask for a change, an unlocked one calls it with
    // ("USD", nullopt) to set the currency directly.
    if (locked)
        _startSave(
            u"currency"_s, [this, code] { return _currencySaveThenReload(std::nullopt, code); },
            settingsText(u"admin.app.settings.currency_request_saved"_s,
                         u"Đã gửi yêu cầu đổi tiền tệ."_s));
    else
        _startSave(
            u"currency"_s, [this, code] { return _currencySaveThenReload(code, std::nullopt); },
            settingsText(u"admin.app.settings.currency_saved"_s, u"Đã lưu cấu hình tiền tệ."_s));
}

QWidget *SettingsPage::_currencyTab()
{
    const QString current = asStr(member(_currencyData, "current"));
    // A current currency is itself the lock; there is no separate flag. This one value picks the
    // notes, the labels and the kind of save.
    const bool locked = !current.isEmpty();
    QVBoxLayout *column = nullptr;
    QWidget *tab = settingsColumn(column);
    QVBoxLayout *card = nullptr;
    QWidget *body = settingsCardBody(card);

    const auto note = [](const QString &text) {
        QLabel *label = kitLabel(text);
        label->setWordWrap(true);
        return label;
    };
    if (!locked) {
        card->addWidget(note(settingsText(
            u"admin.app.settings.currency_pick_once"_s,
            u"Chọn tiền tệ mặc định — chọn xong sẽ khoá, đổi sau phải qua yêu cầu."_s)));
    } else {
        card->addWidget(
            _kv(settingsText(u"admin.app.settings.currency_current"_s, u"Tiền tệ hiện tại"_s),
                current));
        const QString requested = asStr(member(_currencyData, "requested_to"));
        if (!requested.isEmpty())
            card->addWidget(_kv(
                settingsText(u"admin.app.settings.currency_requested"_s, u"Đã yêu cầu đổi sang"_s),
                requested + u" ("_s + asStr(member(_currencyData, "requested_at")) + u')'));
        card->addWidget(
            note(settingsText(u"admin.app.settings.currency_locked"_s,
                              u"Tiền tệ đã khoá. Gửi yêu cầu đổi cho đội ngũ hỗ trợ:"_s)));
    }

    FormDropdown<QString>::Options options;
    const json::value &currencies = member(_currencyData, "currencies");
    // The type check must come before get_object. If the list is missing or not an object, the
    // dropdown is still built, with no currencies in it.
    if (currencies.is_object())
        for (const auto &entry : currencies.get_object()) {
            const QString code = toQString(entry.key());
            // The key is the value that gets saved and the label is for display only: key "USD"
            // with name "US Dollar" is shown as "USD — US Dollar".
            options.append({code, code + u" — "_s + asStr(member(entry.value(), "name"))});
        }
    // Passing _pickedCurrency as the starting value keeps an unsaved pick when the tab is built
    // again.
    auto *pick = formDropdown<QString>(
        _pickedCurrency, std::move(options),
        [this](std::optional<QString> v) { _pickedCurrency = std::move(v); },
        {.emptyLabel = settingsText(u"admin.app.common.chon"_s, u"-- Chọn --"_s)});
    pick->setObjectName(u"currencyPick"_s);
    card->addWidget(formField(
        locked ? settingsText(u"admin.app.settings.currency_request"_s, u"Muốn đổi sang"_s)
               : settingsText(u"admin.app.settings.currency"_s, u"Tiền tệ"_s),
        pick));
    // The lock state is captured by value, so the button does what its label said when it was
    // drawn, even if _currencyData changes later.
    card->addWidget(_saveBar(
        locked ? settingsText(u"admin.app.settings.currency_send_request"_s, u"Gửi yêu cầu đổi"_s)
               : settingsText(u"admin.app.common.luu"_s, u"Lưu"_s),
        [this, locked] { _saveCurrencyPick(locked); }));

    column->addWidget(
        new WebCard(body, {.title = settingsText(u"admin.app.settings.currency"_s, u"Tiền tệ"_s)}));
    column->addStretch(1);
    return tab;
}
