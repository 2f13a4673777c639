/*
 * Loads the module's settings into one form and saves them whole. _load sends the request through
 * _loads; its handler calls _fill on success or keeps the message in _error, and _refresh then
 * shows the result. A press on the save button goes through _saves to _save, which collects the
 * inputs into one body. _loading, _loaded, _error and _logo are the state behind the view: they
 * are changed first and _refresh is called after. _life tells pending work that the page is gone.
 */
#include "modules/transport/settings/settings_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/error_card.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/transport/content/clipped_text.h"
#include "modules/transport/content/service_form_dialog.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

namespace {

// The key gets the page's prefix: "title" is looked up as "admin.app.transport_settings.title",
// with the fallback given along.
QString settingsText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.transport_settings."_s + key, fallback);
}

// The setting's key becomes the input's object name. The line starts empty; _fill sets its text
// once the answer is in.
QLineEdit *settingLine(const char *key)
{
    return plainLine(QString::fromLatin1(key), {});
}

QPlainTextEdit *settingLines(const char *key, int lines)
{
    return contentLines(QString::fromLatin1(key), {}, lines);
}

} // namespace

TransportSettingsPage::TransportSettingsPage(ModuleContext ctx, QString key,
                                             TransportRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      // A failed save is told on the page's error card; after one that may have been done the
      // form shows what the server holds, "Lưu" held until then.
      _saves(new ActionRunner(
          this, [this] { return _load(); },
          [this](const QString &message) {
              _error = message;
              _refresh();
          }))
{
    setObjectName(u"transportSettingsPage"_s);
    _spinner = loadingSpinnerRow(32);

    _shown = new QWidget;
    auto *column = new QVBoxLayout(_shown);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    const QString saveText = commonText(u"luu"_s, u"Lưu"_s);
    _saveButton = new WebButton(saveText, [this] { _saves->run([this] { return _save(); }); },
                                {.icon = Glyph::floppyDisk, .color = AppColor::success});
    _saves->hold(_saveButton);
    _saveButton->setObjectName(u"transportSettingsSave"_s);
    _saveButton->setAccessibleName(saveText);
    auto *header = new PageHeader(settingsText(u"title"_s, u"Cài đặt vận tải"_s), {_saveButton});
    header->setObjectName(u"transportHeader"_s);
    column->addWidget(header);

    _errorCard = new ErrorCardSlot;
    column->addWidget(_errorCard);
    // _buildForm has to run before the first _refresh, which uses the _logoLine made there.
    column->addWidget(new WebCard(_buildForm()));
    column->addStretch(1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_spinner, 1);
    _scroll = pageScroll(_shown);
    outer->addWidget(_scroll, 1);
    _refresh();
    // Comes last because _load calls _refresh at once and needs every widget in place.
    runDetached(_load(), {}, &_life);
}

TransportSettingsPage::~TransportSettingsPage()
{
    // Ended before the members are destroyed, so work still pending finds the page closed instead
    // of using what is left of it.
    _life.end();
}

bool TransportSettingsPage::_canManage() const
{
    return _ctx.can(u"transport.settings.manage"_s);
}

QWidget *TransportSettingsPage::_buildForm()
{
    _company = settingLine("transport_company_name");
    _hotline = settingLine("transport_hotline");
    _email = settingLine("transport_email");
    _address = settingLine("transport_address");
    _currency = settingLine("transport_default_currency");
    _prefix = settingLine("transport_booking_prefix");
    _terms = settingLines("transport_terms", 3);
    _zalo = settingLine("transport_zalo_oa_id");
    _whatsapp = settingLine("transport_whatsapp_number");
    _footer = settingLines("transport_footer_html", 4);

    // Holds only the caption for now. _refresh adds the logo text when a load brings one and hides
    // the line while there is none.
    _logoLine = new QWidget;
    _logoLine->setObjectName(u"transportSettingsLogoLine"_s);
    auto *logo = new QHBoxLayout(_logoLine);
    logo->setContentsMargins(0, 0, 0, 0);
    logo->setSpacing(8);
    auto *logoLabel = new QLabel(settingsText(u"logo"_s, u"Logo"_s));
    logoLabel->setTextFormat(Qt::PlainText);
    logo->addWidget(logoLabel);

    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setFixedHeight(24);
    rule->setStyleSheet(colorSheet(AppColor::border));
    auto *chat =
        new QLabel(settingsText(u"chat_section"_s, u"Chat & liên hệ nhanh (trang public)"_s));
    chat->setTextFormat(Qt::PlainText);
    chat->setFont(kitFont(14, QFont::Bold));

    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_logoLine);
    column->addWidget(
        equalRow({formField(settingsText(u"cong_ty"_s, u"Tên công ty vận tải"_s), _company),
                  formField(settingsText(u"hotline"_s, u"Hotline"_s), _hotline)}));
    column->addWidget(equalRow({formField(settingsText(u"email"_s, u"Email liên hệ"_s), _email),
                                formField(settingsText(u"dia_chi"_s, u"Địa chỉ"_s), _address)}));
    column->addWidget(
        equalRow({formField(settingsText(u"tien_te"_s, u"Tiền tệ mặc định"_s), _currency),
                  formField(settingsText(u"tien_to"_s, u"Tiền tố mã đặt xe"_s), _prefix)}));
    column->addWidget(formField(settingsText(u"dieu_khoan"_s, u"Điều khoản đặt xe"_s), _terms));
    column->addWidget(rule);
    // The section title sits 8 above its fields.
    auto *chatSection = new QWidget;
    auto *chatColumn = new QVBoxLayout(chatSection);
    chatColumn->setContentsMargins(0, 0, 0, 0);
    chatColumn->setSpacing(8);
    chatColumn->addWidget(chat);
    chatColumn->addWidget(
        equalRow({formField(settingsText(u"zalo"_s, u"Zalo OA ID"_s), _zalo),
                  formField(settingsText(u"whatsapp"_s, u"Số WhatsApp"_s), _whatsapp)}));
    column->addWidget(chatSection);
    column->addWidget(
        formField(settingsText(u"footer"_s, u"Mã HTML chèn thêm ở footer"_s), _footer));

    // Follows the order on screen, row by row from left to right; a new input needs its place here
    // too.
    chainTabs({_company, _hotline, _email, _address, _currency, _prefix, _terms, _zalo, _whatsapp,
               _footer});
    return form;
}

// Works from the state alone, so it can be called after a change as often as needed once the
// widgets exist.
void TransportSettingsPage::_refresh()
{
    _spinner->setVisible(_loading);
    _scroll->setVisible(!_loading);
    // Saving fields that never loaded would overwrite every stored setting with blanks.
    _saveButton->setVisible(_canManage() && _loaded);
    // A failed load is tried again; a failed save is sent again with "Lưu".
    _errorCard->setMessage(
        _error, _loaded ? std::function<void()>() : [this] { runDetached(_load(), {}, &_life); });
    // _refresh runs many times; the check of _logoText keeps a second text from being added to the
    // line.
    if (!_logo.isEmpty() && !_logoText) {
        _logoText = new ClippedText(_logo, 1);
        _logoText->setObjectName(u"transportSettingsLogo"_s);
        _logoText->setFont(kitFont(12));
        _logoText->setColor(AppColor::secondary);
        _logoLine->layout()->addWidget(_logoText);
    }
    _logoLine->setVisible(!_logo.isEmpty());
}

// Serves the first load, the retry from the error card and the reload the runner asks for. The
// form is hidden meanwhile, because _loading is set and shown before the request goes out.
QCoro::Task<> TransportSettingsPage::_load()
{
    _loading = true;
    _error.reset();
    _refresh();
    return _loads.load(_repo->transportSettings(), _life,
                       [this](std::optional<json::object> answer, const QString &error) {
                           // An answer fills the form; otherwise the message is kept and _loaded
                           // stays as it was. After a failed first load the save button therefore
                           // remains hidden and the card offers the retry.
                           if (answer)
                               _fill(asMap(member(*answer, "values")));
                           else
                               _error = error;
                           // Cleared on both paths, or the spinner would never give way to the
                           // form and its error card.
                           _loading = false;
                           _refresh();
                       });
}

// Overwrites every input with the stored value, so a reload drops text that was typed but not
// saved.
void TransportSettingsPage::_fill(const json::object &v)
{
    _company->setText(fieldText(v, "transport_company_name"));
    _hotline->setText(fieldText(v, "transport_hotline"));
    _email->setText(fieldText(v, "transport_email"));
    _address->setText(fieldText(v, "transport_address"));
    const QString currency = fieldText(v, "transport_default_currency");
    // The default goes into the input itself, so the next save stores it. The prefix works the
    // same way: an empty one shows as "TR" and is sent as "TR" unless changed.
    _currency->setText(currency.isEmpty() ? u"VND"_s : currency);
    const QString prefix = fieldText(v, "transport_booking_prefix");
    _prefix->setText(prefix.isEmpty() ? u"TR"_s : prefix);
    _terms->setPlainText(fieldText(v, "transport_terms"));
    _zalo->setText(fieldText(v, "transport_zalo_oa_id"));
    _whatsapp->setText(fieldText(v, "transport_whatsapp_number"));
    _footer->setPlainText(fieldText(v, "transport_footer_html"));
    // Kept for display only; _save does not send the logo.
    _logo = fieldText(v, "transport_logo");
    _loaded = true;
}

QCoro::Task<> TransportSettingsPage::_save()
{
    // Guards the save itself and not just its button: before a load the inputs are blank.
    if (!_loaded)
        co_return;
    // Taken before the wait, because the page may be gone when the request ends and its members
    // can't be read to find out.
    auto alive = _life.watch();
    _error.reset();
    _refresh();
    json::object body;
    // The inputs are read before the wait, so text typed while the request runs is not part of it.
    body["transport_company_name"] = toJsonString(_company->text().trimmed());
    body["transport_hotline"] = toJsonString(_hotline->text().trimmed());
    body["transport_email"] = toJsonString(_email->text().trimmed());
    body["transport_address"] = toJsonString(_address->text().trimmed());
    body["transport_default_currency"] = toJsonString(_currency->text().trimmed());
    body["transport_booking_prefix"] = toJsonString(_prefix->text().trimmed());
    body["transport_terms"] = toJsonString(_terms->toPlainText().trimmed());
    body["transport_zalo_oa_id"] = toJsonString(_zalo->text().trimmed());
    body["transport_whatsapp_number"] = toJsonString(_whatsapp->text().trimmed());
    body["transport_footer_html"] = toJsonString(_footer->toPlainText());
    // A failure is not caught here: the exception leaves the coroutine and skips the success
    // notice below.
    co_await _repo->saveTransportSettings(std::move(body));
    if (alive.expired())
        co_return;
    _refresh();
    toast(this, settingsText(u"saved"_s, u"Đã lưu cài đặt."_s));
}

} // namespace transport
