#pragma once

// The CRM's start page: one read of the dashboard figures, shown as figure cards, a bar chart
// of leads by status and four short lists. It reads when first shown and has no actions.

#include "core/async.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QVBoxLayout;

class CrmDashboardPage : public QWidget {
    Q_OBJECT
public:
    CrmDashboardPage(QString key, CrmRepository &repo, QWidget *parent = nullptr);
    ~CrmDashboardPage() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> _load();
    void _render();
    QWidget *_body(const boost::json::object &data);

    PageLifetime _life;
    QString _key;
    CrmRepository *_repo;
    bool _started = false;
    std::optional<boost::json::object> _data;
    std::optional<QString> _error;
    QVBoxLayout *_column = nullptr;
    QWidget *_shown = nullptr;
};

// The height of a lead bar for `count` against the largest count `scale`: within 2 and 100.
int crmLeadBarHeight(double count, double scale);
