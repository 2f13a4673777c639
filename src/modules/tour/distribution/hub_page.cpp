/*
 * Shows one answer of `_repo->hub()` as cards and sends the writes started from them. `_frame`
 * makes the request, `_shown` keeps the answer's data in `_hub`, and the card builders read their
 * lists out of `_hub` by name. A button hands `_gate` a function that starts a coroutine; most of
 * these open a dialog whose fields write into a shared input struct, which the dialog's save turns
 * into a request body. After a write the hub is loaded again through `_loadTask`, so the cards are
 * rebuilt from the server's state and not patched in place. Coroutines that touch the page after
 * an await first check a handle from `_life`.
 */
#include "modules/tour/distribution/hub_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/frames/form_header.h"
#include "core/frames/list_parts.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <boost/json/array.hpp>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// These code points lie in Unicode's private use area, so they give a picture only with the icon
// font.
constexpr char32_t kHubLinkGlyph = 0xF0C1;
constexpr char32_t kHubBoltGlyph = 0xF0E7;
constexpr char32_t kHubEyeSlashGlyph = 0xF070;
constexpr int kHubDialogWidth = 420;

// `key` is just the last part of the text's name: "title" looks up "admin.app.tour_hub.title",
// with `fallback` passed along.
QString hubText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_hub."_s + key, fallback);
}

// The same for words under "admin.app.common.", such as the cancel and save labels.
QString hubCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

// `first`, or `second` when `first` is absent.
QString hubEither(const json::object &row, std::string_view first, std::string_view second)
{
    // Null alone makes `second` count: an empty text in `first` is kept and shown empty.
    const json::value &v = member(row, first);
    return asStr(v.is_null() ? member(row, second) : v);
}

// 0 stands for an id that is missing or can't be read as a number.
qint64 hubId(const json::object &row)
{
    return asInt(member(row, "id")).value_or(0);
}

// `good` is the one status drawn in the success colour, compared exactly: with "active" as `good`,
// "Active" would come out grey. The text shown is the server's own word, untranslated.
WebCell hubStatusBadge(const QString &status, const QString &good)
{
    return WebCell::badge(status, status == good ? AppColor::success : AppColor::secondary);
}

// Both lists are taken over by the table, so callers move their rows in. The table has no parent
// yet; the caller puts it into a card.
WebTable *hubTable(const QString &name, QList<WebCol> cols, QList<WebRow> rows,
                   const QString &empty)
{
    auto *table = new WebTable(std::move(cols), std::move(rows), {.emptyText = empty});
    table->setObjectName(name);
    return table;
}

// Lays out the form dialog `dialog` (named already): `content`, then "Hủy" and `yesLabel`,
// which runs its save.
void hubDialog(SavingDialog *dialog, const QString &title, QWidget *content,
               const QString &yesLabel, WebButton **yes)
{
    // The button names are built from the dialog's, so the caller must name the dialog first:
    // "hubMapDialog" gives "hubMapDialogCancel" and "hubMapDialogYes".
    const QString name = dialog->objectName();
    dialog->setWindowTitle(title);
    auto *cancel = new WebButton(hubCommon(u"huy"_s, u"Hủy"_s), [dialog] { dialog->reject(); },
                                 {.color = AppColor::secondary, .outlined = true});
    cancel->setObjectName(name + u"Cancel"_s);
    *yes = new WebButton(yesLabel, [dialog] { dialog->save(); }, {.color = AppColor::success});
    (*yes)->setObjectName(name + u"Yes"_s);
    layOutTourForm(dialog, content, kHubDialogWidth, 360, cancel, *yes);
}

// What the add-connection dialog collected. The credentials are a secret: they live only here
// until sent, and this goes with the action.
struct HubConnectionInput {
    QString name;
    // Equal to the one choice of the dropdown, so a dialog saved without touching it still sends a
    // provider.
    QString provider = u"mock"_s;
    QString credentials;
};

// Ids start at 0, meaning nothing chosen. `_mapProduct` replaces them with the first choice of
// each list that has one.
struct HubMapInput {
    qint64 connectionId = 0;
    qint64 optionId = 0;
    QString externalId;
};

} // namespace

HubPage::HubPage(ModuleContext ctx, TourRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _repo(&repo)
{
    // Made before the controls below, whose handlers and holding need it. The function passed in
    // is the runner's way to load the hub again; it reads `_frame`, which is set further down, so
    // it must not run before the constructor has finished.
    _gate = new ActionRunner(this, [this] { return _loadTask(); });
    setObjectName(u"hubPage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QWidget *bar =
        new FormHeader(hubText(u"title"_s, u"Distribution Hub"_s), [this] { closePage(this); });
    // Without the permission the button is not built at all, rather than shown disabled.
    if (_canManage()) {
        auto *add = new QToolButton;
        add->setObjectName(u"hubAddConnection"_s);
        add->setAutoRaise(true);
        add->setIcon(faIcon(kHubLinkGlyph, Qt::white));
        add->setToolTip(hubText(u"them_ket_noi"_s, u"Thêm kết nối"_s));
        add->setAccessibleName(add->toolTip());
        connect(add, &QToolButton::clicked, this,
                [this] { _gate->run([=, this] { return _addConnection(); }); });
        // The cast makes sure the header lays out its children in a row before the button joins
        // them.
        if (auto *line = qobject_cast<QHBoxLayout *>(bar->layout()))
            line->addWidget(add);
    }
    outer->addWidget(bar);
    // This covers the header button alone, which lives as long as the page. The buttons inside the
    // cards are new with every answer, so `_shown` has them held itself.
    holdTourButtons(_gate, this, {u"hubAddConnection"_s});
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    // The frame gets one function that makes the request and has `_shown` turn the answer into a
    // widget. Opening the page and loading after a write both go through it.
    _frame = new AnswerFrame(
        [this] {
            return answerShown(_repo->hub(),
                               [this](const json::object &answer) { return _shown(answer); });
        },
        {.spacing = 12});
    column->addWidget(_frame);
    column->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    // The first load starts last, when the frame has its place in the finished layout.
    _frame->reload();
}

HubPage::~HubPage()
{
    // Expires the handles that waiting coroutines took from `_life.watch()`, so that they stop
    // before using the page. It runs while the members are still whole, ahead of the base class
    // deleting the child widgets.
    _life.end();
}

// Asked again by each card as it is built, so every control that writes depends on the same
// permission.
bool HubPage::_canManage() const
{
    return _ctx.can(u"tour.ota.manage"_s);
}

// Goes through the frame, so the cards are rebuilt as well as the data fetched. Awaiting it lets a
// write count as finished only after its reload.
QCoro::Task<> HubPage::_loadTask()
{
    return _frame->load();
}

// Reads the last answer kept by `_shown`; until the first one arrives `_hub` is an empty object.
// The rows come back by value, so a caller's list survives a later load that replaces `_hub`.
HubPage::Rows HubPage::_list(std::string_view name) const
{
    return asList(member(_hub, name));
}

// Only a failed load stands in place of the hub; a refused action is a notice over it.
QWidget *HubPage::_shown(const json::object &answer)
{
    // Must come before the card builders, which take no argument and read `_hub`.
    _hub = tourAnswerData(answer);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_connections());
    // Both cards get an equal share of the width. Aligned to the top, the shorter one keeps its
    // own height instead of stretching to the taller.
    auto *pair = new QHBoxLayout;
    pair->setSpacing(12);
    pair->addWidget(_maps(), 1, Qt::AlignTop);
    pair->addWidget(_conflicts(), 1, Qt::AlignTop);
    column->addLayout(pair);
    column->addWidget(_inbox());
    // Done after the cards are in `content`, for the widgets just built. Rows share their object
    // names, so one name here stands for the buttons of all rows.
    holdTourButtons(_gate, content,
                    {u"hubMap"_s, u"hubSimulate"_s, u"hubResolve"_s, u"hubIgnore"_s});
    return content;
}

QWidget *HubPage::_connections()
{
    const bool canManage = _canManage();
    QList<WebRow> rows;
    for (const json::object &c : _list("connections")) {
        WebRow row;
        row << tourOneLine(asStr(member(c, "name")));
        row << WebCell(asStr(member(c, "provider")));
        row << hubStatusBadge(asStr(member(c, "status")), u"active"_s);
        if (canManage) {
            // The handler copies the id, not the row. The inner lambda copies it once more, so the
            // runner can hold on to it after the click handler has returned.
            const qint64 id = hubId(c);
            auto *simulate = new WebButton(
                hubText(u"gia_lap"_s, u"Giả lập webhook"_s),
                [this, id] { _gate->run([=, this] { return _simulate(id); }); },
                {.icon = kHubBoltGlyph, .color = AppColor::warning, .foreground = AppColor::text});
            simulate->setObjectName(u"hubSimulate"_s);
            row << WebCell::widget(simulate);
        } else {
            // An empty cell keeps the row at four cells, one for each column below.
            row << WebCell();
        }
        rows << row;
    }
    const QList<WebCol> cols{{hubText(u"ten"_s, u"Tên"_s), 2},
                             {hubText(u"provider"_s, u"Provider"_s), 1},
                             {hubCommon(u"trang_thai"_s, u"Trạng thái"_s), 1},
                             {{}, 1}};
    WebTable *table = hubTable(u"hubConnections"_s, cols, std::move(rows),
                               hubText(u"trong"_s, u"Chưa có kết nối."_s));
    return new WebCard(table, {.title = hubText(u"ket_noi"_s, u"Kết nối kênh ngoài"_s)});
}

QWidget *HubPage::_maps()
{
    QList<WebRow> rows;
    for (const json::object &m : _list("maps"))
        rows << WebRow{tourOneLine(asStr(member(m, "tour_name"))),
                       tourOneLine(asStr(member(m, "option_name"))),
                       tourOneLine(asStr(member(m, "external_product_id")))};
    const QList<WebCol> cols{{t(u"admin.app.tour_reports.tour"_s, u"Tour"_s), 2},
                             {hubText(u"option"_s, u"Option"_s), 2},
                             {hubText(u"ext_id"_s, u"External ID"_s), 2}};
    WebTable *table =
        hubTable(u"hubMaps"_s, cols, std::move(rows), hubText(u"trong"_s, u"Chưa có kết nối."_s));
    // Stays empty without the permission, which leaves the card without a header button.
    QList<QWidget *> actions;
    if (_canManage()) {
        // The connections are read when the runner calls the inner function, not when the card is
        // built, and are handed to the dialog by value.
        auto *map = new WebButton(
            hubText(u"map"_s, u"Map"_s),
            [this] { _gate->run([=, this] { return _mapProduct(_list("connections")); }); },
            {.icon = Glyph::plus});
        map->setObjectName(u"hubMap"_s);
        actions << map;
    }
    return new WebCard(table,
                       {.title = hubText(u"map_sp"_s, u"Map sản phẩm"_s), .actions = actions});
}

QWidget *HubPage::_conflicts()
{
    const bool canManage = _canManage();
    QList<WebRow> rows;
    for (const json::object &c : _list("conflicts")) {
        // Built for readers too, where it stays empty, so that the last column has a cell in every
        // row.
        auto *buttons = new QWidget;
        auto *line = new QHBoxLayout(buttons);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(2);
        if (canManage) {
            // Both handlers copy the whole row, since `c` is a reference that ends with the loop.
            // They differ in the status they send: "resolved" here, "ignored" below.
            line->addWidget(tourRowButton(
                Glyph::check, AppColor::success, hubText(u"da_xu_ly"_s, u"Đã xử lý"_s),
                u"hubResolve"_s,
                [this, c] { _gate->run([=, this] { return _resolve(c, u"resolved"_s); }); }));
            line->addWidget(tourRowButton(
                kHubEyeSlashGlyph, AppColor::secondary, hubText(u"bo_qua"_s, u"Bỏ qua"_s),
                u"hubIgnore"_s,
                [this, c] { _gate->run([=, this] { return _resolve(c, u"ignored"_s); }); }));
        }
        line->addStretch(1);
        // The kind and the text of a conflict may each come under one of two names; the first one
        // that isn't null is shown.
        rows << WebRow{tourOneLine(hubEither(c, "type", "conflict_type")),
                       tourOneLine(hubEither(c, "message", "notes")), WebCell::widget(buttons)};
    }
    const QList<WebCol> cols{
        {hubText(u"loai_xd"_s, u"Loại"_s), 2}, {hubCommon(u"ghi_chu"_s, u"Ghi chú"_s), 2}, {{}, 1}};
    WebTable *table = hubTable(u"hubConflicts"_s, cols, std::move(rows),
                               hubText(u"khong_xung_dot"_s, u"Không có xung đột."_s));
    return new WebCard(table, {.title = hubText(u"xung_dot"_s, u"Xung đột"_s)});
}

QWidget *HubPage::_inbox()
{
    QList<WebRow> rows;
    // The id is shown with a hash, as in "#12"; a row without one reads "#0". Here "processed" is
    // the status drawn as good, where the connections use "active".
    for (const json::object &e : _list("inbox"))
        rows << WebRow{WebCell(u'#' + QString::number(hubId(e))),
                       tourOneLine(hubEither(e, "event_type", "type")),
                       hubStatusBadge(asStr(member(e, "status")), u"processed"_s)};
    const QList<WebCol> cols{{u"ID"_s, 1},
                             {hubText(u"event"_s, u"Event"_s), 2},
                             {hubCommon(u"trang_thai"_s, u"Trạng thái"_s), 1}};
    WebTable *table = hubTable(u"hubInbox"_s, cols, std::move(rows),
                               hubText(u"inbox_trong"_s, u"Inbox trống."_s));
    return new WebCard(table, {.title = hubText(u"inbox"_s, u"Inbox gần nhất"_s)});
}

// A failure goes to the runner, which shows it and loads the hub again after one that may
// have been done.
QCoro::Task<> HubPage::_write(QCoro::Task<json::object> write)
{
    // Taken before the await, because afterwards the page may be gone and `_life` with it.
    auto alive = _life.watch();
    // A failed write throws out of this line, so the reload below is skipped and the runner gets
    // the exception.
    co_await std::move(write);
    if (!alive.expired())
        co_await _loadTask();
}

QCoro::Task<> HubPage::_addConnection()
{
    auto alive = _life.watch();
    // Shared by the field handlers and the save function, so the input lives as long as any of
    // them, whichever goes first.
    auto input = std::make_shared<HubConnectionInput>();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *name = new QLineEdit;
    name->setObjectName(u"hubConnectionName"_s);
    // The field is also the context of its own connection, which therefore ends with it.
    connect(name, &QLineEdit::textChanged, name, [input](const QString &v) { input->name = v; });
    auto *provider = formDropdown<QString>(
        input->provider, {{u"mock"_s, u"Mock OTA"_s}},
        [input](std::optional<QString> v) { input->provider = v.value_or(u"mock"_s); });
    provider->setObjectName(u"hubConnectionProvider"_s);
    // A secret: masked while typed unless shown on purpose, never trimmed or parsed.
    auto *credentials = new QLineEdit;
    credentials->setObjectName(u"hubConnectionCredentials"_s);
    credentials->setEchoMode(QLineEdit::Password);
    connect(credentials, &QLineEdit::textChanged, credentials,
            [input](const QString &v) { input->credentials = v; });
    auto *show = new QCheckBox(hubText(u"hien_credentials"_s, u"Hiện"_s));
    show->setObjectName(u"hubConnectionShow"_s);
    // The switch changes how the text is drawn and leaves the typed value as it is.
    connect(show, &QCheckBox::toggled, credentials, [credentials](bool on) {
        credentials->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    column->addWidget(formField(hubText(u"ten"_s, u"Tên"_s), name));
    column->addWidget(formField(hubText(u"provider"_s, u"Provider"_s), provider));
    column->addWidget(
        formField(hubText(u"credentials"_s, u"Credentials (JSON, tuỳ chọn)"_s), credentials));
    column->addWidget(show);
    column->addStretch(1);
    WebButton *yes = nullptr;
    auto *dialog = new SavingDialog(this);
    dialog->setObjectName(u"hubConnectionDialog"_s);
    hubDialog(dialog, hubText(u"them_ket_noi"_s, u"Thêm kết nối"_s), content,
              hubCommon(u"luu"_s, u"Lưu"_s), &yes);
    // The save function gets the repository pointer by itself and so doesn't depend on the page.
    TourRepository *repo = _repo;
    dialog->setCreates();
    // The body is built anew at each press, so a second try after a refusal sends what the fields
    // hold by then.
    dialog->setSave([repo, input] {
        json::object body;
        body["name"] = toJson(input->name.trimmed());
        body["provider"] = toJson(input->provider);
        // Sent as one text exactly as typed, even when it holds JSON. An empty field goes out as
        // an empty text and is not left out of the body.
        body["credentials"] = toJson(input->credentials);
        return answerNotNeeded(repo->createHubConnection(std::move(body)));
    });
    co_await _writeInDialog(dialog);
}

// The dialog sends its write itself (a refusal stays in it with what was typed); then the hub
// loads again.
QCoro::Task<> HubPage::_writeInDialog(SavingDialog *dialog)
{
    // The dialog may stay open for any length of time, and the page can close meanwhile.
    auto alive = _life.watch();
    const DialogEnd done = co_await openSavingDialog(dialog);
    // A dialog that ended without changing anything on the server costs no reload.
    if (done.changedServer() && !alive.expired())
        co_await _loadTask();
}

QCoro::Task<> HubPage::_mapProduct(Rows connections)
{
    auto alive = _life.watch();
    // Copied before the dialog opens, so the choices stay the same while it is open.
    const Rows options = _list("options");
    auto input = std::make_shared<HubMapInput>();
    FormDropdown<qint64>::Options connectionChoices;
    // `as_const` keeps the loop from detaching the shared list, which would copy every row.
    for (const json::object &c : std::as_const(connections))
        connectionChoices.append({hubId(c), asStr(member(c, "name"))});
    FormDropdown<qint64>::Options optionChoices;
    // An option's name alone may repeat between tours, so the choice reads "tour — option".
    for (const json::object &o : options)
        optionChoices.append(
            {hubId(o), asStr(member(o, "tour_name")) + u" — "_s + asStr(member(o, "name"))});
    // The input is set to the choice the dropdown will show, so saving without touching it sends
    // what the user sees.
    if (!connectionChoices.isEmpty())
        input->connectionId = connectionChoices.first().first;
    if (!optionChoices.isEmpty())
        input->optionId = optionChoices.first().first;

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    // An empty list starts the dropdown with no selection, and the id stays 0. Clearing a
    // selection sets it back to 0 as well.
    auto *connection = formDropdown<qint64>(
        connectionChoices.isEmpty() ? std::nullopt : std::optional<qint64>(input->connectionId),
        connectionChoices,
        [input](std::optional<qint64> v) { input->connectionId = v.value_or(0); });
    connection->setObjectName(u"hubMapConnection"_s);
    auto *option = formDropdown<qint64>(
        optionChoices.isEmpty() ? std::nullopt : std::optional<qint64>(input->optionId),
        optionChoices, [input](std::optional<qint64> v) { input->optionId = v.value_or(0); });
    option->setObjectName(u"hubMapOption"_s);
    auto *external = new QLineEdit;
    external->setObjectName(u"hubMapExternalId"_s);
    connect(external, &QLineEdit::textChanged, external,
            [input](const QString &v) { input->externalId = v; });
    column->addWidget(formField(hubText(u"ket_noi_kenh"_s, u"Kết nối"_s), connection));
    column->addWidget(formField(hubText(u"option"_s, u"Option"_s), option));
    column->addWidget(formField(hubText(u"ext_id"_s, u"External ID"_s), external));
    column->addStretch(1);
    WebButton *yes = nullptr;
    auto *dialog = new SavingDialog(this);
    dialog->setObjectName(u"hubMapDialog"_s);
    hubDialog(dialog, hubText(u"map_sp"_s, u"Map sản phẩm"_s), content, hubText(u"map"_s, u"Map"_s),
              &yes);
    TourRepository *repo = _repo;
    dialog->setCreates();
    dialog->setSave([repo, input] {
        json::object body;
        body["connection_id"] = input->connectionId;
        body["option_id"] = input->optionId;
        // Spaces around a pasted id are cut: " A-12 " is sent as "A-12".
        body["external_product_id"] = toJson(input->externalId.trimmed());
        return answerNotNeeded(repo->mapHubProduct(std::move(body)));
    });
    co_await _writeInDialog(dialog);
}

// Needs no dialog, as the click is the whole input. The parameters are taken by value because the
// coroutine can outlast the call that started it.
QCoro::Task<> HubPage::_resolve(json::object conflict, QString status)
{
    const qint64 id = hubId(conflict);
    QCoro::Task<json::object> write = _repo->resolveHubConflict(id, std::move(status));
    co_await _write(std::move(write));
}

QCoro::Task<> HubPage::_simulate(qint64 connectionId)
{
    auto alive = _life.watch();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    // Starts with a valid object, so the test can be sent without typing.
    auto *text = new QPlainTextEdit(uR"({"event":"booking.created","uuid":"test-1"})"_s);
    text->setObjectName(u"hubSimulateText"_s);
    text->setPlaceholderText(uR"({"event": "..."})"_s);
    text->setAccessibleName(hubText(u"gia_lap"_s, u"Giả lập webhook"_s));
    // Tab would otherwise insert a tab character and hold keyboard users in the field.
    text->setTabChangesFocus(true);
    // Five lines of text plus 16 for the frame and margins: at a line spacing of 17 that is 101
    // pixels.
    text->setFixedHeight(text->fontMetrics().lineSpacing() * 5 + 16);
    QLabel *message = tourMessageLine(u"hubSimulateMessage"_s);
    column->addWidget(text);
    column->addWidget(message);
    column->addStretch(1);
    WebButton *yes = nullptr;
    auto *dialog = new SavingDialog(this);
    dialog->setObjectName(u"hubSimulateDialog"_s);
    hubDialog(dialog, hubText(u"gia_lap"_s, u"Giả lập webhook"_s), content,
              hubCommon(u"gui"_s, u"Gửi"_s), &yes);
    // Text that is no JSON object keeps the dialog open with its message; nothing is sent. A
    // refusal shows on the same line.
    TourRepository *repo = _repo;
    // Filled by the save function and read here after the dialog has closed; it stays empty when
    // no answer came.
    auto answer = std::make_shared<std::optional<json::object>>();
    dialog->setCreates();
    dialog->setSave(
        [repo, connectionId, text, message, answer]() -> QCoro::Task<> {
            const std::optional<json::value> parsed = parseJson(text->toPlainText().toUtf8());
            // Checked before any request is made. `[1]` is valid JSON and is still refused, being
            // an array. The lambda has no await of its own, so the exception leaves the call
            // directly.
            if (!parsed || !parsed->is_object())
                throw ApiException(hubText(u"json_loi"_s, u"JSON không hợp lệ."_s));
            // Clears what an earlier try left on the line before the new request goes out.
            setTourMessage(message, {});
            return keepAnswer(repo->simulateHub(connectionId, parsed->as_object()), answer);
        },
        [message](const QString &refusal) { setTourMessage(message, refusal); });
    const DialogEnd end = co_await openSavingDialog(dialog);
    // `alive` comes first: everything below uses the page. A dialog that changed nothing needs
    // neither a notice nor a reload.
    if (alive.expired() || !end.changedServer())
        co_return;
    // The notice needs both a good end and a kept answer. When the server may have changed without
    // one, the notice is skipped and the hub still loads again.
    if (end && *answer) {
        const QString said = asStr(member(**answer, "message"));
        showSnack(this, said.isEmpty() ? hubText(u"da_xu_ly_msg"_s, u"Đã xử lý."_s) : said);
    }
    co_await _loadTask();
}
