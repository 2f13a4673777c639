/*
 * Shows electronic invoicing in three tabs whose widgets are built afresh from cached members at
 * each redraw. A load stores its answer in _dashboard or _settings and then redraws its tab if
 * that tab is showing; a failure is kept in _error and handed to the frame. The log differs: one
 * ListFrame holds its own rows and is lent to the tab when the tab is built. The constructor and
 * _onTab decide when a load starts, and _start ties each detached load to _life, which the
 * destructor ends. Saving, in the settings half of the class, empties both caches and comes back
 * through the same loads.
 */
#include "modules/einvoice/einvoice_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/lazy_tabs.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_card.h"
#include "modules/einvoice/einvoice_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One colour for each meaning, shared by the overview's figures and the status badges, so a count
// and the rows it counts look alike.
const QColor kEinvoiceGreen = AppColor::success;
const QColor kEinvoiceAmber = AppColor::warning;
const QColor kEinvoiceRed = AppColor::danger;
const QColor kEinvoiceGrey = AppColor::secondary;

// A null figure reads as "0", so a box shows a number even when the answer carries none.
QString einvoiceFigure(const json::object &o, std::string_view key)
{
    const json::value &v = member(o, key);
    return v.is_null() ? u"0"_s : asStr(v);
}

// Anything but an array counts as no entries, so the callers fall through to their "nothing yet"
// text.
QList<json::object> einvoiceEntries(const json::value &v)
{
    return v.is_array() ? asList(v) : QList<json::object>();
}

// A muted, wrapped message that takes the place of a tab's content. The object name tells one such
// message from another.
QWidget *einvoiceCentred(const QString &text, const QString &name)
{
    auto *label = kitLabel(text, 14, kEinvoiceGrey);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(24, 24, 24, 24);
    return label;
}

} // namespace

// The repository is kept as a pointer, so it must outlive the page. The runner receives
// _reloadSettings as its way to load again; the lambda only captures this here and runs later,
// when the members exist.
EinvoicePage::EinvoicePage(ModuleContext ctx, QString key, EinvoiceRepository &repo, int initialTab,
                           PickFile pick, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _pick(std::move(pick)), _actions(new ActionRunner(this, [this] { return _reloadSettings(); }))
{
    setObjectName(u"einvoicePage"_s);
    // Bounded once and used twice, for the tab shown and for the load started at the end: 5
    // becomes 2 and -1 becomes 0.
    const int first = qBound(0, initialTab, 2);
    // The first function of each tab tells whether there is something to build. The overview needs
    // its answer, because _buildDashboard dereferences it. The settings can also be built after a
    // failure, since _buildSettings copes without an answer. The log says yes at once because its
    // ListFrame looks after its own loading. The empty functions do nothing: loads start from the
    // constructor and from _onTab.
    QList<LazyTab> tabs{
        {t(u"admin.app.einvoice.tong_quan"_s, u"Tổng quan"_s),
         [this] { return _dashboard.has_value(); }, [] {}, [this] { return _buildDashboard(); }},
        {t(u"admin.app.einvoice.cau_hinh"_s, u"Cấu hình"_s),
         [this] { return _settings.has_value() || !_error.isEmpty(); }, [] {},
         [this] { return _buildSettings(); }},
        {t(u"admin.app.einvoice.nhat_ky"_s, u"Nhật ký"_s), [] { return true; }, [] {},
         [this] { return _buildLogs(); }},
    };
    // The log keeps its rows and its running load while another tab is shown.
    _logs = new ListFrame(
        [this](qint64) {
            // The frame's argument is unused, as the request takes no page number; what comes back
            // is handed over as the whole list.
            return readAs<Object>(_repo->logs(), [](Object answer) {
                // The rows are taken out before the next line moves the answer away; the other
                // order would read a moved-from object.
                QList<json::object> rows = einvoiceEntries(member(answer, "logs"));
                return wholeList(std::move(rows), std::move(answer));
            });
        },
        [this](const ListPage &shown) { return _logTable(shown.rows); });
    // The page owns the list even if the log tab is never opened. Hidden explicitly, it does not
    // appear over the page's corner when the page is shown, since it is in no layout yet.
    _logs->setParent(this);
    _logs->hide();
    _frame = new LazyTabFrame(std::move(tabs), first, {.clampFirst = true});
    // The chosen tab's label in blue.
    const auto paintLabels = [this] {
        // An invalid QColor gives a tab back its default text colour, so the label left behind
        // loses its blue.
        QTabBar *bar = _frame->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            bar->setTabTextColor(i, i == bar->currentIndex() ? AppColor::primary : QColor());
    };
    // Painted once by hand, because currentChanged reports later changes and not the tab the frame
    // opened on.
    paintLabels();
    connect(_frame->tabBar(), &QTabBar::currentChanged, this, paintLabels);
    connect(_frame->tabBar(), &QTabBar::currentChanged, this, [this](int index) {
        // Put off until control returns to the event loop, so the other slots of this signal have
        // run. The index is then compared again: a quick move from 0 through 1 to 2 starts nothing
        // for tab 1. With this as context, the timer is dropped if the page is destroyed first.
        QTimer::singleShot(0, this, [this, index] {
            if (_frame->current() == index)
                _onTab(index);
        });
    });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *header = new PageHeader(t(u"admin.app.einvoice.title"_s, u"Hóa đơn điện tử"_s));
    header->setInset(true);
    outer->addWidget(header);
    outer->addWidget(_frame, 1);

    // Started last, because the handlers of a load redraw _frame, which must exist by then. The
    // overview is asked for whichever tab opens.
    _start(_loadDashboard());
    // The opening tab was chosen before the signals were connected, so _onTab does not run for it
    // and its load is started here.
    if (first == 1)
        _start(_loadSettings());
    else if (first == 2)
        _loadLogs();
}

EinvoicePage::~EinvoicePage()
{
    // Ended before the members are destroyed, so a coroutine that resumes later finds its watch
    // expired instead of touching a dead page.
    _life.end();
}

// Settings are asked for again at each visit until an answer is held, so leaving the tab and
// returning retries a failed load. Tab 0 needs nothing here, as the constructor has already asked
// for it.
void EinvoicePage::_onTab(int index)
{
    if (index == 1 && !_settings)
        _start(_loadSettings());
    else if (index == 2)
        _loadLogs();
}

// A negative tab redraws whatever is shown. Otherwise the answer for a hidden tab leaves the
// visible one alone: an overview that arrives while the settings are open calls _redraw(0), and
// the form being typed in is not rebuilt.
void EinvoicePage::_redraw(int tab)
{
    if (tab < 0 || _frame->current() == tab)
        _frame->redraw();
}

// Shared by the overview and settings loads. The redraw is unconditional, so the failure reaches
// the user on whichever tab is open, and it comes after setError so that it draws the new message.
void EinvoicePage::_failed(const QString &message)
{
    _error = message;
    _frame->setError(message);
    _frame->redraw();
}

// Lets the constructor and plain slots, which cannot co_await, start a load and move on.
void EinvoicePage::_start(QCoro::Task<> load)
{
    runDetached(std::move(load), {}, &_life);
}

QCoro::Task<> EinvoicePage::_loadDashboard()
{
    // The answer is stored before the redraw because _buildDashboard reads it from _dashboard.
    QCoro::Task<bool> loaded = _dashLoads.run(
        _repo->dashboard(), _life.watch(),
        [this](Object answer) {
            _dashboard = std::move(answer);
            _redraw(0);
        },
        [this](const QString &message) { _failed(message); });
    // The bool is dropped, as the two callbacks have already dealt with success and failure.
    co_await std::move(loaded);
}

QCoro::Task<> EinvoicePage::_loadSettings()
{
    QCoro::Task<bool> loaded = _settingsLoads.run(
        _repo->settings(), _life.watch(),
        [this](Object answer) {
            // This refers into the answer, so the settings are copied and the form filled before
            // the answer is moved into _settings. The whole answer is kept because _buildSettings
            // later reads the "stored" flags of the secrets from it.
            const json::value &stored = member(answer, "settings");
            // Settings that are not an object count as an empty one, which leaves the form on its
            // default provider.
            Object settings = stored.is_object() ? stored.as_object() : Object();
            _fillForm(settings);
            _settings = std::move(answer);
            _redraw(1);
        },
        [this](const QString &message) { _failed(message); });
    co_await std::move(loaded);
}

// Called at each visit to the log tab, but just the first one sends a request. Later visits show
// the rows _logs already holds.
void EinvoicePage::_loadLogs()
{
    if (_logsAsked)
        return;
    _logsAsked = true;
    _logs->reload();
}

bool EinvoicePage::_canViewLogs() const
{
    return _ctx.can(u"einvoice.logs.view"_s);
}

// Figure and caption are two labels, so the card joins them for a screen reader, as in "Tổng số:
// 12".
QWidget *EinvoicePage::_box(const QString &label, const QString &value, const QColor &color)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *number = kitLabel(value, 24, color, true);
    number->setObjectName(u"einvoiceFigure"_s);
    column->addWidget(number);
    column->addWidget(kitLabel(label, 13, kEinvoiceGrey));
    auto *card = new WebCard(box);
    card->setAccessibleName(label + u": "_s + value);
    return card;
}

QWidget *EinvoicePage::_buildDashboard()
{
    // Needs an answer in _dashboard; the tab's first function in the constructor checks for it
    // before this is built.
    const Object &d = *_dashboard;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);

    const json::value &stored = member(d, "settings");
    const QString provider = asStr(member(stored, "provider"));
    auto *providerLine = new QWidget;
    auto *line = new QHBoxLayout(providerLine);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(kitLabel(t(u"admin.app.einvoice.nha_cung_cap"_s, u"Nhà cung cấp"_s), 14));
    // Text and colour answer different questions: the text names the provider, the colour tells
    // whether it is active. A provider that is configured but switched off shows its name in grey.
    auto *badge = new WebBadge(
        provider.isEmpty() ? t(u"admin.app.einvoice.chua_cau_hinh"_s, u"Chưa cấu hình"_s)
                           : provider,
        asFlag(member(stored, "is_active")) ? kEinvoiceGreen : kEinvoiceGrey);
    badge->setObjectName(u"providerBadge"_s);
    line->addWidget(badge);
    line->addStretch(1);
    column->addWidget(new WebCard(providerLine));

    // Without a stats object the four boxes are still drawn, and einvoiceFigure settles what each
    // one shows.
    const json::value &statsValue = member(d, "stats");
    const Object stats = statsValue.is_object() ? statsValue.as_object() : Object();
    auto *figures = new QWidget;
    figures->setObjectName(u"einvoiceFigures"_s);
    auto *row = new QHBoxLayout(figures);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(_box(t(u"admin.app.einvoice.tong"_s, u"Tổng số"_s),
                        einvoiceFigure(stats, "total"), kEinvoiceGrey),
                   1);
    row->addWidget(_box(t(u"admin.app.einvoice.thanh_cong"_s, u"Thành công"_s),
                        einvoiceFigure(stats, "success_count"), kEinvoiceGreen),
                   1);
    row->addWidget(_box(t(u"admin.app.einvoice.dang_xu_ly"_s, u"Đang xử lý"_s),
                        einvoiceFigure(stats, "pending_count"), kEinvoiceAmber),
                   1);
    row->addWidget(_box(t(u"admin.app.einvoice.loi"_s, u"Lỗi"_s),
                        einvoiceFigure(stats, "error_count"), kEinvoiceRed),
                   1);
    column->addWidget(figures);

    auto *recent = new QWidget;
    recent->setObjectName(u"recentEinvoices"_s);
    auto *entries = new QVBoxLayout(recent);
    entries->setContentsMargins(0, 0, 0, 0);
    // These rows come with the overview's own answer, so they appear without the log tab's
    // request, but they are drawn by the same _logRow.
    const QList<json::object> logs = einvoiceEntries(member(d, "recent_logs"));
    for (const json::object &e : logs)
        entries->addWidget(_logRow(e));
    if (logs.isEmpty())
        entries->addWidget(
            kitLabel(t(u"admin.app.einvoice.chua_co"_s, u"Chưa có hóa đơn điện tử nào."_s), 14,
                     kEinvoiceGrey));
    column->addWidget(
        new WebCard(recent, {.title = t(u"admin.app.einvoice.gan_day"_s, u"HĐĐT gần đây"_s)}));
    column->addStretch(1);
    return pageScroll(content);
}

QWidget *EinvoicePage::_buildLogs()
{
    if (!_canViewLogs())
        return einvoiceCentred(t(u"admin.app.einvoice.khong_quyen_logs"_s,
                                 u"Bạn không có quyền xem nhật ký hóa đơn điện tử."_s),
                               u"noLogRight"_s);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    // The list outlives this tab's widgets. Added to the layout directly it would become a child
    // of content and be destroyed along with it, losing its rows.
    column->addWidget(keptInTab(_logs, this));
    column->addStretch(1);
    return pageScroll(content);
}

// Draws the rows for the ListFrame, which calls it through the function given in the constructor.
// An empty list still gets a card, with a line of text in it.
QWidget *EinvoicePage::_logTable(const QList<Object> &logs)
{
    auto *list = new QWidget;
    list->setObjectName(u"einvoiceLog"_s);
    auto *entries = new QVBoxLayout(list);
    entries->setContentsMargins(0, 0, 0, 0);
    for (const json::object &e : logs)
        entries->addWidget(_logRow(e));
    if (logs.isEmpty())
        entries->addWidget(
            kitLabel(t(u"admin.app.einvoice.chua_co"_s, u"Chưa có hóa đơn điện tử nào."_s), 14,
                     kEinvoiceGrey));
    return new WebCard(list);
}

QWidget *EinvoicePage::_logRow(const Object &entry)
{
    auto *row = new QWidget;
    row->setObjectName(u"einvoiceLogRow"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(8);
    auto *id = kitLabel(u'#' + asStr(member(entry, "id")), 14, {}, true);
    id->setMinimumWidth(56);
    line->addWidget(id);
    const QString number = asStr(member(entry, "einvoice_no"));
    auto *numberLabel = kitLabel(number.isEmpty() ? u"-"_s : number, 14);
    numberLabel->setObjectName(u"einvoiceNo"_s);
    line->addWidget(numberLabel, 1);
    QLabel *pattern = kitLabel(asStr(member(entry, "pattern")), 14);
    pattern->setObjectName(u"einvoicePattern"_s);
    line->addWidget(pattern, 1);
    // Two statuses are recognised and everything else, an empty status included, is shown as an
    // error. A new status from the server would therefore appear in red until it gets its own
    // branch.
    const QString status = asStr(member(entry, "status"));
    WebBadge *badge = nullptr;
    if (status == u"success"_s)
        badge =
            new WebBadge(t(u"admin.app.einvoice.thanh_cong"_s, u"Thành công"_s), kEinvoiceGreen);
    else if (status == u"pending"_s)
        badge =
            new WebBadge(t(u"admin.app.einvoice.dang_xu_ly"_s, u"Đang xử lý"_s), kEinvoiceAmber);
    else
        badge = new WebBadge(t(u"admin.app.einvoice.loi"_s, u"Lỗi"_s), kEinvoiceRed);
    badge->setObjectName(u"einvoiceStatus"_s);
    // Every row's status cell is as wide as the widest status, so the columns before it stay in
    // line whatever each row's status says.
    const int statusWidth = [] {
        int widest = 0;
        // Measured on throwaway badges holding the translated texts, so the width follows the
        // language. With widths of 60, 72 and 30 pixels each cell would be 72 wide.
        for (const QString &text : {t(u"admin.app.einvoice.thanh_cong"_s, u"Thành công"_s),
                                    t(u"admin.app.einvoice.dang_xu_ly"_s, u"Đang xử lý"_s),
                                    t(u"admin.app.einvoice.loi"_s, u"Lỗi"_s)})
            widest = std::max(widest, WebBadge(text, kEinvoiceGreen).sizeHint().width());
        return widest;
    }();
    auto *statusCell = new QWidget;
    statusCell->setFixedWidth(statusWidth);
    auto *statusLine = new QHBoxLayout(statusCell);
    statusLine->setContentsMargins(0, 0, 0, 0);
    // The stretch takes up what a narrower badge leaves, which keeps the badges flush right in
    // their cells.
    statusLine->addStretch(1);
    statusLine->addWidget(badge);
    line->addWidget(statusCell);
    line->addWidget(kitLabel(asStr(member(entry, "created_at")), 12, kEinvoiceGrey));
    return row;
}
