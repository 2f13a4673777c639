/*
 * Shows one AI conversation with a session selector and an input line. Sending a message or
 * starting a session goes through the action runner and ends in _loadChat(), which also serves the
 * first load and the selector. Its answer is stored in _chat, and the bubbles, the selector and
 * the visible view are all derived from that, so the screen follows the server's reply and not the
 * typed text. Coroutines that outlive a request check a weak copy of _alive before they touch the
 * tab again.
 */
#include "modules/ai/ai_chat_tab.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/lazy_tabs.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "modules/ai/ai_bubble_list.h"
#include "modules/ai/ai_repository.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QFrame *aiChatDivider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(u"color: %1;"_s.arg(AppColor::border.name()));
    return line;
}

QList<AiBubble> aiChatBubbles(const json::object &chat)
{
    QList<AiBubble> bubbles;
    for (const json::object &m : asList(member(chat, "messages"))) {
        const json::value &role = member(m, "role");
        AiBubble bubble;
        // Only the exact role "user" goes to the user's side; a missing or different role is shown
        // as the assistant's. get_string() does not check the kind itself, so is_string() comes
        // first.
        bubble.mine = role.is_string() && role.get_string() == "user";
        bubble.text = asStr(member(m, "content"));
        bubbles.append(std::move(bubble));
    }
    return bubbles;
}

FormDropdown<qint64>::Options aiChatSessions(const json::object &chat)
{
    FormDropdown<qint64>::Options out;
    const QString untitled = aiText("hoi_thoai_moi", u"Hội thoại mới"_s);
    for (const json::object &s : asList(member(chat, "sessions"))) {
        const QString title = asStr(member(s, "title"));
        // A session without a title gets the shared placeholder, so several entries may read alike
        // and differ only by id.
        out.append({asInt(member(s, "id")).value_or(0), title.isEmpty() ? untitled : title});
    }
    return out;
}

} // namespace

// The runner is given a way to reload the conversation. The lambda asks for the current id when it
// runs, not now, so it reloads whichever session is on screen by then.
AiChatTab::AiChatTab(ModuleContext ctx, AiRepository &repo, AiErrorSink report, QWidget *parent)
    : AiTab(parent), _ctx(std::move(ctx)), _repo(&repo), _report(std::move(report)),
      _runner(new ActionRunner(this, [this] { return _loadChat(_currentId()); }))
{
    setObjectName(u"aiChatTab"_s);
    _views = new QStackedLayout(this);
    _noRight = aiCentred(aiText("khong_quyen_chat", u"Bạn không có quyền sử dụng trợ lý AI."_s),
                         u"aiNoChatRight"_s);
    _views->addWidget(_noRight);
    _loading = lazyLoadingText();
    _views->addWidget(_loading);

    _body = new QWidget;
    auto *column = new QVBoxLayout(_body);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    const QString sessionLabel = aiText("hoi_thoai", u"Hội thoại"_s);
    auto *label = new QLabel(sessionLabel);
    top->addWidget(label);
    // A cleared choice becomes 0, the same value that load() passes when it names no session.
    _selector = new FormDropdown<qint64>(std::nullopt, {}, [this](std::optional<qint64> id) {
        runDetached(_loadChat(id.value_or(0)));
    });
    _selector->setObjectName(u"aiSessionSelector"_s);
    _selector->setAccessibleName(sessionLabel);
    // The size hint comes from the minimum length of ten characters and not from the longest
    // title, so a long title cannot force the tab wider.
    _selector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _selector->setMinimumContentsLength(10);
    label->setBuddy(_selector);
    top->addWidget(_selector, 1);
    _newButton = new QToolButton;
    _newButton->setObjectName(u"aiNewSession"_s);
    _newButton->setAutoRaise(true);
    _newButton->setIcon(faIcon(Glyph::plus, AppColor::primary));
    _newButton->setIconSize(QSize(16, 16));
    const QString newText = aiText("moi", u"Mới"_s);
    _newButton->setToolTip(newText);
    _newButton->setAccessibleName(newText);
    _newButton->setFocusPolicy(Qt::StrongFocus);
    connect(_newButton, &QToolButton::clicked, this,
            [this] { _runner->run([this] { return _newSession(); }); });
    _runner->hold(_newButton);
    top->addWidget(_newButton);
    column->addLayout(top);
    column->addWidget(aiChatDivider());

    auto *messages = new QWidget;
    _messageViews = new QStackedLayout(messages);
    _empty = aiCentred(aiText("bat_dau", u"Bắt đầu bằng cách gửi câu hỏi cho AI."_s),
                       u"aiChatEmpty"_s, true);
    _messageViews->addWidget(_empty);
    _list = new AiBubbleList;
    _list->setAccessibleName(sessionLabel);
    _messageViews->addWidget(_list);
    column->addWidget(messages, 1);
    column->addWidget(aiChatDivider());

    auto *inputRow = new QHBoxLayout;
    inputRow->setSpacing(8);
    _input = new QLineEdit;
    _input->setObjectName(u"aiChatInput"_s);
    const QString hint = aiText("nhap_tin_nhan", u"Nhập tin nhắn…"_s);
    _input->setPlaceholderText(hint);
    _input->setAccessibleName(hint);
    // Shared by the Enter key and the button, so both pass the same check and the same runner.
    const auto send = [this] {
        // Nothing to send starts nothing, so the button stays as it is.
        if (!_input->text().trimmed().isEmpty() && _chat)
            // A message that may have arrived is not offered again: the reload shows it.
            _runner->run([this] { return _send(); },
                         {.savedWords = aiText("co_the_da_gui", u"Tin nhắn có thể đã được gửi."_s),
                          .whenMaybeDone = [this] { _input->clear(); }});
    };
    connect(_input, &QLineEdit::returnPressed, this, send);
    inputRow->addWidget(_input, 1);
    const QString sendText = aiText("gui", u"Gửi"_s);
    _sendButton = new WebButton(sendText, send, {.icon = AiGlyph::send});
    _sendButton->setObjectName(u"aiSend"_s);
    _sendButton->setAccessibleName(sendText);
    _runner->hold(_sendButton);
    inputRow->addWidget(_sendButton);
    column->addLayout(inputRow);
    _views->addWidget(_body);
    // Runs last because it picks among the views added above. With no answer yet it shows the
    // loading text, or the notice for a user without the right.
    _buildChat();
}

AiChatTab::~AiChatTab()
{
    // Expires the weak copies held by _send() and _newSession(), so that a request finishing later
    // does not resume into a destroyed tab.
    _alive.reset();
}

bool AiChatTab::_canChat() const
{
    return _ctx.can(u"ai.chat.use"_s);
}

void AiChatTab::load()
{
    // Names no session; the answer says which one it holds, and _currentId() reads it from there.
    runDetached(_loadChat(0));
}

// Taken from the answer on screen and not from the selector, so a message goes to the conversation
// the user sees. Gives 0 before the first answer or when the answer has no session id.
qint64 AiChatTab::_currentId() const
{
    if (!_chat)
        return 0;
    return asInt(member(member(*_chat, "session"), "id")).value_or(0);
}

QCoro::Task<> AiChatTab::_loadChat(qint64 sessionId)
{
    // A later choice asked since: its answer is the one that counts.
    QCoro::Task<bool> loaded = _chats.run(
        _repo->chat(sessionId), _alive,
        [this](json::object answer) {
            // The order matters: the bubbles are built from _chat, and _buildChat() then reads
            // both _chat for the selector and the list's count for the view. A failure only
            // reports its message and leaves the previous conversation in place.
            _chat = std::move(answer);
            _list->setMessages(aiChatBubbles(*_chat));
            _buildChat();
            _scrollToEnd();
        },
        [this](const QString &message) { _report(message); });
    co_await std::move(loaded);
}

void AiChatTab::_scrollToEnd()
{
    // After the next layout, so that the list knows its width.
    QTimer::singleShot(0, _list, [list = _list] {
        if (list->isVisible())
            list->scrollToEnd();
    });
}

void AiChatTab::_buildChat()
{
    // Tested before the loading state, so a user without the right sees the notice whether or not
    // an answer has arrived.
    if (!_canChat()) {
        _views->setCurrentWidget(_noRight);
        return;
    }
    if (!_chat) {
        _views->setCurrentWidget(_loading);
        return;
    }
    const qint64 current = _currentId();
    // Rebuilt from each answer, so a session just created appears in the list and is selected.
    _selector->rebuild(current, aiChatSessions(*_chat));
    _messageViews->setCurrentWidget(_list->count() > 0 ? static_cast<QWidget *>(_list) : _empty);
    _views->setCurrentWidget(_body);
}

QCoro::Task<> AiChatTab::_send()
{
    const QString text = _input->text().trimmed();
    if (text.isEmpty() || !_chat)
        co_return;
    // Fixed before the first wait. If the user picks another session while the message is on its
    // way, the reload still asks for the one it was sent to.
    const qint64 id = _currentId();
    // Lives in the coroutine's own frame, so it can be tested after the wait without touching the
    // tab.
    const std::weak_ptr<void> alive = _alive;
    co_await _repo->sendMessage(id, text);
    if (alive.expired())
        co_return;
    // Reached only when the request succeeded: if sendMessage() throws, the text is not cleared
    // here and can be sent again.
    _input->clear();
    co_await _loadChat(id);
    // The reload is another wait during which the tab may close, so the check is repeated before
    // the snack uses it as parent.
    if (alive.expired())
        co_return;
    const QString sent = aiText("gui_xong", u"Đã gửi."_s);
    showSnack(this, sent);
}

QCoro::Task<> AiChatTab::_newSession()
{
    const std::weak_ptr<void> alive = _alive;
    co_await _repo->newSession();
    if (alive.expired())
        co_return;
    // The reply to newSession() is not used; the reload names no session, and the id in its answer
    // decides what is shown as current.
    co_await _loadChat(0);
}
