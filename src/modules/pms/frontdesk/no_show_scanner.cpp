/*
 * Lists the overdue bookings in a scrim dialog, keeps the ticked ids and sends them to the server
 * as one no-show request. Each loaded list passes through _shown, which drops ticks that no longer
 * match and builds new rows; _sync then brings check boxes and mark button in line with _ticked,
 * the state they share. The mark button leads to _startMark, which runs _mark through the action
 * runner: question, request, message, reload. _mark can outlive a closed or destroyed dialog, so
 * after each wait it checks _life and _open before it touches widgets.
 */
#include "modules/pms/frontdesk/no_show_scanner.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/literal_caption.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/dialog_wait.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "modules/pms/pms_repository.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

constexpr int noShowPanelWidth = 760;
constexpr int contentHeight = 420;
constexpr char32_t banGlyph = 0xF05E;
constexpr QColor markColor = AppColor::danger;

// Gives 0 when no integer can be read from "id".
qint64 bookingId(const json::object &o)
{
    return asInt(member(o, "id")).value_or(0);
}

// Plain text format keeps markup characters in booking data from being rendered. The label has no
// parent yet; the layout it is added to later gives it one.
QLabel *label(const QString &text, const QFont &font, QColor color = AppColor::text)
{
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    return l;
}

// Room type, stay, then source and OTA code when present, joined by " · ".
QString stayLine(const json::object &b)
{
    // The first two parts are present for every booking, so a missing room type shows as "-"
    // instead of shifting the dates to the front.
    const QString roomType = fieldText(b, "room_type_name");
    QStringList parts{roomType.isEmpty() ? u"-"_s : roomType,
                      fieldText(b, "checkin_date") + u" → "_s + fieldText(b, "checkout_date")};
    // With a source but no OTA code the line has three parts, such as "Deluxe · 2025-03-01 →
    // 2025-03-03 · Phone"; empty values leave no dangling separator.
    for (std::string_view key :
         {std::string_view("booking_source"), std::string_view("ota_booking_code")}) {
        const QString value = fieldText(b, key);
        if (!value.isEmpty())
            parts << value;
    }
    return parts.join(u" · "_s);
}

// Equal stretches above and below hold the child in the middle at its own size.
QWidget *centred(QWidget *child)
{
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->addStretch(1);
    column->addWidget(child, 0, Qt::AlignCenter);
    column->addStretch(1);
    return view;
}

} // namespace

// The runner's second function reads _frame when it is called, not here. _frame is set further
// down in this body, so nothing may run through _actions before that.
NoShowScanner::NoShowScanner(PmsRepository &repo, QWidget *parent)
    : ScrimDialog(u"noShowPanel"_s, noShowPanelWidth, parent), _repo(&repo),
      _actions(new ActionRunner(this, [this] { return _frame->load(); }))
{
    setObjectName(u"noShowScanner"_s);
    const QString title = t(u"admin.app.booking_tools.quet_khong_den"_s, u"Quét Không đến"_s);
    setWindowTitle(title);
    setAccessibleName(title);

    QFrame *card = panel();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto *icon = new QLabel(faGlyph(banGlyph), card);
    icon->setFont(faFont(18));
    heading->addWidget(icon);
    auto *titleLabel = plainLabel(title, kitFont(18, QFont::Medium), card);
    titleLabel->setObjectName(u"noShowTitle"_s);
    heading->addWidget(titleLabel, 1);
    column->addLayout(heading);

    // The list on screen stays while it loads again.
    _frame = new AnswerFrame(
        [this] {
            // Every answer, the first as well as later ones, goes through _shown, which returns
            // the widget for that list.
            return answerShown(
                _repo->bookingsOverdue(),
                [this](const QList<json::object> &bookings) { return _shown(bookings); });
        },
        messageLook(u"noShow"_s), card);
    // The panel keeps its size whether the list is empty or long; long lists scroll inside
    // _listView.
    _frame->setFixedHeight(contentHeight);
    column->addWidget(_frame);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    const QString closeText = t(u"admin.app.common.dong"_s, u"Đóng"_s);
    QPushButton *close = textButton(closeText, card);
    close->setObjectName(u"noShowClose"_s);
    // Goes through reject() so that the busy check and the changed flag apply to this button too.
    connect(close, &QPushButton::clicked, this, &NoShowScanner::reject);
    buttons->addWidget(close);
    _close = close;
    // Starts without a press handler; _sync gives it one while something is ticked.
    _markButton = new WebButton(
        t(u"admin.app.booking_tools.danh_dau_da_chon"_s, u"Đánh dấu đã chọn là Không đến"_s), {},
        {.color = markColor}, card);
    _markButton->setObjectName(u"noShowMark"_s);
    _markButton->setAccessibleName(_markButton->label());
    buttons->addWidget(_markButton);
    column->addLayout(buttons);
    setTabOrder(close, _markButton);
    setAnswerButtons(_markButton, close, Dropping::silent);
    // From the press until the marking and the list after it answered: nothing else to tick,
    // no second marking and no closing.
    _actions->hold(_close);
    _actions->hold(_markButton);
    // The _sync calls made during a marking see busy() and leave the mark button without a
    // handler. The one here, once the run is over, gives it back if rows were ticked in the
    // meantime.
    connect(_actions, &ActionRunner::busyChanged, this, [this](bool busy) {
        setProperty("refusesClose", busy);
        if (!busy)
            _sync();
    });

    // The first load comes last because _shown ends in _sync, which uses _markButton.
    _reload();
}

// Expires the watch held by a waiting _mark, which then returns without touching the destroyed
// members.
NoShowScanner::~NoShowScanner()
{
    _life.end();
}

bool NoShowScanner::busy() const
{
    return _actions->busy();
}

// Calls done() directly instead of the base reject(), so the result can be Accepted although the
// user merely closed the scanner.
void NoShowScanner::reject()
{
    if (busy())
        return;
    done(_changed ? Accepted : Rejected);
}

// The flag covers the time when the dialog is closed but not yet destroyed, which the _life watch
// does not notice. It is cleared before the base closes, so whatever the closing sets off already
// sees it.
void NoShowScanner::done(int result)
{
    _open = false;
    ScrimDialog::done(result);
}

void NoShowScanner::_reload()
{
    _frame->reload();
}

// Runs inside the action runner, so busy() holds throughout, the question included. Leaving early
// changes nothing: the ticks stay as they were.
QCoro::Task<> NoShowScanner::_mark()
{
    const std::weak_ptr<void> alive = _life.watch();
    if (_ticked.isEmpty())
        co_return;
    // With three ids ticked, {count} in the question becomes 3.
    const TParams count{{u"count"_s, json::value(qint64(_ticked.size()))}};
    const QString title = t(u"admin.app.booking_tools.khong_den"_s, u"Không đến"_s);
    const QString question = t(u"admin.app.booking_tools.danh_dau_khong_den_hoi"_s,
                               u"Đánh dấu {count} đặt phòng là Không đến?"_s, count);
    const bool yes = co_await confirmDialog(this, title, question);
    // The scanner may have been destroyed or closed while the question was open; in both cases
    // nothing is sent.
    if (!yes || alive.expired() || !_open)
        co_return;

    PmsRepository *repo = _repo;
    // A copy, so the request keeps the ids and their ticking order whatever happens to _ticked
    // during the wait.
    const QList<qint64> ids = _ticked;
    const json::object answer = co_await repo->batchNoShow(ids);
    if (alive.expired())
        co_return;
    // Set before the _open check, so changed() is right even if the dialog closed during the
    // request. A request that throws does not get this far.
    _changed = true;
    if (!_open)
        co_return;
    const json::value &errors = member(answer, "errors");
    // A missing or empty "errors" array counts as success; one entry is enough to show the message
    // as an error. Either way the ticks are cleared and the list is loaded again.
    const bool failed = errors.is_array() && !errors.get_array().empty();
    showSnack(this, asStr(member(answer, "message")), {.error = failed});
    _ticked.clear();
    _sync();
    // Nothing is ticked any more, so no second marking can start; the rows may be ticked again
    // while the list reloads.
    _reload();
}

void NoShowScanner::_startMark()
{
    // After a marking that may have been done the opener reloads too, and nothing stays ticked
    // for a second one.
    _actions->run([this] { return _mark(); }, {.whenMaybeDone = [this] {
                      // Leaves the same state as an answered marking: changed, nothing ticked,
                      // boxes cleared.
                      _changed = true;
                      _ticked.clear();
                      _sync();
                  }});
}

// Keeps each id at most once and in ticking order: ticking 7, then 3, then unticking and ticking 7
// again gives 3, 7.
void NoShowScanner::_tick(qint64 id, bool on)
{
    if (on && !_ticked.contains(id))
        _ticked.append(id);
    else if (!on)
        _ticked.removeAll(id);
    _sync();
}

// Ids already ticked keep their place and the others follow in list order: with 4, 5, 6 listed and
// 6 ticked, the result is 6, 4, 5. Before the first list arrives there is nothing to add.
void NoShowScanner::_tickAll(bool on)
{
    if (!on)
        _ticked.clear();
    else if (_bookings)
        for (const json::object &b : std::as_const(*_bookings))
            if (const qint64 id = bookingId(b); !_ticked.contains(id))
                _ticked.append(id);
    _sync();
}

QWidget *NoShowScanner::_shown(QList<json::object> bookings)
{
    QList<qint64> listed;
    for (const json::object &b : std::as_const(bookings))
        listed << bookingId(b);
    // Ticks survive a reload only for bookings still listed: ticks 3 and 8 against a new list of 8
    // and 9 leave 8. _sync relies on this when it compares the number of ticks with the number of
    // rows.
    _ticked.removeIf([&listed](qint64 id) { return !listed.contains(id); });
    _bookings = std::move(bookings);
    // The boxes of the previous list are forgotten before the new ones are made, so _sync works on
    // the new list alone.
    _all = nullptr;
    _rowBoxes.clear();
    QWidget *next = nullptr;
    if (_bookings->isEmpty()) {
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        auto *tick = new QLabel(faGlyph(Glyph::check));
        tick->setFont(faFont(40));
        QPalette palette = tick->palette();
        palette.setColor(QPalette::WindowText, AppColor::success);
        tick->setPalette(palette);
        column->addWidget(tick, 0, Qt::AlignHCenter);
        QLabel *none = label(
            t(u"admin.app.booking_tools.khong_co_qua_han"_s, u"Không có đặt phòng quá hạn."_s),
            kitFont(14));
        none->setObjectName(u"noShowEmpty"_s);
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
        next = centred(box);
    } else {
        next = _listView();
    }
    // The new boxes start unchecked; this restores the surviving ticks and sets the mark button,
    // for an empty list as well.
    _sync();
    return next;
}

QWidget *NoShowScanner::_listView()
{
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QLabel *hint = label(t(u"admin.app.booking_tools.mo_ta_qua_han"_s,
                           u"Các đặt phòng này đang Đã xác nhận nhưng đã quá ngày nhận phòng:"_s),
                         kitFont(13), AppColor::secondary);
    hint->setObjectName(u"noShowHint"_s);
    column->addWidget(hint);

    const QString allText = t(u"admin.app.booking_tools.chon_tat_ca"_s, u"Chọn tất cả ({count})"_s,
                              {{u"count"_s, json::value(qint64(_bookings->size()))}});
    _all = new QCheckBox(allText);
    _all->setObjectName(u"noShowTickAll"_s);
    _all->setAccessibleName(allText);
    _all->setFont(kitFont(14, QFont::Bold));
    // clicked comes from the user and not from setChecked(), so _sync can set this box without
    // setting off _tickAll. The row boxes use the same signal for the same reason.
    connect(_all, &QCheckBox::clicked, this, &NoShowScanner::_tickAll);
    // The box is made anew with each list, so it has to be handed to the runner each time.
    _actions->hold(_all);
    column->addWidget(_all);

    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(colorSheet(AppColor::border));
    column->addWidget(divider);

    auto *rows = new QWidget;
    auto *rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(6);
    for (const json::object &b : std::as_const(*_bookings))
        rowColumn->addWidget(_row(b));
    // Keeps a short list at the top instead of spreading its rows over the height.
    rowColumn->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"noShowList"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    // Makes the rows follow the width of the view, so long lines wrap; there is no horizontal
    // scroll bar to reach them otherwise.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(rows);
    QPalette white = scroll->palette();
    white.setColor(QPalette::Window, Qt::white);
    scroll->setPalette(white);
    rows->setPalette(white);
    column->addWidget(scroll, 1);
    return view;
}

QWidget *NoShowScanner::_row(const json::object &b)
{
    const qint64 id = bookingId(b);
    auto *row = new QWidget;
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(2);
    const QString first = u'#' + fieldText(b, "id") + u"  "_s + fieldText(b, "guest_name");
    // A check box treats "&" in its text as a shortcut marker, so the caption goes through
    // literalCaption while the accessible name takes the text as it is.
    auto *box = new QCheckBox(literalCaption(first));
    box->setObjectName(u"noShowTick_%1"_s.arg(id));
    // Ties the box to its booking; _sync reads the id back from here.
    box->setProperty("bookingId", id);
    box->setAccessibleName(first);
    box->setFont(kitFont(14, QFont::Bold));
    connect(box, &QCheckBox::clicked, this, [this, id](bool on) { _tick(id, on); });
    column->addWidget(box);
    _rowBoxes.append(box);
    _actions->hold(box);
    QLabel *second = label(stayLine(b), kitFont(13), AppColor::secondary);
    // An indicator 16 pixels wide gives a left margin of 22.
    second->setObjectName(u"noShowStay_%1"_s.arg(id));
    // Under the box's text, past the indicator.
    second->setContentsMargins(box->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6, 0, 0, 0);
    column->addWidget(second);
    box->setAccessibleDescription(second->text());
    return row;
}

// Derives the widgets from _ticked and never the other way round. Call it after every change to
// _ticked or to the list.
void NoShowScanner::_sync()
{
    // Boxes destroyed along with an earlier list leave null pointers behind; they go before the
    // loop uses them.
    _rowBoxes.removeIf([](const QPointer<QCheckBox> &box) { return box.isNull(); });
    for (QCheckBox *box : std::as_const(_rowBoxes))
        box->setChecked(_ticked.contains(box->property("bookingId").toLongLong()));
    if (_all) {
        const qsizetype listed = _bookings ? _bookings->size() : 0;
        // Ticks are a subset of the listed ids, so equal counts mean all are ticked: 5 of 5 checks
        // the box, 4 of 5 clears it. An empty list leaves it unchecked.
        _all->setChecked(listed > 0 && _ticked.size() == listed);
    }
    if (busy() || _ticked.isEmpty())
        _markButton->setOnPressed({});
    else
        _markButton->setOnPressed([this] { _startMark(); });
}

// repo must not be null, since it is dereferenced at once. A null context gives a dialog without a
// parent.
QCoro::Task<bool> showNoShowScanner(QWidget *context, PmsRepository *repo)
{
    QWidget *window = context ? context->window() : nullptr;
    auto *dialog = new NoShowScanner(*repo, window);
    const std::optional<int> code = co_await openAndWait(dialog);
    // Without a result code the answer is false and the dialog pointer is not read.
    co_return code && dialog->changed();
}
