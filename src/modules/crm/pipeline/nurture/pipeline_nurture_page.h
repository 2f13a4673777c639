#pragma once

// The campaigns that take care of leads on their own: a trigger stage and timed steps, each an
// action the server performs. Managers create, edit, switch on and off and delete the tenant's
// campaigns; the platform's are shown only.

#include "modules/crm/pipeline/pipeline_card_page.h"
#include "tenant/module_context.h"

#include <QColor>

class PipelineNurturePage : public PipelineCardPage {
    Q_OBJECT
public:
    PipelineNurturePage(ModuleContext ctx, QString key, CrmRepository &repo,
                        QWidget *parent = nullptr);
    ~PipelineNurturePage() override;

protected:
    // The campaigns, then the stages: {"campaigns": [...], "stages": [...]}.
    QCoro::Task<boost::json::object> fetch() override;
    QWidget *content(const boost::json::object &answer) override;

private:
    bool _canManage() const;
    QWidget *_card(const boost::json::object &campaign);
    QWidget *_badge(const QString &text, const QColor &color);

    QCoro::Task<> _form(std::optional<boost::json::object> campaign);
    QCoro::Task<> _toggle(boost::json::object campaign);
    QCoro::Task<> _delete(boost::json::object campaign);

    ModuleContext _ctx;
};

// "Chờ {days}n {hours}g → {type}" for one step.
QString nurtureStepText(const boost::json::object &step);

// The body the card's switch sends: the campaign as loaded with its flag flipped.
boost::json::object nurtureToggleBody(const boost::json::object &campaign);
