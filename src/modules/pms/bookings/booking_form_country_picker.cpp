/*
 * Offers countries below a line edit while leaving the text free, so a country outside the list
 * can stand as the value. Typing, a left click or the arrow rebuilds the option model from the
 * current text and opens the popup. Picking an option writes it back into the field, and the owner
 * hears of it through the callback.
 */
#include "modules/pms/bookings/booking_form_country_picker.h"

#include "core/base/i18n.h"
#include "core/kit/icons.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QMouseEvent>
#include <QStringListModel>

using namespace Qt::StringLiterals;

QStringList countryOptions(const QStringList &countries, const QString &typed)
{
    if (typed.isEmpty())
        return countries;
    const QString needle = typed.toLower();
    QStringList shown;
    for (const QString &c : countries)
        if (c.toLower().contains(needle))
            shown << c;
    return shown;
}

BookingFormCountryPicker::BookingFormCountryPicker(const QString &value, QStringList countries,
                                                   std::function<void(const QString &)> onChanged,
                                                   QWidget *parent)
    : QLineEdit(value, parent), _countries(std::move(countries)), _onChanged(std::move(onChanged)),
      _model(new QStringListModel(this)), _completer(new QCompleter(this))
{
    setPlaceholderText(t(u"admin.app.common.chon"_s, u"-- Chọn --"_s));
    // The list is filtered here, so the completer shows the model as it stands.
    _completer->setModel(_model);
    // Prefix filtering by the completer would hide matches in the middle of a name: "nam" must
    // still offer "Vietnam".
    _completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // Attached with setWidget, not QLineEdit::setCompleter, so the line edit does not run the
    // completer itself and showOptions decides when it opens.
    _completer->setWidget(this);
    connect(_completer, qOverload<const QString &>(&QCompleter::activated), this,
            [this](const QString &country) { _pick(country); });
    auto *arrow = addAction(faIcon(Glyph::chevronDown), QLineEdit::TrailingPosition);
    connect(arrow, &QAction::triggered, this, [this] { showOptions(); });
    // The value is the text however it came (typed, or set by a screen reader or dictation);
    // the list opens as a person types.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (_onChanged)
            _onChanged(text);
    });
    // textEdited leaves out setText, so picking a country does not open the list again.
    connect(this, &QLineEdit::textEdited, this, [this] { showOptions(); });
}

void BookingFormCountryPicker::showOptions()
{
    _model->setStringList(countryOptions(_countries, text()));
    // A popup still open from the previous text must go when nothing matches any more.
    if (_model->rowCount() == 0) {
        _completer->popup()->hide();
        return;
    }
    _completer->complete();
}

QStringList BookingFormCountryPicker::shownOptions() const
{
    return _model->stringList();
}

void BookingFormCountryPicker::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        showOptions();
}

void BookingFormCountryPicker::_pick(const QString &country)
{
    // setText reports through textChanged only when the text differs. The direct call below also
    // covers picking the country already shown, so the callback can get the same value twice.
    setText(country);
    if (_onChanged)
        _onChanged(country);
}
