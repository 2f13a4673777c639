/*
 * Builds a card that adds or edits one outlet, with the mode held in _editingId: 0 adds, a
 * positive id edits. The text fields hold their own content, while hotel, active state, message
 * and mode live in members that _redraw copies to the widgets. loadExisting and _reset fill both
 * and then redraw. A press of a main button goes through the action runner to _submit, which
 * checks name and hotel, builds the body, awaits the save callback and resets after a yes.
 */
#include "modules/restaurant/setup/outlet_form.h"

#include "core/base/async.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/kit/form_kit.h"
#include "core/kit/ui_kit.h"
#include "modules/restaurant/restaurant_ui.h"
#include "modules/restaurant/setup/setup_parts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QString outletFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.rest."_s + key, fallback);
}

FormDropdown<qint64>::Options outletHotelOptions(const QList<json::object> &hotels)
{
    FormDropdown<qint64>::Options options;
    // Entry 0 is the prompt and matches the start value of _hotelId. A hotel whose id does not
    // read as an integer gets 0 as well, which _submit refuses like no choice.
    options.append({0, outletFormText(u"chon_ks"_s, u"-- Chọn khách sạn --"_s)});
    for (const json::object &h : hotels)
        options.append({asInt(member(h, "id")).value_or(0), asStr(member(h, "name"))});
    return options;
}

QLineEdit *outletLine(const QString &name, const QString &hint, const QString &label)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(label);
    return edit;
}

// A label followed by the red required mark that, as everywhere in these forms, checks nothing.
QWidget *outletStarredField(const QString &label, QWidget *input)
{
    input->setAccessibleName(label);
    return formField(label, input, {.required = true});
}

} // namespace

OutletForm::OutletForm(QList<json::object> hotels, SaveCallback save, ActionRunner *actions,
                       QWidget *parent)
    : QWidget(parent), _hotels(std::move(hotels)), _save(std::move(save)), _actions(actions)
{
    setObjectName(u"outletForm"_s);
    setFixedWidth(360);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    _messageLabel = restaurantCardText({}, AppColor::danger, u"outletFormMessage"_s);
    column->addWidget(_messageLabel);

    const QString nameLabel = outletFormText(u"ten_co_so"_s, u"Tên cơ sở"_s);
    _name = outletLine(u"outletName"_s,
                       outletFormText(u"goi_y_ten_co_so"_s, u"Nhà hàng chính, Bar hồ bơi..."_s),
                       nameLabel);
    column->addWidget(outletStarredField(nameLabel, _name));

    _hotel = formDropdown<qint64>(_hotelId, outletHotelOptions(_hotels),
                                  [this](std::optional<qint64> id) { _hotelId = id.value_or(0); });
    _hotel->setObjectName(u"outletHotel"_s);
    column->addWidget(outletStarredField(outletFormText(u"khach_san"_s, u"Khách sạn"_s), _hotel));

    const QString codeLabel = outletFormText(u"ma_co_so"_s, u"Mã cơ sở (tùy chọn)"_s);
    _code = outletLine(u"outletCode"_s, u"RES01"_s, codeLabel);
    column->addWidget(formField(codeLabel, _code));

    const QString taxLabel = outletFormText(u"thue"_s, u"Thuế (%)"_s);
    const QString serviceLabel = outletFormText(u"phi_pv"_s, u"Phí phục vụ (%)"_s);
    _tax = outletLine(u"outletTax"_s, {}, taxLabel);
    _tax->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _service = outletLine(u"outletService"_s, {}, serviceLabel);
    _service->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto *rates = new QHBoxLayout;
    rates->setSpacing(8);
    rates->addWidget(formField(taxLabel, _tax), 1);
    rates->addWidget(formField(serviceLabel, _service), 1);
    column->addLayout(rates);

    _activeBox = new QCheckBox(outletFormText(u"dang_hd"_s, u"Đang hoạt động"_s));
    _activeBox->setObjectName(u"outletActive"_s);
    // A click changes _active first and then redraws, so the member stays the source for the box
    // and for the body that _submit sends.
    connect(_activeBox, &QCheckBox::toggled, this, [this](bool on) {
        _active = on;
        _redraw();
    });
    column->addWidget(_activeBox);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // One main button per mode, so each keeps its own label and icon.
    const QString addLabel = outletFormText(u"them_co_so"_s, u"Thêm cơ sở"_s);
    // An outlet that may have been saved without an answer is not offered again: the form
    // starts afresh while the list shows what the server holds.
    const auto submit = [this] {
        _actions->run([this] { return _submit(); }, {.whenMaybeDone = [this] { _reset(); }});
    };
    // Both main buttons run the same submit. The mode is read from _editingId when the save runs,
    // so the buttons themselves carry none, and _redraw shows one of them at a time.
    _mainAdd = new WebButton(addLabel, submit, {.icon = Glyph::plus});
    _mainAdd->setObjectName(u"outletSave"_s);
    _mainAdd->setAccessibleName(addLabel);
    buttons->addWidget(_mainAdd);
    const QString saveLabel = t(u"admin.app.common.luu"_s, u"Lưu"_s);
    _mainSave = new WebButton(saveLabel, submit, {.icon = Glyph::floppyDisk});
    _mainSave->setObjectName(u"outletSave"_s);
    _mainSave->setAccessibleName(saveLabel);
    buttons->addWidget(_mainSave);
    _cancelEdit = new QPushButton(outletFormText(u"huy_sua"_s, u"Hủy sửa"_s));
    _cancelEdit->setObjectName(u"outletCancelEdit"_s);
    _cancelEdit->setFlat(true);
    _cancelEdit->setCursor(Qt::PointingHandCursor);
    connect(_cancelEdit, &QPushButton::clicked, this, [this] { _reset(); });
    buttons->addWidget(_cancelEdit);
    buttons->addStretch(1);
    _actions->hold(_mainAdd);
    _actions->hold(_mainSave);
    // Cancel is held along with the main buttons, since a reset during a save would empty the
    // fields that a refused save leaves for another try.
    _actions->hold(_cancelEdit);
    column->addLayout(buttons);

    _card = new WebCard(inner, {.title = outletFormText(u"them_co_so"_s, u"Thêm cơ sở"_s)});
    _card->setObjectName(u"outletFormCard"_s);
    // The title label is looked up by name so that _redraw can change its text with the mode.
    // findChild gives null when the card has no such label, which is why _redraw tests it.
    _title = _card->findChild<QLabel *>(u"webCardTitle"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_card);
    // Has to come last: the reset writes to the fields, the box, the message and the buttons made
    // above.
    _reset();
}

OutletForm::~OutletForm()
{
    // Once the token is gone, a _submit that resumes from its save returns without touching the
    // form.
    _alive.reset();
}

bool OutletForm::saving() const
{
    return _actions->busy();
}

void OutletForm::setHotels(QList<json::object> hotels)
{
    _hotels = std::move(hotels);
    // Only the options are rebuilt. Typed text, mode and message stay, so a list reload in the
    // middle of an edit does not disturb it.
    _hotel->rebuild(_hotelId, outletHotelOptions(_hotels));
}

void OutletForm::loadExisting(const json::object &outlet)
{
    // An id that cannot be read gives 0, which leaves the form in add mode; id 12 switches it to
    // edit mode with the save and cancel buttons.
    _editingId = asInt(member(outlet, "id")).value_or(0);
    _hotelId = asInt(member(outlet, "hotel_id")).value_or(0);
    _active = asFlag(member(outlet, "is_active"), true);
    _name->setText(asStr(member(outlet, "name")));
    _code->setText(asStr(member(outlet, "code")));
    _tax->setText(asStr(member(outlet, "tax_rate")));
    _service->setText(asStr(member(outlet, "service_charge_rate")));
    _redraw();
}

void OutletForm::_reset()
{
    _editingId = 0;
    _hotelId = 0;
    _active = true;
    _message.clear();
    _name->clear();
    _code->clear();
    // The rates start as the text 0 rather than empty, since they are sent as they stand in the
    // fields.
    _tax->setText(u"0"_s);
    _service->setText(u"0"_s);
    _redraw();
}

// Brings title, message, hotel, box and buttons in line with the members. The four text fields are
// left alone, so what was typed survives a failed check or a refused save.
void OutletForm::_redraw()
{
    const bool editing = _editingId > 0;
    if (_title)
        _title->setText(editing ? outletFormText(u"sua_co_so"_s, u"Sửa cơ sở"_s)
                                : outletFormText(u"them_co_so"_s, u"Thêm cơ sở"_s));
    _messageLabel->setText(_message);
    _messageLabel->setVisible(!_message.isEmpty());
    _hotel->rebuild(_hotelId, outletHotelOptions(_hotels));
    {
        // Without the blocker a changed state would emit toggled, whose handler calls _redraw
        // again from inside this one.
        const QSignalBlocker quiet(_activeBox);
        _activeBox->setChecked(_active);
    }
    _mainAdd->setVisible(!editing);
    _mainSave->setVisible(editing);
    _cancelEdit->setVisible(editing);
}

QCoro::Task<> OutletForm::_submit()
{
    const QString name = _name->text().trimmed();
    // The name is trimmed first, so one made of spaces counts as empty. Hotel id 0 is the prompt
    // and is refused too.
    if (name.isEmpty() || _hotelId <= 0) {
        _message =
            outletFormText(u"co_so_bat_buoc"_s, u"Tên cơ sở và khách sạn không được để trống."_s);
        _redraw();
        co_return;
    }
    json::object body;
    body["name"] = toJson(name);
    body["hotel_id"] = _hotelId;
    body["code"] = toJson(_code->text().trimmed());
    // The rates travel as trimmed text and are not turned into numbers here.
    body["tax_rate"] = toJson(_tax->text().trimmed());
    body["service_charge_rate"] = toJson(_service->text().trimmed());
    body["is_active"] = _active;
    // Taken before the wait, because the form may be destroyed while the save runs; afterwards
    // this local copy is the one thing that can be asked without touching a member.
    const std::weak_ptr<void> alive = _alive;
    const bool saved = co_await _save(_editingId, std::move(body));
    if (alive.expired())
        co_return;
    // A yes empties the form and returns it to add mode. A no keeps the fields and _editingId, so
    // the next press tries the same outlet again.
    if (saved)
        _reset();
    else
        _redraw();
}
