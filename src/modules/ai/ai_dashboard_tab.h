/*
 * Declares a tab that keeps the last good answer and rebuilds its content from it; `present()`
 * turns true with the first answer and stays true.
 */
#pragma once

// The assistant's usage dashboard: four figures, the requests by feature and the latest calls.

#include "modules/ai/ai_ui.h"

#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AiRepository;
class QVBoxLayout;

class AiDashboardTab : public AiTab {
    Q_OBJECT
public:
    AiDashboardTab(AiRepository &repo, AiErrorSink report, QWidget *parent = nullptr);
    ~AiDashboardTab() override;

    bool present() const override { return _answer.has_value(); }
    void load() override;

private:
    QCoro::Task<> _loadDashboard();
    void _redraw();
    QWidget *_buildDashboard();

    AiRepository *_repo;
    AiErrorSink _report;
    std::optional<boost::json::object> _answer;
    QVBoxLayout *_slot = nullptr;
    // The widget now in `_slot`, replaced at each redraw.
    QWidget *_content = nullptr;
    // Held weakly by a running load; expired means the tab is gone.
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
};
