#include "modules/pms/engine/promotions_tab.h"

#include "core/app_theme.h"
#include "core/flow_layout.h"
#include "core/form_kit.h"
#include "core/form_readings.h"
#include "core/json_utils.h"
#include "core/notices.h"
#include "core/saving_dialog.h"
#include "core/web_button.h"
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

// What the promotion form holds when it opens, and what its save sends.
struct PromoFormInput {
    QString type;
    QString name;
    QString percent;
    json::value loadedPercent;      // sent back while `percent` is unchanged
    std::array<QString, 4> dates;   // booking from, to; stay from, to
    std::array<QString, 3> numbers; // lead days, last days, minimum nights
    bool active = true;
    std::shared_ptr<QList<qint64>> rooms = std::make_shared<QList<qint64>>();
    std::shared_ptr<QList<qint64>> plans = std::make_shared<QList<qint64>>();
};

struct PromoNumberField {
    const char *type;
    const char *labelKey;
    const char *label;
    const char *unitKey;
    const char *unit;
    const char *helpKey;
    const char *help;
};

const PromoNumberField kPromoNumberFields[] = {
    {"earlybird", "so_ngay_dat_truoc", "Số ngày đặt trước", "ngay", "ngày",
     "so_ngay_dat_truoc_help", "Đặt phòng trước ngày nhận phòng ít nhất N ngày mới được áp dụng."},
    {"lastminute", "so_ngay_con_lai", "Số ngày còn lại", "ngay", "ngày", "so_ngay_con_lai_help",
     "Áp dụng cho các đêm lưu trú còn cách ngày hiện tại ≤ N ngày."},
    {"longstay", "so_dem_toi_thieu", "Số đêm tối thiểu", "dem", "đêm", "so_dem_toi_thieu_help",
     "Áp dụng khi tổng số đêm lưu trú ≥ N."},
};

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
    label->setStyleSheet(u"color: #6C757D; font-size: 12px;"_s);
    return label;
}

QFrame *promoFormDivider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(u"color: #DEE2E6;"_s);
    return line;
}

// An input with its unit after it.
QWidget *promoWithUnit(QLineEdit *edit, const QString &unit)
{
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
        p.setPen(QPen(_chosen ? _color : argb(0xFFDEE2E6), w));
        p.setBrush(_chosen ? _bg : QColor(Qt::white));
        p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), 6, 6);
        p.setPen(_color);
        p.setFont(kitFont(12.5, QFont::Bold));
        p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextWordWrap, _text);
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

QCoro::Task<> PromotionsTab::_promoForm(std::optional<json::object> promotion)
{
    auto alive = _life.watch();
    const bool editing = promotion.has_value();
    const json::object record = promotion.value_or(json::object{});
    const qint64 id = asInt(member(record, "id")).value_or(0);
    auto input = std::make_shared<PromoFormInput>();
    input->type = promoStr(member(record, "promo_type"), u"basic"_s);
    input->name = asStr(member(record, "name"));
    if (editing && asDouble(member(record, "discount_percent")) > 0) {
        input->loadedPercent = member(record, "discount_percent");
        input->percent = percentEditText(input->loadedPercent);
    }
    const char *dateKeys[] = {"booking_date_from", "booking_date_to", "stay_date_from",
                              "stay_date_to"};
    for (std::size_t i = 0; i < 4; ++i)
        input->dates[i] = asStr(member(record, dateKeys[i]));
    input->numbers = {asStr(member(record, "lead_days")), asStr(member(record, "last_days")),
                      asStr(member(record, "min_nights"))};
    input->active = !editing || asFlag(member(record, "is_active"));
    *input->rooms = promoIdsOf(member(record, "room_type_ids"));
    *input->plans = promoIdsOf(member(record, "rate_plan_ids"));

    const QString title = editing ? promoText("sua_khuyen_mai", "Sửa khuyến mãi")
                                  : promoText("tao_khuyen_mai", "Tạo khuyến mãi");
    auto *dialog = new EngineDialog(u"promotionForm"_s, title, 640 + 48, window());
    QVBoxLayout *body = dialog->body();
    body->setSpacing(8);

    body->addWidget(promoFormHeading(promoText("loai_khuyen_mai", "Loại khuyến mãi")));
    auto *cards = new QWidget;
    auto *flow = new FlowLayout(8, 8, cards);
    flow->setContentsMargins(0, 0, 0, 0);
    auto typeCards = std::make_shared<QList<std::pair<QString, QPointer<PromoTypeCard>>>>();
    auto numberRows = std::make_shared<QList<std::pair<QString, QPointer<QWidget>>>>();
    auto showType = [input, typeCards, numberRows] {
        for (const auto &[type, card] : *typeCards)
            if (card)
                card->setChosen(type == input->type);
        for (const auto &[type, row] : *numberRows)
            if (row)
                row->setVisible(type == input->type);
    };
    for (const json::object &entry : _types()) {
        const QString type = asStr(member(entry, "type"));
        auto *card = new PromoTypeCard(entry, type == input->type);
        card->setObjectName(u"promoType_"_s + type);
        QObject::connect(card, &QAbstractButton::clicked, card, [input, type, showType] {
            input->type = type;
            showType();
        });
        typeCards->append({type, card});
        flow->addWidget(card);
    }
    body->addWidget(cards);

    auto *name = new QLineEdit(input->name);
    name->setObjectName(u"promoName"_s);
    name->setMaxLength(200);
    auto *percent = new QLineEdit(input->percent);
    percent->setObjectName(u"promoPercent"_s);
    percent->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    body->addWidget(
        formRow({formField(promoText("ten_khuyen_mai", "Tên khuyến mãi"), name, {.required = true}),
                 formField(promoText("phan_tram_giam", "Phần trăm giảm"),
                           promoWithUnit(percent, u"%"_s), {.required = true})},
                {7, 3}));
    percent->setAccessibleName(promoText("phan_tram_giam", "Phần trăm giảm"));
    auto activeRow = std::make_shared<QPointer<CheckRow>>();
    *activeRow = new CheckRow(input->active, promoText("kich_hoat", "Kích hoạt"),
                              [input, activeRow](bool v) {
                                  input->active = v;
                                  if (*activeRow)
                                      (*activeRow)->setValue(v);
                              });
    (*activeRow)->setObjectName(u"promoActive"_s);
    body->addWidget(*activeRow);

    std::array<QPointer<PromoDateField>, 4> dates;
    const char *dateNames[] = {"promoBookingFrom", "promoBookingTo", "promoStayFrom",
                               "promoStayTo"};
    for (std::size_t i = 0; i < 4; ++i) {
        dates[i] = new PromoDateField(input->dates[i]);
        dates[i]->setObjectName(QString::fromLatin1(dateNames[i]));
    }
    auto dateRow = [&dates](std::size_t first) {
        dates[first]->edit()->setAccessibleName(promoText("tu_ngay", "Từ ngày"));
        dates[first + 1]->edit()->setAccessibleName(promoText("den_ngay", "Đến ngày"));
        return formRow({formField(promoText("tu_ngay", "Từ ngày"), dates[first]),
                        formField(promoText("den_ngay", "Đến ngày"), dates[first + 1])});
    };
    body->addWidget(promoFormDivider());
    body->addWidget(promoFormHeading(promoText("khoang_ngay_dat", "Khoảng ngày đặt")));
    body->addWidget(promoFormHint(
        promoText("khoang_ngay_dat_help",
                  "Đặt ngày phải nằm trong khoảng này. Để trống nếu không giới hạn.")));
    body->addWidget(dateRow(0));
    body->addWidget(promoFormDivider());
    body->addWidget(promoFormHeading(promoText("khoang_ngay_luu_tru", "Khoảng ngày lưu trú")));
    body->addWidget(promoFormHint(
        promoText("khoang_ngay_luu_tru_help",
                  "Ngày lưu trú phải nằm trong khoảng này. Để trống nếu không giới hạn.")));
    body->addWidget(dateRow(2));

    std::array<QPointer<QLineEdit>, 3> numbers;
    for (std::size_t i = 0; i < 3; ++i) {
        const PromoNumberField &f = kPromoNumberFields[i];
        auto *row = new QWidget;
        row->setObjectName(u"promoNumberRow_"_s + QString::fromLatin1(f.type));
        auto *column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        column->addWidget(promoFormDivider());
        numbers[i] = new QLineEdit(input->numbers[i]);
        numbers[i]->setObjectName(u"promoNumber_"_s + QString::fromLatin1(f.type));
        numbers[i]->setInputMethodHints(Qt::ImhDigitsOnly);
        numbers[i]->setAccessibleName(promoText(f.labelKey, f.label));
        column->addWidget(formField(promoText(f.labelKey, f.label),
                                    promoWithUnit(numbers[i], promoText(f.unitKey, f.unit)),
                                    {.help = promoText(f.helpKey, f.help)}));
        row->setVisible(input->type == QString::fromLatin1(f.type));
        numberRows->append({QString::fromLatin1(f.type), row});
        body->addWidget(row);
    }

    body->addWidget(promoFormDivider());
    body->addWidget(
        promoFormHeading(promoText("ap_dung_cho_loai_phong", "Áp dụng cho loại phòng")));
    body->addWidget(promoIdChips(_roomTypes(), input->rooms, u"promoRoom_"_s));
    body->addWidget(promoFormHint(promoText("de_trong_tat_ca", "Để trống để áp dụng cho tất cả.")));
    if (!_ratePlans().isEmpty()) {
        body->addWidget(
            promoFormHeading(promoText("ap_dung_cho_rate_plan", "Áp dụng cho rate plan")));
        body->addWidget(promoIdChips(_ratePlans(), input->plans, u"promoPlan_"_s));
        body->addWidget(
            promoFormHint(promoText("de_trong_tat_ca", "Để trống để áp dụng cho tất cả.")));
    }

    dialog->buttons()->addStretch(1);
    dialog->addTextButton(commonText("huy", "Hủy"), QDialog::Rejected)
        ->setObjectName(u"promoCancel"_s);
    dialog->addSaveButton(commonText("luu", "Lưu"))->setObjectName(u"promoSave"_s);
    QPointer<QLineEdit> nameGuard(name);
    QPointer<QLineEdit> percentGuard(percent);
    QPointer<EngineDialog> dialogGuard(dialog);
    // The checks run on "Lưu"; a refused entry stays in the open form.
    dialog->setCheck([nameGuard, percentGuard, dialogGuard, input] {
        if (!nameGuard || !percentGuard)
            return false;
        if (nameGuard->text().trimmed().isEmpty()) {
            showSnack(dialogGuard, promoText("nhap_ten", "Vui lòng nhập tên khuyến mãi."),
                      {.error = true});
            nameGuard->setFocus();
            return false;
        }
        const double percent = asDouble(
            editedNumber(percentGuard->text(), input->loadedPercent, promoDecimal).value_or(0.0));
        if (percent <= 0) {
            showSnack(dialogGuard,
                      promoText("nhap_phan_tram", "Vui lòng nhập phần trăm giảm hợp lệ."),
                      {.error = true});
            percentGuard->setFocus();
            return false;
        }
        if (const auto over = percentRefusal(percent)) {
            showSnack(dialogGuard, *over, {.error = true});
            percentGuard->setFocus();
            return false;
        }
        return true;
    });
    dialog->setCreates(!editing);
    dialog->setWrite([this, input, nameGuard, percentGuard, dates, numbers, editing, id] {
        if (nameGuard)
            input->name = nameGuard->text();
        if (percentGuard)
            input->percent = percentGuard->text();
        for (std::size_t i = 0; i < 4; ++i)
            if (dates[i])
                input->dates[i] = dates[i]->text();
        for (std::size_t i = 0; i < 3; ++i)
            if (numbers[i])
                input->numbers[i] = numbers[i]->text();
        json::object request{
            {"promo_type", toJson(input->type)},
            {"name", toJson(input->name.trimmed())},
            {"discount_percent",
             editedNumber(input->percent, input->loadedPercent, promoDecimal).value_or(0.0)},
            {"booking_date_from", toJson(input->dates[0])},
            {"booking_date_to", toJson(input->dates[1])},
            {"stay_date_from", toJson(input->dates[2])},
            {"stay_date_to", toJson(input->dates[3])},
            {"lead_days", promoWhole(input->numbers[0]).value_or(0)},
            {"last_days", promoWhole(input->numbers[1]).value_or(0)},
            {"min_nights", promoWhole(input->numbers[2]).value_or(0)},
            {"room_type_ids", idArray(*input->rooms)},
            {"rate_plan_ids", idArray(*input->plans)},
            {"is_active", input->active}};
        const std::optional<qint64> target = editing ? std::optional(id) : std::nullopt;
        return answerNotNeeded(_repo->savePromotion(target, std::move(request)));
    });
    const QString success = editing ? promoText("da_luu_khuyen_mai", "Đã lưu khuyến mãi.")
                                    : promoText("da_them_khuyen_mai", "Đã thêm khuyến mãi.");
    const DialogEnd end = co_await openSavingDialog(dialog);
    if (alive.expired())
        co_return;
    co_await _afterForm(end, success);
}
