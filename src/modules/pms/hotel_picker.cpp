/*
 * Mirrors a HotelSelection in a combo box. _fill() rebuilds the entries when the selection or the
 * language changes, and _chosen() hands a pick back to select(), whose signal leads to another
 * fill. Each entry carries its hotel id as item data, so a pick is resolved by id and not by
 * position. The arrow is painted by hand because the style sheet removes the native one.
 */
#include "modules/pms/hotel_picker.h"

#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "modules/pms/hotel_selection.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// Used by both the style sheet and paintEvent(), so that the text ends before the painted arrow.
constexpr int arrowWidth = 22;
const QColor dimWhite = argb(0xB3FFFFFF);
const QColor sharedAccent = argb(0xFFFFAB40);

bool isShared(const json::object &hotel)
{
    const json::value &shared = member(hotel, "shared");
    return isJsonTrue(shared);
}

// A shared hotel named "Sea View" reads "Sea View (dùng chung)" with the fallback text.
QString labelOf(const json::object &hotel)
{
    QString label = asStr(member(hotel, "name"));
    if (isShared(hotel))
        label += u" ("_s + t(u"admin.app.hotels.shared"_s, u"dùng chung"_s) + u')';
    return label;
}

} // namespace

HotelPicker::HotelPicker(HotelSelection *selection, QWidget *parent)
    : QComboBox(parent), _selection(selection)
{
    setObjectName(u"hotelPicker"_s);
    setIconSize(QSize(16, 16));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The first arg() puts 22 in both %1 places, the second puts the frame colour in %2.
    setStyleSheet(uR"(
QComboBox#hotelPicker { background: transparent; border: none; color: white; font-size: 14px;
                        padding: 2px %1px 2px 4px; }
QComboBox#hotelPicker::drop-down { border: none; width: %1px; }
QComboBox#hotelPicker::down-arrow { image: none; }
QComboBox#hotelPicker QAbstractItemView { background: %2; color: white; font-size: 14px; }
)"_s.arg(arrowWidth)
                      .arg(AppColor::frame.name()));
    // `activated` comes from the user's choice, not from setCurrentIndex(), so filling the box
    // never selects a hotel.
    connect(this, &QComboBox::activated, this, &HotelPicker::_chosen);
    connect(selection, &HotelSelection::changed, this, &HotelPicker::_fill);
    connect(&AppI18n::instance(), &AppI18n::changed, this, &HotelPicker::_fill);
    _fill();
}

void HotelPicker::_fill()
{
    if (!_selection)
        return;
    const QString name = t(u"admin.app.common.khach_san"_s, u"Khách sạn"_s);
    setAccessibleName(name);
    setToolTip(name);
    // Clearing and adding entries moves the current index; listeners should not see those passing
    // states.
    const QSignalBlocker quiet(this);
    clear();
    const char32_t glyph = glyphForName(u"hotel").value_or(kOutlinedCircle);
    for (const json::object &hotel : _selection->hotels()) {
        addItem(faIcon(glyph, isShared(hotel) ? sharedAccent : dimWhite), labelOf(hotel),
                HotelSelection::pickerId(hotel));
    }
    // findData() gives -1 when no entry has the current id, which leaves the box without a
    // selected entry.
    setCurrentIndex(findData(_selection->current()));
}

void HotelPicker::_chosen(int index)
{
    if (!_selection || index < 0)
        return;
    const qint64 id = itemData(index).toLongLong();
    if (id == _selection->current())
        return;
    // The frame shows no errors of its own; a failed store write still switches the hotel.
    runDetached(_selection->select(id));
}

void HotelPicker::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    QPainter painter(this);
    // With a width of 200 and a height of 30 the square starts at x 178 and y 6, leaving 4 pixels
    // on its right.
    const QRectF arrow(width() - arrowWidth, (height() - 18) / 2.0, 18, 18);
    paintGlyph(painter, arrow, Glyph::chevronDown, dimWhite);
}
