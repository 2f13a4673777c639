#pragma once

// The electronic invoice page: the overview, the provider settings and the issue log, three
// tabs over one EinvoiceRepository. The overview is requested at every opening; the settings
// and the log the first time their tab is shown. Passwords, the client secret and a picked
// certificate go to the server only: they are never shown back, logged or stored locally.
//
//   new EinvoicePage(ctx, u"admin/einvoice/settings"_s, repos.einvoice, 1);

#include "core/base/async.h"
#include "core/base/latest_load.h"
#include "core/desktop/file_pick.h"
#include "tenant/module_context.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class EinvoiceRepository;
class LazyTabFrame;
class ListFrame;

class EinvoicePage : public QWidget {
    Q_OBJECT
public:
    using PickFile = std::function<QCoro::Task<std::optional<PickedFile>>(QStringList extensions)>;

    // initialTab is clamped to 0..2. `pick` chooses the certificate file.
    EinvoicePage(ModuleContext ctx, QString key, EinvoiceRepository &repo, int initialTab = 0,
                 PickFile pick = pickLocalFile, QWidget *parent = nullptr);
    ~EinvoicePage() override;

    LazyTabFrame *frame() const { return _frame; }

private:
    using Object = boost::json::object;

    // ---- Frame, overview and log (einvoice_page.cpp) ----
    void _onTab(int index);
    void _redraw(int tab);
    void _failed(const QString &message);
    void _start(QCoro::Task<> load);
    QCoro::Task<> _loadDashboard();
    QCoro::Task<> _loadSettings();
    void _loadLogs();
    QWidget *_logTable(const QList<Object> &logs);
    bool _canViewLogs() const;
    QWidget *_buildDashboard();
    QWidget *_box(const QString &label, const QString &value, const QColor &color);
    QWidget *_buildLogs();
    QWidget *_logRow(const Object &entry);

    // ---- Settings (einvoice_settings.cpp) ----
    bool _canManage() const;
    void _fillForm(const Object &settings);
    QWidget *_buildSettings();
    QWidget *_certificateRow();
    QCoro::Task<> _pickCertificate();
    QCoro::Task<> _save();
    QCoro::Task<> _reloadSettings();

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    EinvoiceRepository *_repo;
    PickFile _pick;
    LazyTabFrame *_frame = nullptr;

    std::optional<Object> _dashboard;
    std::optional<Object> _settings;
    ListFrame *_logs = nullptr;
    bool _logsAsked = false;
    QString _error;
    LatestLoad _dashLoads;
    LatestLoad _settingsLoads;

    // The settings form.
    QString _provider = QStringLiteral("Viettel");
    QHash<QString, QString> _plain;   // the twelve plain fields by key
    QHash<QString, QString> _secrets; // password, misa_password, client_secret as typed
    bool _isActive = false;
    bool _draftMode = false;
    QString _certificatePath;
    std::optional<PickedFile> _certificate;
    // The save: once, until the settings it stored are shown again.
    ActionRunner *_actions = nullptr;
};
