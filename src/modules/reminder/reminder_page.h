#pragma once

// The reminder module: four tabs (due dashboard, reminders, categories, delivery settings) over
// one ReminderRepository. The page owns every tab's data and loads a tab's data the first time
// the tab is shown; a failed load shows in the red line under the tab bar, a failed action as
// the plain notice.
//
//   new ReminderPage(ctx, u"admin/reminder/reminders"_s, repos.reminder, 1);

#include "core/base/async.h"
#include "tenant/module_context.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class LazyTabFrame;
class ListFrame;
struct ListPage;
class ReminderRepository;

class ReminderPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabCount = 4;

    ReminderPage(ModuleContext ctx, QString key, ReminderRepository &repo, int initialTab = 0,
                 QWidget *parent = nullptr);
    ~ReminderPage() override;

    LazyTabFrame *frame() const { return _frame; }

    // ---- Vocabularies the tabs share ----
    // Priority 1 urgent, 2 normal, 3 low; anything else reads as normal.
    static QString _priorityLabel(const boost::json::value &code);
    static QColor priorityColor(const boost::json::value &code);
    // A repeat code's label; an unknown code reads as yearly.
    static QString _repeatLabel(const QString &code);
    // A lead-time code's label; an unknown code is shown as it stands.
    static QString _nbLabel(const QString &code);
    // A list, or a text holding a JSON list; anything else an empty list.
    static boost::json::array _jlist(const boost::json::value &value);
    static QStringList _strs(const boost::json::value &value);
    // A category's colour text; the theme's grey when it is none.
    static QColor _hexColor(const QString &text);

    // ---- The form's readings ----
    struct LunarFields {
        QString day, month, year;
    };
    // The lunar day, month and year typed back from an "YYYY-MM-DD" text, as far as it goes.
    static LunarFields lunarPrefill(const QString &eventDate);
    // One recipient a line, "Tên <email>" or an address alone; blank lines skipped.
    static boost::json::array parseRecipients(const QString &text);
    // The recipients of a record as the form shows them, one a line.
    static QString recipientsText(const boost::json::value &recipients);

private:
    using Object = boost::json::object;
    using Rows = QList<boost::json::object>;

    template<typename T>
    struct Slot {
        std::optional<T> value;
        quint64 seq = 0;
    };

    // ---- Frame and dashboard (reminder_page.cpp) ----
    void _loadTab(int index);
    void _redraw(int tab);
    void _toast(const QString &text);
    std::function<void(const QString &)> _refusedNotice();
    void _loadDashboard();
    void _loadSettings();
    QCoro::Task<> _fetchDashboard();
    QCoro::Task<> _fetchSettings();
    // A list tab's frame, which outlives the tab's content: switching tabs loads nothing again.
    ListFrame *_listFrame(std::function<QCoro::Task<Rows>()> fetch,
                          std::function<QWidget *(const ListPage &)> table);
    QWidget *_listTab(ListFrame *list, QWidget *add);
    bool _canCreate() const;
    bool _canEdit() const;
    bool _canDelete() const;
    bool _canSettings() const;
    QWidget *_dashTab();
    QWidget *_statChip(const QString &label, const boost::json::value &value);
    QWidget *_bucketList(const Rows &items);

    // ---- Reminder list (reminder_list_tab.cpp) ----
    QWidget *_remindersTab();
    QWidget *_remindersTable(const Rows &reminders);
    void _deleteReminder(Object record);
    QCoro::Task<> _testSend(Object record);

    // ---- Reminder form (reminder_form.cpp) ----
    QCoro::Task<> _reminderDialog(std::optional<Object> record);

    // ---- Categories and settings (reminder_categories_tab.cpp, reminder_settings_tab.cpp) ----
    QWidget *_categoriesTab();
    QWidget *_categoriesTable(const Rows &categories);
    QCoro::Task<> _categoryDialog(std::optional<Object> record);
    void _deleteCategory(Object record);
    QWidget *_settingsTab();
    QCoro::Task<> _saveSettings();
    QCoro::Task<> _reloadSettings();

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    ReminderRepository *_repo;
    ActionRunner *_actions;         // the list's test sends
    ActionRunner *_settingsActions; // the settings' save
    LazyTabFrame *_frame = nullptr;

    Slot<Object> _dashboard;
    Slot<Rows> _categories; // the last categories shown, for the reminder form
    Slot<Object> _settings;
    ListFrame *_reminderList = nullptr;
    ListFrame *_categoryList = nullptr;

    // The settings tab's fields, kept across redraws and tab changes.
    bool _settingsActive = false;
    QString _settingsChatId;
    QString _settingsToken; // write-only: never logged, emptied after a successful save
    bool _settingsFilled = false;
};
