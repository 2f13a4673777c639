/*
 * Builds three dialogs on two bases. The two forms follow one pattern: make the line edits, wrap
 * them as fields, give the dialog a save callback that turns the typed text into an input struct
 * for the caller's `send`, then await how the dialog ended. The detail dialog sends nothing: its
 * constructor turns the JSON answer into lines of text and keeps no reference to it. Labels are
 * looked up by translation key with a Vietnamese fallback, and nothing is shared between two
 * openings.
 */
#include "modules/restaurant/shifts/shift_dialogs.h"

#include "core/base/async.h"
#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/scrim_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/kit_label.h"
#include "modules/restaurant/restaurant_ui.h"
#include "modules/restaurant/setup/setup_form_dialog.h"

#include <QBoxLayout>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QString shiftDialogText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.shifts."_s + key, fallback);
}

// `amount` only sets an input method hint, which steers on-screen keyboards but does not validate.
// Any text can still arrive, so the save callbacks pass cash through restaurantAmount().
QLineEdit *shiftDialogEdit(const QString &name, const QString &text, bool amount = false)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    if (amount)
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return edit;
}

// Tests for null and not for zero, so a `cash_difference` of 0 still gets its line in the detail
// while a null one gets none.
bool shiftHas(const json::object &o, std::string_view key)
{
    return !member(o, key).is_null();
}

class ShiftDetailDialog : public ScrimDialog {
public:
    ShiftDetailDialog(const json::object &detail, QWidget *parent)
        : ScrimDialog(u"shiftDetailPanel"_s, 420, parent)
    {
        setObjectName(u"shiftDetailDialog"_s);
        const json::object shift = asMap(member(detail, "shift"));
        const json::object names = asMap(member(detail, "userNames"));
        const QString title =
            shiftDialogText(u"ca_so"_s, u"Ca"_s) + u" #"_s + asStr(member(shift, "id"));
        setWindowTitle(title);
        setAccessibleName(title);
        auto *column = new QVBoxLayout(panel());
        column->setContentsMargins(24, 22, 24, 18);
        column->setSpacing(8);
        column->addWidget(plainLabel(title, kitFont(18, QFont::Medium), panel()));
        // Captures by reference because it runs only inside this constructor. Lines appear in the
        // order of the calls, so moving a call moves the fact on screen.
        auto line = [&](const QString &label, const QString &value) {
            QLabel *text = kitLabel(label + u": "_s + value);
            text->setObjectName(u"shiftDetailLine"_s);
            text->setWordWrap(true);
            column->addWidget(text);
        };
        const auto money = [](const json::value &v) { return restaurantMoney(v); };
        line(shiftDialogText(u"ngay_kinh_doanh"_s, u"Ngày kinh doanh"_s),
             asStr(member(shift, "business_date")));
        line(shiftDialogText(u"mo_bo"_s, u"Mở bởi"_s),
             shiftUserName(names, member(shift, "opened_by")) + u" — "_s +
                 asStr(member(shift, "opened_at")));
        // Guarded by `closed_at` alone: a shift that is still open shows no closing line, rather
        // than one with an empty name and time.
        if (shiftHas(shift, "closed_at"))
            line(shiftDialogText(u"dong_bo"_s, u"Đóng bởi"_s),
                 shiftUserName(names, member(shift, "closed_by")) + u" — "_s +
                     asStr(member(shift, "closed_at")));
        auto *divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        divider->setForegroundRole(QPalette::Mid);
        column->addWidget(divider);
        line(shiftDialogText(u"tien_dau_ca"_s, u"Tiền đầu ca"_s),
             money(member(shift, "opening_cash")));
        // The summary's expected cash wins over the figure stored on the shift. With 500000 in the
        // summary and 480000 on the shift the line shows 500000; with null in the summary it shows
        // 480000.
        const json::value &summaryCash = member(member(detail, "summary"), "expected_cash");
        line(shiftDialogText(u"tien_he_thong"_s, u"Tiền hệ thống"_s),
             money(summaryCash.is_null() ? member(shift, "expected_cash") : summaryCash));
        if (shiftHas(shift, "counted_cash"))
            line(shiftDialogText(u"tien_dem"_s, u"Tiền đếm được"_s),
                 money(member(shift, "counted_cash")));
        if (shiftHas(shift, "cash_difference"))
            line(shiftDialogText(u"chenh_lech"_s, u"Chênh lệch"_s),
                 money(member(shift, "cash_difference")));
        const QString note = asStr(member(shift, "note"));
        if (!note.isEmpty())
            line(shiftDialogText(u"ghi_chu"_s, u"Ghi chú"_s), note);
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        QPushButton *close = textButton(t(u"admin.app.common.dong"_s, u"Đóng"_s), panel());
        close->setObjectName(u"shiftDetailClose"_s);
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        row->addWidget(close);
        column->addLayout(row);
    }
};

} // namespace

QString shiftUserName(const json::object &userNames, const json::value &id)
{
    // An id that does not read as an integer ends here with an empty name, so the lookup below
    // always has a number to work with.
    const std::optional<qint64> user = asInt(id);
    if (!user)
        return {};
    // JSON object keys are strings, so the number is turned into text first: id 7 looks up the key
    // "7".
    return asStr(member(userNames, std::to_string(*user)));
}

// `send` is taken by value because this is a coroutine: the caller's temporary would be gone once
// the body is suspended, while the copy lives in the coroutine frame.
QCoro::Task<SetupFormEnd> askOpenShift(QWidget *context, ShiftSend<ShiftOpenInput> send)
{
    const QString title = shiftDialogText(u"mo_ca"_s, u"Mở ca"_s);
    // QPointer becomes null by itself if the dialog is destroyed, for instance along with its
    // parent, so the await at the end does not hold a dangling pointer.
    QPointer dialog = new SetupFormDialog(u"openShiftDialog"_s, title, context, 420, title);
    dialog->setCreates();
    QLineEdit *date = shiftDialogEdit(u"shiftDate"_s, isoDate(localToday()));
    date->setPlaceholderText(u"YYYY-MM-DD"_s);
    QLineEdit *cash = shiftDialogEdit(u"shiftOpeningCash"_s, u"0"_s, true);
    QLineEdit *note = shiftDialogEdit(u"shiftNote"_s, {});
    dialog->addField(formField(shiftDialogText(u"ngay_kinh_doanh"_s, u"Ngày kinh doanh"_s), date,
                               {.required = true}));
    dialog->addField(
        formField(shiftDialogText(u"tien_dau_ca"_s, u"Tiền đầu ca"_s), cash, {.required = true}));
    dialog->addField(formField(shiftDialogText(u"ghi_chu"_s, u"Ghi chú"_s), note));
    // The edits are captured as pointers and read when the save runs, so another try after a
    // refusal sends the text as it stands then. The date is only trimmed and not parsed here; the
    // cash goes from text to a number.
    dialog->setSave([send, date, cash, note] {
        return send(ShiftOpenInput{date->text().trimmed(), restaurantAmount(cash->text()),
                                   note->text().trimmed()});
    });
    co_return co_await endOfSetupForm(dialog);
}

// `expectedCash` comes from the caller and is used only for display and as the starting count. It
// is not part of ShiftCloseInput, so the difference is not worked out or sent from here.
QCoro::Task<SetupFormEnd> askCloseShift(QWidget *context, double expectedCash,
                                        ShiftSend<ShiftCloseInput> send)
{
    const QString title = shiftDialogText(u"dong_ca"_s, u"Đóng ca"_s);
    QPointer dialog = new SetupFormDialog(u"closeShiftDialog"_s, title, context, 420, title);
    dialog->setCreates();
    QLabel *expected = kitLabel(shiftDialogText(u"tien_he_thong"_s, u"Tiền hệ thống"_s) + u": "_s +
                                restaurantMoney(expectedCash));
    expected->setObjectName(u"shiftExpected"_s);
    dialog->addField(expected);
    // Starting from the expected amount means that a drawer that matches needs no typing; the user
    // changes the field only when the count differs.
    QLineEdit *counted =
        shiftDialogEdit(u"shiftCountedCash"_s, wholeAmountText(expectedCash), true);
    QLineEdit *note = shiftDialogEdit(u"shiftNote"_s, {});
    dialog->addField(
        formField(shiftDialogText(u"tien_dem"_s, u"Tiền đếm được"_s), counted, {.required = true}));
    // Whether a note is needed depends on the count, so the field is not marked required and the
    // condition is given as help text instead.
    dialog->addField(
        formField(shiftDialogText(u"ghi_chu"_s, u"Ghi chú"_s), note,
                  {.help = shiftDialogText(u"ghi_chu_lech"_s, u"Bắt buộc nếu tiền đếm lệch"_s)}));
    dialog->setSave([send, counted, note] {
        return send(ShiftCloseInput{restaurantAmount(counted->text()), note->text().trimmed()});
    });
    co_return co_await endOfSetupForm(dialog);
}

// `detail` is a by-value parameter so that it lives in the coroutine frame. The dialog itself
// reads it only while it is being constructed.
QCoro::Task<> showShiftDetail(QWidget *context, json::object detail)
{
    // The dialog is parented to the top-level window rather than to the calling widget; a null
    // context gives it no parent.
    co_await openOwnedDialog(new ShiftDetailDialog(detail, context ? context->window() : nullptr));
}
