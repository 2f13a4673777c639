/*
 * Shows prices, availability and other per-day room values by month or by date range, and lets
 * them be edited, saved and pushed to the sales channels. A choice in the controls goes through
 * _ask() to _change(), which asks before dropping pending edits, applies the choice and loads. The
 * answer replaces _data, and _redraw() rebuilds the controls from the page's fields. Cell entries
 * wait in _edits, keyed by room type, plan and date, until _save() sends them. Saves and pushes
 * run one at a time through _actions, and coroutines check a watch on _life after a wait before
 * they touch the page.
 */
#include "modules/pms/rates/rates_page.h"

#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/latest_load.h"
#include "core/desktop/notices.h"
#include "core/desktop/url_open.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/unsaved_input.h"
#include "core/kit/app_theme.h"
#include "core/kit/error_card.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/pms/pms_date_picker.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/pms_ui.h"
#include "modules/pms/rates/rates_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Sent as maxDays with a date range; the longest quick range button asks for the same number of
// days.
constexpr int kRangeDayLimit = 500;
const QColor kRatesGrey = AppColor::secondary;
const QColor kRatesTeal = argb(0xFF20C997);

// A small rounded toggle of the controls panel, in the look of its state.
QPushButton *ratesChip(const QString &text, bool on, const QString &onStyle,
                       std::function<void()> pressed)
{
    auto *chip = new QPushButton(text);
    // A click flips the checked state before the handler runs, so a handler must end in a redraw
    // even when the choice stays the same, or the chip would show a state the page does not have.
    chip->setCheckable(true);
    chip->setChecked(on);
    chip->setAccessibleName(text);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(u"QPushButton { border-radius:12px; padding:3px 10px; %1 }"_s.arg(
        on ? onStyle : u"background:white; color:#495057; border:1px solid #CED4DA;"_s));
    QObject::connect(chip, &QPushButton::clicked, chip,
                     [pressed = std::move(pressed)] { pressed(); });
    return chip;
}

QWidget *flowRow(const QList<QWidget *> &items)
{
    auto *row = new QWidget;
    auto *flow = new FlowLayout(8, 6, row);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : items)
        flow->addWidget(w);
    return row;
}

// The month filter and the keys of the month dropdown share this form: any day of March 2025 gives
// 2025-03.
QString monthKey(const QDate &d)
{
    return d.toString(u"yyyy-MM"_s);
}

// Texts with placeholders are made outside the coroutines (GCC 12 cannot keep an
// initializer list in a coroutine frame).
QString discardQuestion(qsizetype count)
{
    return t(u"admin.app.rates.co_o_da_sua_nhung_chua_luu_bo_cac"_s,
             u"Có {length} ô đã sửa nhưng chưa lưu. Bỏ các thay đổi này?"_s,
             {{u"length"_s, qint64(count)}});
}

QString savedPrefix(qint64 saved)
{
    // The space at the end matters: _push() puts its own message straight after this text.
    return t(u"admin.app.rates.da_luu_o_2"_s, u"Đã lưu {saved} ô. "_s, {{u"saved"_s, saved}});
}

QString savedNotice(qint64 saved, bool hasDirty)
{
    if (hasDirty)
        return t(
            u"admin.app.rates.da_luu_o_da_danh_dau_cho_dong_bo"_s,
            u"Đã lưu {saved} ô. Đã đánh dấu chờ đồng bộ lên kênh — bấm \"Đẩy lên kênh\" để gửi."_s,
            {{u"saved"_s, saved}});
    return t(u"admin.app.rates.da_luu_o"_s, u"Đã lưu {saved} ô."_s, {{u"saved"_s, saved}});
}

} // namespace

// Builds once the parts that live as long as the page: the value field, the grid, the labels and
// the card. The plans panel, tabs, controls and bulk bar come from _redraw(), which needs an
// answer first, so the page opens with a spinner while the first load runs.
RatesPage::RatesPage(ModuleContext ctx, QString key, PmsRepository &repo,
                     std::optional<QString> url, Clock today, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _url(std::move(url)), _clock(std::move(today)), _showItem(u"availability"_s),
      _bulkOp(u"set"_s)
{
    _actions = new ActionRunner(this, [this] { return _reloadAfterLoss(); });
    connect(_actions, &ActionRunner::busyChanged, this, [this](bool busy) {
        // Only the end of an action matters here: the key is dropped and the redraw gives the
        // buttons their usual labels back.
        if (busy)
            return;
        _busyKey.reset();
        _redraw();
    });
    setObjectName(u"ratesPage"_s);
    // Its pending cells are unsaved input the sign-in screen names after a session ends.
    setProperty(kHoldsForm, true);
    // Kept across redraws of the bulk bar, so what is typed survives every redraw.
    _bulkValue = new QLineEdit(this);
    _bulkValue->hide();
    // Only the clear button is adjusted while the person types; a full redraw would rebuild the
    // bar around the field at each key. The button has an action when there are pending edits or
    // some text.
    connect(_bulkValue, &QLineEdit::textChanged, this, [this] {
        if (_clearButton)
            _clearButton->setOnPressed(_edits.isEmpty() && _bulkValue->text().isEmpty()
                                           ? std::function<void()>()
                                           : std::function<void()>([this] {
                                                 _edits.clear();
                                                 _bulkValue->clear();
                                                 _redraw();
                                             }));
    });
    const QDate now = _today();
    // Kept as the first day of the month, so it can be compared with the dropdown's months and
    // moved by whole months without day overflow.
    _month = QDate(now.year(), now.month(), 1);
    _from = isoDate(now);
    // On 10 March 2025 the range starts as 2025-03-10 to 2025-03-31, so past days are left out.
    _to = isoDate(QDate(now.year(), now.month(), now.daysInMonth()));

    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 16, 16, 0);
    col->setSpacing(0);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageScroll(content));

    col->addWidget(new PageHeader(t(u"admin.app.rates.quan_ly_gia"_s, u"Quản lý giá"_s)));
    _errorCard = new ErrorCardSlot;
    col->addWidget(_errorCard);
    _spinner = loadingSpinnerRow(48);
    col->addWidget(_spinner);

    auto *body = new QWidget;
    _cardColumn = new QVBoxLayout(body);
    _cardColumn->setContentsMargins(0, 0, 0, 0);
    _cardColumn->setSpacing(0);

    auto *area = new QWidget;
    auto *areaColumn = new QVBoxLayout(area);
    areaColumn->setContentsMargins(16, 12, 16, 16);
    areaColumn->setSpacing(0);
    _grid = new RatesGrid;
    areaColumn->addWidget(_grid);
    _empty = plainTextLabel(t(u"admin.app.rates.khong_co_du_lieu"_s, u"Không có dữ liệu"_s), {},
                            {.style = colorSheet(AppColor::secondary)});
    _empty->setObjectName(u"ratesEmpty"_s);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setContentsMargins(30, 30, 30, 30);
    areaColumn->addWidget(_empty);
    areaColumn->addSpacing(12);
    auto *hintRow = new QHBoxLayout;
    hintRow->setSpacing(6);
    auto *info =
        plainTextLabel(faGlyph(Glyph::circleInfo), {}, {.style = colorSheet(AppColor::secondary)});
    info->setFont(faFont(13));
    hintRow->addWidget(info, 0, Qt::AlignTop);
    _hintLabel = plainTextLabel(
        {}, {}, {.style = u"color:%1;font-size:12.5px"_s.arg(AppColor::secondary.name())});
    _hintLabel->setObjectName(u"ratesHint"_s);
    _hintLabel->setWordWrap(true);
    hintRow->addWidget(_hintLabel, 1);
    if (_url && !_url->isEmpty()) {
        auto *web =
            new WebButton(t(u"admin.app.common.open_web"_s, u"Mở trên web"_s),
                          [this] { openWebAddress(this, _url.value_or(QString()), {}, true); },
                          {.color = kRatesGrey, .outlined = true});
        web->setObjectName(u"ratesOpenWeb"_s);
        hintRow->addWidget(web, 0, Qt::AlignTop);
    }
    areaColumn->addLayout(hintRow);
    // The only item added here. _redraw() inserts the plans, tabs, controls and bulk bar above it
    // at positions 0 to 3.
    _cardColumn->addWidget(area);

    _loadingMark = plainTextLabel(faGlyph(0xF110), {}, {.style = colorSheet(AppColor::primary)});
    _loadingMark->setObjectName(u"ratesLoadingMark"_s);
    _loadingMark->setFont(faFont(18));
    _loadingMark->setFixedSize(18, 18);
    // A child of the area but in none of its layouts, so it floats over the content and showing it
    // moves nothing. _redraw() places it by hand.
    _loadingMark->setParent(area);
    _loadingMark->setAccessibleName(t(u"admin.app.common.loading"_s, u"Đang tải"_s));

    _card = new WebCard(body, {.accent = AppColor::primary, .padding = {}});
    _card->setObjectName(u"ratesCard"_s);
    col->addWidget(_card);
    col->addSpacing(20);
    col->addStretch();

    connect(_grid, &RatesGrid::cellCommitted, this,
            [this](int row, int day, const QString &text) { _commitCell(row, day, text); });
    connect(_grid, &RatesGrid::toggleTapped, this, [this](int row, int day) {
        // The grid reports positions, which mean something only against the loaded rows and
        // headers.
        if (!_data || row >= _data->rows.size() || day >= _data->headers.size())
            return;
        const auto &r = _data->rows.at(row);
        const rates::RateEdit *edit =
            _edits.find(rates::editKey(r.roomTypeId, r.ratePlanId, _data->headers.at(day).date));
        // A pending edit wins over the loaded value, so a second tap undoes the first. With 0 on
        // the server, one tap makes a pending 1; the next gives 0 again and _putCell() drops the
        // edit.
        const double shown = edit ? edit->value : rates::loadedValue(r, day);
        _setCell(row, day, shown == 0 ? 1 : 0);
    });

    _redraw();
    _start(_load());
}

RatesPage::~RatesPage()
{
    // Ends the watches before the members go, so a coroutine that resumes later finds its watch
    // expired and leaves the page alone.
    _life.end();
}

bool RatesPage::isLoading() const
{
    // A recalculation is a write, not a load, but it shows the same loading mark.
    return _loading || _busyKey == u"recalc"_s;
}

bool RatesPage::holdsUnsavedInput() const
{
    // Only cell edits count; text left in the bulk value field does not.
    return !_edits.isEmpty();
}

// Writes the pending cells as a JSON array of objects with date, rp, rt and value.
// putBackUnsavedInput() reads the same four names, so both must change together.
QString RatesPage::unsavedInput() const
{
    json::array cells;
    for (const QString &key : _edits.keys()) {
        const rates::RateEdit &e = *_edits.find(key);
        cells.push_back(
            json::object{{"date", toJson(e.date)}, {"rp", e.rp}, {"rt", e.rt}, {"value", e.value}});
    }
    return QString::fromUtf8(jsonText(cells));
}

// Returns false only when the text is not a JSON array. Otherwise each cell is put among the
// pending edits under a key built anew from its ids and date, replacing an edit of the same cell
// and leaving the others. An id that cannot be read becomes 0. No loaded grid is needed, so this
// works before the first answer.
bool RatesPage::putBackUnsavedInput(const QString &input)
{
    const std::optional<json::value> cells = parseJson(input.toUtf8());
    if (!cells || !cells->is_array())
        return false;
    for (const json::object &c : asList(*cells)) {
        const QString date = asStr(member(c, "date"));
        const qint64 rp = asInt(member(c, "rp")).value_or(0);
        const qint64 rt = asInt(member(c, "rt")).value_or(0);
        _edits.put(rates::editKey(rt, rp, date),
                   {.date = date, .rp = rp, .rt = rt, .value = asDouble(member(c, "value"))});
    }
    _redraw();
    return true;
}

QDate RatesPage::_today() const
{
    // The clock handed to the constructor decides what today is; local time is used only without
    // one.
    return _clock ? _clock() : localToday();
}

QString RatesPage::_yearMonth() const
{
    return monthKey(_month);
}

bool RatesPage::_canEdit() const
{
    return _ctx.can(u"pms.rates.manage"_s);
}

// Only availability by month shows several room types at once. Every other view asks for one room
// type and one rate plan, which decides both the filter in _load() and the controls shown.
bool RatesPage::_multiRow() const
{
    return !_rangeMode && _showItem == u"availability"_s;
}

void RatesPage::_start(QCoro::Task<> task)
{
    // A failure that escapes the task is shown as an error notice, so callers need no handling of
    // their own.
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

void RatesPage::_run(QString busyKey, std::function<QCoro::Task<>()> write, Purpose purpose)
{
    // Checked before _busyKey is set, so a second press cannot take over the label of the action
    // still running.
    if (_actions->busy())
        return;
    _busyKey = std::move(busyKey);
    _actions->run(std::move(write), {.purpose = purpose});
}

// A newer load supersedes every earlier one, so edits never land on days of another month.
QCoro::Task<> RatesPage::_load()
{
    _loading = true;
    // Shows the loading state, and the choice just made, before the request goes out.
    _redraw();
    const bool single = !_multiRow();
    // Coming from availability there may be no chosen room type yet, so the first one is taken.
    // Before any answer there is no list to take it from, and the choice stays empty.
    if (single && !_roomTypeId && _data && !_data->roomTypes.isEmpty())
        _roomTypeId = _data->roomTypes.first().id;
    PmsRepository::RatesGridFilter filter;
    if (_rangeMode) {
        filter.dateFrom = _from;
        filter.dateTo = _to;
        filter.maxDays = kRangeDayLimit;
    } else {
        filter.yearMonth = _yearMonth();
    }
    if (single) {
        filter.roomTypeId = _roomTypeId;
        filter.ratePlanId = _ratePlanId;
    } else if (_data && !_roomTypeIds.isEmpty() && _roomTypeIds.size() < _data->roomTypes.size()) {
        // An empty list means every room type, so ids are sent only for a true part: 2 chosen of 5
        // are sent, 5 of 5 are not.
        filter.roomTypeIds = _roomTypeIds;
    }
    // The coroutine keeps its own copy, which stays the same while the request runs even if
    // another item is chosen meanwhile.
    const QString item = _showItem;
    QCoro::Task<RatesData> request = _repo->ratesGrid(item, filter);
    QCoro::Task<bool> loaded = _loads.run(
        std::move(request), _life.watch(),
        [this, single](RatesData data) {
            _data = std::move(data);
            // Tells _redraw() that the plans panel was built from an older answer.
            ++_dataStamp;
            _error.reset();
            // The choice follows what the answer holds. When the filter left the room type or plan
            // open, the dropdowns then show the ones the rows belong to.
            if (single && !_data->rows.isEmpty()) {
                _roomTypeId = _data->rows.first().roomTypeId;
                _ratePlanId = _data->rows.first().ratePlanId;
            }
            _loading = false;
            _redraw();
        },
        [this](const QString &message) {
            // _data and the pending edits stay as they were, so the last grid remains on screen
            // under the error card.
            _error = message;
            _loading = false;
            _redraw();
        });
    co_await std::move(loaded);
}

// The one path for changing what the grid shows. With pending edits it asks first, and a refusal
// leaves both the edits and the selection untouched, because `apply` has not run yet.
QCoro::Task<> RatesPage::_change(std::function<void()> apply)
{
    auto alive = _life.watch();
    if (!_edits.isEmpty()) {
        const QString title =
            t(u"admin.app.common.bo_thay_doi_chua_luu"_s, u"Bỏ thay đổi chưa lưu"_s);
        const QString message = discardQuestion(_edits.size());
        const bool discard = co_await confirmDialog(this, title, message);
        // The page may have been closed while the question was open.
        if (alive.expired())
            co_return;
        if (!discard) {
            _redraw(); // the control that asked shows the selection again
            co_return;
        }
    }
    apply();
    // An edit's key holds no item, and _save() sends every edit under the item now shown. Edits
    // kept across a change from availability to prices would be sent as prices.
    _edits.clear();
    _redraw();
    co_await _load();
}

// Lets plain click handlers start the change without being coroutines themselves.
void RatesPage::_ask(std::function<void()> apply)
{
    _start(_change(std::move(apply)));
}

// Picks one end of the date range and checks it against the other end before anything changes.
// Closing the picker without a day only redraws.
QCoro::Task<> RatesPage::_pickDay(bool start)
{
    auto alive = _life.watch();
    const QString field = start ? _from : _to;
    const std::optional<QDate> picked = co_await pickFieldDate(this, field, _today());
    if (alive.expired())
        co_return;
    if (!picked) {
        _redraw();
        co_return;
    }
    const QString day = isoDate(*picked);
    const QString from = start ? day : _from;
    const QString to = start ? _to : day;
    // ISO dates compare as text in date order, so no parsing is needed. With a start of
    // 2025-03-10, an end of 2025-03-05 is refused, while 2025-03-10 is accepted as a range of one
    // day.
    if (from > to) {
        showSnack(this,
                  t(u"admin.app.rates.ngay_bat_dau_sau_ngay_ket_thuc"_s,
                    u"Ngày bắt đầu phải trước hoặc bằng ngày kết thúc."_s),
                  {.error = true});
        _redraw();
        co_return;
    }
    // Named before the wait: GCC destroys a temporary handed to a co_await'ed call twice.
    std::function<void()> apply = [this, from, to] {
        _from = from;
        _to = to;
    };
    co_await _change(std::move(apply));
}

void RatesPage::_quickRange(int days)
{
    const auto [from, to] = rates::quickRange(_today(), days);
    // The bindings are copied into captures of their own, since the lambda runs after this method
    // has returned if the person is asked first.
    _ask([this, from = from, to = to] {
        _from = isoDate(from);
        _to = isoDate(to);
    });
}

void RatesPage::_toggleRoomType(qint64 id)
{
    // All of this runs inside `apply`, so refusing to drop the edits leaves the selection alone.
    _ask([this, id] {
        if (!_data)
            return;
        // An empty list stands for all types and must be written out before one can be taken away.
        // With types 1, 2 and 3, pressing 2 leaves 1 and 3.
        if (_roomTypeIds.isEmpty())
            for (const auto &type : _data->roomTypes)
                _roomTypeIds << type.id;
        if (_roomTypeIds.contains(id))
            _roomTypeIds.removeAll(id);
        else
            _roomTypeIds << id;
        // Back to the short form once every type is chosen: pressing 2 again makes three of three,
        // and the list is emptied. Taking away the last chosen type also leaves it empty, which
        // again means all.
        if (_roomTypeIds.size() >= _data->roomTypes.size())
            _roomTypeIds.clear();
    });
}

void RatesPage::_setCell(int row, int day, double value)
{
    _putCell(row, day, value);
    _redraw();
}

// Changes the pending edits without a redraw, so a caller that writes several cells can redraw
// once at the end.
void RatesPage::_putCell(int row, int day, double value)
{
    // A position outside the loaded grid is ignored.
    if (!_data || row < 0 || day < 0 || row >= _data->rows.size() || day >= _data->headers.size())
        return;
    const RatesData::Row &r = _data->rows.at(row);
    const QString date = _data->headers.at(day).date;
    const QString key = rates::editKey(r.roomTypeId, r.ratePlanId, date);
    // An edit equal to the server's value is no edit. With 5 on the server, typing 7 makes the
    // cell pending and typing 5 again removes it. A cell without a server value always keeps what
    // was typed.
    const std::optional<double> server = rates::serverValue(*_data, r, day);
    if (server && *server == value)
        _edits.remove(key);
    else
        _edits.put(key, {.date = date, .rp = r.ratePlanId, .rt = r.roomTypeId, .value = value});
}

void RatesPage::_commitCell(int row, int day, const QString &text)
{
    if (!_data)
        return;
    // Read by the item of the loaded grid, not by _showItem, which may already name the next one
    // while its load runs.
    const std::optional<double> value = rates::readCellEntry(text, _data->showItem == u"rates"_s);
    // Text that cannot be read changes no edit; the redraw brings the cell's former value back.
    if (!value) {
        _redraw();
        return;
    }
    _setCell(row, day, *value);
}

// A refusal is told by the runner and keeps every pending edit. After an answer that was lost
// the runner loads the grid again, which tells what the save did (_reloadAfterLoss).
QCoro::Task<> RatesPage::_save(bool thenPush)
{
    if (_edits.isEmpty())
        co_return;
    auto alive = _life.watch();
    // _run() has set the busy key but drawn nothing; this redraw puts the saving label on the
    // button.
    _redraw();
    const bool rate = _showItem == u"rates"_s;
    QList<json::object> cells;
    // Remembers each value as the person entered it, before rounding, because it is compared with
    // the pending edit later.
    QList<std::pair<QString, double>> sent;
    for (const QString &key : _edits.keys()) {
        const rates::RateEdit &e = *_edits.find(key);
        json::object cell;
        cell["room_type_id"] = e.rt;
        cell["rate_plan_id"] = e.rp;
        cell["date"] = toJson(e.date);
        cell["field"] = toJson(_showItem);
        // Prices keep their fraction; the other items go out as whole numbers.
        if (rate)
            cell["value"] = e.value;
        else
            cell["value"] = rates::wholeNumber(e.value);
        cells << std::move(cell);
        sent.emplace_back(key, e.value);
    }
    PmsRepository::RateCellsSaved saved;
    try {
        saved = co_await _repo->saveRateCells(cells);
    } catch (...) {
        // Noted before the error goes on to the runner, whose reload reads the list. A refusal
        // that surely changed nothing leaves it empty, so no edit is settled by mistake.
        if (!alive.expired() && mayHaveBeenApplied(std::current_exception()))
            _sentUnanswered = sent;
        throw;
    }
    if (alive.expired())
        co_return;
    // Edits typed while the save ran stay pending.
    for (const auto &[key, value] : sent)
        if (const rates::RateEdit *e = _edits.find(key); e && e->value == value)
            _edits.remove(key);
    // Also carries the edits still left: if 5 was sent and 7 typed meanwhile, the 7 remains
    // pending and is counted on the button.
    _redraw();
    if (thenPush) {
        // The push tells the saved count in front of its own result and reloads the grid, so
        // neither is done here.
        co_await _push(savedPrefix(saved.saved));
        co_return;
    }
    const QString notice = savedNotice(saved.saved, saved.hasDirty);
    showSnack(this, notice, {.duration = std::chrono::seconds(6)});
    co_await _load();
}

// A cell sent with its answer lost is saved when the grid loaded since holds the value sent;
// one that holds another value, or that the person changed meanwhile, stays pending. Without a
// grid that answered, every pending cell stays.
QCoro::Task<> RatesPage::_reloadAfterLoss()
{
    auto alive = _life.watch();
    // Taken out before the wait, so this list is judged against one reload only and a later loss
    // starts with a fresh one.
    const QList<std::pair<QString, double>> sent = std::exchange(_sentUnanswered, {});
    co_await _load();
    // A failed load leaves the old grid in _data, which says nothing about the save.
    if (alive.expired() || sent.isEmpty() || !_data || _error)
        co_return;
    QHash<QString, double> sentValues;
    for (const auto &[key, value] : sent)
        sentValues.insert(key, value);
    const bool rate = _data->showItem == u"rates"_s;
    bool settled = false;
    for (qsizetype row = 0; row < _data->rows.size(); ++row) {
        const RatesData::Row &r = _data->rows.at(row);
        for (qsizetype day = 0; day < _data->headers.size(); ++day) {
            const QString key =
                rates::editKey(r.roomTypeId, r.ratePlanId, _data->headers.at(day).date);
            const auto value = sentValues.constFind(key);
            const rates::RateEdit *edit = _edits.find(key);
            // Passes over cells that were not sent and cells whose edit is gone or has changed
            // since.
            if (value == sentValues.constEnd() || !edit || edit->value != *value)
                continue;
            // The server got the rounded number for items other than prices, so that is what its
            // answer is compared with. A cell it gives no value for stays pending.
            const double asSent = rate ? *value : double(rates::wholeNumber(*value));
            const std::optional<double> server = rates::serverValue(*_data, r, day);
            if (server && *server == asSent) {
                _edits.remove(key);
                settled = true;
            }
        }
    }
    // One redraw after the loop, and none when nothing was settled.
    if (settled)
        _redraw();
}

QCoro::Task<> RatesPage::_confirmPush()
{
    auto alive = _life.watch();
    // The push request carries no cells, so unsaved edits would not be part of it. They must be
    // saved first.
    if (!_edits.isEmpty()) {
        showSnack(this,
                  t(u"admin.app.rates.luu_cac_thay_doi_truoc_khi_day_len"_s,
                    u"Lưu các thay đổi trước khi đẩy lên kênh."_s),
                  {.error = true});
        co_return;
    }
    const bool yes = co_await confirmDialog(
        this, t(u"admin.app.rates.day_len_kenh_phan_phoi"_s, u"Đẩy lên kênh phân phối"_s),
        t(u"admin.app.rates.gui_cac_thay_doi_gia_tinh_trang"_s,
          u"Gửi các thay đổi giá / tình trạng phòng / ràng buộc đang chờ lên kênh phân phối?"_s));
    if (alive.expired() || !yes)
        co_return;
    // Without a text in front, as no save came before.
    co_await _push();
}

// A failure is told with `after` in front of it, and the grid is loaded again all the same.
QCoro::Task<> RatesPage::_push(QString after)
{
    auto alive = _life.watch();
    QString notice;
    bool failed = false;
    try {
        const QString message = co_await _repo->pushRatesToChannels();
        notice = after + message;
    } catch (...) {
        notice = after + writeOutcome(std::current_exception()).text;
        // A flag carries the outcome out of the handler, since co_await is not allowed inside a
        // catch block.
        failed = true;
    }
    if (alive.expired())
        co_return;
    showSnack(this, notice, {.duration = std::chrono::seconds(8), .error = failed});
    co_await _load();
}

// The first case that fits wins: missing rights, then availability, then the date range, then
// editing by month. Availability over a date range therefore gets the availability hint.
QString RatesPage::_hint() const
{
    if (!_canEdit())
        return t(
            u"admin.app.rates.ban_chi_co_quyen_xem_gia_sua_gia"_s,
            u"Bạn chỉ có quyền xem giá. Sửa giá, tình trạng phòng và ràng buộc cần quyền quản lý giá."_s);
    if (_showItem == u"availability"_s)
        return t(
            u"admin.app.rates.so_lon_la_so_phong_trong_thuc_tinh"_s,
            u"Số lớn là số phòng trống thực tính từ booking. Số nhỏ \"kênh N\" là số đang lưu để gửi lên kênh phân phối (khác số thực thì mới hiện) — bấm \"Tính lại\" để cập nhật theo booking."_s);
    if (_rangeMode)
        return t(
            u"admin.app.rates.tab_nay_doc_theo_thang_nhap_gia"_s,
            u"Tab này đọc theo tháng: nhập giá trị, chọn thứ rồi bấm \"Áp dụng\" / \"Áp dụng & Lưu\"."_s);
    return t(u"admin.app.rates.bam_vao_o_de_sua_o_doi_mau_vang"_s,
             u"Bấm vào ô để sửa (ô đổi màu vàng khi chưa lưu), rồi \"Lưu thay đổi\"."_s);
}

// Brings the whole page in line with its fields. The tabs, controls and bulk bar are built anew
// each time instead of being updated, so a change of state needs only a call to this method.
void RatesPage::_redraw()
{
    // A failed load keeps the grid's controls, so another month or filter can be tried; before
    // any answer there is "Thử lại".
    _errorCard->setMessage(
        _error, _data || _loading ? std::function<void()>() : [this] { _start(_load()); });
    // Only before the first answer; later loads show the small mark over the grid instead.
    _spinner->setVisible(!_error && !_data);
    _card->setVisible(_data.has_value());
    // The builders below read _data without checking it.
    if (!_data)
        return;

    // Swaps one panel for a new one at a fixed position. The positions rely on the panels before
    // it being there, so only the last one, the bulk bar, can be left out without moving the
    // others.
    const auto replace = [this](QWidget *&slot, QWidget *fresh, int index) {
        if (slot) {
            _cardColumn->removeWidget(slot);
            slot->hide();
            // Deleted later, not at once: the redraw is often started by a click on a button
            // inside the very panel being replaced.
            slot->deleteLater();
        }
        slot = fresh;
        if (fresh) {
            _cardColumn->insertWidget(index, fresh);
            fresh->show(); // at once, not at the layout's queued show
        }
    };
    // Rebuilt only after a new answer, unlike the panels below, so redraws for edits or choices
    // leave it as it is.
    if (_plansShown != _dataStamp) {
        _plansShown = _dataStamp;
        replace(_plans, _plansPanel(), 0);
    }
    // The value field leaves the old bar before that goes; the new bar takes it back.
    const bool typing = _bulkValue->hasFocus();
    _bulkValue->hide();
    _bulkValue->setParent(this);
    replace(_tabs, _buildTabs(), 1);
    replace(_controls, _buildControls(), 2);
    replace(_bulkBar, _canEdit() ? _buildBulkBar() : nullptr, 3);
    // Without the right to edit there is no bar to take the field, so it stays hidden on the page
    // and gets no focus.
    if (typing && _bulkValue->parentWidget() != this)
        _bulkValue->setFocus();

    const bool hasGrid = !_data->rows.isEmpty() && !_data->headers.isEmpty();
    _grid->setVisible(hasGrid);
    _empty->setVisible(!hasGrid);
    // The grid gets pointers to the page's own data and edits, not copies. A change to either
    // needs another redraw to be shown.
    _grid->setView({.data = &*_data,
                    .edits = &_edits,
                    .showItem = _showItem,
                    .rangeMode = _rangeMode,
                    .loading = isLoading(),
                    .canEdit = _canEdit()});
    _hintLabel->setText(_hint());
    _loadingMark->setVisible(isLoading());
    // 16 pixels of margin and the mark's own 18: an area 800 wide puts it at x = 766. No layout
    // holds the mark, so this is worked out at each redraw.
    _loadingMark->move(_loadingMark->parentWidget()->width() - 16 - 18, 2);
    _loadingMark->raise();
}

QWidget *RatesPage::_buildTabs()
{
    auto *bar = new QWidget;
    bar->setObjectName(u"ratesTabs"_s);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        u"QWidget#ratesTabs { border-bottom:2px solid %1; }"_s.arg(AppColor::primary.name()));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(4);
    const auto tab = [this](const QString &name, const QString &text, char32_t glyph, bool range) {
        const bool active = _rangeMode == range;
        auto *button =
            new QPushButton(faIcon(glyph, active ? AppColor::primary : kRatesGrey), text);
        button->setObjectName(name);
        button->setAccessibleName(text);
        button->setCheckable(true);
        button->setChecked(active);
        button->setFlat(true);
        button->setStyleSheet(
            active ? u"QPushButton { color:%1; font-weight:bold; border:none;"
                     " border-bottom:3px solid %1; padding:10px 14px; }"_s.arg(
                         AppColor::primary.name())
                   : u"QPushButton { color:%1; border:none; padding:10px 14px; }"_s.arg(
                         AppColor::secondary.name()));
        // A click on the active tab has already unchecked it, and the redraw puts that right. The
        // other tab changes the mode only once pending edits may be dropped.
        connect(button, &QPushButton::clicked, this, [this, range] {
            if (_rangeMode == range) {
                _redraw();
                return;
            }
            _ask([this, range] { _rangeMode = range; });
        });
        return button;
    };
    row->addWidget(tab(u"ratesMonthTab"_s, t(u"admin.app.rates.theo_thang"_s, u"Theo tháng"_s),
                       Glyph::calendar, false));
    row->addWidget(tab(u"ratesRangeTab"_s,
                       t(u"admin.app.common.theo_khoang_ngay"_s, u"Theo khoảng ngày"_s), 0xF073,
                       true));
    row->addStretch();
    return bar;
}

QWidget *RatesPage::_itemChips()
{
    QList<QWidget *> chips;
    for (const rates::ShowItem &item : rates::showItems()) {
        const QString key = item.key;
        auto *chip = ratesChip(
            item.label, _showItem == key,
            u"background:%1; color:white; border:1px solid %1;"_s.arg(AppColor::primary.name()),
            [this, key] {
                // Choosing the item already shown asks nothing and loads nothing, and keeps the
                // pending edits.
                if (_showItem == key) {
                    _redraw();
                    return;
                }
                _ask([this, key] { _showItem = key; });
            });
        chip->setObjectName(u"ratesItem_"_s + key);
        chips << chip;
    }
    return flowRow(chips);
}

QWidget *RatesPage::_roomTypeChecks()
{
    QList<QWidget *> items{kitLabel(t(u"admin.app.rates.loai_phong"_s, u"Loại phòng:"_s), 14,
                                    AppColor::secondary, true)};
    // An empty list counts as all, so "Tất cả" and every single type are lit together until one is
    // pressed.
    const bool all = _roomTypeIds.isEmpty() || _roomTypeIds.size() >= _data->roomTypes.size();
    auto *allCheck = ratesChip(
        t(u"admin.app.notif.all"_s, u"Tất cả"_s), all,
        u"background:%1; color:white; border:1px solid %1;"_s.arg(AppColor::primary.name()),
        [this] { _ask([this] { _roomTypeIds.clear(); }); });
    allCheck->setObjectName(u"ratesRoomTypeAll"_s);
    items << allCheck;
    for (const auto &type : _data->roomTypes) {
        const qint64 id = type.id;
        auto *check = ratesChip(
            rates::roomTypeLabel(type), _roomTypeIds.isEmpty() || _roomTypeIds.contains(id),
            u"background:#E8F5E9; color:%1; border:1px solid %1;"_s.arg(AppColor::success.name()),
            [this, id] { _toggleRoomType(id); });
        check->setObjectName(u"ratesRoomType_"_s + QString::number(id));
        items << check;
    }
    return flowRow(items);
}

QList<QWidget *> RatesPage::_roomTypeAndPlan()
{
    FormDropdown<qint64>::Options types;
    FormDropdown<qint64>::Options plans;
    // The plan list holds only the plans of the chosen room type, and is empty while none is
    // chosen.
    for (const auto &type : _data->roomTypes) {
        types.append({type.id, rates::roomTypeLabel(type)});
        if (_roomTypeId && type.id == *_roomTypeId)
            for (const auto &plan : type.plans)
                plans.append({plan.id, plan.name});
    }
    auto *type = formDropdown<qint64>(_roomTypeId, types, [this](std::optional<qint64> id) {
        _ask([this, id] {
            _roomTypeId = id;
            // A plan belongs to its room type, so the old one cannot stay. The next load goes out
            // without a plan and takes over the one in the answer.
            _ratePlanId.reset();
        });
    });
    type->setObjectName(u"ratesRoomTypeChoice"_s);
    type->setFixedWidth(240);
    type->setAccessibleName(t(u"admin.app.rates.loai_phong"_s, u"Loại phòng:"_s));
    auto *plan = formDropdown<qint64>(_ratePlanId, plans, [this](std::optional<qint64> id) {
        _ask([this, id] { _ratePlanId = id; });
    });
    plan->setObjectName(u"ratesPlanChoice"_s);
    plan->setFixedWidth(200);
    plan->setAccessibleName(t(u"admin.app.rates.goi_gia"_s, u"Gói giá:"_s));
    return {kitLabel(t(u"admin.app.rates.loai_phong"_s, u"Loại phòng:"_s), 14, AppColor::secondary,
                     true),
            type,
            kitLabel(t(u"admin.app.rates.goi_gia"_s, u"Gói giá:"_s), 14, AppColor::secondary, true),
            plan};
}

QWidget *RatesPage::_buildControls()
{
    auto *panel = new QWidget;
    panel->setObjectName(u"ratesControls"_s);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(u"QWidget#ratesControls { background:#F8F9FA; }"_s);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    // By month, the first row picks the month and the item, and the second the rooms. By range,
    // the first row picks the room type, plan and item, and the second the dates.
    if (!_rangeMode) {
        const auto arrow = [this](const QString &name, char32_t glyph, const QString &tip,
                                  int step) {
            // The month moves inside `apply`, so refusing to drop the edits leaves it where it
            // was. A step back from January 2025 gives December 2024.
            auto *button = new WebButton(
                {}, [this, step] { _ask([this, step] { _month = _month.addMonths(step); }); },
                {.icon = glyph, .color = kRatesGrey, .outlined = true});
            button->setObjectName(name);
            button->setToolTip(tip);
            button->setAccessibleName(tip);
            return button;
        };
        FormDropdown<QString>::Options months;
        const QDate now = _today();
        // The list runs from 6 months back to 17 ahead: in March 2025 it goes from 09/2024 to
        // 08/2026.
        const QDate first = QDate(now.year(), now.month(), 1).addMonths(-6);
        bool listed = false;
        for (int i = 0; i < 24; ++i) {
            const QDate m = first.addMonths(i);
            months.append({monthKey(m), m.toString(u"MM/yyyy"_s)});
            listed = listed || m == _month;
        }
        // The arrows can leave that span; the month reached is then added at the end, so the
        // dropdown still has an entry for it.
        if (!listed)
            months.append({monthKey(_month), _month.toString(u"MM/yyyy"_s)});
        auto *month = formDropdown<QString>(_yearMonth(), months, [this](std::optional<QString> k) {
            // Turns the key back into a first day: 2025-03 becomes 2025-03-01. An empty choice
            // gives no valid date and is ignored, as is the month already shown.
            const QDate picked = QDate::fromString(k.value_or(QString()) + u"-01"_s, Qt::ISODate);
            if (!picked.isValid() || picked == _month)
                return;
            _ask([this, picked] { _month = picked; });
        });
        month->setObjectName(u"ratesMonth"_s);
        month->setFixedWidth(150);
        month->setAccessibleName(t(u"admin.app.rates.thang_2"_s, u"Tháng:"_s));
        auto *gap = new QWidget;
        gap->setFixedWidth(10);
        column->addWidget(flowRow(
            {kitLabel(t(u"admin.app.rates.thang_2"_s, u"Tháng:"_s), 14, AppColor::secondary, true),
             arrow(u"ratesPrevMonth"_s, Glyph::chevronLeft,
                   t(u"admin.app.common.thang_truoc"_s, u"Tháng trước"_s), -1),
             month,
             arrow(u"ratesNextMonth"_s, Glyph::chevronRight,
                   t(u"admin.app.rates.thang_sau"_s, u"Tháng sau"_s), 1),
             gap,
             kitLabel(t(u"admin.app.rates.hien_thi"_s, u"Hiển thị:"_s), 14, AppColor::secondary,
                      true),
             _itemChips()}));
        // Availability by month can cover several room types; the other items need exactly one
        // type and one plan.
        column->addWidget(_showItem == u"availability"_s ? _roomTypeChecks()
                                                         : flowRow(_roomTypeAndPlan()));
        return panel;
    }
    QList<QWidget *> first = _roomTypeAndPlan();
    first << kitLabel(t(u"admin.app.rates.hien_thi"_s, u"Hiển thị:"_s), 14, AppColor::secondary,
                      true)
          << _itemChips();
    column->addWidget(flowRow(first));
    const auto dayButton = [this](const QString &name, const QString &label, bool start) {
        // The button shows the date itself, so its accessible name has to say which end of the
        // range it is.
        auto *button =
            new WebButton(start ? _from : _to, [this, start] { _start(_pickDay(start)); },
                          {.icon = Glyph::calendar, .color = kRatesGrey, .outlined = true});
        button->setObjectName(name);
        button->setAccessibleName(label);
        return button;
    };
    QList<QWidget *> second{
        kitLabel(t(u"admin.app.rates.tu"_s, u"Từ:"_s), 14, AppColor::secondary, true),
        dayButton(u"ratesFrom"_s, t(u"admin.app.rates.tu"_s, u"Từ:"_s), true),
        kitLabel(t(u"admin.app.rates.den"_s, u"Đến:"_s), 14, AppColor::secondary, true),
        dayButton(u"ratesTo"_s, t(u"admin.app.rates.den"_s, u"Đến:"_s), false)};
    for (const int days : {180, 360, 500}) {
        auto *quick =
            new WebButton(QString::number(days) + u'd', [this, days] { _quickRange(days); },
                          {.color = kRatesGrey, .outlined = true});
        quick->setObjectName(u"ratesQuick_"_s + QString::number(days));
        second << quick;
    }
    column->addWidget(flowRow(second));
    return panel;
}

// Builds the bar that sets values for many days at once and holds the save and push buttons.
// _redraw() calls it only for people who may edit. The returned holder gives the coloured bar its
// outer margin.
QWidget *RatesPage::_buildBulkBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(u"ratesBulkBar"_s);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(u"QWidget#ratesBulkBar { background:#FFF8E1; border:1px solid #FFE082;"
                       " border-radius:6px; }"_s);
    auto *holder = new QWidget;
    auto *holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(16, 12, 16, 0);
    holderColumn->addWidget(bar);
    auto *flow = new FlowLayout(8, 6, bar);
    flow->setContentsMargins(10, 8, 10, 8);
    auto *pencil =
        plainTextLabel(faGlyph(Glyph::pen), {}, {.style = u"color:#F9A825;border:none"_s});
    pencil->setFont(faFont(14));
    flow->addWidget(pencil);
    flow->addWidget(plainTextLabel(t(u"admin.app.rates.ap_dung"_s, u"Áp dụng: {itemName} ="_s,
                                     {{u"itemName"_s, toJson(rates::itemLabel(_showItem))}}),
                                   {}, {.style = u"font-weight:bold;border:none"_s}));

    for (QWidget *w : _bulkValueControls()) {
        flow->addWidget(w);
        // _redraw() hid the value field explicitly, and such a widget stays hidden in a new parent
        // until show() is called.
        w->show();
    }
    flow->addWidget(_weekdayChips());
    for (QWidget *w : _bulkActions())
        flow->addWidget(w);

    auto *clear = new WebButton(t(u"admin.app.common.xoa"_s, u"Xóa"_s), {},
                                {.icon = 0xF55A, .color = kRatesGrey, .outlined = true});
    clear->setObjectName(u"ratesClear"_s);
    // Kept so that typing in the value field can give this button its action, or take it away,
    // without a redraw.
    _clearButton = clear;
    if (!_edits.isEmpty() || !_bulkValue->text().isEmpty())
        clear->setOnPressed([this] {
            _edits.clear();
            _bulkValue->clear();
            _redraw();
        });
    flow->addWidget(clear);
    if (_showItem == u"availability"_s)
        flow->addWidget(_recalcButton());

    // By range, the save button appears only when something is pending; by month it is there from
    // the start, without an action until the first edit.
    if (!_rangeMode || !_edits.isEmpty()) {
        // Three pending edits give the label "Lưu thay đổi (3)"; none give it without a number.
        const QString count =
            _edits.isEmpty() ? QString() : u" ("_s + QString::number(_edits.size()) + u')';
        const QString label = _busyKey == u"save"_s
                                  ? t(u"admin.app.common.dang_luu_2"_s, u"Đang lưu…"_s)
                                  : t(u"admin.app.rates.luu_thay_doi"_s, u"Lưu thay đổi{p1}"_s,
                                      {{u"p1"_s, toJson(count)}});
        auto *save =
            new WebButton(label, {}, {.icon = Glyph::floppyDisk, .color = AppColor::danger});
        save->setObjectName(u"ratesSave"_s);
        if (!_edits.isEmpty())
            save->setOnPressed([this] { _run(u"save"_s, [this] { return _save(); }); });
        _actions->hold(save);
        flow->addWidget(save);
    }

    const RatesData::Channel &channel = _data->channel;
    if (channel.configured) {
        // The number covers both kinds of waiting change: 2 for availability and 3 for
        // restrictions show as 5. At 0 the label has no number.
        const qint64 pending = channel.pendingAvail + channel.pendingRestr;
        auto *push =
            new WebButton(pending < 1 ? t(u"admin.app.rates.day_len_kenh"_s, u"Đẩy lên kênh"_s)
                                      : t(u"admin.app.rates.day_len_kenh_2"_s,
                                          u"Đẩy lên kênh ({pending})"_s, {{u"pending"_s, pending}}),
                          {}, {.icon = Glyph::upload, .color = kRatesTeal});
        push->setObjectName(u"ratesPush"_s);
        // While a load runs the button has no action; the redraw at the end of the load gives it
        // one.
        if (!_loading)
            push->setOnPressed([this] { _run(u"push"_s, [this] { return _confirmPush(); }); });
        _actions->hold(push);
        flow->addWidget(push);
    } else {
        auto *none = plainTextLabel(
            t(u"admin.app.rates.chua_ket_noi_kenh_phan_phoi"_s, u"Chưa kết nối kênh phân phối"_s),
            {}, {.style = u"color:%1;border:none"_s.arg(AppColor::secondary.name())});
        none->setObjectName(u"ratesNoChannel"_s);
        none->setToolTip(t(
            u"admin.app.rates.kenh_phan_phoi_chua_duoc_cau_hinh"_s,
            u"Kênh phân phối chưa được cấu hình cho khách sạn này (xem menu Quản lý kênh phân phối)."_s));
        flow->addWidget(none);
    }
    return holder;
}
