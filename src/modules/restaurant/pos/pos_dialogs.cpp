/*
 * Asks the order screen's questions in dialogs and sends the answer from inside them. askNewItem
 * and askReason each build a dialog, give it a save function and wait in posAsk; the yes button
 * runs that save, which reads the fields, calls the caller's send and keeps its reply in a shared
 * slot. posAsk reads the slot once the dialog has ended, to tell a real write from a close with
 * nothing sent. Input refusals are thrown before send is called, so a refused entry makes no
 * request.
 */
#include "modules/restaurant/pos/pos_dialogs.h"

#include "core/base/api_client.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/literal_caption.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/form_kit.h"
#include "core/kit/number_field.h"
#include "core/kit/ui_kit.h"
#include "modules/restaurant/setup/setup_form_dialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString posDialogText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.pos."_s + key, fallback);
}

// The "Không" / filled-yes row of `dialog`: "Không" closes it, yes runs its save.
QHBoxLayout *posAnswerRow(SavingDialog *dialog, QPushButton *no, const QString &yesLabel,
                          const QString &yesName)
{
    // The row connects "no" itself, so callers pass in a button that is built and named but not
    // yet wired. The yes button calls save() rather than accept(), which leaves closing to the
    // dialog frame once the save has ended.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 8, 0, 0);
    row->addStretch(1);
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(no);
    auto *yes = new WebButton(yesLabel, [dialog] { dialog->save(); });
    yes->setObjectName(yesName);
    yes->setAccessibleName(yesLabel);
    row->addWidget(yes);
    dialog->setAnswerButtons(yes, no);
    return row;
}

// Opens `dialog` and yields how it closed with what its save kept. After a write that may have
// been done without a readable answer the dialog frame says so and closes it. One that closed
// with nothing sent (a blank reason) changed nothing, so nothing loads again.
QCoro::Task<SetupFormEnd> posAsk(SavingDialog *dialog,
                                 std::shared_ptr<std::optional<json::object>> answer)
{
    // The slot in `answer` is shared by the save function, which fills it through keepAnswer, and
    // this coroutine, which looks at it after the wait. An end with an empty slot is swapped for a
    // default SetupFormEnd, so the caller sees no write.
    dialog->setCreates();
    SetupFormEnd ended = co_await endWithAnswer(dialog, answer);
    if (ended.end && !*answer)
        co_return SetupFormEnd{};
    co_return ended;
}

} // namespace

PosNewItem posNewItem(qint64 menuItemId, const QString &qtyText, const QString &noteText,
                      QList<qint64> optionIds, const QString &discountType,
                      const QString &discountText)
{
    PosNewItem item;
    item.menuItemId = menuItemId;
    bool ok = false;
    // Text that is no whole number, such as "" or "2.5", falls back to 1, while "0" and "-3" parse
    // and pass through as they are. Callers that need a count above zero must check first, as
    // PosAddItemDialog::newItem does.
    const qint64 qty = qtyText.trimmed().toLongLong(&ok);
    item.qty = ok ? qty : 1;
    const QString note = noteText.trimmed();
    if (!note.isEmpty())
        item.notes = note;
    item.optionIds = std::move(optionIds);
    // A blank value leaves both discount fields unset, whatever type is chosen. A value that does
    // not parse still sets the type and leaves discountValue empty, so readers must handle a type
    // without a value.
    const QString value = discountText.trimmed();
    if (!value.isEmpty()) {
        item.discountType = discountType;
        // An amount is money ("10.000" is ten thousand); a percentage never has digit groups.
        item.discountValue = discountType == u"percent" ? parsePercent(value) : parseMoney(value);
    }
    return item;
}

PosAddItemDialog::PosAddItemDialog(const json::object &menuItem, const QList<json::object> &groups,
                                   bool canDiscount, QWidget *parent)
    : ScrimDialog(u"posAddItemPanel"_s, 420, parent),
      _menuItemId(asInt(member(menuItem, "id")).value_or(0))
{
    setObjectName(u"posAddItemDialog"_s);
    const QString name = asStr(member(menuItem, "name"));
    setWindowTitle(name);
    setAccessibleName(name);

    auto *outer = new QVBoxLayout(panel());
    outer->setContentsMargins(24, 22, 24, 18);
    outer->setSpacing(12);
    QLabel *title = plainLabel(name, kitFont(18, QFont::Medium), panel());
    title->setObjectName(u"posAddItemTitle"_s);
    outer->addWidget(title);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    _qty = new QLineEdit(u"1"_s);
    _qty->setObjectName(u"posQty"_s);
    _qty->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _note = new QLineEdit;
    _note->setObjectName(u"posNote"_s);
    column->addWidget(formRow({formField(posDialogText(u"so_luong_full"_s, u"Số lượng"_s), _qty),
                               formField(posDialogText(u"ghi_chu"_s, u"Ghi chú"_s), _note)}));

    for (const json::object &group : groups) {
        column->addWidget(
            plainLabel(asStr(member(group, "name")), kitFont(14, QFont::Bold), content));
        for (const json::object &option : asList(member(group, "options"))) {
            const qint64 id = asInt(member(option, "id")).value_or(0);
            auto *box =
                new QCheckBox(literalCaption(asStr(member(option, "name")) + u" (+"_s +
                                             formatMoney(member(option, "price_delta")) + u')'));
            box->setObjectName(u"posOption_"_s + QString::number(id));
            connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
                // Removing the id before adding it keeps each option in the list at most once. The
                // list follows the order of ticking, not the order on screen: ticking 7, then 3,
                // then 7 off and on again gives 3, 7.
                _options.removeAll(id);
                if (on)
                    _options.append(id);
            });
            column->addWidget(box, 0, Qt::AlignLeft);
        }
    }

    // Without the right to discount, _discountValue stays null and newItem passes an empty text in
    // its place, so the request carries neither a discount type nor a value. The type starts as
    // "fixed" from the member's initializer, which matches the first entry here.
    if (canDiscount) {
        auto *type = formDropdown<QString>(
            _discountType,
            {{u"fixed"_s, posDialogText(u"giam_co_dinh"_s, u"Số tiền"_s)}, {u"percent"_s, u"%"_s}},
            [this](std::optional<QString> v) { _discountType = v.value_or(u"fixed"_s); });
        type->setObjectName(u"posDiscountType"_s);
        _discountValue = new QLineEdit;
        _discountValue->setObjectName(u"posDiscountValue"_s);
        _discountValue->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        column->addWidget(
            formRow({formField(posDialogText(u"giam_gia"_s, u"Giảm giá"_s), type),
                     formField(posDialogText(u"gia_tri_giam"_s, u"Giá trị"_s), _discountValue)}));
    }

    // The options may run long: they scroll, "Thêm món" stays in view below them.
    outer->addWidget(dialogScroll(content), 1);
    QPushButton *no = textButton(t(u"admin.app.common.khong"_s, u"Không"_s), panel());
    no->setObjectName(u"posAddNo"_s);
    outer->addLayout(
        posAnswerRow(this, no, posDialogText(u"them_mon"_s, u"Thêm món"_s), u"posAddYes"_s));
    _qty->setFocus();
}

PosNewItem PosAddItemDialog::newItem() const
{
    // Dishes ordered are a count above zero: anything else is refused at the field.
    checkedNumber(_qty, parseWhole, NumberFloor::aboveZero);
    return posNewItem(_menuItemId, _qty->text(), _note->text(), _options, _discountType,
                      _discountValue ? _discountValue->text() : QString());
}

// A one-field dialog that serves both cancelling an item and cancelling the whole order; the title
// passed in is the only thing that tells them apart.
PosReasonDialog::PosReasonDialog(const QString &title, QWidget *parent)
    : ScrimDialog(u"posReasonPanel"_s, 400, parent)
{
    setObjectName(u"posReasonDialog"_s);
    setWindowTitle(title);
    setAccessibleName(title);
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    QLabel *heading = plainLabel(title, kitFont(18, QFont::Medium), panel());
    heading->setObjectName(u"posReasonTitle"_s);
    column->addWidget(heading);
    _field = new QLineEdit;
    _field->setObjectName(u"posReason"_s);
    column->addWidget(formField(posDialogText(u"ly_do"_s, u"Lý do"_s), _field));
    QPushButton *no = textButton(t(u"admin.app.common.khong"_s, u"Không"_s), panel());
    no->setObjectName(u"posReasonNo"_s);
    column->addLayout(
        posAnswerRow(this, no, t(u"admin.app.common.dong_y"_s, u"Đồng ý"_s), u"posReasonYes"_s));
    _field->setFocus();
}

QString PosReasonDialog::reason() const
{
    return _field->text().trimmed();
}

QCoro::Task<SetupFormEnd> askNewItem(QWidget *context, json::object menuItem,
                                     QList<json::object> groups, bool canDiscount,
                                     PosSend<PosNewItem> send)
{
    auto *dialog =
        new PosAddItemDialog(menuItem, groups, canDiscount, context ? context->window() : nullptr);
    auto answer = std::make_shared<std::optional<json::object>>();
    // The save is a plain function that returns a task, not a coroutine, so a refusal from newItem
    // or from the percentage check is thrown before send is called.
    dialog->setSave([dialog, send, answer] {
        PosNewItem item = dialog->newItem();
        // The percentage rule is worked out for either type but applied just to "percent", so a
        // fixed amount of 50000 is not measured against it. A missing value counts as 0 here.
        if (const auto over = percentRefusal(item.discountValue.value_or(0));
            over && item.discountType == u"percent")
            throw ApiException(*over);
        return keepAnswer(send(std::move(item)), answer);
    });
    co_return co_await posAsk(dialog, answer);
}

QCoro::Task<SetupFormEnd> askReason(QWidget *context, QString title, PosSend<QString> send)
{
    auto *dialog = new PosReasonDialog(title, context ? context->window() : nullptr);
    auto answer = std::make_shared<std::optional<json::object>>();
    // The blank case leaves `answer` empty, and that is how posAsk recognises a dialog that closed
    // without a write. A reason of spaces alone counts as blank because reason() trims it.
    dialog->setSave([dialog, send, answer]() -> QCoro::Task<> {
        const QString reason = dialog->reason();
        // A blank reason closes the dialog without a request.
        if (reason.isEmpty())
            return nothingToSend();
        return keepAnswer(send(reason), answer);
    });
    co_return co_await posAsk(dialog, answer);
}
