/*
 * Checks the tabbed ticket page against a scripted server: which tab loads and when, how the
 * dashboard and list read their answers, what the filters and the delete button send, and how
 * failures are told. Tests script answers, open the page on a tab, act on its widgets and then
 * look at the widgets and the request log. Answers for the same path are given in the order
 * scripted, and a held answer stays back until the server releases it. Waiting for one request
 * before causing the next keeps the counts and the order of the log reliable.
 */
#include "ticket_test_fixture.h"

#include "core/frames/lazy_tabs.h"
#include "core/kit/web_badge.h"
#include "support/client_wait.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>

using namespace Qt::StringLiterals;
using namespace tickettest;

namespace {

const QString kTickets = u"/api/v1/ticket/tickets"_s;
const QString kDashboard = u"/api/v1/ticket/dashboard"_s;

// The position in this list is the tab's index, so the order must follow the tabs and there must
// be an entry for each, as firstTabLoadsAlone_data() walks up to kTabCount. It reuses the two
// constants above, which works because constants in one source file are initialised in the order
// written.
const QStringList kTabPaths{kDashboard,
                            kTickets,
                            u"/api/v1/ticket/departments"_s,
                            u"/api/v1/ticket/priorities"_s,
                            u"/api/v1/ticket/statuses"_s,
                            u"/api/v1/ticket/services"_s,
                            u"/api/v1/ticket/predefined"_s};

json::object ticketRow(qint64 id, const char *subject)
{
    return {{"id", id},
            {"subject", subject},
            {"name", "Lê Minh"},
            {"email", "minh@example.vn"},
            {"department_name", "Lễ tân"},
            {"priority_name", "Cao"},
            {"priority_color", "#dc2626"},
            {"status_name", "Mở"},
            {"status_color", "#22c55e"},
            {"assigned_name", "Nguyễn Thị Lan"}};
}

// lastPage is a JSON value so that a test can pass a number, text or null. The ids here turn up
// again in the queries: "Mở" is 2, "Đóng" is 3 and "Kỹ thuật" is 5.
json::object ticketList(json::array rows, json::value lastPage = 1)
{
    return {{"data", std::move(rows)},
            {"lastPage", std::move(lastPage)},
            {"statuses", json::array{json::object{{"id", 2}, {"name", "Mở"}},
                                     json::object{{"id", 3}, {"name", "Đóng"}}}},
            {"departments", json::array{json::object{{"id", 5}, {"name", "Kỹ thuật"}}}}};
}

// Gives the braced pairs a type and keeps them inside one pair of parentheses, because QCOMPARE is
// a macro and would split bare braces at their commas. The result is compared in full, so an
// extra, missing or reordered parameter fails.
QList<QPair<QString, QString>> ticketQuery(std::initializer_list<QPair<QString, QString>> q)
{
    return QList<QPair<QString, QString>>(q);
}

// Looks the box up at each call, so no pointer to it is carried across a reload of the list.
void chooseIn(const TicketDesk &d, const QString &box, const QString &label)
{
    chooseText(d.shown<QComboBox>(box), box, label);
}

} // namespace

class TicketPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstTabLoadsAlone_data();
    void firstTabLoadsAlone();
    void tabLoadsOnceWhenShown();
    void dashboard();
    void dashboardColours_data();
    void dashboardColours();
    void failedLoadKeepsTheLineAndRetries();
    void listQuery();
    void pageButtonsFollowLastPage_data();
    void pageButtonsFollowLastPage();
    void listRowsAndRights();
    void deleteAsksThenReloads();
    void olderAnswerIsDropped();
    void malformedAnswerIsToldAsAFailedLoad_data();
    void malformedAnswerIsToldAsAFailedLoad();
};

// An initial index outside the tabs is brought to the nearest one: -3 opens tab 0 and 9 opens tab
// 6, the last. The 6 has to follow when the number of tabs changes.
void TicketPageTest::firstTabLoadsAlone_data()
{
    QTest::addColumn<int>("initial");
    QTest::addColumn<int>("shown");
    QTest::newRow("below range") << -3 << 0;
    for (int i = 0; i < TicketPage::kTabCount; ++i)
        QTest::newRow(qPrintable(u"tab %1"_s.arg(i))) << i << i;
    QTest::newRow("above range") << 9 << 6;
}

void TicketPageTest::firstTabLoadsAlone()
{
    QFETCH(int, initial);
    QFETCH(int, shown);
    TicketDesk d;
    // Held so that the page can be seen while its first load is still on the way; only the shown
    // tab may have asked for anything by then.
    d.server.on("GET", kTabPaths.at(shown), Reply::ok().held());
    d.open(initial);
    QCOMPARE(d.page->frame()->current(), shown);
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QCOMPARE(d.server.requests().size(), 1);
    QCOMPARE(d.server.last().path, kTabPaths.at(shown));
    d.server.release();
    // The loading state ends only after the answer has been released.
    QTRY_VERIFY(!d.loading());
}

// A tab asks for its data when first shown and keeps it: going from tab 4 to the dashboard and
// back must not ask for tab 4 again.
void TicketPageTest::tabLoadsOnceWhenShown()
{
    TicketDesk d;
    d.server.on("GET", kTabPaths.at(4), Reply::ok(json::array{}));
    d.server.on("GET", kDashboard, Reply::ok(json::object{}));
    d.open(4);
    QTRY_VERIFY(d.table(u"lookupTable"_s));
    d.page->frame()->tabBar()->setCurrentIndex(0);
    QTRY_COMPARE(d.sent("GET", kDashboard).size(), 1);
    QTRY_VERIFY(d.shown(u"ticketStats"_s));
    d.page->frame()->tabBar()->setCurrentIndex(4);
    QTRY_VERIFY(d.table(u"lookupTable"_s));
    d.roundTrip();
    // One request each for tab 4 and the dashboard, plus the one the round trip makes; a second
    // load of tab 4 would make it four.
    QCOMPARE(d.server.requests().size(), 3); // and the round trip
}

void TicketPageTest::dashboard()
{
    TicketDesk d;
    d.server.on("GET", kDashboard,
                Reply::ok(json::object{
                    {"stats", json::object{{"total", 7}, {"open_count", "3"}, {"closed", nullptr}}},
                    {"public_url", ""},
                    {"recent_tickets", json::array{json::object{{"id", 12},
                                                                {"subject", "Wi-Fi phòng 305"},
                                                                {"name", "Lê Minh"},
                                                                {"department_name", "Kỹ thuật"},
                                                                {"status_name", "Mở"},
                                                                {"status_color", "#22c55e"}}}}}));
    d.open(0);
    QTRY_VERIFY(d.shown(u"ticketStats"_s));
    QStringList values;
    for (int i = 0; i < 4; ++i)
        values << d.shown<QLabel>(u"statValue"_s, i)->text();
    // The text "3" is read as a number, while the null and the missing figure both show 0.
    QCOMPARE(values, (QStringList{u"7"_s, u"3"_s, u"0"_s, u"0"_s}));
    // An empty address counts as none, so its label is not shown.
    QVERIFY(!d.shown(u"publicUrl"_s));
    QCOMPARE(d.shownCount(u"recentTicket"_s), 1);
    const auto labels = d.shown(u"recentTicket"_s)->findChildren<QLabel *>();
    QStringList texts;
    // Gathers the texts first and asks only whether the expected ones are among them, so the row
    // may hold other labels, such as the status, in whatever order.
    for (QLabel *l : labels)
        texts << l->text();
    QVERIFY(texts.contains(u"#12 Wi-Fi phòng 305"_s));
    QVERIFY(texts.contains(u"Lê Minh · Kỹ thuật"_s));
}

// Only hex colours are accepted. "#fff" doubles each digit to give 255, 255, 255, while "red"
// falls back to grey although QColor itself knows the name.
void TicketPageTest::dashboardColours_data()
{
    QTest::addColumn<QString>("color");
    QTest::addColumn<QColor>("shown");
    QTest::newRow("six digits") << u"#22c55e"_s << QColor(0x22, 0xc5, 0x5e);
    QTest::newRow("three digits are white, not transparent") << u"#fff"_s << QColor(Qt::white);
    QTest::newRow("a colour name is grey") << u"red"_s << QColor(0x6c, 0x75, 0x7d);
    QTest::newRow("missing is grey") << QString() << QColor(0x6c, 0x75, 0x7d);
}

void TicketPageTest::dashboardColours()
{
    QFETCH(QString, color);
    QFETCH(QColor, shown);
    TicketDesk d;
    json::object recent{{"id", 1}, {"status_name", "Mở"}};
    // A null QString stands for the missing colour: the key is left out of the answer instead of
    // being sent empty.
    if (!color.isNull())
        recent["status_color"] = toJson(color);
    d.server.on("GET", kDashboard,
                Reply::ok(json::object{{"public_url", "https://desk.example.vn/t"},
                                       {"recent_tickets", json::array{recent}}}));
    d.open(0);
    QTRY_VERIFY(d.shown(u"recentStatus"_s));
    QCOMPARE(d.shown<WebBadge>(u"recentStatus"_s)->badgeStyle().color, shown);
    QCOMPARE(d.shown<QLabel>(u"publicUrl"_s)->text(), u"https://desk.example.vn/t"_s);
}

// A failed load does not count as loaded, so showing the tab again asks once more, whereas a
// loaded tab would keep its data.
void TicketPageTest::failedLoadKeepsTheLineAndRetries()
{
    TicketDesk d;
    d.server.on("GET", kDashboard, Reply::fail(u"Máy chủ bận"_s, 500));
    d.server.on("GET", kDashboard, Reply::ok(json::object{}));
    d.server.on("GET", kTickets, Reply::ok(ticketList({})));
    d.open(0);
    QTRY_COMPARE(d.errorLine(), u"Máy chủ bận"_s);
    // With no data to show, the tab stays in its loading state even though the answer has come.
    QVERIFY(d.loading());
    d.page->frame()->tabBar()->setCurrentIndex(1);
    QTRY_VERIFY(d.table(u"ticketsTable"_s));
    d.page->frame()->tabBar()->setCurrentIndex(0);
    QTRY_VERIFY(d.shown(u"ticketStats"_s));
    QCOMPARE(d.sent("GET", kDashboard).size(), 2);
    // The later success does not clear the line; the message is still there once the dashboard is
    // shown.
    QCOMPARE(d.errorLine(), u"Máy chủ bận"_s);
}

void TicketPageTest::listQuery()
{
    TicketDesk d;
    // Three pages in the answer, so that there are page buttons to press.
    d.server.on("GET", kTickets, Reply::ok(ticketList({ticketRow(1, "A")}, 3)));
    d.open(1);
    QTRY_VERIFY(d.shown(u"ticketPageButton"_s));
    QCOMPARE(d.sent("GET", kTickets).last().query, ticketQuery({{u"page"_s, u"1"_s}}));

    // The index counts from 0 and the pages from 1, so button 2 asks for page 3.
    d.click(u"ticketPageButton"_s, 2);
    QTRY_COMPARE(d.sent("GET", kTickets).size(), 2);
    QCOMPARE(d.sent("GET", kTickets).last().query, ticketQuery({{u"page"_s, u"3"_s}}));

    // A filter goes back to page 1, so a shorter result never strands the person.
    QTRY_VERIFY(d.shown(u"statusFilter"_s));
    chooseIn(d, u"statusFilter"_s, u"Đóng"_s);
    QTRY_COMPARE(d.sent("GET", kTickets).size(), 3);
    QCOMPARE(d.sent("GET", kTickets).last().query,
             ticketQuery({{u"page"_s, u"1"_s}, {u"status_id"_s, u"3"_s}}));

    QTRY_VERIFY(d.shown(u"departmentFilter"_s));
    // The filters add up: this request keeps the status chosen before, as the full query after the
    // search shows.
    chooseIn(d, u"departmentFilter"_s, u"Kỹ thuật"_s);
    QTRY_COMPARE(d.sent("GET", kTickets).size(), 4);
    QTRY_VERIFY(d.shown(u"ticketSearch"_s));
    auto *search = d.shown<QLineEdit>(u"ticketSearch"_s);
    typeKeys(search, u"  wifi  "_s);
    QCOMPARE(d.sent("GET", kTickets).size(), 4); // typing sends nothing
    // Return is what starts the search, and the blanks typed around "wifi" are not sent.
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_COMPARE(d.sent("GET", kTickets).size(), 5);
    QCOMPARE(d.sent("GET", kTickets).last().query, ticketQuery({{u"page"_s, u"1"_s},
                                                                {u"status_id"_s, u"3"_s},
                                                                {u"department_id"_s, u"5"_s},
                                                                {u"search"_s, u"wifi"_s}}));

    // Back to "Tất cả" and a search of blanks: the page alone. Each request is awaited before
    // the next is made: requests in flight together may reach the server in either order.
    QTRY_VERIFY(d.shown(u"statusFilter"_s));
    chooseIn(d, u"statusFilter"_s, u"Tất cả"_s);
    QTRY_COMPARE(d.sent("GET", kTickets).size(), 6);
    QTRY_VERIFY(d.shown(u"departmentFilter"_s));
    chooseIn(d, u"departmentFilter"_s, u"Tất cả"_s);
    QTRY_COMPARE(d.sent("GET", kTickets).size(), 7);
    QTRY_VERIFY(d.shown(u"ticketSearch"_s));
    search = d.shown<QLineEdit>(u"ticketSearch"_s);
    // Selecting first makes the blanks replace whatever the field holds; otherwise they would be
    // added to it and the search would still find a word.
    search->selectAll();
    typeKeys(search, u"   "_s);
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_COMPARE(d.sent("GET", kTickets).size(), 8);
    QCOMPARE(d.sent("GET", kTickets).last().query, ticketQuery({{u"page"_s, u"1"_s}}));
}

// Raw JSON, so that text and null can be told from numbers. One page, null and unreadable text all
// give no buttons, since there is nowhere else to go; 3 and "3" both give three.
void TicketPageTest::pageButtonsFollowLastPage_data()
{
    QTest::addColumn<QByteArray>("lastPage");
    QTest::addColumn<int>("buttons");
    QTest::newRow("1") << QByteArray("1") << 0;
    QTest::newRow("missing") << QByteArray("null") << 0;
    QTest::newRow("not a number") << QByteArray(R"("x")") << 0;
    QTest::newRow("3") << QByteArray("3") << 3;
    QTest::newRow("3 as text") << QByteArray(R"("3")") << 3;
}

void TicketPageTest::pageButtonsFollowLastPage()
{
    QFETCH(QByteArray, lastPage);
    QFETCH(int, buttons);
    TicketDesk d;
    d.server.on("GET", kTickets, Reply::ok(ticketList({}, *parseJson(lastPage))));
    d.open(1);
    QTRY_VERIFY(d.table(u"ticketsTable"_s));
    QCOMPARE(d.shownCount(u"ticketPageButton"_s), buttons);
    // An empty result still shows the table, just without rows, rather than an error or a loading
    // state.
    QCOMPARE(d.table(u"ticketsTable"_s)->rowCount(), 0);
}

void TicketPageTest::listRowsAndRights()
{
    TicketDesk d;
    json::object noId = ticketRow(0, "Không mã");
    // Takes the key away, because a row with id 0 and a row with no id are different answers.
    noId.erase("id");
    d.server.on("GET", kTickets, Reply::ok(ticketList({ticketRow(12, "Wi-Fi"), noId})));
    d.server.on("GET", u"/api/v1/ticket/tickets/12"_s, Reply::fail(u"Không tìm thấy"_s, 404));
    // With the edit right alone there is neither an add button nor a delete button, but a ticket
    // can still be viewed.
    d.open(1, {u"ticket.tickets.edit"_s});
    QTRY_VERIFY(d.table(u"ticketsTable"_s));
    WebTable *t = d.table(u"ticketsTable"_s);
    QCOMPARE(t->cellText(0, 0), u"#12"_s);
    QCOMPARE(t->cellText(0, 2), u"Lê Minh\nminh@example.vn"_s);
    // The id column shows the bare sign rather than "#0", which would look like a real ticket.
    QCOMPARE(t->cellText(1, 0), u"#"_s);
    QVERIFY(!d.shown(u"addTicketButton"_s));
    // A row without a usable id offers nothing that would address ticket 0.
    QCOMPARE(d.shownCount(u"viewTicket"_s), 1);
    QCOMPARE(d.shownCount(u"deleteTicket"_s), 0);
    d.click(u"viewTicket"_s);
    QTRY_COMPARE(noticeText(), u"Không tìm thấy"_s);
    // A ticket that cannot be fetched is told in a notice that is not styled as an error, and no
    // empty sheet is opened for it.
    QVERIFY(!noticeIsError());
    QVERIFY(!d.dialog(u"ticketSheet"_s));
    QVERIFY(d.sent("GET", u"/api/v1/ticket/tickets/0"_s).isEmpty());
}

void TicketPageTest::deleteAsksThenReloads()
{
    TicketDesk d;
    d.server.on("GET", kTickets, Reply::ok(ticketList({ticketRow(12, "Wi-Fi")})));
    d.server.on("GET", kDashboard, Reply::ok(json::object{}));
    // The first confirmed delete is refused and the second succeeds; the declined one must not use
    // up either answer.
    d.server.on("DELETE", u"/api/v1/ticket/tickets/12"_s, Reply::fail(u"Không được xóa"_s));
    d.server.on("DELETE", u"/api/v1/ticket/tickets/12"_s, Reply::ok());
    // Loads the dashboard first, so that the end of the test can tell a reload from a first load.
    d.open(0);
    QTRY_VERIFY(d.shown(u"ticketStats"_s));
    d.page->frame()->tabBar()->setCurrentIndex(1);
    QTRY_VERIFY(d.shown(u"deleteTicket"_s));

    d.click(u"deleteTicket"_s);
    QTRY_VERIFY(d.dialog(u"confirmDialog"_s));
    QCOMPARE(d.dialog(u"confirmDialog"_s)->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xóa ticket #12?"_s);
    d.click(u"confirmNo"_s);
    QTRY_VERIFY(!d.dialog(u"confirmDialog"_s));
    // Lets a request wrongly sent after "no" reach the server before the log is checked; without
    // it the check could pass too early.
    d.roundTrip();
    QVERIFY(d.sent("DELETE", u"/api/v1/ticket/tickets/12"_s).isEmpty());

    d.click(u"deleteTicket"_s);
    QTRY_VERIFY(d.dialog(u"confirmDialog"_s));
    d.click(u"confirmYes"_s);
    QTRY_COMPARE(noticeText(), u"Không được xóa"_s);
    // A refused delete leaves the list as it was, without a second request.
    QCOMPARE(d.sent("GET", kTickets).size(), 1);

    d.click(u"deleteTicket"_s);
    QTRY_VERIFY(d.dialog(u"confirmDialog"_s));
    d.click(u"confirmYes"_s);
    QTRY_COMPARE(d.sent("GET", kTickets).size(), 2);
    QTRY_VERIFY(d.table(u"ticketsTable"_s));
    // The delete makes the dashboard out of date but does not reload it at once: the count stays
    // at 1 until the tab is shown, then goes to 2.
    QCOMPARE(d.sent("GET", kDashboard).size(), 1);
    d.page->frame()->tabBar()->setCurrentIndex(0);
    QTRY_COMPARE(d.sent("GET", kDashboard).size(), 2);
}

// Two list requests overlap and their answers arrive in reverse order. The list must keep the
// answer to the latest request, or the table would not match the filters on screen.
void TicketPageTest::olderAnswerIsDropped()
{
    TicketDesk d;
    d.server.on("GET", kTickets, Reply::ok(ticketList({ticketRow(1, "Đầu")})));
    // Answers go by order of request: "Đầu" for the opening, the held "Chậm" for the status
    // filter, "Mới" for the department filter.
    d.server.on("GET", kTickets, Reply::ok(ticketList({ticketRow(2, "Chậm")})).held());
    d.server.on("GET", kTickets, Reply::ok(ticketList({ticketRow(3, "Mới")})));
    d.open(1);
    QTRY_VERIFY(d.table(u"ticketsTable"_s));
    chooseIn(d, u"statusFilter"_s, u"Mở"_s);
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    // A second filter while the first one's answer is on its way.
    chooseIn(d, u"departmentFilter"_s, u"Kỹ thuật"_s);
    QTRY_COMPARE(d.sent("GET", kTickets).size(), 3);
    // Finds the table at each call and gives an empty text while there is none, so that
    // QTRY_COMPARE can go on trying during a reload.
    const auto subject = [&d] {
        WebTable *t = d.table(u"ticketsTable"_s);
        return t ? t->cellText(0, 1) : QString();
    };
    QTRY_COMPARE(subject(), u"Mới"_s);
    // The older answer comes last.
    d.server.release();
    // Waits until the client has no answer outstanding, which means the late one has been handled.
    // Comparing sooner would pass even if it were about to overwrite the table.
    QTRY_VERIFY(noAnswerOut(d.api));
    QCOMPARE(subject(), u"Mới"_s);
}

// Each answer is valid JSON with a successful status but the wrong shape: a number, a text or an
// array where an object is expected.
void TicketPageTest::malformedAnswerIsToldAsAFailedLoad_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("ticket list as a number") << 1 << QByteArray("7");
    QTest::newRow("ticket list as text") << 1 << QByteArray(R"("ok")");
    QTest::newRow("dashboard as a list") << 0 << QByteArray("[1,2]");
}

void TicketPageTest::malformedAnswerIsToldAsAFailedLoad()
{
    QFETCH(int, tab);
    QFETCH(QByteArray, answer);
    const QString path = kTabPaths.at(tab);
    TicketDesk d;
    // Scripted twice because both ways through the test load a second time, and that attempt has
    // to fail in the same way.
    d.server.on("GET", path, Reply::ok(*parseJson(answer)));
    d.server.on("GET", path, Reply::ok(*parseJson(answer)));
    d.open(tab);
    const QString unreadable = u"Không đọc được câu trả lời của máy chủ."_s;
    // Tab 1 reports the failure inside the tab and has its own retry button, so it is checked here
    // and returns before the checks on the shared error line.
    if (tab == 1) {
        // The list tells it in its own card; "Thử lại" asks again, the filters stay.
        QTRY_VERIFY(d.shown<QLabel>(u"errorText"_s));
        QCOMPARE(d.shown<QLabel>(u"errorText"_s)->text(), unreadable);
        QVERIFY(d.shown(u"statusFilter"_s));
        QVERIFY(!d.table(u"ticketsTable"_s));
        QCOMPARE(d.sent("GET", path).size(), 1);
        d.click(u"retryButton"_s);
        QTRY_COMPARE(d.sent("GET", path).size(), 2);
        QTRY_VERIFY(d.shown<QLabel>(u"errorText"_s));
        return;
    }
    // Told in the error line as any failed load is; the tab's data stays absent.
    QTRY_COMPARE(d.errorLine(), unreadable);
    QVERIFY(d.loading());
    QCOMPARE(d.sent("GET", path).size(), 1);
    // Showing the tab again asks again.
    d.server.expectUnscripted(); // the other tab's load on the way is not looked at
    // A tab that is already current would not be shown anew, so the test goes to another one
    // first: from the dashboard to the list, from any other tab to the dashboard.
    d.page->frame()->tabBar()->setCurrentIndex(tab == 0 ? 1 : 0);
    d.page->frame()->tabBar()->setCurrentIndex(tab);
    QTRY_COMPARE(d.sent("GET", path).size(), 2);
    // The second answer is just as unreadable, so the tab is still without data.
    QVERIFY(d.loading());
}

QTEST_MAIN(TicketPageTest)
#include "ticket_page_test.moc"
