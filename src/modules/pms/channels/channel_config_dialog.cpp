// The provider configuration dialog: the provider's settings fields, secrets masked and never
// shown again; for Beds24 the account's connection and its property.

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/latest_load.h"
#include "core/desktop/notices.h"
#include "core/desktop/url_open.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/list_parts.h"
#include "core/frames/scrim_dialog.h"
#include "core/frames/unsaved_input.h"
#include "core/kit/choice_chip.h"
#include "core/kit/error_card.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/ui_kit.h"
#include "modules/pms/channels/channel_parts.h"
#include "modules/pms/channels/channel_setup.h"
#include "modules/pms/pms_repository.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shows and edits one provider's channel settings. _render() rebuilds the whole form from the
// current state: an error card, a spinner while nothing is loaded, the Beds24 account form, or the
// fields listed by fieldsOf(). The line edits outlive these rebuilds, and _fill() decides for each
// whether a fresh answer may replace its text. Writes take two paths: the save button sends the
// provider's fields through the base dialog's save, while the Beds24 buttons run their actions
// through _runner. Both check _life after an await, and _changed carries account writes to the
// opener through done().
constexpr int kConfigContentWidth = 480;
const QColor kConfigConnected = AppColor::success;
const QColor kConfigDisconnected = AppColor::secondary;

// One settings field of a provider.
struct Field {
    // Serves three uses: the name under which the value is sent in a save, the index into
    // _controllers and, after "channelField_", the control's object name.
    QString key;
    QString label;
    // Each entry of fieldsOf() sets exactly one of prefill and secret. _fill() depends on that: it
    // reads prefill unchecked whenever secret is empty.
    std::optional<QString> prefill; // the stored setting that fills it
    std::optional<QString> secret;  // the stored flag telling a secret is kept
    QString hint;
};

// The order of a list is the order of the fields on the form. Whether secret is set also decides
// whether the control is masked.
QList<Field> fieldsOf(const QString &provider)
{
    if (provider == u"channex"_s)
        return {{u"channex_api_key"_s, u"API key"_s, {}, u"has_api_key"_s, {}},
                {u"channex_property_id"_s,
                 t(u"admin.app.channel_setup.property_id_mac_dinh"_s, u"Property ID mặc định"_s),
                 u"property_id"_s,
                 {},
                 {}}};
    if (provider == u"cloudbeds"_s)
        return {{u"cloudbeds_api_key"_s, u"API key"_s, {}, u"has_api_key"_s, {}},
                {u"cloudbeds_property_id"_s, u"Property ID"_s, u"property_id"_s, {}, {}},
                {u"cloudbeds_client_id"_s, u"Client ID"_s, u"client_id"_s, {}, {}},
                {u"cloudbeds_client_secret"_s, u"Client secret"_s, {}, u"has_client_secret"_s, {}}};
    if (provider == u"hls"_s)
        return {{u"hls_hotel_id"_s,
                 t(u"admin.app.channel_setup.hls_hotel_id"_s, u"Mã khách sạn HLS"_s),
                 u"hotel_id"_s,
                 {},
                 {}},
                {u"hls_auth_key"_s, u"Auth key"_s, {}, u"has_auth_key"_s, {}},
                {u"hls_cm_username"_s,
                 t(u"admin.app.channel_setup.cm_username"_s, u"Tên đăng nhập CM"_s),
                 u"cm_username"_s,
                 {},
                 {}},
                {u"hls_cm_password"_s,
                 t(u"admin.app.channel_setup.cm_password"_s, u"Mật khẩu CM"_s),
                 {},
                 u"has_cm_password"_s,
                 {}},
                {u"hls_api_base_url"_s,
                 t(u"admin.app.channel_setup.dia_chi_api"_s, u"Địa chỉ API"_s),
                 u"api_base_url"_s,
                 {},
                 u"https://…"_s}};
    // Beds24 ends up here. The loops over fields then do nothing for it, and _fill() and
    // _saveFields() handle its beds24_prop_id by name.
    return {};
}

// The HLS address receives the auth key and the CM password: only an absolute https address
// (or none) is stored.
bool acceptableApiAddress(const QString &text)
{
    if (text.isEmpty())
        return true;
    // A bare host name parses as a relative URL with an empty scheme and is refused, as is an
    // https address without a host. QUrl lowercases the scheme, so one typed in capitals still
    // matches.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https"_s && !url.host().isEmpty();
}

QLineEdit *configLine(const QString &name, bool masked, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Until a form places it, the control is a direct child of the dialog and outside any layout;
    // visible, it would sit in the dialog's corner. The form bodies call show() once it has its
    // place.
    edit->hide();
    if (masked) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                  Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        // The property takes a Unicode code point; 8226 is U+2022, the bullet.
        edit->setStyleSheet(u"lineedit-password-character: 8226;"_s);
    } else {
        edit->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    }
    return edit;
}

QString configTitle(const QString &label)
{
    return t(u"admin.app.channel_setup.cau_hinh_kenh"_s, u"Cấu hình {label}"_s,
             {{u"label"_s, toJson(label)}});
}

QString savedText(const QString &label)
{
    return t(u"admin.app.channel_setup.da_luu_va_chon_kenh_nay"_s,
             u"Đã lưu và chọn {label} làm kênh đang dùng."_s, {{u"label"_s, toJson(label)}});
}

class ConfigDialog : public ScrimDialog {
public:
    ConfigDialog(PmsRepository *repo, QString provider, QString label,
                 std::optional<QString> webAddress, QWidget *parent)
        : ScrimDialog(u"channelConfigPanel"_s, kConfigContentWidth + 48, parent), _repo(repo),
          _provider(std::move(provider)), _label(std::move(label)),
          _webAddress(std::move(webAddress))
    {
        setObjectName(u"channelConfigDialog"_s);
        const QString title = configTitle(_label);
        setWindowTitle(title);
        setAccessibleName(title);
        QFrame *card = panel();
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(24, 20, 24, 16);
        column->setSpacing(12);
        QLabel *heading = plainLabel(title, kitFont(18, QFont::Medium), card);
        heading->setObjectName(u"channelConfigTitle"_s);
        column->addWidget(heading);

        _scroll = new QScrollArea(card);
        _scroll->setObjectName(u"channelConfigScroll"_s);
        _scroll->setFrameShape(QFrame::NoFrame);
        _scroll->setWidgetResizable(true);
        _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _scroll->setFixedWidth(kConfigContentWidth);
        // A window 900 high leaves 900 - 48 - 150 = 702 for the form; one 240 high leaves 42,
        // which is raised to 200 below. Without a parent the limit is 520.
        const int room = parent ? parent->window()->height() - 48 - 150 : 520;
        _scroll->setMaximumHeight(std::max(200, room));
        column->addWidget(_scroll);

        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        _close = textButton(t(u"admin.app.common.dong"_s, u"Đóng"_s), card);
        _close->setObjectName(u"channelConfigClose"_s);
        connect(_close, &QPushButton::clicked, this, &ConfigDialog::reject);
        buttons->addWidget(_close);
        _save = new WebButton(t(u"admin.app.common.luu"_s, u"Lưu"_s), {},
                              {.icon = Glyph::floppyDisk}, card);
        _save->setObjectName(u"channelConfigSave"_s);
        // Nothing can be saved before settings are there; _syncButtons() shows the button once
        // they are loaded.
        _save->hide();
        buttons->addWidget(_save);
        column->addLayout(buttons);
        setAnswerButtons(_save, _close);
        setSave([this] { return _saveFields(); });
        _save->setOnPressed([this] { save(); });
        // Used by reject() to see whether an account action is running, and by redraws of the
        // Beds24 form, which hand it their new buttons.
        _runner = channelDialogActions(this, [this] { return _reloadAfterWrite(); });
        _runner->hold(_save);
        _runner->hold(_close);

        // These two live outside _controllers because they are never filled from the stored
        // settings and do not take part in the save; only _beds24Connect() reads them.
        _inviteCode = configLine(u"beds24InviteCode"_s, false, this);
        _inviteCode->setAccessibleName(u"Invite code"_s);
        _apiKey = configLine(u"beds24ApiKey"_s, true, this);
        _apiKey->setAccessibleName(t(u"admin.app.channel_setup.hoac_api_key"_s, u"Hoặc API key"_s));

        // Draws the spinner first, as _config is still empty. The form itself appears with the
        // _render() that follows the load's answer.
        _render();
        runDetached(
            _load(), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
    }

    // Expires the watches held by running coroutines, which test them after each await before they
    // touch the dialog again.
    ~ConfigDialog() override { _life.end(); }

    // Closing without the save button still tells the opener about saves made before.
    void done(int result) override { ScrimDialog::done(_changed ? Accepted : result); }

    // While an account action runs, closing is ignored, so its result still finds the dialog to
    // report in.
    void reject() override
    {
        if (!_runner->busy())
            ScrimDialog::reject();
    }

protected:
    void savingChanged(bool saving) override
    {
        ScrimDialog::savingChanged(saving);
        _syncButtons();
    }

private:
    // Before the settings are loaded _own() is empty, so the account counts as not connected.
    bool _connected() const { return isJsonTrue(member(_own(), "connected")); }

    // The provider's own section of the loaded settings. It is an empty object while nothing is
    // loaded or when the section is not an object, so callers can read from it without a check.
    json::object _own() const
    {
        if (!_config)
            return {};
        const json::value &v = member(*_config, _provider.toStdString());
        return v.is_object() ? v.get_object() : json::object();
    }

    // Makes the control on the first call for a key and returns the same one afterwards. masked
    // counts only at that first call, so callers must pass the same value for a key each time. The
    // QPointer makes a destroyed control come back as a new one.
    QLineEdit *_control(const QString &key, bool masked)
    {
        QPointer<QLineEdit> &slot = _controllers[key];
        if (!slot)
            slot = configLine(u"channelField_"_s + key, masked, this);
        return slot;
    }

    // The account's buttons, made again with every redraw: off while the save or one of them
    // runs.
    void _syncButtons()
    {
        _save->setVisible(_config.has_value() && !_error);
        // The action and its options are copied into the handler, so a press does not depend on
        // the entry in _actions, which the next _render() clears.
        for (const AccountAction &a : std::as_const(_actions))
            if (a.button)
                a.button->setOnPressed([this, action = a.action, options = a.options] {
                    _runner->run(action, options);
                });
        // The property list can be asked for only with a connected account; otherwise the button
        // is given an empty handler.
        if (_fetchList)
            _fetchList->setOnPressed(
                _connected() ? [this] {
                    _runner->run([this] { return _beds24Props(); }, {.purpose = Purpose::check});
                }
                             : std::function<void()>());
        for (const AccountAction &a : std::as_const(_actions))
            _holdAction(a.button);
        _holdAction(_fetchList);
    }

    void _holdAction(WebButton *button)
    {
        // Null is normal here: _fetchList is null outside the Beds24 form, and a QPointer turns
        // null once its button is deleted.
        if (!button)
            return;
        _runner->hold(button);
        // The save does not run through _runner, so holding the button there does not cover it.
        // This comes after hold() so that a running save has the last word.
        if (saving())
            button->setEnabled(false);
    }

    // Only the latest load's answer or failure shows; a failure stands in place of the settings
    // with "Thử lại".
    QCoro::Task<> _load()
    {
        return _loads.load(_repo->channelConfig(), _life,
                           [this](std::optional<json::object> config, const QString &error) {
                               // Tells whether typed input survived the answer. If it did, the
                               // form is not marked unchanged, so that input still counts as
                               // unsaved.
                               bool kept = false;
                               if (config) {
                                   _error.reset();
                                   kept = _fill(*config);
                               } else {
                                   // _config keeps its earlier value. _render() tests _error
                                   // first, so the card covers older settings without losing them.
                                   _error = error;
                               }
                               _render();
                               if (!kept)
                                   markUnchanged(); // the loaded settings are the starting point
                           });
    }

    void _retry()
    {
        // Cleared before the redraw, so the card gives way at once: to the spinner if nothing was
        // ever loaded, or to the earlier settings if there are some.
        _error.reset();
        _render();
        runDetached(
            _load(), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
    }

    // Fills what a person has not changed since the last load, or what the answer shows as
    // saved (a secret is never shown); true when typed input stays.
    bool _fill(const json::object &config)
    {
        // Has to come before _own(), which reads from _config.
        _config = config;
        const json::object own = _own();
        bool kept = false;
        // Decides for one control: its text either stays, or becomes the stored value. A single
        // control that stays is enough to make the whole call return true.
        const auto refill = [this, &kept](const QString &key, bool masked, const QString &stored) {
            QLineEdit *edit = _control(key, masked);
            if (_loaded.keeps(key, edit->text(), stored))
                kept = true;
            else
                edit->setText(stored);
        };
        // For a secret only a flag comes back, never the text, so the stored value to compare with
        // is empty. The other fields take theirs from the setting named by prefill.
        for (const Field &f : fieldsOf(_provider))
            refill(f.key, f.secret.has_value(),
                   f.secret ? QString() : asStr(member(own, f.prefill->toStdString())));
        if (_provider == u"beds24"_s)
            refill(u"beds24_prop_id"_s, false, asStr(member(own, "prop_id")));
        if (_provider == u"channex"_s) {
            // Anything but "staging", a missing value included, counts as production.
            const QString env =
                asStr(member(own, "environment")) == u"staging"_s ? u"staging"_s : u"production"_s;
            // The environment has no line edit, so the same decision is made on the member that
            // its dropdown writes to.
            if (_loaded.keeps(u"channex_environment"_s, _channexEnv, env))
                kept = true;
            else
                _channexEnv = env;
        }
        return kept;
    }

    // After a connect or disconnect whose answer was lost: the account as the server holds it,
    // and the opener loads again when the dialog closes.
    QCoro::Task<> _reloadAfterWrite()
    {
        // Set before the load starts, so the opener is told even if that load fails.
        _changed = true;
        return _load();
    }

    QCoro::Task<> _saveFields()
    {
        auto alive = _life.watch();
        json::object fields;
        // Blank fields are sent too. For a secret, blank stands for keeping the stored one, as its
        // placeholder tells the person. The controls are read before the first await, so typing
        // during the request does not change what is sent.
        for (const Field &f : fieldsOf(_provider))
            fields[f.key.toStdString()] =
                toJson(_control(f.key, f.secret.has_value())->text().trimmed());
        if (_provider == u"hls"_s) {
            const QString address = _control(u"hls_api_base_url"_s, false)->text().trimmed();
            // Assigned on each try and followed by a redraw either way, so the notice appears for
            // a refused address and goes again once the address is accepted.
            _addressRefused = !acceptableApiAddress(address);
            _render();
            // The exception ends the save before a request is made. Its text is empty because the
            // reason already stands in the form.
            if (_addressRefused)
                throw ApiException(QString()); // the notice under the field says why
        }
        if (_provider == u"channex"_s)
            fields["channex_environment"] = toJson(_channexEnv);
        if (_provider == u"beds24"_s)
            fields["beds24_prop_id"] =
                toJson(_control(u"beds24_prop_id"_s, false)->text().trimmed());
        // These locals live in the coroutine's own frame, so what the call was given stays valid
        // even if the dialog is destroyed while the request runs.
        PmsRepository *repo = _repo;
        const QString provider = _provider;
        co_await repo->channelSaveCredentials(provider, fields);
        if (alive.expired())
            co_return;
        // Reached only after the request succeeded. If it throws, the typed secrets stay in their
        // fields for another try.
        for (const Field &f : fieldsOf(_provider))
            if (f.secret)
                _control(f.key, true)->clear();
        showSnack(this, savedText(_label));
    }

    // Sends only the credential whose button was pressed and leaves the other empty. With both
    // boxes filled, the API key button sends the key and an empty invite code.
    QCoro::Task<> _beds24Connect(bool byKey)
    {
        auto alive = _life.watch();
        const QString invite = byKey ? QString() : _inviteCode->text().trimmed();
        const QString key = byKey ? _apiKey->text().trimmed() : QString();
        PmsRepository *repo = _repo;
        const json::object answer = co_await repo->channelBeds24Connect(key, invite);
        if (alive.expired())
            co_return;
        // A refusal can come as an ordinary answer without an exception. Its message is shown as
        // an error, the typed code stays, and _changed is not set.
        const bool ok = isJsonTrue(member(answer, "success"));
        showSnack(this, fieldText(answer, "message"), {.error = !ok});
        if (!ok)
            co_return;
        _changed = true;
        _clearTypedKeys();
        // The answer brings the new settings along, so the form is filled from it without another
        // load.
        const json::value &config = member(answer, "config");
        const bool kept = _fill(config.is_object() ? config.get_object() : json::object());
        _render();
        if (!kept)
            markUnchanged(); // what was typed is stored: closing now drops nothing
    }

    // Runs after a successful connect and, through _connectOptions(), when the outcome of one is
    // unknown.
    void _clearTypedKeys()
    {
        _inviteCode->clear();
        _apiKey->clear();
    }

    // A connect that may have been made is not offered again with the same key.
    ActionRunner::Options _connectOptions()
    {
        return {.whenMaybeDone = [this] { _clearTypedKeys(); }};
    }

    QCoro::Task<> _beds24Disconnect()
    {
        auto alive = _life.watch();
        const QString title = t(u"admin.app.channel_setup.ngat_ket_noi"_s, u"Ngắt kết nối"_s);
        const QString question = t(u"admin.app.channel_setup.ngat_ket_noi_beds24"_s,
                                   u"Ngắt kết nối Beds24 của khách sạn này?"_s);
        const bool yes = co_await confirmDialog(this, title, question);
        // The question is awaited, so the dialog may be gone by the time it is answered; both
        // cases end here before anything is sent.
        if (!yes || alive.expired())
            co_return;
        PmsRepository *repo = _repo;
        co_await repo->channelBeds24Disconnect();
        if (alive.expired())
            co_return;
        // Set before the settings are read again: the disconnect is done by now, and the opener
        // must hear of it even if the next request throws. Such a failure goes to the runner of
        // this action, not into _error, so the form stays up.
        _changed = true;
        json::object config = co_await repo->channelConfig();
        if (alive.expired())
            co_return;
        const bool kept = _fill(config);
        _render();
        if (!kept)
            markUnchanged();
    }

    QCoro::Task<> _beds24Props()
    {
        auto alive = _life.watch();
        const QString provider = u"beds24"_s;
        std::optional<QList<json::object>> properties =
            co_await channelFetchPropertyList(this, _repo, provider, alive);
        if (alive.expired() || !properties)
            co_return;
        // Kept as a member because _render() builds the chips anew each time; the list has to
        // survive redraws caused by other actions.
        _beds24Properties = std::move(*properties);
        _render();
    }

    void _openWeb()
    {
        if (!_webAddress || _webAddress->isEmpty())
            return;
        openWebAddress(
            this, *_webAddress,
            t(u"admin.app.common.cannot_open_browser"_s, u"Không mở được trình duyệt."_s), true);
    }

    // Puts the kept text controls aside before their old form goes.
    void _detachControls()
    {
        // The kept edits are children of the form that is about to be replaced and would be
        // deleted along with it. Making them children of the dialog again keeps the widgets, and
        // with them the typed text.
        const auto park = [this](QLineEdit *edit) {
            if (edit) {
                edit->hide();
                edit->setParent(this);
            }
        };
        for (const QPointer<QLineEdit> &edit : std::as_const(_controllers))
            park(edit);
        park(_inviteCode);
        park(_apiKey);
    }

    void _render()
    {
        // Has to be read before _detachControls(), since hiding the focused edit takes the focus
        // away. The object name is remembered, not the pointer, because buttons are made anew
        // under the same name.
        const QString focused = focusWidget() ? focusWidget()->objectName() : QString();
        _detachControls();
        // The entries belong to the old form's buttons; _beds24Body() fills the list again for the
        // new ones.
        _actions.clear();
        _fetchList = nullptr;
        QWidget *content = new QWidget;
        content->setFixedWidth(kConfigContentWidth - 8);
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        // The order of the tests matters: an error wins over settings that are still loaded, and
        // the provider's form is reached only with _config set, which both bodies rely on.
        if (_error) {
            column->addWidget(errorCard(*_error, [this] { _retry(); }));
        } else if (!_config) {
            QWidget *spinner = loadingSpinnerRow(0);
            spinner->setFixedHeight(80);
            column->addWidget(spinner);
        } else if (_provider == u"beds24"_s) {
            _beds24Body(column);
        } else {
            _fieldsBody(column);
        }
        column->addStretch(1);
        channelFitScroll(_scroll, content, kConfigContentWidth - 8, _scroll->maximumHeight());
        // Runs after the body, which has just recorded its buttons, and before the focus is given
        // back, since that step tests whether the widget is enabled.
        _syncButtons();
        if (!focused.isEmpty())
            if (auto *again = findChild<QWidget *>(focused); again && again->isEnabled())
                again->setFocus();
    }

    void _fieldsBody(QVBoxLayout *column)
    {
        const json::object own = _own();
        for (const Field &f : fieldsOf(_provider)) {
            QLineEdit *edit = _control(f.key, f.secret.has_value());
            edit->setAccessibleName(f.label);
            // A kept secret is shown only as a placeholder, so the field itself stays empty and an
            // untouched one is sent blank.
            if (f.secret)
                edit->setPlaceholderText(isJsonTrue(member(own, f.secret->toStdString()))
                                             ? t(u"admin.app.channel_setup.da_co_de_trong_de_giu"_s,
                                                 u"Đã có — để trống để giữ nguyên"_s)
                                             : QString());
            else
                edit->setPlaceholderText(f.hint);
            // Groups the field with its notice, so the two stand 4 apart while separate fields
            // keep the column's 10.
            auto *holder = new QWidget;
            auto *rows = new QVBoxLayout(holder);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(4);
            rows->addWidget(formField(f.label, edit));
            if (f.key == u"hls_api_base_url"_s && _addressRefused) {
                auto *notice = wrappedLabel(t(u"admin.app.channel_setup.dia_chi_api_phai_https"_s,
                                              u"Địa chỉ API phải là địa chỉ https:// đầy đủ."_s),
                                            AppColor::danger, false, true);
                notice->setObjectName(u"channelConfigAddressError"_s);
                rows->addWidget(notice);
            }
            column->addWidget(holder);
            // Needed because the edit was hidden explicitly, and Qt does not show such a child
            // again together with its parent.
            edit->show();
        }
        if (_provider == u"channex"_s) {
            const FormDropdown<QString>::Options envs{{u"production"_s, u"Production"_s},
                                                      {u"staging"_s, u"Staging"_s}};
            // The dropdown is new with each redraw, so the choice lives in _channexEnv, from which
            // _saveFields() takes it.
            auto *env = formDropdown<QString>(_channexEnv, envs, [this](std::optional<QString> v) {
                _channexEnv = v.value_or(u"production"_s);
            });
            env->setObjectName(u"channexEnvironment"_s);
            column->addWidget(
                formField(t(u"admin.app.channel_manager.moi_truong"_s, u"Môi trường"_s), env));
        }
        if (_provider == u"cloudbeds"_s) {
            column->addSpacing(2);
            auto *row = new QWidget;
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            line->addWidget(
                channelNote(
                    t(u"admin.app.channel_setup.cloudbeds_oauth_tren_web"_s,
                      u"Kết nối Cloudbeds bằng OAuth (bấm “Authorize”) chỉ làm được trên web."_s),
                    u"cloudbedsWebNote"_s),
                1);
            // The note stands in any case; the button joins it only when there is an address to
            // open.
            if (_webAddress && !_webAddress->isEmpty()) {
                auto *web =
                    new WebButton(t(u"admin.app.channel_setup.mo_tren_web"_s, u"Mở trên web"_s),
                                  [this] { _openWeb(); },
                                  {.icon = 0xF35D, .color = AppColor::secondary, .outlined = true});
                web->setObjectName(u"cloudbedsOpenWeb"_s);
                line->addWidget(web);
            }
            column->addWidget(row);
        }
    }

    void _beds24Body(QVBoxLayout *column)
    {
        const bool connected = _connected();
        auto *status = new QWidget;
        auto *statusRow = new QHBoxLayout(status);
        statusRow->setContentsMargins(0, 0, 0, 0);
        auto *badge =
            connected
                ? new WebBadge(t(u"admin.app.channel_setup.da_ket_noi"_s, u"Đã kết nối"_s),
                               kConfigConnected)
                : new WebBadge(t(u"admin.app.channel_setup.chua_ket_noi"_s, u"Chưa kết nối"_s),
                               kConfigDisconnected);
        badge->setObjectName(u"beds24State"_s);
        statusRow->addWidget(badge);
        statusRow->addStretch(1);
        if (connected) {
            auto *disconnect =
                new WebButton(t(u"admin.app.channel_setup.ngat_ket_noi"_s, u"Ngắt kết nối"_s), {},
                              {.icon = 0xF127, .color = AppColor::danger, .outlined = true});
            disconnect->setObjectName(u"beds24Disconnect"_s);
            // Only pairs the button with its action. _syncButtons() sets the handler and holds the
            // button after the form is built.
            _actions.append({disconnect, [this] { return _beds24Disconnect(); }, {}});
            statusRow->addWidget(disconnect);
        }
        column->addWidget(status);
        column->addSpacing(2);

        // Captures by reference, column included, so it may be used only while this method runs.
        // It also shows the edit, which _detachControls() had hidden.
        const auto lineWithButton = [&](const QString &label, QLineEdit *edit, QWidget *button) {
            auto *row = new QWidget;
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            line->addWidget(edit, 1);
            line->addWidget(button);
            edit->show();
            column->addWidget(formField(label, row));
        };
        const QString connectText = t(u"admin.app.channel_setup.ket_noi"_s, u"Kết nối"_s);
        auto *byInvite = new WebButton(connectText, {}, {.icon = 0xF0C1});
        byInvite->setObjectName(u"beds24ConnectInvite"_s);
        byInvite->setAccessibleName(connectText + u" (Invite code)"_s);
        // Both connect lines are drawn whether or not an account is connected; only the disconnect
        // button depends on that state.
        _actions.append({byInvite, [this] { return _beds24Connect(false); }, _connectOptions()});
        lineWithButton(u"Invite code"_s, _inviteCode, byInvite);

        auto *byKey = new WebButton(connectText, {}, {.icon = 0xF084});
        byKey->setObjectName(u"beds24ConnectKey"_s);
        byKey->setAccessibleName(connectText + u" (API key)"_s);
        _actions.append({byKey, [this] { return _beds24Connect(true); }, _connectOptions()});
        lineWithButton(t(u"admin.app.channel_setup.hoac_api_key"_s, u"Hoặc API key"_s), _apiKey,
                       byKey);

        // Comes from _controllers, so _fill() and _saveFields() work on the same widget by its
        // key.
        QLineEdit *prop = _control(u"beds24_prop_id"_s, false);
        prop->setAccessibleName(u"Property ID"_s);
        _fetchList =
            new WebButton(t(u"admin.app.channel_setup.lay_danh_sach"_s, u"Lấy danh sách"_s), {},
                          {.icon = Glyph::download, .outlined = true});
        _fetchList->setObjectName(u"beds24FetchProperties"_s);
        lineWithButton(u"Property ID"_s, prop, _fetchList);

        if (!_beds24Properties.isEmpty()) {
            auto *chips = new QWidget;
            chips->setObjectName(u"beds24Properties"_s);
            auto *flow = new FlowLayout(6, 6, chips);
            flow->setContentsMargins(0, 0, 0, 0);
            for (const json::object &p : std::as_const(_beds24Properties)) {
                const QString id = fieldText(p, "id");
                // A title "Sea" with id 12 reads "Sea (12)". Picking it only fills the Property ID
                // field; the choice is stored by the save button.
                auto *chip =
                    new ChoiceChip(fieldText(p, "title") + u" ("_s + id + u')', false, [this, id] {
                        _control(u"beds24_prop_id"_s, false)->setText(id);
                    });
                chip->setObjectName(u"beds24Property_"_s + id);
                flow->addWidget(chip);
            }
            column->addWidget(chips);
        }
    }

    PageLifetime _life;
    PmsRepository *_repo;
    QString _provider;
    QString _label;
    std::optional<QString> _webAddress;

    // The whole answer with the sections of the providers; empty until the first load succeeds.
    std::optional<json::object> _config;
    // While set, it replaces the form with the error card and hides the save button.
    std::optional<QString> _error;
    LatestLoad _loads;
    LoadedInput _loaded;
    // Goes from false to true and is not reset, so one account write is enough to make done()
    // report acceptance.
    bool _changed = false;
    bool _addressRefused = false;
    // The pointers do not own the edits; their Qt parent does, which is the form while they are
    // shown there and the dialog otherwise.
    QMap<QString, QPointer<QLineEdit>> _controllers;
    QPointer<QLineEdit> _inviteCode;
    QPointer<QLineEdit> _apiKey;
    QString _channexEnv = u"production"_s;
    QList<json::object> _beds24Properties;

    QScrollArea *_scroll;
    QPushButton *_close;
    WebButton *_save;
    QPointer<WebButton> _fetchList;
    struct AccountAction {
        // Turns null by itself when the button is deleted with its form, which _syncButtons()
        // checks before using it.
        QPointer<WebButton> button;
        ActionRunner::Action action;
        ActionRunner::Options options;
    };
    QList<AccountAction> _actions;
    ActionRunner *_runner;
};

} // namespace

QCoro::Task<DialogEnd> showChannelConfigDialog(QWidget *context, PmsRepository *repo,
                                               QString provider, QString label,
                                               std::optional<QString> webAddress)
{
    QWidget *window = context ? context->window() : nullptr;
    // The three texts are taken by value and moved on into the dialog, which keeps them as members
    // for as long as it lives.
    QPointer<ConfigDialog> dialog = new ConfigDialog(repo, std::move(provider), std::move(label),
                                                     std::move(webAddress), window);
    co_return co_await openSavingDialog(dialog.data());
}
