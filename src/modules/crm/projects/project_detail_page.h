#pragma once

// One CRM project on a page of its own: the client card with the project's progress, its tasks
// in three columns by state, its expenses, invoices and notes. Permitted staff edit it through
// the project form or delete it. Pushed over the projects list; once loaded, every way back
// closes it with whether it changed or deleted the project.

#include "modules/crm/crm_detail_page.h"

#include <QColor>

class QHBoxLayout;

class ProjectDetailPage : public CrmDetailPage {
    Q_OBJECT
public:
    ProjectDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 projectId,
                      QWidget *parent = nullptr);
    ~ProjectDetailPage() override;

private:
    QCoro::Task<boost::json::object> fetch() override;
    void render() override;
    // The project object of the detail; empty when missing.
    boost::json::object _p() const { return part("project"); }
    void _titleBar(const boost::json::object &project);
    QWidget *_clientCard(const boost::json::object &project);
    QWidget *_taskColumns();
    QWidget *_taskColumn(const QString &title, const char *key, const QColor &edge);
    QWidget *_expensesCard(const QList<boost::json::object> &expenses);
    QWidget *_invoicesCard(const QList<boost::json::object> &invoices);
    QCoro::Task<> _edit();
    QCoro::Task<> _markChanged(boost::json::object answer);
    QCoro::Task<> _delete();

    const qint64 _projectId;
    // The update's answer, shown in place of a fetch on the next load.
    std::optional<boost::json::object> _fresh;
    QWidget *_barExtras = nullptr;
};

// Pushes the project's page over `from`; yields true when it changed or deleted the project.
QCoro::Task<bool> openProjectDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                    qint64 projectId);
