/*
 * Lets the user put together lines of rooms for a group and turns them into JSON items. _rows is
 * the single source for the lines: adding, removing, choosing a type or picking a date changes
 * _rows and has _redraw build all line widgets again, while typing in a number field just stores
 * its text. The widgets find their row by index, which holds because every change in the number of
 * rows is followed by a redraw. The create button calls the base class's save(); items() and
 * discountApply() give the values entered.
 */
#include "modules/pms/groups/booking_group_add_rooms_dialog.h"

#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/date_picker.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Falls back on empty text, on anything that is not a whole number and on values too large for 64
// bits. With a fallback of 1, " 3 " gives 3 and "" gives 1, but "0" stays 0.
qint64 intOr(const QString &text, qint64 fallback)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : fallback;
}

// Gives a date button something to show while its row has no date.
QString dateText(const QString &text)
{
    return text.isEmpty() ? u"—"_s : text;
}

// The hint doubles as accessible name, as the field has no label beside it. The pattern also
// accepts empty text, so a field can be cleared before a new number is typed. The field owns its
// validator.
QLineEdit *digitsField(const QString &text, const QString &hint, int width)
{
    auto *field = new QLineEdit(text);
    field->setPlaceholderText(hint);
    field->setAccessibleName(hint);
    field->setFixedWidth(width);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), field));
    return field;
}

} // namespace

json::object BookingGroupAddRoomsDialog::RoomRow::toJson() const
{
    // The fallbacks match the defaults of RoomRow, so a cleared quantity counts as 1 and cleared
    // adults as 2. The dates need "::" because inside this struct the name toJson finds the member
    // function first and hides the free one.
    return json::object{{"room_type_id", roomTypeId},
                        {"quantity", intOr(quantity, 1)},
                        {"checkin_date", ::toJson(checkin.trimmed())},
                        {"checkout_date", ::toJson(checkout.trimmed())},
                        {"adults", intOr(adults, 2)}};
}

// The group is read here once; the dialog keeps its two dates and whether the discount type is
// something other than "none".
BookingGroupAddRoomsDialog::BookingGroupAddRoomsDialog(QList<json::object> roomTypes,
                                                       json::object group, QWidget *parent)
    : SavingDialog(parent), _roomTypes(std::move(roomTypes)),
      _arrival(asStr(member(group, "arrival_date"))),
      _departure(asStr(member(group, "departure_date"))),
      _discountShown(asStr(member(group, "discount_type")) != u"none")
{
    setObjectName(u"groupAddRoomsDialog"_s);
    setWindowTitle(t(u"admin.app.booking_groups.them_phong"_s, u"Thêm phòng cho nhóm"_s));
    // The dialog opens with one line, and the remove button refuses to take the last one, so _rows
    // is not empty from here on.
    _rows << _newRow();

    auto *outer = new QVBoxLayout(this);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedWidth(780);
    scroll->setMinimumHeight(320);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *note = new QLabel(t(u"admin.app.booking_groups.them_phong_mo_ta"_s,
                              u"Tạo mỗi phòng một booking chưa gán phòng, giá theo kiểu giá của "
                              u"nhóm (không nhập tay). Gán phòng tự động ở bước sau."_s));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setStyleSheet(colorSheet(AppColor::secondary));
    column->addWidget(note);

    auto *linesHolder = new QWidget;
    // Holds the one widget with all the lines. Because _redraw replaces it inside this layout, the
    // note above and the add button below keep their places.
    _linesLayout = new QVBoxLayout(linesHolder);
    _linesLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(linesHolder);

    auto *addLine = new QPushButton(faIcon(Glyph::plus, AppColor::primary),
                                    t(u"admin.app.booking_groups.them_dong"_s, u"Thêm dòng"_s));
    addLine->setObjectName(u"addLineButton"_s);
    addLine->setFlat(true);
    addLine->setAccessibleName(addLine->text());
    // Redraws at once, unlike the handlers inside a line: this button is not part of the widget
    // being replaced.
    connect(addLine, &QPushButton::clicked, this, [this] {
        _rows << _newRow();
        _redraw();
    });
    column->addWidget(addLine, 0, Qt::AlignLeft);

    // Without a discount on the group there is no check box, and discountApply() stays false. When
    // shown it starts unchecked, matching the initial _discountApply.
    if (_discountShown) {
        auto *discount = new QCheckBox(t(u"admin.app.booking_groups.ap_dung_giam_gia"_s,
                                         u"Áp dụng giảm giá của nhóm cho mỗi phòng"_s));
        discount->setObjectName(u"discountApply"_s);
        discount->setAccessibleName(discount->text());
        connect(discount, &QCheckBox::toggled, this, [this](bool on) { _discountApply = on; });
        column->addWidget(discount);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *cancel = new WebButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), [this] { reject(); },
                                 {.color = AppColor::secondary, .outlined = true});
    cancel->setObjectName(u"addRoomsCancel"_s);
    auto *create = new WebButton(t(u"admin.app.booking_groups.tao_booking"_s, u"Tạo booking"_s),
                                 [this] { save(); });
    create->setObjectName(u"addRoomsCreate"_s);
    actions->addWidget(cancel);
    actions->addWidget(create);
    outer->addLayout(actions);
    setAnswerButtons(create, cancel);
    // Needs _linesLayout and the first row, both set up above.
    _redraw();
}

// Tells a _pickDate still waiting for its picker that the dialog is gone.
BookingGroupAddRoomsDialog::~BookingGroupAddRoomsDialog()
{
    _life.end();
}

// One object per line, in the order on screen. Lines with the same room type and dates are not
// merged.
QList<json::object> BookingGroupAddRoomsDialog::items() const
{
    QList<json::object> out;
    for (const RoomRow &row : _rows)
        out << row.toJson();
    return out;
}

// A new line starts with the first room type and the group's own dates. value(0) yields an empty
// object instead of reading past the end if there are no types.
BookingGroupAddRoomsDialog::RoomRow BookingGroupAddRoomsDialog::_newRow() const
{
    RoomRow row;
    row.roomTypeId = asInt(member(_roomTypes.value(0), "id")).value_or(0);
    row.checkin = _arrival;
    row.checkout = _departure;
    return row;
}

// Builds every line again rather than patching one, because the handlers hold row indexes: after
// row 0 of three is removed, the former rows 1 and 2 need handlers for 0 and 1. The fields are new
// afterwards, so focus and cursor position are lost; that rules out calling this on each
// keystroke.
void BookingGroupAddRoomsDialog::_redraw()
{
    if (_lines) {
        // deleteLater() keeps the old widgets alive until control is back in the event loop, as
        // one of them may be the sender of the signal being handled. Hiding them first avoids
        // showing old and new lines together.
        _lines->hide();
        _lines->deleteLater();
    }
    _lines = new QWidget;
    auto *column = new QVBoxLayout(_lines);
    column->setContentsMargins(0, 0, 0, 0);
    for (qsizetype i = 0; i < _rows.size(); ++i)
        column->addWidget(_line(i));
    _linesLayout->addWidget(_lines);
}

QWidget *BookingGroupAddRoomsDialog::_line(qsizetype index)
{
    // This reference is good for building the line only. The handlers below capture the index
    // instead, since adding or removing rows can move the elements.
    const RoomRow &row = _rows.at(index);
    auto *line = new QWidget;
    line->setObjectName(u"roomLine"_s);
    auto *box = new QHBoxLayout(line);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);

    FormDropdown<qint64>::Options types;
    for (const json::object &type : _roomTypes)
        types.append({asInt(member(type, "id")).value_or(0), asStr(member(type, "name"))});
    auto *type =
        formDropdown<qint64>(row.roomTypeId, types, [this, index](std::optional<qint64> v) {
            // Ignores an empty choice, and a late signal from a line whose row no longer exists.
            if (!v || index >= _rows.size())
                return;
            _rows[index].roomTypeId = *v;
            // Queued, so the dropdown finishes handling its own signal before its line is
            // replaced. With this as the context object, the call is dropped if the dialog is
            // destroyed first.
            QMetaObject::invokeMethod(
                this, [this] { _redraw(); }, Qt::QueuedConnection);
        });
    type->setObjectName(u"roomType"_s);
    type->setAccessibleName(t(u"admin.app.booking_groups.loai_phong"_s, u"Loại phòng"_s));
    box->addWidget(type, 4);

    auto *quantity =
        digitsField(row.quantity, t(u"admin.app.booking_groups.so_luong"_s, u"SL"_s), 70);
    quantity->setObjectName(u"quantity"_s);
    // Stores the raw text without a redraw. Conversion waits until toJson(), so a half-typed or
    // empty field is left alone.
    connect(quantity, &QLineEdit::textChanged, this, [this, index](const QString &text) {
        if (index < _rows.size())
            _rows[index].quantity = text;
    });
    box->addWidget(quantity);

    // Makes the two date buttons in one go, check-in first; the flag also tells _pickDate which
    // date of the row to change.
    for (const bool checkin : {true, false}) {
        auto *date = new QPushButton(faIcon(Glyph::calendar),
                                     dateText(checkin ? row.checkin : row.checkout));
        date->setObjectName(checkin ? u"checkinDate"_s : u"checkoutDate"_s);
        date->setAccessibleName(checkin ? t(u"admin.app.common.nhan_phong"_s, u"Nhận phòng"_s)
                                        : t(u"admin.app.common.tra_phong"_s, u"Trả phòng"_s));
        connect(date, &QPushButton::clicked, this,
                [this, index, checkin] { runDetached(_pickDate(index, checkin), {}, &_life); });
        box->addWidget(date, 3);
    }

    auto *adults = digitsField(row.adults, t(u"admin.app.booking_groups.nguoi_lon"_s, u"NL"_s), 60);
    adults->setObjectName(u"adults"_s);
    connect(adults, &QLineEdit::textChanged, this, [this, index](const QString &text) {
        if (index < _rows.size())
            _rows[index].adults = text;
    });
    box->addWidget(adults);

    auto *remove = new QToolButton;
    remove->setObjectName(u"removeLine"_s);
    remove->setIcon(faIcon(Glyph::xmark, AppColor::danger));
    remove->setToolTip(t(u"admin.app.common.xoa"_s, u"Xóa"_s));
    remove->setAccessibleName(remove->toolTip());
    remove->setAutoRaise(true);
    // Every line is built anew after a change in the number of rows, so this follows the current
    // count for all of them.
    remove->setEnabled(_rows.size() >= 2);
    connect(remove, &QToolButton::clicked, this, [this, index] {
        // Checked again because the old buttons live on until the queued redraw: with two rows, a
        // second click before it finds one row left and does nothing.
        if (_rows.size() < 2 || index >= _rows.size())
            return;
        _rows.removeAt(index);
        QMetaObject::invokeMethod(
            this, [this] { _redraw(); }, Qt::QueuedConnection);
    });
    box->addWidget(remove);
    return line;
}

// Opens the picker on the row's current date and writes the choice back as ISO text. The row is
// looked up by index again after the wait, so no reference into _rows is held across it.
QCoro::Task<> BookingGroupAddRoomsDialog::_pickDate(qsizetype index, bool checkin)
{
    auto alive = _life.watch();
    if (index >= _rows.size())
        co_return;
    const QString current = checkin ? _rows.at(index).checkin : _rows.at(index).checkout;
    // An empty or unreadable date opens the picker on today instead.
    QDate start = QDate::fromString(current.trimmed(), Qt::ISODate);
    if (!start.isValid())
        start = localToday();
    const std::optional<QDate> picked =
        co_await pickDate(this, start, QDate(2020, 1, 1), QDate(2100, 1, 1));
    // While the picker was open the dialog may have been destroyed, the choice cancelled or the
    // row removed. The lifetime check stands first because the index check reads _rows.
    if (alive.expired() || !picked || index >= _rows.size())
        co_return;
    (checkin ? _rows[index].checkin : _rows[index].checkout) = isoDate(*picked);
    _redraw();
}
