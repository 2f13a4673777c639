/*
 * Shows one booking group and runs the operations on it. Loading goes through the answer frame,
 * which stores the answer in _data and builds the content from it, so the buttons, table and
 * dialogs all work on the answer last loaded. Operations are handed to the action runner, ask or
 * open a dialog where needed, send their request, then show a notice and load the group again; a
 * deletion closes the page instead. The page can be destroyed while a request or dialog is
 * awaited, so the operations take a watch on _life first and test it before touching the page
 * again.
 */
#include "modules/pms/groups/booking_group_detail_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/desktop/request_notice.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/form_header.h"
#include "core/kit/flow_layout.h"
#include "core/kit/page_header.h"
#include "core/kit/ui_kit.h"
#include "modules/pms/data/data_control_saved_notice.h"
#include "modules/pms/groups/booking_group_add_rooms_dialog.h"
#include "modules/pms/groups/booking_group_detail_view.h"
#include "modules/pms/groups/booking_group_form.h"
#include "modules/pms/groups/booking_group_link_dialog.h"
#include "modules/pms/groups/booking_group_pricing_dialog.h"
#include "modules/pms/groups/booking_group_tables.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/pms_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

namespace G {
// These code points lie in Unicode's private use area, so they show as pictures only in an icon
// font.
constexpr char32_t wand = 0xF0D0;
constexpr char32_t link = 0xF0C1;
constexpr char32_t linkSlash = 0xF127;
constexpr char32_t signIn = 0xF2F6;
constexpr char32_t tags = 0xF02C;
constexpr char32_t fileCsv = 0xF6DD;
constexpr char32_t filePdf = 0xF1C1;
constexpr char32_t fileInvoice = 0xF570;
constexpr char32_t list = 0xF03A;
} // namespace G

// Decides three things: which buttons the action bar gets, whether a booking row can be unlinked,
// and whether the price dialog is editable.
const QString kManage = u"pms.groups.manage"_s;

QString savedNotice(const QString &path)
{
    return groupText(u"da_luu_rooming"_s, u"Đã lưu danh sách phòng vào {path}"_s,
                     {{u"path"_s, toJson(path)}});
}

// The path `save` wrote to; none when the page closed or saving failed, which `page` then
// shows as a notice.
QCoro::Task<std::optional<QString>> savedOrNotice(QWidget *page, std::weak_ptr<void> alive,
                                                  std::function<QCoro::Task<QString>()> save)
{
    QString path;
    try {
        // `save` was taken by value, so the file name and contents it captured live in this
        // coroutine's frame until the write has ended. Errors other than FileSaveError are not
        // caught here and reach the awaiting operation.
        path = co_await save();
    } catch (const FileSaveError &e) {
        // `page` is a plain pointer and may dangle by now; the watch is tested before it is used.
        if (!alive.expired())
            showSnack(page, fileNotSavedText(e.message()), {.error = true});
        co_return std::nullopt;
    }
    if (alive.expired())
        co_return std::nullopt;
    co_return path;
}

// A request that answers only success, turned into an answer carrying our own notice.
QCoro::Task<json::object> withNotice(QCoro::Task<json::value> request, QString notice)
{
    // The request's own value is dropped. If it throws, the lines below are not reached, so a
    // failed request gets no success notice.
    co_await std::move(request);
    json::object answer;
    // "message" is the field _finish() reads, so this answer is handled like one whose text came
    // from the server.
    answer["message"] = toJson(notice);
    co_return answer;
}

} // namespace

// An empty save function is replaced by the downloads one, so _saveText and _saveBytes can be
// called without a test. The runner receives its reload callback while _frame is still null; that
// works because the callback looks _frame up when it is called, not when it is made.
BookingGroupDetailPage::BookingGroupDetailPage(PmsRepository &repo, ModuleContext ctx,
                                               qint64 groupId, SaveTextFunction saveText,
                                               SaveBytesFunction saveBytes, QWidget *parent)
    : QWidget(parent), _repo(&repo), _ctx(std::move(ctx)), _groupId(groupId),
      _saveText(saveText ? std::move(saveText) : SaveTextFunction(saveToDownloads)),
      _saveBytes(saveBytes ? std::move(saveBytes) : SaveBytesFunction(saveBytesToDownloads)),
      _runner(new ActionRunner(this, [this] { return _loadTask(); }))
{
    setObjectName(u"bookingGroupDetailPage"_s);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new FormHeader(groupText(u"nhom_dat_phong"_s, u"Nhóm đặt phòng"_s),
                                   [this] { closePage(this); }));
    auto *outer = new QVBoxLayout;
    outer->setContentsMargins(16, 16, 16, 0);
    outer->setSpacing(12);
    page->addLayout(outer, 1);

    _busyBar = new QProgressBar;
    _busyBar->setObjectName(u"busyBar"_s);
    // A range of 0 to 0 makes Qt draw a moving bar without a percentage, as the length of an
    // operation is unknown.
    _busyBar->setRange(0, 0);
    _busyBar->setTextVisible(false);
    _busyBar->setMaximumHeight(4);
    _busyBar->setAccessibleName(t(u"admin.app.common.dang_xu_ly"_s, u"Đang xử lý..."_s));
    _busyBar->hide();
    outer->addWidget(_busyBar);
    // The bar follows the runner alone. The first load does not pass through the runner and is
    // shown by the frame's spinner.
    connect(_runner, &ActionRunner::busyChanged, _busyBar, &QWidget::setVisible);

    // An answer overtaken by a later load is dropped; a failure is its message alone, centred.
    _frame = new AnswerFrame(
        [this] {
            return answerShown(_repo->bookingGroup(_groupId), [this](const json::object &answer) {
                // Must come before _buildContent(), which dereferences _data and would otherwise
                // build from the previous answer, or from none on the first load.
                _data = answer;
                auto *scroll = new QScrollArea;
                scroll->setObjectName(u"groupContent"_s);
                // The content takes the width of the viewport, which lets the action bar wrap its
                // buttons instead of scrolling sideways.
                scroll->setWidgetResizable(true);
                scroll->setFrameShape(QFrame::NoFrame);
                scroll->setWidget(_buildContent());
                return scroll;
            });
        },
        {.retry = false,
         .errorView = [](const QString &message) -> QWidget * {
             QLabel *label = errorText(message);
             label->setAlignment(Qt::AlignCenter);
             return label;
         },
         .spinnerView = [] { return loadingSpinnerRow(); }});
    outer->addWidget(_frame, 1);
    // Last, because loading needs _frame.
    _load();
}

BookingGroupDetailPage::~BookingGroupDetailPage()
{
    // Runs while the members and child widgets still exist, as Qt deletes the children only after
    // this body. A coroutine resumed later finds its watch expired and leaves the page alone.
    _life.end();
}

bool BookingGroupDetailPage::isBusy() const
{
    // Neither the first load nor the reading of prices makes this true, since both are started
    // outside the runner.
    return _runner->busy();
}

json::object BookingGroupDetailPage::_group() const
{
    // Before the first answer this is an empty object, which spares callers a test of _data.
    return _data ? asMap(member(*_data, "group")) : json::object{};
}

void BookingGroupDetailPage::_start(QCoro::Task<> task)
{
    // For work that no one awaits: without this callback a failure would have nowhere to be shown.
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

void BookingGroupDetailPage::_load()
{
    _start(_loadTask());
}

QCoro::Task<> BookingGroupDetailPage::_loadTask()
{
    // Shared by the first load, the runner's reload and the reload after an operation, so all of
    // them replace _data and the content in the same way.
    return _frame->load();
}

QWidget *BookingGroupDetailPage::_buildContent()
{
    const json::object group = _group();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(16);
    column->addWidget(groupTitleLine(group));
    column->addWidget(_buildActions());
    column->addWidget(groupInfoCard(group, member(*_data, "total")));
    // The chips may be null, in which case the column gets no entry for them.
    if (QWidget *chips = groupCountChips(member(*_data, "counts")))
        column->addWidget(chips);
    column->addWidget(groupRollupCard(member(*_data, "rollup")));
    column->addWidget(_buildBookings());
    // Takes up the spare height, so that a short group keeps its cards at the top instead of
    // spreading them out.
    column->addStretch(1);
    return content;
}

QWidget *BookingGroupDetailPage::_buildActions()
{
    const bool manage = _ctx.can(kManage);
    // Read from the loaded answer, so the invoice button disappears with the reload that follows
    // creating an invoice.
    const bool hasInvoice = !fieldText(_group(), "paloraquenta_invoice_id").isEmpty();
    auto *bar = new QWidget;
    bar->setObjectName(u"groupActions"_s);
    auto *flow = new FlowLayout(8, 8, bar);
    flow->setContentsMargins(0, 0, 0, 0);
    // This helper may borrow the locals by reference, as it is called only before the method
    // returns. The click handler inside outlives the method and therefore owns its copy of
    // `action`.
    const auto add = [&](const QString &name, const QString &label, char32_t icon, QColor color,
                         bool outlined, std::function<QCoro::Task<>()> action) {
        std::optional<QColor> foreground;
        if (!outlined && color == AppColor::warning)
            foreground = AppColor::text;
        auto *b = new WebButton(
            label,
            [this, action = std::move(action)] {
                // Reading the prices is no write: only their save holds the page.
                if (action)
                    _runner->run(action);
                else
                    _start(_pricing());
            },
            {.icon = icon, .color = color, .foreground = foreground, .outlined = outlined});
        b->setObjectName(name);
        flow->addWidget(b);
        // Every button is held, the price button too, so none of them can start something while an
        // operation runs.
        _runner->hold(b);
    };
    if (manage) {
        add(u"editButton"_s, t(u"admin.app.common.sua"_s, u"Sửa"_s), Glyph::pen, AppColor::primary,
            false, [this] { return _edit(); });
        add(u"addRoomsButton"_s, groupText(u"them_phong_ngan"_s, u"Thêm phòng"_s), Glyph::plus,
            AppColor::success, false, [this] { return _addRooms(); });
        add(u"autoAssignButton"_s, groupText(u"gan_phong_tu_dong"_s, u"Gán phòng tự động"_s),
            G::wand, AppColor::info, false, [this] {
                // Run with warnIfFailed: an answer with "skipped" at 2 shows its message as an
                // error, even though the request itself succeeded.
                Operation assign = [this] { return _repo->autoAssignGroup(_groupId); };
                return _run(std::move(assign), true);
            });
        add(u"linkButton"_s, groupText(u"lien_ket_ngan"_s, u"Liên kết booking"_s), G::link,
            AppColor::info, true, [this] { return _link(); });
        add(u"checkInButton"_s, groupText(u"nhan_phong_ca_nhom"_s, u"Nhận phòng cả nhóm"_s),
            G::signIn, AppColor::success, true, [this] { return _bulk(true); });
        add(u"checkOutButton"_s, groupText(u"tra_phong_ca_nhom"_s, u"Trả phòng cả nhóm"_s),
            Glyph::signOut, AppColor::warning, true, [this] { return _bulk(false); });
    }
    // The empty action makes a click start _pricing() directly. The runner is thus idle when the
    // price dialog opens, a case _runInDialog() has to tell apart.
    add(u"pricingButton"_s, groupText(u"bang_gia_ngan"_s, u"Bảng giá"_s), G::tags,
        AppColor::secondary, true, {});
    add(u"roomingCsvButton"_s, groupText(u"danh_sach_phong"_s, u"Danh sách phòng (CSV)"_s),
        G::fileCsv, AppColor::secondary, true, [this] { return _rooming(); });
    add(u"roomingPdfButton"_s, groupText(u"danh_sach_phong_pdf"_s, u"Danh sách phòng (PDF)"_s),
        G::filePdf, AppColor::secondary, true, [this] { return _roomingPdf(); });
    if (manage && !hasInvoice)
        add(u"invoiceButton"_s, groupText(u"tao_hoa_don"_s, u"Tạo hoá đơn"_s), G::fileInvoice,
            AppColor::success, true, [this] { return _groupInvoice(); });
    if (manage)
        add(u"sendConfirmationButton"_s, groupText(u"gui_xac_nhan"_s, u"Gửi xác nhận"_s),
            Glyph::envelope, AppColor::secondary, true, [this] { return _sendConfirmation(); });
    // Deleting has a right of its own: a user may see this button without the editing ones, or the
    // editing ones without this.
    if (_ctx.can(u"pms.groups.delete"_s))
        add(u"deleteButton"_s, t(u"admin.app.common.xoa"_s, u"Xóa"_s), Glyph::trash,
            AppColor::danger, true, [this] { return _delete(); });
    return bar;
}

QWidget *BookingGroupDetailPage::_buildBookings()
{
    const bool manage = _ctx.can(kManage);
    const QList<json::object> bookings = asList(member(*_data, "bookings"));
    QList<WebRow> rows;
    for (const json::object &b : bookings) {
        const qint64 id = asInt(member(b, "id")).value_or(0);
        const QString room = fieldText(b, "room_number");
        WebRow row{WebCell(QString::number(id)),
                   WebCell(fieldText(b, "guest_name")),
                   WebCell(fieldText(b, "room_type_name")),
                   WebCell(room.isEmpty() ? u"—"_s : room),
                   WebCell(fieldText(b, "checkin_date") + u" → "_s + fieldText(b, "checkout_date")),
                   WebCell(fieldText(b, "booking_status")),
                   WebCell(formatMoney(member(b, "total_amount")))};
        if (manage) {
            auto *unlink = new QToolButton;
            unlink->setObjectName(u"unlinkButton"_s);
            // The buttons of all rows share one object name; the booking id tells them apart.
            unlink->setProperty("bookingId", id);
            unlink->setIcon(faIcon(G::linkSlash, AppColor::danger));
            unlink->setToolTip(groupText(u"bo_lien_ket"_s, u"Bỏ liên kết"_s));
            unlink->setAccessibleName(unlink->toolTip());
            unlink->setAutoRaise(true);
            // The id is copied because the loop variable is gone when the click comes. The
            // question is asked inside the runner, so the other controls stay disabled while it is
            // open.
            connect(unlink, &QToolButton::clicked, this,
                    [this, id] { _runner->run([this, id] { return _unlink(id); }); });
            _runner->hold(unlink);
            row << WebCell::widget(unlink);
        } else {
            // The empty cell keeps each row at eight cells, matching the eight columns below, when
            // there is no unlink button.
            row << WebCell();
        }
        rows << row;
    }
    auto *table = new WebTable(
        {{u"#"_s, 1},
         {groupText(u"khach_hang"_s, u"Khách"_s), 4},
         {groupText(u"loai_phong"_s, u"Loại phòng"_s), 3},
         {groupText(u"phong"_s, u"Phòng"_s), 2},
         {groupText(u"ngay"_s, u"Ngày đến – đi"_s), 4},
         {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 3},
         {groupText(u"so_tien"_s, u"Số tiền"_s), 3, Qt::AlignRight | Qt::AlignVCenter},
         {{}, 1}},
        std::move(rows),
        {.emptyText = groupText(u"chua_co_booking"_s, u"Chưa có booking nào trong nhóm."_s)});
    table->setObjectName(u"groupBookingsTable"_s);
    auto *card = new WebCard(
        table, {.title = groupText(u"booking_cua_nhom"_s, u"Booking của nhóm ({count})"_s,
                                   {{u"count"_s, json::value(qint64(bookings.size()))}}),
                .icon = G::list,
                .accent = AppColor::success,
                .padding = {}});
    card->setObjectName(u"groupBookingsCard"_s);
    return card;
}

QCoro::Task<> BookingGroupDetailPage::_run(Operation operation, bool warnIfFailed)
{
    // Taken before the first co_await, while the page surely exists; afterwards `this` may be gone
    // and only the watch can tell.
    auto alive = _life.watch();
    // If the operation throws, _finish() is skipped and the error goes on to the runner that
    // awaits this task.
    const json::object done = co_await operation();
    if (alive.expired())
        co_return;
    co_await _finish(done, warnIfFailed);
}

QCoro::Task<> BookingGroupDetailPage::_runInDialog(SavingDialog *dialog, Operation operation,
                                                   bool warnIfFailed)
{
    auto alive = _life.watch();
    // Shared between the dialog's save function and this coroutine, so the answer outlives
    // whichever of the two ends first.
    auto answer = std::make_shared<std::optional<json::object>>();
    // The operation is kept, not consumed, so a refused save can be sent again from the open
    // dialog. It reads the dialog's fields on each call and so sends what is entered at that
    // moment.
    dialog->setSave([operation, answer] { return keepAnswer(operation(), answer); });
    const DialogEnd done = co_await openSavingDialog(dialog);
    // When nothing can have changed on the server, the content on screen still holds and no reload
    // is needed.
    if (alive.expired() || !done.changedServer())
        co_return;
    // The server may have changed, but there is no answer to take a notice from, so the group is
    // only loaded again.
    if (!done || !*answer) {
        // It may have been done all the same: show what the server holds.
        if (_runner->busy())
            co_await _loadTask();
        else
            _runner->run([this] { return _loadTask(); });
        co_return;
    }
    // Linking, for example, starts inside the runner: it is already busy with _link(), so the rest
    // is awaited as part of that run. The price dialog is opened outside it: the runner is idle,
    // and the rest becomes a run of its own, which disables the controls during the reload.
    if (_runner->busy()) {
        co_await _finish(**answer, warnIfFailed);
        co_return;
    }
    // Copied because this coroutine, and `answer` with it, may end before the run does.
    const json::object saved = **answer;
    _runner->run([this, saved, warnIfFailed] { return _finish(saved, warnIfFailed); });
}

QCoro::Task<> BookingGroupDetailPage::_finish(json::object answer, bool warnIfFailed)
{
    const QString message = fieldText(answer, "message");
    const json::value &failedList = member(answer, "failed");
    // A non-empty "failed" list marks the notice as an error whatever warnIfFailed says; a
    // "skipped" count does so only with the flag. With no failures and 3 skipped, _bulk() shows a
    // plain notice and _addRooms() an error.
    const bool failed = failedList.is_array() && !failedList.as_array().empty();
    const bool skipped = warnIfFailed && asInt(member(answer, "skipped")).value_or(0) > 0;
    // An answer without a message is followed by the reload alone, even if it lists failures.
    if (!message.isEmpty())
        showSnack(this, message, {.error = failed || skipped});
    // The page is not touched after this await, so no watch is needed here.
    co_await _loadTask();
}

QCoro::Task<> BookingGroupDetailPage::_edit()
{
    auto alive = _life.watch();
    std::optional<json::object> group = _group();
    const DialogEnd saved = co_await showBookingGroupForm(this, *_repo, std::move(group));
    // Tests for a possible change, not for acceptance: a form closed after its save may have
    // reached the server still leads to a reload.
    if (alive.expired() || !saved.changedServer())
        co_return;
    co_await _loadTask();
}

QCoro::Task<> BookingGroupDetailPage::_addRooms()
{
    auto alive = _life.watch();
    // _data is surely set here, since the button that leads here is built only from a loaded
    // answer.
    const QList<json::object> roomTypes = asList(member(*_data, "room_types"));
    if (roomTypes.isEmpty()) {
        showSnack(this, groupText(u"chua_co_loai_phong"_s, u"Khách sạn chưa có loại phòng nào."_s),
                  {.error = true});
        co_return;
    }
    auto *dialog = new BookingGroupAddRoomsDialog(roomTypes, _group(), this);
    // Holds a plain pointer to the dialog. This works because the dialog itself calls the
    // operation, while it exists, and the rooms and discount choice are read at that time.
    Operation add = [this, dialog] {
        return _repo->addGroupRooms(_groupId, dialog->items(), dialog->discountApply());
    };
    dialog->setCreates();
    co_await _runInDialog(dialog, std::move(add), true);
}

QCoro::Task<> BookingGroupDetailPage::_link()
{
    auto alive = _life.watch();
    auto *dialog = new BookingGroupLinkDialog(asList(member(*_data, "linkable")), this);
    // The selection is read when the dialog sends, so it is the booking chosen then, not the one
    // selected on opening.
    Operation link = [this, dialog] {
        return withNotice(_repo->linkGroupBooking(_groupId, dialog->selectedId().value_or(0)),
                          groupText(u"da_lien_ket"_s, u"Đã liên kết booking vào nhóm."_s));
    };
    co_await _runInDialog(dialog, std::move(link));
}

QCoro::Task<> BookingGroupDetailPage::_bulk(bool checkIn)
{
    auto alive = _life.watch();
    const QString title = checkIn ? groupText(u"nhan_phong_ca_nhom"_s, u"Nhận phòng cả nhóm"_s)
                                  : groupText(u"tra_phong_ca_nhom"_s, u"Trả phòng cả nhóm"_s);
    const QString question =
        checkIn ? groupText(u"nhan_phong_hoi"_s,
                            u"Nhận phòng mọi booking đang chờ / đã xác nhận của nhóm?"_s)
                : groupText(u"tra_phong_hoi"_s, u"Trả phòng mọi booking đang ở của nhóm?"_s);
    const bool yes = co_await confirmDialog(this, title, question);
    // A refused question and a closed page end alike: nothing has been sent yet, so there is
    // nothing to reload.
    if (!yes || alive.expired())
        co_return;
    Operation bulk = [this, checkIn] {
        return checkIn ? _repo->groupCheckIn(_groupId) : _repo->groupCheckOut(_groupId);
    };
    // Without warnIfFailed, skipped bookings do not turn the notice into an error; failed ones
    // still do.
    co_await _run(std::move(bulk));
}

QCoro::Task<> BookingGroupDetailPage::_pricing()
{
    auto alive = _life.watch();
    auto request = _repo->groupPricing(_groupId);
    const std::optional<json::object> answer =
        co_await answerOrNotice(this, alive, std::move(request));
    // The watch is not tested again before `this` is used below, so this relies on
    // answerOrNotice() giving none once the page has closed.
    if (!answer)
        co_return;
    // Only those who may change the group may change its prices; others see them.
    const bool editable = _ctx.can(kManage);
    auto *dialog = new BookingGroupPricingDialog(*answer, editable, this);
    // The rates are collected from the dialog at each save, so a second attempt after a refusal
    // sends the corrected ones.
    Operation save = [this, dialog] {
        return withNotice(_repo->saveGroupPricing(_groupId, dialog->rates()),
                          groupText(u"da_luu_gia"_s, u"Đã lưu giá của nhóm."_s));
    };
    co_await _runInDialog(dialog, std::move(save));
}

QCoro::Task<> BookingGroupDetailPage::_rooming()
{
    auto alive = _life.watch();
    auto request = _repo->groupRoomingList(_groupId);
    const std::optional<json::object> list =
        co_await answerOrNotice(this, alive, std::move(request));
    if (!list)
        co_return;
    // The name and text are copied out of the answer into the function, which then owns all that
    // the write needs.
    std::function<QCoro::Task<QString>()> save = [this, name = fieldText(*list, "filename"),
                                                  csv = fieldText(*list, "csv")] {
        return _saveText(name, csv);
    };
    const std::optional<QString> path = co_await savedOrNotice(this, alive, std::move(save));
    // The path is given twice: once inside the text and once by itself for the notice to use. The
    // PDF export shows the text alone.
    if (path)
        showSavedFileNotice(this, savedNotice(*path), *path);
}

QCoro::Task<> BookingGroupDetailPage::_roomingPdf()
{
    auto alive = _life.watch();
    auto request = _repo->groupRoomingListPdf(_groupId);
    const std::optional<DownloadedFile> file =
        co_await answerOrNotice(this, alive, std::move(request));
    if (!file)
        co_return;
    // Copies the whole file into the function, so its bytes stay valid throughout the write.
    std::function<QCoro::Task<QString>()> save = [this, pdf = *file] {
        return _saveBytes(pdf.fileName, pdf.bytes);
    };
    const std::optional<QString> path = co_await savedOrNotice(this, alive, std::move(save));
    if (path)
        showSnack(this, savedNotice(*path));
}

QCoro::Task<> BookingGroupDetailPage::_groupInvoice()
{
    auto alive = _life.watch();
    const QString title = groupText(u"tao_hoa_don"_s, u"Tạo hoá đơn"_s);
    const QString question =
        groupText(u"tao_hoa_don_hoi"_s, u"Tạo một hoá đơn cho toàn bộ booking của nhóm?"_s);
    const bool yes = co_await confirmDialog(this, title, question);
    if (!yes || alive.expired())
        co_return;
    // After a lost answer the runner loads the group, so "Tạo hoá đơn" is not offered again.
    const qint64 invoiceId = co_await _repo->createGroupInvoice(_groupId);
    if (alive.expired())
        co_return;
    // The answer here is a bare id instead of an object with a message, so _run() does not fit and
    // the notice is made by hand: id 57 gives "#57".
    const TParams made{{u"id"_s, json::value(invoiceId)}};
    showSnack(this, groupText(u"da_tao_hoa_don"_s, u"Đã tạo hoá đơn #{id}."_s, made));
    // Brings the invoice id into _data, and the rebuilt action bar then leaves the invoice button
    // out.
    co_await _loadTask();
}

QCoro::Task<> BookingGroupDetailPage::_sendConfirmation()
{
    auto alive = _life.watch();
    // Used for the texts only: the request below names just the group, not an address.
    const QString email = fieldText(_group(), "contact_email");
    const QString title = groupText(u"gui_xac_nhan"_s, u"Gửi xác nhận"_s);
    const TParams asked{{u"email"_s, toJson(email.isEmpty() ? u"—"_s : email)}};
    const QString question = groupText(u"gui_xac_nhan_hoi"_s,
                                       u"Gửi email xác nhận đặt phòng đoàn tới {email}?"_s, asked);
    const bool yes = co_await confirmDialog(this, title, question);
    if (!yes || alive.expired())
        co_return;
    const TParams sent{{u"email"_s, toJson(email)}};
    const QString notice = groupText(u"da_gui"_s, u"Đã gửi link xác nhận tới {email}"_s, sent);
    // The notice is worded before sending and copied in, so it names the same loaded address as
    // the question did.
    Operation send = [this, notice] {
        return withNotice(_repo->sendGroupConfirmation(_groupId), notice);
    };
    co_await _run(std::move(send));
}

QCoro::Task<> BookingGroupDetailPage::_delete()
{
    auto alive = _life.watch();
    const QString title = groupText(u"xoa_nhom"_s, u"Xóa nhóm"_s);
    const TParams named{{u"name"_s, toJson(fieldText(_group(), "group_name"))}};
    const QString question = groupText(u"xoa_nhom_hoi"_s, u"Xóa nhóm \"{name}\"?"_s, named);
    const bool yes = co_await confirmDialog(this, title, question);
    if (!yes || alive.expired())
        co_return;
    // A refusal throws here, so neither the notice nor the closing follows and the page stays
    // open.
    co_await _repo->deleteBookingGroup(_groupId);
    if (alive.expired())
        co_return;
    showSnack(this, groupText(u"da_xoa_nhom"_s, u"Đã xóa nhóm."_s));
    // Takes the place of the usual reload, as the group no longer exists. The true result tells
    // whoever pushed the page that it was deleted.
    closePage(this, true);
}

QCoro::Task<> BookingGroupDetailPage::_unlink(qint64 bookingId)
{
    auto alive = _life.watch();
    const QString title = groupText(u"bo_lien_ket"_s, u"Bỏ liên kết"_s);
    const TParams which{{u"id"_s, json::value(bookingId)}};
    const QString question =
        groupText(u"bo_lien_ket_hoi"_s, u"Bỏ booking #{id} khỏi nhóm? (booking vẫn còn)"_s, which);
    const bool yes = co_await confirmDialog(this, title, question);
    if (!yes || alive.expired())
        co_return;
    Operation unlink = [this, bookingId] {
        return withNotice(_repo->unlinkGroupBooking(_groupId, bookingId),
                          groupText(u"da_bo_lien_ket"_s, u"Đã bỏ liên kết."_s));
    };
    // The reload replaces the table, including the button that was clicked, so the operation holds
    // the booking id itself and nothing of the row.
    co_await _run(std::move(unlink));
}
