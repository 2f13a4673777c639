/*
 * Shows the option groups of one menu item as cards and lets the user add, edit or delete groups
 * and options. Data runs one way: _load fetches the item's form into _groups and _selectionTypes,
 * then _render builds the visible widgets anew from those fields, or from _error when it is set.
 * The buttons pass a step to _act, and each step asks its question or opens its form, sends the
 * write and ends with _load, so the screen follows the server and not a local edit. Coroutines
 * take a watch on _life before they first wait and test it before touching the dialog again.
 */
#include "modules/restaurant/menu/item_options_dialog.h"

#include "core/base/api_client.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/latest_load.h"
#include "core/base/settle_write.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/kit_label.h"
#include "core/kit/ui_kit.h"
#include "modules/restaurant/menu/menu_parts.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/restaurant_ui.h"
#include "modules/restaurant/setup/setup_form_dialog.h"
#include "modules/restaurant/setup/setup_parts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kOptionsContentWidth = 640;
constexpr int kOptionsContentHeight = 460;

// Every key gets the module's prefix: "tuy_chon" is looked up as "admin.app.rest.tuy_chon", with
// the Vietnamese text handed over as the fallback.
QString optionsText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.rest."_s + key, fallback);
}

// Only "multiple" has its own label; every other type, an empty or unknown one included, reads as
// choose one.
QString optionsSelectionLabel(const QString &type)
{
    return type == u"multiple" ? optionsText(u"chon_nhieu"_s, u"Chọn nhiều"_s)
                               : optionsText(u"chon_mot"_s, u"Chọn một"_s);
}

// What an option adds to the price: "+" and the amount, "-" and the amount for a discount.
QString optionsPriceChange(double delta)
{
    // The sign is added by hand, so the amount is formatted from the absolute value: -5000 becomes
    // "-" followed by the text for 5000. The zero test looks at the formatted text and not at the
    // number, so a delta that formats as "0" never shows as "+0" or "-0".
    const QString amount = formatMoney(std::abs(delta));
    if (amount == u"0")
        return u"0"_s;
    return (delta > 0 ? u"+"_s : u"-"_s) + amount;
}

QPushButton *optionsAddButton(const QString &label, const QString &name)
{
    auto *button = new QPushButton(faIcon(Glyph::plus, AppColor::primary), label);
    button->setObjectName(name);
    button->setFlat(true);
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(u"QPushButton { color: %1; border: none; padding: 4px 6px; }"_s.arg(
        AppColor::primary.name()));
    return button;
}

} // namespace

// The panel is 640 + 48 = 688 wide because the column below takes 24 on the left and 24 on the
// right, which leaves the fixed content its full 640. The runner gets two callbacks: _load, and
// one that puts a message where the groups stand. The item is read only here, for its id and name,
// so the caller's object need not outlive the constructor.
ItemOptionsDialog::ItemOptionsDialog(RestaurantRepository &repo, const json::object &item,
                                     QWidget *context)
    : ScrimDialog(u"itemOptionsPanel"_s, kOptionsContentWidth + 48,
                  context ? context->window() : nullptr),
      _repo(&repo), _itemId(asInt(member(item, "id")).value_or(0)),
      _actions(new ActionRunner(
          this, [this] { return _load(); },
          [this](const QString &message) {
              _error = message;
              _render();
          }))
{
    setObjectName(u"itemOptionsDialog"_s);
    const QString title =
        optionsText(u"tuy_chon"_s, u"Tùy chọn"_s) + u": "_s + asStr(member(item, "name"));
    setWindowTitle(title);
    setAccessibleName(title);
    QFrame *card = panel();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    QLabel *heading = plainLabel(title, kitFont(18, QFont::Medium), card);
    heading->setObjectName(u"optionsTitle"_s);
    column->addWidget(heading);
    auto *host = new QWidget(card);
    // The fixed size keeps the dialog from changing shape when _render swaps the groups for an
    // error or back; longer lists scroll inside it.
    host->setFixedSize(kOptionsContentWidth, kOptionsContentHeight);
    _content = new QVBoxLayout(host);
    _content->setContentsMargins(0, 0, 0, 0);
    column->addWidget(host);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton *close = textButton(t(u"admin.app.common.dong"_s, u"Đóng"_s), card);
    close->setObjectName(u"optionsClose"_s);
    connect(close, &QPushButton::clicked, this, &ItemOptionsDialog::reject);
    row->addWidget(close);
    column->addLayout(row);
    // _content has to exist before this call, since _render adds to it. The first draw has no
    // groups and shows just the button for adding one, until the load settles.
    _render();
    _start(_load());
}

// This body runs before the members are destroyed, so a coroutine still waiting finds its watch
// expired when it resumes and returns without touching them.
ItemOptionsDialog::~ItemOptionsDialog()
{
    _life.end();
}

// For work that nobody awaits. _act is the way in for steps started by a button.
void ItemOptionsDialog::_start(QCoro::Task<> task)
{
    runDetached(std::move(task), {}, &_life);
}

void ItemOptionsDialog::_act(std::function<QCoro::Task<>()> step)
{
    _actions->run(std::move(step));
}

// Registers the button with the runner and hands it back, so a call can wrap the argument of
// addWidget. Buttons are built anew on each render, so each new one must pass through here or it
// would stay active during a running step.
QWidget *ItemOptionsDialog::_held(QWidget *button)
{
    _actions->hold(button);
    return button;
}

// Replaces _groups as a whole and renders, also on failure. A failed request leaves the old
// _groups in place but hides them behind its message; other exceptions than ApiException pass on
// to the awaiting caller.
QCoro::Task<> ItemOptionsDialog::_load()
{
    // Taken before the wait, because afterwards the dialog may be gone and even reading _life
    // would touch a destroyed object. The local weak pointer lives in the coroutine's own frame.
    const std::weak_ptr<void> alive = _life.watch();
    json::object answer;
    try {
        answer = co_await _repo->menuItemForm(_itemId);
    } catch (const ApiException &e) {
        if (alive.expired())
            co_return;
        _error = e.message();
        _render();
        co_return;
    }
    if (alive.expired())
        co_return;
    const json::object form = setupBoard(answer);
    _groups = asList(member(form, "option_groups"));
    // An answer that names no types keeps the earlier ones, at first "single" and "multiple", so
    // the group form's dropdown is not left without choices.
    const QStringList types = setupTexts(member(form, "selection_types"));
    if (!types.isEmpty())
        _selectionTypes = types;
    // Without this the next _render would draw the old message again instead of the new groups.
    _error.clear();
    _render();
}

// Swaps the whole content, and both branches set _shown to the new widget, so the next call knows
// what to remove.
void ItemOptionsDialog::_render()
{
    if (_shown) {
        // deleteLater waits for the event loop, so a button inside the old content is not
        // destroyed while its own signal is still being handled. Hiding it first keeps old and new
        // content from standing side by side until then.
        _shown->hide();
        _shown->deleteLater();
    }
    // The message takes the place of the groups and of all their buttons. It stays until a _load
    // succeeds and clears _error.
    if (!_error.isEmpty()) {
        QLabel *message = kitLabel(_error, 14, AppColor::danger);
        message->setObjectName(u"optionsError"_s);
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        _shown = message;
        _content->addWidget(message);
        return;
    }
    auto *list = new QWidget;
    auto *groups = new QVBoxLayout(list);
    groups->setContentsMargins(0, 0, 8, 0);
    groups->setSpacing(10);
    for (const json::object &group : _groups)
        groups->addWidget(_groupCard(group));
    QPushButton *add =
        optionsAddButton(optionsText(u"them_nhom_tc"_s, u"Thêm nhóm tùy chọn"_s), u"addGroup"_s);
    connect(add, &QPushButton::clicked, this,
            [this] { _act([this] { return _groupForm(std::nullopt); }); });
    groups->addWidget(_held(add), 0, Qt::AlignLeft);
    groups->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"optionsScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list already has its layout here, which QScrollArea requires of a widget before it is
    // set. The scroll area owns the list from now on, so deleting _shown deletes every card with
    // it.
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which switches the widget's background filling on; set earlier,
    // it would be undone and the list would paint over the panel's colour.
    list->setAutoFillBackground(false);
    _shown = scroll;
    _content->addWidget(scroll);
}

// Builds one card: a header with name, badges and buttons, a row for each option, and the button
// that adds an option. Nothing is stored in the dialog, so a card is replaced by the next render
// and never updated.
QWidget *ItemOptionsDialog::_groupCard(const json::object &group)
{
    auto *card = new QFrame;
    card->setObjectName(u"groupCard"_s);
    // The rule names the object because QLabel is a QFrame too: a plain QFrame rule would draw the
    // border around the labels inside the card as well.
    card->setStyleSheet(u"QFrame#groupCard { border: 1px solid %1; border-radius: 8px; }"_s.arg(
        AppColor::border.name()));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    const QString name = asStr(member(group, "name"));
    QLabel *title = kitLabel(name, 15, {}, QFont::DemiBold);
    title->setObjectName(u"groupName"_s);
    header->addWidget(title);
    auto *selection = new WebBadge(optionsSelectionLabel(asStr(member(group, "selection_type"))),
                                   AppColor::secondary);
    selection->setObjectName(u"groupSelection"_s);
    header->addWidget(selection);
    if (asFlag(member(group, "is_required"))) {
        auto *required = new WebBadge(optionsText(u"bat_buoc"_s, u"Bắt buộc"_s), AppColor::warning);
        required->setObjectName(u"groupRequired"_s);
        header->addWidget(required);
    }
    header->addStretch(1);
    QToolButton *edit = setupIconButton(Glyph::pen, AppColor::secondary,
                                        t(u"admin.app.common.sua"_s, u"Sửa"_s), u"groupEdit"_s);
    // The group is captured by value since the reference points into _groups, which the next load
    // replaces. The inner lambda copies it again, so the step holds its own copy even if this
    // button is deleted while the step runs.
    connect(edit, &QToolButton::clicked, this,
            [this, group] { _act([this, group] { return _groupForm(group); }); });
    header->addWidget(_held(edit));
    QToolButton *remove = setupIconButton(Glyph::trash, AppColor::danger,
                                          t(u"admin.app.common.xoa"_s, u"Xóa"_s), u"groupDelete"_s);
    connect(remove, &QToolButton::clicked, this,
            [this, group] { _act([this, group] { return _deleteGroup(group); }); });
    header->addWidget(_held(remove));
    column->addLayout(header);
    for (const json::object &option : asList(member(group, "options")))
        column->addWidget(_optionRow(group, option));
    QPushButton *add =
        optionsAddButton(optionsText(u"them_tc"_s, u"Thêm tùy chọn"_s), u"addOption"_s);
    // The new option belongs to this card's group, so the group goes along; the missing option is
    // what marks the form as an addition.
    connect(add, &QPushButton::clicked, this,
            [this, group] { _act([this, group] { return _optionForm(group, std::nullopt); }); });
    column->addWidget(_held(add), 0, Qt::AlignLeft);
    card->setAccessibleName(name);
    return card;
}

// The left margin of 20 sets the options in below their group's name. The edit button needs both
// objects, because a saved option names its group, while a delete works from the option alone.
QWidget *ItemOptionsDialog::_optionRow(const json::object &group, const json::object &option)
{
    auto *line = new QWidget;
    line->setObjectName(u"optionRow"_s);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(20, 0, 0, 0);
    row->setSpacing(8);
    QLabel *name = kitLabel(asStr(member(option, "name")), 14);
    name->setObjectName(u"optionName"_s);
    row->addWidget(name, 1);
    QLabel *price = kitLabel(optionsPriceChange(asDouble(member(option, "price_delta"))), 14);
    price->setObjectName(u"optionPrice"_s);
    row->addWidget(price);
    QToolButton *edit = setupIconButton(Glyph::pen, AppColor::secondary,
                                        t(u"admin.app.common.sua"_s, u"Sửa"_s), u"optionEdit"_s);
    connect(edit, &QToolButton::clicked, this, [this, group, option] {
        _act([this, group, option] { return _optionForm(group, option); });
    });
    row->addWidget(_held(edit));
    QToolButton *remove = setupIconButton(
        Glyph::trash, AppColor::danger, t(u"admin.app.common.xoa"_s, u"Xóa"_s), u"optionDelete"_s);
    connect(remove, &QToolButton::clicked, this,
            [this, option] { _act([this, option] { return _deleteOption(option); }); });
    row->addWidget(_held(remove));
    return line;
}

// Serves both adding and editing: without a group the fields start empty or at their defaults and
// the id is 0. The group comes by value, so it lives in the coroutine's frame for as long as the
// form is open.
QCoro::Task<> ItemOptionsDialog::_groupForm(std::optional<json::object> group)
{
    const std::weak_ptr<void> alive = _life.watch();
    const QString title = group ? optionsText(u"sua_nhom_tc"_s, u"Sửa nhóm tùy chọn"_s)
                                : optionsText(u"them_nhom_tc"_s, u"Thêm nhóm tùy chọn"_s);
    const qint64 id = group ? asInt(member(*group, "id")).value_or(0) : 0;
    const QString nameText = group ? asStr(member(*group, "name")) : QString();
    // A new group, or one loaded without a type, starts as "single", so the save has a type to
    // send even if the dropdown is never touched.
    QString startType = group ? asStr(member(*group, "selection_type")) : QString();
    if (startType.isEmpty())
        startType = u"single"_s;
    // The dropdown's callback and the save both hold this pointer and so see one string: choosing
    // "multiple" changes what the save later sends.
    auto selection = std::make_shared<QString>(startType);
    const QString sortText =
        QString::number(group ? asInt(member(*group, "sort_order")).value_or(0) : 0);
    const bool required = group && asFlag(member(*group, "is_required"));

    // The dialog can be deleted while this coroutine waits on it; QPointer then reads null instead
    // of dangling.
    QPointer<SetupFormDialog> dialog = new SetupFormDialog(u"groupForm"_s, title, this, 360);
    dialog->setCreates(!group);
    const QString nameLabel = optionsText(u"ten_nhom_tc"_s, u"Tên nhóm"_s);
    QLineEdit *name = menuLine(u"groupName"_s, nameText, nameLabel, u"Size, Topping..."_s);
    dialog->addField(formField(menuStarred(nameLabel), name));
    FormDropdown<QString>::Options choices;
    for (const QString &type : _selectionTypes)
        choices.append({type, optionsSelectionLabel(type)});
    auto *typeBox =
        formDropdown<QString>(*selection, choices, [selection](std::optional<QString> v) {
            *selection = v.value_or(u"single"_s);
        });
    typeBox->setObjectName(u"groupSelectionChoice"_s);
    const QString typeLabel = optionsText(u"kieu_chon"_s, u"Kiểu chọn"_s);
    typeBox->setAccessibleName(typeLabel);
    dialog->addField(formField(typeLabel, typeBox));
    const QString sortLabel = t(u"admin.app.inv.thu_tu"_s, u"Thứ tự"_s);
    QLineEdit *sort = menuLine(u"groupSort"_s, sortText, sortLabel);
    dialog->addField(formField(sortLabel, sort));
    const QString requiredLabel = optionsText(u"bat_buoc"_s, u"Bắt buộc"_s);
    auto *requiredBox = new QCheckBox(requiredLabel);
    requiredBox->setObjectName(u"groupRequiredBox"_s);
    requiredBox->setAccessibleName(requiredLabel);
    requiredBox->setChecked(required);
    dialog->addField(requiredBox);
    RestaurantRepository *repo = _repo;
    const qint64 itemId = _itemId;
    // The fields are read when the save runs, not when the form is built, so a second try sends
    // what was typed since. The closure takes the repository and ids by themselves and does not
    // capture this dialog. The group's id travels beside the body, not in it.
    dialog->setSave([repo, id, itemId, name, selection, requiredBox, sort] {
        json::object body;
        body["menu_item_id"] = itemId;
        body["name"] = toJson(name->text().trimmed());
        body["selection_type"] = toJson(*selection);
        body["is_required"] = requiredBox->isChecked() ? 1 : 0;
        body["sort_order"] = setupWholeNumber(sort->text(), 0);
        return repo->saveMenuOptionGroup(id, std::move(body));
    });
    // A save that may have been done shows what the server holds.
    const DialogEnd end = co_await openSavingDialog(dialog);
    // Nothing is loaded after a cancelled form. The lifetime test must precede _load, which is a
    // member call on a dialog that may be gone by now.
    if (!end.changedServer() || alive.expired())
        co_return;
    co_await _load();
}

// Follows the same course as _groupForm, but the body names the group instead of the menu item,
// and the group is read only for its id.
QCoro::Task<> ItemOptionsDialog::_optionForm(json::object group, std::optional<json::object> option)
{
    const std::weak_ptr<void> alive = _life.watch();
    const QString title = option ? optionsText(u"sua_tc"_s, u"Sửa tùy chọn"_s)
                                 : optionsText(u"them_tc"_s, u"Thêm tùy chọn"_s);
    const qint64 id = option ? asInt(member(*option, "id")).value_or(0) : 0;
    // Kept optional so that a group without an id is sent as JSON null and not as group 0.
    const std::optional<qint64> groupId = asInt(member(group, "id"));
    const QString nameText = option ? asStr(member(*option, "name")) : QString();
    // The loaded value is kept next to its text, because the save passes both the typed text and
    // this value to menuTypedAmount. For a new option it is JSON null and the field is given "0"
    // as its fallback.
    const json::value loadedDelta = option ? member(*option, "price_delta") : json::value();
    const QString deltaText = moneyEditText(loadedDelta, u"0"_s);
    const QString sortText =
        QString::number(option ? asInt(member(*option, "sort_order")).value_or(0) : 0);

    QPointer<SetupFormDialog> dialog = new SetupFormDialog(u"optionForm"_s, title, this, 340);
    dialog->setCreates(!option);
    const QString nameLabel = optionsText(u"ten_tc"_s, u"Tên tùy chọn"_s);
    QLineEdit *name = menuLine(u"optionName"_s, nameText, nameLabel);
    dialog->addField(formField(menuStarred(nameLabel), name));
    const QString deltaLabel = optionsText(u"chenh_gia"_s, u"Chênh giá"_s);
    QLineEdit *delta = menuLine(u"optionDelta"_s, deltaText, deltaLabel);
    const QString sortLabel = t(u"admin.app.inv.thu_tu"_s, u"Thứ tự"_s);
    QLineEdit *sort = menuLine(u"optionSort"_s, sortText, sortLabel);
    dialog->addField(menuPair(formField(deltaLabel, delta), formField(sortLabel, sort)));
    RestaurantRepository *repo = _repo;
    dialog->setSave([repo, id, groupId, name, delta, loadedDelta, sort] {
        json::object body;
        body["group_id"] = groupId ? json::value(*groupId) : json::value(nullptr);
        body["name"] = toJson(name->text().trimmed());
        body["price_delta"] = menuTypedAmount(delta->text(), loadedDelta);
        body["sort_order"] = setupWholeNumber(sort->text(), 0);
        return repo->saveMenuOption(id, std::move(body));
    });
    // A save that may have been done shows what the server holds.
    const DialogEnd end = co_await openSavingDialog(dialog);
    if (!end.changedServer() || alive.expired())
        co_return;
    co_await _load();
}

// Asks first, and goes on only for a yes with the dialog still there, since _repo is read through
// it. The request is created after the answer, so a no sends nothing.
QCoro::Task<> ItemOptionsDialog::_deleteGroup(json::object group)
{
    const std::weak_ptr<void> alive = _life.watch();
    const QString question =
        optionsText(u"xoa_nhom_tc"_s, u"Xóa nhóm tùy chọn này và toàn bộ tùy chọn bên trong?"_s);
    const bool yes = co_await askDelete(this, question);
    if (!yes || alive.expired())
        co_return;
    const qint64 id = asInt(member(group, "id")).value_or(0);
    co_await _delete(_repo->deleteMenuOptionGroup(id));
}

// Same steps as for a group, but the question speaks of this one option.
QCoro::Task<> ItemOptionsDialog::_deleteOption(json::object option)
{
    const std::weak_ptr<void> alive = _life.watch();
    const QString question = optionsText(u"xoa_tc"_s, u"Xóa tùy chọn này?"_s);
    const bool yes = co_await askDelete(this, question);
    if (!yes || alive.expired())
        co_return;
    const qint64 id = asInt(member(option, "id")).value_or(0);
    co_await _delete(_repo->deleteMenuOption(id));
}

// The shared end of both deletes: it settles the request, then shows either the refusal or the
// groups as loaded again.
QCoro::Task<> ItemOptionsDialog::_delete(QCoro::Task<json::object> request)
{
    // A refusal replaces the groups by its message. A delete that may have been done all the
    // same says so over the groups loaded again, which show whether it was.
    const std::weak_ptr<void> alive = _life.watch();
    // Capturing by reference is enough because request is a parameter of this coroutine and stays
    // in its frame until the co_await below has finished. The task is moved out, so it can be sent
    // only once.
    const std::function<QCoro::Task<>()> send = [&request] {
        return withoutAnswer(std::move(request));
    };
    const std::optional<WriteOutcome> outcome = co_await settleWrite(alive, send);
    // An empty outcome leaves nothing to show, so this returns without touching the dialog.
    if (!outcome)
        co_return;
    if (outcome->end == WriteOutcome::refused) {
        _error = outcome->text;
        _render();
        co_return;
    }
    co_await _load();
    // The load waited too, so the lifetime is tested again before the notice is shown. Shown after
    // the load, the notice appears over the new content.
    if (outcome->maybeDoneAnyway() && !alive.expired())
        showSnack(this, outcome->text, {.error = true});
}
