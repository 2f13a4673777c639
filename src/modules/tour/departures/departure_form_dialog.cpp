/*
 * Builds the form for adding or editing a departure around one working copy of texts. The
 * constructor fills that copy from the record, or from defaults when there is none, and then
 * creates the widgets, which start from the copy and write changes back into it. Saving reads no
 * widget: it turns the copy into a JSON body and passes it to the caller's save action through the
 * base class. The copy therefore has to be filled before the first widget is made.
 */
#include "modules/tour/departures/departure_form_dialog.h"

#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/tour_sales_form.h"

#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDepartureFormWidth = 420;

QString departureFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_departures."_s + key, fallback);
}

class DepartureFormDialog : public TourSalesForm {
public:
    DepartureFormDialog(QList<json::object> tours, std::optional<json::object> record,
                        DepartureSave save, QWidget *parent);

protected:
    QCoro::Task<> save() override;

private:
    QLineEdit *_line(const char *key, bool numeric = false);
    json::object _body() const;

    DepartureSave _saveAction;
    // Empty for a new departure; otherwise also the source of the stored prices that `_body`
    // passes along with the typed ones.
    std::optional<json::object> _record;
    // The working copy: field key to text.
    QHash<QString, QString> _v;
    // The prices' texts as the form opened, so untouched prices go back as loaded.
};

QLineEdit *DepartureFormDialog::_line(const char *key, bool numeric)
{
    const QString name = QLatin1StringView(key);
    auto *field = new QLineEdit(_v.value(name));
    field->setObjectName(u"departure_"_s + name);
    // The hint advises input methods and rejects nothing, so letters can still reach `_v`; the
    // text is turned into a number later, in `_body`.
    if (numeric)
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QObject::connect(field, &QLineEdit::textChanged, this,
                     [this, name](const QString &text) { _v[name] = text; });
    return field;
}

// The base class is initialised before the members, so the title can still test `record`. In the
// constructor body that parameter has been moved from, and `_record` must be used instead.
DepartureFormDialog::DepartureFormDialog(QList<json::object> tours,
                                         std::optional<json::object> record, DepartureSave save,
                                         QWidget *parent)
    : TourSalesForm(u"departureForm"_s, u"departureForm"_s,
                    record ? departureFormText(u"sua"_s, u"Sửa khởi hành"_s)
                           : departureFormText(u"them"_s, u"Thêm khởi hành"_s),
                    parent),
      _saveAction(std::move(save)), _record(std::move(record))
{
    setCreates(!_record);
    for (const char *key : {"tour_id", "departure_date", "end_date", "notes"})
        _v[QLatin1StringView(key)] = planText(_record, key);
    for (const char *key : {"price", "child_price"})
        _v[QLatin1StringView(key)] = moneyEditText(member(_record, key), u"0"_s);
    for (const char *key : {"slots_total", "slots_available"})
        _v[QLatin1StringView(key)] = planText(_record, key, u"0"_s);
    _v[u"state"_s] = planText(_record, "state", u"open"_s);

    FormDropdown<qint64>::Options tourChoices;
    // Id 0 stands for no tour chosen: it is the value of this entry, the fallback handed to
    // planWhole, and what a cleared choice writes back.
    tourChoices.append({0, t(u"admin.app.common.chon"_s, u"-- Chọn --"_s)});
    for (const json::object &tour : std::as_const(tours))
        tourChoices.append({asInt(member(tour, "id")).value_or(0), asStr(member(tour, "name"))});
    // A stored tour that is not listed shows none and goes back unchanged.
    auto *tour = formDropdown<qint64>(
        planWhole(_v.value(u"tour_id"_s), 0), tourChoices,
        [this](std::optional<qint64> v) { _v[u"tour_id"_s] = QString::number(v.value_or(0)); });
    tour->setObjectName(u"departure_tour_id"_s);

    QLineEdit *date = _line("departure_date");
    QLineEdit *end = _line("end_date");
    QLineEdit *price = _line("price", true);
    QLineEdit *childPrice = _line("child_price", true);
    QLineEdit *total = _line("slots_total", true);
    QLineEdit *free = _line("slots_available", true);

    const FormDropdown<QString>::Options states{
        {u"open"_s, departureFormText(u"mo"_s, u"Mở"_s)},
        {u"closed"_s, departureFormText(u"dong"_s, u"Đóng"_s)},
        {u"cancelled"_s, departureFormText(u"huy"_s, u"Hủy"_s)}};
    auto *state =
        formDropdown<QString>(_v.value(u"state"_s), states, [this](std::optional<QString> v) {
            _v[u"state"_s] = v.value_or(u"open"_s);
        });
    state->setObjectName(u"departure_state"_s);

    auto *notes = new QPlainTextEdit(_v.value(u"notes"_s));
    notes->setObjectName(u"departure_notes"_s);
    // Tab moves on to the next widget instead of typing a tab character into the notes.
    notes->setTabChangesFocus(true);
    // Room for two text lines plus 16 extra pixels: with a line spacing of 17 the box is 17 * 2 +
    // 16 = 50 pixels high.
    notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 2 + 16);
    QObject::connect(notes, &QPlainTextEdit::textChanged, this,
                     [this, notes] { _v[u"notes"_s] = notes->toPlainText(); });

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(formField(departureFormText(u"tour"_s, u"Tour"_s), tour));
    column->addWidget(formField(departureFormText(u"ngay_di"_s, u"Ngày đi"_s), date));
    column->addWidget(formField(departureFormText(u"ngay_ve"_s, u"Ngày về"_s), end));
    column->addWidget(
        formRow({formField(departureFormText(u"gia_nguoi_lon"_s, u"Giá người lớn"_s), price),
                 formField(departureFormText(u"gia_tre_em"_s, u"Giá trẻ em"_s), childPrice)}));
    column->addWidget(
        formRow({formField(departureFormText(u"tong_cho"_s, u"Tổng chỗ"_s), total),
                 formField(departureFormText(u"cho_trong"_s, u"Chỗ trống"_s), free)}));
    column->addWidget(formField(t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), state));
    column->addWidget(formField(t(u"admin.app.common.ghi_chu"_s, u"Ghi chú"_s), notes));
    layOut(content, column, kDepartureFormWidth, 560,
           {tour, date, end, price, childPrice, total, free, state, notes});
}

// Works from the texts in `_v` and the stored prices. The tour and the seat counts go out as whole
// numbers with 0 as the fallback; the dates go out as the texts stand, so their format is not
// checked here.
json::object DepartureFormDialog::_body() const
{
    // The typed text and the stored value go in together; a price for which no value comes back is
    // sent as 0.0.
    const auto money = [this](const char *key) {
        return editedMoney(_v.value(QLatin1StringView(key)), member(_record, key)).value_or(0.0);
    };
    json::object body;
    body["tour_id"] = planWhole(_v.value(u"tour_id"_s), 0);
    body["departure_date"] = toJson(_v.value(u"departure_date"_s));
    body["end_date"] = toJson(_v.value(u"end_date"_s));
    body["price"] = money("price");
    body["child_price"] = money("child_price");
    body["slots_total"] = planWhole(_v.value(u"slots_total"_s), 0);
    body["slots_available"] = planWhole(_v.value(u"slots_available"_s), 0);
    body["state"] = toJson(_v.value(u"state"_s));
    body["notes"] = planTextOrNull(_v.value(u"notes"_s));
    return body;
}

QCoro::Task<> DepartureFormDialog::save()
{
    // The body is a local of the coroutine, so it stays alive while the request is under way.
    const json::object body = _body();
    co_await submitBody(_saveAction, body);
}

} // namespace

QCoro::Task<bool> showDepartureForm(QWidget *context, QList<json::object> tours,
                                    std::optional<json::object> record, DepartureSave save)
{
    co_return co_await openSavingDialog(
        new DepartureFormDialog(std::move(tours), std::move(record), std::move(save), context));
}
