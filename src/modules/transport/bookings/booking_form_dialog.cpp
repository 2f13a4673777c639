/*
 * Collects the fields of a new or existing transport booking and sends them to the server. The
 * constructor fills the widgets from the row, if there is one, and the drop-downs from the lists
 * in the form data. Drop-downs and ticks write into members as they change, while text fields are
 * read only when needed. `check()` can refuse the two counts, `body()` joins members and field
 * texts into the request, and `send()` hands it to the repository. Customer, extras and coupon
 * exist only for a new booking, so code that touches their widgets must stay behind `_isEdit`.
 */
#include "modules/transport/bookings/booking_form_dialog.h"

#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/literal_caption.h"
#include "core/base/typed_numbers.h"
#include "core/kit/form_kit.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

namespace {

// A member as text, or `absent` when the row does not hold it.
QString bookingMemberText(const json::object &row, std::string_view key, const QString &absent)
{
    return row.contains(key) ? asStr(member(row, key)) : absent;
}

// Zero stands for "none" throughout the form: a missing or unreadable id becomes 0, which is also
// the value of the "—" entries and of the new-customer entry.
qint64 bookingId(const json::object &row, std::string_view key)
{
    return asInt(member(row, key)).value_or(0);
}

} // namespace

// The title is chosen from the parameter `row`, which is still intact because the base class is
// built before the members. `_isEdit` reads the member `_row` after the move, so `_row` has to be
// declared before it in the class.
BookingFormDialog::BookingFormDialog(TransportRepository &repo, boost::json::object formData,
                                     std::optional<boost::json::object> row, QWidget *parent)
    : FormDialog(u"bookingForm"_s,
                 row ? bookingsText(u"sua_title"_s, u"Sửa đặt xe"_s)
                     : bookingsText(u"them_title"_s, u"Thêm đặt xe"_s),
                 640, parent),
      _repo(&repo), _data(std::move(formData)), _row(std::move(row)), _isEdit(_row.has_value())
{
    setCreates(!_isEdit);
    // An empty object stands in for the missing row, so one set of lines fills the form in both
    // cases. It is a named local because `r` refers to it until the constructor ends.
    const json::object none;
    const json::object &r = _row ? *_row : none;
    _customerId = bookingId(r, "customer_id");
    _serviceId = bookingId(r, "service_id");
    _serviceType = asStr(member(r, "service_type"));
    // A new booking, or a row with a blank type, starts as a transfer, the same value the
    // drop-down falls back to when it reports no choice.
    if (_serviceType.isEmpty())
        _serviceType = u"transfer"_s;
    _pickupId = bookingId(r, "pickup_location_id");
    _dropoffId = bookingId(r, "dropoff_location_id");
    _vehicleTypeId = bookingId(r, "vehicle_type_id");
    _vehicleId = bookingId(r, "vehicle_id");
    _driverId = bookingId(r, "driver_id");

    _pickupTime =
        _line(u"bookingPickupTime"_s, typingDateTime(asStr(member(r, "pickup_datetime"))));
    _returnTime =
        _line(u"bookingReturnTime"_s, typingDateTime(asStr(member(r, "return_datetime"))));
    _pickupTime->setPlaceholderText(u"YYYY-MM-DDTHH:mm"_s);
    _returnTime->setPlaceholderText(u"YYYY-MM-DDTHH:mm"_s);
    // The defaults are for rows that do not hold the member, so a new booking opens with one
    // passenger and no luggage. A stored value, even an empty one, is shown as it is.
    _passengers = _line(u"bookingPassengers"_s, bookingMemberText(r, "passengers", u"1"_s), true);
    _luggage = _line(u"bookingLuggage"_s, bookingMemberText(r, "luggage", u"0"_s), true);
    _subtotal = _line(u"bookingSubtotal"_s, moneyEditText(member(r, "subtotal"), u"0"_s), true);
    _subtotal->setPlaceholderText(bookingsText(u"tam_tinh_hint"_s, u"0 = tự tính theo bảng giá"_s));
    // A line edit shows its placeholder only while it is empty, and this one normally opens with
    // "0", so the tooltip repeats the hint that 0 means the price list decides.
    _subtotal->setToolTip(_subtotal->placeholderText());
    _discount = _line(u"bookingDiscount"_s, moneyEditText(member(r, "discount"), u"0"_s), true);
    _tax = _line(u"bookingTax"_s, moneyEditText(member(r, "tax"), u"0"_s), true);
    _notes = new QPlainTextEdit(asStr(member(r, "notes")));
    _notes->setObjectName(u"bookingNotes"_s);
    // Tab moves on to the next field here instead of typing a tab into the notes.
    _notes->setTabChangesFocus(true);
    // Room for two lines of text plus 16 pixels: with a line spacing of 18 the box is 52 high.
    // Longer notes scroll.
    _notes->setFixedHeight(_notes->fontMetrics().lineSpacing() * 2 + 16);

    QVBoxLayout *form = formColumn();
    // The customer can be chosen only while the booking is being made. An edit shows no customer
    // field, and `body()` leaves the customer out as well.
    if (!_isEdit) {
        FormDropdown<qint64>::Options customers{
            {0, bookingsText(u"khach_moi"_s, u"— Khách mới —"_s)}};
        for (const json::object &c : asList(member(_data, "customers")))
            customers.append({bookingId(c, "id"), literalCaption(asStr(member(c, "name")))});
        // The callback uses `_newCustomer`, which is created further down, so it must not run
        // before that row exists. Choosing entry 0 shows the name, phone and email fields, and
        // choosing a known customer hides them without clearing what was typed.
        auto *customer = formDropdown<qint64>(_customerId, std::move(customers),
                                              [this](std::optional<qint64> v) {
                                                  _customerId = v.value_or(0);
                                                  _newCustomer->setVisible(_customerId == 0);
                                              });
        customer->setObjectName(u"bookingCustomer"_s);
        form->addWidget(formField(bookingsText(u"col_customer"_s, u"Khách hàng"_s), customer));
        _newName = _line(u"bookingNewName"_s, {});
        _newPhone = _line(u"bookingNewPhone"_s, {});
        _newPhone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        _newEmail = _line(u"bookingNewEmail"_s, {});
        _newEmail->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        _newCustomer =
            equalRow({formField(commonText(u"ten"_s, u"Tên"_s), _newName, {.required = true}),
                      formField(commonText(u"dien_thoai"_s, u"Điện thoại"_s), _newPhone),
                      formField(u"Email"_s, _newEmail)});
        // Into the form first: shown before it has a parent, it would open as a window.
        form->addWidget(_newCustomer);
        _newCustomer->setVisible(_customerId == 0);
    }

    auto *serviceType = formDropdown<QString>(
        _serviceType,
        {{u"transfer"_s, bookingsText(u"type_transfer"_s, u"Đưa đón"_s)},
         {u"charter"_s, bookingsText(u"type_charter"_s, u"Thuê theo giờ/ngày"_s)},
         {u"tour"_s, bookingsText(u"type_tour"_s, u"Tour"_s)},
         {u"rental"_s, bookingsText(u"type_rental"_s, u"Cho thuê xe"_s)}},
        [this](std::optional<QString> v) { _serviceType = v.value_or(u"transfer"_s); });
    serviceType->setObjectName(u"bookingServiceType"_s);
    // `_choice()` gets the address of the member to fill, so each drop-down here keeps its own id
    // up to date with no further code.
    form->addWidget(
        equalRow({_choice(u"bookingService"_s, bookingsText(u"dich_vu"_s, u"Dịch vụ"_s), "services",
                          &_serviceId),
                  formField(bookingsText(u"loai_dich_vu"_s, u"Loại dịch vụ"_s), serviceType)}));
    // Both places are picked from the same list, and nothing here stops them from being equal.
    form->addWidget(
        equalRow({_choice(u"bookingPickupPlace"_s, bookingsText(u"diem_don"_s, u"Điểm đón"_s),
                          "locations", &_pickupId),
                  _choice(u"bookingDropoffPlace"_s, bookingsText(u"diem_den"_s, u"Điểm đến"_s),
                          "locations", &_dropoffId)}));
    form->addWidget(
        equalRow({formField(bookingsText(u"col_pickup"_s, u"Thời gian đón"_s), _pickupTime,
                            {.required = true}),
                  formField(bookingsText(u"tra_xe"_s, u"Thời gian trả (nếu có)"_s), _returnTime)}));
    form->addWidget(equalRow({formField(bookingsText(u"so_khach"_s, u"Số khách"_s), _passengers),
                              formField(bookingsText(u"hanh_ly"_s, u"Số hành lý"_s), _luggage)}));
    form->addWidget(
        equalRow({_choice(u"bookingVehicleType"_s, bookingsText(u"loai_xe"_s, u"Loại xe"_s),
                          "vehicle_types", &_vehicleTypeId),
                  _choice(u"bookingVehicle"_s, bookingsText(u"xe"_s, u"Xe"_s), "vehicles",
                          &_vehicleId, true),
                  _choice(u"bookingDriver"_s, bookingsText(u"tai_xe"_s, u"Tài xế"_s), "drivers",
                          &_driverId)}));
    // Extras and the coupon are offered only for a new booking. `_coupon` is created nowhere else,
    // which is why `body()` reads it under the same condition. An empty list of extras leaves no
    // empty heading behind.
    if (!_isEdit) {
        const QList<json::object> extras = asList(member(_data, "extras"));
        if (!extras.isEmpty())
            form->addWidget(_extras(extras));
        _coupon = _line(u"bookingCoupon"_s, {});
        form->addWidget(formField(bookingsText(u"ma_giam_gia"_s, u"Mã giảm giá"_s), _coupon));
    }
    // An edit shows subtotal, discount and tax; a new booking shows subtotal and tax, and `body()`
    // sends its discount as 0.0.
    QList<QWidget *> amounts{formField(bookingsText(u"tam_tinh"_s, u"Tạm tính"_s), _subtotal)};
    if (_isEdit) {
        amounts << formField(bookingsText(u"giam_gia"_s, u"Giảm giá"_s), _discount);
    } else {
        // Kept for the body's sake, never shown, and freed with the form.
        _discount->setParent(this);
        _discount->hide();
    }
    amounts << formField(bookingsText(u"thue_phi"_s, u"Thuế/Phí"_s), _tax);
    form->addWidget(equalRow(amounts));
    form->addWidget(formField(commonText(u"ghi_chu"_s, u"Ghi chú"_s), _notes));
    form->addStretch(1);
}

// Builds a labelled drop-down from one of the form data's lists, with "—" as the entry for 0. The
// callback keeps the pointer `value` and writes through it on every choice, so it must point to a
// member of the dialog and not to a local of the caller.
QWidget *BookingFormDialog::_choice(const QString &name, const QString &label,
                                    std::string_view list, qint64 *value, bool withPlate)
{
    FormDropdown<qint64>::Options options{{0, u"—"_s}};
    for (const json::object &c : asList(member(_data, list))) {
        QString text = asStr(member(c, "name"));
        // The plate tells vehicles with the same name apart. Trimming removes the space left over
        // when either part is missing.
        if (withPlate)
            text = (text + u' ' + asStr(member(c, "plate"))).trimmed();
        options.append({bookingId(c, "id"), literalCaption(text)});
    }
    auto *box = formDropdown<qint64>(*value, std::move(options),
                                     [value](std::optional<qint64> v) { *value = v.value_or(0); });
    box->setObjectName(name);
    return formField(label, box);
}

// The edit has no parent until it is placed in the form, so one that is not placed needs a parent
// set by hand. `numeric` only suggests a keyboard to the input method and rejects nothing, so the
// text still has to be parsed when it is read.
QLineEdit *BookingFormDialog::_line(const QString &name, const QString &text, bool numeric)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    if (numeric)
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return edit;
}

QWidget *BookingFormDialog::_extras(const QList<boost::json::object> &extras)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    for (const json::object &e : extras) {
        // The id is copied into both the object name and the callback, so an extra with id 7
        // becomes "bookingExtra_7" and its tick reports 7.
        const qint64 id = bookingId(e, "id");
        auto *tick = new QCheckBox(literalCaption(asStr(member(e, "name")) + u" ("_s +
                                                  formatMoney(member(e, "price")) + u')'));
        tick->setObjectName(u"bookingExtra_"_s + QString::number(id));
        connect(tick, &QCheckBox::toggled, this, [this, id](bool on) { _toggleExtra(id, on); });
        column->addWidget(tick);
    }
    return formField(bookingsText(u"dich_vu_them"_s, u"Dịch vụ thêm"_s), box);
}

// Removing the id before adding it keeps it in the list at most once. Ticking 3, then 5, then
// clearing and ticking 3 again leaves 5, 3, the order in which they are sent.
void BookingFormDialog::_toggleExtra(qint64 id, bool on)
{
    _extraIds.removeAll(id);
    if (on)
        _extraIds.append(id);
}

namespace {

// A count as the form reads it (wholeNumber), for the refusal's check.
std::optional<double> typedCount(const QString &text)
{
    // `numberRefusal()` is given a reader that yields a double, so the whole number is converted;
    // text that is not a whole number stays without a value.
    const std::optional<qint64> n = wholeNumber(text);
    return n ? std::optional<double>(double(*n)) : std::nullopt;
}

} // namespace

// Stops at the first field that is refused, puts the cursor there and returns the message; no
// value means the form may be sent. Passengers come first, so with both counts wrong the user
// hears about luggage only after correcting them. The amounts are not checked here.
std::optional<QString> BookingFormDialog::check() const
{
    // Guests are a count above zero, luggage none or more: never sent as typed otherwise.
    const std::pair<QLineEdit *, NumberFloor> counts[] = {{_passengers, NumberFloor::aboveZero},
                                                          {_luggage, NumberFloor::zero}};
    for (const auto &[field, floor] : counts) {
        if (auto refusal = numberRefusal(field->text(), typedCount, floor)) {
            field->setFocus();
            return refusal;
        }
    }
    return std::nullopt;
}

// Builds the request from the form as it stands and changes nothing, so it can be called again
// after a refusal. Ids left at "—" are sent as 0 and not left out.
boost::json::object BookingFormDialog::body() const
{
    json::object b;
    if (!_isEdit) {
        b["customer_id"] = _customerId;
        // Id 0 means the customer is new, and only then do the three fields go along. Text typed
        // before switching to a known customer is therefore not sent.
        if (_customerId == 0) {
            b["new_customer_name"] = toJsonString(_newName->text().trimmed());
            b["new_customer_phone"] = toJsonString(_newPhone->text().trimmed());
            b["new_customer_email"] = toJsonString(_newEmail->text().trimmed());
        }
    }
    b["service_id"] = _serviceId;
    b["service_type"] = toJsonString(_serviceType);
    b["pickup_location_id"] = _pickupId;
    b["dropoff_location_id"] = _dropoffId;
    b["pickup_datetime"] = toJsonString(sentDateTime(_pickupTime->text()));
    const QString back = sentDateTime(_returnTime->text());
    // The return time is optional, so an empty one is sent as null and not as an empty string. The
    // pickup time always goes out as text.
    if (back.isEmpty())
        b["return_datetime"] = nullptr;
    else
        b["return_datetime"] = toJsonString(back);
    // The fallbacks match the values a new form opens with: 1 passenger and 0 luggage.
    b["passengers"] = wholeNumber(_passengers->text()).value_or(1);
    b["luggage"] = wholeNumber(_luggage->text()).value_or(0);
    b["vehicle_type_id"] = _vehicleTypeId;
    b["vehicle_id"] = _vehicleId;
    b["driver_id"] = _driverId;
    // Each amount is read together with the value the row had under the same key. An amount that
    // yields no value is sent as 0.0, which for the subtotal is the value its hint describes.
    const auto amount = [this](QLineEdit *field, std::string_view key) {
        return editedMoney(field->text(), member(_row, key)).value_or(0.0);
    };
    b["subtotal"] = amount(_subtotal, "subtotal");
    b["discount"] = _isEdit ? amount(_discount, "discount") : json::value(0.0);
    b["tax"] = amount(_tax, "tax");
    b["notes"] = toJsonString(_notes->toPlainText().trimmed());
    // The same condition under which the constructor makes `_coupon`; on an edit that field does
    // not exist and must not be read. With nothing ticked, `extra_ids` is an empty array.
    if (!_isEdit) {
        b["coupon_code"] = toJsonString(_coupon->text().trimmed());
        json::array extras;
        for (qint64 id : _extraIds)
            extras.push_back(id);
        b["extra_ids"] = std::move(extras);
    }
    return b;
}

// A new booking is saved with id 0 and an edit with the id of its row. The repository's task is
// returned as it is, so a failure reaches whoever waits for it.
QCoro::Task<boost::json::object> BookingFormDialog::send(boost::json::object body)
{
    const qint64 id = _row ? asInt(member(*_row, "id")).value_or(0) : 0;
    return _repo->saveBooking(std::move(body), id);
}

} // namespace transport
