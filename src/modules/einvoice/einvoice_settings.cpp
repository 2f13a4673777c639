/*
 * Keeps the provider settings as a draft in the page's members and builds the form from that
 * draft. _fillForm copies the server's settings in, each edit writes straight back to the members,
 * and so _buildSettings can replace all the widgets without losing what was typed. _save turns the
 * draft into a request, then _reloadSettings drops the secrets, the certificate and both cached
 * answers and loads again. Secrets travel one way: the form learns just whether one is stored,
 * through a flag.
 */
#include "modules/einvoice/einvoice_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/lazy_tabs.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/einvoice/einvoice_repository.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One input of the form. The key serves as the JSON name, the entry in _plain or _secrets and the
// tail of the object name; a flag marks the field as a secret.
struct EinvoiceField {
    const char *key;
    QString labelKey; // empty: a fixed label
    QString label;
    const char *flag = nullptr; // a secret's "stored" flag; none for a plain field
};

// The order here is the order on screen. A field added to this list must also go into
// kEinvoicePlainKeys or kEinvoiceSecretKeys, or it would be shown and typed in but not sent.
QList<EinvoiceField> einvoiceViettelFields()
{
    return {{"tax_code", u"admin.app.einvoice.ma_so_thue"_s, u"Mã số thuế"_s},
            {"username", u"admin.app.einvoice.tai_khoan"_s, u"Tài khoản đăng nhập"_s},
            {"password", u"admin.app.einvoice.mat_khau"_s, u"Mật khẩu"_s, "has_password"},
            {"api_base_url", u"admin.app.einvoice.api_base"_s, u"API base URL"_s},
            {"template_code", u"admin.app.einvoice.mau_so"_s, u"Mẫu số hóa đơn"_s},
            {"invoice_series", u"admin.app.einvoice.ky_hieu"_s, u"Ký hiệu hóa đơn"_s},
            {"default_invoice_type", u"admin.app.einvoice.loai_mac_dinh"_s, u"Loại HĐ mặc định"_s},
            {"serial", u"admin.app.einvoice.serial"_s, u"Serial chứng thư"_s}};
}

// The misa_ prefix keeps these values apart from the other provider's in the same two maps, so
// switching provider mixes nothing. The two client fields have no translation key and show their
// label as written.
QList<EinvoiceField> einvoiceMisaFields()
{
    return {{"misa_tax_code", u"admin.app.einvoice.ma_so_thue"_s, u"Mã số thuế"_s},
            {"misa_username", u"admin.app.einvoice.tai_khoan"_s, u"Tài khoản đăng nhập"_s},
            {"misa_password", u"admin.app.einvoice.mat_khau"_s, u"Mật khẩu"_s, "has_misa_password"},
            {"client_id", {}, u"Client ID"_s},
            {"client_secret", {}, u"Client Secret"_s, "has_client_secret"},
            {"misa_template_code", u"admin.app.einvoice.mau_so"_s, u"Mẫu số hóa đơn"_s},
            {"misa_invoice_series", u"admin.app.einvoice.ky_hieu"_s, u"Ký hiệu hóa đơn"_s}};
}

// The twelve plain fields of both providers, in the order they are sent.
const char *const kEinvoicePlainKeys[] = {
    "tax_code",      "username",           "api_base_url",
    "template_code", "invoice_series",     "default_invoice_type",
    "serial",        "misa_tax_code",      "misa_username",
    "client_id",     "misa_template_code", "misa_invoice_series"};

// Kept apart from the plain keys because _save leaves out those that are empty.
const char *const kEinvoiceSecretKeys[] = {"password", "misa_password", "client_secret"};

} // namespace

// Decides whether the form can be edited. Without this right the fields stay visible but disabled,
// and the save and certificate buttons are not made.
bool EinvoicePage::_canManage() const
{
    return _ctx.can(u"einvoice.settings.manage"_s);
}

// The secrets and a picked certificate are left as they are: the server never sends them.
void EinvoicePage::_fillForm(const Object &settings)
{
    const QString provider = asStr(member(settings, "provider"));
    // With no provider stored, the form starts on Viettel.
    _provider = provider.isEmpty() ? u"Viettel"_s : provider;
    // Fills the fields of both providers, not just the chosen one, so that switching shows the
    // other's stored values without a request. Edits not yet saved are overwritten.
    for (const char *key : kEinvoicePlainKeys)
        _plain[QString::fromLatin1(key)] = asStr(member(settings, key));
    _isActive = asFlag(member(settings, "is_active"));
    _draftMode = asFlag(member(settings, "draft_mode"));
    _certificatePath = asStr(member(settings, "certificate_path"));
}

QWidget *EinvoicePage::_certificateRow()
{
    auto *row = new QWidget;
    row->setObjectName(u"certificateRow"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // A file just picked goes before the stored path, and the path before the "none" text: with
    // "new.pfx" picked over a stored "old.pfx", the row shows "new.pfx".
    const QString shown = _certificate ? _certificate->name
                          : !_certificatePath.isEmpty()
                              ? _certificatePath
                              : t(u"admin.app.einvoice.chua_co_cert"_s, u"Chưa có chứng thư số"_s);
    auto *name = new ElidedLabel(shown, {.small = true});
    name->setObjectName(u"certificateName"_s);
    line->addWidget(name, 1);
    if (_canManage()) {
        const QString pickLabel = t(u"admin.app.einvoice.chon_cert"_s, u"Chọn chứng thư"_s);
        auto *pick =
            new WebButton(pickLabel, [this] { runDetached(_pickCertificate(), {}, &_life); },
                          {.icon = Glyph::upload, .outlined = true});
        pick->setObjectName(u"pickCertificate"_s);
        pick->setAccessibleName(pickLabel);
        line->addWidget(pick);
    }
    return row;
}

QCoro::Task<> EinvoicePage::_pickCertificate()
{
    // Taken before the wait, since the page may be closed while the file dialog is open.
    auto alive = _life.watch();
    QStringList extensions{u"pfx"_s, u"p12"_s, u"cer"_s};
    std::optional<PickedFile> file = co_await _pick(std::move(extensions));
    // A cancelled pick leaves an earlier choice in place.
    if (alive.expired() || !file)
        co_return;
    // The file stays in memory until _save sends it; picking alone changes nothing on the server.
    _certificate = std::move(file);
    _redraw(1);
}

QWidget *EinvoicePage::_buildSettings()
{
    const bool can = _canManage();
    // Null until there is an answer, as after a failed load. The conditional yields a temporary
    // copy, and binding it to a const reference keeps it alive to the end of the function.
    const json::value &storedValue = _settings ? member(*_settings, "settings") : json::value();
    auto *form = new QWidget;
    form->setObjectName(u"einvoiceSettings"_s);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    FormDropdown<QString>::Options providers{{u"Viettel"_s, u"Viettel S-Invoice"_s},
                                             {u"MISA"_s, u"MISA meInvoice"_s}};
    auto *provider = formDropdown<QString>(_provider, providers, [this](std::optional<QString> v) {
        // The two providers have different fields, so the form is rebuilt; an empty choice falls
        // back to Viettel.
        _provider = v.value_or(u"Viettel"_s);
        _redraw(1);
    });
    provider->setObjectName(u"einvoiceProvider"_s);
    provider->setEnabled(can);
    column->addWidget(
        formField(t(u"admin.app.einvoice.nha_cung_cap"_s, u"Nhà cung cấp"_s), provider));

    // An exact match: any provider other than "MISA", even an unknown one, gets the Viettel fields
    // and the certificate row.
    const bool misa = _provider == u"MISA"_s;
    const QString storedHint =
        u"•••••••• ("_s + t(u"admin.app.einvoice.da_luu_flag"_s, u"đã lưu"_s) + u')';
    for (const EinvoiceField &f : misa ? einvoiceMisaFields() : einvoiceViettelFields()) {
        const QString key = QString::fromLatin1(f.key);
        const bool secret = f.flag != nullptr;
        // A secret field starts with what was typed since the last reload, not with the stored
        // secret, so a redraw does not lose it.
        auto *edit = new QLineEdit(secret ? _secrets.value(key) : _plain.value(key));
        edit->setObjectName(u"einvoice_"_s + key);
        edit->setReadOnly(!can);
        edit->setEnabled(can);
        if (secret) {
            edit->setEchoMode(QLineEdit::Password);
            // The hint appears while the field is empty. Leaving it empty is how the user keeps
            // the stored secret, because _save then omits the key.
            const json::value &flag = member(storedValue, f.flag);
            if (isJsonTrue(flag))
                edit->setPlaceholderText(storedHint);
            // Saved at each keystroke because the next redraw destroys this field. The key is
            // captured by value, as the loop's variable is gone when the signal fires.
            connect(edit, &QLineEdit::textChanged, this,
                    [this, key](const QString &text) { _secrets[key] = text; });
        } else {
            connect(edit, &QLineEdit::textChanged, this,
                    [this, key](const QString &text) { _plain[key] = text; });
        }
        const QString label = f.labelKey.isEmpty() ? f.label : t(f.labelKey, f.label);
        column->addWidget(formField(label, edit));
    }
    if (!misa)
        column->addWidget(_certificateRow());

    auto *boxes = new QWidget;
    auto *boxLine = new QHBoxLayout(boxes);
    boxLine->setContentsMargins(0, 0, 0, 0);
    auto *draft = new QCheckBox(
        t(u"admin.app.einvoice.draft_mode"_s, u"Phát hành bản nháp (chưa có hiệu lực thuế)"_s));
    draft->setObjectName(u"einvoiceDraft"_s);
    // Set before toggled is connected, so showing the stored state is not taken for an edit.
    draft->setChecked(_draftMode);
    draft->setEnabled(can);
    connect(draft, &QCheckBox::toggled, this, [this](bool on) { _draftMode = on; });
    auto *active = new QCheckBox(t(u"admin.app.einvoice.kich_hoat"_s, u"Kích hoạt"_s));
    active->setObjectName(u"einvoiceActive"_s);
    active->setChecked(_isActive);
    active->setEnabled(can);
    connect(active, &QCheckBox::toggled, this, [this](bool on) { _isActive = on; });
    boxLine->addWidget(draft, 1);
    boxLine->addWidget(active, 1);
    column->addWidget(boxes);

    if (can) {
        const QString saveLabel = t(u"admin.app.common.luu"_s, u"Lưu"_s);
        auto *save = new WebButton(saveLabel, [this] { _actions->run([this] { return _save(); }); },
                                   {.icon = Glyph::floppyDisk});
        save->setObjectName(u"einvoiceSave"_s);
        save->setAccessibleName(saveLabel);
        // Each build makes a new button, so each one has to be given to the runner anew.
        _actions->hold(save);
        auto *saveLine = new QHBoxLayout;
        saveLine->addStretch(1);
        saveLine->addWidget(save);
        column->addLayout(saveLine);
    }

    auto *content = new QWidget;
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->addWidget(new WebCard(form));
    outer->addStretch(1);
    return pageScroll(content);
}

// The body carries the secrets: it goes to the server and nowhere else.
QCoro::Task<> EinvoicePage::_save()
{
    auto alive = _life.watch();
    json::object body;
    body["provider"] = toJson(_provider);
    // The two switches are sent as 1 or 0, not as JSON booleans.
    body["is_active"] = _isActive ? 1 : 0;
    body["draft_mode"] = _draftMode ? 1 : 0;
    // The fields of the provider not on screen are sent too, with the values the draft holds for
    // them.
    for (const char *key : kEinvoicePlainKeys)
        body[key] = toJson(_plain.value(QString::fromLatin1(key)));
    // An empty secret is left out rather than sent as "". If just client_secret was typed, the
    // body has no password and no misa_password.
    for (const char *key : kEinvoiceSecretKeys) {
        const QString typed = _secrets.value(QString::fromLatin1(key));
        if (!typed.isEmpty())
            body[key] = toJson(typed);
    }
    if (_certificate) {
        // JSON carries text, so the bytes go as base64, a third larger: 3000 bytes become 4000
        // characters.
        body["certificate_base64"] = toJson(QString::fromLatin1(_certificate->bytes.toBase64()));
        body["certificate_name"] = toJson(_certificate->name);
    }
    // A failure is the runner's to tell; after one that may have been saved it loads again.
    co_await _repo->saveSettings(std::move(body));
    // Checked before the notice and the reload, both of which use the page.
    if (alive.expired())
        co_return;
    showSnack(this, t(u"admin.app.einvoice.da_luu"_s, u"Đã lưu cấu hình hóa đơn điện tử."_s));
    // Awaited, not detached, so the save the runner is running lasts until the fresh settings are
    // in.
    co_await _reloadSettings();
}

QCoro::Task<> EinvoicePage::_reloadSettings()
{
    // The typed secrets and the certificate's bytes are not kept once they may be stored.
    _secrets.clear();
    _certificate.reset();
    // The overview is emptied as well because it shows the provider and its active state, which a
    // save can change. Both go before the redraw, so the old answers are not drawn again.
    _settings.reset();
    _dashboard.reset();
    _frame->redraw();
    // Runs beside the settings load; the caller waits for the settings alone.
    _start(_loadDashboard());
    co_await _loadSettings();
}
