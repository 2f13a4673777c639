/*
 * Drives the AI chat tab against a scripted server and checks both what it shows and what it
 * sends. aiChat builds the answer to a chat load, while ChatDesk opens the page on the chat tab
 * and finds its widgets. A server test scripts its answers first, then opens the page, waits with
 * the QTRY macros because answers arrive through the event loop, and reads the widgets and the
 * recorded requests. Together the tests fix when a chat is loaded again: after an accepted message
 * or a lost answer, but not after a refusal. The bubble list is also tested alone, without a
 * server.
 */
#include "ai_test_fixture.h"

#include "modules/ai/ai_bubble_list.h"
#include "support/client_wait.h"
#include "support/json_text.h"

#include <QAccessible>
#include <QComboBox>
#include <QScrollBar>

using namespace Qt::StringLiterals;
using namespace aitest;

namespace {

// Messages count from 1, so odd ones are the user's and even ones the assistant's, but the last
// takes lastRole whatever its number. In a list, message n sits at index n - 1.
json::object aiChat(qint64 current, int messages, const char *lastRole = "assistant")
{
    json::array list;
    for (int i = 1; i <= messages; ++i)
        list.push_back(json::object{
            {"role", i == messages ? lastRole : (i % 2 ? "user" : "assistant")},
            {"content", "Tin nhắn số " + std::to_string(i) +
                            " — khách đoàn 20 người cần nhận phòng sớm lúc 10 giờ sáng."}});
    // The sessions differ on purpose: a number id with a title, a text id with an empty title, and
    // a number id with no title at all.
    json::object chat{
        {"sessions",
         json::array{json::object{{"id", 12}, {"title", "Email xác nhận"}},
                     json::object{{"id", "13"}, {"title", ""}}, json::object{{"id", 14}}}},
        {"messages", std::move(list)}};
    // With current at 0 the answer has no session key, which stands for no open conversation.
    if (current > 0)
        chat["session"] = json::object{{"id", current}};
    return chat;
}

struct ChatDesk : AiDesk {
    void openChat(QStringList rights = kAllAiRights)
    {
        // The page asks for the dashboard whichever tab it opens on, so that request needs an
        // answer here too.
        server.on("GET", kDashboardPath, Reply::ok());
        open(1, std::move(rights));
    }
    // The lookup is done anew at each call and gives null while the widget is not shown, so tests
    // wait for it before using it.
    AiBubbleList *list() const { return shown<AiBubbleList>(u"aiMessages"_s); }
    QComboBox *selector() const { return shown<QComboBox>(u"aiSessionSelector"_s); }
    // Needs at least one recorded chat load: constLast must not be called on an empty list.
    RecordedRequest lastChat() const { return server.requestsTo("GET", kChatPath).constLast(); }
};

} // namespace

class AiChatTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chatShowsConversationAndBubbles();
    void blankSendsNothingAndOneSendAtATime();
    void sendReloadsTheSameConversationAtItsEnd();
    void failedSendKeepsTheText();
    void timedOutSendStillReloads();
    void olderConversationAnswerIsDropped();
    void newSessionLoadsTheServersChoice();
    void noRightNoChat();
    void bubblesLayOutOncePerWidth();
};

void AiChatTest::chatShowsConversationAndBubbles()
{
    ChatDesk d;
    // Conversation 13 is current as a number although the list holds it as the text "13". The last
    // role, "User", tests that roles are compared with their case.
    d.server.on("GET", kChatPath, Reply::ok(aiChat(13, 30, "User")));
    d.openChat();
    QTRY_VERIFY(d.list());
    // The first load names no conversation and leaves the choice to the server.
    QVERIFY(!d.lastChat().hasQuery || d.lastChat().query.isEmpty());
    QComboBox *box = d.selector();
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(0), u"Email xác nhận"_s);
    QCOMPARE(box->itemText(1), u"Hội thoại mới"_s);
    QCOMPARE(box->itemText(2), u"Hội thoại mới"_s);
    // Index 1 is the entry with the text id, so the ids matched across the two JSON kinds.
    QCOMPARE(box->currentIndex(), 1);
    AiBubbleList *list = d.list();
    QCOMPARE(list->count(), 30);
    // Odd messages are the user's, at the right; a role of "User" is not.
    QVERIFY(list->mine(0));
    QVERIFY(!list->mine(1));
    QVERIFY(!list->mine(29));
    QTRY_COMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    QVERIFY(list->verticalScrollBar()->maximum() > 0);
    // Index 28 is message 29, odd and so the user's; index 29 is the last one, with the role
    // "User". The rectangles are viewport positions after scrolling, which is why the last bottom
    // edge can be compared with the viewport height.
    const QRect mine = list->bubbleRect(28);
    const QRect theirs = list->bubbleRect(29);
    QVERIFY(mine.right() > list->viewport()->width() - 20);
    QVERIFY(theirs.left() < 20);
    QVERIFY(mine.width() <= AiBubbleList::kMaxBubbleWidth);
    QVERIFY(theirs.bottom() <= list->viewport()->height());
}

void AiChatTest::blankSendsNothingAndOneSendAtATime()
{
    ChatDesk d;
    // Without a session and without messages the tab shows aiChatEmpty. This one script also has
    // to serve the reload after the send.
    d.server.on("GET", kChatPath, Reply::ok(aiChat(0, 0)));
    // The answer is held so that the state during a send can be checked for as long as needed.
    d.server.on("POST", kSendPath, Reply::ok().held());
    d.openChat();
    QTRY_VERIFY(d.shown(u"aiChatEmpty"_s));
    d.type(u"aiChatInput"_s, u"   "_s);
    QTest::keyClick(d.shown<QLineEdit>(u"aiChatInput"_s), Qt::Key_Return);
    d.click(u"aiSend"_s);
    // No conversation open: the message goes to 0 and the server picks the reload.
    d.type(u"aiChatInput"_s, u"  Xin chào  "_s);
    QTest::keyClick(d.shown<QLineEdit>(u"aiChatInput"_s), Qt::Key_Return);
    // The blank ones sent nothing: this is the first message out.
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QCOMPARE(d.count("POST", kSendPath), 1);
    QVERIFY(!d.shown<QAbstractButton>(u"aiSend"_s)->isEnabled());
    // Return must obey the same lock as the disabled button: no second request goes out, and the
    // typed text stays as it was until the answer comes.
    QTest::keyClick(d.shown<QLineEdit>(u"aiChatInput"_s), Qt::Key_Return);
    QCOMPARE(d.shown<QLineEdit>(u"aiChatInput"_s)->text(), u"  Xin chào  "_s);
    d.server.release();
    QTRY_COMPARE(d.count("GET", kChatPath), 2);
    QCOMPARE(d.count("POST", kSendPath), 1);
    // The spaces around the text are gone in the body, though the input still showed them while
    // the send was out.
    QCOMPARE(d.server.requestsTo("POST", kSendPath).at(0).bodyText(),
             uR"({"session_id":0,"message":"Xin chào"})"_s);
    QVERIFY(d.lastChat().query.isEmpty());
    QTRY_COMPARE(noticeText(), u"Đã gửi."_s);
    QVERIFY(d.shown<QAbstractButton>(u"aiSend"_s)->isEnabled());
}

void AiChatTest::sendReloadsTheSameConversationAtItsEnd()
{
    ChatDesk d;
    d.server.on("GET", kChatPath, Reply::ok(aiChat(12, 10)));
    // The reload gets 40 messages where the first load had 10, so a count of 40 proves that the
    // second answer is on screen.
    d.server.on("GET", kChatPath, Reply::ok(aiChat(12, 40)));
    d.server.on("POST", kSendPath, Reply::ok());
    d.openChat();
    QTRY_VERIFY(d.list());
    QTRY_COMPARE(d.list()->count(), 10);
    d.type(u"aiChatInput"_s, u"Soạn email xác nhận"_s);
    d.click(u"aiSend"_s);
    QTRY_COMPARE(d.list()->count(), 40);
    // as_int64 throws for any other JSON kind, so this also checks that the id goes out as a
    // number and not as text.
    QCOMPARE(d.server.requestsTo("POST", kSendPath).at(0).json->at("session_id").as_int64(), 12);
    QCOMPARE(d.lastChat().queryValue(u"session_id"_s), u"12"_s);
    QCOMPARE(d.shown<QLineEdit>(u"aiChatInput"_s)->text(), QString());
    AiBubbleList *list = d.list();
    QTRY_COMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    QVERIFY(list->bubbleRect(39).bottom() <= list->viewport()->height());
}

void AiChatTest::failedSendKeepsTheText()
{
    ChatDesk d;
    d.server.on("GET", kChatPath, Reply::ok(aiChat(12, 2)));
    d.server.on("POST", kSendPath, Reply::fail(u"Hết hạn mức AI"_s));
    d.openChat();
    QTRY_VERIFY(d.list());
    d.type(u"aiChatInput"_s, u"Dịch nội dung"_s);
    d.click(u"aiSend"_s);
    QTRY_COMPARE(noticeText(), u"Hết hạn mức AI"_s);
    QVERIFY(noticeIsError());
    QTRY_VERIFY(d.shown<QAbstractButton>(u"aiSend"_s));
    // The button is looked up again on each try and checked for null before isEnabled, so a moment
    // without it only means another try.
    QTRY_VERIFY(d.shown<QAbstractButton>(u"aiSend"_s) &&
                d.shown<QAbstractButton>(u"aiSend"_s)->isEnabled());
    QCOMPARE(d.shown<QLineEdit>(u"aiChatInput"_s)->text(), u"Dịch nội dung"_s);
    // A reload would go out after the notice, so one more exchange with the server gives it time
    // to show up in the count.
    d.roundTrip();
    // A refusal is an answer: nothing to reload.
    QCOMPARE(d.count("GET", kChatPath), 1);
}

void AiChatTest::timedOutSendStillReloads()
{
    ChatDesk d;
    d.server.on("GET", kChatPath, Reply::ok(aiChat(12, 2)));
    d.server.on("GET", kChatPath, Reply::ok(aiChat(12, 4)));
    // The answer breaks off, so the client can't know whether the message was taken. Unlike a
    // refusal this leads to a reload, here from 2 messages to 4, and the error notice is shown as
    // well.
    d.server.on("POST", kSendPath, Reply::ok().dropMidBody(0));
    d.openChat();
    QTRY_VERIFY(d.list());
    d.type(u"aiChatInput"_s, u"Tóm tắt đánh giá"_s);
    d.click(u"aiSend"_s);
    QTRY_COMPARE(d.count("GET", kChatPath), 2);
    QTRY_COMPARE(d.list()->count(), 4);
    QCOMPARE(d.lastChat().queryValue(u"session_id"_s), u"12"_s);
    QVERIFY(noticeIsError());
    QTRY_VERIFY(d.shown<QAbstractButton>(u"aiSend"_s));
    QTRY_VERIFY(d.shown<QAbstractButton>(u"aiSend"_s) &&
                d.shown<QAbstractButton>(u"aiSend"_s)->isEnabled());
    // The message itself is not sent a second time, as that could post it twice.
    QCOMPARE(d.count("POST", kSendPath), 1);
}

void AiChatTest::olderConversationAnswerIsDropped()
{
    ChatDesk d;
    // Scripts answer in turn. Conversation 13 answers slowly, 14 quickly: 14 stays, and the
    // next message goes there.
    d.server.on("GET", kChatPath, Reply::ok(aiChat(12, 3)));
    d.server.on("GET", kChatPath, Reply::ok(aiChat(13, 5)).held());
    d.server.on("GET", kChatPath, Reply::ok(aiChat(14, 7)));
    d.server.on("POST", kSendPath, Reply::ok());
    d.openChat();
    QTRY_VERIFY(d.list());
    chooseText(d.selector(), u"aiSessionSelector"_s, u"Hội thoại mới"_s);
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    // Entries 1 and 2 show the same text, so the third is picked by index. QComboBox doesn't emit
    // activated when code changes the index, so the signal is raised by hand.
    d.selector()->setCurrentIndex(2);
    QMetaObject::invokeMethod(d.selector(), "activated", Q_ARG(int, 2));
    QTRY_COMPARE(d.count("GET", kChatPath), 3);
    QTRY_COMPARE(d.list()->count(), 7);
    // The older answer comes last.
    d.server.release();
    // Without this wait the checks below could pass merely because the late answer had not arrived
    // yet.
    QTRY_VERIFY(noAnswerOut(d.api));
    QCOMPARE(d.list()->count(), 7);
    QCOMPARE(d.selector()->currentIndex(), 2);
    d.type(u"aiChatInput"_s, u"Tiếp tục"_s);
    d.click(u"aiSend"_s);
    QTRY_COMPARE(d.count("POST", kSendPath), 1);
    QCOMPARE(d.server.requestsTo("POST", kSendPath).at(0).json->at("session_id").as_int64(), 14);
}

void AiChatTest::newSessionLoadsTheServersChoice()
{
    ChatDesk d;
    d.server.on("GET", kChatPath, Reply::ok(aiChat(12, 3)));
    // Conversation 15 is in none of the listed sessions and has no messages, so the empty view can
    // only come from this second answer.
    d.server.on("GET", kChatPath, Reply::ok(aiChat(15, 0)));
    d.server.on("POST", kNewPath, Reply::fail(u"Không tạo được"_s));
    d.server.on("POST", kNewPath, Reply::ok());
    d.openChat();
    QTRY_VERIFY(d.list());
    d.click(u"aiNewSession"_s);
    QTRY_COMPARE(noticeText(), u"Không tạo được"_s);
    // A refused creation leaves the open conversation alone and loads nothing.
    QCOMPARE(d.count("GET", kChatPath), 1);
    d.click(u"aiNewSession"_s);
    QTRY_VERIFY(d.shown(u"aiChatEmpty"_s));
    QCOMPARE(d.server.requestsTo("POST", kNewPath).at(1).bodyText(), u"{}"_s);
    QVERIFY(d.lastChat().query.isEmpty());
}

void AiChatTest::noRightNoChat()
{
    ChatDesk d;
    d.server.on("GET", kChatPath, Reply::ok(aiChat(12, 3)));
    d.openChat({u"ai.usage.view"_s});
    QTRY_VERIFY(d.shown(u"aiNoChatRight"_s));
    QVERIFY(!d.shown(u"aiChatInput"_s));
}

void AiChatTest::bubblesLayOutOncePerWidth()
{
    AiBubbleList list;
    list.resize(700, 500);
    list.show();
    QList<AiBubble> bubbles;
    // Even indexes are the user's. Every tenth text has 2000 letters without a space, so it can
    // only wrap by breaking inside the word.
    for (int i = 0; i < 200; ++i)
        bubbles.append({i % 2 == 0, QString(i % 10 == 0 ? 2000 : 40, u'x')});
    list.setMessages(bubbles);
    // Showing the list may lay it out more than once, so the count reached here is the base for
    // later comparisons, not a fixed 1.
    QTRY_VERIFY(list.layoutCount() >= 1);
    const int laidOut = list.layoutCount();
    for (int step = 0; step < 20; ++step) {
        list.verticalScrollBar()->setValue(step * 300);
        // repaint paints at once, where update could merge several steps into one. Each scroll
        // position is thus really painted before the layout count is compared.
        list.viewport()->repaint();
    }
    QCOMPARE(list.layoutCount(), laidOut);
    // Long text wraps inside the widest bubble.
    QCOMPARE(list.bubbleRect(0).width(), AiBubbleList::kMaxBubbleWidth);
    QVERIFY(list.bubbleRect(0).height() > 100);
    list.resize(500, 500);
    // A new width costs exactly one more layout, not one for each bubble.
    QTRY_COMPARE(list.layoutCount(), laidOut + 1);
    QVERIFY(list.bubbleRect(0).width() <= 500 - 24);

    // Screen readers read the painted bubbles as list items.
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(&list);
    QVERIFY(reader);
    QCOMPARE(reader->role(), QAccessible::List);
    QCOMPARE(reader->childCount(), 200);
    QCOMPARE(reader->child(0)->text(QAccessible::Name), u"Bạn"_s);
    QCOMPARE(reader->child(1)->text(QAccessible::Name), u"Trợ lý"_s);
    QCOMPARE(reader->child(1)->text(QAccessible::Description), QString(40, u'x'));
    QCOMPARE(reader->indexOfChild(reader->child(5)), 5);
    // The same interface object is kept while the messages change, so its children must be read
    // from the list's current content and not from a stored copy.
    list.setMessages({{false, u"Chào"_s}});
    QCOMPARE(reader->childCount(), 1);
    QCOMPARE(reader->child(0)->text(QAccessible::Description), u"Chào"_s);
}

QTEST_MAIN(AiChatTest)
#include "ai_chat_test.moc"
