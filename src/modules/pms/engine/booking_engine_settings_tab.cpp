/*
 * Builds the settings tab of the booking engine page and starts its save. The small builders _tf,
 * _numf, _sel and _chk create inputs that start from the values in _form and write changes back
 * under the same key, with texts, choices and flags kept in separate maps. _settingsTab groups
 * these inputs into cards through _section and places the policy card between them. _saveSettings
 * turns the form into a request body and hands the write to the action runner. The form must
 * already hold the loaded answer when the tab is built, because the inputs read it just once.
 */
#include "modules/pms/engine/booking_engine_page.h"

#include "core/a11y/widget_accessible.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/pms/engine/check_row.h"
#include "modules/pms/engine/engine_glyphs.h"
#include "modules/pms/pms_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor kSettingsTeal = argb(0xFF20C997);
constexpr QColor kSettingsAmber = argb(0xFFFD7E14);

// Both strings are converted here so that callers can pass plain literals; the fallback is read as
// UTF-8 for its Vietnamese accents.
QString settingsLabel(const char *key, const char *fallback)
{
    return t(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

// Builds the tinted box that tells the user where the locked hotel fields come from.
QWidget *settingsNote(const QString &text)
{
    auto *note = new QWidget;
    note->setObjectName(u"hotelInfoNote"_s);
    // Lets a plain QWidget paint the background its style sheet asks for; the selector by object
    // name keeps that style off the icon and label inside.
    note->setAttribute(Qt::WA_StyledBackground);
    note->setStyleSheet(u"#hotelInfoNote { background: #E6F9F3; border-radius: 4px; }"_s);
    auto *row = new QHBoxLayout(note);
    row->setContentsMargins(10, 8, 10, 8);
    auto *icon = new QLabel;
    icon->setPixmap(faIcon(Glyph::circleInfo, kSettingsTeal).pixmap(14, 14));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont f = label->font();
    // The size is scaled from the font in use rather than fixed: 10 points become 9.
    f.setPointSizeF(f.pointSizeF() * 0.9);
    label->setFont(f);
    row->addWidget(label, 1);
    return note;
}

} // namespace

// Makes a text input bound to _form.texts[key]: more than one line gives a QPlainTextEdit,
// otherwise a QLineEdit. The field is filled before its change signal is connected, so building
// the tab does not write to the form. hint is placeholder text and does not enter the form.
QWidget *BookingEnginePage::_tf(const QString &key, const QString &hint, int maxLines, bool ro,
                                Qt::InputMethodHints type)
{
    // ro locks a field for everybody; without it the field is still locked for a user who may not
    // manage.
    const bool readOnly = ro || !_canManage();
    QWidget *input;
    if (maxLines > 1) {
        auto *edit = new QPlainTextEdit(_form.text(key));
        edit->setPlaceholderText(hint);
        edit->setReadOnly(readOnly);
        // Tab moves on to the next field instead of inserting a tab character.
        edit->setTabChangesFocus(true);
        // Room for maxLines lines of text plus 14 pixels: with a line spacing of 16, three lines
        // give 62. Longer text scrolls inside the field.
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * maxLines + 14);
        // This signal carries no text, unlike the one of QLineEdit, so the lambda reads the
        // editor. The editor is the sender and therefore exists whenever the lambda runs.
        connect(edit, &QPlainTextEdit::textChanged, this,
                [this, key, edit] { _form.texts[key] = edit->toPlainText(); });
        input = edit;
    } else {
        auto *edit = new QLineEdit(_form.text(key));
        edit->setCursorPosition(0); // a long address shows its start ("https://…"), not its end
        edit->setPlaceholderText(hint);
        edit->setReadOnly(readOnly);
        connect(edit, &QLineEdit::textChanged, this,
                [this, key](const QString &text) { _form.texts[key] = text; });
        input = edit;
    }
    input->setInputMethodHints(type);
    // The key becomes part of the name, as in field_hotel_name, so an input can be found by the
    // key it edits.
    input->setObjectName(u"field_"_s + key);
    return input;
}

// The number is kept as text in _form.texts, like the other _tf fields. The input hint suggests a
// numeric layout to on-screen keyboards and does not check what is typed.
QWidget *BookingEnginePage::_numf(const QString &key)
{
    return _tf(key, {}, 1, false, Qt::ImhFormattedNumbersOnly);
}

// Makes a dropdown bound to _form.selects[key], with the choices looked up by the same key. A key
// missing from the form counts as an empty value and goes through the same check as an unknown
// one.
QWidget *BookingEnginePage::_sel(const QString &key, bool ro)
{
    const QString value = _form.selects.value(key);
    EngineOptions options = engineSelectOptions(key);
    // A stored value the options lack is shown as it is and sent back unless changed.
    bool known = false;
    for (const auto &o : options)
        known = known || o.first == value;
    if (!known)
        options.append({value, value});
    const bool readOnly = ro || !_canManage();
    // Taken after the append, so the stored value itself is the fallback when there are no other
    // options. With options a and b and a stored x, the list is a, b, x and the fallback is a.
    const QString first = options.isEmpty() ? QString() : options.first().first;
    auto *box = formDropdown<QString>(value, options,
                                      [this, key, first, readOnly](std::optional<QString> v) {
                                          // A locked dropdown must leave the form untouched even
                                          // if it reports a change.
                                          if (!readOnly)
                                              _form.selects[key] = v.value_or(first);
                                      });
    box->setEnabled(!readOnly);
    box->setObjectName(u"select_"_s + key);
    return box;
}

// Makes a tick row bound to _form.flags[key]; a key the form lacks shows as off. A change is
// stored in the form and then shown on the row, which is found by name because the callback is
// made before the row exists.
CheckRow *BookingEnginePage::_chk(const QString &key, const QString &label)
{
    CheckRow::OnChanged onChanged;
    if (_canManage())
        onChanged = [this, key](bool v) {
            _form.flags[key] = v;
            if (auto *row = findChild<CheckRow *>(u"flag_"_s + key))
                row->setValue(v);
        };
    auto *row = new CheckRow(_form.flags.value(key, false), label, std::move(onChanged));
    row->setObjectName(u"flag_"_s + key);
    return row;
}

// Stacks the given widgets in list order inside a titled card. Adding them to the layout makes
// them children of body, so a widget can belong to one section at a time.
QWidget *BookingEnginePage::_section(const QString &title, char32_t icon, QList<QWidget *> contents,
                                     QColor accent)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget *w : contents)
        column->addWidget(w);
    return new WebCard(body, {.title = title, .icon = icon, .accent = accent});
}

WebButton *BookingEnginePage::_saveSettingsButton()
{
    auto *b = new WebButton(settingsLabel("admin.app.booking_engine.luu_cau_hinh", "Lưu cấu hình"),
                            [this] { _saveSettings(); },
                            {.icon = Glyph::floppyDisk, .color = AppColor::success});
    // The list holds QPointers, so a button destroyed with its view leaves a null entry that
    // readers of the list have to skip.
    _saveButtons << b;
    return b;
}

// Builds the whole tab anew from _form on each call and returns it without a parent, leaving the
// caller to place it. Building it again loses no typed text, since edits are already in the form.
QWidget *BookingEnginePage::_settingsTab()
{
    auto field = [](const char *labelKey, const char *fallback, QWidget *input,
                    const QString &help = {}) {
        return formField(settingsLabel(labelKey, fallback), input, {.help = help});
    };
    auto *tab = new QWidget;
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // The hotel's own facts are passed with ro set, so they stay locked even for a manager; the
    // map link and the active flag in this card can be edited.
    column->addWidget(_section(
        settingsLabel("admin.app.common.thong_tin_khach_san", "Thông tin khách sạn"), Glyph::pen,
        {settingsNote(settingsLabel("admin.app.booking_engine.thong_tin_lay_tu_menu_khach_san",
                                    "Tên / email / điện thoại / địa chỉ / hạng sao / mô tả lấy từ "
                                    "cài đặt Khách sạn — sửa tại menu Khách sạn.")),
         formRow({field("admin.app.common.ten_khach_san", "Tên khách sạn",
                        _tf(u"hotel_name"_s, {}, 1, true)),
                  field("admin.app.booking_engine.email_khach_san", "Email khách sạn",
                        _tf(u"hotel_email"_s, {}, 1, true, Qt::ImhEmailCharactersOnly)),
                  field("admin.app.booking_engine.dien_thoai_khach_san", "Điện thoại khách sạn",
                        _tf(u"hotel_phone"_s, {}, 1, true, Qt::ImhDialableCharactersOnly))}),
         formRow(
             {field("admin.app.common.dia_chi", "Địa chỉ", _tf(u"hotel_address"_s, {}, 1, true)),
              field("admin.app.booking_engine.link_google_map", "Link Google Map",
                    _tf(u"google_map_url"_s)),
              field("admin.app.booking_engine.hang_sao", "Hạng sao",
                    _sel(u"hotel_star_rating"_s, true))},
             {4, 4, 2}),
         field("admin.app.common.mo_ta", "Mô tả", _tf(u"hotel_description"_s, {}, 3, true)),
         _chk(u"is_active"_s, settingsLabel("admin.app.common.dang_hoat_dong", "Đang hoạt động"))},
        AppColor::primary));

    // The Zalo value is stored under zalo_oa_id, but its label and input hint are those of a phone
    // number.
    column->addWidget(_section(
        settingsLabel("admin.app.booking_engine.chat_ho_tro_khach_hang", "Chat hỗ trợ khách hàng"),
        EngineGlyph::comment,
        {formRow({field("admin.app.booking_engine.so_dien_thoai_zalo", "Số điện thoại Zalo",
                        _tf(u"zalo_oa_id"_s, {}, 1, false, Qt::ImhDialableCharactersOnly)),
                  field("admin.app.booking_engine.so_whatsapp", "Số WhatsApp",
                        _tf(u"whatsapp_number"_s, {}, 1, false, Qt::ImhDialableCharactersOnly))})},
        kSettingsTeal));

    // Colours are typed as text. The codes shown in empty fields are placeholders, so a colour
    // left blank stays blank in the form.
    column->addWidget(_section(
        settingsLabel("admin.app.booking_engine.thuong_hieu", "Thương hiệu"),
        EngineGlyph::paintBrush,
        {formRow({field("admin.app.booking_engine.mau_chinh", "Màu chính",
                        _tf(u"primary_color"_s, AppColor::brand.name().toUpper())),
                  field("admin.app.booking_engine.mau_phu", "Màu phụ",
                        _tf(u"secondary_color"_s, u"#00A0FD"_s)),
                  field("admin.app.booking_engine.ma_google_analytics", "Mã Google Analytics",
                        _tf(u"google_analytics_id"_s, u"G-XXXXXXX"_s))}),
         _chk(u"payment_enabled"_s,
              settingsLabel("admin.app.booking_engine.bat_thanh_toan_truc_tuyen",
                            "Bật thanh toán trực tuyến"))},
        AppColor::success));

    // These times have their own keys, apart from the pp_checkin_ and pp_checkout_ times on the
    // policy card; editing one does not change the other in the form.
    column->addWidget(
        _section(settingsLabel("admin.app.booking_engine.gio_nhan_tra_phong_quy_tac_dat",
                               "Giờ nhận/trả phòng & quy tắc đặt phòng"),
                 EngineGlyph::clock,
                 {formRow({field("admin.app.booking_engine.gio_nhan_phong", "Giờ nhận phòng",
                                 _tf(u"check_in_time"_s, u"HH:MM"_s)),
                           field("admin.app.booking_engine.gio_tra_phong", "Giờ trả phòng",
                                 _tf(u"check_out_time"_s, u"HH:MM"_s)),
                           field("admin.app.booking_engine.so_dem_toi_da", "Số đêm tối đa",
                                 _numf(u"max_nights"_s))}),
                  formRow({field("admin.app.booking_engine.so_phong_toi_da_dat_phong",
                                 "Số phòng tối đa/đặt phòng", _numf(u"max_rooms_per_booking"_s)),
                           field("admin.app.booking_engine.so_ngay_dat_truoc_toi_thieu",
                                 "Số ngày đặt trước tối thiểu", _numf(u"min_advance_days"_s)),
                           field("admin.app.booking_engine.so_ngay_dat_truoc_toi_da",
                                 "Số ngày đặt trước tối đa", _numf(u"max_advance_days"_s))})},
                 kSettingsAmber));

    // One card feeds three parts of the form: days and percentages go to texts, the fee types and
    // prepayment to selects, the non-refundable tick to flags.
    column->addWidget(_section(
        settingsLabel("admin.app.booking_engine.chinh_sach_huy_phong", "Chính sách hủy phòng"),
        EngineGlyph::ban,
        {formRow({field("admin.app.booking_engine.mien_phi_huy_so_ngay_truoc",
                        "Miễn phí hủy (số ngày trước)", _numf(u"cp_free_cancel_days"_s)),
                  field("admin.app.booking_engine.loai_phi_huy", "Loại phí hủy",
                        _sel(u"cp_cancel_fee_type"_s)),
                  field("admin.app.booking_engine.phi_huy", "% Phí hủy",
                        _numf(u"cp_cancel_fee_percent"_s))}),
         formRow({field("admin.app.booking_engine.phi_khong_den", "Phí không đến",
                        _sel(u"cp_noshow_fee_type"_s)),
                  field("admin.app.booking_engine.thanh_toan_truoc", "Thanh toán trước",
                        _sel(u"cp_prepayment"_s)),
                  field("admin.app.booking_engine.dat_coc", "% Đặt cọc",
                        _numf(u"cp_deposit_percent"_s))}),
         _chk(u"cp_non_refundable"_s,
              settingsLabel("admin.app.booking_engine.cung_cap_gia_khong_hoan_huy",
                            "Cung cấp giá không hoàn hủy"))},
        AppColor::danger));

    column->addWidget(_policiesCard());

    // Several addresses share one text field, separated by commas as the help text asks; the text
    // is not split here.
    column->addWidget(
        _section(settingsLabel("admin.app.booking_engine.phap_ly_thong_bao", "Pháp lý & thông báo"),
                 EngineGlyph::gavel,
                 {formRow({field("admin.app.booking_engine.url_dieu_khoan", "URL Điều khoản",
                                 _tf(u"terms_url"_s)),
                           field("admin.app.booking_engine.url_chinh_sach_bao_mat",
                                 "URL Chính sách bảo mật", _tf(u"privacy_url"_s))}),
                  field("admin.app.booking_engine.email_nhan_thong_bao", "Email nhận thông báo",
                        _tf(u"notification_emails"_s),
                        settingsLabel("admin.app.booking_engine.cach_nhau_bang_dau_phay",
                                      "Cách nhau bằng dấu phẩy"))},
                 AppColor::secondary));

    // A user who may not manage has nothing to save, so the button is left out together with its
    // row.
    if (_canManage()) {
        auto *foot = new QWidget;
        auto *row = new QHBoxLayout(foot);
        row->setContentsMargins(0, 0, 0, 0);
        auto *save = _saveSettingsButton();
        save->setObjectName(u"settingsSaveButton"_s);
        row->addWidget(save);
        row->addStretch(1);
        // The page's header has a "Lưu cấu hình" too: this one, under the fields, names the tab.
        setAccessibleRowKey(
            foot, t(u"admin.app.booking_engine.thong_tin_quy_tac"_s, u"Thông tin & quy tắc"_s));
        column->addWidget(foot);
    }
    return tab;
}

// Stops with an error message when the hotel name is empty or just spaces, and sends nothing. That
// field is locked on this tab, so the name comes from the loaded answer and is changed in the
// hotel menu that the note points to.
void BookingEnginePage::_saveSettings()
{
    if (_form.text(u"hotel_name"_s).trimmed().isEmpty()) {
        showSnack(this,
                  settingsLabel("admin.app.booking_engine.ten_khach_san_la_bat_buoc",
                                "Tên khách sạn là bắt buộc."),
                  {.error = true});
        return;
    }
    json::object body = _form.body();
    const QString success = settingsLabel("admin.app.booking_engine.da_luu_cau_hinh_dat_phong_truc",
                                          "Đã lưu cấu hình đặt phòng trực tuyến.");
    // sent is a copy of the form's values at the moment of the click, like body, so it does not
    // include text typed while the save is running; _run receives it as the values the write
    // stores. The request is created inside the lambda, so nothing is sent before the runner calls
    // it.
    _actions->run([this, body, success, sent = _form.values()] {
        return _run(_repo->saveBookingEngine(body), success, sent);
    });
}
