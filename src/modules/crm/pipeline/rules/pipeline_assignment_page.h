#pragma once

// The rules by which the server hands leads to staff, with its count of leads per staff
// member. Managers create, edit, switch on and off and delete rules; permitted staff hand out
// a rule's pipeline's leads and start the server's rotation at once.

#include "modules/crm/pipeline/pipeline_card_page.h"
#include "tenant/module_context.h"

#include <QColor>

class PipelineAssignmentPage : public PipelineCardPage {
    Q_OBJECT
public:
    PipelineAssignmentPage(ModuleContext ctx, QString key, CrmRepository &repo,
                           QWidget *parent = nullptr);
    ~PipelineAssignmentPage() override;

    // "Tất cả" for 0, the pipeline's name, or "#" and the id when no pipeline has it.
    QString _pipelineName(qint64 id) const;

protected:
    QCoro::Task<boost::json::object> fetch() override;
    QWidget *content(const boost::json::object &answer) override;

private:
    bool _canManage() const;
    QList<boost::json::object> _pipelines() const;
    QWidget *_ruleRow(const boost::json::object &rule);
    QWidget *_statsCard(const boost::json::object &answer);
    QWidget *_badge(const QString &text, const QColor &color);

    QCoro::Task<> _form(std::optional<boost::json::object> rule);
    QCoro::Task<> _toggle(boost::json::object rule);
    QCoro::Task<> _delete(boost::json::object rule);
    QCoro::Task<> _distribute(qint64 pipelineId);
    QCoro::Task<> _rotate();

    ModuleContext _ctx;
};
