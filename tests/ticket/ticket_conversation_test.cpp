/*
 * Drives the ticket sheet and the new-ticket form through their widgets against a scripted server,
 * then checks what was shown and what was sent. The tests script their answers first, open the
 * page, act by click or key, and wait for a request, notice or dialog before looking further.
 * Answers scripted for the same method and path are given in the order they were added, so a
 * failure followed by a success describes two successive requests. SheetDesk brings the sheet
 * tests to an open sheet; the form tests start from the plain desk and script the lists the form
 * needs themselves.
 */
#include "ticket_test_fixture.h"

#include "core/frames/lazy_tabs.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>

using namespace Qt::StringLiterals;
using namespace tickettest;

namespace {

const QString kTickets = u"/api/v1/ticket/tickets"_s;
// The 12 in these paths is also the id of the row in listOfOne() and of the ticket in
// conversation(). All have to change together, or the sheet asks for a path that has no script.
const QString kTicket = u"/api/v1/ticket/tickets/12"_s;
const QString kReply = u"/api/v1/ticket/tickets/12/reply"_s;
const QString kStatus = u"/api/v1/ticket/tickets/12/status"_s;

// Builds the answer for one ticket. statusId is a JSON value rather than an int so that a caller
// can pass 2, "2" or null.
json::object conversation(json::value statusId = 2)
{
    json::object ticket{{"id", 12},
                        {"subject", "Wi-Fi phòng 305"},
                        {"name", "Lê Minh"},
                        {"email", "minh@example.vn"},
                        {"date", "2026-12-01 09:30"},
                        {"message", "Mạng chập chờn"}};
    // Null leaves the key out altogether, so the sheet meets a ticket without a status, not one
    // with a null status.
    if (!statusId.is_null())
        ticket["status_id"] = statusId;
    // The four replies cover the forms is_admin can take: the number 1, the text "1", the number 0
    // and no key at all. conversationContent() relies on this order.
    return {{"ticket", std::move(ticket)},
            {"replies",
             json::array{json::object{{"name", "Lan"}, {"message", "Đang xem"}, {"is_admin", 1}},
                         json::object{{"name", "Minh"}, {"message", "Cảm ơn"}, {"is_admin", "1"}},
                         json::object{{"name", "Minh"}, {"message", "Vẫn lỗi"}, {"is_admin", 0}},
                         json::object{{"name", "Minh"}, {"message", "?"}}}},
            {"attachments", json::array{json::object{{"file_name", "anh.png"}}}},
            {"statuses", json::array{json::object{{"id", 2}, {"name", "Mở"}},
                                     json::object{{"id", 3}, {"name", "Đóng"}}}}};
}

// A single page with a single row, so one "viewTicket" button is there to click. It carries
// departments but no statuses, services or priorities, which matters to the form tests: they count
// what the form still has to ask for.
json::object listOfOne()
{
    return {{"data", json::array{json::object{{"id", 12}, {"subject", "Wi-Fi phòng 305"}}}},
            {"lastPage", 1},
            {"departments", json::array{json::object{{"id", 5}, {"name", "Kỹ thuật"}}}}};
}

struct SheetDesk : TicketDesk {
    // Returns once the sheet is open, with one list request and one ticket request already logged;
    // the tests count on from there. Other scripts, and any ticket answer that should come before
    // this one, must be added before the call. It returns void because a failing QTRY_VERIFY
    // leaves the function with a plain return.
    void openSheet(QStringList rights, json::object answer = conversation())
    {
        server.on("GET", kTickets, Reply::ok(listOfOne()));
        server.on("GET", kTicket, Reply::ok(std::move(answer)));
        open(1, std::move(rights));
        QTRY_VERIFY(shown(u"viewTicket"_s));
        click(u"viewTicket"_s);
        QTRY_VERIFY(dialog(u"ticketSheet"_s));
    }
    QPlainTextEdit *replyText() const { return shown<QPlainTextEdit>(u"sheetReplyText"_s); }
};

} // namespace

// Qt Test runs the private slots as tests in the order declared and calls a slot ending in _data
// first to fill the rows of its namesake. Each test builds its own desk, so no scripts or logged
// requests pass from one to the next.
class TicketConversationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rightsShowTheirControls_data();
    void rightsShowTheirControls();
    void conversationContent();
    void replyCarriesTheStatus_data();
    void replyCarriesTheStatus();
    void statusChangeReloadsTheList();
    void onlyTheButtonSends();
    void refusedStatusIsPutBack();
    void oneReplyPerPress();
    void formAsksOnlyForMissingListsInTurn();
    void formFailureKeepsWhatArrived();
    void formKeepsInputUntilSaved();
};

// All four combinations of the two rights, to show that they act independently: edit governs the
// status box, reply governs the text field and the send button.
void TicketConversationTest::rightsShowTheirControls_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("status");
    QTest::addColumn<bool>("reply");
    QTest::newRow("both") << QStringList{u"ticket.tickets.edit"_s, u"ticket.tickets.reply"_s}
                          << true << true;
    QTest::newRow("edit only") << QStringList{u"ticket.tickets.edit"_s} << true << false;
    QTest::newRow("reply only") << QStringList{u"ticket.tickets.reply"_s} << false << true;
    QTest::newRow("neither") << QStringList{} << false << false;
}

void TicketConversationTest::rightsShowTheirControls()
{
    QFETCH(QStringList, rights);
    QFETCH(bool, status);
    QFETCH(bool, reply);
    SheetDesk d;
    d.openSheet(rights);
    // A control the user has no right to is not shown, so the lookup gives null and the comparison
    // turns that into the expected flag.
    QCOMPARE(d.shown(u"sheetStatus"_s) != nullptr, status);
    QCOMPARE(d.replyText() != nullptr, reply);
    QCOMPARE(d.shown(u"sheetSend"_s) != nullptr, reply);
}

void TicketConversationTest::conversationContent()
{
    SheetDesk d;
    // No rights at all: reading the conversation needs neither edit nor reply.
    d.openSheet({});
    QCOMPARE(d.shown<QLabel>(u"sheetHeading"_s)->text(), u"#12 Wi-Fi phòng 305"_s);
    QCOMPARE(d.shown<QLabel>(u"sheetFrom"_s)->text(),
             u"Lê Minh <minh@example.vn> · 2026-12-01 09:30"_s);
    // Collected in display order, so the one comparison checks the number of replies, their order
    // and the shading: 1 and "1" count as staff replies, 0 and a missing is_admin do not.
    QList<bool> shaded;
    for (int i = 0; i < d.shownCount(u"sheetReply"_s); ++i)
        shaded << d.shown(u"sheetReply"_s, i)->property("shaded").toBool();
    QCOMPARE(shaded, (QList<bool>{true, true, false, false}));
    QCOMPARE(d.shown<QLabel>(u"sheetAttachment"_s)->text(), u"📎 anh.png"_s);
    QWidget *sheet = d.dialog(u"ticketSheet"_s);
    // The panel takes 85 percent of the window height in whole pixels. Multiplying before dividing
    // matters in integer arithmetic: 85 / 100 alone would be 0, while a height of 801 gives 68085
    // / 100 = 680.
    QCOMPARE(sheet->findChild<QWidget *>(u"ticketSheetPanel"_s)->height(),
             d.window.height() * 85 / 100);
}

// These users may reply but not edit, so there is no status box to read and the status has to come
// from the ticket itself. The column holds raw JSON, which keeps the number 2 and the text "2"
// apart; both must go out as the number 2.
void TicketConversationTest::replyCarriesTheStatus_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QByteArray>("statusId");
    QTest::addColumn<QString>("body");
    QTest::newRow("the ticket's own") << QStringList{u"ticket.tickets.reply"_s} << QByteArray("2")
                                      << uR"({"message":"Đã xử lý","status_id":2})"_s;
    QTest::newRow("the ticket's own, as text")
        << QStringList{u"ticket.tickets.reply"_s} << QByteArray(R"("2")")
        << uR"({"message":"Đã xử lý","status_id":2})"_s;
    QTest::newRow("none gives 0") << QStringList{u"ticket.tickets.reply"_s} << QByteArray("null")
                                  << uR"({"message":"Đã xử lý","status_id":0})"_s;
}

void TicketConversationTest::replyCarriesTheStatus()
{
    QFETCH(QStringList, rights);
    QFETCH(QByteArray, statusId);
    QFETCH(QString, body);
    SheetDesk d;
    d.server.on("POST", kReply, Reply::ok());
    d.openSheet(rights, conversation(*parseJson(statusId)));
    // The blanks around the text must be gone from the sent message. The body is compared as text,
    // so the key order and the number form of status_id are checked too.
    typeKeys(d.replyText(), u"  Đã xử lý  "_s);
    d.click(u"sheetSend"_s);
    QTRY_COMPARE(d.sent("POST", kReply).size(), 1);
    QCOMPARE(d.sent("POST", kReply).last().bodyText(), body);
    // A successful reply closes the sheet and reloads the list, making a second list request,
    // without any notice.
    QTRY_VERIFY(!d.dialog(u"ticketSheet"_s));
    QTRY_COMPARE(d.sent("GET", kTickets).size(), 2);
    QCOMPARE(noticeText(), QString());
}

void TicketConversationTest::statusChangeReloadsTheList()
{
    SheetDesk d;
    d.server.on("POST", kStatus, Reply::ok());
    d.server.on("POST", kReply, Reply::ok());
    // The ticket as it opens, then as the change left it.
    d.server.on("GET", kTicket, Reply::ok(conversation()));
    // Adds its ticket answer behind the one scripted above: the sheet opens with status 2, and the
    // reload after the change gets status 3.
    d.openSheet(kAllTicketRights, conversation(3));
    // Choosing an entry is enough to send the change; there is no separate save.
    chooseText(d.shown<QComboBox>(u"sheetStatus"_s), u"sheetStatus"_s, u"Đóng"_s);
    QTRY_COMPARE(d.sent("POST", kStatus).size(), 1);
    QCOMPARE(d.sent("POST", kStatus).last().bodyText(), uR"({"status_id":3})"_s);
    QTRY_COMPARE(d.sent("GET", kTickets).size(), 2);
    // The sheet shows the ticket as the server holds it now.
    QTRY_COMPARE(d.sent("GET", kTicket).size(), 2);
    QVERIFY(d.dialog(u"ticketSheet"_s)); // it stays open
    QTRY_COMPARE(d.shown<QComboBox>(u"sheetStatus"_s)->currentText(), u"Đóng"_s);
    // The button is looked up again and awaited, because the ticket has just been reloaded and a
    // click before the sheet is ready would send nothing.
    QTRY_VERIFY(d.shown(u"sheetSend"_s) && d.shown(u"sheetSend"_s)->isEnabled());
    d.click(u"sheetSend"_s);
    QTRY_COMPARE(d.sent("POST", kReply).size(), 1);
    // An empty message is sent as it is, and the status is the new 3 rather than the 2 the sheet
    // opened with.
    QCOMPARE(d.sent("POST", kReply).last().bodyText(), uR"({"message":"","status_id":3})"_s);
}

// It opens for the reply, and Enter on the status or beside the fields sends nothing: the one
// reply that goes is the one "Gửi" sends after it.
void TicketConversationTest::onlyTheButtonSends()
{
    SheetDesk d;
    d.server.on("POST", kReply, Reply::ok());
    d.openSheet(kAllTicketRights);
    // Focus has to be in the reply field as soon as the sheet is open, without a click.
    QTRY_COMPARE(QApplication::focusWidget(), d.replyText());
    QDialog *sheet = d.dialog(u"ticketSheet"_s);
    QTest::keyClick(d.shown<QComboBox>(u"sheetStatus"_s), Qt::Key_Return);
    // Enter on a QDialog presses its default button if it has one, so the key goes to the dialog
    // itself to show that "Gửi" is not reached that way.
    QTest::keyClick(sheet, Qt::Key_Enter);
    typeKeys(d.replyText(), u"Đã sửa"_s);
    d.click(u"sheetSend"_s);
    QTRY_COMPARE(d.sent("POST", kReply).size(), 1);
    // Looks at the first reply, not the last: one sent early by either Enter would carry an empty
    // message and show up here.
    QCOMPARE(d.sent("POST", kReply).first().bodyText(), uR"({"message":"Đã sửa","status_id":2})"_s);
    QTRY_VERIFY(!d.dialog(u"ticketSheet"_s));
    // Counted again after the sheet has closed, to catch a second reply that came later than the
    // first.
    QCOMPARE(d.sent("POST", kReply).size(), 1);
}

// When the server refuses a status, the box returns to the ticket's own status, and a later reply
// carries that one. Otherwise the reply would quietly make the change that was just refused.
void TicketConversationTest::refusedStatusIsPutBack()
{
    SheetDesk d;
    d.server.on("POST", kStatus, Reply::fail(u"Không đổi được"_s));
    d.server.on("POST", kReply, Reply::ok());
    d.openSheet(kAllTicketRights);
    auto *box = d.shown<QComboBox>(u"sheetStatus"_s);
    chooseText(box, u"sheetStatus"_s, u"Đóng"_s);
    QTRY_COMPARE(noticeText(), u"Không đổi được"_s);
    QCOMPARE(d.shown<QComboBox>(u"sheetStatus"_s)->currentText(), u"Mở"_s);
    // Only the request from opening: nothing changed, so the list is not reloaded.
    QCOMPARE(d.sent("GET", kTickets).size(), 1);
    d.click(u"sheetSend"_s);
    QTRY_COMPARE(d.sent("POST", kReply).size(), 1);
    QCOMPARE(d.sent("POST", kReply).last().json->at("status_id"), json::value(2));
}

void TicketConversationTest::oneReplyPerPress()
{
    SheetDesk d;
    // The answer is held back so that the state between the press and the answer can be looked at;
    // it is a failure so that the sheet stays open afterwards.
    d.server.on("POST", kReply, Reply::fail(u"Nội dung trống"_s).held());
    d.openSheet({u"ticket.tickets.reply"_s});
    typeKeys(d.replyText(), u"Xin lỗi"_s);
    d.click(u"sheetSend"_s);
    // Checked straight after the click, before any waiting: the button must be disabled by the
    // press itself, not once the request has reached the server.
    QVERIFY(!d.shown(u"sheetSend"_s)->isEnabled());
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QVERIFY(!d.shown(u"sheetSend"_s)->isEnabled());
    d.server.release();
    QTRY_COMPARE(noticeText(), u"Nội dung trống"_s);
    QCOMPARE(d.sent("POST", kReply).size(), 1);
    QVERIFY(d.dialog(u"ticketSheet"_s));
    // The failure leaves the typed text in place and enables the button, so the same reply can be
    // sent again without retyping.
    QCOMPARE(d.replyText()->toPlainText(), u"Xin lỗi"_s);
    QVERIFY(d.shown(u"sheetSend"_s)->isEnabled());
    d.click(u"sheetSend"_s);
    QTRY_COMPARE(d.sent("POST", kReply).size(), 2);
}

void TicketConversationTest::formAsksOnlyForMissingListsInTurn()
{
    TicketDesk d;
    d.server.on("GET", kTickets, Reply::ok(listOfOne()));
    // Holding the first list stops the sequence there, which makes it visible whether the later
    // lists are asked for too early.
    d.server.on("GET", u"/api/v1/ticket/services"_s, Reply::ok(json::array{}).held());
    d.server.on("GET", u"/api/v1/ticket/priorities"_s, Reply::ok(json::array{}));
    d.server.on("GET", u"/api/v1/ticket/departments"_s, Reply::ok(json::object{}));
    d.server.on("POST", kTickets, Reply::ok(json::object{{"id", 40}}));
    d.open(1);
    QTRY_VERIFY(d.shown(u"addTicketButton"_s));
    d.click(u"addTicketButton"_s);
    // In turn: the next list is asked only once the one before has answered.
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    // The ticket list and the services; priorities and departments have not been asked for yet.
    QCOMPARE(d.server.requests().size(), 2);
    d.server.release();
    QTRY_VERIFY(d.dialog(u"ticketForm"_s));
    QStringList paths;
    for (const RecordedRequest &r : d.server.requests())
        paths << r.path;
    QCOMPARE(paths, (QStringList{kTickets, u"/api/v1/ticket/services"_s,
                                 u"/api/v1/ticket/priorities"_s, u"/api/v1/ticket/departments"_s}));
    // The staff to assign come from the departments answer, which is why departments are requested
    // although the ticket list already brought some.
    QCOMPARE(d.shown<QComboBox>(u"formAssigned"_s)->count(), 0); // no staff_list
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(d.sent("POST", kTickets).size(), 1);
    // Saving an untouched form: the three lists without a choice send null, while no assignee
    // sends 0. The empty fields are sent too, leaving it to the server to refuse them.
    QCOMPARE(d.sent("POST", kTickets).last().bodyText(),
             uR"({"name":"","email":"","subject":"","message":"","department_id":null,)"
             uR"("priority_id":null,"service_id":null,"assigned_to":0,"cc":""})"_s);
    QTRY_COMPARE(noticeText(), u"Đã tạo ticket."_s);

    // Everything is there now: the next form asks nothing first.
    QTRY_COMPARE(d.sent("GET", kTickets).size(), 2);
    QTRY_VERIFY(d.shown(u"ticketsTable"_s));
    // Empties the log so that the second form can be checked for sending nothing. The lists came
    // back empty the first time, and that still counts as having them.
    d.server.clearLog();
    d.click(u"addTicketButton"_s);
    QTRY_VERIFY(d.dialog(u"ticketForm"_s));
    QVERIFY(d.server.requests().isEmpty());
    d.click(u"dialogCancel"_s);
    QTRY_VERIFY(!d.dialog(u"ticketForm"_s));
    // The round trip makes a request of its own, giving any stray request the time to show up in
    // the log before it.
    d.roundTrip();
    QCOMPARE(d.server.requests().size(), 1); // the round trip alone
}

void TicketConversationTest::formFailureKeepsWhatArrived()
{
    TicketDesk d;
    d.server.on("GET", kTickets, Reply::ok(listOfOne()));
    d.server.on("GET", u"/api/v1/ticket/services"_s,
                Reply::ok(json::array{json::object{{"id", 1}, {"name", "Spa"}}}));
    // Two scripts for one path: the first press meets the failure, the second press the success.
    d.server.on("GET", u"/api/v1/ticket/priorities"_s, Reply::fail(u"Lỗi ưu tiên"_s, 500));
    d.server.on("GET", u"/api/v1/ticket/priorities"_s, Reply::ok(json::array{}));
    d.server.on("GET", u"/api/v1/ticket/departments"_s, Reply::ok(json::object{}));
    d.open(1);
    QTRY_VERIFY(d.shown(u"addTicketButton"_s));
    d.click(u"addTicketButton"_s);
    QTRY_COMPARE(noticeText(), u"Lỗi ưu tiên"_s);
    QVERIFY(!d.dialog(u"ticketForm"_s));
    // The sequence stops at the list that failed, so departments, which come after priorities, are
    // not asked for.
    QCOMPARE(d.sent("GET", u"/api/v1/ticket/departments"_s).size(), 0);
    // The next form asks only for what is still missing.
    d.click(u"addTicketButton"_s);
    QTRY_VERIFY(d.dialog(u"ticketForm"_s));
    QCOMPARE(d.sent("GET", u"/api/v1/ticket/services"_s).size(), 1);
    QCOMPARE(d.sent("GET", u"/api/v1/ticket/priorities"_s).size(), 2);
    QCOMPARE(d.sent("GET", u"/api/v1/ticket/departments"_s).size(), 1);
    // "Spa" arrived before the failure and was not requested again, so the first answer must have
    // been kept.
    QVERIFY(d.shown<QComboBox>(u"formService"_s)->findText(u"Spa"_s) >= 0);
}

void TicketConversationTest::formKeepsInputUntilSaved()
{
    TicketDesk d;
    json::object list = listOfOne();
    // The department choices come from the ticket list, here with id 2; the departments answer
    // below brings only the staff.
    list["departments"] = json::array{json::object{{"id", 2}, {"name", "Đặt phòng"}}};
    d.server.on("GET", kTickets, Reply::ok(list));
    d.server.on("GET", u"/api/v1/ticket/services"_s, Reply::ok(json::array{}));
    d.server.on("GET", u"/api/v1/ticket/priorities"_s,
                Reply::ok(json::array{json::object{{"id", 1}, {"name", "Cao"}}}));
    d.server.on(
        "GET", u"/api/v1/ticket/departments"_s,
        Reply::ok(json::object{
            {"staff_list", json::array{json::object{{"id", 7}, {"name", "Trần Văn Hùng"}}}}}));
    d.server.on("GET", u"/api/v1/ticket/dashboard"_s, Reply::ok(json::object{}));
    d.server.on("POST", kTickets, Reply::fail(u"Chủ đề là bắt buộc"_s));
    d.server.on("POST", kTickets, Reply::ok(json::object{}));
    // Starts on the dashboard so that it is loaded once before the ticket is saved; the last check
    // needs that first load.
    d.open(0);
    QTRY_VERIFY(d.shown(u"ticketStats"_s));
    d.page->frame()->tabBar()->setCurrentIndex(1);
    QTRY_VERIFY(d.shown(u"addTicketButton"_s));
    d.click(u"addTicketButton"_s);
    QTRY_VERIFY(d.dialog(u"ticketForm"_s));
    typeKeys(d.shown<QLineEdit>(u"formSubject"_s), u"  Hóa đơn VAT  "_s);
    chooseText(d.shown<QComboBox>(u"formDepartment"_s), u"formDepartment"_s, u"Đặt phòng"_s);
    chooseText(d.shown<QComboBox>(u"formPriority"_s), u"formPriority"_s, u"Cao"_s);
    chooseText(d.shown<QComboBox>(u"formAssigned"_s), u"formAssigned"_s, u"Trần Văn Hùng"_s);
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Chủ đề là bắt buộc"_s);
    QVERIFY(d.dialog(u"ticketForm"_s));
    // The field keeps its blanks after the refusal: they are trimmed for the request only, as the
    // subject check on the body below shows.
    QCOMPARE(d.shown<QLineEdit>(u"formSubject"_s)->text(), u"  Hóa đơn VAT  "_s);
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(d.sent("POST", kTickets).size(), 2);
    const json::value body = *d.sent("POST", kTickets).last().json;
    QCOMPARE(body.at("subject"), json::value("Hóa đơn VAT"));
    QCOMPARE(body.at("department_id"), json::value(2));
    QCOMPARE(body.at("priority_id"), json::value(1));
    // No service was chosen, so this one stays null beside the chosen ids 2, 1 and 7.
    QCOMPARE(body.at("service_id"), json::value(nullptr));
    QCOMPARE(body.at("assigned_to"), json::value(7));
    QTRY_VERIFY(!d.dialog(u"ticketForm"_s));
    QTRY_COMPARE(d.sent("GET", kTickets).size(), 2);
    // Saving a ticket makes the loaded dashboard out of date, so showing it again requests it a
    // second time.
    d.page->frame()->tabBar()->setCurrentIndex(0);
    QTRY_COMPARE(d.sent("GET", u"/api/v1/ticket/dashboard"_s).size(), 2);
}

QTEST_MAIN(TicketConversationTest)
#include "ticket_conversation_test.moc"
