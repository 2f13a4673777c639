/*
 * Builds the hotel policy card of the settings tab: children and bed rules, payment and internet,
 * guest rules and an editable list of extra fees. The inputs are filled from _form and write back
 * into it as the user edits, so nothing here sends a request. _policiesCard creates the fee
 * container first and lets _refreshFees fill it; adding or removing a fee changes _form.fees and
 * then rebuilds the rows through the same method. Without the right to manage, the card shows the
 * same values but takes no edits.
 */
#include "modules/pms/engine/booking_engine_page.h"

#include "core/a11y/widget_accessible.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/empty_layout.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "modules/pms/engine/check_row.h"
#include "modules/pms/engine/engine_glyphs.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor kPoliciesTeal = argb(0xFF20C997);

// The key is plain ASCII, but the fallback holds Vietnamese letters and must be read as UTF-8;
// fromLatin1 would turn an accented letter into several wrong characters.
QString policiesLabel(const char *key, const char *fallback)
{
    return t(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

QLabel *policiesHeading(const QString &text)
{
    auto *label = new QLabel(text);
    // Plain text format keeps a translation that contains < or & from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QWidget *policiesDivider()
{
    // The fixed height supplies the gap around the line, because _section lays out its contents
    // with no spacing: 28 pixels with the line centred leaves about 14 above and below.
    auto *holder = new QWidget;
    holder->setFixedHeight(28);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(colorSheet(AppColor::border));
    layout->addWidget(line, 0, Qt::AlignVCenter);
    return holder;
}

// A gap has to be a widget here, since _section takes a list of widgets and cannot be given layout
// spacing.
QWidget *policiesSpace(int height)
{
    auto *w = new QWidget;
    w->setFixedHeight(height);
    return w;
}

// One payment card choice: key is the value kept in _form.cards and the end of the row's object
// name, label is the brand name, shown without translation.
struct PolicyCard {
    const char *key;
    const char *label;
};
constexpr PolicyCard kPolicyCards[] = {
    {"visa", "Visa"}, {"mastercard", "Mastercard"}, {"jcb", "JCB"}};

} // namespace

QWidget *BookingEnginePage::_policiesCard()
{
    auto field = [](const char *labelKey, const char *fallback, QWidget *input) {
        return formField(policiesLabel(labelKey, fallback), input);
    };

    auto *cards = new QWidget;
    auto *cardFlow = new FlowLayout(16, 0, cards);
    cardFlow->setContentsMargins(0, 0, 0, 0);
    for (const PolicyCard &c : kPolicyCards) {
        const QString key = QString::fromLatin1(c.key);
        // Stays empty for a user who may not manage, so a click then has no path to _form.cards.
        CheckRow::OnChanged onChanged;
        if (_canManage())
            onChanged = [this, key](bool on) {
                // Removing before adding keeps a key from being listed twice. It also moves a card
                // that is ticked again to the end: with visa, jcb on the list, unticking and
                // ticking visa leaves jcb, visa.
                _form.cards.removeAll(key);
                if (on)
                    _form.cards << key;
                // The row is looked up by its object name because it does not exist yet when this
                // callback is made. The name set below must therefore keep the same prefix and
                // key, as in card_visa.
                if (auto *row = findChild<CheckRow *>(u"card_"_s + key))
                    row->setValue(on);
            };
        auto *row = new CheckRow(_form.cards.contains(key), QString::fromLatin1(c.label),
                                 std::move(onChanged));
        row->setObjectName(u"card_"_s + key);
        row->setFixedWidth(130);
        cardFlow->addWidget(row);
    }

    auto *fees = new QWidget;
    // Must be set before _refreshFees runs, which returns at once while this pointer is null.
    _feeLayout = new QVBoxLayout(fees);
    _feeLayout->setContentsMargins(0, 0, 0, 0);
    _feeLayout->setSpacing(10);
    _refreshFees();

    QList<QWidget *> contents{
        policiesHeading(
            policiesLabel("admin.app.booking_engine.tre_em_giuong_phu", "Trẻ em & giường phụ")),
        _chk(u"pp_children_allowed"_s,
             policiesLabel("admin.app.booking_engine.cho_phep_tre_em", "Cho phép trẻ em")),
        formRow({field("admin.app.booking_engine.mien_phi_duoi_do_tuoi", "Miễn phí dưới độ tuổi",
                       _numf(u"pp_children_free_age"_s)),
                 field("admin.app.booking_engine.phu_phi_tre_em", "Phụ phí trẻ em",
                       _numf(u"pp_extra_child_charge"_s))}),
        _chk(u"pp_cribs_available"_s, policiesLabel("admin.app.booking_engine.co_noi", "Có nôi")),
        field("admin.app.booking_engine.phi_noi", "Phí nôi", _numf(u"pp_crib_charge"_s)),
        policiesSpace(8),
        _chk(u"pp_extra_beds_available"_s,
             policiesLabel("admin.app.booking_engine.co_giuong_phu", "Có giường phụ")),
        field("admin.app.booking_engine.phi_giuong_phu", "Phí giường phụ",
              _numf(u"pp_extra_bed_charge"_s)),
        policiesDivider(),
        policiesHeading(
            policiesLabel("admin.app.booking_engine.thanh_toan_internet", "Thanh toán & internet")),
        cards,
        _chk(u"pp_cash_accepted"_s,
             policiesLabel("admin.app.booking_engine.nhan_tien_mat", "Nhận tiền mặt")),
        _chk(u"pp_bank_transfer"_s,
             policiesLabel("admin.app.booking_engine.nhan_chuyen_khoan", "Nhận chuyển khoản")),
        _chk(u"pp_wifi_available"_s, policiesLabel("admin.app.booking_engine.co_wifi", "Có WiFi")),
        _chk(u"pp_wifi_free"_s,
             policiesLabel("admin.app.booking_engine.wifi_mien_phi", "WiFi miễn phí")),
        field("admin.app.booking_engine.vi_tri_wifi", "Vị trí WiFi", _sel(u"pp_wifi_location"_s)),
        policiesDivider(),
        policiesHeading(policiesLabel("admin.app.common.thong_tin_khach", "Thông tin khách")),
        policiesSpace(8),
        formRow({field("admin.app.booking_engine.nhan_phong_tu", "Nhận phòng từ",
                       _tf(u"pp_checkin_from"_s, u"HH:MM"_s)),
                 field("admin.app.booking_engine.nhan_phong_den", "Nhận phòng đến",
                       _tf(u"pp_checkin_to"_s, u"HH:MM"_s)),
                 field("admin.app.booking_engine.tra_phong_truoc", "Trả phòng trước",
                       _tf(u"pp_checkout_until"_s, u"HH:MM"_s))}),
        formRow({field("admin.app.booking_engine.gioi_han_tuoi", "Giới hạn tuổi",
                       _numf(u"pp_age_limit"_s)),
                 field("admin.app.booking_engine.gio_gioi_nghiem_neu_co",
                       "Giờ giới nghiêm (nếu có)", _tf(u"pp_curfew"_s))}),
        _chk(u"pp_address_required"_s,
             policiesLabel("admin.app.booking_engine.bat_buoc_nhap_dia_chi",
                           "Bắt buộc nhập địa chỉ")),
        _chk(u"pp_phone_required"_s,
             policiesLabel("admin.app.booking_engine.bat_buoc_nhap_so_dien_thoai",
                           "Bắt buộc nhập số điện thoại")),
        policiesDivider(),
        policiesHeading(policiesLabel("admin.app.booking_engine.phu_phi", "Phụ phí")),
        policiesSpace(8),
        fees,
    };
    if (_canManage()) {
        auto *add =
            new WebButton(policiesLabel("admin.app.booking_engine.them_phu_phi", "Thêm phụ phí"),
                          [this] {
                              // The new fee is appended to the form first and the rows are then
                              // rebuilt from it, so the new line gets its number from its place in
                              // the list.
                              _form.fees << std::make_shared<EngineFee>();
                              _refreshFees();
                          },
                          {.icon = Glyph::plus, .color = AppColor::secondary, .outlined = true});
        add->setObjectName(u"addFeeButton"_s);
        // The stretch after the button keeps it at its natural width on the left instead of
        // letting it fill the card.
        auto *holder = new QWidget;
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(add);
        row->addStretch(1);
        contents << holder;
    }
    return _section(
        policiesLabel("admin.app.booking_engine.chinh_sach_khach_san", "Chính sách khách sạn"),
        EngineGlyph::conciergeBell, contents, kPoliciesTeal);
}

// Throws away the rows and builds one per entry of _form.fees, so object names and line numbers
// follow the current order after an add or a removal. Typed text survives, because the fields
// store their value in the fee on every change. Does nothing when the view that held the layout is
// gone, as _feeLayout is a QPointer.
void BookingEnginePage::_refreshFees()
{
    if (!_feeLayout)
        return;
    emptyLayout(_feeLayout);
    for (int i = 0; i < _form.fees.size(); ++i)
        _feeLayout->addWidget(_feeRow(i));
}

// Builds the editor for one fee; index must be a valid position in _form.fees. The callbacks refer
// to the fee itself rather than to the index, so an edit reaches the right entry even if the list
// has shifted.
QWidget *BookingEnginePage::_feeRow(int index)
{
    const std::shared_ptr<EngineFee> fee = _form.fees.at(index);
    const bool canEdit = _canManage();
    // Weak, so that the widgets do not keep a removed fee alive; a callback that arrives after the
    // fee is gone finds nothing to lock and changes nothing.
    const std::weak_ptr<EngineFee> weak = fee;
    auto *row = new QWidget;
    row->setObjectName(u"feeRow_"_s + QString::number(index));
    // Its remove button says which line it takes away ("Bỏ dòng này: #2").
    setAccessibleRowKey(row, u"#"_s + QString::number(index + 1));
    auto *flow = new FlowLayout(10, 8, row);
    flow->setContentsMargins(0, 0, 0, 0);

    auto text = [canEdit](const QString &value, const QString &name,
                          std::function<void(const QString &)> store) {
        auto *edit = new QLineEdit(value);
        edit->setObjectName(name);
        edit->setReadOnly(!canEdit);
        // Connected after the constructor has set the text, so filling the field does not call
        // store. Using the edit as context ends the connection with the widget.
        QObject::connect(edit, &QLineEdit::textChanged, edit, std::move(store));
        return edit;
    };
    auto sized = [](QWidget *w, int width) {
        w->setFixedWidth(width);
        return w;
    };
    // The amount stays the typed text; no number is parsed here.
    auto *amount = text(fee->amount, u"feeAmount"_s, [weak](const QString &v) {
        if (auto f = weak.lock())
            f->amount = v;
    });
    amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    flow->addWidget(sized(
        formField(policiesLabel("admin.app.common.ten", "Tên"), text(fee->name, u"feeName"_s,
                                                                     [weak](const QString &v) {
                                                                         if (auto f = weak.lock())
                                                                             f->name = v;
                                                                     })),
        180));
    flow->addWidget(sized(formField(policiesLabel("admin.app.booking_engine.ten_vi", "Tên (VI)"),
                                    text(fee->nameVi, u"feeNameVi"_s,
                                         [weak](const QString &v) {
                                             if (auto f = weak.lock())
                                                 f->nameVi = v;
                                         })),
                          180));
    flow->addWidget(
        sized(formField(policiesLabel("admin.app.common.so_tien", "Số tiền"), amount), 110));
    // When the dropdown reports no value, the type falls back to fixed; the per dropdown below
    // falls back to stay in the same way. Both check canEdit in the callback as well as disabling
    // the box.
    auto *type = formDropdown<QString>(fee->type, engineFeeTypes(),
                                       [weak, canEdit](std::optional<QString> v) {
                                           if (auto f = weak.lock(); f && canEdit)
                                               f->type = v.value_or(u"fixed"_s);
                                       });
    type->setObjectName(u"feeType"_s);
    type->setEnabled(canEdit);
    flow->addWidget(sized(formField(policiesLabel("admin.app.common.loai", "Loại"), type), 130));
    auto *per =
        formDropdown<QString>(fee->per, engineFeePers(), [weak, canEdit](std::optional<QString> v) {
            if (auto f = weak.lock(); f && canEdit)
                f->per = v.value_or(u"stay"_s);
        });
    per->setObjectName(u"feePer"_s);
    per->setEnabled(canEdit);
    flow->addWidget(sized(
        formField(policiesLabel("admin.app.booking_engine.tinh_theo", "Tính theo"), per), 160));
    if (canEdit) {
        auto *remove =
            new WebButton(QString(),
                          [this, weak] {
                              // removeAll compares the shared pointers, not the contents, so of
                              // two fees with equal text just the one on this row goes. The
                              // refresh comes last because it replaces the row that holds this
                              // button.
                              if (auto f = weak.lock())
                                  _form.fees.removeAll(f);
                              _refreshFees();
                          },
                          {.icon = Glyph::xmark, .color = AppColor::danger, .outlined = true});
        remove->setToolTip(policiesLabel("admin.app.booking_engine.bo_dong_nay", "Bỏ dòng này"));
        // The button shows an icon without a label, so the tooltip text doubles as its name for
        // screen readers; the row key set above tells the lines apart.
        remove->setAccessibleName(remove->toolTip());
        remove->setObjectName(u"feeRemove"_s);
        flow->addWidget(remove);
    }
    return row;
}
