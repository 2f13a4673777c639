/*
 * Shows the dialog that adds or edits a tour booking, and computes a booking's total. The form's
 * values live as text in one map: the constructor fills it from the booking or from defaults, the
 * controls write their changes back, and the total and the request body are read from it. Picking
 * a tour loads its departures, which clears the chosen departure and refills that picker. Saving
 * runs through the base dialog, which calls the two functions the constructor installs, one to
 * send the body and one to show a message.
 */
#include "modules/tour/bookings/tour_booking_form.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/latest_load.h"
#include "core/frames/list_parts.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"
#include "modules/tour/bookings/tour_booking_codes.h"
#include "modules/tour/tour_ui.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBookingFormWidth = 480;

// One text line of the form. `key` is used three ways: as the name in the booking's JSON, as the
// key in `_v` and as the end of the widget's object name, so "adults" becomes "booking_adults".
struct BookingFieldSpec {
    const char *key;
    const char *labelKey; // under "admin.app."
    const char16_t *fallback;
    const char *initial; // for a new booking and a missing key
    // Asks for a numeric input method and, except for the total itself, makes an edit refresh the
    // computed total. It does not validate what is typed.
    bool number;
};

// The line fields of `_v`, in the order of the form.
const std::array<BookingFieldSpec, 12> kBookingLineFields{{
    {"client_name", "tour_bookings.ten_khach", u"Tên khách", "", false},
    {"client_email", "common.email", u"Email", "", false},
    {"client_phone", "common.dien_thoai", u"Điện thoại", "", false},
    {"adults", "tour_bookings.nguoi_lon", u"Người lớn", "1", true},
    {"children", "tour_bookings.tre_em", u"Trẻ em", "0", true},
    {"infants", "tour_bookings.em_be", u"Em bé", "0", true},
    {"adult_price", "tour_bookings.gia_nguoi_lon", u"Giá NL", "0", true},
    {"child_price", "tour_bookings.gia_tre_em", u"Giá TE", "0", true},
    {"infant_price", "tour_bookings.gia_em_be", u"Giá EB", "0", true},
    {"discount", "common.giam_gia", u"Giảm giá", "0", true},
    {"currency", "common.tien_te", u"Tiền tệ", "VND", false},
    // Empty for a new booking, so that a save without a typed total sends the computed one.
    {"total_amount", "tour_bookings.tong_tien", u"Tổng tiền", "", true},
}};

QString bookingFormText(const char *key, const char16_t *fallback)
{
    return t(u"admin.app."_s + QString::fromLatin1(key), QString::fromUtf16(fallback));
}

QString bookingChooseText()
{
    return t(u"admin.app.common.chon"_s, u"-- Chọn --"_s);
}

// Amounts need their own conversion to and from text. The same five keys go through _money() in
// _body(), so a new amount field has to be added in both places.
bool isBookingMoney(std::string_view key)
{
    return key == "adult_price" || key == "child_price" || key == "infant_price" ||
           key == "discount" || key == "total_amount";
}

// The text form of the booking's value, `fallback` when the key is missing or null.
QString bookingInitial(const std::optional<json::object> &booking, std::string_view key,
                       const QString &fallback)
{
    if (!booking)
        return fallback;
    const json::value &v = member(*booking, key);
    // Only a missing or null value takes the fallback; an empty text stored in the booking stays
    // empty.
    return v.is_null() ? fallback : asStr(v);
}

// The form itself. It keeps its own input, so the booking, the lists and the callbacks stay at
// hand for as long as the dialog lives.
class TourBookingFormDialog : public SavingDialog {
public:
    TourBookingFormDialog(TourBookingFormInput input, QWidget *parent);
    ~TourBookingFormDialog() override { _life.end(); }

protected:
    // Cancel is locked while a save is under way and released when it ends, so the button cannot
    // close the dialog before the answer.
    void savingChanged(bool saving) override
    {
        _cancel->setEnabled(!saving);
        _saveButton->setBusy(saving);
    }

private:
    QString _value(const char *key) const { return _v.value(QString::fromLatin1(key)); }
    // Hands over the typed text together with the booking's stored value; `fallback` is used when
    // the two give no amount.
    json::value _money(const char *key, double fallback) const
    {
        return editedMoney(_value(key), member(_in.booking, key)).value_or(fallback);
    }
    FormDropdown<qint64>::Options _tourOptions() const;
    FormDropdown<qint64>::Options _departureOptions() const;
    void _pickTour(qint64 tourId);
    QCoro::Task<> _loadDepartures(qint64 tourId);
    void _refreshDepartures();
    void _showDepartures(QList<boost::json::object> departures);
    double _calcTotal() const;
    void _showTotal();
    json::object _body() const;

    PageLifetime _life;
    TourBookingFormInput _in;
    // Current form values as text, by field key. The controls must write here, because _body() and
    // _calcTotal() never read the widgets.
    QHash<QString, QString> _v;
    // The departures on offer: those of the input at first, then those of the last tour loaded.
    QList<json::object> _departures;
    // Only the latest pick's departures may land, or a booking would carry another tour's.
    LatestLoad _departureLoads;

    FormDropdown<qint64> *_tourPicker = nullptr;
    FormDropdown<qint64> *_departurePicker = nullptr;
    QProgressBar *_loadingBar = nullptr;
    // The title of the total field, not a widget of its own; _showTotal() rewrites it with the
    // computed sum.
    QLabel *_totalLabel = nullptr;
    QLabel *_error = nullptr;
    WebButton *_cancel = nullptr;
    WebButton *_saveButton = nullptr;
};

// `_departures` copies from `_in`, not from `input`, which has been moved from by then. This
// relies on `_in` being declared before it.
TourBookingFormDialog::TourBookingFormDialog(TourBookingFormInput input, QWidget *parent)
    : SavingDialog(parent), _in(std::move(input)), _departures(_in.departures)
{
    setObjectName(u"tourBookingForm"_s);
    const auto &b = _in.booking;
    setWindowTitle(b ? t(u"admin.app.tour_bookings.sua"_s, u"Sửa đặt tour"_s)
                     : t(u"admin.app.tour_bookings.them"_s, u"Thêm đặt tour"_s));

    // `_v` has to be complete before the controls are made, since the pickers, their options and
    // the lines all take their starting values from it.
    _v[u"tour_id"_s] = bookingInitial(b, "tour_id", {});
    _v[u"departure_id"_s] = bookingInitial(b, "departure_id", {});
    // Amounts of an existing booking are turned into editable text; a new booking takes the
    // defaults from the field table as they stand.
    for (const BookingFieldSpec &f : kBookingLineFields)
        _v[QString::fromLatin1(f.key)] =
            isBookingMoney(f.key) && b
                ? moneyEditText(member(b, f.key), QString::fromLatin1(f.initial))
                : bookingInitial(b, f.key, QString::fromLatin1(f.initial));
    _v[u"booking_status"_s] = bookingInitial(b, "booking_status", u"pending"_s);
    _v[u"payment_status"_s] = bookingInitial(b, "payment_status", u"unpaid"_s);
    _v[u"special_requests"_s] = bookingInitial(b, "special_requests", {});

    _error = errorText({});
    _error->setObjectName(u"bookingFormError"_s);
    _error->hide();

    // An empty choice arrives as 0, the value of the "choose" entry.
    _tourPicker =
        formDropdown<qint64>(tourWholeNumber(_value("tour_id"), 0), _tourOptions(),
                             [this](std::optional<qint64> v) { _pickTour(v.value_or(0)); });
    _tourPicker->setObjectName(u"bookingTour"_s);
    _loadingBar = new QProgressBar;
    _loadingBar->setObjectName(u"bookingDeparturesLoading"_s);
    // Equal bounds of 0 make Qt show a busy bar without a percentage, as the length of the load is
    // unknown.
    _loadingBar->setRange(0, 0);
    _loadingBar->setTextVisible(false);
    _loadingBar->setFixedHeight(2);
    _loadingBar->setAccessibleName(t(u"admin.app.common.dang_tai"_s, u"Đang tải..."_s));
    _loadingBar->hide();
    _departurePicker = formDropdown<qint64>(tourWholeNumber(_value("departure_id"), 0),
                                            _departureOptions(), [this](std::optional<qint64> v) {
                                                _v[u"departure_id"_s] =
                                                    QString::number(v.value_or(0));
                                            });
    _departurePicker->setObjectName(u"bookingDeparture"_s);

    QHash<QString, QWidget *> fields;
    // Collects the controls in the order the Tab key visits them, which must follow the layout
    // below.
    QList<QWidget *> order{_tourPicker, _departurePicker};
    for (const BookingFieldSpec &f : kBookingLineFields) {
        const QString key = QString::fromLatin1(f.key);
        auto *line = new QLineEdit(_v.value(key));
        line->setObjectName(u"booking_"_s + key);
        if (f.number)
            line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // The total is left out because it is not part of its own sum; typing one leaves the
        // computed figure in the label alone.
        const bool countsInTotal = f.number && key != u"total_amount"_s;
        // Connected after the line got its starting text, so only later edits arrive here. `key`
        // is captured by value because it ends with this turn of the loop.
        connect(line, &QLineEdit::textChanged, this, [this, key, countsInTotal](const QString &s) {
            _v[key] = s;
            if (countsInTotal)
                _showTotal();
        });
        fields[key] = formField(bookingFormText(f.labelKey, f.fallback), line);
        order << line;
    }
    // The label is found by the name formField() gave it and then renamed, so the search has to
    // come first.
    _totalLabel = fields.value(u"total_amount"_s)->findChild<QLabel *>(u"formFieldLabel"_s);
    _totalLabel->setObjectName(u"bookingTotalLabel"_s);

    const QString bookingStatus = _value("booking_status");
    auto *status = formDropdown<QString>(
        bookingStatus, withStoredOption(tourBookingStatuses(), bookingStatus),
        [this](std::optional<QString> v) { _v[u"booking_status"_s] = v.value_or(QString()); });
    status->setObjectName(u"bookingStatus"_s);
    const QString paymentStatus = _value("payment_status");
    auto *payment = formDropdown<QString>(
        paymentStatus, withStoredOption(tourPaymentStatuses(), paymentStatus),
        [this](std::optional<QString> v) { _v[u"payment_status"_s] = v.value_or(QString()); });
    payment->setObjectName(u"bookingPayment"_s);
    auto *notes = new QPlainTextEdit(_value("special_requests"));
    notes->setObjectName(u"booking_special_requests"_s);
    // Without this the Tab key would insert a tab into the notes and break the chain to the
    // buttons.
    notes->setTabChangesFocus(true);
    notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 2 + 16);
    connect(notes, &QPlainTextEdit::textChanged, this,
            [this, notes] { _v[u"special_requests"_s] = notes->toPlainText(); });
    order << status << payment << notes;

    const auto f = [&fields](const char *key) { return fields.value(QString::fromLatin1(key)); };
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(_error);
    column->addWidget(formField(t(u"admin.app.tour_bookings.tour"_s, u"Tour"_s), _tourPicker));
    column->addWidget(_loadingBar);
    column->addWidget(
        formField(t(u"admin.app.tour_bookings.khoi_hanh"_s, u"Khởi hành"_s), _departurePicker));
    column->addWidget(f("client_name"));
    column->addWidget(formRow({f("client_email"), f("client_phone")}));
    column->addWidget(formRow({f("adults"), f("children"), f("infants")}));
    column->addWidget(formRow({f("adult_price"), f("child_price"), f("infant_price")}));
    column->addWidget(formRow({f("discount"), f("currency")}));
    column->addWidget(f("total_amount"));
    column->addWidget(formRow(
        {formField(t(u"admin.app.tour_bookings.trang_thai_dat"_s, u"Trạng thái đặt"_s), status),
         formField(t(u"admin.app.tour_bookings.thanh_toan"_s, u"Thanh toán"_s), payment)}));
    column->addWidget(formField(t(u"admin.app.common.ghi_chu"_s, u"Ghi chú"_s), notes));
    column->addStretch(1);

    _cancel = new WebButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), [this] { reject(); },
                            {.color = AppColor::secondary, .outlined = true});
    _cancel->setObjectName(u"bookingFormCancel"_s);
    _saveButton = new WebButton(t(u"admin.app.common.luu"_s, u"Lưu"_s), [this] { save(); });
    _saveButton->setObjectName(u"bookingFormSave"_s);
    order << _cancel << _saveButton;
    layOutTourForm(this, content, kBookingFormWidth, 640, _cancel, _saveButton);
    // Links each control to the one before it: 2 pickers, 12 lines, 2 statuses, the notes and 2
    // buttons make 19 controls and 18 links. It follows the layout call because Qt links only
    // widgets of the same window.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    _tourPicker->setFocus();
    // Needed once by hand, since the starting texts raised no change signal that could have filled
    // the label.
    _showTotal();
    setCreates(!_in.booking);
    setSave(
        [this] {
            // Clears the message of an earlier attempt before a new one starts.
            _error->hide();
            if (!_in.save)
                return nothingToSend();
            // The body is built at each attempt, so a retry sends what the form holds then.
            return answerNotNeeded(_in.save(_body()));
        },
        [this](const QString &message) {
            _error->setText(message);
            // An empty message hides the label, so it takes no room in the column.
            _error->setVisible(!message.isEmpty());
        });
}

// Puts the "choose" entry with id 0 first, then the tours. The current id comes from `_v`, so that
// must be set before this is called.
FormDropdown<qint64>::Options TourBookingFormDialog::_tourOptions() const
{
    const qint64 current = tourWholeNumber(_value("tour_id"), 0);
    FormDropdown<qint64>::Options options{{0, bookingChooseText()}};
    // A booking's tour the list no longer holds stays chosen, so an unchanged save keeps it.
    const QString name = _in.booking ? asStr(member(*_in.booking, "tour_name")) : QString();
    options.append(idOptions(_in.tours, current, {}, name));
    return options;
}

FormDropdown<qint64>::Options TourBookingFormDialog::_departureOptions() const
{
    const qint64 current = tourWholeNumber(_value("departure_id"), 0);
    FormDropdown<qint64>::Options options{{0, bookingChooseText()}};
    // A departure with 5 free slots is labelled with its date followed by "(5 chỗ)"; a missing
    // slot count is shown as 0.
    options.append(idOptions(_departures, current, [](const json::object &d) {
        return asStr(member(d, "departure_date")) + u" ("_s +
               QString::number(asInt(member(d, "slots_available")).value_or(0)) + u" chỗ)"_s;
    }));
    return options;
}

// Stores the id first, so a save sends the new tour even if its departures have not arrived.
void TourBookingFormDialog::_pickTour(qint64 tourId)
{
    _v[u"tour_id"_s] = QString::number(tourId);
    if (tourId <= 0) {
        // The departures on offer and the chosen one stay; those of a tour left behind that
        // are still on the way never land.
        _departureLoads.drop();
        // A dropped load no longer reaches _showDepartures(), which would otherwise hide the bar.
        _loadingBar->hide();
        return;
    }
    runDetached(_loadDepartures(tourId), {}, &_life);
}

QCoro::Task<> TourBookingFormDialog::_loadDepartures(qint64 tourId)
{
    // Without a loader the new tour gets an empty list, which also removes the departures of the
    // tour before it.
    if (!_in.loadDepartures) {
        _showDepartures({});
        co_return;
    }
    _loadingBar->show();
    // Picking tour 3 and then tour 5 discards the answer for 3, and the bar stays until the one
    // for 5 lands. A failed load is shown as an empty list, so departures of the former tour
    // cannot be chosen by mistake.
    co_await _departureLoads.run<QList<json::object>>(
        _in.loadDepartures(tourId), _life.watch(),
        [this](QList<json::object> departures) { _showDepartures(std::move(departures)); },
        [this](const QString &) { _showDepartures({}); });
}

void TourBookingFormDialog::_showDepartures(QList<json::object> departures)
{
    _departures = std::move(departures);
    _loadingBar->hide();
    // The old choice belongs to another list. It must be cleared before the refresh, because
    // _departureOptions() reads it as the current id and could offer it again.
    _v[u"departure_id"_s] = QString();
    _refreshDepartures();
}

void TourBookingFormDialog::_refreshDepartures()
{
    _departurePicker->rebuild(0, _departureOptions());
    // The same count and value would keep the old items: make the cleared pick visible.
    _departurePicker->setCurrentIndex(0);
}

// Works from the texts in `_v` on every call and stores nothing, so it cannot lag behind an edit.
double TourBookingFormDialog::_calcTotal() const
{
    return tourBookingTotal(_value("adults"), _value("children"), _value("infants"),
                            _value("adult_price"), _value("child_price"), _value("infant_price"),
                            _value("discount"));
}

// Changes only the label. The total line keeps what the user typed or the booking held.
void TourBookingFormDialog::_showTotal()
{
    _totalLabel->setText(t(u"admin.app.tour_bookings.tong_tien"_s, u"Tổng tiền"_s) + u" ("_s +
                         formatMoney(_calcTotal()) + u')');
}

json::object TourBookingFormDialog::_body() const
{
    const QString notes = _value("special_requests");
    // Ids and counts are sent as whole numbers, with 0 for a tour or departure not chosen. The
    // total takes the computed sum only as its fallback: for 2 adults at 500 and a discount of
    // 100, an empty total line sends 900. Empty notes go out as null rather than as an empty text.
    return {
        {"tour_id", tourWholeNumber(_value("tour_id"), 0)},
        {"departure_id", tourWholeNumber(_value("departure_id"), 0)},
        {"client_name", toJson(_value("client_name"))},
        {"client_email", toJson(_value("client_email"))},
        {"client_phone", toJson(_value("client_phone"))},
        {"adults", tourWholeNumber(_value("adults"), 1)},
        {"children", tourWholeNumber(_value("children"), 0)},
        {"infants", tourWholeNumber(_value("infants"), 0)},
        {"adult_price", _money("adult_price", 0)},
        {"child_price", _money("child_price", 0)},
        {"infant_price", _money("infant_price", 0)},
        {"total_amount", _money("total_amount", _calcTotal())},
        {"discount", _money("discount", 0)},
        {"currency", toJson(_value("currency"))},
        {"payment_status", toJson(_value("payment_status"))},
        {"booking_status", toJson(_value("booking_status"))},
        {"special_requests", notes.isEmpty() ? json::value(nullptr) : toJson(notes)},
        {"source", "admin"},
        {"passengers", json::array()},
    };
}

} // namespace

// Counts times prices, less the discount: 2 adults at 1000 and 1 child at 600 with a discount of
// 100 give 2000 + 600 - 100 = 2500. A discount above the sum gives 0, never a negative total.
double tourBookingTotal(const QString &adults, const QString &children, const QString &infants,
                        const QString &adultPrice, const QString &childPrice,
                        const QString &infantPrice, const QString &discount)
{
    // Text that is not an amount counts as 0, so the total can still be shown while a field is
    // empty or half typed.
    const auto money = [](const QString &text) { return parseMoney(text).value_or(0); };
    const double total = double(tourWholeNumber(adults, 0)) * money(adultPrice) +
                         double(tourWholeNumber(children, 0)) * money(childPrice) +
                         double(tourWholeNumber(infants, 0)) * money(infantPrice) - money(discount);
    return std::max(0.0, total);
}

// The input is moved into the dialog, so the caller has nothing to keep for it. The task ends when
// openSavingDialog() does and passes its result on unchanged.
QCoro::Task<DialogEnd> showTourBookingForm(QWidget *context, TourBookingFormInput input)
{
    co_return co_await openSavingDialog(new TourBookingFormDialog(std::move(input), context));
}
