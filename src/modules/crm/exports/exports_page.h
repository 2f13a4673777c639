#pragma once

// CRM data exported as CSV: the figures of past exports, a card that asks the server for a new
// file and saves it into Downloads, and the log of exports, from which a finished file can be
// fetched and saved again. Which sections show depends on the user's permissions only.

#include "core/base/async.h"
#include "core/base/file_save.h"
#include "modules/crm/crm_repository.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class ListFrame;
class QLineEdit;
class WebButton;
struct ListPage;

class ExportsPage : public QWidget {
    Q_OBJECT
public:
    ExportsPage(ModuleContext ctx, QString key, CrmRepository &repo,
                SaveTextFunction save = saveToDownloads, QWidget *parent = nullptr);
    ~ExportsPage() override;

private:
    QWidget *_sections(const ListPage &shown);
    QWidget *_statsRow();
    QWidget *_createCard();
    QWidget *_logCard(const ListPage &shown);
    QWidget *_logsTable(const QList<boost::json::object> &log);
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
    QString _entity = QStringLiteral("contacts");
    QString _period = QStringLiteral("all_time");

    QLineEdit *_from;
    QLineEdit *_to;
    ListFrame *_list = nullptr;
    ActionRunner *_actions = nullptr;
    WebButton *_runButton = nullptr;
    QWidget *_dates = nullptr;
};

// The label of a period key; an unknown key is its own label.
QString exportPeriodLabel(const QString &period);
