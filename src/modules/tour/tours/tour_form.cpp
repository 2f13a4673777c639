/*
 * Builds the dialog that creates or edits one tour, and turns its fields into the JSON body of the
 * save. The constructor fills the fields from the given row, or from defaults without one, and
 * registers the save step with setSave. A press on the save button goes through _press, which
 * checks the name, to the inherited save(); the registered step then collects the fields in _body
 * and sends them through the repository. The two drop-downs have no member of their own: their
 * callbacks keep _type and _currency current, and _body reads those.
 */
#include "modules/tour/tours/tour_form.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"
#include "modules/tour/tour_repository.h"
#include "modules/tour/tour_ui.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTourFormWidth = 520;

QString tourFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_tours."_s + key, fallback);
}

QString tourFormCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

// A whole number of the row as text, or `fallback` when it holds none.
QString tourIntText(const json::object &row, std::string_view key, const char *fallback)
{
    // A stored 0 is a number and shows as "0"; the fallback replaces only a value that asInt
    // cannot read.
    const std::optional<qint64> n = asInt(member(row, key));
    return n ? QString::number(*n) : QString::fromLatin1(fallback);
}

class TourForm : public SavingDialog {
public:
    TourForm(TourRepository &repo, std::optional<json::object> tour, QWidget *parent);

protected:
    // Called with true when a save starts and false when it ends, so after a refusal the user can
    // correct the fields and press again, or cancel.
    void savingChanged(bool saving) override
    {
        _cancel->setEnabled(!saving);
        _saveButton->setBusy(saving);
    }

private:
    QLineEdit *_line(const QString &name, const QString &text, Qt::InputMethodHints hints = {});
    void _setError(const QString &message);
    json::object _body() const;
    json::value _price(const QLineEdit *field, std::string_view key) const;
    // "Lưu": the name is required; then the frame sends the save.
    void _press();

    // Not owned; the repository must outlive the dialog and a save it has started.
    TourRepository *_repo;
    // The row being edited, empty when creating. It decides the title and the defaults, and later
    // supplies the id and the stored prices of the save.
    std::optional<json::object> _tour;
    // The drop-downs' current choices, written by their callbacks and read by _body.
    QString _type;
    QString _currency;

    QLabel *_error = nullptr;
    QLineEdit *_name = nullptr;
    QLineEdit *_days = nullptr;
    QLineEdit *_nights = nullptr;
    QLineEdit *_maxPax = nullptr;
    QLineEdit *_basePrice = nullptr;
    QLineEdit *_childPrice = nullptr;
    QLineEdit *_infantPrice = nullptr;
    QLineEdit *_sortOrder = nullptr;
    QCheckBox *_active = nullptr;
    // Both buttons are null until late in the constructor, and savingChanged uses them unchecked,
    // so no save may start before they exist.
    WebButton *_cancel = nullptr;
    WebButton *_saveButton = nullptr;
};

QLineEdit *TourForm::_line(const QString &name, const QString &text, Qt::InputMethodHints hints)
{
    auto *field = new QLineEdit(text);
    field->setObjectName(name);
    field->setInputMethodHints(hints);
    return field;
}

// The row is moved into _tour, so everything below must read _tour and not the emptied parameter.
TourForm::TourForm(TourRepository &repo, std::optional<json::object> tour, QWidget *parent)
    : SavingDialog(parent), _repo(&repo), _tour(std::move(tour))
{
    setObjectName(u"tourForm"_s);
    setWindowTitle(_tour ? tourFormText(u"sua"_s, u"Sửa Tour"_s)
                         : tourFormText(u"them"_s, u"Thêm Tour"_s));
    // On create `r` refers to this empty object, so member lookups work without a second branch.
    // Both are locals: no callback may capture them.
    const json::object none;
    const json::object &r = _tour ? *_tour : none;
    // Set before the drop-downs are made, which take these values as their first choice and as the
    // stored option to keep.
    _type = _tour ? asStr(member(r, "type")) : u"group"_s;
    _currency = _tour ? asStr(member(r, "currency")) : u"VND"_s;

    constexpr auto digits = Qt::ImhDigitsOnly;
    constexpr auto decimal = Qt::ImhFormattedNumbersOnly;
    _name = _line(u"tourName"_s, _tour ? asStr(member(r, "name")) : QString());
    // For example, a stored duration of 3 shows "3", while an unreadable one shows "1", the same
    // as a new tour.
    _days = _line(u"tourDays"_s, _tour ? tourIntText(r, "duration_days", "1") : u"1"_s, digits);
    _nights =
        _line(u"tourNights"_s, _tour ? tourIntText(r, "duration_nights", "0") : u"0"_s, digits);
    _maxPax = _line(u"tourMaxPax"_s, _tour ? tourIntText(r, "max_pax", "30") : u"30"_s, digits);
    // The prices need no test of _tour: on create their lookups simply go to the empty object.
    _basePrice = _line(u"tourBasePrice"_s, moneyEditText(member(r, "base_price"), u"0"_s), decimal);
    _childPrice =
        _line(u"tourChildPrice"_s, moneyEditText(member(r, "child_price"), u"0"_s), decimal);
    _infantPrice =
        _line(u"tourInfantPrice"_s, moneyEditText(member(r, "infant_price"), u"0"_s), decimal);
    _sortOrder =
        _line(u"tourSortOrder"_s, _tour ? tourIntText(r, "sort_order", "0") : u"0"_s, digits);
    _active = new QCheckBox(tourFormCommon(u"hoat_dong"_s, u"Hoạt động"_s));
    _active->setObjectName(u"tourActive"_s);
    // A new tour starts active; an edited one follows its stored status.
    _active->setChecked(!_tour || asFlag(member(r, "status")));

    // A stored type outside these three, say "cruise", is listed as itself and goes back unchanged
    // unless the user picks another. A choice without a value is kept as an empty string.
    auto *type = formDropdown<QString>(
        _type,
        withStoredOption({{u"group"_s, tourFormText(u"nhom"_s, u"Nhóm"_s)},
                          {u"private"_s, tourFormText(u"rieng"_s, u"Riêng"_s)},
                          {u"mice"_s, u"MICE"_s}},
                         _type),
        [this](std::optional<QString> v) { _type = v.value_or(QString()); });
    type->setObjectName(u"tourType"_s);
    auto *currency = formDropdown<QString>(
        _currency,
        withStoredOption({{u"VND"_s, u"VND"_s}, {u"USD"_s, u"USD"_s}, {u"EUR"_s, u"EUR"_s}},
                         _currency),
        [this](std::optional<QString> v) { _currency = v.value_or(QString()); });
    currency->setObjectName(u"tourCurrency"_s);

    // Made empty and hidden; _setError shows it once there is a message.
    _error = errorText({});
    _error->setObjectName(u"tourFormError"_s);
    _error->hide();

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(_error);
    column->addWidget(formField(tourFormCommon(u"ten"_s, u"Tên"_s), _name, {.required = true}));
    column->addWidget(formRow({formField(tourFormCommon(u"loai"_s, u"Loại"_s), type),
                               formField(tourFormText(u"don_vi_tien"_s, u"Tiền tệ"_s), currency)}));
    column->addWidget(
        formRow({formField(tourFormText(u"so_ngay"_s, u"Số ngày"_s), _days),
                 formField(tourFormText(u"so_dem"_s, u"Số đêm"_s), _nights),
                 formField(tourFormText(u"so_khach_toi_da"_s, u"Số khách tối đa"_s), _maxPax)}));
    column->addWidget(
        formRow({formField(tourFormText(u"gia_co_ban"_s, u"Giá cơ bản"_s), _basePrice),
                 formField(tourFormText(u"gia_tre_em"_s, u"Giá trẻ em"_s), _childPrice),
                 formField(tourFormText(u"gia_em_be"_s, u"Giá em bé"_s), _infantPrice)}));
    column->addWidget(
        formRow({formField(tourFormText(u"thu_tu"_s, u"Thứ tự"_s), _sortOrder),
                 formField(tourFormCommon(u"trang_thai"_s, u"Trạng thái"_s), _active)}));
    column->addStretch(1);

    _cancel = new WebButton(tourFormCommon(u"huy"_s, u"Hủy"_s), [this] { reject(); },
                            {.color = AppColor::secondary, .outlined = true});
    _cancel->setObjectName(u"tourFormCancel"_s);
    _saveButton = new WebButton(tourFormCommon(u"luu"_s, u"Lưu"_s), [this] { _press(); });
    _saveButton->setObjectName(u"tourFormSave"_s);
    layOutTourForm(this, content, kTourFormWidth, 560, _cancel, _saveButton);

    // The fields in the order they are read on screen. Qt can only chain widgets of the same
    // window, so this has to come after layOutTourForm has placed them in the dialog.
    const QList<QWidget *> order{_name,   type,       currency,    _days,        _nights,
                                 _maxPax, _basePrice, _childPrice, _infantPrice, _sortOrder,
                                 _active, _cancel,    _saveButton};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    _name->setFocus();
    setCreates(!_tour);
    setSave(
        [this] {
            // Removes the message of an earlier attempt, so it does not stand there while the new
            // one runs.
            _setError({});
            // Without a stored row the id is empty, which makes the save a creation. _body reads
            // the fields at this moment, so a retry sends what was corrected.
            const std::optional<qint64> id = _tour ? rowId(*_tour) : std::nullopt;
            return answerNotNeeded(_repo->saveTour(_body(), id));
        },
        [this](const QString &message) { _setError(message); });
}

void TourForm::_setError(const QString &message)
{
    _error->setText(message);
    // An empty message hides the label, so it takes no room above the fields.
    _error->setVisible(!message.isEmpty());
}

// Hands editedMoney both the typed text and the stored value of the same key. When that gives no
// amount, 0.0 is sent, so the price is a number in each body.
json::value TourForm::_price(const QLineEdit *field, std::string_view key) const
{
    return editedMoney(field->text(), member(_tour, key)).value_or(0.0);
}

// Sends the same full set of keys for a new and an edited tour. The whole-number fallbacks repeat
// the defaults of a new form: " 4 " days becomes 4, "abc" becomes 1, and an empty guest limit
// becomes 30.
json::object TourForm::_body() const
{
    return {
        {"name", toJson(_name->text().trimmed())},
        {"type", toJson(_type)},
        {"duration_days", tourWholeNumber(_days->text(), 1)},
        {"duration_nights", tourWholeNumber(_nights->text(), 0)},
        {"base_price", _price(_basePrice, "base_price")},
        {"child_price", _price(_childPrice, "child_price")},
        {"infant_price", _price(_infantPrice, "infant_price")},
        {"currency", toJson(_currency)},
        {"max_pax", tourWholeNumber(_maxPax->text(), 30)},
        {"sort_order", tourWholeNumber(_sortOrder->text(), 0)},
        {"status", _active->isChecked() ? 1 : 0},
    };
}

void TourForm::_press()
{
    // A name of blanks alone counts as empty, matching the trimmed name that _body sends.
    // Returning here means no request is made, and the focus goes to the field to fill.
    if (_name->text().trimmed().isEmpty()) {
        _setError(tourFormText(u"ten_bat_buoc"_s, u"Tên tour là bắt buộc."_s));
        _name->setFocus();
        return;
    }
    save();
}

} // namespace

// The row is taken by value and moved into the dialog, but the repository is only referred to, so
// it must live until this coroutine has finished.
QCoro::Task<DialogEnd> showTourForm(QWidget *context, TourRepository &repo,
                                    std::optional<json::object> tour)
{
    co_return co_await openSavingDialog(new TourForm(repo, std::move(tour), context));
}
