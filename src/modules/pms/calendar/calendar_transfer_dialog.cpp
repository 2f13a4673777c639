/*
 * Lets the person choose a room for a booking from a list that a search narrows. The search text
 * and the chosen room are the state, and _rebuild makes the whole list anew from them after each
 * change, with _group adding the free rooms and then the taken ones. Clicking a free room stores
 * it and enables the OK button, which starts the save installed by the dialog's owner.
 */
#include "modules/pms/calendar/calendar_transfer_dialog.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

// A row that answers a left press by calling onClick; with none set, as for taken rooms, a press
// does nothing.
class Line : public QFrame {
public:
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && onClick)
            onClick();
    }
};

// Plain text is forced because QLabel would otherwise guess the format, and a name or room type
// containing tags would be shown as markup.
QLabel *plain(const QString &text, const QString &style)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

qint64 idOf(const boost::json::object &o)
{
    return asInt(member(o, "id")).value_or(0);
}

} // namespace

// Takes its own copy of the rooms, since the list is filtered again for as long as the dialog is
// open.
CalendarTransferDialog::CalendarTransferDialog(const boost::json::object &booking,
                                               QList<boost::json::object> rooms, QWidget *parent)
    : SavingDialog(parent), _rooms(std::move(rooms))
{
    setObjectName(u"calendarTransferDialog"_s);
    setWindowTitle(t(u"admin.app.calendar.chuyen_phong"_s, u"Chuyển phòng — {guest_name}"_s,
                     {{u"guest_name"_s, toJson(asStr(member(booking, "guest_name")))}}));
    auto *outer = new QVBoxLayout(this);
    auto *content = new QWidget;
    // The fixed size keeps the dialog from jumping as the search makes the list longer or shorter.
    content->setFixedSize(460, 420);
    _body = new QVBoxLayout(content);
    _body->setContentsMargins(0, 0, 0, 0);
    _body->addWidget(plain(t(u"admin.app.calendar.hien_tai"_s, u"Hiện tại: {room_type}"_s,
                             {{u"room_type"_s, toJson(asStr(member(booking, "room_type")))}}),
                           colorSheet(AppColor::secondary)));
    _searchField = new QLineEdit;
    _searchField->setObjectName(u"transferSearch"_s);
    _searchField->setPlaceholderText(t(u"admin.app.calendar.tim_so_phong"_s, u"Tìm số phòng..."_s));
    _searchField->setAccessibleName(_searchField->placeholderText());
    _searchField->addAction(faIcon(0xF002), QLineEdit::LeadingPosition);
    connect(_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        _search = text;
        _rebuild();
    });
    _body->addWidget(_searchField);
    outer->addWidget(content);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *cancel = new WebButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), [this] { reject(); },
                                 {.color = AppColor::secondary, .outlined = true});
    cancel->setObjectName(u"transferCancel"_s);
    _ok = new WebButton(t(u"admin.app.calendar.chuyen"_s, u"Chuyển"_s), [this] {
        // The button is disabled until a room is chosen, and this check keeps the same rule for
        // the save itself.
        if (_selected)
            save();
    });
    _ok->setObjectName(u"transferOk"_s);
    _ok->setEnabled(false);
    actions->addWidget(cancel);
    actions->addWidget(_ok);
    outer->addLayout(actions);
    // Only a typed search is input to keep: with none, Escape closes at once.
    setAnswerButtons(_ok, cancel);
    // Fills the list for the first time; _body has to exist by now, as the list is added to it.
    _rebuild();
    _searchField->setFocus();
}

// Replaces only the list, so the search field keeps its text and cursor while the person types.
// The chosen room is not touched either: it stays chosen even when the search hides it.
void CalendarTransferDialog::_rebuild()
{
    // Deleting the widget also takes it out of the layout. The first call relies on _list starting
    // as null, for which delete does nothing.
    delete _list;
    const QString needle = _search.toLower();
    QList<boost::json::object> free, taken;
    for (const auto &r : _rooms) {
        // Matches any part of the number regardless of case: "1a" finds "201A". An empty search
        // keeps every room.
        if (!needle.isEmpty() && !asStr(member(r, "room_number")).toLower().contains(needle))
            continue;
        (isJsonTrue(member(r, "available")) ? free : taken).append(r);
    }
    if (free.isEmpty() && taken.isEmpty()) {
        auto *empty =
            plain(t(u"admin.app.calendar.khong_tim_thay_phong"_s, u"Không tìm thấy phòng"_s),
                  colorSheet(AppColor::secondary));
        empty->setObjectName(u"transferEmpty"_s);
        empty->setAlignment(Qt::AlignCenter);
        // The message takes the list's place in _list, so the next rebuild removes it the same
        // way.
        _list = empty;
        _body->addWidget(_list, 1);
        return;
    }
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    // Has to be set before _group runs, since that adds its rows here; the previous layout was
    // deleted with the old list.
    _listLayout = new QVBoxLayout(inner);
    _listLayout->setContentsMargins(0, 0, 0, 0);
    _listLayout->setSpacing(0);
    if (!free.isEmpty())
        _group(t(u"admin.app.calendar.con_trong"_s, u"Còn trống"_s), free, true);
    if (!taken.isEmpty())
        _group(t(u"admin.app.calendar.da_co_khach"_s, u"Đã có khách"_s), taken, false);
    // Pushes the rows to the top when they do not fill the height.
    _listLayout->addStretch();
    scroll->setWidget(inner);
    _list = scroll;
    _body->addWidget(_list, 1);
}

// Adds a caption with the number of rooms, then one row for each. Rows that cannot be selected are
// greyed and get no click handler.
void CalendarTransferDialog::_group(const QString &caption,
                                    const QList<boost::json::object> &entries, bool selectable)
{
    _listLayout->addWidget(
        plain(caption + u" ("_s + QString::number(entries.size()) + u')',
              u"color:%1;font-size:12px;font-weight:bold"_s.arg(AppColor::secondary.name())));
    for (const auto &entry : entries) {
        auto *line = new Line;
        line->setObjectName(u"transferRoom_"_s + asStr(member(entry, "room_number")));
        line->setAccessibleName(asStr(member(entry, "room_number")));
        // Compared by id because _selected is a copy, not a reference into the list.
        const bool chosen = selectable && _selected && idOf(*_selected) == idOf(entry);
        if (chosen)
            line->setStyleSheet(u"QFrame#%1 { background:#E3F2FD; }"_s.arg(line->objectName()));
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(12, 8, 12, 8);
        const QString grey = selectable ? QString() : colorSheet(AppColor::secondary);
        auto *number =
            plain(asStr(member(entry, "room_number")), grey + u"font-size:16px;font-weight:bold"_s);
        number->setFixedWidth(56);
        row->addWidget(number);
        row->addWidget(plain(asStr(member(entry, "room_type_name")), grey), 1);
        const bool same = isJsonTrue(member(entry, "same_type"));
        WebBadge *badge;
        // Taken comes before the type: such a room shows only that it is occupied, while a free
        // one shows whether its type matches the booking.
        if (!selectable)
            badge = new WebBadge(t(u"admin.app.calendar.da_co_khach"_s, u"Đã có khách"_s),
                                 AppColor::secondary);
        else if (same)
            badge = new WebBadge(t(u"admin.app.calendar.cung_loai"_s, u"Cùng loại"_s),
                                 AppColor::success);
        else
            badge = new WebBadge(t(u"admin.app.calendar.khac_loai"_s, u"Khác loại"_s),
                                 AppColor::warning, AppColor::text);
        row->addWidget(badge);
        if (selectable)
            line->onClick = [this, entry] {
                _selected = entry;
                _ok->setEnabled(true);
                // The rebuild deletes the very row whose mouse event is still running, so it is
                // queued until that event has returned.
                QMetaObject::invokeMethod(
                    this, [this] { _rebuild(); }, Qt::QueuedConnection);
            };
        _listLayout->addWidget(line);
    }
}
