#pragma once

// CRM data exported as CSV: the figures of past exports, a card that asks the server for a new
// file and saves it into Downloads, and the log of exports, from which a finished file can be
// fetched and saved again. Which sections show depends on the user's permissions only.

#include "core/async.h"
#include "core/file_save.h"
#include "modules/crm/crm_repository.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QVBoxLayout;
class WebButton;

class ExportsPage : public QWidget {
    Q_OBJECT
public:
    ExportsPage(ModuleContext ctx, QString key, CrmRepository &repo,
                SaveTextFunction save = saveToDownloads, QWidget *parent = nullptr);
    ~ExportsPage() override;

private:
    QCoro::Task<> _load();
    void _render();
    QWidget *_statsRow();
    QWidget *_createCard();
    QWidget *_logCard();
    QWidget *_logsTable();
    QWidget *_pager();
    void _goToPage(qint64 page);
    QCoro::Task<> _runExport();
    QCoro::Task<> _saveCsv(QString fileName, QString text);
    QCoro::Task<> _download(qint64 id);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    CrmRepository *_repo;
    SaveTextFunction _save;

    std::optional<boost::json::object> _lookups;
    std::optional<boost::json::object> _dashboard;
    std::optional<CrmPage> _log;
    std::optional<QString> _error;
    qint64 _logPage = 1;
    QString _entity = QStringLiteral("contacts");
    QString _period = QStringLiteral("all_time");
    bool _running = false;
    quint64 _loadSeq = 0;

    QLineEdit *_from;
    QLineEdit *_to;
    QVBoxLayout *_column = nullptr;
    QWidget *_shown = nullptr;
    WebButton *_runButton = nullptr;
    QWidget *_dates = nullptr;
};

// The label of a period key; an unknown key is its own label.
QString exportPeriodLabel(const QString &period);
