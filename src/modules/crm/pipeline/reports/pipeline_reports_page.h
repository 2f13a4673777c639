#pragma once

// The pipeline report the server computes over every lead: key figures, the conversion funnel,
// the lead sources with their shares, open leads by stage, the time spent in each stage and the
// results of each owner. "Xuất CSV" stores the server's CSV of the report through `saveText`.

#include "core/async.h"
#include "core/file_save.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QVBoxLayout;
class WebButton;

class PipelineReportsPage : public QWidget {
    Q_OBJECT
public:
    PipelineReportsPage(QString key, CrmRepository &repo,
                        SaveTextFunction saveText = saveToDownloads, QWidget *parent = nullptr);
    ~PipelineReportsPage() override;

    bool exporting() const { return _exporting; }

private:
    void _render();
    void _setExporting(bool on);
    QWidget *_metrics();
    QWidget *_funnel();
    QWidget *_sources();
    QWidget *_stageTable();
    QWidget *_timeTable();
    QWidget *_ownerTable();

    QCoro::Task<> _load();
    QCoro::Task<> _export();

    PageLifetime _life;
    QString _key;
    CrmRepository *_repo;
    SaveTextFunction _saveText;

    std::optional<boost::json::object> _report;
    std::optional<QString> _error;
    bool _exporting = false;
    WebButton *_exportButton = nullptr;
    QWidget *_exportSpinner = nullptr;
    QVBoxLayout *_list = nullptr;
    QWidget *_shown = nullptr;
};

// The report's own money pattern, whatever the interface language: whole units, "." between
// thousands, " ₫" after ("1.234.568 ₫", "-1.500 ₫").
QString pipelineReportMoney(double amount);

// count ÷ divisor × 100, rounded half away from zero; 0 for a divisor below 1.
qint64 pipelineReportPercent(qint64 count, qint64 divisor);
