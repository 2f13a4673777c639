/*
 * Loads the rules, settings and price log as one answer, keeps it whole in `_data`, and rebuilds
 * the header and body from the page's fields in `_render()` whenever state changes. Inputs write
 * straight into those fields and redraw, so a rebuild loses no choice. Writes, hand runs and the
 * rule form go through the action runner, one at a time, while loads, date pickers and the
 * forecast page start through `_start()`. The coroutines take a watch on the page's lifetime first
 * and test it after a wait, before they touch the page again. The rules, bulk and log cards are
 * built in pricing_rules_tables.cpp from the same fields.
 */
#include "modules/pms/pricing/pricing_rules_page.h"

#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/latest_load.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/form_page.h"
#include "core/frames/list_parts.h"
#include "core/kit/error_card.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/page_header.h"
#include "core/kit/ui_kit.h"
#include "modules/pms/pms_date_picker.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/pricing/pricing_labels.h"
#include "modules/pms/pricing/pricing_rule_form_page.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor kRulesTeal = argb(0xFF20C997);
const QColor kRulesGreen = AppColor::success;
constexpr char32_t kRulesEyeGlyph = 0xF06E;
constexpr char32_t kRulesBoltGlyph = 0xF0E7;
constexpr char32_t kRulesClockGlyph = 0xF017;

// Makes a wrapping label without a parent, so the caller has to put it into a layout. The format
// is fixed to plain text because the banner passes a message from outside through here, and Qt
// would otherwise guess whether it is rich text.
QLabel *rulesText(const QString &text, const QString &style = {})
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Without a style of its own the label takes what its card's style sheet says, which is how
    // most texts of the explanation card get their colour.
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

// Puts the server's own text for the last run into the translated sentence as it came; nothing is
// parsed or converted to a local time here.
QString lastRunText(const QString &lastRun)
{
    return t(u"admin.app.pricing_rules.lan_chay_gan_nhat"_s, u"Lần chạy gần nhất: {lastRun}"_s,
             {{u"lastRun"_s, toJson(lastRun)}});
}

} // namespace

// Sets the default date ranges, builds the frame that stays for the page's whole life, then draws
// once and starts the first load. The mode starts as "preview", so until the settings have arrived
// the page doesn't stand on the mode that writes prices.
PricingRulesPage::PricingRulesPage(ModuleContext ctx, QString key, PmsRepository &repo, Clock today,
                                   QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _clock(std::move(today)), _cronMode(u"preview"_s)
{
    setObjectName(u"pricingRulesPage"_s);
    // Read once, so the four default dates come from the same day even if midnight passes in
    // between.
    const QDate now = _today();
    // The bulk range runs from today to 30 days on: opened on 15 March it ends on 14 April.
    _bulkFrom = pricing::dayText(now);
    _bulkTo = pricing::dayText(now.addDays(30));
    // The log starts with the whole current month, future days included, since a price change can
    // be for a day still to come. On 15 March that is 1 to 31 March.
    _logFrom = pricing::dayText(QDate(now.year(), now.month(), 1));
    _logTo = pricing::dayText(QDate(now.year(), now.month(), now.daysInMonth()));

    auto *content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(16, 16, 16, 16);
    _column->setSpacing(16);
    // The stretch stays last in the column: `_render()` inserts the header at 0 and the body at 1,
    // which pushes it down and keeps short content at the top.
    _column->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageScroll(content));
    // Has to exist before the first `_render()`, because the header hands its buttons to it. The
    // load it is given is not a first one, so a reload keeps schedule choices that aren't saved
    // yet.
    _actions = new ActionRunner(this, [this] { return _load(); });
    // With neither data nor error this draws the header and the spinner.
    _render();
    _start(_load(true));
}

// Ends the lifetime that the waiting coroutines watch, before the members and child widgets go, so
// a late answer finds the page gone instead of writing into it.
PricingRulesPage::~PricingRulesPage()
{
    _life.end();
}

// Decides which controls are built at all: create, preview, push, saving the schedule, the row
// actions and the bulk apply. The forecast button and the log filter don't depend on it.
bool PricingRulesPage::_canManage() const
{
    return _ctx.can(u"pms.pricing_rules.manage"_s);
}

// An empty clock means the local date. Read default ranges and date pickers through here, not from
// the system, so a given clock rules the whole page.
QDate PricingRulesPage::_today() const
{
    return _clock ? _clock() : localToday();
}

// Wider than `writing()`: a filter's load runs outside the action runner and counts here alone.
bool PricingRulesPage::busy() const
{
    return _loads.running() || _actions->busy();
}

bool PricingRulesPage::writing() const
{
    return _actions->busy();
}

// For work that needn't wait its turn. An exception that leaves the task becomes an error notice,
// and the task is tied to the page's lifetime; work that must not overlap belongs in
// `_actions->run()` instead.
void PricingRulesPage::_start(QCoro::Task<> task)
{
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

// Gives an empty list until the first answer is in, so callers can loop over it without testing
// `_data` first. What comes back is a list of its own, built anew by each call.
QList<json::object> PricingRulesPage::_list(std::string_view key) const
{
    if (!_data)
        return {};
    return asList(member(*_data, key));
}

// Loads may overlap (a filter during a reload): only the newest answer is kept. Any failure,
// also an answer of the wrong shape, is shown; the spinner ends with the last load.
QCoro::Task<> PricingRulesPage::_load(bool first)
{
    // Taken before the first wait; once the page may be gone, this local is what can still be
    // asked.
    const std::weak_ptr<void> alive = _life.watch();
    // The log filter goes with every load, so a reload after a write also picks up filter values
    // that were changed but not yet applied with the filter button.
    const QString from = _logFrom;
    const QString to = _logTo;
    const qint64 type = _logRoomTypeId;
    QCoro::Task<bool> load = _loads.run(
        _repo->pricingRules(from, to, type), alive,
        [this, first](json::object data) {
            // The schedule inputs are filled by a first load alone. A later one, after a toggle
            // for instance, would otherwise overwrite an hour the user has chosen but not saved.
            if (first) {
                const json::value &settings = member(data, "settings");
                _autoEnabled = asFlag(member(settings, "auto_enabled"));
                // A missing hour falls back to 23, the same value the field starts with and the
                // dropdown uses when it reports no choice.
                _cronHour = asInt(member(settings, "cron_hour")).value_or(23);
                // Whatever isn't exactly "push" becomes "preview", so an unknown or missing mode
                // can't select the one that writes.
                _cronMode =
                    asStr(member(settings, "cron_mode")) == u"push"_s ? u"push"_s : u"preview"_s;
            }
            _data = std::move(data);
            _error.reset();
            _render();
        },
        [this](const QString &message) {
            // `_data` is left alone, so after a failed reload the last good tables stay on the
            // page under the message.
            _error = message;
            _render();
        });
    // Drawn after the load has begun, so `_loads.running()` is already true: the preview and push
    // buttons lose their action and the error card its retry until the answer comes. An old error
    // stays visible meanwhile, as it is cleared by a good answer.
    _render();
    const bool shown = co_await std::move(load);
    // A load a later one overtook still ends the spinner when it was the last one running.
    if (!shown && !alive.expired())
        _render();
}

// Runs the forecast by hand, as "preview" or "push". The result or the failure ends up in
// `_runMessage` and `_runOk`, which the banner shows until the next run replaces them.
QCoro::Task<> PricingRulesPage::_run(QString mode)
{
    auto alive = _life.watch();
    // A push writes prices and therefore asks first; a preview starts at once.
    if (mode == u"push"_s) {
        const QString title = t(u"admin.app.pricing_rules.du_bao_ap_dung"_s, u"Dự báo & Áp dụng"_s);
        const QString question = t(
            u"admin.app.pricing_rules.tinh_gia_tu_dong_cho_moi_loai"_s,
            u"Tính giá tự động cho mọi loại phòng trong 30 ngày tới và GHI vào bảng giá (có lưu nhật ký thay đổi)?"_s);
        const bool yes = co_await confirmDialog(this, title, question);
        if (!yes || alive.expired())
            co_return;
    }
    PmsRepository *repo = _repo;
    // C++ allows no `co_await` inside a catch block, and a failure may still need the load below.
    // So the exception is kept here and dealt with after the block.
    std::exception_ptr failure;
    try {
        const QString message = co_await repo->runPricingForecast(mode);
        if (alive.expired())
            co_return;
        _runMessage = message;
        _runOk = true;
    } catch (...) {
        failure = std::current_exception();
    }
    // The test inside the try covers a good answer; this one covers a failure that arrives after
    // the page has closed.
    if (alive.expired())
        co_return;
    // The failure ends here and doesn't reach the runner, so it is told once, in the banner. A
    // plain refusal redraws and stops, since nothing on the server changed; if the run may have
    // gone through despite the error, the load follows as after a success.
    if (failure) {
        // Shown in the run's card; a run that may have written prices loads them again.
        const WriteOutcome outcome = writeOutcome(failure);
        _runMessage = outcome.text;
        _runOk = false;
        _render();
        if (!outcome.maybeDoneAnyway())
            co_return;
    }
    // The run counts as under way until the load that follows it has answered.
    co_await _load();
}

// The common end of a write: send, tell, reload. It takes a function and not a running task, so
// the request starts when the runner gets here. If the request throws, neither the notice nor the
// load below happens and the exception goes on to the caller.
QCoro::Task<> PricingRulesPage::_act(Write write, QString done)
{
    auto alive = _life.watch();
    QCoro::Task<> request = write();
    co_await std::move(request);
    if (alive.expired())
        co_return;
    showSnack(this, done);
    co_await _load();
}

// Opens a page over this one and waits until it closes. The lists are loaded again if its result
// says the server's data changed; a form that was merely cancelled costs no request.
QCoro::Task<> PricingRulesPage::_push(QWidget *page)
{
    auto alive = _life.watch();
    const QVariant result = co_await pushPage(this, page);
    if (alive.expired())
        co_return;
    // Awaited: a form that may have saved holds its button until the list shows the server's.
    if (formPageEnd(result).changedServer())
        co_await _load();
}

// `field` points at one of the page's own date fields, so it is valid only while the page lives;
// that is why the lifetime is tested before the write. Without a picked date the old one stays.
// Choosing a date redraws but loads nothing.
QCoro::Task<> PricingRulesPage::_date(QString *field)
{
    auto alive = _life.watch();
    const QString current = *field;
    const std::optional<QDate> picked = co_await pickFieldDate(this, current, _today());
    if (alive.expired() || !picked)
        co_return;
    *field = pricing::dayText(*picked);
    _render();
}

// Replaces the header and the body as a whole; no widget is updated in place. Buttons and
// dropdowns from before the call are therefore stale afterwards, and what must survive has to be
// in a field.
void PricingRulesPage::_render()
{
    // The focused widget is about to be replaced, so its object name is kept to find its
    // successor. This needs stable names that are unique within the body; a widget without a name
    // loses the focus.
    const QString focused = focusWidget() ? focusWidget()->objectName() : QString();
    QWidget *header = _header();
    QWidget *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // A failed load keeps the page's controls under its message, so the log filters can be
    // changed and tried again; before any answer there is "Thử lại".
    if (_error)
        column->addWidget(errorCard(
            *_error,
            _data || _loads.running() ? std::function<void()>() : [this] { _start(_load(true)); }));
    if (!_data) {
        if (!_error)
            column->addWidget(loadingSpinnerRow(48));
    } else {
        // The cards in this branch read `*_data` without a test, so they may be built only here.
        if (_runMessage)
            column->addWidget(_banner());
        column->addWidget(_scheduleCard());
        column->addWidget(_explainCard());
        column->addWidget(_rulesTable());
        column->addWidget(_bulkCard());
        column->addWidget(_logCard());
    }
    // The old parts go through `deleteLater()`, because `_render()` is often called from a handler
    // of a widget inside them; deleting at once would destroy a dropdown in the middle of its own
    // callback. They are hidden right away so old and new never show together. Both slots are null
    // on the first call.
    for (QWidget **slot : {&_headerView, &_body}) {
        if (*slot) {
            _column->removeWidget(*slot);
            (*slot)->hide();
            (*slot)->deleteLater();
        }
    }
    _headerView = header;
    _body = body;
    _column->insertWidget(0, header);
    _column->insertWidget(1, body);
    header->show();
    body->show();
    // The search covers the body alone, so a header button doesn't get the focus back. A successor
    // that is disabled now is passed over.
    if (!focused.isEmpty())
        if (auto *again = body->findChild<QWidget *>(focused); again && again->isEnabled())
            again->setFocus();
}

// Without the right to manage, the header is the title alone.
QWidget *PricingRulesPage::_header()
{
    QList<QWidget *> actions;
    if (_canManage()) {
        auto *create = new WebButton(t(u"admin.app.pricing_rules.tao_quy_tac"_s, u"Tạo quy tắc"_s),
                                     {}, {.icon = Glyph::plus, .color = AppColor::primary});
        create->setObjectName(u"pricingCreate"_s);
        // The form needs the room types, so the button has no action until an answer is in. They
        // are read when it is pressed, which gives the form the latest list.
        if (_data)
            create->setOnPressed([this] {
                _actions->run([this] {
                    return _push(
                        new PricingRuleFormPage(*_repo, _list("room_types"), std::nullopt, _clock));
                });
            });
        _actions->hold(create);
        auto *preview =
            new WebButton(t(u"admin.app.pricing_rules.xem_truoc_du_bao"_s, u"Xem trước dự báo"_s),
                          {}, {.icon = kRulesEyeGlyph, .color = kRulesTeal});
        preview->setObjectName(u"pricingPreview"_s);
        auto *push =
            new WebButton(t(u"admin.app.pricing_rules.du_bao_ap_dung"_s, u"Dự báo & Áp dụng"_s), {},
                          {.icon = kRulesBoltGlyph, .color = kRulesGreen});
        push->setObjectName(u"pricingPush"_s);
        // A run can't start on top of a load. The `_render()` calls around the load in `_load()`
        // take these two actions away and give them back.
        if (!_loads.running()) {
            preview->setOnPressed([this] { _actions->run([this] { return _run(u"preview"_s); }); });
            push->setOnPressed([this] { _actions->run([this] { return _run(u"push"_s); }); });
        }
        _actions->hold(preview);
        _actions->hold(push);
        actions << create << preview << push;
    }
    return new PageHeader(
        t(u"admin.app.pricing_rules.quy_tac_gia_tu_dong"_s, u"Quy tắc giá tự động"_s), actions);
}

// Needs a set `_runMessage`; `_render()` tests that before it calls.
QWidget *PricingRulesPage::_banner()
{
    QLabel *banner =
        rulesText(*_runMessage,
                  _runOk ? u"QLabel { background:#D4EDDA; color:#155724; border:1px solid #C3E6CB;"
                           " border-radius:6px; padding:12px; }"_s
                         : u"QLabel { background:#F8D7DA; color:#721C24; border:1px solid #F5C6CB;"
                           " border-radius:6px; padding:12px; }"_s);
    banner->setObjectName(u"pricingBanner"_s);
    banner->setProperty("ok", _runOk);
    return banner;
}

// The three dropdowns change the page's fields and nothing else; the server learns of them when
// the save button is pressed.
QWidget *PricingRulesPage::_scheduleCard()
{
    auto *card = new QWidget;
    card->setObjectName(u"pricingSchedule"_s);
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card by its object name, so the border and background don't spread to
    // the widgets inside it.
    card->setStyleSheet(u"QWidget#pricingSchedule { background:white; border-left:4px solid "
                        "#6F42C1; border-radius:6px; }"_s);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    auto *head = new QHBoxLayout;
    auto *clock = rulesText(faGlyph(kRulesClockGlyph), u"color:#6F42C1"_s);
    clock->setFont(faFont(15));
    head->addWidget(clock);
    head->addWidget(rulesText(t(u"admin.app.pricing_rules.dong_bo_gia_tu_dong_auto_dynamic"_s,
                                u"Đồng bộ giá tự động (Auto Dynamic Pricing)"_s),
                              u"font-weight:bold"_s),
                    1);
    column->addLayout(head);

    auto *controls = new QWidget;
    auto *flow = new FlowLayout(16, 8, controls);
    flow->setContentsMargins(0, 0, 0, 0);
    const FormDropdown<bool>::Options onOff{{false, t(u"admin.app.common.tat"_s, u"Tắt"_s)},
                                            {true, t(u"admin.app.common.bat"_s, u"Bật"_s)}};
    auto *enabled = formDropdown<bool>(_autoEnabled, onOff, [this](std::optional<bool> v) {
        _autoEnabled = v.value_or(false);
        _render();
    });
    enabled->setObjectName(u"pricingAutoEnabled"_s);
    enabled->setMinimumWidth(140);
    flow->addWidget(
        formField(t(u"admin.app.pricing_rules.du_bao_tu_dong"_s, u"Dự báo tự động"_s), enabled));
    FormDropdown<qint64>::Options hours;
    // Hours are padded to two digits: 7 becomes "07:00". The list runs from 00:00 to 23:00.
    for (qint64 h = 0; h < 24; ++h)
        hours.append({h, QString::number(h).rightJustified(2, u'0') + u":00"_s});
    auto *hour = formDropdown<qint64>(_cronHour, hours, [this](std::optional<qint64> v) {
        _cronHour = v.value_or(23);
        _render();
    });
    hour->setObjectName(u"pricingCronHour"_s);
    hour->setMinimumWidth(110);
    flow->addWidget(formField(t(u"admin.app.pricing_rules.chay_luc"_s, u"Chạy lúc"_s), hour));
    const FormDropdown<QString>::Options modes{
        {u"preview"_s, t(u"admin.app.pricing_rules.chi_xem_truoc"_s, u"Chỉ xem trước"_s)},
        {u"push"_s, t(u"admin.app.pricing_rules.du_bao_ap_dung_vao_channel"_s,
                      u"Dự báo & Áp dụng vào Channel"_s)}};
    auto *mode = formDropdown<QString>(_cronMode, modes, [this](std::optional<QString> v) {
        _cronMode = v.value_or(u"preview"_s);
        _render();
    });
    mode->setObjectName(u"pricingCronMode"_s);
    mode->setMinimumWidth(220);
    flow->addWidget(formField(t(u"admin.app.pricing_rules.che_do"_s, u"Chế độ"_s), mode));
    if (_canManage()) {
        auto *save = new WebButton(t(u"admin.app.pricing_rules.luu_cai_dat"_s, u"Lưu cài đặt"_s),
                                   {}, {.icon = Glyph::floppyDisk, .color = AppColor::primary});
        save->setObjectName(u"pricingSaveSchedule"_s);
        // The values are copied when the button is pressed, so changing a dropdown while the save
        // is under way doesn't alter what is sent.
        save->setOnPressed([this] {
            PmsRepository *repo = _repo;
            const bool on = _autoEnabled;
            const qint64 hour = _cronHour;
            const QString mode = _cronMode;
            Write write = [repo, on, hour, mode] {
                return pricing::pricingWriteTask(repo->savePricingSchedule(on, hour, mode));
            };
            const QString done = t(u"admin.app.pricing_rules.da_luu_cau_hinh_auto_dynamic"_s,
                                   u"Đã lưu cấu hình Auto Dynamic Pricing."_s);
            _actions->run([this, write, done] { return _act(write, done); });
        });
        _actions->hold(save);
        flow->addWidget(save);
    }
    column->addWidget(controls);
    const QString lastRun = asStr(member(member(*_data, "settings"), "last_run"));
    if (!lastRun.isEmpty()) {
        QLabel *last = wrappedLabel(lastRunText(lastRun), AppColor::secondary, false, true);
        last->setObjectName(u"pricingLastRun"_s);
        column->addWidget(last);
    }
    column->addWidget(wrappedLabel(
        t(u"admin.app.pricing_rules.can_dang_ky_1_job_he_thong_cron"_s,
          u"Cần đăng ký 1 job hệ thống (cron / Task Scheduler) chạy mỗi giờ gọi php spark pms:dynamic-pricing-cron — job này chỉ đọc cấu hình ở trên để quyết định giờ nào chạy thật."_s),
        AppColor::secondary, false, true));
    return card;
}

// Fixed text only. The order it explains, event before occupancy before season with no adding up,
// isn't computed on this page, so a change of the rules elsewhere means changing these sentences
// too.
QWidget *PricingRulesPage::_explainCard()
{
    auto *card = new QWidget;
    card->setObjectName(u"pricingExplain"_s);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(u"QWidget#pricingExplain { background:#E7F5FF; border:1px solid #B6E0FE;"
                        " border-radius:6px; } QLabel { color:#0C5460; }"_s);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);
    column->addWidget(rulesText(t(
        u"admin.app.pricing_rules.quy_tac_gia_tu_dong_dieu_chinh_gia"_s,
        u"Quy tắc giá tự động điều chỉnh giá phòng theo điều kiện đặt ra (mùa vụ, công suất, sự kiện), áp dụng khi bấm \"Áp dụng ngay\" hoặc từ Dự báo."_s)));
    column->addWidget(rulesText(
        t(u"admin.app.pricing_rules.thu_tu_uu_tien_chi_1_rule_khop_dau"_s,
          u"Thứ tự ưu tiên (chỉ 1 rule khớp đầu tiên trong nhóm cao nhất được áp dụng — KHÔNG cộng dồn):"_s),
        u"font-weight:bold"_s));
    column->addWidget(rulesText(t(
        u"admin.app.pricing_rules.1_su_kien_dac_biet_le_hoi_hoi_nghi"_s,
        u"1. Sự kiện đặc biệt — lễ hội, hội nghị... trong khoảng ngày cụ thể, ưu tiên cao nhất."_s)));
    column->addWidget(rulesText(t(
        u"admin.app.pricing_rules.2_cong_suat_theo_cong_suat_phong"_s,
        u"2. Công suất — theo công suất phòng hiện tại trong khoảng % đặt ra, nếu không có sự kiện nào khớp."_s)));
    column->addWidget(rulesText(t(
        u"admin.app.pricing_rules.3_theo_mua_theo_mua_khoang_ngay"_s,
        u"3. Theo mùa — theo mùa / khoảng ngày / ngày trong tuần, áp dụng cuối cùng nếu 2 nhóm trên không khớp."_s)));
    column->addWidget(rulesText(
        t(u"admin.app.pricing_rules.gia_goc_lay_tu_goi_gia_neu_co_hoac"_s,
          u"Giá gốc lấy từ gói giá (nếu có) hoặc giá cơ bản của loại phòng; giá cuối bị giới hạn bởi Min/Max (nếu loại phòng có đặt)."_s),
        u"font-size:12px"_s));
    return card;
}

// Builds a labelled date button for the schedule-independent ranges, bulk and log. The text is a
// copy of the field at this moment; `_date()` redraws the page to show a new one. `field` must be
// a member of the page, as the press handler keeps the pointer.
QWidget *PricingRulesPage::_dateBtn(const QString &name, const QString &label, QString *field)
{
    auto *button =
        new WebButton(*field, [this, field] { _start(_date(field)); },
                      {.icon = Glyph::calendar, .color = AppColor::secondary, .outlined = true});
    button->setObjectName(name);
    // The button itself shows just a date, so its accessible name adds which end of the range it
    // stands for.
    button->setAccessibleName(label + u": "_s + *field);
    return formField(label, button);
}
