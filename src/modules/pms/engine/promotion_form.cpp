/*
 * Edits a promotion, or makes a new one, in a dialog whose number fields depend on the promotion
 * type. _read puts the JSON record into _input, _layOut builds the type cards and the fields from
 * it, and _showType brings cards and number rows in line whenever another type is clicked. On
 * save, _check tests the name and the percentage, then _body gathers the fields into _input and
 * makes the record for _send. PromotionsTab::_promoForm supplies the choices and the send
 * function, opens the form and passes its result on.
 */
#include "modules/pms/engine/promotion_form.h"

#include "modules/pms/engine/promotions_tab.h"

#include "core/base/form_readings.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"
#include "modules/pms/engine/booking_photos_parts.h"
#include "modules/pms/engine/check_row.h"
#include "modules/pms/engine/engine_dialog.h"
#include "modules/pms/engine/promotions_parts.h"
#include "modules/pms/pms_json_lists.h"
#include "modules/pms/pms_repository.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <array>

using namespace Qt::StringLiterals;

namespace {

using PromoFormInput = EnginePromotionForm::Input;

// A number field tied to one promotion type. Its label, unit and help each come as a pair, the key
// and the text that promoText is called with.
struct PromoNumberField {
    const char *type;
    const char *labelKey;
    const char *label;
    const char *unitKey;
    const char *unit;
    const char *helpKey;
    const char *help;
};

// The order is fixed: entry i belongs to _input.numbers[i], which _read fills from lead_days,
// last_days and min_nights and _body sends back under the same keys. A type without an entry, such
// as "basic", shows no number row.
const PromoNumberField kPromoNumberFields[] = {
    {"earlybird", "so_ngay_dat_truoc", "Số ngày đặt trước", "ngay", "ngày",
     "so_ngay_dat_truoc_help", "Đặt phòng trước ngày nhận phòng ít nhất N ngày mới được áp dụng."},
    {"lastminute", "so_ngay_con_lai", "Số ngày còn lại", "ngay", "ngày", "so_ngay_con_lai_help",
     "Áp dụng cho các đêm lưu trú còn cách ngày hiện tại ≤ N ngày."},
    {"longstay", "so_dem_toi_thieu", "Số đêm tối thiểu", "dem", "đêm", "so_dem_toi_thieu_help",
     "Áp dụng khi tổng số đêm lưu trú ≥ N."},
};

// Plain text format makes Qt show the string as it stands, even if it holds something that looks
// like markup.
QLabel *promoFormHeading(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(kitFont(14, QFont::Bold));
    return label;
}

QLabel *promoFormHint(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(u"color: %1; font-size: 12px;"_s.arg(AppColor::secondary.name()));
    return label;
}

QFrame *promoFormDivider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(colorSheet(AppColor::border));
    return line;
}

// An input with its unit after it.
QWidget *promoWithUnit(QLineEdit *edit, const QString &unit)
{
    // The layout makes the holder the parent of both widgets. The input has the stretch and takes
    // the spare width, while the unit keeps the width of its text.
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(edit, 1);
    auto *label = new QLabel(unit);
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label);
    return holder;
}

} // namespace

// One promotion type to choose: its name in its colour, framed in its colours when chosen.
class PromoTypeCard : public QAbstractButton {
public:
    // An entry without a label shows its type instead, and one without a bg colour falls back to a
    // light grey.
    PromoTypeCard(const json::object &entry, bool chosen)
        : _text(promoStr(member(entry, "label"), asStr(member(entry, "type")))),
          _color(promoColor(member(entry, "color"))),
          _bg(promoColor(member(entry, "bg"), argb(0xFFF8F9FA))), _chosen(chosen)
    {
        setFixedSize(130, 44);
        setCheckable(true);
        setChecked(chosen);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(_text);
    }
    // Sets both states because they can drift apart: a click flips the checked state of a
    // checkable button by itself, so pressing the card already chosen unchecks it until _showType
    // calls this with true again. Painting goes by _chosen, not by the checked state.
    void setChosen(bool on)
    {
        _chosen = on;
        setChecked(on);
        update();
    }
    bool chosen() const { return _chosen; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = _chosen ? 2 : 1;
        p.setPen(QPen(_chosen ? _color : AppColor::border, w));
        p.setBrush(_chosen ? _bg : QColor(Qt::white));
        // Half the pen's width is taken off each side so that the stroke stays inside the widget:
        // 1 px for the 2 px pen of a chosen card, 0.5 px for the 1 px pen of the others.
        p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), 6, 6);
        p.setPen(_color);
        p.setFont(kitFont(12.5, QFont::Bold));
        p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextWordWrap, _text);
        // The focus ring lies inside the frame and is dashed, so it can be told from the chosen
        // state and shows on a chosen card as well.
        if (hasFocus()) {
            p.setPen(QPen(AppColor::text, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 4, 4);
        }
    }

private:
    QString _text;
    QColor _color;
    QColor _bg;
    bool _chosen;
};

// A new promotion goes through the same steps as an existing one, only with an empty record. _read
// has to come before _layOut, which takes the texts, the dates and the chosen type from _input.
EnginePromotionForm::EnginePromotionForm(std::optional<json::object> promotion, Choices choices,
                                         Send send, QWidget *parent)
    : EngineDialog(u"promotionForm"_s,
                   promotion ? promoText("sua_khuyen_mai", "Sửa khuyến mãi")
                             : promoText("tao_khuyen_mai", "Tạo khuyến mãi"),
                   640 + 48, parent),
      _send(std::move(send)), _editing(promotion.has_value())
{
    _read(promotion.value_or(json::object{}));
    _layOut(choices);
    setCreates(!_editing);
    // The checks run on "Lưu"; a refused entry stays in the open form.
    setCheck([this] { return _check(); });
    // Called once the check has passed. The id goes along only when editing, so an empty one marks
    // a new promotion.
    setWrite([this] {
        const std::optional<qint64> target = _editing ? std::optional(_id) : std::nullopt;
        return _send(target, _body());
    });
}

void EnginePromotionForm::_read(const json::object &record)
{
    _id = asInt(member(record, "id")).value_or(0);
    _input.type = promoStr(member(record, "promo_type"), u"basic"_s);
    _input.name = asStr(member(record, "name"));
    // For a new promotion, or a stored percentage that is not above 0, the field stays empty and
    // no loaded value is set, so the user has to enter one before _check lets the form through.
    if (_editing && asDouble(member(record, "discount_percent")) > 0) {
        _input.loadedPercent = member(record, "discount_percent");
        _input.percent = percentEditText(_input.loadedPercent);
    }
    // Positions 0 and 1 hold the booking range, 2 and 3 the stay range. The name list and dateRow
    // in _layOut and the keys in _body count on the same positions.
    const char *dateKeys[] = {"booking_date_from", "booking_date_to", "stay_date_from",
                              "stay_date_to"};
    for (std::size_t i = 0; i < 4; ++i)
        _input.dates[i] = asStr(member(record, dateKeys[i]));
    // Same order as kPromoNumberFields: earlybird, lastminute, longstay.
    _input.numbers = {asStr(member(record, "lead_days")), asStr(member(record, "last_days")),
                      asStr(member(record, "min_nights"))};
    // A new promotion starts active without asking the empty record.
    _input.active = !_editing || asFlag(member(record, "is_active"));
    *_input.rooms = promoIdsOf(member(record, "room_type_ids"));
    *_input.plans = promoIdsOf(member(record, "rate_plan_ids"));
}

// Makes cards and number rows follow _input.type, which the caller has to set first. For
// "longstay" the minimum nights row shows and the other two hide; for "basic" all three hide. A
// stored type that has no card leaves every card unchosen, yet it stays in _input.type and is sent
// back unless a card is clicked.
void EnginePromotionForm::_showType()
{
    for (const auto &[type, card] : std::as_const(_typeCards))
        if (card)
            card->setChosen(type == _input.type);
    for (const auto &[type, row] : std::as_const(_numberRows))
        if (row)
            row->setVisible(type == _input.type);
}

void EnginePromotionForm::_layOut(const Choices &choices)
{
    QVBoxLayout *column = body();
    column->setSpacing(8);

    column->addWidget(promoFormHeading(promoText("loai_khuyen_mai", "Loại khuyến mãi")));
    auto *cards = new QWidget;
    auto *flow = new FlowLayout(8, 8, cards);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const json::object &entry : choices.types) {
        const QString type = asStr(member(entry, "type"));
        auto *card = new PromoTypeCard(entry, type == _input.type);
        card->setObjectName(u"promoType_"_s + type);
        // The type is stored before _showType, which reads it from _input. It is captured by
        // value, since the loop variable is gone by the time of a click, and the card as context
        // ends the connection when it is destroyed.
        QObject::connect(card, &QAbstractButton::clicked, card, [this, type] {
            _input.type = type;
            _showType();
        });
        _typeCards.append({type, card});
        flow->addWidget(card);
    }
    column->addWidget(cards);

    _name = new QLineEdit(_input.name);
    _name->setObjectName(u"promoName"_s);
    // Typing stops at 200 characters; Qt also cuts a longer text already in the field when the
    // limit is set.
    _name->setMaxLength(200);
    _percent = new QLineEdit(_input.percent);
    _percent->setObjectName(u"promoPercent"_s);
    _percent->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(formRow(
        {formField(promoText("ten_khuyen_mai", "Tên khuyến mãi"), _name, {.required = true}),
         formField(promoText("phan_tram_giam", "Phần trăm giảm"), promoWithUnit(_percent, u"%"_s),
                   {.required = true})},
        {7, 3}));
    // formField was handed the holder of input and unit, so the input gets its accessible name
    // directly.
    _percent->setAccessibleName(promoText("phan_tram_giam", "Phần trăm giảm"));
    // The row reports the new state; it is kept in _input for _body and set on the row so that the
    // two agree. The test covers a call while _active is not set.
    _active = new CheckRow(_input.active, promoText("kich_hoat", "Kích hoạt"), [this](bool v) {
        _input.active = v;
        if (_active)
            _active->setValue(v);
    });
    _active->setObjectName(u"promoActive"_s);
    column->addWidget(_active);

    const char *dateNames[] = {"promoBookingFrom", "promoBookingTo", "promoStayFrom",
                               "promoStayTo"};
    for (std::size_t i = 0; i < 4; ++i) {
        _dates[i] = new PromoDateField(_input.dates[i]);
        _dates[i]->setObjectName(QString::fromLatin1(dateNames[i]));
    }
    // Makes a from-to pair of _dates[first] and the field after it, so first is 0 for the booking
    // range and 2 for the stay range. It uses the fields at once, so the loop above has to create
    // them first.
    auto dateRow = [this](std::size_t first) {
        _dates[first]->edit()->setAccessibleName(promoText("tu_ngay", "Từ ngày"));
        _dates[first + 1]->edit()->setAccessibleName(promoText("den_ngay", "Đến ngày"));
        return formRow({formField(promoText("tu_ngay", "Từ ngày"), _dates[first]),
                        formField(promoText("den_ngay", "Đến ngày"), _dates[first + 1])});
    };
    column->addWidget(promoFormDivider());
    column->addWidget(promoFormHeading(promoText("khoang_ngay_dat", "Khoảng ngày đặt")));
    column->addWidget(promoFormHint(
        promoText("khoang_ngay_dat_help",
                  "Đặt ngày phải nằm trong khoảng này. Để trống nếu không giới hạn.")));
    column->addWidget(dateRow(0));
    column->addWidget(promoFormDivider());
    column->addWidget(promoFormHeading(promoText("khoang_ngay_luu_tru", "Khoảng ngày lưu trú")));
    column->addWidget(promoFormHint(
        promoText("khoang_ngay_luu_tru_help",
                  "Ngày lưu trú phải nằm trong khoảng này. Để trống nếu không giới hạn.")));
    column->addWidget(dateRow(2));

    // All three rows are built whatever the type is, so a change of type only shows or hides them,
    // and what was typed in a row is still there when its type is chosen again.
    for (std::size_t i = 0; i < 3; ++i) {
        const PromoNumberField &f = kPromoNumberFields[i];
        auto *row = new QWidget;
        row->setObjectName(u"promoNumberRow_"_s + QString::fromLatin1(f.type));
        auto *rowColumn = new QVBoxLayout(row);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(6);
        rowColumn->addWidget(promoFormDivider());
        _numbers[i] = new QLineEdit(_input.numbers[i]);
        _numbers[i]->setObjectName(u"promoNumber_"_s + QString::fromLatin1(f.type));
        _numbers[i]->setInputMethodHints(Qt::ImhDigitsOnly);
        _numbers[i]->setAccessibleName(promoText(f.labelKey, f.label));
        rowColumn->addWidget(formField(promoText(f.labelKey, f.label),
                                       promoWithUnit(_numbers[i], promoText(f.unitKey, f.unit)),
                                       {.help = promoText(f.helpKey, f.help)}));
        row->setVisible(_input.type == QString::fromLatin1(f.type));
        // _showType finds the row by comparing this string with _input.type, so it must be spelt
        // like the "type" of the matching card.
        _numberRows.append({QString::fromLatin1(f.type), row});
        column->addWidget(row);
    }

    column->addWidget(promoFormDivider());
    column->addWidget(
        promoFormHeading(promoText("ap_dung_cho_loai_phong", "Áp dụng cho loại phòng")));
    // The chips are given the shared list that _body sends. With no room type chosen the list goes
    // out empty, which the hint below explains to the user as applying to all.
    column->addWidget(promoIdChips(choices.roomTypes, _input.rooms, u"promoRoom_"_s));
    column->addWidget(
        promoFormHint(promoText("de_trong_tat_ca", "Để trống để áp dụng cho tất cả.")));
    // With no rate plans to offer the section is left out, but the ids from the record stay in
    // _input.plans and _body still sends them.
    if (!choices.ratePlans.isEmpty()) {
        column->addWidget(
            promoFormHeading(promoText("ap_dung_cho_rate_plan", "Áp dụng cho rate plan")));
        column->addWidget(promoIdChips(choices.ratePlans, _input.plans, u"promoPlan_"_s));
        column->addWidget(
            promoFormHint(promoText("de_trong_tat_ca", "Để trống để áp dụng cho tất cả.")));
    }

    // The stretch is added before the buttons, so it takes the spare width in front of them and
    // they sit together at the end of the row.
    buttons()->addStretch(1);
    addTextButton(commonText("huy", "Hủy"), QDialog::Rejected)->setObjectName(u"promoCancel"_s);
    addSaveButton(commonText("luu", "Lưu"))->setObjectName(u"promoSave"_s);
}

bool EnginePromotionForm::_check()
{
    if (!_name || !_percent)
        return false;
    if (_name->text().trimmed().isEmpty()) {
        showSnack(this, promoText("nhap_ten", "Vui lòng nhập tên khuyến mãi."), {.error = true});
        _name->setFocus();
        return false;
    }
    // The percentage is read the same way as in _body, so the number tested is the number sent.
    // Text that can't be read gives 0.0 and is refused below, together with zero and negative
    // values.
    const double percent =
        asDouble(editedNumber(_percent->text(), _input.loadedPercent, promoDecimal).value_or(0.0));
    if (percent <= 0) {
        showSnack(this, promoText("nhap_phan_tram", "Vui lòng nhập phần trăm giảm hợp lệ."),
                  {.error = true});
        _percent->setFocus();
        return false;
    }
    // percentRefusal returns a message only for a percentage it turns down; an empty result lets
    // the save go on.
    if (const auto over = percentRefusal(percent)) {
        showSnack(this, *over, {.error = true});
        _percent->setFocus();
        return false;
    }
    return true;
}

// Brings the fields into _input, then builds the record from _input alone. The type and the active
// flag need no reading here, because their callbacks stored them when they changed. The percentage
// goes through editedNumber with the loaded value, so one that was not edited is sent back as it
// was stored.
json::object EnginePromotionForm::_body()
{
    if (_name)
        _input.name = _name->text();
    if (_percent)
        _input.percent = _percent->text();
    for (std::size_t i = 0; i < 4; ++i)
        if (_dates[i])
            _input.dates[i] = _dates[i]->text();
    // Rows hidden by the type are read as well, so three numbers are sent for every type. One that
    // gives no whole number, such as an empty field, is sent as 0.
    for (std::size_t i = 0; i < 3; ++i)
        if (_numbers[i])
            _input.numbers[i] = _numbers[i]->text();
    return json::object{
        {"promo_type", toJson(_input.type)},
        {"name", toJson(_input.name.trimmed())},
        {"discount_percent",
         editedNumber(_input.percent, _input.loadedPercent, promoDecimal).value_or(0.0)},
        {"booking_date_from", toJson(_input.dates[0])},
        {"booking_date_to", toJson(_input.dates[1])},
        {"stay_date_from", toJson(_input.dates[2])},
        {"stay_date_to", toJson(_input.dates[3])},
        {"lead_days", promoWhole(_input.numbers[0]).value_or(0)},
        {"last_days", promoWhole(_input.numbers[1]).value_or(0)},
        {"min_nights", promoWhole(_input.numbers[2]).value_or(0)},
        {"room_type_ids", idArray(*_input.rooms)},
        {"rate_plan_ids", idArray(*_input.plans)},
        {"is_active", _input.active}};
}

QCoro::Task<> PromotionsTab::_promoForm(std::optional<json::object> promotion)
{
    // Taken before the await, because the tab may be gone when the dialog ends; _afterForm is
    // reached only while the watch still holds.
    auto alive = _life.watch();
    // Has to be read before promotion is moved into the form, and so does the choice of the
    // success message below.
    const bool editing = promotion.has_value();
    PmsRepository *repo = _repo;
    // Holds the repository pointer itself, so sending doesn't need the tab; the repository must
    // outlive the open form.
    EnginePromotionForm::Send send = [repo](std::optional<qint64> id, json::object body) {
        return answerNotNeeded(repo->savePromotion(id, std::move(body)));
    };
    const QString success = editing ? promoText("da_luu_khuyen_mai", "Đã lưu khuyến mãi.")
                                    : promoText("da_them_khuyen_mai", "Đã thêm khuyến mãi.");
    EnginePromotionForm::Choices choices{
        .types = _types(), .roomTypes = _roomTypes(), .ratePlans = _ratePlans()};
    auto *form = new EnginePromotionForm(std::move(promotion), std::move(choices), std::move(send),
                                         window());
    const DialogEnd end = co_await openSavingDialog(form);
    if (alive.expired())
        co_return;
    co_await _afterForm(end, success);
}
