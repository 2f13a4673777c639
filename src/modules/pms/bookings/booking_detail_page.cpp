/*
 * Shows one booking and runs the actions on it. _load() fetches the booking and _render() builds
 * the header and cards anew from it; the buttons start coroutines, through _run() when the
 * ActionRunner is to run them and through _start() otherwise. An action that changed something
 * sets _changed, which requestClose() passes on, and has the booking loaded again. Each coroutine
 * takes a watch on _life before its first co_await and checks it before touching the page
 * afterwards, since the page may be gone by then.
 */
#include "modules/pms/bookings/booking_detail_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/form_header.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "modules/pms/booking_actions.h"
#include "modules/pms/bookings/booking_detail_cards.h"
#include "modules/pms/bookings/booking_detail_charge_dialog.h"
#include "modules/pms/bookings/booking_detail_invoice_dialog.h"
#include "modules/pms/bookings/bookings_links.h"
#include "modules/pms/data/data_control_saved_notice.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/pms_ui.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

QString common(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

} // namespace

// Builds the frame that stays for the life of the page: the header bar above a stack of progress
// bar, error text and scroll area. The booking's own widgets come later, from _render(). Without a
// saveBytes function, files go through saveBytesToDownloads().
BookingDetailPage::BookingDetailPage(PmsRepository &repo, ModuleContext ctx, qint64 bookingId,
                                     SaveBytesFunction saveBytes, QWidget *parent)
    : QWidget(parent), _repo(repo), _ctx(std::move(ctx)), _bookingId(bookingId),
      _saveBytes(saveBytes ? std::move(saveBytes) : SaveBytesFunction(saveBytesToDownloads)),
      _actions(new ActionRunner(
          this, [this] { return _load(); },
          [this](const QString &message) { _notify(message, true); }))
{
    setObjectName(u"bookingDetailPage"_s);
    setFocusPolicy(Qt::ClickFocus);

    auto *appBar = new FormHeader(bookingDetailText(u"booking_2"_s, u"Booking #{bookingId}"_s,
                                                    {{u"bookingId"_s, json::value(_bookingId)}}),
                                  [this] { requestClose(); });

    auto *progress = new QProgressBar;
    progress->setObjectName(u"loading"_s);
    // An empty range makes QProgressBar show a busy indicator instead of a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumWidth(240);
    progress->setAccessibleName(common(u"dang_tai"_s, u"Đang tải…"_s));
    auto *progressBox = new QWidget;
    auto *progressColumn = new QVBoxLayout(progressBox);
    progressColumn->addWidget(progress, 0, Qt::AlignCenter);

    _errorLabel = new QLabel;
    _errorLabel->setObjectName(u"loadError"_s);
    // Shows the error message literally; by default a QLabel guesses whether its text is rich
    // text.
    _errorLabel->setTextFormat(Qt::PlainText);
    _errorLabel->setAlignment(Qt::AlignCenter);
    _errorLabel->setWordWrap(true);
    QPalette red = _errorLabel->palette();
    red.setColor(QPalette::WindowText, argb(0xFFD32F2F));
    _errorLabel->setPalette(red);

    _scroll = new QScrollArea;
    _scroll->setObjectName(u"detailScroll"_s);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);

    _stack = new QStackedWidget;
    // The first widget added to a QStackedWidget becomes the current one, so the progress bar
    // shows until _render() switches.
    _stack->addWidget(progressBox);
    _stack->addWidget(_errorLabel);
    _stack->addWidget(_scroll);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(appBar);
    column->addWidget(_stack, 1);

    // Comes last, because _load() ends in _render(), which uses the stack, the label and the
    // scroll area made above.
    _start(_load());
}

BookingDetailPage::~BookingDetailPage()
{
    // Ends the watches, so a coroutine that resumes later finds its watch expired and leaves
    // without using the page.
    _life.end();
}

void BookingDetailPage::requestClose()
{
    closePage(this, _changed);
}

bool BookingDetailPage::eventFilter(QObject *watched, QEvent *event)
{
    // The width of the cards decides between one and two columns. The event is only observed and
    // still goes on to the base class. Cards of an earlier body no longer match _cards and are
    // ignored.
    if (watched == _cards && event->type() == QEvent::Resize)
        _arrangeCards();
    return QWidget::eventFilter(watched, event);
}

// Runs a task that nobody awaits, with errors shown as a notice on the page. _life is handed along
// because the task can outlast the page.
void BookingDetailPage::_start(QCoro::Task<> task)
{
    runDetached(
        std::move(task), [this](const QString &message) { _notify(message, true); }, &_life);
}

// Takes a function that makes the task, not a task already made, so the runner decides when the
// action begins.
void BookingDetailPage::_run(std::function<QCoro::Task<>()> action)
{
    // After a write that may have been done the opener loads what it changed too.
    _actions->run(std::move(action), {.whenMaybeDone = [this] { _changed = true; }});
}

void BookingDetailPage::_notify(const QString &message, bool error)
{
    showSnack(this, message, {.error = error});
}

// Fetches the booking and its currency, then renders. A failed request is caught here and becomes
// the error text, so callers that await a reload need no handling of ApiException for it.
QCoro::Task<> BookingDetailPage::_load()
{
    auto alive = _life.watch();
    try {
        BookingDetail loaded = co_await _repo.bookingDetail(_bookingId);
        if (alive.expired())
            co_return;
        // Booking and currency are replaced together and only after the whole answer is in, so the
        // cards do not mix an old currency with new amounts.
        _booking = std::move(loaded.booking);
        _currency = std::move(loaded.currency);
    } catch (const ApiException &e) {
        if (alive.expired())
            co_return;
        _error = e.message();
    }
    _render();
}

void BookingDetailPage::_render()
{
    // The error is looked at first, so a failed reload replaces the cards of a booking loaded
    // earlier.
    if (_error) {
        _errorLabel->setText(*_error);
        _stack->setCurrentWidget(_errorLabel);
        return;
    }
    if (!_booking)
        return; // the progress indicator stays
    // QScrollArea owns its widget and deletes the previous one, so each render discards the old
    // header, cards and buttons. Nothing may keep a plain pointer to them beyond this line.
    _scroll->setWidget(_buildBody());
    _stack->setCurrentWidget(_scroll);
    // A new card layout starts as one column; this fits it to the present width without waiting
    // for a resize.
    _arrangeCards();
}

QWidget *BookingDetailPage::_buildBody()
{
    const json::object &b = *_booking;
    const bool manage = canChangeBookingStatus(_ctx);
    // `cards` lives only during this call and holds a reference to the booking, so *_booking must
    // not be replaced meanwhile. The callbacks outlive it and therefore capture the page.
    BookingDetailCards cards(b, _currency, manage,
                             {.addCharge = [this] { _start(_addCharge()); },
                              .deleteCharge =
                                  [this](json::object charge) {
                                      // The charge is copied into the inner function because the
                                      // parameter ends with this call, while the runner uses the
                                      // function on its own terms. _deleteCharge() takes it by
                                      // value for the same reason: the copy then lives in the
                                      // coroutine.
                                      _run([this, charge] { return _deleteCharge(charge); });
                                  },
                              .createInvoice = [this] { _run([this] { return _invoice(); }); }});

    auto *body = new QWidget;
    body->setObjectName(u"detailBody"_s);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    column->addWidget(_headerRow());
    column->addSpacing(16);

    auto *left = new QWidget;
    left->setObjectName(u"detailMainColumn"_s);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(16);
    leftColumn->addWidget(cards._bookingInfoCard());
    leftColumn->addWidget(cards._financialCard());
    leftColumn->addWidget(cards._chargesCard());
    leftColumn->addWidget(cards._timelineCard());
    leftColumn->addStretch(1);

    auto *right = new QWidget;
    right->setObjectName(u"detailSideColumn"_s);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->addWidget(cards._guestCard());
    rightColumn->addStretch(1);

    _cards = new QWidget;
    _cards->setObjectName(u"detailCards"_s);
    _cardsLayout = new QBoxLayout(QBoxLayout::TopToBottom, _cards);
    _cardsLayout->setContentsMargins(0, 0, 0, 0);
    _cardsLayout->setSpacing(16);
    _cardsLayout->addWidget(left);
    _cardsLayout->addWidget(right);
    _cards->installEventFilter(this);
    column->addWidget(_cards, 1);

    // Read after the last card is made, because the list grows as the card methods create their
    // buttons.
    for (const QPointer<WebButton> &button : cards.busyButtons())
        _actions->hold(button);
    return body;
}

QWidget *BookingDetailPage::_headerRow()
{
    const json::object &b = *_booking;
    const QString status = asStr(member(b, "booking_status"));
    const bool manage = canChangeBookingStatus(_ctx);

    auto *row = new QWidget;
    row->setObjectName(u"detailHeader"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto *heading = new QLabel(bookingDetailText(u"booking"_s, u"Booking #{id}"_s,
                                                 {{u"id"_s, toJson(asStr(member(b, "id")))}}));
    heading->setObjectName(u"detailTitle"_s);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(kitFont(28, QFont::Medium));
    line->addWidget(heading);
    auto *chip = new StatusChip(status);
    chip->setObjectName(u"statusChip"_s);
    line->addWidget(chip);
    if (asStr(member(b, "booking_source")) == u"day_use"_s) {
        auto *dayUse = new WebBadge(bookingDetailText(u"day_use"_s, u"Day Use"_s), AppColor::info);
        dayUse->setObjectName(u"dayUseBadge"_s);
        line->addWidget(dayUse);
    }
    line->addStretch(1);

    auto *actions = new QWidget;
    actions->setObjectName(u"detailActions"_s);
    auto *flow = new FlowLayout(6, 6, actions);
    flow->setContentsMargins(0, 0, 0, 0);
    // Makes one action button. `locked` hands it to the runner, which holds it while an action
    // runs; edit and back pass false, so the page can still be left during an action.
    auto add = [&](const QString &name, const QString &label, WebButtonOptions look,
                   std::function<void()> onPressed, bool locked) {
        auto *button = new WebButton(label, std::move(onPressed), look);
        button->setObjectName(name);
        button->setAccessibleName(label);
        flow->addWidget(button);
        if (locked)
            _actions->hold(button);
    };
    // Makes the press handler for a status change. `target` is the status asked for: check-in
    // passes "Operational", restore passes "Confirmed". Both functions hold their own copy, as the
    // handler runs long after this method has returned.
    auto act = [this](const QString &target) {
        return [this, target] { _run([this, target] { return _act(target); }); };
    };
    // `open`, "Operational" and `ended` exclude each other, so one group of status buttons shows
    // at most. With `manage`, "Confirmed" gives check-in, no show and cancel, and "Cancelled"
    // gives restore. A "Completed" booking gets none of them and keeps edit, registration card and
    // back.
    const bool open = status == u"Confirmed"_s || status == u"Confirmation Pending"_s;
    const bool ended = status == u"Cancelled"_s || status == u"No Show"_s;
    if (manage && open)
        add(u"checkInButton"_s, bookingDetailText(u"check_in"_s, u"Check-in"_s),
            {.icon = Glyph::check, .color = AppColor::success}, act(u"Operational"_s), true);
    if (manage && status == u"Operational"_s)
        add(u"checkOutButton"_s, common(u"check_out"_s, u"Check-out"_s),
            {.icon = Glyph::signOut, .color = AppColor::primary}, act(u"Completed"_s), true);
    if (manage && open) {
        add(u"noShowButton"_s, common(u"no_show"_s, u"No Show"_s),
            {.color = AppColor::warning, .outlined = true}, act(u"No Show"_s), true);
        add(u"cancelButton"_s, common(u"huy"_s, u"Hủy"_s),
            {.icon = Glyph::xmark, .color = AppColor::danger, .outlined = true},
            act(u"Cancelled"_s), true);
    }
    if (manage && ended)
        add(u"restoreButton"_s, common(u"khoi_phuc"_s, u"Khôi phục"_s),
            {.icon = Glyph::rotate, .color = AppColor::success, .outlined = true},
            act(u"Confirmed"_s), true);
    if (manage)
        add(
            u"editButton"_s, bookingDetailText(u"edit"_s, u"Edit"_s),
            {.icon = Glyph::pen, .color = AppColor::warning, .foreground = AppColor::text},
            [this] { _start(_edit()); }, false);
    add(
        u"regCardButton"_s, bookingDetailText(u"phieu_dang_ky"_s, u"Phiếu đăng ký"_s),
        {.icon = Glyph::print, .color = AppColor::secondary, .outlined = true},
        [this] { _run([this] { return _regCard(); }); }, true);
    add(
        u"backButton"_s, bookingDetailText(u"back"_s, u"Back"_s),
        {.icon = Glyph::arrowLeft, .color = AppColor::secondary}, [this] { requestClose(); },
        false);
    line->addWidget(actions);
    return row;
}

void BookingDetailPage::_arrangeCards()
{
    // There are no cards to arrange until the first body is built.
    if (!_cards || !_cardsLayout)
        return;
    const bool two = _cards->width() >= kTwoColumnsFrom;
    const auto direction = two ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Resize events come often, so an unchanged direction ends here. The stretch factors need no
    // check of their own: a new layout has direction TopToBottom and factors 0, which already
    // belong together.
    if (_cardsLayout->direction() == direction)
        return;
    _cardsLayout->setDirection(direction);
    // Two columns share the width 7 to 5. At 1216 pixels, less the spacing of 16, the left one
    // gets 700 and the right one 500, as far as their minimum widths allow. Stacked cards get no
    // stretch.
    _cardsLayout->setStretch(0, two ? 7 : 0);
    _cardsLayout->setStretch(1, two ? 5 : 0);
}

QCoro::Task<> BookingDetailPage::_act(QString status)
{
    auto alive = _life.watch();
    // Stays empty when the booking has no readable room_id; the action is started all the same.
    std::optional<qint64> roomId;
    if (_booking)
        roomId = asInt(member(*_booking, "room_id"));
    const BookingActionHost host{.widget = this, .alive = alive, .context = _ctx};
    const bool changed = co_await runBookingAction(host, &_repo, _bookingId, roomId, status);
    if (alive.expired() || !changed)
        co_return;
    // Set before the reload, so the change is still reported if the page is closed while the
    // booking loads.
    _changed = true;
    co_await _load();
}

// Runs outside the runner while the catalog loads and the dialog is open, and gives it just the
// reload at the end.
QCoro::Task<> BookingDetailPage::_addCharge()
{
    auto alive = _life.watch();
    QList<json::object> items;
    try {
        const ServiceCatalog catalog = co_await _repo.serviceCatalog();
        // Flattens the categories into the one list the dialog takes. A category whose "items" is
        // no array is skipped, as is an entry that is no object.
        for (const json::object &category : catalog.categories) {
            const json::array *list = member(category, "items").if_array();
            if (!list)
                continue;
            for (const json::value &item : *list) {
                if (const json::object *o = item.if_object())
                    items.append(*o);
            }
        }
    } catch (const ApiException &) {
        // Offered without the service choice.
    }
    if (alive.expired())
        co_return;
    auto *dialog = new BookingDetailChargeDialog(items, _currency, window());
    // A refused charge stays in the dialog with what was typed.
    dialog->setCreates();
    // body() is read on each save, so a second try after a refusal sends the fields as corrected.
    dialog->setSave([this, dialog] {
        return answerNotNeeded(_repo.addBookingCharge(_bookingId, dialog->body()));
    });
    const DialogEnd added = co_await openSavingDialog(dialog);
    if (alive.expired() || !added.changedServer())
        co_return;

    _changed = true;
    // The charge is in: the booking's controls wait for the booking as it now stands.
    _run([this] { return _load(); });
}

QCoro::Task<> BookingDetailPage::_deleteCharge(json::object charge)
{
    auto alive = _life.watch();
    const QString title = bookingDetailText(u"xoa_phu_phi"_s, u"Xóa phụ phí"_s);
    const QString question =
        bookingDetailText(u"xoa_phu_phi_xac_nhan"_s, u"Xóa \"{desc}\" khỏi booking?"_s,
                          {{u"desc"_s, toJson(asStr(member(charge, "description")))}});
    const bool yes = co_await confirmDialog(this, title, question, common(u"xoa"_s, u"Xóa"_s),
                                            common(u"huy"_s, u"Hủy"_s));
    if (alive.expired() || !yes)
        co_return;

    // Without a readable id the charge cannot be named in the request, so nothing is sent.
    const std::optional<qint64> chargeId = asInt(member(charge, "id"));
    if (!chargeId)
        co_return;
    auto change = _repo.deleteBookingCharge(_bookingId, *chargeId);
    co_await _afterChange(std::move(change));
}

// Waits for a change sent to the server, then shows the booking as it now stands.
QCoro::Task<> BookingDetailPage::_afterChange(QCoro::Task<json::value> change)
{
    auto alive = _life.watch();
    // An exception from the change is not caught here: it skips the mark and the reload and passes
    // through the awaiting action to whatever started it.
    co_await std::move(change);
    if (alive.expired())
        co_return;
    _changed = true;
    co_await _load();
}

QCoro::Task<> BookingDetailPage::_invoice()
{
    auto alive = _life.watch();
    auto *dialog = new BookingDetailInvoiceDialog(window());
    // Shared between the save function, which the dialog keeps and which fills it, and this
    // coroutine, which reads it after the dialog has ended. Neither has to outlive the other.
    auto created = std::make_shared<std::optional<qint64>>();
    // The dialog saves only with a mode; a refusal stays in it.
    dialog->setCreates();
    dialog->setSave([this, dialog, created] {
        return keepAnswer(_repo.createBookingInvoice(_bookingId, dialog->markPaid(),
                                                     dialog->paymentMode().value_or(QString())),
                          created);
    });
    const DialogEnd saved = co_await openSavingDialog(dialog);
    if (alive.expired() || !saved.changedServer())
        co_return;
    // The notice needs the new invoice's id, the reload does not. If changedServer() holds but no
    // id came back, the page loads again without a notice.
    if (saved && *created)
        _notify(bookingDetailText(u"da_tao_hoa_don"_s, u"Đã tạo hoá đơn #{id}."_s,
                                  {{u"id"_s, json::value(**created)}}),
                false);
    _changed = true;
    co_await _load();
}

// Fetches the registration card and writes it to a file. It leaves the booking as it is, so it
// neither sets _changed nor reloads.
QCoro::Task<> BookingDetailPage::_regCard()
{
    auto alive = _life.watch();
    try {
        DownloadedFile card = co_await _repo.bookingRegistrationCard(_bookingId);
        if (alive.expired())
            co_return;
        // A local copy keeps the function alive in this coroutine even if the page, and _saveBytes
        // with it, goes away during the save.
        const SaveBytesFunction save = _saveBytes;
        const QString path = co_await save(card.fileName, card.bytes);
        // Checked again because the page can close during the save too; the file is then written
        // without a notice.
        if (alive.expired())
            co_return;
        _notify(bookingDetailText(u"da_luu_phieu_dang_ky"_s, u"Đã lưu phiếu đăng ký vào {path}"_s,
                                  {{u"path"_s, toJson(path)}}),
                false);
    } catch (const ApiException &e) {
        // An exception can also arrive after the page has gone, so both handlers check the watch
        // before showing anything.
        if (!alive.expired())
            _notify(e.message(), true);
    } catch (const FileSaveError &e) {
        if (!alive.expired())
            _notify(fileNotSavedText(e.message()), true);
    }
}

// Opens the edit form outside the runner. When the form reports no change, the cards stay as they
// are and nothing is loaded.
QCoro::Task<> BookingDetailPage::_edit()
{
    auto alive = _life.watch();
    const bool changed = co_await bookings_links::openForm(
        this, &_repo, bookings_links::FormOpening::edit(_bookingId));
    if (alive.expired() || !changed)
        co_return;
    _changed = true;
    co_await _load();
}
