#pragma once

// The assistant page "Trợ lý AI": the usage dashboard, the chat with the assistant, the
// provider settings and the usage log. The dashboard is requested whenever the page opens; the
// other tabs load their answer the first time they are shown (again while it is missing). The
// last failed load stays in red under the tab bar until the page closes.
//
//   new AiPage(ctx, u"admin/ai/chat"_s, repos.ai, 1);   // tabs 0..3; others are clamped

#include "core/base/async.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>

class AiChatTab;
class AiDashboardTab;
class AiRepository;
class AiSettingsTab;
class AiTab;
class AiUsageTab;
class QLabel;
class QStackedWidget;
class QTabBar;

class AiPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabCount = 4;

    AiPage(ModuleContext ctx, QString key, AiRepository &repo, int initialTab = 0,
           QWidget *parent = nullptr);
    ~AiPage() override;

    QTabBar *tabBar() const { return _bar; }
    // The red line's text; empty while no load failed.
    QString error() const { return _errorText; }

private:
    void _onTab();
    void _setError(const QString &message);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    AiRepository *_repo;
    int _tab = 0;
    QString _errorText;
    QTabBar *_bar = nullptr;
    QLabel *_error = nullptr;
    QStackedWidget *_stack = nullptr;
    QList<AiTab *> _tabs;
};
