#pragma once

// The chat with the assistant, for users with "ai.chat.use": the conversation selector, the
// messages of the conversation shown and the input row. A send waits for the server, then the
// same conversation is loaded again with its end in view; one send runs at a time.

#include "core/base/latest_load.h"
#include "modules/ai/ai_ui.h"
#include "tenant/module_context.h"

#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class AiBubbleList;
class AiRepository;
class QLabel;
class QLineEdit;
class QStackedLayout;
class QToolButton;
class WebButton;
template<typename T>
class FormDropdown;

class AiChatTab : public AiTab {
    Q_OBJECT
public:
    AiChatTab(ModuleContext ctx, AiRepository &repo, AiErrorSink report, QWidget *parent = nullptr);
    ~AiChatTab() override;

    bool present() const override { return _chat.has_value(); }
    void load() override;

    // Loads conversation `sessionId` (0: the one the server chooses) and scrolls to its end.
    // Only the latest load's answer is kept.
    QCoro::Task<> _loadChat(qint64 sessionId = 0);
    QCoro::Task<> _send();
    QCoro::Task<> _newSession();

private:
    void _buildChat();
    void _scrollToEnd();
    qint64 _currentId() const;
    bool _canChat() const;

    ModuleContext _ctx;
    AiRepository *_repo;
    AiErrorSink _report;
    std::optional<boost::json::object> _chat;
    // A send and a new conversation: one at a time, until the conversation is shown again.
    ActionRunner *_runner;
    LatestLoad _chats;
    QStackedLayout *_views = nullptr;
    QWidget *_noRight = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_body = nullptr;
    FormDropdown<qint64> *_selector = nullptr;
    QToolButton *_newButton = nullptr;
    QStackedLayout *_messageViews = nullptr;
    QWidget *_empty = nullptr;
    AiBubbleList *_list = nullptr;
    QLineEdit *_input = nullptr;
    WebButton *_sendButton = nullptr;
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
};
