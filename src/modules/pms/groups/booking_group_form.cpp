/*
 * Shows one booking group in a dialog and sends what was entered as a create or an update. The
 * constructor fills the fields from the given JSON or from defaults; from then on the widgets hold
 * the texts and four string members hold the dropdown choices. The save button goes through the
 * base dialog to _save, which checks the input, builds the request with _body and calls the
 * repository. The date and company pickers run as detached coroutines that write back into the
 * fields, so they watch _life in case the dialog goes first. The loaded group stays in _group
 * because the discount and the ROH rate are read against it when the request is built.
 */
#include "modules/pms/groups/booking_group_form.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/clock.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/date_picker.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "modules/pms/groups/booking_group_agency_picker.h"
#include "modules/pms/groups/booking_group_tables.h"
#include "modules/pms/pms_repository.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kBusiness = 0xF1AD; // building

QString commonText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

// Tries a plain ISO date first, then an ISO date with a time, of which the date part is kept.
// Blank or unreadable text gives an invalid QDate, so callers have to test isValid().
QDate parseDate(const QString &text)
{
    const QString s = text.trimmed();
    QDate d = QDate::fromString(s, Qt::ISODate);
    if (!d.isValid())
        d = QDateTime::fromString(s, Qt::ISODate).date();
    return d;
}

// Reads a whole number, ignoring spaces around it. Blank text, text with other characters and a
// number too large for 64 bits all give 0: " 25 " is 25, "25a" is 0.
qint64 typedWhole(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// Keeps the value when the table offers it and takes the fallback otherwise, so a dropdown starts
// on a known key. This covers a new group, whose value is empty, as well as a stored key the table
// does not list.
QString keyIn(const GroupChoices &table, const QString &value, const QString &fallback)
{
    for (const auto &choice : table)
        if (choice.first == value)
            return value;
    return fallback;
}

// Shows its date, "—" when it has none, and opens the calendar when pressed.
class DateButton : public QPushButton {
public:
    DateButton()
    {
        setIcon(faIcon(Glyph::calendar));
        setStyleSheet(u"QPushButton { text-align: left; padding: 6px 8px; }"_s);
        setValue({});
    }
    const QString &value() const { return _value; }
    void setValue(const QString &value)
    {
        // The dash goes into the button's text alone. The stored value stays empty, which is what
        // _save tests for a date that was not chosen.
        _value = value;
        setText(value.isEmpty() ? u"—"_s : value);
    }

private:
    QString _value;
};

// The dialog behind showBookingGroupForm.
class GroupForm : public SavingDialog {
public:
    GroupForm(PmsRepository &repo, std::optional<json::object> group, QWidget *parent);
    // Ends the lifetime before the members and child widgets are destroyed, so a picker coroutine
    // that resumes later finds its watch expired and leaves the fields alone.
    ~GroupForm() override { _life.end(); }

protected:
    void savingChanged(bool saving) override;

private:
    // The two overloads differ in the type of the second argument: a plain literal is a key to
    // look up in the loaded group, a QString is the text to show.
    QLineEdit *_text(const QString &name, const char *key);
    QLineEdit *_text(const QString &name, const QString &text);
    QCoro::Task<> _pickDate(DateButton *field);
    QCoro::Task<> _pickCompany();
    QCoro::Task<> _save();
    json::object _body() const;
    boost::json::value _discountValue() const;

    PageLifetime _life;
    // Borrowed, not owned. It is used on save and in the company search, so the repository has to
    // outlive the dialog.
    PmsRepository *_repo;
    // Empty for a new group. An edit keeps the loaded object for its id and for the original
    // discount and ROH values.
    std::optional<json::object> _group;

    // These four hold the keys that are sent, not the labels on screen. The dropdowns write to
    // them directly, so _body needs no access to the boxes.
    QString _type;
    QString _status;
    QString _discountType;
    QString _rateType;

    QLineEdit *_name = nullptr;
    QLineEdit *_agency = nullptr;
    QLineEdit *_person = nullptr;
    QLineEdit *_email = nullptr;
    QLineEdit *_phone = nullptr;
    DateButton *_arrival = nullptr;
    DateButton *_departure = nullptr;
    QLineEdit *_pax = nullptr;
    QLineEdit *_discount = nullptr;
    // The discount text as the field first showed it; _discountValue compares with it to tell
    // whether the user changed the field.
    QString _discountOpened;
    QLineEdit *_roh = nullptr;
    WebButton *_company = nullptr;
    WebButton *_cancel = nullptr;
    WebButton *_saveButton = nullptr;
};

// Gives the text a field opens with, which is empty when there is no group. With zeroAsZero a
// numeric 0 is written out as "0" here instead of being left to asStr.
QString initialText(const std::optional<json::object> &group, const char *key, bool zeroAsZero)
{
    if (!group)
        return {};
    const json::value &v = member(*group, key);
    if (zeroAsZero && v.is_number() && asDouble(v) == 0)
        return u"0"_s;
    return asStr(v);
}

// Decides how the discount text is both shown and read back. Only "fixed" is money; "percent" and
// "none" take the percentage path.
bool isMoneyDiscount(const QString &discountType)
{
    return discountType == u"fixed"_s;
}

GroupForm::GroupForm(PmsRepository &repo, std::optional<json::object> group, QWidget *parent)
    : SavingDialog(parent), _repo(&repo), _group(std::move(group))
{
    setObjectName(u"bookingGroupForm"_s);
    setWindowTitle(_group ? groupText(u"sua_nhom"_s, u"Sửa nhóm"_s)
                          : groupText(u"tao_nhom"_s, u"Tạo nhóm đặt phòng"_s));
    const auto choice = [this](const char *key) {
        return _group ? asStr(member(*_group, key)) : QString();
    };
    // A new group starts as type "agency" and status "draft", with "none" for discount and rate.
    // The same defaults replace a loaded key that its table does not know, and they are what gets
    // sent on the next save.
    _type = keyIn(groupTypes(), choice("group_type"), u"agency"_s);
    _status = keyIn(groupStatuses(), choice("status"), u"draft"_s);
    _discountType = keyIn(groupDiscountTypes(), choice("discount_type"), u"none"_s);
    _rateType = keyIn(groupRateTypes(), choice("rate_type"), u"none"_s);

    _name = _text(u"groupName"_s, "group_name");
    _agency = _text(u"agencyName"_s, "agency_name");
    _agency->setPlaceholderText(
        groupText(u"go_hoac_chon_cong_ty"_s, u"Gõ tên hoặc bấm tìm để chọn công ty đã có"_s));
    _person = _text(u"contactPerson"_s, "contact_person");
    _email = _text(u"contactEmail"_s, "contact_email");
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    _phone = _text(u"contactPhone"_s, "contact_phone");
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _pax = _text(u"expectedPax"_s, "expected_pax");
    _pax->setInputMethodHints(Qt::ImhDigitsOnly);
    // The text is formatted by the type as loaded, so _discountType has to be set before this
    // point. Choosing another type later does not rewrite the field.
    const json::value &discount = member(_group, "discount_value");
    _discount =
        _text(u"discountValue"_s,
              isMoneyDiscount(_discountType) ? moneyEditText(discount) : percentEditText(discount));
    _discount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Has to be taken before the user can type, and is read back from the widget so that the later
    // comparison is between two texts of the same field.
    _discountOpened = _discount->text();
    _roh = _text(u"rohRate"_s, moneyEditText(member(_group, "roh_rate")));
    _roh->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    _arrival = new DateButton;
    _arrival->setObjectName(u"arrivalDate"_s);
    _arrival->setValue(initialText(_group, "arrival_date", false));
    _departure = new DateButton;
    _departure->setObjectName(u"departureDate"_s);
    _departure->setValue(initialText(_group, "departure_date", false));
    // The handler captures the button, so one coroutine serves both dates and can tell which of
    // them was pressed.
    for (DateButton *d : {_arrival, _departure})
        connect(d, &QPushButton::clicked, this,
                [this, d] { runDetached(_pickDate(d), {}, &_life); });

    // The box writes its choice through the pointer long after the constructor has returned, so
    // the pointer must lead to a member and not to a local. A callback without a value leaves the
    // earlier choice in place.
    const auto dropdown = [](QString *value, GroupChoices options, const QString &name) {
        auto *box = formDropdown<QString>(*value, options, [value](std::optional<QString> v) {
            if (v)
                *value = *v;
        });
        box->setObjectName(name);
        return box;
    };

    auto *typeBox = dropdown(&_type, groupTypes(), u"groupType"_s);
    auto *statusBox = dropdown(&_status, groupStatuses(), u"groupStatus"_s);
    auto *discountBox = dropdown(&_discountType, groupDiscountTypes(), u"discountType"_s);
    auto *rateBox = dropdown(&_rateType, groupRateTypes(), u"rateType"_s);

    _company = new WebButton(groupText(u"tim_cong_ty"_s, u"Tìm / thêm công ty"_s),
                             [this] { runDetached(_pickCompany(), {}, &_life); },
                             {.icon = kBusiness, .color = AppColor::primary, .outlined = true});
    _company->setObjectName(u"pickCompanyButton"_s);

    auto *content = new QWidget;
    // A height of its own, so that the scroll area sizes it by its rows as laid out at this width.
    content->setMinimumSize(760, 1);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        formRow({formField(groupText(u"ten_nhom"_s, u"Tên nhóm"_s), _name, {.required = true}),
                 formField(groupText(u"loai_nhom"_s, u"Loại nhóm"_s), typeBox),
                 formField(commonText(u"trang_thai"_s, u"Trạng thái"_s), statusBox)},
                {5, 3, 3}));
    auto *agencyRow = new QHBoxLayout;
    agencyRow->setSpacing(8);
    agencyRow->addWidget(formField(groupText(u"dai_ly_cong_ty"_s, u"Đại lý / Công ty"_s), _agency),
                         1);
    agencyRow->addWidget(_company, 0, Qt::AlignBottom);
    column->addLayout(agencyRow);
    column->addSpacing(12);
    column->addWidget(
        formRow({formField(groupText(u"nguoi_lien_he"_s, u"Người liên hệ"_s), _person),
                 formField(u"Email"_s, _email),
                 formField(commonText(u"dien_thoai"_s, u"Điện thoại"_s), _phone)}));
    column->addWidget(
        formRow({formField(groupText(u"ngay_den"_s, u"Ngày đến"_s), _arrival, {.required = true}),
                 formField(groupText(u"ngay_di"_s, u"Ngày đi"_s), _departure, {.required = true}),
                 formField(groupText(u"so_khach_du_kien"_s, u"Số khách dự kiến"_s), _pax)}));
    column->addWidget(
        formRow({formField(groupText(u"loai_giam_gia"_s, u"Loại giảm giá"_s), discountBox),
                 formField(groupText(u"gia_tri_giam"_s, u"Giá trị giảm giá"_s), _discount),
                 formField(groupText(u"kieu_gia"_s, u"Kiểu giá"_s), rateBox),
                 formField(groupText(u"gia_roh"_s, u"Giá ROH"_s), _roh)}));
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    // Makes room for the 760-wide content plus a vertical scroll bar and 4 spare pixels, so the
    // bar does not force sideways scrolling. With a 16-pixel bar the minimum is 780.
    scroll->setMinimumWidth(760 + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);

    _cancel = new WebButton(commonText(u"huy"_s, u"Hủy"_s), [this] { reject(); },
                            {.color = AppColor::secondary, .outlined = true});
    _cancel->setObjectName(u"groupFormCancel"_s);
    _saveButton = new WebButton(commonText(u"luu"_s, u"Lưu"_s), [this] { save(); },
                                {.color = AppColor::primary});
    // A group that came without an id counts as a new one. _save makes the same test to choose
    // between create and update, and the two have to stay in step.
    setCreates(!_group || !asInt(member(*_group, "id")));
    setSave([this] { return _save(); });
    _saveButton->setObjectName(u"groupFormSave"_s);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(_cancel);
    actions->addWidget(_saveButton);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(scroll, 1);
    outer->addLayout(actions);
    resize(820, 460);
    setAnswerButtons(_saveButton, _cancel);

    // The text fields were created before the dropdowns, so the focus order is set by hand to
    // follow the rows as they are read. This comes after the layouts are in place because
    // setTabOrder needs both widgets in the same window. The 17 entries make 16 links, and a new
    // field has to be added here as well.
    const QList<QWidget *> readingOrder{_name,   typeBox,     statusBox, _agency,  _company,
                                        _person, _email,      _phone,    _arrival, _departure,
                                        _pax,    discountBox, _discount, rateBox,  _roh,
                                        _cancel, _saveButton};
    for (qsizetype i = 1; i < readingOrder.size(); ++i)
        setTabOrder(readingOrder.at(i - 1), readingOrder.at(i));
}

QLineEdit *GroupForm::_text(const QString &name, const char *key)
{
    // The number of guests is the one field that asks for a zero to be shown, so a stored 0 opens
    // as "0".
    return _text(name, initialText(_group, key, qstrcmp(key, "expected_pax") == 0));
}

QLineEdit *GroupForm::_text(const QString &name, const QString &text)
{
    auto *field = new QLineEdit(text);
    field->setObjectName(name);
    return field;
}

// Opens the calendar at the field's date, or at today when the field holds none, and writes the
// picked date back in ISO form. A cancelled pick changes nothing.
QCoro::Task<> GroupForm::_pickDate(DateButton *field)
{
    // Taken before the wait, because the dialog and its fields may be gone when the coroutine
    // resumes. The watch has to be tested before any member is touched.
    auto alive = _life.watch();
    QDate initial = parseDate(field->value());
    if (!initial.isValid())
        initial = localToday();
    const std::optional<QDate> picked =
        co_await pickDate(this, initial, QDate(2020, 1, 1), QDate(2100, 1, 1));
    if (alive.expired() || !picked)
        co_return;
    field->setValue(isoDate(*picked));
    // A new arrival pulls the departure along when that is blank or earlier: with a departure of
    // 2025-03-05, picking 2025-03-10 moves it to 2025-03-10, while picking 2025-03-02 leaves it.
    if (field == _arrival) {
        const QDate departure = parseDate(_departure->value());
        if (!departure.isValid() || departure < *picked)
            _departure->setValue(isoDate(*picked));
    }
}

QCoro::Task<> GroupForm::_pickCompany()
{
    auto alive = _life.watch();
    const std::optional<json::object> company = co_await pickGroupAgency(this, *_repo);
    if (alive.expired() || !company)
        co_return;
    // The company's name replaces whatever was typed, since picking it was the point of the
    // search.
    _agency->setText(asStr(member(*company, "name")));
    const std::pair<QLineEdit *, const char *> contacts[] = {
        {_person, "contact_person"}, {_email, "contact_email"}, {_phone, "contact_phone"}};
    for (const auto &[field, key] : contacts) {
        const QString value = asStr(member(*company, key));
        // Contact details fill blank fields only, so a phone number already typed survives while
        // an empty email takes the company's. Spaces alone count as blank, and an empty detail of
        // the company is not copied.
        if (field->text().trimmed().isEmpty() && !value.isEmpty())
            field->setText(value);
    }
}

// The discount's text is read as an amount for a fixed discount and as a percentage otherwise;
// left as it opened, it sends the loaded value even when the type was changed since.
json::value GroupForm::_discountValue() const
{
    const json::value &loaded = member(_group, "discount_value");
    const QString text = _discount->text();
    // Returning the loaded value itself avoids a trip through the display text, which could change
    // it. A new group has no loaded value, so its text is read even when untouched.
    if (!loaded.is_null() && text == _discountOpened)
        return loaded;
    const auto typed =
        isMoneyDiscount(_discountType) ? editedMoney(text, loaded) : editedPercent(text, loaded);
    // Text that yields no value is sent as 0.
    return typed.value_or(0.0);
}

// Builds the same full set of fields for create and update, so a cleared text is sent as an empty
// string rather than left out. Texts are trimmed, and the dropdown members supply the type keys.
json::object GroupForm::_body() const
{
    json::object body;
    body["group_name"] = toJson(_name->text().trimmed());
    body["agency_name"] = toJson(_agency->text().trimmed());
    body["contact_person"] = toJson(_person->text().trimmed());
    body["contact_email"] = toJson(_email->text().trimmed());
    body["contact_phone"] = toJson(_phone->text().trimmed());
    body["arrival_date"] = toJson(_arrival->value().trimmed());
    body["departure_date"] = toJson(_departure->value().trimmed());
    body["expected_pax"] = typedWhole(_pax->text());
    // A fixed discount is an amount of money; a percentage is not.
    body["discount_value"] = _discountValue();
    body["roh_rate"] = editedMoney(_roh->text(), member(_group, "roh_rate")).value_or(0.0);
    body["group_type"] = toJson(_type);
    body["status"] = toJson(_status);
    body["discount_type"] = toJson(_discountType);
    body["rate_type"] = toJson(_rateType);
    return body;
}

// Locks the buttons for the length of a save, so that no second save, cancel or picker can be
// started from them, and releases them when it ends.
void GroupForm::savingChanged(bool saving)
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{_cancel, _saveButton, _arrival, _departure, _company})
        w->setEnabled(!saving);
}

// This is a plain function that returns a task, not a coroutine, since it has no co_await or
// co_return. A failed check therefore throws from the call itself, before any request is made, and
// the checks run in order, so the user hears of the first problem alone.
QCoro::Task<> GroupForm::_save()
{
    if (_name->text().trimmed().isEmpty())
        throw ApiException(groupText(u"nhap_ten_nhom"_s, u"Vui lòng nhập tên nhóm."_s));
    if (_arrival->value().isEmpty() || _departure->value().isEmpty())
        throw ApiException(groupText(u"chon_ngay"_s, u"Vui lòng chọn ngày đến và ngày đi."_s));
    json::object body = _body();
    // Tests the value that will really be sent, loaded or typed, so it has to follow _body and
    // precede the move of the body. The refusal counts for percentages only; a fixed amount of
    // 500000 passes.
    if (const auto over = percentRefusal(asDouble(body["discount_value"]));
        over && _discountType == u"percent")
        throw ApiException(*over);
    // Without a group, or with one that has no id, this is empty and a create follows.
    const std::optional<qint64> id = _group ? asInt(member(*_group, "id")) : std::nullopt;
    if (id)
        return answerNotNeeded(_repo->updateBookingGroup(*id, std::move(body)));
    return answerNotNeeded(_repo->createBookingGroup(std::move(body)));
}

} // namespace

// Takes the group by value and moves it into the dialog, so the caller's object need not last for
// the wait. The repository is kept by address and must.
QCoro::Task<DialogEnd> showBookingGroupForm(QWidget *context, PmsRepository &repo,
                                            std::optional<json::object> group)
{
    co_return co_await openSavingDialog(new GroupForm(repo, std::move(group), context));
}
