#pragma once

// The channels through which leads arrive: the tenant's own sources beside the platform's, with
// how many leads each brought and when it last collected one. Staff holding the manage right
// add, edit, switch on and off and delete the tenant's sources.

#include "modules/crm/pipeline/pipeline_card_page.h"
#include "tenant/module_context.h"

class PipelineSourcesPage : public PipelineCardPage {
    Q_OBJECT
public:
    PipelineSourcesPage(ModuleContext ctx, QString key, CrmRepository &repo,
                        QWidget *parent = nullptr);
    ~PipelineSourcesPage() override;

protected:
    QCoro::Task<boost::json::object> fetch() override;
    QWidget *content(const boost::json::object &answer) override;

private:
    bool _canManage() const;
    QWidget *_row(const boost::json::object &source);

    QCoro::Task<> _form(std::optional<boost::json::object> source);
    QCoro::Task<> _switch(boost::json::object source);
    QCoro::Task<> _delete(boost::json::object source);

    ModuleContext _ctx;
};
