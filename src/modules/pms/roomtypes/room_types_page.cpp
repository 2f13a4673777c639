/*
 * Shows the room types as cards that unfold into a table of their rooms, and starts the create,
 * edit, delete, import and cleaning actions. ListFrame loads the types with their rooms, the
 * loaded callback stores them in _types and _currency, and _typeCards builds the cards from these,
 * so the callback has to run first. Room type forms, deletes and cleaning switches run through
 * _writes, which also holds their buttons; room forms, the content page and the import start
 * through _start. _push and _delete load the list again after a change, while _fold and
 * _toggleCleaning update the screen in place.
 */
#include "modules/pms/roomtypes/room_types_page.h"

#include "core/a11y/widget_accessible.h"
#include "core/base/api_client.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/form_page.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/pms/data/pms_csv_import_dialog.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/roomtypes/room_form_page.h"
#include "modules/pms/roomtypes/room_labels.h"
#include "modules/pms/roomtypes/room_type_content_page.h"
#include "modules/pms/roomtypes/room_type_form_page.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// A room's cleaning badge that switches the state when clicked; repainted in place after the
// server's answer.
class RoomCleaningBadge : public QPushButton {
public:
    RoomCleaningBadge(const QString &label, const BadgeStyle &style) : _style(style)
    {
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        setBadge(label, style);
    }
    // Also called on a badge already on screen: the new label may need another width, so the
    // layout is told, and the repaint covers a change of colour alone.
    void setBadge(const QString &label, const BadgeStyle &style)
    {
        setText(label);
        setAccessibleName(label);
        _style = style;
        updateGeometry();
        update();
    }
    const BadgeStyle &badgeStyle() const { return _style; }
    // Four pixels more than the badge each way: paintEvent draws it at (2, 2), which leaves a
    // two-pixel margin on every side for the focus ring.
    QSize sizeHint() const override { return badgeSize(text()) + QSize(4, 4); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Draws the whole button itself without calling the base class, so the focus mark has to be
    // drawn here as well.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintBadge(p, QRect(QPoint(2, 2), badgeSize(text())), text(), _style);
        if (hasFocus()) {
            p.setPen(QPen(AppColor::primary, 1.5));
            p.setBrush(Qt::NoBrush);
            // The inset is half the pen's width of 1.5, which keeps the full stroke inside the
            // widget instead of clipping its outer half.
            p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        }
    }

private:
    BadgeStyle _style;
};

namespace {

constexpr char32_t kRoomTypesBed = 0xF236;
constexpr char32_t kRoomTypesPhotos = 0xF302;
constexpr QColor kRoomTypesDarkGrey = AppColor::frame;

// The header row of a room type card: one target that folds and unfolds the card, by mouse or
// by Space and Enter. Buttons inside it take their own clicks.
class RoomTypeFoldHeader : public QWidget {
public:
    explicit RoomTypeFoldHeader(std::function<void()> onFold) : _onFold(std::move(onFold))
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Folds on release, and only with the pointer still inside, so a press can be called off
        // by dragging away.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            event->accept();
            // The callback replaces the card that contains this header, so nothing here may rely
            // on the header's place in the page afterwards.
            _onFold();
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }
    // The base class would ignore the press and let it travel on to the parent; accepting it keeps
    // the click with this header.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter, so
        // both are tested.
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
            event->key() == Qt::Key_Enter) {
            event->accept();
            _onFold();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setPen(QPen(AppColor::primary, 1));
        // A one-pixel outline covers one pixel more than the rectangle's width and height. For a
        // header 300 wide, a width of 299 paints columns 0 to 299, and the right edge stays
        // visible.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    std::function<void()> _onFold;
};

QString roomTypesCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

QString roomTypesText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.rooms."_s + key, fallback, params);
}

// A state outside the three known ones, an empty one included, gets the neutral colour. The
// warning fill is the one that also sets a text colour.
BadgeStyle cleaningStyle(const QString &state)
{
    if (state == u"clean")
        return {AppColor::success};
    if (state == u"dirty")
        return {AppColor::danger};
    if (state == u"in_progress")
        return {AppColor::warning, AppColor::text};
    return {AppColor::secondary};
}

// A type without a status counts as active. The header badge and activeTypes() both ask here, so a
// type shown as active is also offered in the room forms.
bool typeActive(const json::object &type)
{
    return asFlag(member(type, "status"), true);
}

} // namespace

// The runner's callback uses _list, which is created further down in the body; nothing may start a
// write before that. An empty `pick` is replaced by pickLocalFile, so _pick can be passed on
// without a check.
RoomTypesPage::RoomTypesPage(ModuleContext ctx, QString key, PmsRepository &repo,
                             PickFileFunction pick, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(repo),
      _pick(pick ? std::move(pick) : PickFileFunction(pickLocalFile)),
      _writes(new ActionRunner(this, [this] { return _list->load(); }))
{
    setObjectName(u"roomTypesPage"_s);
    QList<QWidget *> actions;
    // The one permission covers both buttons; whether rooms may be imported as well is decided
    // later, in _openImport.
    if (_ctx.can(u"pms.room_types.create"_s)) {
        auto *add = new WebButton(
            roomTypesCommon(u"them_loai_phong"_s, u"Thêm loại phòng"_s),
            [this] { _writes->run([this] { return _push(new RoomTypeFormPage(_repo)); }); },
            {.icon = Glyph::plus});
        add->setObjectName(u"addRoomTypeButton"_s);
        _writes->hold(add);
        auto *import = new WebButton(
            roomTypesText(u"nhap_csv"_s, u"Nhập CSV"_s), [this] { _start(_openImport()); },
            {.icon = Glyph::upload, .color = AppColor::success, .outlined = true});
        import->setObjectName(u"importRoomsButton"_s);
        actions << add << import;
    }

    QVBoxLayout *column = listPageColumn(this, {16, 16, 16, 20}, 16);
    column->addWidget(
        new PageHeader(roomTypesCommon(u"quan_ly_phong"_s, u"Quản lý phòng"_s), actions));
    // The page number is ignored, as the repository answers with all types at once and wholeList
    // wraps them as a single page.
    _list = new ListFrame(
        [this](qint64) {
            return readAs<PmsRepository::RoomTypesWithRooms>(
                _repo.roomTypesWithRooms(), [](PmsRepository::RoomTypesWithRooms answer) {
                    ListPage shown = wholeList(std::move(answer.types));
                    // ListPage carries rows and an answer object, so the currency travels in the
                    // latter; the loaded callback below reads it back under the same key.
                    shown.answer["currency"] = toJson(answer.currency);
                    return shown;
                });
        },
        [this](const ListPage &) { return _typeCards(); });
    // Stores the rows before any card is built: _typeCards dereferences _types without checking
    // it.
    _list->setOnLoaded([this](const ListPage &shown) {
        _types = shown.rows;
        _currency = asStr(member(shown.answer, "currency"));
    });
    column->addWidget(_list);
    column->addStretch(1);
    // The first load comes last, once the loaded callback is set and the list stands in the
    // layout.
    reload();
}

RoomTypesPage::~RoomTypesPage()
{
    // Expires the watches held by suspended coroutines, each of which tests its own after an await
    // before it touches the page.
    _life.end();
}

// For tasks outside _writes: they do not hold the row buttons while they run, and a failure is
// shown as an error notice on this page.
void RoomTypesPage::_start(QCoro::Task<> task)
{
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

void RoomTypesPage::reload()
{
    _list->reload();
}

// Empty until the first load has answered. The room forms call this when their button is clicked,
// so they get the types as last loaded, not as they were when the card was built.
QList<json::object> RoomTypesPage::activeTypes() const
{
    QList<json::object> out;
    if (_types)
        for (const json::object &type : *_types)
            if (typeActive(type))
                out.append(type);
    return out;
}

QWidget *RoomTypesPage::_typeCards()
{
    // Both maps name widgets of the previous build. They are emptied first so that a fold or a
    // cleaning answer cannot reach a card that has been replaced.
    _cards.clear();
    _cleaningBadges.clear();
    // Stays null when there are no types; _fold tests it before it swaps a card.
    _cardsLayout = nullptr;
    if (_types->isEmpty()) {
        auto *text = plainTextLabel(
            roomTypesCommon(u"chua_co_loai_phong_nao"_s, u"Chưa có loại phòng nào."_s), {},
            {.style = colorSheet(AppColor::secondary)});
        text->setObjectName(u"noRoomTypes"_s);
        return new WebCard(text);
    }
    auto *cards = new QWidget;
    cards->setObjectName(u"typeCards"_s);
    _cardsLayout = new QVBoxLayout(cards);
    _cardsLayout->setContentsMargins({});
    _cardsLayout->setSpacing(12);
    for (const json::object &type : *_types)
        _cardsLayout->addWidget(_typeCard(type));
    return cards;
}

QWidget *RoomTypesPage::_typeCard(const json::object &type)
{
    const qint64 id = rowId(type).value_or(0);
    // The fold state is kept by id and not in the widget, so an unfolded card is unfolded again
    // after the list has been loaded anew.
    const bool open = _unfolded.contains(id);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins({});
    column->setSpacing(10);
    column->addWidget(_typeHeader(type, id, open));
    // The rooms are built only for an open card; a folded one has no table, no room buttons and no
    // cleaning badges.
    if (open) {
        auto *line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(colorSheet(AppColor::border));
        column->addWidget(line);
        column->addWidget(_roomsBody(type, id));
    }
    auto *card = new WebCard(inner, {.accent = AppColor::primary, .padding = {16, 12, 16, 12}});
    card->setObjectName(u"typeCard_"_s + QString::number(id));
    setAccessibleRowKey(card, fieldText(type, "name"));
    // Replaces the entry of an earlier card with this id, so after a fold the map names the new
    // card.
    _cards.insert(id, card);
    return card;
}

QWidget *RoomTypesPage::_typeHeader(const json::object &type, qint64 id, bool open)
{
    const QString name = fieldText(type, "name");
    auto *header = new RoomTypeFoldHeader([this, id] { _fold(id); });
    header->setObjectName(u"typeHeader_"_s + QString::number(id));
    header->setAccessibleName(name);
    // The description is set only while the card is open, which lets a screen reader tell an open
    // header from a folded one.
    header->setAccessibleDescription(open ? roomTypesText(u"phong_thuc_te"_s, u"Phòng thực tế"_s)
                                          : QString());
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(10);

    auto *bed = new QLabel(faGlyph(kRoomTypesBed));
    bed->setFont(faFont(18));
    bed->setStyleSheet(colorSheet(AppColor::primary));
    row->addWidget(bed, 0, Qt::AlignTop);

    auto *texts = new QWidget;
    auto *flow = new FlowLayout(10, 6, texts);
    flow->setContentsMargins({});
    auto *title = new QLabel;
    // Names are typed by users; as plain text, any markup in them is shown literally and not
    // interpreted.
    title->setTextFormat(Qt::PlainText);
    title->setFont(kitFont(17, QFont::DemiBold));
    title->setObjectName(u"typeName"_s);
    // The cut is measured with the label's own font, so the font has to be set before this line. A
    // name wider than 420 pixels ends in an ellipsis, and the tooltip keeps it whole.
    title->setText(title->fontMetrics().elidedText(name, Qt::ElideRight, 420));
    title->setToolTip(name);
    flow->addWidget(title);
    const QString code = fieldText(type, "room_type_code");
    if (!code.isEmpty())
        flow->addWidget(new WebBadge(code, argb(0xFFE9ECEF), AppColor::text));
    const QString bedType = fieldText(type, "bed_type");
    if (!bedType.isEmpty())
        flow->addWidget(plainTextLabel(bedType, {}, {.style = colorSheet(AppColor::secondary)}));
    const qint64 occupancy = asInt(member(type, "max_occupancy")).value_or(0);
    flow->addWidget(plainTextLabel(roomTypesText(u"toi_da"_s, u"Tối đa: {max_occupancy}"_s,
                                                 {{u"max_occupancy"_s, json::value(occupancy)}}),
                                   {}, {.style = colorSheet(AppColor::secondary)}));
    // The amount and its "per night" suffix share one widget, so the flow layout cannot break the
    // line between them.
    auto *price = new QWidget;
    auto *priceRow = new QHBoxLayout(price);
    priceRow->setContentsMargins({});
    priceRow->setSpacing(0);
    auto *amount =
        plainTextLabel(formatCurrency(member(type, "base_price"), _currency), {},
                       {.style = u"color: %1; font-weight: bold;"_s.arg(AppColor::success.name())});
    amount->setObjectName(u"typePrice"_s);
    priceRow->addWidget(amount);
    priceRow->addWidget(plainTextLabel(roomTypesText(u"dem"_s, u" /đêm"_s), {},
                                       {.style = colorSheet(AppColor::secondary)}));
    flow->addWidget(price);
    const bool active = typeActive(type);
    auto *status = new WebBadge(active ? roomTypesCommon(u"hoat_dong"_s, u"Hoạt động"_s)
                                       : roomTypesText(u"ngung"_s, u"Ngừng"_s),
                                active ? AppColor::success : AppColor::secondary);
    status->setObjectName(u"typeStatus"_s);
    flow->addWidget(status);
    row->addWidget(texts, 1);

    const QString idText = QString::number(id);
    QList<QWidget *> buttons;
    // A type without a usable id offers nothing that would address record 0.
    if (id > 0 && _ctx.can(u"pms.room_types.manage"_s)) {
        buttons.append(
            _iconBtn(kRoomTypesPhotos, AppColor::info,
                     roomTypesText(u"anh_tien_nghi"_s, u"Ảnh & tiện nghi"_s),
                     u"typeContentButton_"_s + idText, [this, id, name] {
                         // Goes through _start and not _writes, so the other row buttons stay
                         // usable while the content page is open.
                         _start(_push(new RoomTypeContentPage(_repo, _ctx, id, name, _pick)));
                     }));
        buttons.append(_iconBtn(Glyph::pen, AppColor::warning,
                                roomTypesCommon(u"sua_loai_phong"_s, u"Sửa loại phòng"_s),
                                u"typeEditButton_"_s + idText, [this, type] {
                                    // The record is captured by value: _types is replaced at each
                                    // load, and a reference into it would then dangle.
                                    _writes->run([this, type] {
                                        return _push(new RoomTypeFormPage(_repo, type));
                                    });
                                }));
    }
    if (id > 0 && _ctx.can(u"pms.room_types.delete"_s)) {
        buttons.append(
            _iconBtn(Glyph::trash, AppColor::danger,
                     roomTypesText(u"xoa_loai_phong_2"_s, u"Xoá loại phòng"_s),
                     u"typeDeleteButton_"_s + idText, [this, id, name] {
                         const QString message =
                             roomTypesText(u"xoa_loai_phong"_s, u"Xoá loại phòng \"{name}\"?"_s,
                                           {{u"name"_s, toJson(name)}});
                         // The type's name is already in the message, so the question names the
                         // record whose button was pressed, even if the list changes before it is
                         // answered.
                         _writes->run([this, id, message] {
                             return _delete(
                                 roomTypesText(u"xoa_loai_phong_2"_s, u"Xoá loại phòng"_s), message,
                                 [this, id] { return _repo.deleteRoomType(id); },
                                 roomTypesText(u"da_xoa_loai_phong"_s, u"Đã xoá loại phòng."_s));
                         });
                     }));
    }
    row->addWidget(listRowActions(buttons));
    auto *chevron = new QLabel(faGlyph(open ? Glyph::chevronUp : Glyph::chevronDown));
    chevron->setObjectName(u"typeChevron"_s);
    chevron->setFont(faFont(14));
    chevron->setStyleSheet(colorSheet(AppColor::secondary));
    row->addWidget(chevron);
    return header;
}

QWidget *RoomTypesPage::_roomsBody(const json::object &type, qint64 id)
{
    auto *body = new QWidget;
    body->setObjectName(u"roomsBody_"_s + QString::number(id));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins({});
    column->setSpacing(8);
    auto *heading = new QHBoxLayout;
    auto *title = plainTextLabel(roomTypesText(u"phong_thuc_te"_s, u"Phòng thực tế"_s));
    title->setFont(kitFont(15, QFont::DemiBold));
    heading->addWidget(title);
    heading->addStretch(1);
    if (_ctx.can(u"pms.rooms.create"_s)) {
        auto *add =
            new WebButton(roomTypesCommon(u"them_phong"_s, u"Thêm phòng"_s),
                          [this, id] { _start(_push(new RoomFormPage(_repo, activeTypes(), id))); },
                          {.icon = Glyph::plus, .color = AppColor::primary, .outlined = true});
        add->setObjectName(u"addRoomButton_"_s + QString::number(id));
        heading->addWidget(add);
    }
    column->addLayout(heading);

    // Without either permission the action cells stay blank; the column itself remains, so the
    // table has the same five columns for everyone.
    const bool hasActions = _ctx.can(u"pms.rooms.manage"_s) || _ctx.can(u"pms.rooms.delete"_s);
    QList<WebRow> rows;
    const QList<json::object> rooms = asList(member(type, "rooms"));
    rows.reserve(rooms.size());
    for (const json::object &room : rooms) {
        const QString floor = fieldText(room, "floor");
        // The cells must keep the order of the column heads given to the table below: number,
        // floor, status, cleaning, actions.
        rows.append({WebCell::plain(fieldText(room, "room_number"), {}, QFont::DemiBold),
                     WebCell(floor.isEmpty() ? u"-"_s : floor),
                     _statusBadge(fieldText(room, "status")), _cleaningBadge(room),
                     hasActions ? WebCell::widget(_roomActions(room)) : WebCell()});
    }
    auto *table =
        new WebTable({{roomTypesCommon(u"so_phong"_s, u"Số phòng"_s), 2},
                      {roomTypesCommon(u"tang"_s, u"Tầng"_s), 1},
                      {roomTypesCommon(u"trang_thai"_s, u"Trạng thái"_s), 2},
                      {roomTypesCommon(u"ve_sinh"_s, u"Vệ sinh"_s), 2},
                      {roomTypesCommon(u"thao_tac"_s, u"Thao tác"_s), 2}},
                     std::move(rows),
                     {.emptyText = roomTypesText(u"chua_co_phong_nao"_s, u"Chưa có phòng nào."_s)});
    table->setObjectName(u"roomsTable_"_s + QString::number(id));
    column->addWidget(table);
    return body;
}

QWidget *RoomTypesPage::_roomActions(const json::object &room)
{
    // A room without a usable id offers nothing that would address record 0.
    const std::optional<qint64> roomId = rowId(room);
    // The fallback 0 never reaches a button's name, as both buttons below require an id.
    const QString idText = QString::number(roomId.value_or(0));
    QList<QWidget *> buttons;
    if (roomId && _ctx.can(u"pms.rooms.manage"_s)) {
        buttons.append(
            _iconBtn(Glyph::pen, AppColor::warning, roomTypesCommon(u"sua_phong"_s, u"Sửa phòng"_s),
                     u"roomEditButton_"_s + idText, [this, room] {
                         // No type id is passed here, unlike for a new room: the room's own record
                         // is handed over instead.
                         _start(_push(new RoomFormPage(_repo, activeTypes(), std::nullopt, room)));
                     }));
    }
    if (roomId && _ctx.can(u"pms.rooms.delete"_s)) {
        const QString number = fieldText(room, "room_number");
        const qint64 id = *roomId;
        buttons.append(_iconBtn(
            Glyph::trash, AppColor::danger, roomTypesText(u"xoa_phong_2"_s, u"Xoá phòng"_s),
            u"roomDeleteButton_"_s + idText, [this, id, number] {
                const QString message = roomTypesText(u"xoa_phong"_s, u"Xoá phòng {room_number}?"_s,
                                                      {{u"room_number"_s, toJson(number)}});
                _writes->run([this, id, message] {
                    return _delete(
                        roomTypesText(u"xoa_phong_2"_s, u"Xoá phòng"_s), message,
                        [this, id] { return _repo.deleteRoom(id); },
                        roomTypesText(u"da_xoa_phong"_s, u"Đã xoá phòng."_s));
                });
            }));
    }
    return listRowActions(buttons);
}

WebCell RoomTypesPage::_statusBadge(const QString &status) const
{
    const QString label = roomLabelOf(roomStatusLabels(), status);
    // A status outside these three takes the neutral colour.
    const QColor fill = status == u"available"     ? AppColor::success
                        : status == u"occupied"    ? AppColor::danger
                        : status == u"maintenance" ? kRoomTypesDarkGrey
                                                   : AppColor::secondary;
    return WebCell::badge(label, fill);
}

WebCell RoomTypesPage::_cleaningBadge(const json::object &room)
{
    const QString state = fieldText(room, "cleaning_status");
    const QString label = roomLabelOf(cleaningLabels(), state);
    const BadgeStyle style = cleaningStyle(state);
    const std::optional<qint64> roomId = rowId(room);
    // Without the calendar permission or a room id the state is shown as a plain badge that cannot
    // be clicked.
    if (!_ctx.can(u"pms.calendar.manage"_s) || !roomId)
        return WebCell::badge(label, style.color, style.textColor);
    auto *badge = new RoomCleaningBadge(label, style);
    badge->setObjectName(u"cleaningBadge_"_s + QString::number(*roomId));
    const qint64 id = *roomId;
    // Captures the room's id and not the badge, because the card may be rebuilt while the request
    // runs; _toggleCleaning finds the current badge by that id.
    connect(badge, &QPushButton::clicked, this,
            [this, id] { _writes->run([this, id] { return _toggleCleaning(id); }); });
    _writes->hold(badge);
    _cleaningBadges.insert(id, badge);
    return WebCell::widget(badge);
}

// Every icon button of the type headers and room rows is made here, so each of them is held while
// a write runs.
QWidget *RoomTypesPage::_iconBtn(char32_t glyph, const QColor &fill, const QString &tip,
                                 const QString &name, std::function<void()> onPressed)
{
    WebButton *button = listRowButton(glyph, fill, tip, name, std::move(onPressed));
    // A form opened or a record deleted while a delete runs could meet a record that is gone.
    _writes->hold(button);
    return button;
}

void RoomTypesPage::_fold(qint64 id)
{
    // The state is switched before anything else, since _typeCard reads _unfolded to decide
    // whether to build the rooms. If there is no card to swap, the new state still applies at the
    // next build.
    if (_unfolded.contains(id))
        _unfolded.remove(id);
    else
        _unfolded.insert(id);
    // Read before _typeCard runs, which overwrites this entry with the new card.
    QWidget *old = _cards.value(id);
    if (!old || !_cardsLayout || !_types)
        return;
    for (const json::object &type : *_types) {
        if (asInt(member(type, "id")).value_or(0) != id)
            continue;
        // Has to be asked while the old header is still in place. Without handing focus on, a
        // keyboard user would lose their position with each fold.
        const bool hadFocus = old->findChild<QWidget *>(u"typeHeader_"_s + QString::number(id)) ==
                              QApplication::focusWidget();
        QWidget *card = _typeCard(type);
        // replaceWidget returns the old layout item, which the caller owns and must delete; the
        // old card itself is not deleted by this.
        delete _cardsLayout->replaceWidget(old, card);
        old->hide();
        // The fold was started from an event handler of the header inside this card, so deleting
        // it at once would destroy an object whose code is still running. Until the event loop
        // removes it, the hidden card takes no space.
        old->deleteLater();
        if (hadFocus)
            if (auto *header = card->findChild<QWidget *>(u"typeHeader_"_s + QString::number(id)))
                header->setFocus(Qt::OtherFocusReason);
        return;
    }
}

QCoro::Task<> RoomTypesPage::_toggleCleaning(qint64 roomId)
{
    auto alive = _life.watch();
    const QString state = co_await _repo.toggleHousekeeping(roomId);
    if (alive.expired() || !_types)
        co_return;
    // Writes the new state into the loaded records too. Otherwise folding and unfolding the card,
    // which rebuilds it from _types, would bring the old state back.
    for (json::object &type : *_types) {
        json::value *rooms = type.if_contains("rooms");
        if (!rooms || !rooms->is_array())
            continue;
        for (json::value &room : rooms->get_array()) {
            // asInt gives an empty optional for a missing id, which equals no room id, so such a
            // room is passed over.
            if (room.is_object() && asInt(member(room, "id")) == roomId)
                room.get_object()["cleaning_status"] = toJson(state);
        }
    }
    // Looked up only after the answer, when the map may name a newer badge than the one clicked; a
    // room without a badge needs no repaint, as _types already holds its state.
    if (RoomCleaningBadge *badge = _cleaningBadges.value(roomId))
        badge->setBadge(roomLabelOf(cleaningLabels(), state), cleaningStyle(state));
}

// The parameters are taken by value because the coroutine outlives the caller's temporaries: it is
// suspended while the question is open.
QCoro::Task<> RoomTypesPage::_delete(QString title, QString message, Action action, QString done)
{
    auto alive = _life.watch();
    const bool yes = co_await confirmDialog(this, title, message);
    // The page can go away while the question is open, so the watch is tested before the answer is
    // acted on.
    if (alive.expired() || !yes)
        co_return;
    // A failed delete throws here, which skips both the notice and the reload.
    co_await action();
    if (alive.expired())
        co_return;
    showSnack(this, done);
    // Awaited, so the delete counts as running until the list has answered and the held buttons do
    // not return beside the deleted record.
    co_await _list->load();
}

QCoro::Task<> RoomTypesPage::_push(QWidget *page)
{
    auto alive = _life.watch();
    const QVariant result = co_await pushPage(this, page);
    if (alive.expired())
        co_return;
    // Awaited: a form that may have saved holds its button until the list shows the server's.
    if (formPageEnd(result).changedServer())
        co_await _list->load();
}

QCoro::Task<> RoomTypesPage::_openImport()
{
    auto alive = _life.watch();
    json::object lookups;
    // Handles its own failure, so the notice depends on the page still being there, and the import
    // dialog is not opened without its lookups.
    try {
        lookups = co_await _repo.dataControl();
    } catch (const ApiException &e) {
        if (!alive.expired())
            showSnack(this, e.message(), {.error = true});
        co_return;
    }
    if (alive.expired())
        co_return;
    QList<json::object> hotels = asList(member(lookups, "hotels"));
    // Importing rooms creates rooms: it is offered only to those who may create them.
    const bool mayCreateRooms = _ctx.can(u"pms.rooms.create"_s);
    PmsCsvTypes types;
    // Of the kinds the server lists, just two are kept. With room_types, rooms and guests on
    // offer, a user who may not create rooms gets room_types alone.
    for (const json::object &entry : asList(member(lookups, "types"))) {
        const QString typeKey = fieldText(entry, "key");
        if (typeKey == u"room_types" || (typeKey == u"rooms" && mayCreateRooms))
            types.append({typeKey, fieldText(entry, "label")});
    }
    // If the answer names no usable kind, room types are still offered: the button that leads here
    // already required the right to create them.
    if (types.isEmpty())
        types.append({u"room_types"_s, u"Loại phòng"_s});
    // The dialog gets the page together with its watch, so it can tell when the page it belongs to
    // is gone.
    const PmsCsvImportHost host{.widget = this, .alive = alive};
    const bool imported = co_await showPmsCsvImportDialog(host, &_repo, std::move(hotels),
                                                          std::move(types), 0, _pick);
    if (alive.expired())
        co_return;
    // A cancelled import changes nothing, so the list is loaded again only after a completed one.
    if (imported)
        reload();
}
