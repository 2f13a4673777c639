#pragma once

// The tenant's settings page ("Cài đặt"): one tab per settings section, shown by the user's role
// and rights, each loaded the first time it is chosen. Most tabs keep their values as texts in
// one registry of text controllers by setting key, which outlives every redraw of a tab.
//
//   new SettingsPage(ctx, u"email"_s, repos.settings);
//
// A failed load shows nothing: the tab keeps its "…" and loads again when next chosen.

#include "core/base/async.h"
#include "tenant/module_context.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class LazyTabFrame;
class ListFrame;
struct ListPage;
class QLineEdit;
class QPlainTextEdit;
class SettingsRepository;

// The text of one setting, shared by every field drawn for its key.
class SettingsText : public QObject {
    Q_OBJECT
public:
    SettingsText(QString text, QObject *parent);

    const QString &text() const { return _text; }
    void setText(const QString &text);

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QString _text;
};

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    SettingsPage(ModuleContext ctx, QString initialTabId, SettingsRepository &repo,
                 QWidget *parent = nullptr);
    ~SettingsPage() override;

    LazyTabFrame *frame() const { return _frame; }
    QStringList tabIds() const { return _tabIds(); }
    // The registered controller of `key`; null when none is.
    SettingsText *controller(const QString &key) const { return _controllers.value(key); }
    bool isLoaded(const QString &id) const { return _loaded.value(id); }

    // The time cell of a log row: the formatted date, then the hours and minutes of a date-time
    // text ("2026-03-01 14:05:09" and "2026-03-01T14:05:09Z" alike).
    static QString _logTime(const boost::json::value &createdAt);

private:
    using Object = boost::json::object;
    using Rows = QList<boost::json::object>;

    // A tab's loader and body.
    struct TabParts {
        QCoro::Task<> (SettingsPage::*load)() = nullptr;
        QWidget *(SettingsPage::*body)() = nullptr;
    };

    // ---- Frame (settings_page.cpp) ----
    static TabParts _tabParts(const QString &id);
    bool _isAdmin() const;
    bool _canSettings() const;
    QStringList _tabIds() const;
    int _tabCount() const;
    QString _tabLabel(const QString &id) const;
    QWidget *_tabBody(const QString &id);
    void _loadTab(int index);
    QCoro::Task<> _loader(QString id);
    // After a change that succeeded: the tab loads again; a failed load leaves "…".
    QCoro::Task<> _reloadAfterChange(QString id);
    void _markLoaded(const QString &id);
    void _unload(const QString &id);
    void _redraw(const QString &id);
    QString _currentId() const;
    SettingsText *_ctl(const QString &key, const QString &initial = {});
    void _fill(const Object &values, const QStringList &keys);
    Object _collect(const QStringList &keys) const;
    // Runs `send` on the save runner of `tab` (its save bar held meanwhile): its success shows
    // `success`; what a failure says is the runner's, and after one that may have been saved
    // the tab is loaded again from the server.
    void _startSave(const QString &tab, std::function<QCoro::Task<>()> send,
                    const QString &success);
    QCoro::Task<> _save(QCoro::Task<> sent, QString success);
    ActionRunner *_saveRunner(const QString &tab);
    QWidget *_saveBar(const QString &label, std::function<void()> action);
    void _refreshSaveBars();
    QWidget *_kv(const QString &label, const QString &value);
    // A one-line field of `key`; a secret one starts empty, is never filled from the server and
    // hints "saved" when `holder` says `has_<key>` is true.
    QWidget *_settingsField(const QString &key, const QString &label, bool secret,
                            const Object &holder);
    QLineEdit *_boundLine(const QString &key);
    QPlainTextEdit *_boundText(const QString &key, int lines);
    // After a save that succeeded: typed secrets are emptied and count as stored.
    void _forgetSecrets(const QStringList &secretKeys, Object &holder);
    void _start(QCoro::Task<> task);
    void _notice(const QString &text);
    void _error(const QString &message);

    // ---- General (tabs/general_tab.cpp) ----
    QCoro::Task<> _loadGeneral();
    QWidget *_generalTab();

    // ---- Currency (tabs/currency_tab.cpp) ----
    QCoro::Task<> _loadCurrency();
    QWidget *_currencyTab();
    void _saveCurrencyPick(bool locked);
    QCoro::Task<> _currencySaveThenReload(std::optional<QString> currency,
                                          std::optional<QString> requestCurrency);

    // ---- E-mail (tabs/email_tab.cpp) ----
    QCoro::Task<> _loadEmail();
    QWidget *_emailTab();
    QWidget *_emailProviderCard();
    QWidget *_emailField(const QString &key, const QString &label, bool secret = false);
    QCoro::Task<> _saveEmailNow();

    // ---- Payment (tabs/payment_tab.cpp) ----
    QCoro::Task<> _loadPayment();
    QWidget *_paymentTab();
    QWidget *_paymentField(const QString &key, const QString &label, bool secret = false);
    QCoro::Task<> _savePaymentNow();

    // ---- Staff (tabs/staff_tab.cpp) ----
    QCoro::Task<> _loadStaff();
    QWidget *_staffTab();
    QWidget *_staffTable(const ListPage &shown);
    QList<QWidget *> _staffActionsRow();
    QCoro::Task<> _staffForm(std::optional<Object> user);
    QCoro::Task<> _staffToggle(qint64 id);
    QCoro::Task<> _staffDelete(Object user);
    bool _canStaffManage() const;

    // ---- System log (tabs/logs_tab.cpp) ----
    QCoro::Task<> _loadLogs();
    QWidget *_logsTab();
    QWidget *_logsTable(const ListPage &shown);
    QCoro::Task<ListPage> _logsPage(qint64 page);
    QWidget *_logFilters();
    // The list of a tab on its own frame, which shows its own loading and failure; null for the
    // other tabs.
    ListFrame *_listOf(const QString &id) const;
    QWidget *_listBody(ListFrame *list);

    // ---- Assistant (tabs/ai_tab.cpp) ----
    QCoro::Task<> _loadAi();
    QWidget *_aiTab();
    QCoro::Task<> _aiAction(QCoro::Task<> request, bool clearKey);
    QCoro::Task<> _testAi();

    // ---- Expiry reminders (tabs/reminders_tab.cpp) ----
    QCoro::Task<> _loadReminders();
    QWidget *_remindersTab();
    bool _remOn(const QString &key) const;

    // ---- Modules (tabs/modules_tab.cpp) ----
    QCoro::Task<> _loadModules();
    QWidget *_modulesTab();
    QCoro::Task<> _moduleSwitch(QString slug, bool value);

    // ---- Website languages (tabs/languages_tab.cpp) ----
    QCoro::Task<> _loadLanguages();
    QWidget *_languagesTab();
    QCoro::Task<> _langAddDialog();
    QCoro::Task<> _langAction(QCoro::Task<> request);

    // ---- Theme style (tabs/themestyle_tab.cpp) ----
    QCoro::Task<> _loadThemestyle();
    QWidget *_themestyleTab();

    PageLifetime _life;
    ModuleContext _ctx;
    QString _initialTabId;
    SettingsRepository *_repo;
    LazyTabFrame *_frame = nullptr;

    QHash<QString, SettingsText *> _controllers;
    QHash<QString, bool> _loaded;
    QHash<QString, ActionRunner *> _saveActions;
    QString _buildingTab;

    bool _statsEnabled = false;
    Object _currencyData;
    std::optional<QString> _pickedCurrency;
    Object _emailSettings;
    Object _paymentData;
    Rows _roleRows;
    ListFrame *_staffList = nullptr;
    ActionRunner *_staffActions = nullptr;
    QWidget *_staffAdd = nullptr; // offered once the roles it needs came
    ListFrame *_logList = nullptr;
    SettingsText *_logModule = nullptr;
    SettingsText *_logAction = nullptr;
    Object _aiAnswer;
    ActionRunner *_aiActions = nullptr;
    QString _aiResult;
    Object _remAnswer;
    Rows _moduleRows;
    ActionRunner *_moduleActions = nullptr;
    Object _langAnswer;
    ActionRunner *_langActions = nullptr;
};
