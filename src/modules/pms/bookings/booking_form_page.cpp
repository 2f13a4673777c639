/*
 * Runs the page that creates or edits one booking. The constructor makes the text fields and
 * starts _load, which fetches the form's lists, fills the fields from the booking or the presets,
 * and only then builds the cards. Text lives in the line edits, while list choices live in members
 * that _refresh copies into the dropdowns. Changes of dates, price or room type pass through
 * _calcTotal and _loadRooms, and _save checks the fields before sending what _body collects. The
 * coroutines watch _life and stop when the page is gone.
 */
#include "modules/pms/bookings/booking_form_page.h"

#include "core/base/api_client.h"
#include "core/base/clock.h"
#include "core/base/flag_readings.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/form_guards.h"
#include "core/frames/form_header.h"
#include "core/kit/app_theme.h"
#include "core/kit/date_picker.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/scroll_content.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/pms/bookings/booking_form_assistant.h"
#include "modules/pms/bookings/booking_form_choices.h"
#include "modules/pms/bookings/booking_form_country_picker.h"
#include "modules/pms/pms_repository.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

QString common(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

QString form(const QString &key, const QString &fallback)
{
    return t(u"admin.app.booking_form."_s + key, fallback);
}

QDate readDate(const QString &text)
{
    // Expects the yyyy-MM-dd form. Half-typed text such as "2026-10" gives an invalid date, which
    // callers test for with isValid.
    return QDate::fromString(text, Qt::ISODate);
}

QString wholeText(double v)
{
    // Rounds to the nearest whole amount, so 833333.33 becomes "833333".
    return QString::number(qint64(std::llround(v)));
}

QLineEdit *lineEdit(const QString &name, QWidget *parent, const QString &text = {})
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

QPlainTextEdit *twoLines(const QString &name, QWidget *parent)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setTabChangesFocus(true);
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 2 + 16);
    return edit;
}

std::optional<qint64> idOf(const json::object &o)
{
    return asInt(member(o, "id"));
}

bool offered(const json::object &roomType)
{
    return onUnlessTextZero(member(roomType, "status"));
}

// The base price of room type `id` among `types`; none for an unknown type or one without a price.
std::optional<double> basePrice(const QList<json::object> &types, qint64 id)
{
    for (const auto &type : types) {
        if (idOf(type) != id)
            continue;
        // A price of zero or less counts as no price, so callers leave the price field alone
        // instead of writing 0 into it.
        const double base = asDouble(member(type, "base_price"));
        return base > 0 ? std::optional(base) : std::nullopt;
    }
    return std::nullopt;
}

// A list's choice kept in `field`; clearing the list keeps the last one.
FormDropdown<QString>::OnChanged keepChoice(QString &field, std::function<void()> then)
{
    // The callback holds a reference to `field`, which must therefore outlive the dropdown; the
    // callers pass members of the page. `then` also runs when the list was cleared, and the
    // rebuild it brings shows the kept choice again.
    return [&field, then = std::move(then)](std::optional<QString> v) {
        if (v)
            field = *v;
        then();
    };
}

// These limits bound the picker, not the keyboard: a typed date is not checked against them.
const QDate stayFirst(2000, 1, 1);
const QDate stayLast(2100, 1, 1);
const QDate birthFirst(1900, 1, 1);

} // namespace

// The text fields are made here, before any data arrives, so that _fill and _applyPresets can
// write to them while the cards do not exist yet. The dropdowns come later, in _buildForm, because
// they need the loaded lists.
BookingFormPage::BookingFormPage(PmsRepository &repo, std::optional<qint64> bookingId,
                                 BookingFormPresets presets, QWidget *parent)
    : FormPage(parent), _repo(repo), _bookingId(bookingId), _presets(std::move(presets)),
      _firstName(lineEdit(u"firstName"_s, this)), _lastName(lineEdit(u"lastName"_s, this)),
      _email(lineEdit(u"email"_s, this)), _phone(lineEdit(u"phone"_s, this)),
      _dateOfBirth(lineEdit(u"dateOfBirth"_s, this)), _passport(lineEdit(u"passport"_s, this)),
      _address(lineEdit(u"address"_s, this)), _otaCode(lineEdit(u"otaCode"_s, this)),
      _checkin(lineEdit(u"checkin"_s, this)), _checkout(lineEdit(u"checkout"_s, this)),
      _adults(lineEdit(u"adults"_s, this, u"1"_s)),
      _children(lineEdit(u"children"_s, this, u"0"_s)),
      _infants(lineEdit(u"infants"_s, this, u"0"_s)), _price(lineEdit(u"price"_s, this)),
      _total(lineEdit(u"total"_s, this, u"0"_s)), _deposit(lineEdit(u"deposit"_s, this, u"0"_s)),
      _discount(lineEdit(u"discount"_s, this, u"0"_s)),
      _specialRequests(twoLines(u"specialRequests"_s, this)), _notes(twoLines(u"notes"_s, this)),
      _stack(new QStackedWidget(this)), _loadError(new QLabel(this))
{
    setSave(
        [this] { return _save(); }, _editing() ? Kind::edit : Kind::create,
        t(u"admin.app.booking_form.dat_phong_co_the_da_luu"_s, u"Đặt phòng có thể đã được lưu."_s));
    setObjectName(u"hotelBookingForm"_s);
    // Kept out of sight until the form places them.
    for (QWidget *w : _controllers())
        w->hide();
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    for (QLineEdit *n : {_adults, _children, _infants, _price, _total, _deposit, _discount})
        n->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _otaCode->setPlaceholderText(u"vd. 1234567890"_s);
    // The pattern checks the shape and accepts each stage of typing: "2026-1" passes, and so does
    // "2026-13-45". Whoever reads these fields must still test the date itself.
    for (QLineEdit *d : {_dateOfBirth, _checkin, _checkout}) {
        // Typed as a date text, or picked: a tap, Enter, Space or Alt+Down opens the picker.
        d->setValidator(new QRegularExpressionValidator(
            QRegularExpression(u"\\d{0,4}(-\\d{0,2}(-\\d{0,2})?)?"_s), d));
        auto *icon = d->addAction(faIcon(Glyph::calendar), QLineEdit::TrailingPosition);
        connect(icon, &QAction::triggered, d, [this, d] {
            const DateField field = d == _checkin    ? DateField::checkin
                                    : d == _checkout ? DateField::checkout
                                                     : DateField::birth;
            runDetached(_pickDate(field), {}, &_life);
        });
        // Lets eventFilter see clicks and keys before the line edit handles them.
        d->installEventFilter(this);
    }
    // textEdited fires for the person's typing and not for setText. A loaded total of 1000000 over
    // 3 nights shows a price of 333333; recomputing from that on load would turn the total into
    // 999999.
    connect(_price, &QLineEdit::textEdited, this, [this] { _calcTotal(); });
    for (QLineEdit *d : {_checkin, _checkout}) {
        connect(d, &QLineEdit::editingFinished, this, [this, d] {
            // isModified is set by typing and cleared by setText, so passing through an untouched
            // or just picked date neither recomputes the total nor asks for rooms.
            if (d->isModified() && readDate(d->text()).isValid()) {
                // Cleared by hand, so that leaving the field again without new typing does
                // nothing.
                d->setModified(false);
                _calcTotal();
                runDetached(_loadRooms(), {}, &_life);
            }
        });
    }

    // A new booking starts as one night from today. Presets or the loaded booking overwrite these
    // dates.
    const QDate today = localToday();
    _checkin->setText(isoDate(today));
    _checkout->setText(isoDate(today.addDays(1)));

    const QString title =
        _editing() ? t(u"admin.app.booking_form.sua_dat_phong"_s, u"Sửa đặt phòng #{bookingId}"_s,
                       {{u"bookingId"_s, json::value(*_bookingId)}})
                   : common(u"tao_dat_phong"_s, u"Tạo đặt phòng"_s);

    auto *progress = new QProgressBar;
    progress->setObjectName(u"loading"_s);
    // An empty range makes the bar show activity without a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumWidth(240);
    progress->setAccessibleName(common(u"dang_tai"_s, u"Đang tải…"_s));
    auto *progressBox = new QWidget;
    auto *progressColumn = new QVBoxLayout(progressBox);
    progressColumn->addWidget(progress, 0, Qt::AlignCenter);
    _loadError->setObjectName(u"loadError"_s);
    // Server messages land in this label, so markup in them must show as plain characters.
    _loadError->setTextFormat(Qt::PlainText);
    _loadError->setAlignment(Qt::AlignCenter);
    _loadError->setWordWrap(true);
    _loadError->setStyleSheet(u"color: #d32f2f;"_s);
    // The first widget added becomes the current one, so the progress bar shows until _buildForm
    // or _showError switches the stack.
    _stack->addWidget(progressBox);
    _stack->addWidget(_loadError);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new FormHeader(title, [this] { requestClose(); }));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 0);
    body->addWidget(_stack, 1);
    column->addLayout(body, 1);

    // Comes last because a QCoro task runs at once up to its first suspension: the fields and the
    // stack must exist by then.
    runDetached(
        _load(), [this](const QString &m) { _showError(m); }, &_life);
}

BookingFormPage::~BookingFormPage()
{
    // Ends the lifetime the coroutines watch while the members and fields still exist.
    _life.end();
}

// The constructor hides these and _buildForm shows them again. A text field left out would lie
// over the loading page, since it is already a child of the page without a place in a layout.
QList<QWidget *> BookingFormPage::_controllers() const
{
    return {_firstName, _lastName, _email,    _phone,           _dateOfBirth, _passport, _address,
            _otaCode,   _checkin,  _checkout, _adults,          _children,    _infants,  _price,
            _total,     _deposit,  _discount, _specialRequests, _notes};
}

int BookingFormPage::nightsBetween(const QString &checkin, const QString &checkout)
{
    const QDate in = readDate(checkin);
    const QDate out = readDate(checkout);
    if (!in.isValid() || !out.isValid())
        return 0;
    // From 2026-10-02 to 2026-10-05 gives 3. The same day or a reversed pair gives 0, as does an
    // unreadable date above, so "fewer than 1" covers each way a stay can be unusable.
    return int(std::max<qint64>(0, in.daysTo(out)));
}

int BookingFormPage::_nights() const
{
    return nightsBetween(_checkin->text(), _checkout->text());
}

bool BookingFormPage::eventFilter(QObject *watched, QEvent *event)
{
    // Finds out which date field the event belongs to. Events of other objects go straight to the
    // base class.
    const std::optional<DateField> field =
        watched == _checkin       ? std::optional(DateField::checkin)
        : watched == _checkout    ? std::optional(DateField::checkout)
        : watched == _dateOfBirth ? std::optional(DateField::birth)
                                  : std::nullopt;
    if (!field)
        return QWidget::eventFilter(watched, event);
    // The release is not swallowed: the line edit still gets it below and finishes its own mouse
    // handling.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        runDetached(_pickDate(*field), {}, &_life);
    } else if (event->type() == QEvent::KeyPress) {
        // Enter on the number pad carries KeypadModifier, so that one is ignored. With Shift, Ctrl
        // or Alt held, Enter and Space keep their usual meaning.
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool opens = ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                             key->key() == Qt::Key_Space) &&
                            !(key->modifiers() & ~Qt::KeypadModifier)) ||
                           (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier);
        if (opens) {
            runDetached(_pickDate(*field), {}, &_life);
            // Stops the key here, so a space does not reach the line edit as typed input.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> BookingFormPage::_load()
{
    // Taken before the first co_await. After each wait the page may have been destroyed, so
    // `alive` is checked before a member is touched, in the error path as well.
    auto alive = _life.watch();
    BookingFormMeta meta;
    try {
        // Fetched for both kinds of form, as the dropdowns need it. It stays in a local until the
        // fields are filled.
        meta = co_await _repo.bookingFormMeta();
        if (alive.expired())
            co_return;
        if (_editing()) {
            const BookingDetail detail = co_await _repo.bookingDetail(*_bookingId);
            if (alive.expired())
                co_return;
            _fill(detail.booking);
        } else {
            _applyPresets(meta);
        }
    } catch (const ApiException &e) {
        if (alive.expired())
            co_return;
        // The form is not built after a failure; the message takes the place of the progress bar.
        _showError(e.message());
        co_return;
    }
    // Must precede _buildForm, which reads the country list through _meta. While it was unset, the
    // _refresh calls made during filling returned before touching the dropdowns.
    _meta = std::move(meta);
    _buildForm();
    // Waits until the form is in view, so a failure to fetch rooms shows as a notice over a form
    // that can still be used.
    co_await _loadRooms();
}

void BookingFormPage::_showError(const QString &message)
{
    _loadError->setText(message);
    _stack->setCurrentWidget(_loadError);
}

void BookingFormPage::_applyPresets(const BookingFormMeta &meta)
{
    const QString hotelCurrency = meta.currency();
    // A hotel currency the form does not list, such as "JPY", falls back to VND here; a loaded
    // booking in _fill keeps its own currency instead.
    _currency = hasChoice(bookingCurrencies(), hotelCurrency) ? hotelCurrency : u"VND"_s;
    if (_presets.checkin)
        _checkin->setText(*_presets.checkin);
    if (_presets.checkout)
        _checkout->setText(*_presets.checkout);
    // Without a room type a preset room is ignored too, because rooms are offered per type.
    if (!_presets.roomTypeId)
        return;
    _roomTypeId = _presets.roomTypeId;
    _roomId = _presets.roomId;
    // The preset dates are already in the fields, so the total covers the preset stay: a base
    // price of 500000 for 2 nights gives 1000000.
    if (const auto base = basePrice(meta.roomTypes(), *_roomTypeId)) {
        _price->setText(wholeText(*base));
        _calcTotal();
    }
}

void BookingFormPage::_fill(const json::object &b)
{
    const auto text = [&b](const char *key) { return asStr(member(b, key)); };
    // Turns an empty text into the form's default, so these fields and choices do not come up
    // blank.
    const auto orDefault = [&text](const char *key, const QString &fallback) {
        const QString v = text(key);
        return v.isEmpty() ? fallback : v;
    };
    const QString title = text("guest_title");
    // An unlisted title is replaced by "Mr", whereas an unlisted source or currency is kept and
    // added to its list by withValue.
    _title = hasChoice(bookingTitles(), title) ? title : u"Mr"_s;
    _firstName->setText(text("guest_first_name"));
    _lastName->setText(text("guest_last_name"));
    _email->setText(text("guest_email"));
    _phone->setText(text("guest_phone"));
    _dateOfBirth->setText(text("date_of_birth"));
    _passport->setText(text("passport_number"));
    _address->setText(text("guest_address"));
    _otaCode->setText(text("ota_booking_code"));
    _checkin->setText(text("checkin_date"));
    _checkout->setText(text("checkout_date"));
    _specialRequests->setPlainText(text("special_requests"));
    _notes->setPlainText(text("notes"));
    _country = text("guest_country");
    _nationality = text("nationality");
    _source = orDefault("booking_source", u"Direct"_s);
    _status = orDefault("booking_status", u"Confirmation Pending"_s);
    _currency = orDefault("currency_iso", u"VND"_s);
    _payment = orDefault("payment_type", u"pay_at_hotel"_s);
    _roomTypeId = asInt(member(b, "room_type_id"));
    _ratePlanId = asInt(member(b, "rate_plan_id"));
    _roomId = asInt(member(b, "room_id"));
    // Remembered apart from _roomId, which the person may change. _takeRooms uses both own-room
    // members to put this room back when the list of available ones lacks it.
    _ownRoomId = _roomId;
    _ownRoomNumber = text("room_number");
    _adults->setText(orDefault("adults", u"1"_s));
    _children->setText(orDefault("children", u"0"_s));
    _infants->setText(orDefault("infants", u"0"_s));
    // Loaded money stays as the server sent it; only the person's changes recompute it.
    const std::pair<QLineEdit *, const char *> amounts[] = {
        {_total, "total_amount"}, {_deposit, "deposit"}, {_discount, "discount"}};
    // Keeps the server's value beside the text shown for it, because _amount needs both to work
    // out what to send back.
    for (const auto &[field, key] : amounts) {
        _loadedAmounts.insert(field, member(b, key));
        field->setText(moneyEditText(member(b, key), u"0"_s));
    }
    // The price per night is derived, not loaded: 2500000 for 3 nights shows 833333. The dates
    // were set above, which _nights relies on, and without a valid stay there is nothing to divide
    // by, so the field stays empty.
    if (const int nights = _nights(); nights >= 1)
        _price->setText(wholeText(asDouble(member(b, "total_amount")) / nights));
}

void BookingFormPage::_buildForm()
{
    auto *cards = new QWidget;
    auto *column = new QVBoxLayout(cards);
    column->setSpacing(16);
    // When editing, _assistant stays null; _orderTabs and _startAiFill test for that.
    if (!_editing()) {
        _assistant = new BookingFormAssistant([this] { _startAiFill(); });
        column->addWidget(
            new WebCard(_assistant, {.title = form(u"ai_tao_dat_phong"_s, u"AI — Tạo đặt phòng"_s),
                                     .icon = Glyph::magnifyingGlass,
                                     .accent = AppColor::info}));
    }
    column->addWidget(_guestCard());
    column->addWidget(_bookingCard());
    column->addWidget(_stayCard());
    column->addWidget(_priceCard());
    column->addWidget(_notesCard());
    column->addWidget(_buttons());
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"formScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(cards);
    scrollToContentEnd(scroll);
    // The fields were hidden explicitly, so joining a layout does not bring them back; they need
    // their own show().
    for (QWidget *w : _controllers())
        w->show();
    // Needs all cards in place, since it looks up some widgets by name below `cards`.
    _orderTabs(cards);
    setAnswerButtons(_saveButton, _cancelButton);
    // Stands after filling and building, so loaded and preset values belong to the starting state.
    markUnchanged();
    _stack->addWidget(scroll);
    _stack->setCurrentWidget(scroll);
    // The room type, rate plan and room lists were created without options; this call gives them
    // their entries.
    _refresh();
}

QWidget *BookingFormPage::_guestCard()
{
    const QStringList countries = _meta->countries();
    // Clearing the list goes back to "Mr", and _refresh then makes the dropdown show it.
    _titleList = formDropdown<QString>(_title, bookingTitles(), [this](std::optional<QString> v) {
        _title = v.value_or(u"Mr"_s);
        _refresh();
    });
    _titleList->setObjectName(u"title"_s);
    // The picker is not kept as a member, so its callback is what carries the value to _body. It
    // starts from the same member, so both agree before the first edit.
    auto *country = new BookingFormCountryPicker(_country, countries,
                                                 [this](const QString &v) { _country = v; });
    country->setObjectName(u"country"_s);
    auto *nationality = new BookingFormCountryPicker(
        _nationality, countries, [this](const QString &v) { _nationality = v; });
    nationality->setObjectName(u"nationality"_s);

    auto *body = new QWidget;
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins({});
    rows->setSpacing(0);
    rows->addWidget(formRow({formField(form(u"danh_xung"_s, u"Danh xưng"_s), _titleList),
                             formField(common(u"ten"_s, u"Tên"_s), _firstName, {.required = true}),
                             formField(form(u"ho"_s, u"Họ"_s), _lastName, {.required = true})},
                            {2, 5, 5}));
    rows->addWidget(formRow({formField(u"Email"_s, _email),
                             formField(common(u"dien_thoai"_s, u"Điện thoại"_s), _phone),
                             formField(form(u"quoc_gia"_s, u"Quốc gia"_s), country)}));
    rows->addWidget(formRow({formField(form(u"ngay_sinh"_s, u"Ngày sinh"_s), _dateOfBirth),
                             formField(form(u"ho_chieu_cmnd"_s, u"Hộ chiếu / CMND"_s), _passport),
                             formField(common(u"quoc_tich"_s, u"Quốc tịch"_s), nationality)}));
    rows->addWidget(formRow({formField(common(u"dia_chi"_s, u"Địa chỉ"_s), _address)}));
    return new WebCard(
        body, {.title = common(u"thong_tin_khach"_s, u"Thông tin khách"_s), .icon = Glyph::user});
}

QWidget *BookingFormPage::_bookingCard()
{
    // withValue keeps a loaded booking's own source selectable even when the table lacks it;
    // otherwise the list could not show it.
    _sourceList = formDropdown<QString>(_source, withValue(bookingSources(), _source),
                                        [this](std::optional<QString> v) {
                                            _source = v.value_or(u"Direct"_s);
                                            _refresh();
                                        });
    _sourceList->setObjectName(u"source"_s);
    _ratePlanList = formDropdown<qint64>(_ratePlanId, {},
                                         [this](std::optional<qint64> v) {
                                             // No value is a real choice here: the booking has no
                                             // rate plan, and _body sends null.
                                             _ratePlanId = v;
                                             _refresh();
                                         },
                                         {.emptyLabel = common(u"khong_co"_s, u"-- Không --"_s)});
    _ratePlanList->setObjectName(u"ratePlan"_s);
    _statusList = formDropdown<QString>(_status, bookingStatuses(),
                                        keepChoice(_status, [this] { _refresh(); }));
    _statusList->setObjectName(u"status"_s);
    auto *body =
        formRow({formField(common(u"nguon_dat_phong"_s, u"Nguồn đặt phòng"_s), _sourceList),
                 formField(form(u"ma_dat_phong_ota"_s, u"Mã đặt phòng OTA"_s), _otaCode),
                 formField(form(u"goi_gia"_s, u"Gói giá"_s), _ratePlanList),
                 formField(common(u"trang_thai"_s, u"Trạng thái"_s), _statusList)});
    return new WebCard(body, {.title = form(u"thong_tin_dat_phong"_s, u"Thông tin đặt phòng"_s),
                              .icon = Glyph::circleInfo,
                              .accent = AppColor::success});
}

QWidget *BookingFormPage::_stayCard()
{
    // Goes through _chooseRoomType instead of storing the id directly, because the room, the price
    // and the list of available rooms all depend on the type.
    _roomTypeList = formDropdown<qint64>(
        _roomTypeId, {}, [this](std::optional<qint64> v) { _chooseRoomType(v); },
        {.emptyLabel = form(u"chon_hang_phong"_s, u"-- Chọn hạng phòng --"_s)});
    _roomTypeList->setObjectName(u"roomType"_s);
    _roomList =
        formDropdown<qint64>(_roomId, {},
                             [this](std::optional<qint64> v) {
                                 // No value means the room is assigned automatically; it is sent
                                 // as a null room_id.
                                 _roomId = v;
                                 _refresh();
                             },
                             {.emptyLabel = form(u"tu_dong_gan_phong"_s, u"Tự động gán phòng"_s)});
    _roomList->setObjectName(u"room"_s);
    _nightsText = new QLabel;
    _nightsText->setObjectName(u"nights"_s);
    _nightsText->setTextFormat(Qt::PlainText);
    _nightsText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto *body = new QWidget;
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins({});
    rows->setSpacing(0);
    rows->addWidget(formRow(
        {formField(common(u"hang_phong"_s, u"Hạng phòng"_s), _roomTypeList, {.required = true}),
         formField(common(u"phong"_s, u"Phòng"_s), _roomList)}));
    rows->addWidget(
        formRow({formField(common(u"nhan_phong"_s, u"Nhận phòng"_s), _checkin, {.required = true}),
                 formField(common(u"tra_phong"_s, u"Trả phòng"_s), _checkout, {.required = true}),
                 formField(QString(), _nightsText)}));
    rows->addWidget(formRow({formField(form(u"nguoi_lon"_s, u"Người lớn"_s), _adults),
                             formField(form(u"tre_em"_s, u"Trẻ em"_s), _children),
                             formField(form(u"em_be"_s, u"Em bé"_s), _infants)}));
    return new WebCard(body, {.title = form(u"luu_tru"_s, u"Lưu trú"_s),
                              .icon = Glyph::house,
                              .accent = AppColor::warning});
}

QWidget *BookingFormPage::_priceCard()
{
    // The currency cannot be emptied: keepChoice holds on to the last one when the list is
    // cleared.
    _currencyList = formDropdown<QString>(_currency, withValue(bookingCurrencies(), _currency),
                                          keepChoice(_currency, [this] { _refresh(); }));
    _currencyList->setObjectName(u"currency"_s);
    _paymentList = formDropdown<QString>(_payment, bookingPayments(),
                                         keepChoice(_payment, [this] { _refresh(); }));
    _paymentList->setObjectName(u"payment"_s);
    auto *body = new QWidget;
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins({});
    rows->setSpacing(0);
    rows->addWidget(formRow({formField(form(u"gia_dem"_s, u"Giá / đêm"_s), _price),
                             formField(common(u"tong_tien"_s, u"Tổng tiền"_s), _total),
                             formField(common(u"dat_coc"_s, u"Đặt cọc"_s), _deposit),
                             formField(form(u"giam_gia"_s, u"Giảm giá"_s), _discount)}));
    rows->addWidget(
        formRow({formField(form(u"tien_te"_s, u"Tiền tệ"_s), _currencyList),
                 formField(form(u"thanh_toan"_s, u"Thanh toán"_s), _paymentList), new QWidget}));
    return new WebCard(body, {.title = form(u"gia_thanh_toan"_s, u"Giá & thanh toán"_s),
                              .icon = Glyph::fileExport,
                              .accent = AppColor::danger});
}

QWidget *BookingFormPage::_notesCard()
{
    auto *body = new QWidget;
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins({});
    rows->setSpacing(0);
    rows->addWidget(
        formRow({formField(form(u"yeu_cau_dac_biet"_s, u"Yêu cầu đặc biệt"_s), _specialRequests)}));
    rows->addWidget(formRow({formField(form(u"ghi_chu_noi_bo"_s, u"Ghi chú nội bộ"_s), _notes)}));
    return new WebCard(body, {.title = common(u"ghi_chu"_s, u"Ghi chú"_s),
                              .icon = Glyph::pen,
                              .accent = AppColor::secondary});
}

QWidget *BookingFormPage::_buttons()
{
    // The button calls FormPage's save(), which works with the _save coroutine handed to setSave
    // in the constructor.
    _saveButton =
        new WebButton(common(u"luu"_s, u"Lưu"_s), [this] { save(); }, {.icon = Glyph::floppyDisk});
    _saveButton->setObjectName(u"saveButton"_s);
    _cancelButton = new WebButton(common(u"huy"_s, u"Hủy"_s), [this] { requestClose(); },
                                  {.color = AppColor::secondary});
    _cancelButton->setObjectName(u"cancelButton"_s);
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins({});
    line->addWidget(_saveButton);
    line->addWidget(_cancelButton);
    line->addStretch(1);
    return row;
}

// The text controllers were made before the lists, so the reading order is set here.
void BookingFormPage::_orderTabs(QWidget *cards)
{
    // The country pickers and the assistant's children are reached by object name. Renaming one of
    // them makes this lookup return null and breaks the tab chain at that point.
    const auto named = [cards](const QString &name) { return cards->findChild<QWidget *>(name); };
    QList<QWidget *> order;
    if (_assistant)
        order << named(u"aiDescription"_s) << named(u"aiFillButton"_s);
    order << _titleList << _firstName << _lastName << _email << _phone << named(u"country"_s)
          << _dateOfBirth << _passport << named(u"nationality"_s) << _address << _sourceList
          << _otaCode << _ratePlanList << _statusList << _roomTypeList << _roomList << _checkin
          << _checkout << _adults << _children << _infants << _price << _total << _deposit
          << _discount << _currencyList << _paymentList << _specialRequests << _notes << _saveButton
          << _cancelButton;
    // Links neighbours pair by pair from the front, so the list above is the tab order itself. A
    // new field needs its place there.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void BookingFormPage::_refresh()
{
    // Null until _stayCard has run, while _calcTotal can already call this during filling.
    if (_nightsText) {
        const int nights = _nights();
        _nightsText->setText(nights >= 1 ? t(u"admin.app.booking_form.dem"_s, u"{nights} đêm"_s,
                                             {{u"nights"_s, json::value(nights)}})
                                         : QString());
    }
    // Nothing to rebuild before the lists have loaded and the cards stand.
    if (!_meta || !_titleList)
        return;
    // The members are the truth and the dropdowns follow them, so code that changes a choice sets
    // the member and then calls this method.
    _titleList->rebuild(_title, bookingTitles());
    _sourceList->rebuild(_source, withValue(bookingSources(), _source));
    _statusList->rebuild(_status, bookingStatuses());
    _currencyList->rebuild(_currency, withValue(bookingCurrencies(), _currency));
    _paymentList->rebuild(_payment, bookingPayments());
    QList<json::object> types;
    for (const auto &type : _meta->roomTypes())
        if (offered(type))
            types << type;
    // A type no longer offered or a plan no longer listed stays chosen as "#id", not blank.
    _roomTypeList->rebuild(_roomTypeId, idOptions(types, _roomTypeId));
    _ratePlanList->rebuild(_ratePlanId, idOptions(_meta->ratePlans(), _ratePlanId));
    // No extra id is passed for the room, unlike the two lists above: _takeRooms has already added
    // or dropped the chosen room when an answer arrives.
    _roomList->rebuild(_roomId, idOptions(_rooms, std::nullopt, [](const json::object &room) {
                           return asStr(member(room, "room_number"));
                       }));
}

void BookingFormPage::_calcTotal()
{
    // Unreadable text counts as 0, and the total is then left alone. Emptying the price therefore
    // does not wipe a total typed by hand.
    const double price = parseMoney(_price->text()).value_or(0);
    const int nights = _nights();
    if (price > 0 && nights >= 1) {
        // A price of 800000 for 3 nights gives "2400000".
        const QString total = wholeText(price * nights);
        // Skips setText when nothing changes, as it would move the cursor and drop the undo
        // history.
        if (_total->text() != total)
            _total->setText(total);
    }
    // Runs even without a price, since the dates may have changed and the night count must follow.
    _refresh();
}

void BookingFormPage::_chooseRoomType(std::optional<qint64> id)
{
    _roomTypeId = id;
    // The chosen room belongs to the previous type, so it cannot be kept.
    _roomId.reset();
    // The list offers only types on sale, so the id is one of them.
    if (!_editing() && id && _meta) {
        // Reached for new bookings only: an existing booking keeps its price and total when its
        // type changes. A type without a base price leaves both as they are.
        if (const auto base = basePrice(_meta->roomTypes(), *id)) {
            _price->setText(wholeText(*base));
            _calcTotal();
        }
    }
    _refresh();
    _startRoomsLoad();
}

void BookingFormPage::_startRoomsLoad()
{
    runDetached(_loadRooms(), {}, &_life);
}

QCoro::Task<> BookingFormPage::_loadRooms()
{
    // Every start drops the load before it, so an answer for an earlier type or stay is dropped.
    if (!_roomTypeId || _nights() < 1) {
        // No new load starts on this path to replace a running one, so it has to be dropped here.
        // Its late answer would otherwise refill the list that is being emptied.
        _roomLoads.drop();
        _rooms.clear();
        _refresh();
        co_return;
    }
    // Type and dates are read at the moment of the call. An answer goes to _takeRooms; a failure
    // shows a notice and leaves _rooms as it was.
    QCoro::Task<bool> loaded = _roomLoads.run(
        _repo.availableRooms(_checkin->text(), _checkout->text(), _bookingId, *_roomTypeId),
        _life.watch(), [this](QList<json::object> rooms) { _takeRooms(std::move(rooms)); },
        [this](const QString &message) { showSnack(this, message, {.error = true}); });
    co_await std::move(loaded);
}

void BookingFormPage::_takeRooms(QList<json::object> rooms)
{
    _rooms = std::move(rooms);
    // Reconciles the chosen room with the new answer. A listed room stays chosen, the booking's
    // own room is added when missing, and any other missing room is cleared, which returns the
    // form to automatic assignment.
    if (_roomId) {
        bool held = false;
        // A room without an id compares as an empty optional and so does not match the chosen one.
        for (const auto &room : _rooms)
            held = held || idOf(room) == _roomId;
        // Say the booking holds room id 12 with number "305" and the answer lacks it: an entry
        // with that id and number is appended, or one numbered "#12" if the number is unknown.
        // Choosing another type clears _roomId first, so the own room is not carried over to it.
        if (!held && _editing() && _roomId == _ownRoomId) {
            const QString id = QString::number(*_roomId);
            _rooms.append(json::object{
                {"id", toJson(id)},
                {"room_number", toJson(_ownRoomNumber.isEmpty() ? u'#' + id : _ownRoomNumber)}});
        } else if (!held) {
            _roomId.reset();
        }
    }
    _refresh();
}

QCoro::Task<> BookingFormPage::_pickDate(DateField field)
{
    auto alive = _life.watch();
    QLineEdit *edit = field == DateField::birth     ? _dateOfBirth
                      : field == DateField::checkin ? _checkin
                                                    : _checkout;
    // Empty or half-typed text opens the calendar on today.
    QDate initial = readDate(edit->text());
    if (!initial.isValid())
        initial = localToday();
    // A guest's birth lies in the past, far before the stays' range.
    const bool birth = field == DateField::birth;
    const auto picked = co_await pickDate(this, initial, birth ? birthFirst : stayFirst,
                                          birth ? localToday() : stayLast);
    // Cancelling leaves the field's text as it was.
    if (alive.expired() || !picked)
        co_return;
    // setText also clears the modified flag, so the editingFinished handler does not repeat the
    // work done below.
    edit->setText(isoDate(*picked));
    if (birth)
        co_return;
    // Keeps the stay at one night or more. With check-out on 2026-10-03, picking check-in
    // 2026-10-05 moves check-out to 2026-10-06; a later check-out is left alone. The same applies
    // when the check-out itself was picked too early.
    const QDate in = readDate(_checkin->text());
    const QDate out = readDate(_checkout->text());
    if (in.isValid() && (!out.isValid() || out <= in))
        _checkout->setText(isoDate(in.addDays(1)));
    // Follows the correction above, so that the total and the room request both use the final
    // dates.
    _calcTotal();
    co_await _loadRooms();
}

std::optional<std::pair<QWidget *, QString>> BookingFormPage::_firstFailedCheck() const
{
    // A name made of spaces counts as missing. If both names are missing, the error points at the
    // first name.
    const bool noFirst = _firstName->text().trimmed().isEmpty();
    if (noFirst || _lastName->text().trimmed().isEmpty())
        return std::pair<QWidget *, QString>(
            noFirst ? _firstName : _lastName,
            form(u"vui_long_nhap_ten_va_ho_cua_khach"_s, u"Vui lòng nhập Tên và Họ của khách."_s));
    if (!_roomTypeId)
        return std::pair<QWidget *, QString>(
            _roomTypeList, form(u"vui_long_chon_hang_phong"_s, u"Vui lòng chọn hạng phòng."_s));
    // Catches unreadable dates as well as a reversed stay, since _nights gives 0 for both. Once
    // this passes, both date texts are known to be valid, and _body sends them without another
    // check.
    if (_nights() < 1)
        return std::pair<QWidget *, QString>(_checkout,
                                             form(u"ngay_tra_phong_phai_sau_ngay_nhan"_s,
                                                  u"Ngày trả phòng phải sau ngày nhận phòng."_s));
    return std::nullopt;
}

json::value BookingFormPage::_amount(const QLineEdit *field) const
{
    // Static, so the reference taken below stays valid. It stands in for amounts that were not
    // loaded, which is the case for a new booking.
    static const json::value none;
    const auto loaded = _loadedAmounts.constFind(field);
    // editedMoney gets the current text and the loaded value together; when it yields nothing, 0
    // is sent.
    return editedMoney(field->text(), loaded != _loadedAmounts.cend() ? *loaded : none)
        .value_or(0.0);
}

json::object BookingFormPage::_body() const
{
    // Text that is not a whole number takes the fallback: an empty field or "2.5" sends 1 for
    // adults and 0 for children or infants.
    const auto integer = [](const QLineEdit *field, qint64 fallback) {
        bool ok = false;
        const qint64 v = field->text().trimmed().toLongLong(&ok);
        return ok ? v : fallback;
    };
    const auto trimmed = [](const QLineEdit *field) { return toJson(field->text().trimmed()); };
    const auto orNull = [](std::optional<qint64> id) {
        return id ? json::value(*id) : json::value(nullptr);
    };
    // An empty birth date goes out as null, not as an empty string.
    const QString birth = _dateOfBirth->text().trimmed();
    json::object body;
    body["guest_title"] = toJson(_title);
    body["guest_first_name"] = trimmed(_firstName);
    body["guest_last_name"] = trimmed(_lastName);
    body["guest_email"] = trimmed(_email);
    body["guest_phone"] = trimmed(_phone);
    body["guest_country"] = toJson(_country);
    body["nationality"] = toJson(_nationality);
    body["date_of_birth"] = birth.isEmpty() ? json::value(nullptr) : toJson(birth);
    body["passport_number"] = trimmed(_passport);
    body["guest_address"] = trimmed(_address);
    body["booking_source"] = toJson(_source);
    body["ota_booking_code"] = trimmed(_otaCode);
    body["booking_status"] = toJson(_status);
    // Null is sent when nothing is chosen. _save gets here only with a room type set, but a null
    // room is ordinary.
    body["room_type_id"] = orNull(_roomTypeId);
    body["room_id"] = orNull(_roomId);
    body["checkin_date"] = toJson(_checkin->text());
    body["checkout_date"] = toJson(_checkout->text());
    body["adults"] = integer(_adults, 1);
    body["children"] = integer(_children, 0);
    body["infants"] = integer(_infants, 0);
    // The price per night is not part of the body; it reaches the server only through the total.
    body["total_amount"] = _amount(_total);
    body["deposit"] = _amount(_deposit);
    body["discount"] = _amount(_discount);
    body["currency_iso"] = toJson(_currency);
    body["payment_type"] = toJson(_payment);
    body["rate_plan_id"] = orNull(_ratePlanId);
    body["special_requests"] = toJson(_specialRequests->toPlainText());
    body["notes"] = toJson(_notes->toPlainText());
    return body;
}

QCoro::Task<> BookingFormPage::_save()
{
    auto alive = _life.watch();
    if (const auto failed = _firstFailedCheck()) {
        // Points at the field first, then leaves by an exception so that a failed check does not
        // look like a finished save. The exception's message is empty because the person has
        // already been told.
        showFieldError(failed->first, failed->second);
        throw ApiException(QString());
    }
    json::object body = _body();
    if (_editing()) {
        co_await _repo.updateBooking(*_bookingId, std::move(body));
        // The booking is stored by now, but there is no page left to show the notice on.
        if (alive.expired())
            co_return;
        showSnack(this, form(u"da_luu_dat_phong"_s, u"Đã lưu đặt phòng."_s));
        co_return;
    }
    const CreatedBooking created = co_await _repo.createBooking(std::move(body));
    if (alive.expired())
        co_return;
    // A warning comes with a booking that was created, so it is added to the success message. An
    // empty one counts as none and gets the plain text.
    const bool warned = created.warning && !created.warning->isEmpty();
    const QString message =
        warned ? t(u"admin.app.booking_form.da_tao_dat_phong"_s,
                   u"Đã tạo đặt phòng #{id}. {warning}"_s,
                   {{u"id"_s, json::value(created.id)}, {u"warning"_s, toJson(*created.warning)}})
               : t(u"admin.app.booking_form.da_tao_dat_phong_2"_s, u"Đã tạo đặt phòng #{id}."_s,
                   {{u"id"_s, json::value(created.id)}});
    showSnack(this, message, {.duration = std::chrono::seconds(7)});
}

void BookingFormPage::_startAiFill()
{
    // One request at a time: a second press while busy does nothing.
    if (_aiBusy || !_assistant)
        return;
    runDetached(
        _aiFill(_assistant->description()),
        [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

// Takes the description by value, because the coroutine outlives the caller's temporary.
QCoro::Task<> BookingFormPage::_aiFill(QString description)
{
    auto alive = _life.watch();
    const QString text = description.trimmed();
    if (text.isEmpty()) {
        showSnack(this, form(u"nhap_mo_ta_dat_phong"_s, u"Nhập mô tả đặt phòng."_s),
                  {.error = true});
        co_return;
    }
    // Sets the flag and the button together. It touches members, so after a wait it may be called
    // only once `alive` has been checked.
    const auto setBusy = [this](bool busy) {
        _aiBusy = busy;
        _assistant->setBusy(busy);
    };
    setBusy(true);
    json::object parsed;
    try {
        // An ApiException is shown and ends here. Any other exception releases the button and
        // travels on to the handler in _startAiFill.
        parsed = co_await _repo.aiParseBooking(text);
    } catch (const ApiException &e) {
        if (alive.expired())
            co_return;
        setBusy(false);
        showSnack(this, e.message(), {.error = true});
        co_return;
    } catch (...) {
        if (!alive.expired())
            setBusy(false);
        throw;
    }
    if (alive.expired())
        co_return;
    _copyParsed(parsed);
    try {
        // _copyParsed does not load rooms itself. Waiting here keeps the button busy until the
        // room load for the new type and dates has ended.
        co_await _loadRooms();
    } catch (...) {
        if (!alive.expired())
            setBusy(false);
        throw;
    }
    if (alive.expired())
        co_return;
    showSnack(this, form(u"ai_da_dien_form"_s, u"AI đã điền form — kiểm tra lại trước khi lưu."_s));
    setBusy(false);
}

void BookingFormPage::_copyParsed(const json::object &p)
{
    const std::pair<const char *, QLineEdit *> texts[] = {
        {"guest_first_name", _firstName}, {"guest_last_name", _lastName},
        {"guest_email", _email},          {"guest_phone", _phone},
        {"checkin_date", _checkin},       {"checkout_date", _checkout}};
    // Set when a check-in or check-out arrives, even if it equals the date already shown.
    bool datesChanged = false;
    for (const auto &[key, field] : texts) {
        const QString v = asStr(member(p, key));
        // A value missing from the answer leaves what the person typed.
        if (v.isEmpty())
            continue;
        field->setText(v);
        datesChanged = datesChanged || field == _checkin || field == _checkout;
    }
    // Comes before the parsed total, which must win. At a price of 800000 and 3 nights this writes
    // 2400000; an answer with total_amount 2200000 then replaces it.
    if (datesChanged)
        _calcTotal();
    if (const auto adults = asInt(member(p, "adults")))
        _adults->setText(QString::number(*adults));
    if (const auto children = asInt(member(p, "children")))
        _children->setText(QString::number(*children));
    if (const double total = asDouble(member(p, "total_amount")); total > 0)
        _total->setText(wholeText(total));
    // A source outside the fixed table is ignored and the current one stays.
    if (const QString source = asStr(member(p, "booking_source"));
        hasChoice(bookingSources(), source))
        _source = source;
    if (const QString requests = asStr(member(p, "special_requests")); !requests.isEmpty())
        _specialRequests->setPlainText(requests);
    // Accepts an id only if the loaded types contain it. It sets the members directly instead of
    // calling _chooseRoomType, which would write the base price, overwrite the total copied above
    // and start a room load of its own.
    if (const auto typeId = asInt(member(p, "room_type_id")); typeId && _meta) {
        for (const auto &type : _meta->roomTypes()) {
            if (idOf(type) == typeId) {
                _roomTypeId = typeId;
                _roomId.reset();
                break;
            }
        }
    }
    // Brings the dropdowns in line with the source and type set above.
    _refresh();
}
