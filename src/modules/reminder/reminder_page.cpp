/*
 * Sets up the reminder page and its four tabs, and holds the readers and formatters that its other
 * parts share. The two list tabs are fed by ListFrame objects made once in the constructor, while
 * the dashboard and settings tabs are fed by coroutines that store the answer in a slot and then
 * redraw if their tab is the one shown. Work that waits on the repository takes a watch on _life
 * first and stops if the page has gone meanwhile. The static helpers turn record values into
 * labels, colours, lists and form text, and settle on a default for codes they do not know.
 */
#include "modules/reminder/reminder_page.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/lazy_tabs.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/color_utils.h"
#include "core/kit/flow_layout.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/plain_notice.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_card.h"
#include "modules/reminder/reminder_repository.h"
#include "modules/reminder/reminder_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor kReminderGrey = AppColor::secondary;
const QColor kReminderRed = AppColor::danger;

// The dashboard's due buckets, in the order they stand (overdue last).
struct ReminderBucket {
    // Serves twice: as the name looked up in the answer's "buckets" and as the end of the card's
    // object name, so "3d" gives "bucket_3d".
    const char *key;
    QString titleKey;
    QString fallback;
};

QList<ReminderBucket> reminderBuckets()
{
    return {{"today", u"reminder.bucket_today"_s, u"Hôm nay"_s},
            {"3d", u"reminder.bucket_3d"_s, u"3 ngày tới"_s},
            {"7d", u"reminder.bucket_7d"_s, u"7 ngày tới"_s},
            {"30d", u"reminder.bucket_30d"_s, u"30 ngày tới"_s},
            {"overdue", u"reminder.bucket_overdue"_s, u"Quá hạn"_s}};
}

// The priority code as the vocabulary reads it: 1, 2 or 3, anything else 2.
qint64 reminderPriorityCode(const json::value &code)
{
    const qint64 p = asInt(code).value_or(2);
    return p == 1 || p == 3 ? p : 2;
}

// Two characters of a date text read as a whole number and written back; empty when not one.
QString reminderDatePart(const QString &text, qsizetype from)
{
    // The number conversion drops a leading zero: "07" becomes "7". Text that is no number leaves
    // the field empty instead of showing 0.
    bool ok = false;
    const int n = text.mid(from, 2).toInt(&ok);
    return ok ? QString::number(n) : QString();
}

QWidget *reminderDueRow(const json::object &r)
{
    auto *row = new QWidget;
    row->setObjectName(u"dueReminder"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = kitLabel(asStr(member(r, "title")), 14, {}, true);
    title->setObjectName(u"dueTitle"_s);
    title->setWordWrap(true);
    texts->addWidget(title);
    // Reads as "2025-04-07 · category"; the dot stays when either side is empty.
    auto *sub = kitLabel(asStr(member(r, "next_occurrence_date")) + u" · "_s +
                             asStr(member(r, "category_name")),
                         12, AppColor::secondary);
    sub->setObjectName(u"dueDetail"_s);
    sub->setWordWrap(true);
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    const json::value &priority = member(r, "priority");
    auto *badge =
        new WebBadge(ReminderPage::_priorityLabel(priority), ReminderPage::priorityColor(priority));
    badge->setObjectName(u"duePriority"_s);
    line->addWidget(badge, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

// The page keeps a pointer to `repo` and does not own it, so the repository must outlive the page.
// The reload given to _actions uses _reminderList, which is set further down in the body; that
// works because the lambda reads the member when it runs, not when it is made.
ReminderPage::ReminderPage(ModuleContext ctx, QString key, ReminderRepository &repo, int initialTab,
                           QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _actions(new ActionRunner(
          this, [this] { return _reminderList->load(); }, [this](const QString &m) { _toast(m); })),
      _settingsActions(new ActionRunner(
          this, [this] { return _reloadSettings(); }, [this](const QString &m) { _toast(m); }))
{
    setObjectName(u"reminderPage"_s);
    // Both list frames must exist before the tabs are put together, as listTab takes the pointers
    // as they are at that moment.
    _reminderList =
        _listFrame([this] { return _repo->reminders(); },
                   [this](const ListPage &shown) { return _remindersTable(shown.rows); });
    _categoryList = _listFrame([this] { return _repo->categories(); },
                               [this](const ListPage &shown) {
                                   // Keeps the categories on the page as well, so that they can be
                                   // used outside this table; each load replaces them.
                                   _categories.value = shown.rows;
                                   return _categoriesTable(shown.rows);
                               });
    // `slot` is itself a reference to a member of the page, so capturing it by reference stays
    // valid after `present` returns, for as long as the page lives.
    const auto present = [](const auto &slot) {
        return [&slot] { return slot.value.has_value(); };
    };
    // A list tab shows its frame, and so the frame's spinner, rows or failure, once it loads.
    const auto listTab = [this](QString label, ListFrame *list, int index,
                                std::function<QWidget *()> build) {
        return listFrameTab(
            std::move(label), list, [this, index] { _redraw(index); }, std::move(build));
    };
    // The order fixes the tab numbers: dashboard 0, reminders 1, categories 2, settings 3. The
    // same numbers are passed to listTab and to _redraw in _fetchDashboard and _fetchSettings, so
    // moving a tab means changing them there too.
    QList<LazyTab> tabs{
        {reminderText(u"reminder.tab_dashboard"_s, u"Dashboard"_s), present(_dashboard),
         [this] { _loadDashboard(); }, [this] { return _dashTab(); }},
        listTab(reminderText(u"reminder.tab_reminders"_s, u"Lịch nhắc"_s), _reminderList, 1,
                [this] { return _remindersTab(); }),
        listTab(reminderText(u"reminder.tab_categories"_s, u"Danh mục"_s), _categoryList, 2,
                [this] { return _categoriesTab(); }),
        {reminderText(u"reminder.tab_settings"_s, u"Cấu hình"_s), present(_settings),
         [this] { _loadSettings(); }, [this] { return _settingsTab(); }},
    };
    // A tab number out of range is pulled to the nearest end: -1 opens tab 0, a number too high
    // the last tab.
    _frame = new LazyTabFrame(std::move(tabs), qBound(0, initialTab, kTabCount - 1),
                              {.clampFirst = true});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *header = new PageHeader(reminderText(u"reminder.title"_s, u"Nhắc việc"_s));
    header->setInset(true);
    outer->addWidget(header);
    outer->addWidget(_frame);
    // Comes last because the load callbacks go through _frame, which has to be set, and placed in
    // the layout, by then.
    _frame->start();
}

// Ends _life before the members and child widgets are destroyed, so that a waiting coroutine or a
// late notice finds its watch expired and leaves the page alone.
ReminderPage::~ReminderPage()
{
    _life.end();
}

void ReminderPage::_loadTab(int index)
{
    _frame->loadTab(index);
}

// An answer for a tab that is not shown just fills its slot; redrawing then would rebuild
// whichever other tab the user is looking at.
void ReminderPage::_redraw(int tab)
{
    if (_frame->current() == tab)
        _frame->redraw();
}

void ReminderPage::_toast(const QString &text)
{
    if (_life.alive())
        showPlainNotice(this, text);
}

// For callers that may hold the callback longer than the page lives. The watch is checked before
// _toast is called, since _toast's own test already reads a member of the page.
std::function<void(const QString &)> ReminderPage::_refusedNotice()
{
    return [this, life = _life.watch()](const QString &message) {
        if (!life.expired())
            _toast(message);
    };
}

void ReminderPage::_loadDashboard()
{
    _frame->run(_fetchDashboard());
}

void ReminderPage::_loadSettings()
{
    _frame->run(_fetchSettings());
}

// Overlapping loads of one tab each store their answer as it arrives, the later one staying.
QCoro::Task<> ReminderPage::_fetchDashboard()
{
    // Taken before the wait, as the page may be destroyed before the answer comes; past the check
    // below, members can be used again.
    auto alive = _life.watch();
    Object answer = co_await _repo->dashboard();
    if (alive.expired())
        co_return;
    // The slot is filled before the redraw because _dashTab reads it without testing it.
    _dashboard.value = std::move(answer);
    _redraw(0);
}

// Wraps a fetch of plain rows for a ListFrame. The number the frame passes is ignored: the
// repository gives the complete list at once, and wholeList presents it as such.
ListFrame *ReminderPage::_listFrame(std::function<QCoro::Task<Rows>()> fetch,
                                    std::function<QWidget *(const ListPage &)> table)
{
    auto *list = new ListFrame(
        [fetch = std::move(fetch)](qint64) {
            return readAs<Rows>(fetch(), [](Rows rows) { return wholeList(std::move(rows)); });
        },
        std::move(table), {.card = WebCardOptions{.accent = AppColor::primary}}, this);
    // The list is a child of the page but in no layout yet; left visible, it would appear over the
    // page's corner when the page is shown.
    list->hide();
    return list;
}

// The tab column is made anew on each build, but the list is the one from the constructor, which
// is why it goes in through keptInTab. A null `add` means no row above the list.
QWidget *ReminderPage::_listTab(ListFrame *list, QWidget *add)
{
    QVBoxLayout *column = nullptr;
    QWidget *tab = reminderTabColumn(column);
    if (add)
        column->addWidget(add);
    column->addWidget(keptInTab(list, this));
    column->addStretch(1);
    return tab;
}

// Works as _fetchDashboard does, for the settings slot and tab 3.
QCoro::Task<> ReminderPage::_fetchSettings()
{
    auto alive = _life.watch();
    Object answer = co_await _repo->settings();
    if (alive.expired())
        co_return;
    _settings.value = std::move(answer);
    _redraw(3);
}

// This and the three checks after it ask _ctx on each call and store nothing, so whatever is built
// next goes by the rights as they are then.
bool ReminderPage::_canCreate() const
{
    return _ctx.can(u"reminder.reminders.create"_s);
}

bool ReminderPage::_canEdit() const
{
    return _ctx.can(u"reminder.reminders.edit"_s);
}

bool ReminderPage::_canDelete() const
{
    return _ctx.can(u"reminder.reminders.delete"_s);
}

bool ReminderPage::_canSettings() const
{
    return _ctx.can(u"reminder.settings.manage"_s);
}

// Goes through reminderPriorityCode, so a code such as 5 gets the normal label and no caller has
// to check the value first.
QString ReminderPage::_priorityLabel(const json::value &code)
{
    switch (reminderPriorityCode(code)) {
    case 1:
        return reminderText(u"reminder.p_urgent"_s, u"Khẩn cấp"_s);
    case 3:
        return reminderText(u"reminder.p_low"_s, u"Thấp"_s);
    default:
        return reminderText(u"reminder.p_normal"_s, u"Bình thường"_s);
    }
}

// Urgent alone stands out; low and normal share the grey, and the label is what tells them apart.
QColor ReminderPage::priorityColor(const json::value &code)
{
    return reminderPriorityCode(code) == 1 ? kReminderRed : kReminderGrey;
}

// "yearly" has no test of its own: it is the fallback, so an empty or unknown code is shown as
// yearly too.
QString ReminderPage::_repeatLabel(const QString &code)
{
    if (code == u"none")
        return reminderText(u"reminder.repeat_none"_s, u"Không lặp"_s);
    if (code == u"daily")
        return reminderText(u"reminder.repeat_daily"_s, u"Hàng ngày"_s);
    if (code == u"weekly")
        return reminderText(u"reminder.repeat_weekly"_s, u"Hàng tuần"_s);
    if (code == u"monthly")
        return reminderText(u"reminder.repeat_monthly"_s, u"Hàng tháng"_s);
    if (code == u"by_interval")
        return reminderText(u"reminder.repeat_by_interval"_s, u"Theo số ngày"_s);
    return reminderText(u"reminder.repeat_yearly"_s, u"Hàng năm"_s);
}

// The text key is built from the code, "7d" giving "reminder.nb_7d", so a new lead time needs an
// entry in this list and a matching key. A code not listed is shown as it is, which keeps it
// visible. The list is built once, while the wording is looked up on each call.
QString ReminderPage::_nbLabel(const QString &code)
{
    static const QList<std::pair<QString, QString>> labels{
        {u"1mo"_s, u"1 tháng trước"_s}, {u"10d"_s, u"10 ngày trước"_s},
        {u"7d"_s, u"7 ngày trước"_s},   {u"3d"_s, u"3 ngày trước"_s},
        {u"1d"_s, u"1 ngày trước"_s},   {u"0d"_s, u"Đúng ngày"_s},
        {u"12h"_s, u"12 giờ trước"_s},  {u"1h"_s, u"1 giờ trước"_s},
        {u"30m"_s, u"30 phút trước"_s}};
    for (const auto &[c, fallback] : labels)
        if (c == code)
            return reminderText(u"reminder.nb_"_s + c, fallback);
    return code;
}

// Accepts a list in either of two shapes: a real array, or a string holding one as JSON, so the
// string ["7d","1d"] gives the same two items as the array would. Null, an empty string, or text
// that does not decode to an array gives an empty list, and callers can loop without checking.
json::array ReminderPage::_jlist(const json::value &value)
{
    if (value.is_array())
        return value.get_array();
    if (value.is_string() && !value.get_string().empty()) {
        const json::string &s = value.get_string();
        const std::optional<json::value> decoded = parseJson(QByteArrayView(s.data(), s.size()));
        if (decoded && decoded->is_array())
            return decoded->get_array();
    }
    return {};
}

// Keeps order and duplicates, one text for each element; what _jlist cannot read as a list gives
// none.
QStringList ReminderPage::_strs(const json::value &value)
{
    QStringList out;
    for (const json::value &v : _jlist(value))
        out << asStr(v);
    return out;
}

QColor ReminderPage::_hexColor(const QString &text)
{
    return hexColorOr(text, kReminderGrey);
}

// Cuts the date text by position and converts nothing between calendars: "2025-04-07" fills in day
// 7, month 4, year 2025. Each part has its own length test, so "2025-04" still gives month and
// year with the day left empty. The year is copied as text, without the number check the other two
// get.
ReminderPage::LunarFields ReminderPage::lunarPrefill(const QString &eventDate)
{
    LunarFields f;
    if (eventDate.size() >= 10)
        f.day = reminderDatePart(eventDate, 8);
    if (eventDate.size() >= 7)
        f.month = reminderDatePart(eventDate, 5);
    if (eventDate.size() >= 4)
        f.year = eventDate.left(4);
    return f;
}

// Reads one recipient from each line. "Name <mail>" is split in two; a line without that shape is
// taken whole as the email, with an empty name. The form of the email is not checked here.
json::array ReminderPage::parseRecipients(const QString &text)
{
    // The first group is greedy, so the last "<" begins the email: "A <b> <c>" gives the name "A
    // <b>" and the email "c". At least one character is needed between the brackets, so "<>" does
    // not match.
    static const QRegularExpression pattern(u"^(.*)<(.+)>$"_s);
    json::array out;
    for (const QString &raw : text.split(u'\n')) {
        // Trimmed before matching because the pattern wants ">" as the very last character; a
        // trailing space would otherwise turn the line into one long email.
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch m = pattern.match(line);
        json::object r;
        if (m.hasMatch()) {
            r["name"] = toJson(m.captured(1).trimmed());
            r["email"] = toJson(m.captured(2).trimmed());
        } else {
            r["name"] = "";
            r["email"] = toJson(line);
        }
        out.push_back(std::move(r));
    }
    return out;
}

// The reverse of parseRecipients, for showing stored recipients in the form: a recipient with no
// name becomes a bare email line, which reads back with an empty name.
QString ReminderPage::recipientsText(const json::value &recipients)
{
    QStringList lines;
    for (const json::value &v : _jlist(recipients)) {
        const json::object r = asMap(v);
        const QString name = asStr(member(r, "name"));
        const QString email = asStr(member(r, "email"));
        lines << (name.isEmpty() ? email : name + u" <"_s + email + u'>');
    }
    return lines.join(u'\n');
}

QWidget *ReminderPage::_statChip(const QString &label, const json::value &value)
{
    // A null count is shown as 0, so the chip is never blank for it.
    const QString text = value.is_null() ? u"0"_s : asStr(value);
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(kitLabel(label, 12, AppColor::secondary));
    auto *number = kitLabel(text, 22, {}, true);
    number->setObjectName(u"statValue"_s);
    column->addWidget(number);
    auto *card = new WebCard(box, {.accent = AppColor::primary});
    card->setFixedWidth(180);
    // Label and number are separate widgets; this gives assistive tools the two as one phrase,
    // such as "label: 12".
    card->setAccessibleName(label + u": "_s + text);
    return card;
}

// An empty bucket gets a short notice in place of rows, so its card still has something inside.
QWidget *ReminderPage::_bucketList(const Rows &items)
{
    if (items.isEmpty()) {
        auto *none =
            kitLabel(reminderText(u"reminder.no_items"_s, u"Không có"_s), 13, AppColor::secondary);
        none->setObjectName(u"bucketEmpty"_s);
        return none;
    }
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const json::object &r : items)
        rows->addWidget(reminderDueRow(r));
    return list;
}

// Needs the _dashboard slot filled: it is dereferenced untested, and the present(_dashboard) check
// given to the tab frame is what reports whether it is.
QWidget *ReminderPage::_dashTab()
{
    const Object &d = *_dashboard.value;
    QVBoxLayout *column = nullptr;
    QWidget *tab = reminderTabColumn(column);
    const json::object counts = asMap(member(d, "counts"));
    const json::object buckets = asMap(member(d, "buckets"));

    auto *chips = new QWidget;
    chips->setObjectName(u"reminderStats"_s);
    auto *flow = new FlowLayout(12, 12, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(_statChip(reminderText(u"reminder.stat_total"_s, u"Tổng lịch nhắc"_s),
                              member(counts, "total")));
    flow->addWidget(_statChip(reminderText(u"reminder.stat_active"_s, u"Đang bật"_s),
                              member(counts, "active")));
    flow->addWidget(_statChip(reminderText(u"reminder.stat_categories"_s, u"Danh mục"_s),
                              member(counts, "categories")));
    column->addWidget(chips);

    // The cards follow reminderBuckets, not the answer, so all five stand in the same order each
    // time, empty ones included, and a bucket the answer adds under another key is not shown.
    for (const ReminderBucket &b : reminderBuckets()) {
        auto *card = new WebCard(
            _bucketList(asList(member(buckets, b.key))),
            {.title = reminderText(b.titleKey, b.fallback), .accent = AppColor::primary});
        card->setObjectName(u"bucket_"_s + QString::fromLatin1(b.key));
        column->addWidget(card);
    }
    // Takes up the spare height, so the cards keep their own size at the top of the tab.
    column->addStretch(1);
    return tab;
}
