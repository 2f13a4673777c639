/*
 * Declares a tab that owns one optional answer and one replaceable content widget, where load()
 * starts a detached fetch that may outlast the tab.
 */
#pragma once

// The assistant's usage log, first page only, for users with "ai.usage.view".

#include "modules/ai/ai_ui.h"
#include "tenant/module_context.h"

#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AiRepository;
class QVBoxLayout;

class AiUsageTab : public AiTab {
    Q_OBJECT
public:
    AiUsageTab(ModuleContext ctx, AiRepository &repo, AiErrorSink report,
               QWidget *parent = nullptr);
    ~AiUsageTab() override;

    bool present() const override { return _answer.has_value(); }
    void load() override;

private:
    QCoro::Task<> _loadUsage();
    void _redraw();
    QWidget *_buildUsage();
    bool _canViewUsage() const;

    ModuleContext _ctx;
    // Not owned; the repository must outlive the tab.
    AiRepository *_repo;
    AiErrorSink _report;
    // Empty until a load succeeds; a later failure keeps the earlier answer.
    std::optional<boost::json::object> _answer;
    QVBoxLayout *_slot = nullptr;
    QWidget *_content = nullptr;
    // Carries no data: loads watch it weakly to learn that the tab is gone.
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
};
