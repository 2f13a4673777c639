#pragma once

// The CRM's customer surveys, one server page at a time, searched and filtered by status. The
// surveys' lookups are asked once, with the first page; without them nothing can be created or
// edited. Permitted staff start and close surveys, edit their settings, delete them and open
// their results.

#include "modules/crm/records/crm_record_list.h"

class ActionRunner;

class SurveysPage : public CrmRecordListPage {
    Q_OBJECT
public:
    SurveysPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent = nullptr);
    ~SurveysPage() override;

    bool hasLookups() const { return _lookups.has_value(); }

private:
    QCoro::Task<CrmPage> fetch(qint64 page, QString query, QString status) override;
    WebRow row(const boost::json::object &survey) override;
    QCoro::Task<> _add();
    QCoro::Task<> _edit(boost::json::object row);
    QCoro::Task<> _delete(boost::json::object row);
    QCoro::Task<> _toggle(boost::json::object row);
    void _results(const boost::json::object &row);

    std::optional<boost::json::object> _lookups;
    WebButton *_addButton = nullptr;
    // Opening and closing: one at a time, until the list shows it.
    ActionRunner *_actions;
};

// The period of a survey row: start, " → ", end when it has a start; "-" otherwise.
QString surveyPeriodText(const boost::json::object &survey);
