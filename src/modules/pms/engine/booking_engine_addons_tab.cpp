/*
 * Builds the card that lists a booking engine's add-ons and, for users with the permission, lets
 * them add, edit and delete entries. Adding and editing share _editAddon, which prepares the
 * input, opens the dialog made by _addonDialog and reloads the page if the server's data changed.
 * The dialog's save callback gathers the typed values and passes them to _storeAddon, which checks
 * them and sends the request. Deleting runs through the action runner and asks for confirmation
 * first. The buttons hold copies of their records, so they do not depend on the page's data
 * staying in place.
 */
#include "modules/pms/engine/booking_engine_page.h"

#include "core/base/api_client.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/save_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/pms/engine/check_row.h"
#include "modules/pms/pms_repository.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// What the add-on dialog holds when "Lưu" is pressed.
struct EngineAddonInput {
    // Numbers are kept as typed text, so half-finished input can be held; they are parsed in
    // _storeAddon.
    QString name;
    QString description;
    QString price;
    json::value loadedPrice; // sent back while `price` is unchanged
    QString unit;
    QString maxQuantity;
    QString refundPolicy;
    QString sortOrder;
    // The two flags start with the values that a new add-on gets: not limited to one charge per
    // booking, and active.
    bool perBooking = false;
    bool isActive = true;
};

namespace {

QString addonLabel(const char *key, const char *fallback)
{
    return t(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

QString addonCurrencyMark(const QString &code)
{
    const QString upper = code.toUpper();
    // No code counts as VND and gives the đồng sign, as does "vnd" in any letter case; "usd" gives
    // "USD".
    return upper.isEmpty() || upper == u"VND" ? u"₫"_s : upper;
}

// Reads a whole number with blanks at the ends allowed: " 12 " gives 12. Empty text, letters,
// "1.5" and values beyond 64 bits give the fallback. Negative numbers are passed on as they are.
qint64 addonIntOr(const QString &text, qint64 fallback)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : fallback;
}

QString addonDeleteQuestion(const QString &name)
{
    return t(u"admin.app.booking_engine.xoa_dich_vu"_s, u"Xóa dịch vụ \"{name}\"?"_s,
             {{u"name"_s, toJson(name)}});
}

} // namespace

QWidget *BookingEnginePage::_iconBtn(char32_t icon, const QColor &color, const QString &tooltip,
                                     std::function<void()> action)
{
    auto *b = new WebButton(QString(), std::move(action), {.icon = icon, .color = color});
    b->setToolTip(tooltip);
    // The button has no label, so the tooltip also serves as the name that screen readers
    // announce.
    b->setAccessibleName(tooltip);
    return b;
}

// Dereferences _data, so it may be called only after the page has loaded. The rows are a snapshot;
// a change shows once the card is built again.
QWidget *BookingEnginePage::_addonsTab()
{
    const QString engineCurrency = fieldText(*_data, "currency");
    QList<WebRow> rows;
    for (const json::object &addon : asList(member(*_data, "addons"))) {
        QString code = fieldText(addon, "currency_iso");
        const bool active = asFlag(member(addon, "is_active"));
        const QString unit = fieldText(addon, "unit");
        // Stays empty without the permission, so a row still has six cells to match the six
        // columns of the table.
        WebCell buttons;
        if (_canManage()) {
            auto *cell = new QWidget;
            auto *line = new QHBoxLayout(cell);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(4);
            // The record is captured by value because a reload replaces _data while the button or
            // its dialog may still be in use. Editing runs detached, not as a runner action, since
            // the save happens inside the dialog; _life bounds the task.
            auto *edit =
                _iconBtn(Glyph::pen, AppColor::secondary, addonLabel("admin.app.common.sua", "Sửa"),
                         [this, addon] { runDetached(_editAddon(addon), {}, &_life); });
            // The rows share this object name, so a lookup by it matches one button per row.
            edit->setObjectName(u"addonEdit"_s);
            // Unlike editing, the deletion is a runner action from the question on, and the button
            // is handed to the runner as well.
            auto *del = _iconBtn(
                Glyph::trash, AppColor::danger, addonLabel("admin.app.common.xoa_2", "Xoá"),
                [this, addon] { _actions->run([this, addon] { return _deleteAddon(addon); }); });
            del->setObjectName(u"addonDelete"_s);
            _actions->hold(del);
            line->addWidget(edit);
            line->addWidget(del);
            line->addStretch(1);
            buttons = WebCell::widget(cell);
        }
        // The cells follow the order of the columns below. The price carries the mark of the
        // add-on's own currency, so rows in different currencies can stand side by side.
        rows.append({fieldText(addon, "name"),
                     formatMoney(member(addon, "price")) + u' ' + addonCurrencyMark(code),
                     unit.isEmpty() ? u"-"_s : unit,
                     QString::number(asInt(member(addon, "max_quantity")).value_or(0)),
                     WebCell::badge(active ? addonLabel("admin.app.common.hoat_dong", "Hoạt động")
                                           : addonLabel("admin.app.common.tat", "Tắt"),
                                    active ? AppColor::success : AppColor::secondary),
                     buttons});
    }
    Q_UNUSED(engineCurrency);
    // The last column has no title; it holds the edit and delete buttons.
    auto *table =
        new WebTable({{addonLabel("admin.app.common.ten", "Tên"), 4},
                      {addonLabel("admin.app.common.gia", "Giá"), 3},
                      {addonLabel("admin.app.common.don_vi", "Đơn vị"), 2},
                      {addonLabel("admin.app.booking_engine.toi_da", "Tối đa"), 1},
                      {addonLabel("admin.app.common.trang_thai", "Trạng thái"), 2},
                      {QString(), 2}},
                     std::move(rows),
                     {.emptyText = addonLabel("admin.app.booking_engine.chua_co_dich_vu_them_nao",
                                              "Chưa có dịch vụ thêm nào.")});
    table->setObjectName(u"addonsTable"_s);
    QList<QWidget *> actions;
    if (_canManage()) {
        // An empty record tells _editAddon to start a new add-on.
        auto *add = new WebButton(addonLabel("admin.app.common.them_dich_vu", "Thêm dịch vụ"),
                                  [this] { runDetached(_editAddon(std::nullopt), {}, &_life); },
                                  {.icon = Glyph::plus, .color = AppColor::primary});
        add->setObjectName(u"addAddonButton"_s);
        actions << add;
    }
    return new WebCard(
        table, {.title = addonLabel("admin.app.booking_engine.dich_vu_them", "Dịch vụ thêm"),
                .accent = AppColor::primary,
                .actions = actions,
                .padding = {}});
}

// Creates the dialog and wires it up but does not open it; _editAddon does that and waits for its
// end. The input is read only while the widgets are made, so the reference need not outlive the
// call.
SaveDialog *BookingEnginePage::_addonDialog(const EngineAddonInput &in, std::optional<qint64> id,
                                            const QString &currency, bool isNew)
{
    const QString title =
        !isNew ? addonLabel("admin.app.booking_engine.sua_dich_vu_them", "Sửa dịch vụ thêm")
               : addonLabel("admin.app.booking_engine.them_dich_vu_them", "Thêm dịch vụ thêm");
    auto *dialog = new SaveDialog(title, 460, window());
    dialog->setObjectName(u"addonDialog"_s);
    // The inputs are children of the dialog, so they live as long as the save callback that holds
    // plain pointers to them.
    auto line = [dialog](const QString &value, const QString &name) {
        auto *edit = new QLineEdit(value, dialog);
        edit->setObjectName(name);
        return edit;
    };
    auto *name = line(in.name, u"addonName"_s);
    auto *description = line(in.description, u"addonDescription"_s);
    auto *price = line(in.price, u"addonPrice"_s);
    // Admits digits, points and commas. A minus sign cannot be typed, yet the text may still be no
    // valid number, so _storeAddon checks it again.
    price->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9.,]*"_s), price));
    price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto *unit = line(in.unit, u"addonUnit"_s);
    unit->setPlaceholderText(
        addonLabel("admin.app.booking_engine.moi_dem_moi_nguoi", "mỗi đêm, mỗi người..."));
    auto *maxQuantity = line(in.maxQuantity, u"addonMaxQuantity"_s);
    // Only a hint for on-screen keyboards. Other characters can still be entered, and addonIntOr
    // answers them with its fallback.
    maxQuantity->setInputMethodHints(Qt::ImhDigitsOnly);
    auto *sortOrder = line(in.sortOrder, u"addonSortOrder"_s);
    sortOrder->setInputMethodHints(Qt::ImhDigitsOnly);
    auto *refund = line(in.refundPolicy, u"addonRefund"_s);
    // First is the per-booking flag, second the active flag. The rows' callbacks and the save
    // callback run after this function has returned, so they share the pair instead of referring
    // to locals.
    auto flags = std::make_shared<std::pair<bool, bool>>(in.perBooking, in.isActive);
    auto *perRow =
        new CheckRow(in.perBooking,
                     addonLabel("admin.app.booking_engine.tinh_mot_lan_cho_moi_dat_phong",
                                "Tính một lần cho mỗi đặt phòng"),
                     [flags, dialog](bool v) {
                         flags->first = v;
                         // The row cannot be captured, as it is still being constructed when this
                         // callback is written, so it is found by name at the time of the press.
                         if (auto *row = dialog->findChild<CheckRow *>(u"addonPerBooking"_s))
                             row->setValue(v);
                     });
    auto *activeRow =
        new CheckRow(in.isActive, addonLabel("admin.app.common.dang_hoat_dong", "Đang hoạt động"),
                     [flags, dialog](bool v) {
                         flags->second = v;
                         if (auto *row = dialog->findChild<CheckRow *>(u"addonActive"_s))
                             row->setValue(v);
                     });
    // These names must match the ones the callbacks above search for; otherwise the flag would
    // change without the row being set to it.
    perRow->setObjectName(u"addonPerBooking"_s);
    activeRow->setObjectName(u"addonActive"_s);

    auto space = [] {
        auto *w = new QWidget;
        w->setFixedHeight(10);
        return w;
    };
    QVBoxLayout *body = dialog->body();
    body->addWidget(formField(addonLabel("admin.app.common.ten_dich_vu", "Tên dịch vụ"), name,
                              {.required = true}));
    body->addWidget(space());
    body->addWidget(formField(addonLabel("admin.app.common.mo_ta", "Mô tả"), description));
    body->addWidget(space());
    body->addWidget(formRow({formField(t(u"admin.app.booking_engine.gia"_s, u"Giá ({currency})"_s,
                                         {{u"currency"_s, toJson(currency)}}),
                                       price, {.required = true}),
                             formField(addonLabel("admin.app.common.don_vi", "Đơn vị"), unit)}));
    body->addWidget(formRow(
        {formField(addonLabel("admin.app.booking_engine.so_luong_toi_da", "Số lượng tối đa"),
                   maxQuantity),
         formField(addonLabel("admin.app.common.thu_tu", "Thứ tự"), sortOrder)}));
    body->addWidget(formField(
        addonLabel("admin.app.booking_engine.chinh_sach_hoan_tien", "Chính sách hoàn tiền"),
        refund));
    body->addWidget(perRow);
    body->addWidget(activeRow);

    // Here the missing id decides, while the title goes by isNew. The two agree because _editAddon
    // gives up early on a record that has no id.
    dialog->setCreates(!id);
    // Reads the widgets at the moment of saving, so each new attempt after an error sends what is
    // typed by then. The second callback shows a failure's message as an error notice.
    dialog->setSave(
        [this, id, name, description, price, unit, maxQuantity, sortOrder, refund, flags] {
            EngineAddonInput typed;
            typed.name = name->text();
            typed.description = description->text();
            typed.price = price->text();
            typed.unit = unit->text();
            typed.maxQuantity = maxQuantity->text();
            typed.sortOrder = sortOrder->text();
            typed.refundPolicy = refund->text();
            typed.perBooking = flags->first;
            typed.isActive = flags->second;
            return _storeAddon(id, std::move(typed));
        },
        [this](const QString &message) { showSnack(this, message, {.error = true}); });
    return dialog;
}

// Handles both cases: with a record it edits, without one it creates. The record is a value
// because the coroutine goes on after the button's callback has returned.
QCoro::Task<> BookingEnginePage::_editAddon(std::optional<json::object> addon)
{
    // Must be taken before the dialog opens, since the page can go away while it is up.
    auto alive = _life.watch();
    EngineAddonInput in;
    // The same numbers serve as fallbacks in _storeAddon, so a field that is emptied is saved like
    // one left at its default.
    in.maxQuantity = u"10"_s;
    in.sortOrder = u"0"_s;
    std::optional<qint64> id;
    // The engine's currency is the starting point and applies to new add-ons; a record that names
    // its own currency overrides it below. It is used for the price label and is not part of what
    // is sent.
    QString currency = _data ? fieldText(*_data, "currency") : QString();
    if (addon) {
        id = asInt(member(*addon, "id"));
        if (!id)
            co_return; // a record without an id cannot be saved over
        in.name = fieldText(*addon, "name");
        in.description = fieldText(*addon, "description");
        in.unit = fieldText(*addon, "unit");
        in.refundPolicy = fieldText(*addon, "refund_policy");
        in.loadedPrice = member(*addon, "price");
        in.price = moneyEditText(in.loadedPrice, u"0"_s);
        // A record without a usable maximum opens with 10, the number a new add-on starts with.
        in.maxQuantity = QString::number(asInt(member(*addon, "max_quantity")).value_or(10));
        in.sortOrder = QString::number(asInt(member(*addon, "sort_order")).value_or(0));
        in.perBooking = asFlag(member(*addon, "per_booking"));
        in.isActive = asFlag(member(*addon, "is_active"));
        const QString own = fieldText(*addon, "currency_iso");
        if (!own.isEmpty())
            currency = own;
    }

    SaveDialog *dialog = _addonDialog(in, id, currency, !addon);
    const DialogEnd saved = co_await openSaveDialog(dialog);
    // The watch is checked first, because nothing of the page may be used once it is gone. A
    // dialog that ended without changing the server leaves nothing to reload.
    if (alive.expired() || !saved.changedServer())
        co_return;
    const QString success =
        addonLabel("admin.app.booking_engine.da_luu_dich_vu_them", "Đã lưu dịch vụ thêm.");
    // The notice depends on the save having succeeded, the reload on the server having changed.
    // They are tested separately, so the page can reload without claiming success.
    if (saved)
        showSnack(this, success);
    // The table is drawn from the loaded data, so the change becomes visible only through a new
    // load.
    co_await _load();
}

// Checks the input and sends it. Both a failed check and a failed request leave as an exception,
// which reaches the dialog that called this through its save callback.
QCoro::Task<> BookingEnginePage::_storeAddon(std::optional<qint64> id, EngineAddonInput input)
{
    const std::optional<json::value> price = editedMoney(input.price, input.loadedPrice);
    // A name of blanks, an unreadable price and a negative price share one message, and nothing is
    // sent. A price of 0 is allowed. The test for a missing price has to come before the one that
    // dereferences it.
    if (input.name.trimmed().isEmpty() || !price || asDouble(*price) < 0)
        throw ApiException(addonLabel("admin.app.booking_engine.nhap_ten_dich_vu_va_gia_so_0",
                                      "Nhập tên dịch vụ và giá (số ≥ 0)."));
    json::object body;
    body["name"] = toJson(input.name.trimmed());
    body["description"] = toJson(input.description.trimmed());
    body["price"] = *price;
    body["unit"] = toJson(input.unit.trimmed());
    // An empty text is stored as 10 and " 5 " as 5; unreadable input is replaced without a
    // message, unlike a bad price.
    body["max_quantity"] = addonIntOr(input.maxQuantity, 10);
    body["refund_policy"] = toJson(input.refundPolicy.trimmed());
    // Falls back in the same way, here to 0.
    body["sort_order"] = addonIntOr(input.sortOrder, 0);
    body["per_booking"] = input.perBooking;
    body["is_active"] = input.isActive;
    // The id goes along as it is, empty for a new add-on. The body is not needed afterwards and is
    // moved.
    co_await _repo->saveAddon(id, std::move(body));
}

// Takes the record by value, as it must survive the wait for the user's answer.
QCoro::Task<> BookingEnginePage::_deleteAddon(json::object addon)
{
    // A record without an id ends here, before any question is asked, because there would be
    // nothing to name in the request.
    const std::optional<qint64> id = asInt(member(addon, "id"));
    if (!id)
        co_return;
    // Guards the wait for the confirmation, during which the page can be closed.
    auto alive = _life.watch();
    const QString title =
        addonLabel("admin.app.booking_engine.xoa_dich_vu_them", "Xoá dịch vụ thêm");
    const QString message = addonDeleteQuestion(fieldText(addon, "name"));
    const bool yes = co_await confirmDialog(this, title, message);
    // Closing the page counts like a refusal: in both cases no request is made.
    if (alive.expired() || !yes)
        co_return;
    const QString success =
        addonLabel("admin.app.booking_engine.da_xoa_dich_vu_them", "Đã xóa dịch vụ thêm.");
    // The request is created only now, after the user agreed, and goes to _run together with the
    // text for its success.
    co_await _run(_repo->deleteAddon(*id), success);
}
