// The room and rate mapping dialog: per hotel room type a block of rows, each joining a hotel
// rate plan to a room and a rate of one property on a channel. Ids are typed until the
// channel's lists are fetched, then picked from drop-downs.

#include "core/base/api_client.h"

#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/latest_load.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/list_parts.h"
#include "core/frames/scrim_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/error_card.h"
#include "core/kit/form_kit.h"
#include "core/kit/ui_kit.h"
#include "modules/pms/channels/channel_parts.h"
#include "modules/pms/channels/channel_setup.h"
#include "modules/pms/pms_repository.h"

#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds the dialog that joins hotel room types to the rooms and rates of one channel property.
// The loaded rows become shared MapRow objects grouped by room type; the cells write straight into
// these objects and _render builds the widgets anew from them, so the rows, not the widgets, hold
// the state. Fetching and clearing go through the action runner, saving through the frame's own
// save. The save button gets its handler only once a load has ended without error. Coroutines
// watch the dialog's lifetime and leave its fields alone once that has ended.
constexpr int kMappingMaxWidth = 1040;
constexpr int kMappingMaxHeight = 720;
constexpr int kMappingPctWidth = 70;
constexpr int kMappingRemoveWidth = 40;
constexpr char32_t kMappingBedGlyph = 0xF236;

// One mapping row.
struct MapRow {
    // 0 stands for no plan: it is the key of the dash in _planCell and the fallback for an id that
    // does not read as an integer.
    qint64 planId = 0;
    // The ids are kept as typed, spaces included, and trimmed where they are compared or sent.
    QString roomId;
    QString roomLabel;
    QString rateId;
    QString rateLabel;
    // Kept as text so that half-typed input such as "-" or "1," survives a redraw; it becomes a
    // number only in _saveRows.
    QString rateAdjustPct = u"0"_s;

    // Plan, labels and percentage do not count. A row holding only those is skipped by the save
    // and does not keep its room type from being treated as emptied.
    bool isEmpty() const { return roomId.trimmed().isEmpty() && rateId.trimmed().isEmpty(); }
};
using MapRowPtr = std::shared_ptr<MapRow>;

qint64 mappingInt(const json::value &v)
{
    return asInt(v).value_or(0);
}

QString pctText(double value)
{
    // Negative zero compares equal to 0, so it shows as "0" too.
    return value == 0 ? u"0"_s : realText(value);
}

// Only the stretches of "-?[0-9.,]": digits, points and commas, a minus sign only right
// before one of them.
QString pctFiltered(const QString &text)
{
    // One match is one character with at most one minus before it: "a-5%" gives "-5", "--5" gives
    // "-5" and "5-" gives "5".
    static const QRegularExpression allowed(u"-?[0-9.,]"_s);
    QString out;
    auto it = allowed.globalMatch(text);
    while (it.hasNext())
        out += it.next().captured();
    return out;
}

// While typing, a minus at the very end also stays: a negative number is typed sign first.
QString pctTyping(const QString &text)
{
    QString out = pctFiltered(text);
    // The filter's result cannot end in a minus, so the sign is not doubled: "-" filters to
    // nothing and comes back as "-", and "5-" stays "5-" until the save filters it again.
    if (text.endsWith(u'-'))
        out += u'-';
    return out;
}

// An integer when the text reads as one, else a real number when it reads as one, else 0.
json::value pctValue(const QString &typed)
{
    // A decimal comma counts as a point, so "-2,5" is read as -2.5. With a thousands mark,
    // "1,000.5" becomes "1.000.5", matches neither pattern and ends as 0.
    const QString text = QString(typed.trimmed()).replace(u',', u'.').trimmed();
    static const QRegularExpression whole(u"^[+-]?[0-9]+$"_s);
    bool ok = false;
    if (whole.match(text).hasMatch()) {
        // A digit run too long for 64 bits leaves ok false and falls through to the real number
        // below.
        const qint64 n = text.toLongLong(&ok, 10);
        if (ok)
            return n;
    }
    // At least one digit is required, so "." alone does not match and ends as 0.
    static const QRegularExpression real(
        u"^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"_s);
    if (real.match(text).hasMatch()) {
        const double d = text.toDouble(&ok);
        // JSON has no infinity, so a digit run too large even for a double also ends as 0.
        if (ok && std::isfinite(d))
            return d;
    }
    return qint64(0);
}

// The name "Deluxe" with the code "DLX" gives "Deluxe (DLX)"; without a code the name stands
// alone.
QString typeLabel(const json::object &type)
{
    const QString code = fieldText(type, "room_type_code");
    QString label = fieldText(type, "name");
    if (!code.isEmpty())
        label += u" ("_s + code + u')';
    return label;
}

// Channel entries keyed by their id text, in first-met order; a later duplicate id gives the
// label.
FormDropdown<QString>::Options channelChoices(const QList<json::object> &items,
                                              const QString &current, const QString &currentLabel)
{
    FormDropdown<QString>::Options out;
    for (const json::object &item : items) {
        const QString id = fieldText(item, "id");
        QString name = fieldText(item, "name");
        // An entry without a name shows its id, so that it can still be told from the others.
        if (name.isEmpty())
            name = id;
        // Ids 7, 9, 7 give two entries: 7 keeps its first place and takes the name of the third
        // item.
        bool replaced = false;
        for (auto &entry : out)
            if (entry.first == id) {
                entry.second = name;
                replaced = true;
            }
        if (!replaced)
            out.append({id, name});
    }
    // The row's present id stays in the list even when the channel does not name it; otherwise the
    // drop-down would have no entry for the value the row holds.
    if (!current.isEmpty()) {
        bool listed = false;
        for (const auto &entry : std::as_const(out))
            listed = listed || entry.first == current;
        if (!listed)
            out.append({current, currentLabel.isEmpty() ? current : currentLabel});
    }
    return out;
}

QString labelOf(const FormDropdown<QString>::Options &options, const QString &key)
{
    for (const auto &entry : options)
        if (entry.first == key)
            return entry.second;
    return {};
}

QHash<QString, QString> namesById(const QList<json::object> &items)
{
    QHash<QString, QString> out;
    // A later duplicate id overwrites the earlier name, as in channelChoices. A missing name stays
    // empty here, and _fetchChannel skips empty names.
    for (const json::object &item : items)
        out.insert(fieldText(item, "id"), fieldText(item, "name"));
    return out;
}

QString mappingTitle(const QString &label)
{
    return t(u"admin.app.channel_setup.anh_xa_phong"_s, u"Ánh xạ phòng — {label}"_s,
             {{u"label"_s, toJson(label)}});
}

QString fetchedText(qsizetype rooms, qsizetype rates)
{
    return t(u"admin.app.channel_setup.da_lay_phong_goi_gia"_s,
             u"Đã lấy {rooms} phòng, {rates} gói giá từ kênh."_s,
             {{u"rooms"_s, qint64(rooms)}, {u"rates"_s, qint64(rates)}});
}

QString clearQuestion(const QString &name)
{
    return t(u"admin.app.channel_setup.xoa_anh_xa_cua_phong"_s,
             u"Xóa toàn bộ ánh xạ của \"{name}\"?"_s, {{u"name"_s, toJson(name)}});
}

QLabel *mappingText(const QString &text, const QColor &color, bool bold = false, qreal px = 13)
{
    auto *label = new QLabel(text);
    // Room type names pass through here; as plain text, a name that holds markup shows as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(kitFont(px, bold ? QFont::Bold : QFont::Normal));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLineEdit *mappingLine(const QString &name, const QString &text, const QString &hint,
                       std::function<void(const QString &)> edited)
{
    // The text is set before textChanged is connected, so filling a field during a redraw does not
    // count as an edit.
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(hint);
    edit->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    QObject::connect(edit, &QLineEdit::textChanged, edit, std::move(edited));
    return edit;
}

// The header, the footer and the scroll area live as long as the dialog, while the content of the
// scroll area is replaced by each _render. State that must outlive a redraw therefore belongs in a
// row object or a field of this class, not in a cell.
class MappingDialog : public ScrimDialog {
public:
    MappingDialog(PmsRepository *repo, QString provider, QString label, QString propertyId,
                  QString subtitle, QWidget *parent)
        : ScrimDialog(u"channelMappingPanel"_s, panelWidthFor(parent), parent), _repo(repo),
          _provider(std::move(provider)), _label(std::move(label)),
          _propertyId(std::move(propertyId)), _subtitle(std::move(subtitle))
    {
        setObjectName(u"channelMappingDialog"_s);
        const QString title = mappingTitle(_label);
        setWindowTitle(title);
        setAccessibleName(title);
        QFrame *card = panel();
        // 48 pixels of the window's height stay free: a window 700 high gives 652, one 1000 high
        // gives the cap of 720.
        const int height = parent ? std::min(kMappingMaxHeight, parent->window()->height() - 48)
                                  : kMappingMaxHeight;
        card->setMaximumHeight(height);
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(20, 16, 20, 12);
        column->setSpacing(10);

        auto *header = new QHBoxLayout;
        auto *titles = new QVBoxLayout;
        titles->setSpacing(2);
        QLabel *heading = plainLabel(title, kitFont(18, QFont::Bold), card);
        heading->setObjectName(u"mappingTitle"_s);
        titles->addWidget(heading);
        QStringList under;
        if (!_subtitle.isEmpty())
            under << _subtitle;
        under << _propertyId;
        QLabel *sub = mappingText(under.join(u" · "_s), AppColor::secondary, false, 12);
        sub->setObjectName(u"mappingSubtitle"_s);
        titles->addWidget(sub);
        header->addLayout(titles, 1);
        // Without a fetch _fetch stays null, which _render tests before it touches the button.
        if (_canFetch()) {
            _fetch = new WebButton(
                t(u"admin.app.channel_setup.lay_phong_tu_kenh"_s, u"Lấy phòng & gói giá từ kênh"_s),
                {}, {.icon = Glyph::download}, card);
            _fetch->setObjectName(u"mappingFetch"_s);
            header->addWidget(_fetch, 0, Qt::AlignTop);
        }
        column->addLayout(header);
        column->addWidget(divider());

        _scroll = new QScrollArea(card);
        _scroll->setObjectName(u"mappingBody"_s);
        _scroll->setFrameShape(QFrame::NoFrame);
        _scroll->setWidgetResizable(true);
        _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // 150 pixels are set aside for what surrounds the rows: a card 720 high leaves them 570.
        // In a very low window they still get 160.
        _bodyLimit = std::max(160, height - 150);
        column->addWidget(_scroll, 1);
        column->addWidget(divider());

        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        _close = textButton(t(u"admin.app.common.dong"_s, u"Đóng"_s), card);
        _close->setObjectName(u"mappingClose"_s);
        // Connected to reject, not done, so that the busy test there applies to this button as
        // well.
        connect(_close, &QPushButton::clicked, this, &MappingDialog::reject);
        buttons->addWidget(_close);
        _save = new WebButton(t(u"admin.app.channel_setup.luu_anh_xa"_s, u"Lưu ánh xạ"_s), {},
                              {.icon = Glyph::floppyDisk}, card);
        _save->setObjectName(u"mappingSave"_s);
        buttons->addWidget(_save);
        column->addLayout(buttons);
        setAnswerButtons(_save, _close);
        // Only the work is handed over here; the button gets its handler in _render, which
        // withholds it during a load and after an error.
        setSave([this] { return _saveRows(); });
        // The runner must exist before the first _render, which gives it the fetch, save and row
        // buttons to hold.
        _runner = channelDialogActions(this, [this] { return _reloadCleared(); });
        _runner->hold(_close);

        // _loading is still true at this point, so this first draw shows the spinner while the
        // load is started below.
        _render();
        runDetached(
            _load(), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
    }

    // Ended before the members are destroyed, so that a coroutine resumed later finds its watch
    // expired and does not touch them.
    ~MappingDialog() override { _life.end(); }

    // Closing without the save button still tells the opener about saves made before.
    void done(int result) override { ScrimDialog::done(_changed ? Accepted : result); }

    void reject() override
    {
        // While a fetch or delete runs the call is dropped and the dialog stays open, so the
        // result still has a place to show.
        if (!_runner->busy())
            ScrimDialog::reject();
    }

protected:
    void savingChanged(bool saving) override
    {
        ScrimDialog::savingChanged(saving);
        // A QPointer turns null when its button is destroyed, so a button that has gone since it
        // was listed is skipped.
        for (const QPointer<WebButton> &button : std::as_const(_rowButtons))
            if (button)
                button->setEnabled(!saving);
    }

private:
    static int panelWidthFor(QWidget *parent)
    {
        // Static, because it runs while the base class is being constructed and no member of this
        // class exists yet. A window 1000 wide gives 952; without a parent the width is the full
        // 1040.
        return parent ? std::min(kMappingMaxWidth, parent->window()->width() - 48)
                      : kMappingMaxWidth;
    }

    static QFrame *divider()
    {
        auto *line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        line->setStyleSheet(colorSheet(AppColor::border));
        return line;
    }

    // For "hls" no fetch button is made, so the channel lists stay empty and rooms and rates
    // remain typed ids.
    bool _canFetch() const { return _provider != u"hls"_s; }
    // For "beds24" the fetch skips the rate plan request and the rate cell is a single text field
    // with the hint "price1".
    bool _hasRatePlans() const { return _provider != u"beds24"_s; }

    // The rows are made again with every redraw, unknown to the frame's watch of typed input.
    void _edited() { markEdited(); }

    // A button of the rows: off while the save or a fetch or delete runs.
    void _holdRowButton(WebButton *button)
    {
        _rowButtons.append(button);
        _runner->hold(button);
        // A button built while a save is already running has missed the savingChanged call that
        // switched the others off, so it is switched off here.
        if (saving())
            button->setEnabled(false);
    }

    // Only the latest load's answer or failure shows; any failure, also an answer of another
    // shape, stands in place of the rows with "Thử lại".
    QCoro::Task<> _load()
    {
        return _loads.load(_repo->channelMapping(_provider, _propertyId), _life,
                           [this](std::optional<json::object> answer, const QString &error) {
                               // Cleared before _take, which sets it again when the answer has an
                               // unexpected shape.
                               _error.reset();
                               if (answer)
                                   _take(*answer);
                               else
                                   _error = error;
                               _loading = false;
                               _render();
                               // Comes after the draw, so that the rows just loaded count as
                               // unedited.
                               markUnchanged();
                           });
    }

    void _take(const json::object &answer)
    {
        const auto types = channelStrictObjects(member(answer, "room_types"));
        const auto plans = channelStrictObjects(member(answer, "rate_plans"));
        const auto rows = channelStrictObjects(member(answer, "rows"));
        // All three lists are tested before any field is written, so an unreadable answer leaves
        // nothing half filled. _addStoredRow only appends, and this keeps a later retry from
        // adding rows twice.
        if (!types || !plans || !rows) {
            _error = unreadableAnswerText();
            return;
        }
        _hotelRoomTypes = *types;
        _hotelRatePlans = *plans;
        for (const json::object &r : *rows)
            _addStoredRow(r);
    }

    void _retry()
    {
        // Back to the loading state: the spinner replaces the error card, and the save button
        // stays without a handler until the answer is in.
        _loading = true;
        _error.reset();
        _render();
        runDetached(
            _load(), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
    }

    void _addStoredRow(const json::object &r)
    {
        auto row = std::make_shared<MapRow>();
        row->planId = mappingInt(member(r, "pms_rate_plan_id"));
        row->roomId = fieldText(r, "channel_room_type_id");
        row->roomLabel = fieldText(r, "channel_room_type_name");
        row->rateId = fieldText(r, "channel_rate_plan_id");
        row->rateLabel = fieldText(r, "channel_rate_plan_name");
        row->rateAdjustPct = pctText(asDouble(member(r, "rate_adjust_pct")));
        const qint64 typeId = mappingInt(member(r, "room_type_id"));
        _rowsOf(typeId).append(row);
        // A type whose stored rows have only blank ids is not noted, so leaving it blank does not
        // make _saveRows send a delete for it.
        if (!row->isEmpty() && !_stored.contains(typeId))
            _stored.append(typeId);
    }

    // After a delete whose answer was lost: the room types it may have cleared show what the
    // server holds for them; rows typed for other room types stay as they are.
    QCoro::Task<> _reloadCleared()
    {
        auto alive = _life.watch();
        // Taken and emptied in one step, so that an id noted from now on belongs to the next
        // reload.
        const QList<qint64> types = std::exchange(_mayBeCleared, {});
        // Set before the request: the delete may have gone through, and the opener must hear of it
        // even if this reload fails.
        _changed = true;
        // Copies in the coroutine's own frame stay valid during the request even if the dialog is
        // destroyed meanwhile.
        PmsRepository *repo = _repo;
        const QString provider = _provider;
        const QString propertyId = _propertyId;
        const json::object answer = co_await repo->channelMapping(provider, propertyId);
        if (alive.expired())
            co_return;
        // Tested before any row is dropped, so an unreadable answer leaves the rows on screen as
        // they were.
        const auto rows = channelStrictObjects(member(answer, "rows"));
        if (!rows)
            throw UnreadableAnswer();
        for (const qint64 typeId : types) {
            _rowsOf(typeId).clear();
            _stored.removeAll(typeId);
        }
        // With 7 as the only noted type, the answer's rows for 7 are added again, while its rows
        // for 9 are passed over because the dialog still holds its own.
        for (const json::object &r : *rows)
            if (types.contains(mappingInt(member(r, "room_type_id"))))
                _addStoredRow(r);
        _render();
    }

    // The way to reach a type's rows when adding some: it also enters a new type in _order, which
    // the save and the fetch walk. A row added to _rows alone would never be sent. The reference
    // holds only until _rows next changes.
    QList<MapRowPtr> &_rowsOf(qint64 typeId)
    {
        // Must come before the subscript below, which inserts the missing key and would make this
        // test useless.
        if (!_rows.contains(typeId))
            _order.append(typeId);
        return _rows[typeId];
    }

    // A failed request is the runner's, which tells it as a check's: the fetch stores nothing.
    QCoro::Task<> _fetchChannel()
    {
        auto alive = _life.watch();
        PmsRepository *repo = _repo;
        const QString provider = _provider;
        const QString propertyId = _propertyId;
        const json::object rooms = co_await repo->channelFetchRoomTypes(provider, propertyId);
        if (alive.expired())
            co_return;
        // A request can succeed and its answer still report a refusal. Then the channel's message
        // is shown and the lists from an earlier fetch stay in use.
        if (!isJsonTrue(member(rooms, "success"))) {
            showSnack(this, fieldText(rooms, "message"), {.error = true});
            co_return;
        }
        QList<json::object> rates;
        if (_hasRatePlans()) {
            const json::object plans = co_await repo->channelFetchRatePlans(provider, propertyId);
            if (alive.expired())
                co_return;
            if (!isJsonTrue(member(plans, "success"))) {
                showSnack(this, fieldText(plans, "message"), {.error = true});
                co_return;
            }
            rates = channelObjects(member(plans, "data"));
        }
        // Stored only when both answers are in, so a failed rate request does not leave new rooms
        // beside old rates.
        _channelRoomTypes = channelObjects(member(rooms, "data"));
        _channelRatePlans = rates;
        const QHash<QString, QString> roomNames = namesById(_channelRoomTypes);
        const QHash<QString, QString> rateNames = namesById(_channelRatePlans);
        for (const qint64 typeId : std::as_const(_order))
            for (const MapRowPtr &row : std::as_const(_rows[typeId])) {
                // A label is replaced only by a name that is not empty; a row whose id the channel
                // does not list keeps the label it had.
                if (const QString n = roomNames.value(row->roomId.trimmed()); !n.isEmpty())
                    row->roomLabel = n;
                if (const QString n = rateNames.value(row->rateId.trimmed()); !n.isEmpty())
                    row->rateLabel = n;
            }
        // With the lists filled, _roomCell and _rateCell now build drop-downs in place of the text
        // fields.
        _render();
        showSnack(this, fetchedText(_channelRoomTypes.size(), _channelRatePlans.size()));
    }

    // The type is taken by value: the button whose handler passed it may be gone before the
    // coroutine resumes.
    QCoro::Task<> _clearType(json::object type)
    {
        auto alive = _life.watch();
        const QString title = t(u"admin.app.channel_setup.xoa_anh_xa"_s, u"Xóa ánh xạ"_s);
        const QString question = clearQuestion(typeLabel(type));
        const bool yes = co_await confirmDialog(this, title, question);
        // The question can stay open longer than the dialog lives, hence the second test.
        if (!yes || alive.expired())
            co_return;
        PmsRepository *repo = _repo;
        const QString provider = _provider;
        const QString propertyId = _propertyId;
        const qint64 typeId = mappingInt(member(type, "id"));
        co_await repo->channelDeleteMapping(provider, typeId, propertyId);
        if (alive.expired())
            co_return;
        // Reached only after the delete has succeeded; a failure throws above and leaves the rows
        // in place. Rows typed for this type but not yet saved go as well, and leaving _stored
        // spares the next save a second delete.
        _rows.remove(typeId);
        _order.removeAll(typeId);
        _stored.removeAll(typeId);
        _changed = true;
        _render();
    }

    QCoro::Task<> _saveRows()
    {
        auto alive = _life.watch();
        QList<json::object> mappings;
        for (const qint64 typeId : std::as_const(_order))
            for (const MapRowPtr &row : std::as_const(_rows[typeId])) {
                if (row->isEmpty())
                    continue;
                json::object o;
                o["room_type_id"] = typeId;
                o["pms_rate_plan_id"] = row->planId;
                o["channel_room_type_id"] = toJson(row->roomId.trimmed());
                o["channel_room_type_name"] = toJson(row->roomLabel.trimmed());
                o["channel_rate_plan_id"] = toJson(row->rateId.trimmed());
                o["channel_rate_plan_name"] = toJson(row->rateLabel.trimmed());
                // Filtered once more because the typed text may still end in a lone minus: "5-" is
                // sent as 5.
                o["rate_adjust_pct"] = pctValue(pctFiltered(row->rateAdjustPct));
                mappings.append(std::move(o));
            }
        // A room type whose stored rows were all removed sends no row: its mapping is deleted,
        // so that what is saved is what the dialog shows.
        QList<qint64> emptied;
        for (const qint64 typeId : std::as_const(_stored)) {
            // If type 7 had two stored rows and both were removed, its list is empty, kept stays
            // false and 7 joins emptied. Blank rows left in the list do not change that.
            bool kept = false;
            for (const MapRowPtr &row : _rows.value(typeId))
                kept = kept || !row->isEmpty();
            if (!kept)
                emptied.append(typeId);
        }
        // With nothing to send and nothing to delete, the save fails with a message instead of
        // reporting success.
        if (mappings.isEmpty() && emptied.isEmpty())
            throw ApiException(t(u"admin.app.channel_setup.chua_co_dong_anh_xa"_s,
                                 u"Chưa có dòng ánh xạ nào để lưu."_s));
        PmsRepository *repo = _repo;
        const QString provider = _provider;
        const QString propertyId = _propertyId;
        // The rows go out before the deletes, so a failed save throws here and no mapping has been
        // deleted yet. An empty list is not sent.
        if (!mappings.isEmpty())
            co_await repo->channelSaveMapping(provider, propertyId, mappings);
        for (const qint64 typeId : std::as_const(emptied)) {
            co_await repo->channelDeleteMapping(provider, typeId, propertyId);
            if (alive.expired())
                co_return;
            // Noted after each delete, not once at the end: if a later one throws, a repeated save
            // does not send this one again, and closing the dialog still reports the change.
            _stored.removeAll(typeId);
            _changed = true;
        }
        if (alive.expired())
            co_return;
        showSnack(this, t(u"admin.app.channel_setup.da_luu_anh_xa"_s, u"Đã lưu ánh xạ."_s));
    }

    void _render()
    {
        // The redraw replaces the focused cell, so the focus is remembered by object name and
        // given below to the new widget of that name.
        const QString focused = focusWidget() ? focusWidget()->objectName() : QString();
        // The buttons of the old content are forgotten here; the new ones enter the list through
        // _holdRowButton as they are built.
        _rowButtons.clear();
        QWidget *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 4, 8, 4);
        column->setSpacing(12);
        if (_loading) {
            column->addWidget(loadingSpinnerRow(24));
        } else if (_error) {
            column->addWidget(errorCard(*_error, [this] { _retry(); }));
        } else {
            if (_hotelRoomTypes.isEmpty()) {
                QLabel *none = mappingText(t(u"admin.app.channel_setup.chua_co_loai_phong"_s,
                                             u"Khách sạn chưa có loại phòng nào."_s),
                                           AppColor::secondary);
                none->setObjectName(u"mappingNoTypes"_s);
                column->addWidget(none);
            }
            for (const json::object &type : std::as_const(_hotelRoomTypes))
                column->addWidget(_typeBlock(type));
        }
        column->addStretch(1);
        // 40 is the sum of the card's left and right margins of 20 each, so the content is fitted
        // to the width it really gets.
        channelFitScroll(_scroll, content, panel()->width() - 40, _bodyLimit);

        if (_fetch) {
            _fetch->setOnPressed(_loading ? std::function<void()>() : [this] {
                _runner->run([this] { return _fetchChannel(); }, {.purpose = Purpose::check});
            });
            _holdRowButton(_fetch);
        }
        // While loading or after an error the rows do not show what the server holds, so there is
        // nothing fit to save.
        _save->setOnPressed(_loading || _error ? std::function<void()>() : [this] { save(); });
        // _fetchChannel and _clearType call _render while the runner is still busy with them, so a
        // redraw must not leave the button enabled.
        if (_runner->busy() || saving())
            _save->setEnabled(false);
        _runner->hold(_save);
        if (!focused.isEmpty())
            if (auto *again = content->findChild<QWidget *>(focused); again && again->isEnabled())
                again->setFocus();
    }

    QWidget *_typeBlock(const json::object &type)
    {
        const qint64 typeId = mappingInt(member(type, "id"));
        const QString tag = QString::number(typeId);
        // The list is a copy but its pointers share the rows, so an edit in a cell reaches _rows.
        // Unlike the subscript, value() adds no entry for a type without rows.
        const QList<MapRowPtr> rows = _rows.value(typeId);
        auto *block = new QFrame;
        block->setObjectName(u"mappingType_"_s + tag);
        // The selector names this one frame. Labels are frames too in Qt, and a bare border rule
        // would be drawn around them as well.
        block->setStyleSheet(
            u"QFrame#mappingType_%1 { border:1px solid %2; border-radius:4px; }"_s.arg(
                tag, AppColor::border.name()));
        auto *column = new QVBoxLayout(block);
        column->setContentsMargins(12, 10, 12, 10);
        column->setSpacing(8);

        auto *header = new QHBoxLayout;
        header->setSpacing(8);
        QLabel *bed = mappingText(faGlyph(kMappingBedGlyph), AppColor::secondary);
        bed->setFont(faFont(14));
        header->addWidget(bed);
        QLabel *name = mappingText(typeLabel(type), AppColor::text, true, 14);
        name->setObjectName(u"mappingTypeName_"_s + tag);
        header->addWidget(name, 1);
        auto *add =
            new WebButton(t(u"admin.app.channel_setup.them_dong"_s, u"Thêm dòng"_s), {},
                          {.icon = Glyph::plus, .color = AppColor::primary, .outlined = true});
        add->setObjectName(u"mappingAdd_"_s + tag);
        // The new row starts with blank ids and "0" percent; left like that, it is skipped by
        // _saveRows.
        add->setOnPressed([this, typeId] {
            _rowsOf(typeId).append(std::make_shared<MapRow>());
            _edited();
            _render();
        });
        _holdRowButton(add);
        header->addWidget(add);
        if (!rows.isEmpty()) {
            auto *clear =
                new WebButton(t(u"admin.app.channel_setup.xoa_anh_xa"_s, u"Xóa ánh xạ"_s), {},
                              {.icon = Glyph::trash, .color = AppColor::danger, .outlined = true});
            clear->setObjectName(u"mappingClear_"_s + tag);
            clear->setOnPressed([this, type, typeId] {
                // When it stays unknown whether the delete went through, the type is noted for
                // _reloadCleared, which the constructor gave to the runner.
                _runner->run([this, type] { return _clearType(type); },
                             {.whenMaybeDone = [this, typeId] { _mayBeCleared.append(typeId); }});
            });
            _holdRowButton(clear);
            header->addWidget(clear);
        }
        column->addLayout(header);

        if (rows.isEmpty()) {
            QLabel *none =
                mappingText(t(u"admin.app.channel_setup.chua_anh_xa"_s, u"Chưa ánh xạ."_s),
                            AppColor::secondary);
            none->setObjectName(u"mappingEmpty_"_s + tag);
            column->addWidget(none);
            return block;
        }
        // The headings and the rows share this function, so the stretches 3, 4, 4 and the fixed
        // widths of 70 and 40 pixels keep the columns in line. The heading passes an empty widget
        // for the remove button.
        const auto cells = [](QWidget *a, QWidget *b, QWidget *c, QWidget *d, QWidget *e) {
            auto *line = new QHBoxLayout;
            line->setSpacing(8);
            line->addWidget(a, 3);
            line->addWidget(b, 4);
            line->addWidget(c, 4);
            d->setFixedWidth(kMappingPctWidth);
            line->addWidget(d, 0, Qt::AlignTop);
            e->setFixedWidth(kMappingRemoveWidth);
            line->addWidget(e, 0, Qt::AlignTop);
            return line;
        };
        const auto heading = [](const QString &text) {
            return mappingText(text, AppColor::secondary, true, 12);
        };
        column->addLayout(cells(
            heading(t(u"admin.app.channel_manager.goi_gia_pms"_s, u"Gói giá PMS"_s)),
            heading(t(u"admin.app.channel_manager.phong_tren_kenh"_s, u"Phòng trên kênh"_s)),
            heading(_hasRatePlans() ? t(u"admin.app.channel_manager.goi_gia_tren_kenh"_s,
                                        u"Gói giá trên kênh"_s)
                                    : t(u"admin.app.channel_setup.truong_gia"_s, u"Trường giá"_s)),
            heading(t(u"admin.app.channel_manager.rate_adjust_pct"_s, u"Adj%"_s)), new QWidget));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const MapRowPtr &row = rows.at(i);
            // Type 7 and its first row give "7_0". The number is the present position, so after
            // that row is removed the next one takes the name, and the focus restored by _render
            // lands there.
            const QString name = tag + u'_' + QString::number(i);
            column->addLayout(cells(_planCell(row, name), _roomCell(row, name),
                                    _rateCell(row, name), _pctCell(row, name),
                                    _removeButton(typeId, row, name)));
        }
        return block;
    }

    QWidget *_planCell(const MapRowPtr &row, const QString &name)
    {
        // The dash has the key 0, which a new row holds, so it shows first; picking it clears the
        // plan.
        FormDropdown<qint64>::Options options{{0, u"—"_s}};
        options.append(idOptions(_hotelRatePlans, row->planId));
        auto *box =
            formDropdown<qint64>(row->planId, options, [this, row](std::optional<qint64> v) {
                // No redraw follows, since no other cell depends on the plan.
                row->planId = v.value_or(0);
                _edited();
            });
        box->setObjectName(u"mapPlan_"_s + name);
        box->setAccessibleName(t(u"admin.app.channel_manager.goi_gia_pms"_s, u"Gói giá PMS"_s));
        return box;
    }

    // Two text fields, the id above its display name.
    QWidget *_idNameCells(const QString &prefix, const QString &name, QString MapRow::*id,
                          QString MapRow::*label, const QString &idHint, const MapRowPtr &row)
    {
        // The member pointers choose the fields, so rooms and rates share this code. The prefix
        // "mapRoom" and the name "7_0" give "mapRoomId_7_0" and "mapRoomLabel_7_0".
        auto *cell = new QWidget;
        auto *stack = new QVBoxLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        // The handler only stores the text. A redraw at this point would replace the field while
        // it is being typed in.
        stack->addWidget(mappingLine(prefix + u"Id_"_s + name, (*row).*id, idHint,
                                     [this, row, id](const QString &s) {
                                         (*row).*id = s;
                                         _edited();
                                     }));
        stack->addWidget(
            mappingLine(prefix + u"Label_"_s + name, (*row).*label,
                        t(u"admin.app.channel_setup.ten_hien_thi"_s, u"Tên hiển thị"_s),
                        [this, row, label](const QString &s) {
                            (*row).*label = s;
                            _edited();
                        }));
        return cell;
    }

    QWidget *_choiceCell(const QString &objectName, const QString &accessible,
                         const QList<json::object> &items, const MapRowPtr &row,
                         QString MapRow::*id, QString MapRow::*label)
    {
        // The option keys are compared whole, so an id typed with a stray space must be trimmed to
        // find its entry.
        const QString current = ((*row).*id).trimmed();
        const FormDropdown<QString>::Options options =
            channelChoices(items, current, (*row).*label);
        // A blank id is passed as no value, which shows the dash. The handler holds a copy of the
        // options because the local list is gone by the time a choice is made, and it writes id
        // and label together so that the two match.
        auto *box = formDropdown<QString>(
            current.isEmpty() ? std::nullopt : std::optional<QString>(current), options,
            [this, row, id, label, options](std::optional<QString> v) {
                (*row).*id = v.value_or(QString());
                (*row).*label = v ? labelOf(options, *v) : QString();
                _edited();
                // The chosen room decides which rates _rateCell offers, so a redraw is needed. It
                // is queued because it replaces this very drop-down, whose handler is still
                // running.
                QMetaObject::invokeMethod(
                    this, [this] { _render(); }, Qt::QueuedConnection);
            },
            {.emptyLabel = u"—"_s});
        box->setObjectName(objectName);
        box->setAccessibleName(accessible);
        return box;
    }

    QWidget *_roomCell(const MapRowPtr &row, const QString &name)
    {
        const QString accessible =
            t(u"admin.app.channel_manager.phong_tren_kenh"_s, u"Phòng trên kênh"_s);
        // Before a fetch, or after one that brought no rooms, the id can only be typed.
        if (_channelRoomTypes.isEmpty())
            return _idNameCells(
                u"mapRoom"_s, name, &MapRow::roomId, &MapRow::roomLabel,
                t(u"admin.app.channel_setup.id_phong_tren_kenh"_s, u"ID phòng trên kênh"_s), row);
        return _choiceCell(u"mapRoom_"_s + name, accessible, _channelRoomTypes, row,
                           &MapRow::roomId, &MapRow::roomLabel);
    }

    QWidget *_rateCell(const MapRowPtr &row, const QString &name)
    {
        if (!_hasRatePlans()) {
            // This cell has no label field: a rate label that came with the stored row is kept and
            // sent back as it was.
            auto *edit = mappingLine(u"mapRateId_"_s + name, row->rateId, u"price1"_s,
                                     [this, row](const QString &s) {
                                         row->rateId = s;
                                         _edited();
                                     });
            // Replaces the name mappingLine took from the hint, as "price1" alone does not say
            // what the field is.
            edit->setAccessibleName(t(u"admin.app.channel_setup.truong_gia"_s, u"Trường giá"_s));
            return edit;
        }
        if (_channelRatePlans.isEmpty())
            return _idNameCells(
                u"mapRate"_s, name, &MapRow::rateId, &MapRow::rateLabel,
                t(u"admin.app.channel_setup.id_goi_gia_tren_kenh"_s, u"ID gói giá trên kênh"_s),
                row);
        const QString room = row->roomId.trimmed();
        QList<json::object> candidates;
        // With room 12 chosen, the plans of room 12 and those without an owner are offered, while
        // a plan of room 15 is left out.
        for (const json::object &plan : std::as_const(_channelRatePlans)) {
            const QString owner = fieldText(plan, "room_type_id");
            if (owner.isEmpty() || owner == room)
                candidates.append(plan);
        }
        // When no plan fits the chosen room, the whole list is offered instead of an empty
        // drop-down.
        if (candidates.isEmpty())
            candidates = _channelRatePlans;
        // A rate picked before the room was changed stays selected even if it was filtered out,
        // because channelChoices appends the row's present id.
        return _choiceCell(
            u"mapRate_"_s + name,
            t(u"admin.app.channel_manager.goi_gia_tren_kenh"_s, u"Gói giá trên kênh"_s), candidates,
            row, &MapRow::rateId, &MapRow::rateLabel);
    }

    QWidget *_pctCell(const MapRowPtr &row, const QString &name)
    {
        auto *cell = new QWidget;
        auto *line = new QHBoxLayout(cell);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(2);
        auto *edit = new QLineEdit(row->rateAdjustPct);
        edit->setObjectName(u"mapPct_"_s + name);
        edit->setPlaceholderText(u"0"_s);
        edit->setAccessibleName(t(u"admin.app.channel_manager.rate_adjust_pct"_s, u"Adj%"_s));
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        QObject::connect(
            edit, &QLineEdit::textChanged, this, [this, edit, row](const QString &text) {
                // setText below fires this handler again from within itself. The second run finds
                // nothing left to filter, so it stops there.
                const QString kept = pctTyping(text);
                if (kept != text) {
                    // Worked out before setText, which moves the cursor to the end. Typing x after
                    // "12" gives a text of 3 and a kept text of 2 characters, so the cursor goes
                    // from 3 back to 2.
                    const int cursor = edit->cursorPosition() - int(text.size() - kept.size());
                    edit->setText(kept);
                    edit->setCursorPosition(std::max(0, cursor));
                }
                row->rateAdjustPct = kept;
                _edited();
            });
        line->addWidget(edit, 1);
        line->addWidget(mappingText(u"%"_s, AppColor::secondary));
        return cell;
    }

    QWidget *_removeButton(qint64 typeId, const MapRowPtr &row, const QString &name)
    {
        auto *remove = new WebButton(
            {}, {}, {.icon = Glyph::xmark, .color = AppColor::danger, .outlined = true});
        remove->setObjectName(u"mapRemove_"_s + name);
        remove->setToolTip(t(u"admin.app.channel_setup.bo_dong"_s, u"Bỏ dòng"_s));
        remove->setAccessibleName(remove->toolTip());
        remove->setOnPressed([this, typeId, row] {
            // Pointers are compared, so only this row goes even if another holds the same values.
            // The type keeps its empty list and its place in _stored, by which _saveRows sees that
            // its mapping must be deleted.
            _rows[typeId].removeAll(row);
            _edited();
            // Queued so that the press is finished before the redraw replaces the button it came
            // from.
            QMetaObject::invokeMethod(
                this, [this] { _render(); }, Qt::QueuedConnection);
        });
        _holdRowButton(remove);
        return remove;
    }

    PageLifetime _life;
    PmsRepository *_repo;
    QString _provider;
    QString _label;
    QString _propertyId;
    QString _subtitle;

    QList<json::object> _hotelRoomTypes;
    QList<json::object> _hotelRatePlans;
    // Room type ids in the order their first row was added; _rows is a hash and has no order of
    // its own.
    QList<qint64> _order;
    // Shared pointers, because the handlers in the cells hold their row independently of the list
    // it stands in.
    QHash<qint64, QList<MapRowPtr>> _rows;
    QList<qint64> _stored; // room types with rows that map something on the server
    // Filled only by _fetchChannel; while a list is empty, the cells that use it are text fields.
    QList<json::object> _channelRoomTypes;
    QList<json::object> _channelRatePlans;
    // While set, the error card stands in place of the rows.
    std::optional<QString> _error;
    bool _loading = true;
    LatestLoad _loads;
    // Set once a delete has gone through, or may have.
    bool _changed = false;
    ActionRunner *_runner;
    // The room types whose delete went out without a readable answer, for the reload after it.
    QList<qint64> _mayBeCleared;
    QList<QPointer<WebButton>> _rowButtons;

    WebButton *_fetch = nullptr;
    QScrollArea *_scroll;
    int _bodyLimit = 300;
    QPushButton *_close;
    WebButton *_save;
};

} // namespace

QCoro::Task<DialogEnd> showChannelMappingDialog(QWidget *context, PmsRepository *repo,
                                                QString label, QString propertyId, QString provider,
                                                QString subtitle)
{
    // The dialog is sized to the whole window around the context widget. Without a context it has
    // no parent and uses the largest size, 1040 by at most 720.
    QWidget *window = context ? context->window() : nullptr;
    QPointer<MappingDialog> dialog =
        new MappingDialog(repo, std::move(provider), std::move(label), std::move(propertyId),
                          std::move(subtitle), window);
    co_return co_await openSavingDialog(dialog.data());
}
