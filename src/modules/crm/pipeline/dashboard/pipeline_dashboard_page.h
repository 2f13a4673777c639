#pragma once

// The overview of the tenant's sales pipeline: four key figures, the open leads of each stage as
// bars, the open / won / lost counts with the average time to close, and the latest activities.

#include "modules/crm/pipeline/pipeline_card_page.h"

class PipelineDashboardPage : public PipelineCardPage {
    Q_OBJECT
public:
    PipelineDashboardPage(QString key, CrmRepository &repo, QWidget *parent = nullptr);
    ~PipelineDashboardPage() override;

protected:
    QCoro::Task<boost::json::object> fetch() override;
    QWidget *content(const boost::json::object &answer) override;

private:
    QWidget *_stats();
    QWidget *_stages();
    QWidget *_funnel();
    QWidget *_activities();
};

// The share of the track a stage's bar fills: count ÷ scale, held between 0.03 and 1.0.
double pipelineStageBarFraction(double count, double scale);
