/*
 * Builds the page from one server answer: the frame's callback stores it in _data, and _content()
 * then makes the provider, property and log cards from that copy. Writes and checks go through
 * _act to the action runner, while loads, dialogs and log requests start detached through _start.
 * Coroutines that use the page after a wait take a watch on _life first and test it once they
 * resume. _controls and _busyKey tie the card buttons to the running action. The call log is kept
 * apart from _data, in _logs, so a reload of the page leaves it as it was.
 */
#include "modules/pms/channels/channel_manager_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/desktop/url_open.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/list_parts.h"
#include "core/kit/elided_label.h"
#include "core/kit/flow_layout.h"
#include "core/kit/page_header.h"
#include "core/kit/ui_kit.h"
#include "modules/pms/channels/channel_parts.h"
#include "modules/pms/channels/channel_setup.h"
#include "modules/pms/pms_repository.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor kChannelTeal = argb(0xFF20C997);
const QColor kChannelGrey = AppColor::secondary;

QString providerLabel(const json::value &v)
{
    return asStr(v);
}

// Texts with placeholders are built outside the coroutines (GCC 12 keeps no initializer list
// in a coroutine frame).
QString selectQuestion(const QString &label)
{
    return t(u"admin.app.channel_manager.chon_kenh_dung_hoi"_s,
             u"Dùng {label} làm kênh phân phối của khách sạn này?"_s,
             {{u"label"_s, toJson(label)}});
}

QString syncQuestion(const QString &label)
{
    return t(u"admin.app.channel_manager.keo_dat_phong_moi_tu_ve_pms_ngay"_s,
             u"Kéo đặt phòng mới từ {label} về PMS ngay bây giờ? (việc cron vẫn làm định kỳ)"_s,
             {{u"label"_s, toJson(label)}});
}

QString needPropertyId(const QString &label)
{
    return t(u"admin.app.channel_manager.can_property_id"_s,
             u"Nhập Property ID của {label} trong \"Cấu hình\" trước."_s,
             {{u"label"_s, toJson(label)}});
}

QString pendingText(qint64 avail, qint64 restr)
{
    // With 3 and 5 the text reads "tình trạng phòng 3 · giá/hạn chế 5". The placeholder names must
    // match the keys passed here, in translations too.
    return t(u"admin.app.channel_manager.tinh_trang_phong_gia_han_che"_s,
             u"tình trạng phòng {pending_avail} · giá/hạn chế {pending_restr}"_s,
             {{u"pending_avail"_s, avail}, {u"pending_restr"_s, restr}});
}

// The key under which a provider's stored settings hold its property id.
std::string_view propertyIdKey(const QString &code)
{
    // "beds24" gives "prop_id", "hls" gives "hotel_id" and any other code falls through to
    // "property_id". The views point at string literals, so they stay valid after the return. A
    // new provider that stores its id under another key needs a branch here, or _mapOther will
    // report the id as missing.
    if (code == u"beds24"_s)
        return "prop_id";
    if (code == u"hls"_s)
        return "hotel_id";
    return "property_id";
}

} // namespace

ChannelManagerPage::ChannelManagerPage(ModuleContext ctx, QString key, PmsRepository &repo,
                                       std::optional<QString> url, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _url(std::move(url))
{
    // The runner is made before the frame and the first load, because the cards built from an
    // answer register their buttons with it and ask it whether it is busy.
    _actions = new ActionRunner(this, [this] { return _load(); });
    connect(_actions, &ActionRunner::busyChanged, this, [this](bool busy) {
        // The key is dropped when the runner goes idle, not when a request returns, so the running
        // label also covers the reload at the end of an action. It has to go before _syncBusy(),
        // which reads it to choose the labels.
        if (!busy)
            _busyKey.reset();
        _syncBusy();
    });
    setObjectName(u"channelManagerPage"_s);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageScroll(content));

    auto *web = new WebButton(t(u"admin.app.channel_manager.mo_tren_web"_s, u"Mở trên web"_s),
                              [this] { _openWeb(); },
                              {.icon = 0xF35D, .color = kChannelGrey, .outlined = true});
    web->setObjectName(u"channelOpenWeb"_s);
    // Reload starts detached and not through the runner, so it can be pressed while an action is
    // still running.
    auto *reload =
        new WebButton(t(u"admin.app.common.tai_lai"_s, u"Tải lại"_s), [this] { _start(_load()); },
                      {.icon = Glyph::rotate, .color = kChannelGrey, .outlined = true});
    reload->setObjectName(u"channelReload"_s);
    column->addWidget(new PageHeader(
        t(u"admin.app.channel_manager.quan_ly_kenh_phan_phoi"_s, u"Quản lý kênh phân phối"_s),
        {web, reload}));

    // A reload keeps the cards on screen; an answer overtaken by a later load is dropped.
    _frame = new AnswerFrame(
        [this] {
            // Runs for a load's answer. _data must be set before _content() is called, since the
            // card builders dereference it without a check.
            return answerShown(_repo->channelManager(), [this](const json::object &data) {
                _data = data;
                return _content();
            });
        },
        {.errorView = [](const QString &m) { return channelWarningBox(m, u"channelError"_s); },
         .spinnerView = [] { return loadingSpinnerRow(48); }});
    column->addWidget(_frame);
    column->addStretch(1);

    // Comes last because _load() goes through _frame, which has to exist by then.
    _start(_load());
}

ChannelManagerPage::~ChannelManagerPage()
{
    // Ends the lifetime while the members and child widgets still exist. Coroutines waiting on the
    // server or a dialog then find their watch expired and return without touching the page.
    _life.end();
}

bool ChannelManagerPage::_canManage() const
{
    return _ctx.can(u"pms.channel.manage"_s);
}

void ChannelManagerPage::_start(QCoro::Task<> task)
{
    // The task has no caller to await it, so a failure that leaves it is shown here as an error
    // notice.
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

void ChannelManagerPage::_act(std::function<QCoro::Task<>()> write, Purpose purpose)
{
    _actions->run(std::move(write), {.purpose = purpose});
}

void ChannelManagerPage::_markBusy(QString key)
{
    // Called from inside an action that is already running. The key is stored first because
    // _syncBusy() compares it with the key of each control.
    _busyKey = std::move(key);
    _syncBusy();
}

void ChannelManagerPage::_syncBusy()
{
    // Buttons are owned by the content widget and vanish with it; their QPointer then reads null.
    // Dropping those entries first lets the loop below use the pointers without a check.
    _controls.removeIf([](const Guarded &g) { return g.button.isNull(); });
    for (const Guarded &g : std::as_const(_controls)) {
        // An empty key matches nothing, so a control registered without one is disabled during an
        // action but keeps its text. With "test:hls" running, the test button of "hls" gets its
        // busy label and that of "beds24" gets an empty one.
        const bool own = _busyKey && !g.busyKey.isEmpty() && *_busyKey == g.busyKey;
        g.button->setBusy(_actions->busy(), own ? g.busyLabel : QString());
    }
}

WebButton *ChannelManagerPage::_guarded(WebButton *button, std::function<void()> action,
                                        QString busyKey, QString busyLabel)
{
    // The action is copied here, not moved, because the record appended below keeps it as well.
    button->setOnPressed(action);
    _actions->hold(button);
    _controls.append({button, std::move(action), std::move(busyKey), std::move(busyLabel)});
    // busyKey and busyLabel were moved into the record just above, so they must be read back from
    // there and not from the parameters.
    const bool own =
        _busyKey && !_controls.last().busyKey.isEmpty() && *_busyKey == _controls.last().busyKey;
    // A button can be built while an action runs, for instance when that action's own reload
    // replaces the content. It takes the current state at once and does not wait for the next
    // change.
    button->setBusy(_actions->busy(), own ? _controls.last().busyLabel : QString());
    return button;
}

QCoro::Task<> ChannelManagerPage::_load()
{
    return _frame->load();
}

QCoro::Task<> ChannelManagerPage::_guard(QString busyKey, Action action, QString done)
{
    // The watch is taken before the first suspension, while the page surely exists. The parameters
    // come by value so that the coroutine frame owns them across the waits.
    auto alive = _life.watch();
    _markBusy(std::move(busyKey));
    // The returned value is not looked at: failure is expected as an exception, which leaves this
    // coroutine and skips both the notice and the reload.
    co_await action();
    if (alive.expired())
        co_return;
    // An empty text means no notice; the reloaded cards are then the sign that the write went
    // through.
    if (!done.isEmpty())
        showSnack(this, done);
    // Awaited, not detached, so the action has not ended until the fresh answer has been dealt
    // with.
    co_await _load();
}

QCoro::Task<> ChannelManagerPage::_reloadIf(QCoro::Task<DialogEnd> dialog)
{
    auto alive = _life.watch();
    const DialogEnd changed = co_await std::move(dialog);
    // A dialog closed without a change on the server costs no request. Both tests read locals of
    // the coroutine; the page itself is touched only by _load().
    if (changed.changedServer() && !alive.expired())
        co_await _load();
}

void ChannelManagerPage::_configure(QString code, QString label)
{
    // Runs detached, so an open configuration dialog does not occupy the runner. The reload
    // follows from what the dialog reports at its end.
    _start(_reloadIf(showChannelConfigDialog(this, _repo, code, label, _url)));
}

QCoro::Task<> ChannelManagerPage::_select(QString code, QString label)
{
    auto alive = _life.watch();
    const QString title =
        t(u"admin.app.channel_manager.chon_kenh_dung"_s, u"Chọn kênh đang dùng"_s);
    const QString question = selectQuestion(label);
    // No busy key is set while the question is open. _guard sets it after a yes, so a refusal
    // changes no label and sends nothing.
    const bool yes = co_await confirmDialog(this, title, question);
    if (!yes || alive.expired())
        co_return;
    // The lambda captures the repository pointer and the code by value, leaving the page itself
    // out of the request.
    PmsRepository *repo = _repo;
    Action action = [repo, code] { return repo->channelSaveProvider(code); };
    co_await _guard(u"select:"_s + code, std::move(action), QString());
}

QCoro::Task<> ChannelManagerPage::_selectNone()
{
    auto alive = _life.watch();
    const QString title = t(u"admin.app.channel_manager.ngung_dung_kenh"_s, u"Ngừng dùng kênh"_s);
    const QString question =
        t(u"admin.app.channel_manager.ngung_dung_kenh_hoi"_s,
          u"Không dùng kênh phân phối nào cho khách sạn này? Cấu hình vẫn được giữ."_s);
    const bool yes = co_await confirmDialog(this, title, question);
    if (!yes || alive.expired())
        co_return;
    PmsRepository *repo = _repo;
    // "none" is stored as if it were a provider code. _providersCard tests for the same word to
    // hide the stop button, so the two must stay in step.
    Action action = [repo] { return repo->channelSaveProvider(u"none"_s); };
    co_await _guard(u"select:none"_s, std::move(action), QString());
}

QCoro::Task<> ChannelManagerPage::_test(QString code)
{
    auto alive = _life.watch();
    // Must equal the key given to the test button in _providerActions, or the button would not
    // change its label.
    _markBusy(u"test:"_s + code);
    PmsRepository *repo = _repo;
    // A test does not reload the page afterwards, unlike _sync; its result is just told to the
    // user.
    const json::object answer = co_await repo->channelTest(code);
    if (alive.expired())
        co_return;
    channelTellAnswer(this, answer, t(u"admin.app.channel_manager.ket_noi_ok"_s, u"Kết nối OK."_s),
                      t(u"admin.app.channel_manager.ket_noi_that_bai"_s, u"Kết nối thất bại."_s));
}

QCoro::Task<> ChannelManagerPage::_sync(QString code, QString label)
{
    auto alive = _life.watch();
    const QString title = t(u"admin.app.channel_manager.dong_bo_ngay"_s, u"Đồng bộ ngay"_s);
    const QString question = syncQuestion(label);
    const bool yes = co_await confirmDialog(this, title, question);
    if (!yes || alive.expired())
        co_return;
    // Set after the confirmation, so the syncing label appears when the request starts and not
    // while the question is open. It must match the key of the sync button.
    _markBusy(u"sync:"_s + code);
    PmsRepository *repo = _repo;
    const json::object answer = co_await repo->channelSync(code);
    if (alive.expired())
        co_return;
    const QString synced = t(u"admin.app.channel_manager.da_dong_bo"_s, u"Đã đồng bộ."_s);
    channelTellAnswer(this, answer, synced, synced);
    // Reached whatever the answer says, since channelTellAnswer does not decide the flow. An
    // exception from channelSync skips both the notice and this reload.
    co_await _load();
}

QCoro::Task<> ChannelManagerPage::_mapOther(QString code, QString label)
{
    auto alive = _life.watch();
    PmsRepository *repo = _repo;
    // Declared outside the try block because it is read after it. The settings are fetched anew,
    // since the page's own answer is not where the property id is looked up.
    json::object config;
    try {
        config = co_await repo->channelConfig();
    } catch (const ApiException &e) {
        if (!alive.expired())
            showSnack(this, e.message(), {.error = true});
        co_return;
    }
    if (alive.expired())
        co_return;
    const json::value &own = member(config, code.toStdString());
    // For "beds24", settings of {"beds24": {"prop_id": " 123 "}} give "123". An id made of blanks
    // trims to nothing and counts as missing, so the mapping dialog is not opened without one.
    const QString propertyId = asStr(member(own, propertyIdKey(code))).trimmed();
    if (propertyId.isEmpty()) {
        showSnack(this, needPropertyId(label), {.error = true});
        co_return;
    }
    co_await _reloadIf(showChannelMappingDialog(this, repo, label, propertyId, code));
}

QCoro::Task<> ChannelManagerPage::_loadLogs()
{
    // One log request at a time: a second call while the first is waiting ends here and leaves the
    // flag to the first.
    if (_logsLoading)
        co_return;
    auto alive = _life.watch();
    // The callback sets the flag before it redraws, because _renderLogs() picks the button's press
    // handler by it. As a local of the coroutine, the scope object lasts until whichever return is
    // taken.
    const BusyScope loading(alive, [this](bool on) {
        _logsLoading = on;
        _renderLogs();
    });
    PmsRepository *repo = _repo;
    try {
        QList<json::object> logs = co_await repo->channelLogs();
        if (alive.expired())
            co_return;
        // Replaced after a full answer has come, so a failed request leaves the former list in
        // place. Nothing is drawn here; the redraw is left to the scope's callback.
        _logs = std::move(logs);
    } catch (const ApiException &e) {
        if (!alive.expired())
            showSnack(this, e.message(), {.error = true});
    }
}

void ChannelManagerPage::_openWeb()
{
    // Without an address the button does nothing.
    if (!_url || _url->isEmpty())
        return;
    openWebAddress(this, *_url,
                   t(u"admin.app.common.cannot_open_browser"_s, u"Không mở được trình duyệt."_s),
                   true);
}

QWidget *ChannelManagerPage::_content()
{
    // These refer to the previous content, which may still be on screen while the new one is
    // built. Without the reset, old buttons would stay in the list beside the new ones, and
    // _renderLogs(), called from _logCard(), would try to take the old log view out of the new
    // layout.
    _controls.clear();
    _logHolder = nullptr;
    _logView = nullptr;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(_providersCard());
    column->addWidget(_propertyList());
    column->addWidget(_logCard());
    _syncBusy();
    return content;
}

QWidget *ChannelManagerPage::_providersCard()
{
    // Needs _data to be set, which holds because the frame's callback assigns it before it calls
    // _content().
    const json::object &data = *_data;
    const QString current = asStr(member(data, "provider"));
    const json::value &configured = member(data, "configured");
    const json::value &providers = member(data, "providers");
    const QList<json::object> properties = channelObjects(member(data, "properties"));
    const bool manage = _canManage();

    QList<WebRow> rows;
    if (providers.is_object()) {
        for (const auto &entry : providers.get_object()) {
            const QString code = toQString(entry.key());
            const QString label = providerLabel(entry.value());
            const bool isConfigured = isJsonTrue(member(configured, std::string_view(entry.key())));

            auto *status = new QWidget;
            auto *badges = new QHBoxLayout(status);
            badges->setContentsMargins(0, 0, 0, 0);
            badges->setSpacing(6);
            // Being in use and being configured are judged separately, so a provider can carry the
            // "in use" badge beside either of the two state badges.
            if (code == current) {
                auto *inUse = new WebBadge(
                    t(u"admin.app.channel_manager.dang_dung"_s, u"Đang dùng"_s), AppColor::success);
                inUse->setObjectName(u"channelInUse_"_s + code);
                badges->addWidget(inUse);
            }
            auto *state =
                isConfigured
                    ? new WebBadge(t(u"admin.app.channel_manager.da_cau_hinh"_s, u"Đã cấu hình"_s),
                                   kChannelTeal)
                    : new WebBadge(
                          t(u"admin.app.channel_manager.chua_cau_hinh"_s, u"Chưa cấu hình"_s),
                          kChannelGrey);
            state->setObjectName(
                (isConfigured ? u"channelConfigured_"_s : u"channelNotConfigured_"_s) + code);
            badges->addWidget(state);
            badges->addStretch(1);

            // Channex is counted from the list: two properties with 3 and 2 mappings give 5, and
            // one without a mappings array adds nothing. The other providers have a ready count in
            // "other_mappings", taken as 0 when it cannot be read.
            qint64 mapped = 0;
            if (code == u"channex"_s) {
                for (const json::object &p : properties) {
                    const json::value &m = member(p, "mappings");
                    if (m.is_array())
                        mapped += qint64(m.get_array().size());
                }
            } else {
                mapped =
                    asInt(member(member(data, "other_mappings"), code.toStdString())).value_or(0);
            }

            WebRow row{WebCell::plain(label, {}, QFont::Bold), WebCell::widget(status),
                       WebCell(QString::number(mapped))};
            // Without the manage right an empty cell takes the place of the buttons, so the row
            // still fills the four columns of the table.
            row << (manage ? WebCell::widget(_providerActions(code, label, isConfigured))
                           : WebCell());
            rows << row;
        }
    }
    auto *table = new WebTable({{t(u"admin.app.channel_manager.kenh"_s, u"Kênh"_s), 3},
                                {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 4},
                                {t(u"admin.app.channel_manager.anh_xa"_s, u"Ánh xạ"_s), 2},
                                {{}, 5}},
                               std::move(rows), {.emptyText = u" "_s});
    table->setObjectName(u"channelProviders"_s);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(table);
    // Offered when there is a provider to stop: both "none" and an empty code mean that the hotel
    // uses none.
    if (manage && current != u"none"_s && !current.isEmpty()) {
        auto *stop =
            new WebButton(t(u"admin.app.channel_manager.ngung_dung_kenh"_s, u"Ngừng dùng kênh"_s),
                          {}, {.icon = 0xF28D, .color = AppColor::danger, .outlined = true});
        stop->setObjectName(u"channelStop"_s);
        _guarded(stop, [this] { _act([this] { return _selectNone(); }); });
        column->addWidget(stop, 0, Qt::AlignLeft);
    }
    if (current == u"channex"_s)
        column->addWidget(_channexFacts());
    return new WebCard(
        body, {.title = t(u"admin.app.channel_manager.kenh_phan_phoi"_s, u"Kênh phân phối"_s),
               .icon = 0xF1E0});
}

QWidget *ChannelManagerPage::_providerActions(const QString &code, const QString &label,
                                              bool configured)
{
    const QString current = asStr(member(*_data, "provider"));
    auto *cell = new QWidget;
    auto *flow = new FlowLayout(6, 4, cell);
    flow->setContentsMargins(0, 2, 0, 2);
    // Captures locals by reference, which works because it is called only before this function
    // returns. The press handlers passed to it outlive the function and so must capture the code
    // and label by value.
    const auto add = [&](const QString &name, const QString &text, QColor color, bool outlined,
                         std::function<void()> action, const QString &busyKey = {},
                         const QString &busyLabel = {}) {
        auto *button = new WebButton(text, {}, {.color = color, .outlined = outlined});
        button->setObjectName(name + code);
        _guarded(button, std::move(action), busyKey, busyLabel);
        flow->addWidget(button);
    };
    add(u"channelConfigure_"_s, t(u"admin.app.channel_manager.cau_hinh"_s, u"Cấu hình"_s),
        AppColor::primary, true, [this, code, label] { _configure(code, label); });
    // A provider has to be configured before it can be chosen. So an unconfigured one that is not
    // in use shows just the configure button, while a configured "hls" not in use shows configure,
    // select, map and test.
    if (configured && code != current)
        add(u"channelSelect_"_s,
            t(u"admin.app.channel_manager.dung_kenh_nay"_s, u"Dùng kênh này"_s), AppColor::success,
            false,
            [this, code, label] { _act([this, code, label] { return _select(code, label); }); });
    // Channex is left out because its mappings belong to its properties and are handled in the
    // property list. The handler uses _start, so the mapping dialog does not occupy the runner.
    if (code != u"channex"_s && configured)
        add(u"channelMap_"_s, t(u"admin.app.channel_manager.anh_xa_phong"_s, u"Ánh xạ phòng"_s),
            AppColor::info, true, [this, code, label] { _start(_mapOther(code, label)); });
    // Run as a check and not as a change, which is the default purpose of _act.
    if (configured)
        add(
            u"channelTest_"_s,
            t(u"admin.app.channel_manager.kiem_tra_ket_noi"_s, u"Kiểm tra kết nối"_s), kChannelGrey,
            true, [this, code] { _act([this, code] { return _test(code); }, Purpose::check); },
            u"test:"_s + code, t(u"admin.app.channel_manager.dang_thu"_s, u"Đang thử..."_s));
    // Tied to the provider in use, so at most one row of the table has this button.
    if (code == current)
        add(
            u"channelSync_"_s, t(u"admin.app.channel_manager.dong_bo_ngay"_s, u"Đồng bộ ngay"_s),
            kChannelTeal, false,
            [this, code, label] { _act([this, code, label] { return _sync(code, label); }); },
            u"sync:"_s + code,
            t(u"admin.app.channel_manager.dang_dong_bo"_s, u"Đang đồng bộ..."_s));
    return cell;
}

QWidget *ChannelManagerPage::_channexFacts()
{
    const json::value &channex = member(*_data, "channex");
    const QString environment = asStr(member(channex, "environment"));
    const QString lastPush = asStr(member(channex, "last_push_at"));
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *facts = new QWidget;
    auto *flow = new FlowLayout(20, 4, facts);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(channelFact(t(u"admin.app.channel_manager.moi_truong"_s, u"Môi trường"_s),
                                environment.isEmpty() ? u"—"_s : environment,
                                u"channelEnvironment"_s));
    // A pending count that is missing or unreadable is shown as 0, whereas an empty environment or
    // push time is shown as a dash.
    flow->addWidget(
        channelFact(t(u"admin.app.channel_manager.thay_doi_cho_day"_s, u"Thay đổi chờ đẩy"_s),
                    pendingText(asInt(member(channex, "pending_avail")).value_or(0),
                                asInt(member(channex, "pending_restr")).value_or(0)),
                    u"channelPending"_s));
    flow->addWidget(
        channelFact(t(u"admin.app.channel_manager.lan_day_gan_nhat"_s, u"Lần đẩy gần nhất"_s),
                    lastPush.isEmpty() ? u"—"_s : lastPush, u"channelLastPush"_s));
    column->addWidget(facts);
    QLabel *note = wrappedLabel(
        t(u"admin.app.channel_manager.day_gia_tinh_trang_phong_len_kenh"_s,
          u"Đẩy giá & tình trạng phòng lên kênh ở menu \"Giá và tình trạng phòng\"."_s),
        kChannelGrey, false, true);
    note->setObjectName(u"channelPushNote"_s);
    column->addWidget(note);
    return box;
}

QWidget *ChannelManagerPage::_logCard()
{
    auto *body = new QWidget;
    _logHolder = new QVBoxLayout(body);
    _logHolder->setContentsMargins(0, 0, 0, 0);
    // Made without text or handler; _renderLogs() supplies both, according to whether a log has
    // been loaded and whether a request is running.
    auto *button = new WebButton({}, {}, {.color = kChannelGrey, .outlined = true});
    button->setObjectName(u"channelLogsButton"_s);
    _logButton = button;
    auto *card =
        new WebCard(body, {.title = t(u"admin.app.channel_manager.nhat_ky_api"_s, u"Nhật ký API"_s),
                           .icon = 0xF022,
                           .actions = {button}});
    card->setObjectName(u"channelLogCard"_s);
    // Must come after _logHolder and _logButton are set, as it works through them. A log loaded
    // earlier is drawn again here, so a page reload does not lose it.
    _renderLogs();
    return card;
}

void ChannelManagerPage::_renderLogs()
{
    // A log request can end after a failed load has taken the content away. The list stays in
    // _logs and is drawn when the card is next built.
    if (!_logHolder)
        return;
    if (WebButton *button = _logButton) {
        button->setLabel(_logs ? t(u"admin.app.common.tai_lai"_s, u"Tải lại"_s)
                               : t(u"admin.app.channel_manager.xem_nhat_ky"_s, u"Xem nhật ký"_s));
        // While a request runs the button gets an empty handler, so a press does nothing. The
        // label depends on _logs alone and does not change during the first request.
        button->setOnPressed(_logsLoading ? std::function<void()>()
                                          : std::function<void()>([this] { _start(_loadLogs()); }));
    }
    QWidget *next = nullptr;
    // Unset means that no log has been loaded yet and shows the note. A loaded but empty list is a
    // different case: it shows the table with its empty text.
    if (!_logs) {
        QLabel *note =
            wrappedLabel(t(u"admin.app.channel_manager.100_lan_goi_api_gan_nhat_khong_kem"_s,
                           u"100 lần gọi API gần nhất (không kèm nội dung yêu cầu / phản hồi)."_s),
                         kChannelGrey, false, true);
        note->setObjectName(u"channelLogsNote"_s);
        next = note;
    } else {
        QList<WebRow> rows;
        rows.reserve(_logs->size());
        for (const json::object &log : std::as_const(*_logs)) {
            // The colour of the code badge follows the "success" field and not the HTTP code, so a
            // 200 whose success does not read as one is red. A missing code is shown as 0.
            const bool ok = readsAsOne(member(log, "success"));
            rows.append(
                {fieldText(log, "created_at"), fieldText(log, "type"),
                 WebCell::widget(
                     new ElidedLabel(fieldText(log, "method") + u' ' + fieldText(log, "endpoint"))),
                 WebCell::badge(QString::number(asInt(member(log, "http_code")).value_or(0)),
                                ok ? AppColor::success : AppColor::danger),
                 WebCell(QString::number(asInt(member(log, "duration_ms")).value_or(0))),
                 WebCell::widget(new ElidedLabel(fieldText(log, "error_message"),
                                                 {.color = AppColor::danger}))});
        }
        auto *table = new WebTable({{t(u"admin.app.common.thoi_gian"_s, u"Thời gian"_s), 3},
                                    {t(u"admin.app.common.loai"_s, u"Loại"_s), 3},
                                    {t(u"admin.app.channel_manager.yeu_cau"_s, u"Yêu cầu"_s), 5},
                                    {t(u"admin.app.common.ma"_s, u"Mã"_s), 1},
                                    {u"ms"_s, 1},
                                    {t(u"admin.app.channel_manager.loi"_s, u"Lỗi"_s), 4}},
                                   std::move(rows),
                                   {.emptyText = t(u"admin.app.channel_manager.chua_co_nhat_ky"_s,
                                                   u"Chưa có nhật ký."_s)});
        table->setObjectName(u"channelLogs"_s);
        next = table;
    }
    // deleteLater() waits for the event loop and removeWidget() does not hide the widget, so
    // without hide() the old view could still show over the new one for a moment.
    if (_logView) {
        _logHolder->removeWidget(_logView);
        _logView->hide();
        _logView->deleteLater();
    }
    _logView = next;
    _logHolder->addWidget(next);
    // A child added to a parent already on screen is not visible by itself. When called from
    // _logCard() the card is not on screen yet, and the view appears together with it.
    next->show();
}
