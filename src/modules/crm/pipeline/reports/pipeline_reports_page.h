#pragma once

// The pipeline report the server computes over every lead: key figures, the conversion funnel,
// the lead sources with their shares, open leads by stage, the time spent in each stage and the
// results of each owner. "Xuất CSV" stores the server's CSV of the report through `saveText`.

#include "core/base/file_save.h"
#include "modules/crm/pipeline/pipeline_card_page.h"

class WebButton;

class PipelineReportsPage : public PipelineCardPage {
    Q_OBJECT
public:
    PipelineReportsPage(QString key, CrmRepository &repo,
                        SaveTextFunction saveText = saveToDownloads, QWidget *parent = nullptr);
    ~PipelineReportsPage() override;

    bool exporting() const { return _exporting; }

protected:
    QCoro::Task<boost::json::object> fetch() override;
    QWidget *content(const boost::json::object &answer) override;

private:
    void _setExporting(bool on);
    QWidget *_metrics();
    QWidget *_funnel();
    QWidget *_sources();
    QWidget *_stageTable();
    QWidget *_timeTable();
    QWidget *_ownerTable();

    QCoro::Task<> _export();

    SaveTextFunction _saveText;
    bool _exporting = false;
    WebButton *_exportButton = nullptr;
};

// The report's own money pattern, whatever the interface language: whole units, "." between
// thousands, " ₫" after ("1.234.568 ₫", "-1.500 ₫").
QString pipelineReportMoney(double amount);

// count ÷ divisor × 100, rounded half away from zero; 0 for a divisor below 1.
qint64 pipelineReportPercent(qint64 count, qint64 divisor);
