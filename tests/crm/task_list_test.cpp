/*
 * Opens the tasks page inside a test window, scripts the server's answers, and compares both what
 * the page draws and the requests it sends. TaskListFixture puts the lookups reply and a fallback
 * for the list in place before it builds the page, so the first requests already have answers
 * waiting. A test then presses a control, waits with the QTRY macros until the server has counted
 * another list load, and reads the last query or the new table. Replies marked held stay on the
 * server until release(), which lets a test look at the page while a request is still out or make
 * answers arrive out of order.
 */
#include "crm_test_fixture.h"
#include "support/round_trip.h"

#include "core/desktop/notices.h"
#include "core/kit/choice_chip.h"
#include "core/kit/web_table.h"
#include "modules/crm/tasks/tasks_page.h"
#include "support/client_wait.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kTasks = u"/api/v1/crm/tasks"_s;
const QString kLookups = u"/api/v1/crm/tasks/lookups"_s;
const QStringList kAllRights{u"crm.tasks.create"_s, u"crm.tasks.edit"_s, u"crm.tasks.delete"_s};

// The three rows mix complete, blank and missing fields, and the same kind of value comes in
// different JSON types: overdue is true in one row and 1 in another, and one count is the string
// "3". The counts have no entry for status 3, and row 3 has neither status nor priority, so the
// page has to fill in defaults.
json::object taskRows()
{
    return parseJson(R"({
      "items": [
        {"id": 1, "name": "Gọi lại khách", "status": 2, "priority": 3, "project_name": "Hội nghị",
         "assigned_name": "Lan", "duedate": "2025-03-01", "overdue": true,
         "rel_type": "company", "rel_name": "Biển Xanh"},
        {"id": 2, "name": "Gửi hợp đồng", "status": 4, "priority": 1, "project_name": "",
         "assigned_name": "", "duedate": "", "overdue": 1},
        {"id": 3, "name": "Không trạng thái"}
      ],
      "total": 45, "page": 1, "per_page": 20,
      "counts": {"1": 7, "2": "3", "4": 10}, "mine": 5, "overdue": 2
    })")
        ->as_object();
}

// The second staff entry has a name but no id. The dropdown test expects it to be left out, since
// there would be nothing to send as the assigned filter.
Reply lookupsReply()
{
    return Reply::ok(parseJson(R"({
      "projects": [{"id": 4, "name": "Hội nghị"}, {"id": 6, "name": "Tour Huế"}],
      "staff": [{"id": 3, "name": "Nguyễn Thị Lan"}, {"name": "không mã"}]
    })")
                         ->as_object());
}

struct TaskListFixture : CrmWindow {
    // Pass wait as false when a test must script more answers before the event loop runs, or when
    // the first load is itself under test.
    explicit TaskListFixture(QStringList rights = kAllRights, Reply lookups = lookupsReply(),
                             bool wait = true)
    {
        listAnswer = Reply::ok(taskRows());
        server.on("GET", kLookups, std::move(lookups));
        // The fallback reads listFor and listAnswer at the time of the request, so a test can
        // change either one after the page is up and the next reload gets the new answer. It
        // captures this, so the fixture has to stay at the address where it was built.
        server.setFallback([this](const RecordedRequest &r) -> std::optional<Reply> {
            if (r.method == "GET" && r.path == kTasks)
                return listFor ? listFor(r) : listAnswer;
            // Declines anything that is not a list load. A POST, PATCH or DELETE therefore needs
            // its own server.on() in the test that sends it.
            return std::nullopt;
        });
        page = new TasksPage(ModuleContext({}, std::move(rights)), u"admin/crm/tasks"_s, repo,
                             &window);
        page->resize(1200, 800);
        page->show();
        // QTRY_VERIFY returns from the function around it when it fails. Inside the lambda that
        // ends just the lambda, so the constructor still completes and the test runs on into its
        // own checks.
        if (wait)
            [this] { QTRY_VERIFY(table()); }();
    }
    // Looks the table up again on each call, so the one drawn after a reload is found. It can be
    // null while no table is visible, which is why waits that span a reload test the pointer
    // before asking for rowCount().
    WebTable *table() const { return visibleTable(page, u"tasksTable"_s); }
    // value(0) on an empty list gives nullptr, so a chip that is not shown comes back as null
    // rather than failing here.
    ChoiceChip *chip(const QString &name) const { return shown<ChoiceChip>(page, name).value(0); }
    // The order is fixed: indexes 0 to 2 are the scopes and 3 to 7 are statuses 0 to 4, so at(4)
    // is status 1. A missing chip adds an empty string, which keeps the later positions right.
    QStringList chipTexts() const
    {
        QStringList out;
        for (const QString &name : {u"scope-"_s, u"scope-mine"_s, u"scope-overdue"_s, u"status-0"_s,
                                    u"status-1"_s, u"status-2"_s, u"status-3"_s, u"status-4"_s})
            out << (chip(name) ? chip(name)->text() : QString());
        return out;
    }
    QAbstractButton *button(const QString &name) const { return shown(page, name).value(0); }
    QList<RecordedRequest> listLoads() const { return server.requestsTo("GET", kTasks); }
    // Joins the pairs in the order the request carried them, so a comparison also pins the
    // parameter order, as in "page=1&scope=mine". The result is empty when no list load has been
    // made.
    QString lastQuery() const
    {
        const auto loads = listLoads();
        if (loads.isEmpty())
            return {};
        QStringList pairs;
        for (const auto &[k, v] : loads.last().query)
            pairs << k + u'=' + v;
        return pairs.join(u'&');
    }
    // Skips hidden widgets, so null means that the person sees no such widget, even if the page
    // still owns one by that name.
    template<typename W>
    W *find(const QString &name) const
    {
        for (W *w : page->findChildren<W *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }

    Reply listAnswer;
    // When set, this decides the list answer from the request, and listAnswer is no longer read.
    std::function<Reply(const RecordedRequest &)> listFor;
    TasksPage *page = nullptr;
};

} // namespace

// Each slot builds its own window and server, so requests counted in one test never include those
// of another. The slots ending in _data supply the rows for the slot of the same name.
class TaskListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Notices are read without reference to a page, and some tests expect noticeText() to be
    // empty. One left over from the test before would make them fail.
    void cleanup() { hideSnack(); }
    void firstRequestsLeaveTogether();
    void rowsChipsAndPager();
    void emptyAnswerAndMissingCounts();
    void filtersReloadFromPageOne_data();
    void filtersReloadFromPageOne();
    void dropdownsTakeUpTheLookups();
    void toggleSendsOneOrFour_data();
    void toggleSendsOneOrFour();
    void statusMenuOffersTheOtherStatuses();
    void failedStatusChangeShowsItsMessage();
    void deleteAsksFirst();
    void lookupsFailureStaysUntilTheyArrive();
    void olderListAnswerIsDropped();
    void addAndEditThroughTheDialog();
    void permissions_data();
    void permissions();
    void demoData();
};

// With both answers held, the server can reach two held answers only if the page sends its second
// request without waiting for the first reply. A page that loaded one after the other would stop
// at 1 and time out.
void TaskListTest::firstRequestsLeaveTogether()
{
    CrmWindow w;
    w.server.on("GET", kLookups, lookupsReply().held());
    w.server.on("GET", kTasks, Reply::ok(taskRows()).held());
    auto *page =
        new TasksPage(ModuleContext({}, kAllRights), u"admin/crm/tasks"_s, w.repo, &w.window);
    page->show();
    QTRY_COMPARE(w.server.heldAnswers(), 2);
    QCOMPARE(w.server.requests().size(), 2);
    // Neither has been answered yet: counts read 0, the spinner turns, adding waits.
    QVERIFY(!CrmWindow::shown<QWidget>(page, u"loadingSpinner"_s).isEmpty());
    auto *add = page->findChild<QAbstractButton *>(u"addTaskButton"_s);
    QVERIFY(!add->isEnabled());
    QCOMPARE(page->findChild<ChoiceChip *>(u"scope-mine"_s)->text(), u"Của tôi (0)"_s);
    QCOMPARE(page->findChild<ChoiceChip *>(u"status-1"_s)->text(), u"Cần làm (0)"_s);
    w.server.release();
    QTRY_VERIFY(add->isEnabled());
    QTRY_VERIFY(visibleTable(page, u"tasksTable"_s));
    // Compares the raw target to show that unset filters are left out altogether, not sent as
    // empty parameters.
    QCOMPARE(w.server.requestsTo("GET", kTasks).at(0).rawTarget,
             QByteArray("/api/v1/crm/tasks?page=1"));
}

void TaskListTest::rowsChipsAndPager()
{
    TaskListFixture f;
    // "Đang làm (3)" comes from the string "3", and "Chờ phản hồi (0)" from a status that has no
    // count. The two chips that lift a filter carry no number.
    QCOMPARE(f.chipTexts(), (QStringList{u"Tất cả"_s, u"Của tôi (5)"_s, u"Quá hạn (2)"_s,
                                         u"Mọi trạng thái"_s, u"Cần làm (7)"_s, u"Đang làm (3)"_s,
                                         u"Chờ phản hồi (0)"_s, u"Hoàn tất (10)"_s}));
    QVERIFY(f.chip(u"scope-"_s)->chosen());
    QVERIFY(f.chip(u"status-0"_s)->chosen());
    WebTable *table = f.table();
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->cellText(0, 2), u"Hội nghị"_s);
    // Row 2 sends empty strings for project, assignee and due date, and each is drawn as a dash,
    // not as a blank cell.
    QCOMPARE(table->cellText(1, 2), u"-"_s);
    QCOMPARE(table->cellText(1, 3), u"-"_s);
    QCOMPARE(table->cellText(0, 4), u"Cao"_s);
    // Row 3 has no priority and reads as "Trung bình", the second of the four levels.
    QCOMPARE(table->cellText(2, 4), u"Trung bình"_s);
    QCOMPARE(table->cellText(0, 6), u"2025-03-01"_s);
    QCOMPARE(table->cellText(1, 6), u"-"_s);
    // Name cells: bold, struck through when done, the relation below.
    auto names = table->cellWidget(0, 1)->findChildren<QLabel *>();
    // findChildren lists siblings in the order they were added, so index 0 is the task name and
    // index 1 the relation under it. The type "company" becomes the prefix "Công ty: ".
    QCOMPARE(names.at(0)->text(), u"Gọi lại khách"_s);
    QVERIFY(!names.at(0)->font().strikeOut());
    QCOMPARE(names.at(1)->text(), u"Công ty: Biển Xanh"_s);
    // Row 2 has status 4, so its name is struck through. It has no relation, and then the label is
    // not created at all, rather than left empty.
    QVERIFY(table->cellWidget(1, 1)->findChild<QLabel *>(u"taskNameText"_s)->font().strikeOut());
    QVERIFY(!table->cellWidget(1, 1)->findChild<QLabel *>(u"taskRelText"_s));
    // A missing status reads as to do; the badge opens the menu.
    QCOMPARE(f.find<QToolButton>(u"statusMenu-3"_s)->text(), u"Cần làm"_s);
    // The toggle's tooltip names what a click will do: reopen for the finished row 2, complete for
    // row 3, which has no status.
    QCOMPARE(f.find<QToolButton>(u"done-2"_s)->toolTip(), u"Mở lại"_s);
    QCOMPARE(f.find<QToolButton>(u"done-3"_s)->toolTip(), u"Hoàn thành"_s);
    // The range follows the paging numbers, not the rows received: page 1 at 20 per page gives
    // 1–20 although three items came. 45 items at 20 per page need 3 pages.
    QCOMPARE(f.find<QLabel>(u"pagerRange"_s)->text(), u"Hiển thị 1–20 / 45"_s);
    QCOMPARE(f.find<QLabel>(u"pagerPage"_s)->text(), u"Trang 1 / 3"_s);
    QVERIFY(!f.button(u"prevPageButton"_s)->isEnabled());
    pressButton(f.button(u"nextPageButton"_s), u"nextPageButton"_s);
    QTRY_COMPARE(f.lastQuery(), u"page=2"_s);
}

// The first answer set the counts to 5, 2 and 7. After an answer with no rows they must fall to 0,
// so old numbers may not linger on the chips.
void TaskListTest::emptyAnswerAndMissingCounts()
{
    TaskListFixture f;
    f.listAnswer = pageReply(json::array(), 0);
    pressButton(f.button(u"reloadButton"_s), u"reloadButton"_s);
    // -1 stands for no table on show, so the wait ends on a table with no rows and not on a
    // missing one.
    QTRY_COMPARE(f.table() ? f.table()->rowCount() : -1, 0);
    QCOMPARE(f.chipTexts().mid(1, 2), (QStringList{u"Của tôi (0)"_s, u"Quá hạn (0)"_s}));
    QCOMPARE(f.chipTexts().at(4), u"Cần làm (0)"_s);
    // With a total of 0 the range starts at 0 instead of 1, yet the page count stays at 1, and
    // both pager buttons are off.
    QCOMPARE(f.find<QLabel>(u"pagerRange"_s)->text(), u"Hiển thị 0–0 / 0"_s);
    QCOMPARE(f.find<QLabel>(u"pagerPage"_s)->text(), u"Trang 1 / 1"_s);
    QVERIFY(!f.button(u"prevPageButton"_s)->isEnabled());
    QVERIFY(!f.button(u"nextPageButton"_s)->isEnabled());
}

// The action column takes three forms: a bare chip name, "search:" followed by the typed text, or
// a combo box name, a colon and the entry to choose. Chip names contain no colon, which is how the
// test tells them apart.
void TaskListTest::filtersReloadFromPageOne_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("query");
    QTest::newRow("mine") << u"scope-mine"_s << u"page=1&scope=mine"_s;
    QTest::newRow("overdue") << u"scope-overdue"_s << u"page=1&scope=overdue"_s;
    // Pressing the chip that is already chosen still reloads, and it takes the list back from page
    // 2 to page 1.
    QTest::newRow("the chosen chip again") << u"scope-"_s << u"page=1"_s;
    QTest::newRow("status 3") << u"status-3"_s << u"page=1&status=3"_s;
    QTest::newRow("every status") << u"status-0"_s << u"page=1"_s;
    // The spaces around the text are trimmed before it is sent. Text made up of blanks alone drops
    // q from the query.
    QTest::newRow("search") << u"search: Hội nghị "_s << u"page=1&q=Hội nghị"_s;
    QTest::newRow("blank search clears it") << u"search:   "_s << u"page=1"_s;
    QTest::newRow("priority") << u"priorityFilter:Khẩn cấp"_s << u"page=1&priority=4"_s;
    // The dropdowns send ids, not the text shown: "Tour Huế" has id 6 in the lookups, so the query
    // says project_id=6.
    QTest::newRow("project") << u"projectFilter:Tour Huế"_s << u"page=1&project_id=6"_s;
    QTest::newRow("assignee") << u"assigneeFilter:Nguyễn Thị Lan"_s << u"page=1&assigned=3"_s;
}

void TaskListTest::filtersReloadFromPageOne()
{
    QFETCH(QString, action);
    QFETCH(QString, query);
    TaskListFixture f;
    // Moves to page 2 first. Without this step, page=1 in the expected query would not show that a
    // filter resets the page.
    pressButton(f.button(u"nextPageButton"_s), u"nextPageButton"_s);
    QTRY_COMPARE(f.listLoads().size(), 2);
    if (action.startsWith(u"search:"_s)) {
        // mid(7) cuts off "search:", which is seven characters long, and keeps the blanks after it
        // for the page to trim. Return then submits the search.
        f.find<QLineEdit>(u"taskSearch"_s)->setText(action.mid(7));
        QTest::keyClick(f.find<QLineEdit>(u"taskSearch"_s), Qt::Key_Return);
    } else if (action.contains(u':')) {
        // Splits at the first colon: "priorityFilter:Khẩn cấp" gives the box name and then the
        // entry text.
        const QString box = action.section(u':', 0, 0);
        chooseText(f.find<QComboBox>(box), box, action.section(u':', 1));
    } else {
        pressButton(f.chip(action), action);
    }
    // The count is the first load, the move to page 2, and one reload for the filter.
    QTRY_COMPARE(f.listLoads().size(), 3);
    QCOMPARE(f.lastQuery(), query);
    // Search and dropdown actions name no chip, so there is none to find chosen.
    if (!action.contains(u':'))
        QTRY_VERIFY(f.chip(action)->chosen());
}

void TaskListTest::dropdownsTakeUpTheLookups()
{
    TaskListFixture f;
    auto entries = [&f](const QString &name) {
        QStringList out;
        auto *box = f.find<QComboBox>(name);
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    // The priority entries need no wait because they do not depend on the lookups answer.
    QCOMPARE(entries(u"priorityFilter"_s), (QStringList{u"Mọi mức ưu tiên"_s, u"Thấp"_s,
                                                        u"Trung bình"_s, u"Cao"_s, u"Khẩn cấp"_s}));
    // The fixture waited for the table, not for the lookups, so this comparison has to retry. The
    // staff come in the same answer as the projects, so the next one can compare at once.
    QTRY_COMPARE(entries(u"projectFilter"_s),
                 (QStringList{u"Mọi dự án"_s, u"Hội nghị"_s, u"Tour Huế"_s}));
    QCOMPARE(entries(u"assigneeFilter"_s),
             (QStringList{u"Mọi người phụ trách"_s, u"Nguyễn Thị Lan"_s}));
    // Filling the box must leave the entry for all projects selected; otherwise the box would show
    // a filter that the list does not use.
    QCOMPARE(f.find<QComboBox>(u"projectFilter"_s)->currentText(), u"Mọi dự án"_s);
}

// Status 4 goes back to 1, and the other rows go to 4. Row 3, with no status, counts as not done
// and so becomes 4.
void TaskListTest::toggleSendsOneOrFour_data()
{
    QTest::addColumn<QString>("toggle");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::newRow("doing becomes done") << u"done-1"_s << u"/1/status"_s << u"{\"status\":4}"_s;
    QTest::newRow("done becomes to do") << u"done-2"_s << u"/2/status"_s << u"{\"status\":1}"_s;
    QTest::newRow("no status becomes done") << u"done-3"_s << u"/3/status"_s << u"{\"status\":4}"_s;
}

void TaskListTest::toggleSendsOneOrFour()
{
    QFETCH(QString, toggle);
    QFETCH(QString, path);
    QFETCH(QString, body);
    TaskListFixture f;
    f.server.on("POST", kTasks + path, Reply::ok(json::object{}));
    QTest::mouseClick(f.find<QToolButton>(toggle), Qt::LeftButton);
    QTRY_COMPARE(f.server.requestsTo("POST", kTasks + path).size(), 1);
    QCOMPARE(f.server.requestsTo("POST", kTasks + path).at(0).bodyText(), body);
    // A successful change reloads the list with the same query and shows no notice.
    QTRY_COMPARE(f.listLoads().size(), 2);
    QCOMPARE(f.lastQuery(), u"page=1"_s);
    QCOMPARE(noticeText(), QString());
}

void TaskListTest::statusMenuOffersTheOtherStatuses()
{
    TaskListFixture f;
    auto *badge = f.find<QToolButton>(u"statusMenu-1"_s);
    QCOMPARE(badge->toolTip(), u"Đổi trạng thái"_s);
    // A click pops the menu up, with no event loop of its own.
    QTest::mouseClick(badge, Qt::LeftButton);
    QMenu *menu = nullptr;
    // The menu is looked up as a child of the badge, and it may not exist until the click has been
    // handled, so both its existence and its visibility are retried.
    QTRY_VERIFY((menu = badge->findChild<QMenu *>(u"statusMenu"_s)) && menu->isVisible());
    QStringList labels;
    QList<bool> enabled;
    for (QAction *a : menu->actions()) {
        labels << a->text();
        enabled << a->isEnabled();
    }
    QCOMPARE(labels, (QStringList{u"Cần làm"_s, u"Đang làm"_s, u"Chờ phản hồi"_s, u"Hoàn tất"_s}));
    // Row 1 has status 2, so the second entry is disabled: a task cannot be moved to the status it
    // already has.
    QCOMPARE(enabled, (QList<bool>{true, false, true, true}));
    f.server.on("POST", kTasks + u"/1/status"_s, Reply::ok(json::object{}));
    // An open popup grabs the mouse and keyboard. trigger() fires the action directly, so the menu
    // can be closed first.
    menu->close();
    menu->findChild<QAction *>(u"statusAction-3"_s)->trigger();
    QTRY_COMPARE(f.server.requestsTo("POST", kTasks + u"/1/status"_s).size(), 1);
    QCOMPARE(f.server.requestsTo("POST", kTasks + u"/1/status"_s).at(0).bodyText(),
             u"{\"status\":3}"_s);
    QTRY_COMPARE(f.listLoads().size(), 2);
}

void TaskListTest::failedStatusChangeShowsItsMessage()
{
    TaskListFixture f;
    f.server.on("POST", kTasks + u"/1/status"_s,
                Reply::fail(u"Không đổi được trạng thái"_s).held());
    // This pointer is used up to the end of the test. That works because a failed change does not
    // reload the list, so the row keeps its button.
    auto *toggle = f.find<QToolButton>(u"done-1"_s);
    QTest::mouseClick(toggle, Qt::LeftButton);
    // The toggle waits for the answer: a second click sends nothing more.
    QVERIFY(!toggle->isEnabled());
    // Waits until the request has reached the server, then checks the toggle again, so the lock is
    // shown to last for the whole time the request is out.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(!toggle->isEnabled());
    QTest::mouseClick(toggle, Qt::LeftButton);
    f.server.release();
    QTRY_COMPARE(noticeText(), u"Không đổi được trạng thái"_s);
    QVERIFY(noticeIsError());
    QVERIFY(toggle->isEnabled());
    QCOMPARE(f.server.requestsTo("POST", kTasks + u"/1/status"_s).size(), 1);
    // Still one list load: a failure leaves the rows as they were, and the toggle can be tried
    // again.
    QCOMPARE(f.listLoads().size(), 1);
}

void TaskListTest::deleteAsksFirst()
{
    TaskListFixture f;
    // Presses delete in the first row, checks that the question names the task, and answers it. It
    // returns after the dialog has gone, so it can be called twice in a row.
    const auto answer = [&f](bool yes) {
        pressButton(f.table()->cellWidget(0, 7)->findChild<QAbstractButton *>(u"deleteTask"_s),
                    u"deleteTask"_s);
        QDialog *d = nullptr;
        QTRY_VERIFY((d = f.dialog(u"confirmDialog"_s)));
        QCOMPARE(d->findChild<QLabel *>(u"confirmMessage"_s)->text(),
                 u"Xóa công việc \"Gọi lại khách\"?"_s);
        const QString name = yes ? u"confirmYes"_s : u"confirmNo"_s;
        pressButton(d->findChild<QAbstractButton *>(name), name);
        QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    };
    answer(false);
    // A request that should not exist can be ruled out only after it has had time to arrive.
    // Without this wait the check could pass before a wrongly sent DELETE was recorded.
    roundTrip(f);
    QVERIFY(f.server.requestsTo("DELETE", kTasks + u"/1"_s).isEmpty());
    f.server.on("DELETE", kTasks + u"/1"_s, Reply::ok());
    answer(true);
    QTRY_COMPARE(noticeText(), u"Đã xóa công việc."_s);
    QCOMPARE(f.server.requestsTo("DELETE", kTasks + u"/1"_s).size(), 1);
    QTRY_COMPARE(f.listLoads().size(), 2);
}

void TaskListTest::lookupsFailureStaysUntilTheyArrive()
{
    // The fixture does not wait here, so the second lookups answer is in place before the event
    // loop runs. The first request gets the failure and the reload gets the real lookups.
    TaskListFixture f(kAllRights, Reply::fail(u"Không tải được danh mục"_s, 500), false);
    f.server.on("GET", kLookups, lookupsReply());
    // The list arrives, but the lookups' failure stays above it.
    QTRY_COMPARE(f.listLoads().size(), 1);
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->rowCount(), 3);
    QTRY_COMPARE(visibleTexts(f.page, u"errorText"_s), QStringList{u"Không tải được danh mục"_s});
    // Waits until no request is out and checks the message again, so that a list answer arriving
    // after the failure is also shown not to clear it.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(visibleTexts(f.page, u"errorText"_s), QStringList{u"Không tải được danh mục"_s});
    auto *add = f.page->findChild<QAbstractButton *>(u"addTaskButton"_s);
    QVERIFY(!add->isEnabled());
    // Without the lookups a row opens no form.
    tapTableRow(f.table(), 0);
    // The reload asks again for them; whichever answers first, the failure goes.
    pressButton(f.button(u"reloadButton"_s), u"reloadButton"_s);
    QTRY_COMPARE(f.listLoads().size(), 2);
    // Checked after the reload has reached the server, so a form wrongly opened by the tap would
    // have had time to appear.
    QVERIFY(!f.dialog(u"taskForm"_s));
    QTRY_COMPARE(f.server.requestsTo("GET", kLookups).size(), 2);
    QTRY_VERIFY(add->isEnabled());
    QTRY_VERIFY(visibleTexts(f.page, u"errorText"_s).isEmpty());
    QTRY_VERIFY(noAnswerOut(f.api));
    QVERIFY(visibleTexts(f.page, u"errorText"_s).isEmpty());
    QTRY_VERIFY(f.table());
}

void TaskListTest::olderListAnswerIsDropped()
{
    TaskListFixture f;
    // The late answer is cut to one row, the same number as the newer one. Row counts therefore
    // cannot tell them apart, and the test ends by comparing the task name.
    json::object late = taskRows();
    late["items"].as_array().resize(1);
    // Holds the answer for scope=mine and answers any other list load at once, so the second
    // request overtakes the first.
    f.listFor = [late](const RecordedRequest &r) {
        if (r.queryValue(u"scope"_s) == u"mine")
            return Reply::ok(late).held();
        return pageReply(json::array{json::object{{"id", 9}, {"name", "Mới nhất"}}}, 1);
    };
    pressButton(f.chip(u"scope-mine"_s), u"scope-mine"_s);
    // The older request must be waiting on the server before the second chip is pressed; otherwise
    // the order of the two would not be certain.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    pressButton(f.chip(u"scope-overdue"_s), u"scope-overdue"_s);
    QTRY_COMPARE(f.listLoads().size(), 3);
    // The first load drew three rows, so a single row means that the newer answer is now on the
    // page.
    QTRY_COMPARE(f.table() ? f.table()->rowCount() : -1, 1);
    // The older answer comes last.
    f.server.release();
    // Waits until the released answer has come in. Reading the row earlier would pass even if the
    // page were about to draw the old one.
    QTRY_VERIFY(noAnswerOut(f.api));
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->cellWidget(0, 1)->findChild<QLabel *>(u"taskNameText"_s)->text(),
             u"Mới nhất"_s);
}

void TaskListTest::addAndEditThroughTheDialog()
{
    TaskListFixture f;
    f.server.on("POST", kTasks, Reply::ok(json::object{{"id", 30}}));
    pressButton(f.button(u"addTaskButton"_s), u"addTaskButton"_s);
    QDialog *form = nullptr;
    QTRY_VERIFY((form = f.dialog(u"taskForm"_s)));
    // The two projects from the lookups and one further entry.
    QCOMPARE(form->findChild<QComboBox *>(u"taskProject"_s)->count(), 3);
    form->findChild<QLineEdit *>(u"taskName"_s)->setText(u"Đặt xe"_s);
    pressButton(form->findChild<QAbstractButton *>(u"taskFormSave"_s), u"taskFormSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã tạo công việc."_s);
    QTRY_COMPARE(f.listLoads().size(), 2);
    // Clears the notice from creating, so the empty notice at the end speaks for the edit alone.
    hideSnack();

    f.server.on("PATCH", kTasks + u"/1"_s, Reply::ok(json::object{{"id", 1}}));
    // The reload may still be drawing. The tap needs the new table with its three rows in place.
    [&f] { QTRY_VERIFY(f.table() && f.table()->rowCount() == 3); }();
    tapTableRow(f.table(), 0);
    QTRY_VERIFY((form = f.dialog(u"taskForm"_s)));
    QCOMPARE(form->findChild<QLineEdit *>(u"taskName"_s)->text(), u"Gọi lại khách"_s);
    pressButton(form->findChild<QAbstractButton *>(u"taskFormSave"_s), u"taskFormSave"_s);
    // Saving the edit loads the list a third time, after the first load and the one that followed
    // creating. Unlike creating, it shows no notice.
    QTRY_COMPARE(f.listLoads().size(), 3);
    QCOMPARE(f.server.requestsTo("PATCH", kTasks + u"/1"_s).size(), 1);
    QCOMPARE(noticeText(), QString());
}

// The last row gives delete without edit, which shows that the rights are checked separately and
// that one does not bring in the other.
void TaskListTest::permissions_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("remove");
    QTest::newRow("every right") << kAllRights << true << true << true;
    QTest::newRow("read only") << QStringList() << false << false << false;
    QTest::newRow("delete only") << QStringList{u"crm.tasks.delete"_s} << false << false << true;
}

void TaskListTest::permissions()
{
    QFETCH(QStringList, rights);
    QFETCH(bool, add);
    QFETCH(bool, edit);
    QFETCH(bool, remove);
    TaskListFixture f(rights);
    // A control without its right is absent from view, not merely disabled, so these checks
    // compare against null.
    QCOMPARE(f.button(u"addTaskButton"_s) != nullptr, add);
    QCOMPARE(f.find<QToolButton>(u"done-1"_s) != nullptr, edit);
    QCOMPARE(f.find<QToolButton>(u"statusMenu-1"_s) != nullptr, edit);
    QCOMPARE(f.button(u"editTask"_s) != nullptr, edit);
    QCOMPARE(f.button(u"deleteTask"_s) != nullptr, remove);
    if (!edit) {
        // Without the edit right the status is plain cell text in column 5, where an editor gets
        // the badge with its menu.
        QCOMPARE(f.table()->cellText(0, 5), u"Đang làm"_s);
        tapTableRow(f.table(), 0);
        // A form the tap opened would stand before the reload after it.
        pressButton(f.button(u"reloadButton"_s), u"reloadButton"_s);
        QTRY_COMPARE(f.listLoads().size(), 2);
        QVERIFY(!f.dialog(u"taskForm"_s));
    }
}

void TaskListTest::demoData()
{
    // Declared before the window because the server's fallback holds a reference to it. Locals are
    // destroyed in reverse order, so the store outlasts the server that uses it.
    FixtureStore store(FixtureStore::demoFixturesDir());
    if (!store.exists())
        QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    CrmWindow w;
    w.server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
    auto *page = new TasksPage(demoContext(), u"admin/crm/tasks"_s, w.repo, &w.window);
    page->resize(1366, 768);
    page->show();
    QTRY_VERIFY(visibleTable(page, u"tasksTable"_s));
    QCOMPARE(visibleTable(page, u"tasksTable"_s)->rowCount(), 20);
    QCOMPARE(page->findChild<ChoiceChip *>(u"status-4"_s)->text(), u"Hoàn tất (8)"_s);
    QCOMPARE(page->findChild<ChoiceChip *>(u"scope-overdue"_s)->text(), u"Quá hạn (16)"_s);
    auto *add = page->findChild<QAbstractButton *>(u"addTaskButton"_s);
    QTRY_VERIFY(add->isEnabled());
    pressButton(CrmWindow::shown(page, u"nextPageButton"_s).value(0), u"nextPageButton"_s);
    // The second page holds 15 rows after a first page of 20, so the demo list has 35 tasks in
    // all. -1 covers the moment when no table is visible.
    QTRY_COMPARE(
        visibleTable(page, u"tasksTable"_s) ? visibleTable(page, u"tasksTable"_s)->rowCount() : -1,
        15);
    pressButton(add, u"addTaskButton"_s);
    QDialog *form = nullptr;
    QTRY_VERIFY((form = w.dialog(u"taskForm"_s)));
    QCOMPARE(form->findChild<QComboBox *>(u"taskProject"_s)->count(), 4);
    form->reject();
    // The dialog's waiter runs on from the event loop: let it end before the test does.
    QTRY_VERIFY(!w.dialog(u"taskForm"_s));
    QCoreApplication::sendPostedEvents();
    QTRY_VERIFY(noAnswerOut(w.api));
    // Looks up a fixture file for each request the page made, so a gap in the demo data fails with
    // the path that lacks one.
    for (const RecordedRequest &r : w.server.requests())
        QVERIFY2(!store.fileFor(r).isEmpty(), qPrintable(r.path));
}

// The test class is declared in a source file, so the moc output has to be included below it for
// its slots to be built.
QTEST_MAIN(TaskListTest)
#include "task_list_test.moc"
