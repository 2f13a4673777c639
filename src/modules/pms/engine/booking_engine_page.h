#pragma once

// The configuration page of the current hotel's public booking engine. Its own tabs (settings
// and policies, facilities, add-on services) work on one loaded answer; the hosted tabs
// (photos, promotions, currency) load their own data each time they are shown; the last tab
// entry leaves for the translations page.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/base/async.h"
#include "core/frames/unsaved_input.h"
#include "modules/pms/engine/booking_engine_form.h"
#include "tenant/module_context.h"

class ActionRunner;
class AnswerFrame;
class CheckRow;
class PmsRepository;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SaveDialog;
class WebButton;
struct EngineAddonInput;

class BookingEnginePage : public QWidget {
    Q_OBJECT
public:
    using GoToRoute = std::function<void(const QString &routeKey)>;

    BookingEnginePage(ModuleContext ctx, QString key, GoToRoute goToRoute, PmsRepository &repo,
                      QWidget *parent = nullptr);
    ~BookingEnginePage() override;

    const QString &key() const { return _key; }
    const QString &tab() const { return _tab; }
    // A save or delete runs, or the reload after it.
    bool saving() const;

private:
    QCoro::Task<> _load();
    // The write and the reload after it; started by `_actions` only. `stored` is what the write
    // stores once it succeeded.
    QCoro::Task<> _run(QCoro::Task<boost::json::value> action, QString success,
                       QHash<QString, QVariant> stored = {});
    void _openPreview();
    // The tab bar over the open tab, for the answer on hand.
    QWidget *_tabsView();
    void _showTab(const QString &tab);
    void _selectTab(const QString &tab);
    QWidget *_tabBar();
    void _refreshHeader();
    void _refreshBusy();
    bool _canManage() const;

    // Settings and policies (booking_engine_settings_tab.cpp, booking_engine_policies.cpp).
    QWidget *_settingsTab();
    QWidget *_policiesCard();
    QWidget *_tf(const QString &key, const QString &hint = {}, int maxLines = 1, bool ro = false,
                 Qt::InputMethodHints type = Qt::ImhNone);
    QWidget *_numf(const QString &key);
    QWidget *_sel(const QString &key, bool ro = false);
    CheckRow *_chk(const QString &key, const QString &label);
    QWidget *_section(const QString &title, char32_t icon, QList<QWidget *> contents,
                      QColor accent);
    WebButton *_saveSettingsButton();
    void _refreshFees();
    QWidget *_feeRow(int index);
    void _saveSettings();

    // Facilities (booking_engine_facilities_tab.cpp).
    QWidget *_facilitiesTab();
    QWidget *_facilityCard(const boost::json::object &group);
    void _toggleFacility(const QString &key, bool on);
    void _refreshFacilities();
    void _saveFacilities();

    // Add-on services (booking_engine_addons_tab.cpp).
    QWidget *_addonsTab();
    QWidget *_iconBtn(char32_t icon, const QColor &color, const QString &tooltip,
                      std::function<void()> action);
    SaveDialog *_addonDialog(const EngineAddonInput &in, std::optional<qint64> id,
                             const QString &currency, bool isNew);
    QCoro::Task<> _editAddon(std::optional<boost::json::object> addon);
    QCoro::Task<> _storeAddon(std::optional<qint64> id, EngineAddonInput input);
    QCoro::Task<> _deleteAddon(boost::json::object addon);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    GoToRoute _goToRoute;
    PmsRepository *_repo;

    // The answer on screen.
    std::optional<boost::json::object> _data;
    QString _tab = QStringLiteral("settings");
    // The saves and deletes of the page's own tabs: one at a time.
    ActionRunner *_actions;
    LoadedInput _loaded;
    EngineSettingsForm _form;
    QStringList _facilities;

    WebButton *_previewButton = nullptr;
    WebButton *_headerSave = nullptr;
    AnswerFrame *_frame = nullptr;
    // The open tab in the view on screen; gone with the view.
    QPointer<QVBoxLayout> _contentLayout;
    QPointer<QWidget> _content;
    QList<QPointer<WebButton>> _saveButtons;
    QPointer<QVBoxLayout> _feeLayout;
    QPointer<QLabel> _facilityCount;
    QList<QPointer<CheckRow>> _facilityRows;
    QList<std::pair<QStringList, QPointer<QPushButton>>> _groupButtons;
};
