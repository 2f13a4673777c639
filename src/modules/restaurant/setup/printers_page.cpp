/*
 * Shows the print gateways of one outlet as cards, each with its printers, followed by a card of
 * recent print jobs. An OutletBoard loads the board for the chosen outlet and passes its gateways
 * to _gatewayCards; the jobs card and the station choices read the rest from the same board.
 * Buttons start coroutines that open a dialog or ask a question. The dialogs reload the board
 * after a save, and a new gateway's pairing code is then shown in a dialog of its own.
 */
#include "modules/restaurant/setup/printers_page.h"

#include "core/base/api_client.h"
#include "core/base/flag_readings.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/dialog_wait.h"
#include "core/frames/list_frame.h"
#include "core/frames/scrim_dialog.h"
#include "core/kit/form_kit.h"
#include "core/kit/kit_label.h"
#include "core/kit/ui_kit.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/setup/outlet_board.h"
#include "modules/restaurant/setup/setup_form_dialog.h"
#include "modules/restaurant/setup/setup_parts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kPrinterUnlink = 0xF127; // link-slash
const QString kPrintersManage = u"restaurant.printers.manage"_s;

QString printerText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.printer."_s + key, fallback);
}

// The pairing code's type: bold, its digits spaced apart so it reads out easily.
QFont pairCodeFont(int px, qreal spacing)
{
    QFont font = kitFont(px, QFont::Bold);
    // Absolute spacing is a fixed distance that does not grow with the font, so the callers pass
    // it with the size: 3 for the 32 px code in the dialog and 2 for the 22 px one on the card.
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

// The pairing code as text a person can select and copy by hand.
LabelLook pairCodeLook(const QString &name)
{
    // The label shows nothing but the code, so the accessible name says what it is. The object
    // name is passed in because the card and the dialog each show a code.
    return {.name = name,
            .select = LabelLook::Select::keys,
            .accessibleName = printerText(u"ma_ghep"_s, u"Mã ghép nối"_s)};
}

// Shows a new gateway's pairing code large, with the note on its validity and "Đóng".
class PairCodeDialog : public ScrimDialog {
public:
    PairCodeDialog(const QString &code, QWidget *parent)
        : ScrimDialog(u"pairCodeDialogPanel"_s, 360, parent)
    {
        setObjectName(u"pairCodeDialog"_s);
        const QString title = printerText(u"ma_ghep"_s, u"Mã ghép nối"_s);
        setWindowTitle(title);
        setAccessibleName(title);
        auto *column = new QVBoxLayout(panel());
        column->setContentsMargins(24, 22, 24, 18);
        column->setSpacing(12);
        column->addWidget(plainLabel(title, kitFont(18, QFont::Medium), panel()));
        column->addWidget(fontLabel(code, pairCodeFont(32, 3), {}, pairCodeLook(u"pairCodeBig"_s)),
                          0, Qt::AlignHCenter);
        QLabel *note =
            plainLabel(printerText(u"ma_ghep_note"_s,
                                   u"Nhập mã này vào ứng dụng Gateway trong vòng 15 phút."_s),
                       kitFont(13), panel());
        note->setObjectName(u"pairCodeNote"_s);
        // Changes a copy of the label's own palette, so only the text colour differs and its other
        // roles stay as they were.
        QPalette palette = note->palette();
        palette.setColor(QPalette::WindowText, AppColor::secondary);
        note->setPalette(palette);
        column->addWidget(note);
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        QPushButton *close = textButton(t(u"admin.app.common.dong"_s, u"Đóng"_s), panel());
        close->setObjectName(u"pairCodeClose"_s);
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        row->addWidget(close);
        column->addLayout(row);
    }
};

} // namespace

// Maps a job's status to its badge colour. The comparison is exact, so an unknown status, an empty
// one or one in other capitals ends in the grey of the last line.
QColor printJobColor(const QString &status)
{
    if (status == u"done" || status == u"printed")
        return AppColor::success;
    if (status == u"failed")
        return AppColor::danger;
    if (status == u"pending" || status == u"processing")
        return AppColor::warning;
    return AppColor::secondary;
}

// Takes the raw JSON value rather than a bool. Unlike the is_active readings on this page, it
// passes no fallback of true, so a gateway is not called online by default here.
bool gatewayOnline(const json::value &flag)
{
    return trueOrNumberOne(flag);
}

PrintersPage::PrintersPage(ModuleContext ctx, QString key, RestaurantRepository &repo,
                           QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    setObjectName(u"printersPage"_s);
    QVBoxLayout *column = listPageColumn(this, QMargins(16, 16, 16, 16), 12);
    column->addWidget(new PageHeader(printerText(u"may_in"_s, u"Máy in"_s)));
    // keepPicked is left false, so the outlet follows current_outlet of the latest board, even
    // after a pick. If the board names none, the id goes back to 0 and the button for a new
    // gateway is disabled.
    _outlets = std::make_unique<OutletBoard>(
        column,
        OutletBoardSetup{
            .load = [this](qint64 outlet) { return _repo->restaurantPrinters(outlet); },
            .rowsKey = "gateways",
            .cards =
                [this](const QList<json::object> &gateways) { return _gatewayCards(gateways); },
            .add = {.label = printerText(u"them_gateway"_s, u"Thêm Gateway"_s),
                    .name = u"addGatewayButton"_s,
                    .onPress = [this] { runDetached(_gatewayForm(), {}, &_life); }},
            .canAdd = _canManage()});
    // The first load starts only now that _outlets is set: the cards it leads to read
    // _outlets->board() in _jobsCard.
    _load();
}

PrintersPage::~PrintersPage()
{
    // Expires the watches held by the form coroutines, so one that resumes later stops before it
    // reloads or opens the pairing code.
    _life.end();
}

bool PrintersPage::_canManage() const
{
    return _ctx.can(kPrintersManage);
}

QString PrintersPage::_stationLabel(const QString &code) const
{
    if (code == u"kitchen")
        return printerText(u"bep"_s, u"Bếp"_s);
    if (code == u"bar")
        return printerText(u"bar"_s, u"Bar"_s);
    if (code == u"cashier")
        return printerText(u"thu_ngan"_s, u"Thu ngân"_s);
    // A code other than the three above, or an empty one, gets this common label. The code itself
    // is not shown, so two unknown stations look alike.
    return printerText(u"khac"_s, u"Khác"_s);
}

qint64 PrintersPage::outletId() const
{
    return _outlets->outletId();
}

void PrintersPage::_load()
{
    _outlets->reload();
}

// Makes a card for each gateway, or one note card if there are none, and ends with the jobs card
// in both cases. An empty list gives two cards and three gateways give four.
QList<QWidget *> PrintersPage::_gatewayCards(const QList<json::object> &gateways)
{
    QList<QWidget *> cards;
    if (gateways.isEmpty()) {
        auto *none = new WebCard(
            restaurantCardText(printerText(u"chua_co_gateway"_s, u"Chưa có Gateway nào."_s),
                               AppColor::secondary, u"noGatewayText"_s));
        none->setObjectName(u"noGatewayCard"_s);
        cards.append(none);
    }
    for (const json::object &g : gateways)
        cards.append(_gatewayCard(g));
    // The jobs belong to the outlet and not to a gateway, so this card comes once, after the
    // others.
    cards.append(_jobsCard());
    return cards;
}

// The status steers the card: paired brings an online or offline badge, pending a waiting badge
// and possibly the pairing code, and revoked a note in the title with no badge. Other statuses get
// neither badge nor note.
QWidget *PrintersPage::_gatewayCard(const json::object &gateway)
{
    const QString status = asStr(member(gateway, "status"));
    const bool revoked = status == u"revoked";
    // A gateway without a usable id takes no printer and cannot be revoked.
    const bool manage = _canManage() && rowId(gateway);
    QString title = asStr(member(gateway, "name"));
    if (revoked)
        title += u" ("_s + printerText(u"da_thu_hoi"_s, u"đã thu hồi"_s) + u')';
    QList<QWidget *> actions;
    WebBadge *badge = nullptr;
    if (status == u"paired") {
        badge = gatewayOnline(member(gateway, "is_online"))
                    ? new WebBadge(printerText(u"online"_s, u"Online"_s), AppColor::success)
                    : new WebBadge(printerText(u"offline"_s, u"Offline"_s), AppColor::secondary);
    } else if (status == u"pending") {
        badge = new WebBadge(printerText(u"cho_ghep"_s, u"Chờ ghép nối"_s), AppColor::warning);
    }
    if (badge) {
        badge->setObjectName(u"gatewayBadge"_s);
        actions.append(badge);
    }
    // A revoked gateway takes no new printer and is not offered for revoking again. Its present
    // printers keep their row buttons, because the test for those looks at manage alone.
    if (manage && !revoked) {
        auto *addPrinter = new WebButton(
            printerText(u"them_may_in"_s, u"Thêm máy in"_s),
            [this, gateway] { runDetached(_printerForm(gateway, std::nullopt), {}, &_life); },
            {.icon = Glyph::plus});
        addPrinter->setObjectName(u"addPrinterButton"_s);
        addPrinter->setAccessibleName(addPrinter->label());
        actions.append(addPrinter);
        QToolButton *revoke =
            setupIconButton(kPrinterUnlink, AppColor::danger,
                            printerText(u"thu_hoi"_s, u"Thu hồi"_s), u"revokeGateway"_s);
        // The gateway is copied into the callback, so the button keeps working on the gateway it
        // was drawn for, whatever becomes of the list it came from.
        connect(revoke, &QToolButton::clicked, this,
                [this, gateway] { runDetached(_revokeGateway(gateway), {}, &_life); });
        actions.append(revoke);
    }

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The pairing code lets a machine receive the outlet's print jobs: only those who manage
    // printers see or copy it.
    const QString code = asStr(member(gateway, "pair_code"));
    // All three must hold. A gateway that is already paired shows no code even if the answer still
    // carries one, and a pending one without a code gets no empty row.
    if (manage && status == u"pending" && !code.isEmpty()) {
        auto *pairRow = new QWidget;
        pairRow->setObjectName(u"pairRow"_s);
        auto *h = new QHBoxLayout(pairRow);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        h->addWidget(kitLabel(printerText(u"ma_ghep"_s, u"Mã ghép nối"_s) + u": "_s, 14,
                              AppColor::secondary));
        h->addWidget(fontLabel(code, pairCodeFont(22, 2), {}, pairCodeLook(u"pairCode"_s)));
        QToolButton *copy =
            setupIconButton(Glyph::copy, AppColor::secondary,
                            t(u"admin.app.common.sao_chep"_s, u"Sao chép"_s), u"copyPairCode"_s);
        // The callback owns its copy of the code and needs neither the label nor the gateway
        // object.
        connect(copy, &QToolButton::clicked, this,
                [code] { QGuiApplication::clipboard()->setText(code); });
        h->addWidget(copy);
        h->addStretch(1);
        column->addWidget(pairRow);
    }
    const QList<json::object> printers = asList(member(gateway, "printers"));
    // The empty case is handled here with a line of text, so the table below always has rows and
    // is given no empty text.
    if (printers.isEmpty()) {
        column->addWidget(restaurantCardText(printerText(u"chua_co_may_in"_s, u"Chưa có máy in."_s),
                                             AppColor::secondary, u"noPrinterText"_s));
    } else {
        QList<WebRow> rows;
        for (const json::object &p : printers) {
            WebRow row{
                WebCell::plain(asStr(member(p, "name")), {}, QFont::DemiBold),
                _stationLabel(asStr(member(p, "station"))),
                asFlag(member(p, "is_active"), true)
                    ? WebCell::badge(t(u"admin.app.common.hoat_dong"_s, u"Hoạt động"_s),
                                     AppColor::success)
                    : WebCell::badge(t(u"admin.app.common.tat"_s, u"Tắt"_s), AppColor::secondary)};
            // Checks the printer's own id on top of the gateway's, which manage already covers. A
            // printer that fails this still fills the fourth column with an empty cell.
            if (manage && rowId(p)) {
                // The edit form needs the gateway too, because a saved printer names it in
                // gateway_id; the delete needs the printer alone.
                QWidget *cell = setupRowActionsCell(
                    u"printerEdit"_s,
                    [this, gateway, p] { runDetached(_printerForm(gateway, p), {}, &_life); },
                    u"printerDelete"_s, [this, p] { runDetached(_deletePrinter(p), {}, &_life); });
                row.append(WebCell::widget(cell));
            } else {
                row.append(WebCell());
            }
            rows.append(std::move(row));
        }
        auto *table = new WebTable({{printerText(u"ten_may_in"_s, u"Tên máy in"_s), 3},
                                    {printerText(u"tram"_s, u"Trạm"_s), 2},
                                    {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 2},
                                    {QString(), 2}},
                                   std::move(rows));
        table->setObjectName(u"printersTable"_s);
        column->addWidget(table);
    }
    auto *card = new WebCard(body, {.title = title, .actions = actions});
    card->setObjectName(u"gatewayCard"_s);
    return card;
}

// Reads the jobs from the board that OutletBoard stored, not from the rows handed to
// _gatewayCards. The board must therefore be stored before the cards are drawn, or the jobs would
// be those of the load before.
QWidget *PrintersPage::_jobsCard()
{
    QList<WebRow> rows;
    for (const json::object &j : asList(member(_outlets->board(), "recent_jobs"))) {
        // The status is used twice, as the badge's text just as it was sent and as the key for its
        // colour, so a status that printJobColor does not know can still be read.
        const QString status = asStr(member(j, "status"));
        rows.append({asStr(member(j, "job_type")), asStr(member(j, "printer_name")),
                     WebCell::badge(status, printJobColor(status)),
                     asStr(member(j, "created_at"))});
    }
    auto *table = new WebTable({{printerText(u"loai_job"_s, u"Loại"_s), 1},
                                {printerText(u"may_in_col"_s, u"Máy in"_s), 1},
                                {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 1},
                                {t(u"admin.app.common.thoi_gian"_s, u"Thời gian"_s), 1}},
                               std::move(rows),
                               {.emptyText = printerText(u"chua_co_job"_s, u"Chưa có lệnh in."_s)});
    table->setObjectName(u"jobsTable"_s);
    auto *card = new WebCard(table, {.title = printerText(u"job_gan_day"_s, u"Lệnh in gần đây"_s)});
    card->setObjectName(u"jobsCard"_s);
    return card;
}

// Opens the form for a new gateway, waits for it to end, reloads the board if the server may have
// changed and, after a confirmed save, shows the pairing code from the answer.
QCoro::Task<> PrintersPage::_gatewayForm()
{
    // Taken before the wait, since the page may be destroyed while the dialog is open and its
    // members cannot be asked then.
    const std::weak_ptr<void> alive = _life.watch();
    const QString title = printerText(u"them_gateway"_s, u"Thêm Gateway"_s);
    QPointer<SetupFormDialog> dialog = new SetupFormDialog(u"gatewayForm"_s, title, this);
    dialog->setCreates();
    const QString nameLabel = printerText(u"ten_gateway"_s, u"Tên thiết bị"_s);
    auto *name = new QLineEdit;
    name->setObjectName(u"gatewayName"_s);
    name->setPlaceholderText(printerText(u"ten_gateway_hint"_s, u"VD: Máy tính quầy thu ngân"_s));
    name->setAccessibleName(nameLabel);
    dialog->addField(formField(nameLabel + u" *"_s, name));
    RestaurantRepository *repo = _repo;
    // Read when the dialog opens, so the gateway goes to the outlet that was chosen at that
    // moment, even if the board changes behind the dialog.
    const qint64 outletId = _outlets->outletId();
    // The save captures the repository, the id and the input but not the page, so it can run
    // without reading a member of the page.
    dialog->setSave([repo, outletId, name] {
        json::object body;
        body["outlet_id"] = outletId;
        body["name"] = toJson(name->text().trimmed());
        return repo->createPrintGateway(std::move(body));
    });
    // A save that may have been done shows what the server holds, with no pairing code.
    SetupFormEnd ended = co_await endOfSetupForm(dialog);
    // A dialog that was cancelled changed nothing and needs no reload. The expiry test keeps the
    // lines below from using a page that is gone.
    if (!ended.end.changedServer() || alive.expired())
        co_return;
    // The reload is started and not awaited, so the pairing code can appear while the board is
    // still loading.
    _load();
    // This test is narrower than changedServer above: an uncertain save gets the reload but stops
    // here, while a confirmed one goes on to the code.
    if (ended.end)
        co_await _showPairCode(std::move(ended.answer));
}

QCoro::Task<> PrintersPage::_showPairCode(json::object answer)
{
    // The answer to the create call is unwrapped the same way as a board, so pair_code is looked
    // for in the unwrapped object.
    const json::object data = setupBoard(answer);
    const QString code = asStr(member(data, "pair_code"));
    // No code means no dialog, since there would be nothing to copy into the gateway. The life
    // test comes before window() is called on the page.
    if (code.isEmpty() || !_life.alive())
        co_return;
    co_await openAndWait(new PairCodeDialog(code, window()));
}

// Offers the stations the board lists, in the board's order. Codes that _stationLabel does not
// know share one label but keep their own code as the value, so the right one is sent.
FormDropdown<QString>::Options PrintersPage::_stationOptions() const
{
    FormDropdown<QString>::Options stations;
    for (const QString &code : setupTexts(member(_outlets->board(), "stations")))
        stations.append({code, _stationLabel(code)});
    return stations;
}

// Serves both adding and editing: without a printer the fields start blank and id 0 is saved, with
// one they start from its values and its id is used. Both objects are taken by value, so the
// coroutine has its own copies while the dialog is open.
QCoro::Task<> PrintersPage::_printerForm(json::object gateway, std::optional<json::object> printer)
{
    const std::weak_ptr<void> alive = _life.watch();
    const QString title = printer ? printerText(u"sua_may_in"_s, u"Sửa máy in"_s)
                                  : printerText(u"them_may_in"_s, u"Thêm máy in"_s);
    const qint64 id = printer ? asInt(member(*printer, "id")).value_or(0) : 0;
    const std::optional<qint64> gatewayId = asInt(member(gateway, "id"));
    QString startStation = printer ? asStr(member(*printer, "station")) : QString();
    // A new printer, or one whose station is empty, starts at the kitchen, so the body carries a
    // station even if the drop-down is never touched.
    if (startStation.isEmpty())
        startStation = u"kitchen"_s;
    // Shared because the drop-down's callback writes the choice and the save callback reads it
    // later; each holds the string alive for itself.
    auto station = std::make_shared<QString>(startStation);

    QPointer<SetupFormDialog> dialog = new SetupFormDialog(u"printerForm"_s, title, this);
    dialog->setCreates(!printer);
    const QString nameLabel = printerText(u"ten_may_in"_s, u"Tên máy in"_s);
    auto *name = new QLineEdit(printer ? asStr(member(*printer, "name")) : QString());
    name->setObjectName(u"printerName"_s);
    name->setAccessibleName(nameLabel);
    dialog->addField(formField(nameLabel + u" *"_s, name));
    const FormDropdown<QString>::Options stations = _stationOptions();
    auto *stationBox =
        formDropdown<QString>(*station, stations, [station](std::optional<QString> v) {
            // An empty choice is passed over, so the last station stays in place.
            if (v)
                *station = *v;
        });
    stationBox->setObjectName(u"printerStation"_s);
    const QString stationLabel = printerText(u"tram"_s, u"Trạm"_s);
    stationBox->setAccessibleName(stationLabel);
    dialog->addField(formField(stationLabel, stationBox));
    auto *active = new QCheckBox(t(u"admin.app.common.hoat_dong"_s, u"Hoạt động"_s));
    active->setObjectName(u"printerActive"_s);
    // A new printer starts active. An edited one takes its own flag, with true as the fallback.
    active->setChecked(!printer || asFlag(member(*printer, "is_active"), true));
    dialog->addField(active);
    RestaurantRepository *repo = _repo;
    dialog->setSave([repo, id, gatewayId, name, station, active] {
        json::object body;
        // A gateway id that could not be read is sent as null, so it is not mistaken for a gateway
        // numbered 0.
        body["gateway_id"] = gatewayId ? json::value(*gatewayId) : json::value(nullptr);
        body["name"] = toJson(name->text().trimmed());
        body["station"] = toJson(*station);
        // Sent as the number 1 or 0 and not as a JSON boolean.
        body["is_active"] = active->isChecked() ? 1 : 0;
        return repo->savePrinter(id, std::move(body));
    });
    // Only the way the dialog ended matters here. Nothing from the server's answer is shown,
    // unlike for a new gateway, whose pairing code has to be read from it.
    const DialogEnd end = co_await openSavingDialog(dialog);
    // As in _gatewayForm, an uncertain save still leads to a reload, so the table shows what the
    // server holds.
    if (!end.changedServer() || alive.expired())
        co_return;
    _load();
}

QCoro::Task<> PrintersPage::_revokeGateway(json::object gateway)
{
    RestaurantRepository *repo = _repo;
    // Revoking borrows the list's delete step, which brings the question with it, but the call
    // behind it is the revoke. A gateway that comes back with the status revoked is still drawn,
    // with the note in its title.
    co_await _outlets->list()->deleteAfterQuestion(
        {.question =
             printerText(u"thu_hoi_noi_dung"_s,
                         u"Thu hồi Gateway này? Toàn bộ máy in gắn với nó sẽ ngừng hoạt động."_s),
         .id = rowId(gateway),
         .remove = [repo](qint64 id) { return withoutAnswer(repo->revokePrintGateway(id)); }});
}

QCoro::Task<> PrintersPage::_deletePrinter(json::object printer)
{
    // The local pointer lets the remove callback work without capturing the page.
    RestaurantRepository *repo = _repo;
    co_await _outlets->list()->deleteAfterQuestion(
        {.question = printerText(u"xoa_may_in"_s, u"Xóa máy in này?"_s),
         .id = rowId(printer),
         .remove = [repo](qint64 id) { return withoutAnswer(repo->deletePrinter(id)); }});
}
