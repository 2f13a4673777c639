/*
 * Hosts the settings tabs, loads them as they are chosen and keeps the typed text apart from the
 * widgets. _tabIds picks the tabs the user may see, _tabParts pairs each id with its loader and
 * body builder, and _loadTab starts the loader; _markLoaded then has the frame draw the tab
 * through _tabBody. Staff and logs use list frames owned by the page instead. Typed values live in
 * SettingsText objects found by key, so a rebuilt tab binds new edits to the same text. Saves go
 * through one ActionRunner per tab, which holds that tab's save button while it is busy.
 */
#include "modules/settings/settings_page.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/base/strict_json.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/lazy_tabs.h"
#include "core/frames/list_frame.h"
#include "core/frames/unsaved_input.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "modules/settings/settings_repository.h"
#include "modules/settings/settings_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Who gets to see a tab: anyone, an admin role, or a holder of the matching permission. _tabIds
// turns these values into tests.
enum class SettingsTabShown { Always, Admin, CanSettings, CanThemestyle };

// `id` is the name a tab goes by throughout the page: in _tabParts, in _loaded and in
// _saveActions.
struct SettingsTabEntry {
    const char16_t *id;
    const char16_t *key; // empty: the label is the fallback in every language
    const char16_t *fallback;
    SettingsTabShown shown;
};

// The order here is the order of the tabs. A new entry also needs its pair in _tabParts; without
// one the tab shows an empty widget and loads nothing.
constexpr SettingsTabEntry kSettingsTabs[] = {
    {u"general", u"admin.app.settings.general", u"Thông tin chung", SettingsTabShown::Always},
    {u"currency", u"admin.app.settings.currency", u"Tiền tệ", SettingsTabShown::Always},
    {u"email", u"", u"Email", SettingsTabShown::Always},
    {u"payment", u"admin.app.settings.payment", u"Thanh toán", SettingsTabShown::Always},
    {u"staff", u"admin.app.settings.staff", u"Nhân viên", SettingsTabShown::Always},
    {u"logs", u"admin.app.settings.system_logs", u"Log hệ thống", SettingsTabShown::Admin},
    {u"ai", u"admin.app.settings.ai", u"Tích hợp AI", SettingsTabShown::CanSettings},
    {u"reminders", u"admin.app.settings.reminders", u"Nhắc nhở hết hạn", SettingsTabShown::Always},
    {u"modules", u"admin.app.settings.modules", u"Modules", SettingsTabShown::Always},
    {u"languages", u"admin.app.settings.languages", u"Ngôn ngữ website", SettingsTabShown::Always},
    {u"themestyle", u"admin.app.settings.themestyle", u"Giao diện",
     SettingsTabShown::CanThemestyle},
};

// Points into the constant table, so the result stays valid; an unknown id gives null.
const SettingsTabEntry *settingsTabEntry(const QString &id)
{
    for (const SettingsTabEntry &e : kSettingsTabs)
        if (id == QStringView(e.id))
            return &e;
    return nullptr;
}

// Shows the controller's text in `edit` whenever it changes elsewhere.
void settingsFollow(SettingsText *c, QLineEdit *edit)
{
    // The binding runs both ways and stops by itself: setText ignores an equal text, and the edit
    // is only written when it differs. That test also keeps the cursor in place while the user
    // types, since QLineEdit::setText would move it to the end.
    QObject::connect(edit, &QLineEdit::textChanged, c, &SettingsText::setText);
    QObject::connect(c, &SettingsText::textChanged, edit, [edit](const QString &text) {
        if (edit->text() != text)
            edit->setText(text);
    });
}

} // namespace

SettingsText::SettingsText(QString text, QObject *parent) : QObject(parent), _text(std::move(text))
{
}

// Emits only on a real change, which keeps two-way bindings from going round in circles. Typing
// "ab" stores it and emits once; the edit already shows "ab", so nothing follows.
void SettingsText::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    Q_EMIT textChanged(_text);
}

// The order matters: the runners and list frames come first because the tab bodies use them, then
// the tab frame, and the first load last.
SettingsPage::SettingsPage(ModuleContext ctx, QString initialTabId, SettingsRepository &repo,
                           QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _initialTabId(std::move(initialTabId)), _repo(&repo)
{
    setObjectName(u"settingsPage"_s);
    setProperty(kHoldsForm, true);
    _logModule = new SettingsText({}, this);
    _logAction = new SettingsText({}, this);
    const auto error = [this](const QString &m) { _error(m); };
    // Each runner's reload is what its writes change, loaded again after a lost answer.
    _staffActions = new ActionRunner(
        this, [this] { return _staffList->load(); }, error);
    _aiActions = new ActionRunner(
        this, [this] { return _reloadAfterChange(u"ai"_s); }, error);
    _langActions = new ActionRunner(
        this, [this] { return _reloadAfterChange(u"languages"_s); }, error);
    _moduleActions = new ActionRunner(
        this, [this] { return _reloadAfterChange(u"modules"_s); }, error);
    // The list tabs' frames outlive the tab's content, so a tab shown again keeps its rows.
    _staffList = new ListFrame(
        [this](qint64) {
            return readAs<Object>(_repo->staff(), [](Object answer) {
                // Read out before `answer` is moved on. The answer travels with the rows because
                // the loaded callback takes the roles from it.
                QList<Object> users = strictList(member(answer, "users"), "staff users");
                return wholeList(std::move(users), std::move(answer));
            });
        },
        [this](const ListPage &shown) { return _staffTable(shown); },
        {.card = WebCardOptions{.title = settingsText(u"admin.app.settings.staff_title"_s,
                                                      u"Nhân viên & Phân quyền"_s),
                                .actions = _staffActionsRow()}},
        this);
    // The roles come with the staff list, so the add button is enabled only after they are stored,
    // and not while a staff action is running.
    _staffList->setOnLoaded([this](const ListPage &shown) {
        _roleRows = asList(member(shown.answer, "roles"));
        if (_staffAdd && !_staffActions->busy())
            _staffAdd->setEnabled(true);
    });
    // The frame is a child of the page but in no layout until _listBody places it; left visible,
    // it would be drawn over the page.
    _staffList->hide();
    _logList = new ListFrame(
        [this](qint64 page) { return _logsPage(page); },
        [this](const ListPage &shown) { return _logsTable(shown); },
        {.card = WebCardOptions{.title = settingsText(u"admin.app.settings.system_logs"_s,
                                                      u"Log hệ thống"_s)},
         .above = _logFilters()},
        this);
    _logList->hide();

    const QStringList ids = _tabIds();
    // indexOf gives -1 for an id that is unknown or not shown to this user, and qMax turns that
    // into 0. Asking for "logs" without an admin role thus opens the first tab.
    const int first = qMax(0, int(ids.indexOf(_initialTabId)));
    QList<LazyTab> tabs;
    for (const QString &id : ids) {
        // The page decides when a tab loads and what an unloaded tab shows ("…").
        tabs.append(LazyTab{_tabLabel(id), [] { return true; }, [] {},
                            [this, id] { return _tabBody(id); }});
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *header = new PageHeader(settingsText(u"admin.app.settings.title"_s, u"Cài đặt"_s));
    header->setInset(true);
    outer->addWidget(header);
    _frame = new LazyTabFrame(std::move(tabs), first, {.clampFirst = true});
    outer->addWidget(_frame, 1);
    connect(_frame->tabBar(), &QTabBar::currentChanged, this,
            [this](int index) { _loadTab(index); });
    // currentChanged stays silent when the current tab is clicked again, so this brings such a
    // click to _loadTab, where a tab whose load failed gets another try. The test leaves clicks on
    // other tabs to currentChanged.
    connect(_frame->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index == _frame->current())
            _loadTab(index);
    });
    // The frame was created with this tab already current, before the signals were connected, so
    // its load has to be started by hand.
    _loadTab(first);
}

SettingsPage::~SettingsPage()
{
    // Runs before the members and child widgets go, so coroutines that still wait can see that the
    // page has ended.
    _life.end();
}

bool SettingsPage::_isAdmin() const
{
    const QString role = asStr(member(_ctx.user(), "role"));
    return role == u"admin"_s || role == u"super_admin"_s;
}

// Besides the AI tab, this right decides whether the setting fields are enabled and whether a save
// button gets its action.
bool SettingsPage::_canSettings() const
{
    return _ctx.can(u"core.settings.manage"_s);
}

// The frame's tabs were made from one call, while _loadTab and _currentId turn indexes into ids
// through later calls. The result must therefore stay the same for as long as the page lives.
QStringList SettingsPage::_tabIds() const
{
    QStringList ids;
    for (const SettingsTabEntry &e : kSettingsTabs) {
        const bool shown =
            e.shown == SettingsTabShown::Always ||
            (e.shown == SettingsTabShown::Admin && _isAdmin()) ||
            (e.shown == SettingsTabShown::CanSettings && _canSettings()) ||
            (e.shown == SettingsTabShown::CanThemestyle && _ctx.can(u"themestyle.view"_s));
        if (shown)
            ids << QString::fromUtf16(e.id);
    }
    return ids;
}

int SettingsPage::_tabCount() const
{
    return int(_tabIds().size());
}

// An unknown id is its own label. An entry with an empty key, such as "email", skips the
// translation.
QString SettingsPage::_tabLabel(const QString &id) const
{
    const SettingsTabEntry *e = settingsTabEntry(id);
    if (!e)
        return id;
    const QString fallback = QString::fromUtf16(e->fallback);
    if (QStringView(e->key).isEmpty())
        return fallback;
    return settingsText(QString::fromUtf16(e->key), fallback);
}

SettingsPage::TabParts SettingsPage::_tabParts(const QString &id)
{
    using P = SettingsPage;
    static const QHash<QString, TabParts> parts{
        {u"general"_s, {&P::_loadGeneral, &P::_generalTab}},
        {u"currency"_s, {&P::_loadCurrency, &P::_currencyTab}},
        {u"email"_s, {&P::_loadEmail, &P::_emailTab}},
        {u"payment"_s, {&P::_loadPayment, &P::_paymentTab}},
        {u"staff"_s, {&P::_loadStaff, &P::_staffTab}},
        {u"logs"_s, {&P::_loadLogs, &P::_logsTab}},
        {u"ai"_s, {&P::_loadAi, &P::_aiTab}},
        {u"reminders"_s, {&P::_loadReminders, &P::_remindersTab}},
        {u"modules"_s, {&P::_loadModules, &P::_modulesTab}},
        {u"languages"_s, {&P::_loadLanguages, &P::_languagesTab}},
        {u"themestyle"_s, {&P::_loadThemestyle, &P::_themestyleTab}},
    };
    // An id without an entry gives empty parts, so callers test the member pointers before using
    // them.
    return parts.value(id);
}

QWidget *SettingsPage::_tabBody(const QString &id)
{
    const TabParts parts = _tabParts(id);
    if (!parts.body)
        return new QWidget;
    // List tabs are handled before the _loaded test because their frame shows its own state while
    // it loads.
    if (ListFrame *list = _listOf(id))
        return _listBody(list);
    if (!_loaded.value(id))
        return settingsPlaceholder();
    // Tells _saveBar which tab it belongs to. It is set only during this call, so a save bar must
    // be created inside the body method and not later.
    _buildingTab = id;
    QWidget *body = (this->*parts.body)();
    _buildingTab.clear();
    return body;
}

void SettingsPage::_loadTab(int index)
{
    // A tab bar reports -1 when it has no current tab, and the id lookup below needs a valid
    // index.
    if (index < 0 || index >= _tabCount())
        return;
    if (_frame->current() != index) {
        // The tab bar's change comes back here with the tab shown.
        _frame->setCurrent(index);
        return;
    }
    const QString id = _tabIds().at(index);
    // A list chosen again while its load is on its way asks again; the latest answer shows.
    const ListFrame *list = _listOf(id);
    // A loaded tab is not asked for again until _unload clears its mark. A failed load never set
    // the mark, so choosing the tab again retries it.
    if (!_loaded.value(id) || (list && list->loading()))
        _start(_loader(id));
}

// Takes the id by value because the coroutine may outlive the caller's string. An id without a
// loader finishes at once.
QCoro::Task<> SettingsPage::_loader(QString id)
{
    const TabParts parts = _tabParts(id);
    if (parts.load)
        co_await (this->*parts.load)();
}

// Clearing the mark redraws nothing, so the old body stays on screen until the loader or the catch
// below draws again. Only ApiException is absorbed; anything else goes on to the caller.
QCoro::Task<> SettingsPage::_reloadAfterChange(QString id)
{
    auto alive = _life.watch();
    _unload(id);
    try {
        co_await _loader(id);
    } catch (const ApiException &) {
        // The change itself went through; only its result could not be read: "…" until the
        // tab is chosen again.
        if (!alive.expired())
            _redraw(id);
    }
}

// Null means an ordinary tab, one that follows _loaded and has its body built by its own method.
ListFrame *SettingsPage::_listOf(const QString &id) const
{
    if (id == u"staff")
        return _staffList;
    if (id == u"logs")
        return _logList;
    return nullptr;
}

QWidget *SettingsPage::_listBody(ListFrame *list)
{
    QVBoxLayout *column = nullptr;
    QWidget *tab = settingsColumn(column);
    column->addWidget(keptInTab(list, this));
    column->addStretch(1);
    return tab;
}

// The mark must be set before the redraw, or _tabBody would return the placeholder again.
void SettingsPage::_markLoaded(const QString &id)
{
    _loaded[id] = true;
    _redraw(id);
}

// Leaves the screen alone; a caller that wants the placeholder shown has to call _redraw.
void SettingsPage::_unload(const QString &id)
{
    _loaded[id] = false;
}

// Empty before the frame exists or when its index is out of range, in which case _redraw matches
// no tab.
QString SettingsPage::_currentId() const
{
    const QStringList ids = _tabIds();
    const int index = _frame ? _frame->current() : -1;
    return index >= 0 && index < ids.size() ? ids.at(index) : QString();
}

void SettingsPage::_redraw(const QString &id)
{
    // Only the tab on screen is drawn again; for other tabs this does nothing.
    if (_frame && _currentId() == id)
        _frame->redraw();
}

// `initial` counts only when the key is first used; a text that already exists is returned
// unchanged. The page owns the object, so edits may come and go around it.
SettingsText *SettingsPage::_ctl(const QString &key, const QString &initial)
{
    if (SettingsText *c = _controllers.value(key))
        return c;
    auto *c = new SettingsText(initial, this);
    _controllers.insert(key, c);
    return c;
}

// Overwrites what was typed under these keys. Existing objects are kept and only given the new
// text, so edits bound to them follow through textChanged. Keys of secrets must stay out of
// `keys`.
void SettingsPage::_fill(const Object &values, const QStringList &keys)
{
    for (const QString &key : keys) {
        const QString text = asStr(member(values, key.toStdString()));
        if (SettingsText *c = _controllers.value(key))
            c->setText(text);
        else
            _controllers.insert(key, new SettingsText(text, this));
    }
}

// Unlike _ctl this creates nothing: a key that was never used is still put in the body, with a
// null string's JSON value.
SettingsPage::Object SettingsPage::_collect(const QStringList &keys) const
{
    Object body;
    for (const QString &key : keys) {
        const SettingsText *c = _controllers.value(key);
        body[key.toStdString()] = toJson(c ? c->text() : QString());
    }
    return body;
}

// Made on first use and kept for the life of the page, so a save bar built again while a save is
// under way finds the runner that is still busy.
ActionRunner *SettingsPage::_saveRunner(const QString &tab)
{
    if (ActionRunner *runner = _saveActions.value(tab))
        return runner;
    auto *runner = new ActionRunner(
        this, [this, tab] { return _reloadAfterChange(tab); },
        [this](const QString &m) { _error(m); });
    // Bars are found afresh at each change, so none of them has to be remembered here.
    connect(runner, &ActionRunner::busyChanged, this, [this] { _refreshSaveBars(); });
    _saveActions.insert(tab, runner);
    return runner;
}

void SettingsPage::_startSave(const QString &tab, std::function<QCoro::Task<>()> send,
                              const QString &success)
{
    // The request is created inside the job and not before run(), so nothing is sent unless the
    // runner calls the job.
    _saveRunner(tab)->run([this, send, success] { return _save(send(), success); });
}

// Shows the success text only if `sent` ends without an exception; a failure passes through to the
// runner. The page may be gone after the wait, hence the test of `alive`.
QCoro::Task<> SettingsPage::_save(QCoro::Task<> sent, QString success)
{
    auto alive = _life.watch();
    co_await std::move(sent);
    if (!alive.expired())
        _notice(success);
}

QWidget *SettingsPage::_saveBar(const QString &label, std::function<void()> action)
{
    // Stays empty when the user lacks the right or no action was given, so such a button has
    // nothing to call.
    std::function<void()> press;
    if (_canSettings() && action)
        press = std::move(action);
    auto *button = new WebButton(label, std::move(press));
    button->setObjectName(u"settingsSave"_s);
    // _buildingTab is cleared once the body is built, so the button keeps the tab's id for
    // _refreshSaveBars.
    button->setProperty("settingsTab", _buildingTab);
    button->setAccessibleName(label);
    // One save of a tab at a time: the runner holds the bar while one runs.
    ActionRunner *runner = _saveRunner(_buildingTab);
    runner->hold(button);
    // The tab may be redrawn in the middle of a save, so a new button starts from the runner's
    // state and not as idle.
    button->setBusy(runner->busy());
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 0);
    line->addWidget(button);
    line->addStretch(1);
    return row;
}

// Finds the buttons by the object name and property that _saveBar sets, so the three must change
// together. A tab without a runner counts as idle.
void SettingsPage::_refreshSaveBars()
{
    for (WebButton *b : findChildren<WebButton *>(u"settingsSave"_s)) {
        const ActionRunner *runner = _saveActions.value(b->property("settingsTab").toString());
        b->setBusy(runner && runner->busy());
    }
}

QWidget *SettingsPage::_kv(const QString &label, const QString &value)
{
    auto *row = new QWidget;
    row->setObjectName(u"settingsKv"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(8);
    QLabel *name = kitLabel(label, 14, {}, QFont::DemiBold);
    name->setObjectName(u"kvLabel"_s);
    // One fixed width for the labels lines up the values of rows placed under each other; longer
    // labels wrap.
    name->setFixedWidth(180);
    name->setWordWrap(true);
    line->addWidget(name, 0, Qt::AlignTop);
    QLabel *text = kitLabel(value);
    text->setObjectName(u"kvValue"_s);
    text->setWordWrap(true);
    // Lets the user select a value with the mouse and copy it, though it cannot be edited.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(text, 1);
    row->setAccessibleName(label + u": "_s + value);
    return row;
}

// The key is also the edit's object name, which _forgetSecrets relies on to find the field.
QLineEdit *SettingsPage::_boundLine(const QString &key)
{
    SettingsText *c = _ctl(key);
    auto *edit = new QLineEdit(c->text());
    edit->setObjectName(key);
    settingsFollow(c, edit);
    return edit;
}

QPlainTextEdit *SettingsPage::_boundText(const QString &key, int lines)
{
    SettingsText *c = _ctl(key);
    auto *edit = new QPlainTextEdit(c->text());
    edit->setObjectName(key);
    // Tab moves to the next field instead of being typed into the text.
    edit->setTabChangesFocus(true);
    const int lineHeight = edit->fontMetrics().lineSpacing();
    // The height is set from the font: with a line spacing of 17, four lines give 17 * 4 + 16 = 84
    // pixels.
    edit->setFixedHeight(lineHeight * lines + 16);
    connect(edit, &QPlainTextEdit::textChanged, c, [c, edit] { c->setText(edit->toPlainText()); });
    // Equal text is skipped because setPlainText would reset the cursor and the undo history at
    // each keystroke.
    connect(c, &SettingsText::textChanged, edit, [edit](const QString &text) {
        if (edit->toPlainText() != text)
            edit->setPlainText(text);
    });
    return edit;
}

QWidget *SettingsPage::_settingsField(const QString &key, const QString &label, bool secret,
                                      const Object &holder)
{
    // A secret's controller only ever holds what the user typed here: loads never fill it.
    QLineEdit *edit = _boundLine(key);
    if (secret) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText |
                                  Qt::ImhNoAutoUppercase | Qt::ImhSensitiveData);
        // The holder carries a flag under "has_" plus the key. It tells only that a value is
        // stored, and the hint says so without showing the value.
        const json::value &stored = member(holder, (u"has_"_s + key).toStdString());
        if (isJsonTrue(stored))
            edit->setPlaceholderText(settingsSavedHint());
    }
    // Without the right to manage settings, the field still shows its text but cannot be changed.
    edit->setEnabled(_canSettings());
    return formField(label, edit);
}

// To be called only after the typed secrets were saved, since it marks them as stored and drops
// their text. A secret left empty is skipped, so its flag in `holder` keeps its earlier value.
void SettingsPage::_forgetSecrets(const QStringList &secretKeys, Object &holder)
{
    for (const QString &key : secretKeys) {
        SettingsText *c = _controllers.value(key);
        if (!c || c->text().isEmpty())
            continue;
        // The flag makes fields built later show the hint; the loop below does the same for those
        // already on screen.
        holder[(u"has_"_s + key).toStdString()] = true;
        // Bound edits empty themselves through textChanged, which also lets the placeholder show,
        // as it appears only in an empty field.
        c->setText(QString());
        for (QLineEdit *field : findChildren<QLineEdit *>(key))
            field->setPlaceholderText(settingsSavedHint());
    }
}

// Ties the detached task to _life, so that it is bound to the page's lifetime.
void SettingsPage::_start(QCoro::Task<> task)
{
    runDetached(std::move(task), {}, &_life);
}

// Does nothing once _life has ended, so no message is raised on a page that is being destroyed.
void SettingsPage::_notice(const QString &text)
{
    if (_life.alive())
        showSnack(this, text);
}

// Failures from the action runners arrive here, possibly late, so it keeps the same guard as
// _notice.
void SettingsPage::_error(const QString &message)
{
    if (_life.alive())
        showSnack(this, message, {.error = true});
}
