#pragma once

// The overview of the tenant's sales pipeline: four key figures, the open leads of each stage as
// bars, the open / won / lost counts with the average time to close, and the latest activities.

#include "core/async.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QVBoxLayout;

class PipelineDashboardPage : public QWidget {
    Q_OBJECT
public:
    PipelineDashboardPage(QString key, CrmRepository &repo, QWidget *parent = nullptr);
    ~PipelineDashboardPage() override;

private:
    void _render();
    QWidget *_stats();
    QWidget *_stages();
    QWidget *_funnel();
    QWidget *_activities();

    QCoro::Task<> _load();

    PageLifetime _life;
    QString _key;
    CrmRepository *_repo;

    std::optional<boost::json::object> _answer;
    std::optional<QString> _error;
    QVBoxLayout *_list = nullptr;
    QWidget *_shown = nullptr;
};

// The share of the track a stage's bar fills: count ÷ scale, held between 0.03 and 1.0.
double pipelineStageBarFraction(double count, double scale);
