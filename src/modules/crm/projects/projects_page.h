#pragma once

// The CRM's client projects, one server page at a time, searched and filtered by status. A row
// opens the project's detail page, which yields true when it changed or deleted the project;
// permitted staff create, edit and delete projects through the project form.

#include "modules/crm/records/crm_record_list.h"

class ProjectsPage : public CrmRecordListPage {
    Q_OBJECT
public:
    ProjectsPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent = nullptr);
    ~ProjectsPage() override;

private:
    QCoro::Task<CrmPage> fetch(qint64 page, QString query, QString status) override;
    WebRow row(const boost::json::object &project) override;
    void _view(const boost::json::object &row) override;
    QCoro::Task<> _add();
    QCoro::Task<> _edit(boost::json::object row);
    QCoro::Task<> _delete(boost::json::object row);
};
