// Every list page of the program, opened from the route table as the main window opens it (or
// from the screen table, as a page pushes it): its first load, an answer of the wrong shape, a
// refused load followed by a successful one, the delete of the last row of the last page, and a
// delete whose answer is lost. A new list page joins with one row of listPages() in list_rows.h.
#include "list_rows.h"
#include "lost_answer.h"

#include "auth/token_storage.h"
#include "core/base/api_client.h"
#include "core/base/event_counter.h"
#include "core/base/json_utils.h"
#include "core/base/key_value_store.h"
#include "core/kit/menu.h"
#include "modules/pms/hotel_selection.h"
#include "shell/route_context.h"
#include "shell/route_table.h"
#include "shell/screen_table.h"
#include "shell/session_repositories.h"
#include "support/notice_probe.h"
#include "support/route_page_context.h"
#include "support/test_server.h"
#include "support/widget_driver.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using namespace programtest;

namespace {

// Ids run without gaps from `first`, so a test can tell which row is which page's:
// rowsFrom(kPerPage + 1, 1) is the single row of page 2. A count of 0 gives an empty array, which
// stands for a page emptied by a delete.
json::array rowsFrom(qint64 first, qint64 count)
{
    json::array rows;
    for (qint64 id = first; id < first + count; ++id)
        rows.push_back(json::object{
            {"id", id}, {"name", "Mục " + std::to_string(id)}, {"status", 1}, {"is_active", 1}});
    return rows;
}

// Puts the same rows in the envelope that the page's repository reads, so one test body serves
// every shape. `page` goes out only in the paged and keyedPaged shapes, and `total` is left out of
// keyed and plain ones.
json::value answerOf(const ListRow &row, json::array rows, qint64 total, qint64 page)
{
    switch (row.shape) {
    case Shape::tourNested:
        return json::object{{"data", json::object{{"items", std::move(rows)},
                                                  {"pager", json::object{{"total", total},
                                                                         {"perPage", kPerPage}}}}}};
    case Shape::paged:
        return json::object{
            {"items", std::move(rows)}, {"total", total}, {"page", page}, {"per_page", kPerPage}};
    case Shape::keyed: {
        // A copy, because the row belongs to the shared table. The list is set after it and so
        // wins over an entry of the same key.
        json::object answer = row.also;
        answer[row.key] = std::move(rows);
        return answer;
    }
    case Shape::keyedPaged:
        return json::object{
            {row.key, std::move(rows)}, {"total", total}, {"page", page}, {"per_page", kPerPage}};
    case Shape::lastPage:
        // Rounded up: kPerPage + 1 rows make 2 pages, kPerPage rows make 1, and a total of 0 is
        // raised to 1.
        return json::object{{"data", std::move(rows)},
                            {"lastPage", std::max<qint64>(1, (total + kPerPage - 1) / kPerPage)}};
    case Shape::plain:
        // Leaves the switch for the return below it, which sends the bare array.
        break;
    }
    return rows;
}

// The role is left out altogether, not sent as an empty text, when the row names none.
json::object signedIn(const ListRow &row)
{
    json::object user{{"id", 1}, {"name", "Lan"}};
    if (!row.role.isEmpty())
        user["role"] = toJson(row.role);
    return user;
}

QCoro::Task<bool> noRefresh()
{
    co_return false;
}

// The main window's part for one page: the session's repositories over a test server that
// answers the lookups of every page with an empty object and the list as the test says.
struct Desk {
    using ListAnswer = std::function<Reply(const RecordedRequest &)>;

    // `row` is kept by reference, so it must outlive the desk; the rows of listPages() do. The
    // lambdas below write this->row because a plain `row` would mean the constructor's parameter,
    // which they do not capture.
    explicit Desk(const ListRow &row)
        : row(row), api(
                        server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repos(api), hotel(repos.pms, TokenStorage(&store)), ctx(signedIn(row), row.rights)
    {
        node.key = u"k"_s;
        node.label = u"Mục"_s;
        node.route = row.route;
        // The order of the checks matters: the list and the row's own lookups come before the
        // branch that answers any other GET with an empty object. Were that branch first, the list
        // would never be served.
        server.setFallback([this](const RecordedRequest &r) -> std::optional<Reply> {
            if (r.method == "GET" && r.path == this->row.path) {
                // Counted before `list` runs, so an answer that reads `lists` sees 1 during the
                // first load.
                ++lists;
                return list(r);
            }
            for (const auto &[path, answer] : this->row.loads)
                if (r.method == "GET" && r.path == path)
                    return Reply::ok(answer);
            // A POST gets the empty object only when the row names its path. Any other goes on to
            // the delete check, since some other method than DELETE may carry the removal.
            if (r.method == "GET" || (r.method == "POST" && this->row.posts.contains(r.path)))
                return Reply::ok(json::object{});
            // `deleted` is read when the request arrives, so a test may set it after building the
            // desk. The method is not compared; a GET has been answered above and cannot get here.
            if (!this->row.removePath.isEmpty() && r.path == this->row.removePath.arg(deleted)) {
                // Set even when `removeAnswer` is a lost one: the server has acted, whatever the
                // page gets to hear.
                removed = true;
                return removeAnswer;
            }
            return std::nullopt;
        });
        window.resize(1280, 800);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        list = [this](const RecordedRequest &) {
            return Reply::ok(answerOf(this->row, rowsFrom(1, 2), 2, 1));
        };
    }
    // Runs before any member is destroyed. Rejecting the dialogs ends the waits on them, and the
    // posted events let what follows those waits run while the window and the repositories still
    // stand.
    ~Desk()
    {
        for (QDialog *d : window.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        QCoreApplication::sendPostedEvents();
    }

    // A failed QVERIFY here returns from open() alone; the test that called it runs on to its own
    // checks.
    void open()
    {
        const RouteContext context = routePageContext(ctx, node, row.route, repos, hotel, tick);
        // A screen of the screen table shows record 1.
        const ScreenEntry *screen = ScreenTable::standard().find(row.route);
        // The screen table is asked first, and the route table only for a route it does not have.
        QWidget *page =
            screen ? screen->build(context, 1) : RouteTable::standard().content(&context);
        QVERIFY(page);
        // The layout makes the page a child of `window`, which then owns it and lets the lookups
        // by name find its widgets.
        window.layout()->addWidget(page);
        // Shown before the tab is pressed, because press() waits for a visible button.
        window.show();
        if (!row.tab.isEmpty())
            press(row.tab);
    }

    // Searches the whole tree under the window and passes over hidden matches, such as a widget of
    // the same name on a tab that is not in front.
    template<typename W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *w : window.findChildren<W *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Counts what is on screen, in the way the page draws its list. -1 means no list is shown,
    // which a wait for a number of rows cannot take for an empty table.
    int tableRows() const
    {
        // A row that names an item is counted only this way; it never falls through to the table,
        // grid or card counts.
        if (!row.item.isEmpty()) {
            QWidget *list = shown(row.table);
            if (!list)
                return -1;
            int items = 0;
            for (QWidget *w : list->findChildren<QWidget *>(row.item))
                items += w->isVisible() ? 1 : 0;
            return items;
        }
        if (auto *table = shown<WebTable>(row.table))
            return table->rowCount();
        // A painted grid tells how many tiles it shows.
        if (QWidget *grid = shown(row.table); grid && grid->property("count").isValid())
            return grid->property("count").toInt();
        // A board shows each row as a card of its own.
        int cards = 0;
        for (QWidget *card : window.findChildren<QWidget *>(row.table))
            if (card->isVisible() && !qobject_cast<WebTable *>(card))
                ++cards;
        // No visible card gives -1 and not 0: an empty board cannot be told from one that is
        // absent.
        return cards > 0 ? cards : -1;
    }
    QString error() const
    {
        auto *label = shown<QLabel>(u"errorText"_s);
        return label ? label->text() : QString();
    }
    // The `index`-th visible button named `name`.
    QAbstractButton *button(const QString &name, int index) const
    {
        for (QAbstractButton *b : window.findChildren<QAbstractButton *>(name))
            if (b->isVisible() && index-- == 0)
                return b;
        return nullptr;
    }
    void press(const QString &name, int index = 0)
    {
        QTRY_VERIFY2(button(name, index), qPrintable(name));
        // Looked up anew, as the wait above runs the event loop and the page may have rebuilt its
        // buttons meanwhile.
        pressButton(button(name, index), name);
    }

    const ListRow &row;
    // The members are built in this order and destroyed in reverse: the client needs the server's
    // address, the repositories the client, and the window with its pages goes before all of them.
    TestServer server;
    MemoryKeyValueStore store;
    ApiClient api;
    SessionRepositories repos;
    HotelSelection hotel;
    EventCounter tick;
    ModuleContext ctx;
    MenuNode node;
    QWidget window;
    ListAnswer list;
    int lists = 0;
    // The id put into removePath; a test that deletes must set it to the row it presses, as ids
    // start at 1.
    qint64 deleted = 0;
    Reply removeAnswer = Reply::ok(json::object{});
    bool removed = false;
};

// The index is the place in listPages() itself, so it stays right when rows without a delete are
// skipped.
void addRows(bool pagedWithDelete)
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < listPages().size(); ++i)
        if (!pagedWithDelete || !listPages().at(i).remove.isEmpty())
            QTest::newRow(listPages().at(i).name) << i;
}

} // namespace

class ListPagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyRouteOfTheTableOpensItsPage();
    void firstLoadShowsTheRows_data() { addRows(false); }
    void firstLoadShowsTheRows();
    void wrongShapeAnswerIsShownAsAFailure_data() { addRows(false); }
    void wrongShapeAnswerIsShownAsAFailure();
    void refusedLoadThenReloadShowsTheRows_data() { addRows(false); }
    void refusedLoadThenReloadShowsTheRows();
    void deletingTheLastRowOfTheLastPageShowsThePageBefore_data() { addRows(true); }
    void deletingTheLastRowOfTheLastPageShowsThePageBefore();
    void deleteWhoseAnswerIsLostIsHeldUntilTheListLoaded_data();
    void deleteWhoseAnswerIsLostIsHeldUntilTheListLoaded();
};

void ListPagesTest::everyRouteOfTheTableOpensItsPage()
{
    for (const ListRow &row : listPages()) {
        const RouteEntry *entry = RouteTable::standard().find(row.route);
        QVERIFY2((entry && entry->build) || ScreenTable::standard().find(row.route), row.name);
    }
}

void ListPagesTest::firstLoadShowsTheRows()
{
    QFETCH(int, index);
    Desk d(listPages().at(index));
    d.open();
    QTRY_COMPARE(d.tableRows(), 2);
    QVERIFY(!d.shown(u"loadingSpinner"_s));
    QVERIFY(!d.shown(u"errorCard"_s));
}

void ListPagesTest::wrongShapeAnswerIsShownAsAFailure()
{
    QFETCH(int, index);
    Desk d(listPages().at(index));
    // Valid JSON sent with a success status, but a text is neither an object nor an array and so
    // fits none of the shapes.
    d.list = [](const RecordedRequest &) { return Reply::ok(json::value("không phải danh sách")); };
    d.open();
    // Told as a failure (its wording is the repository's), never a spinner left running.
    QTRY_VERIFY(!d.error().isEmpty());
    QVERIFY(!d.shown(u"loadingSpinner"_s));
    QVERIFY(!d.shown(d.row.table));
}

void ListPagesTest::refusedLoadThenReloadShowsTheRows()
{
    QFETCH(int, index);
    const ListRow &row = listPages().at(index);
    Desk d(row);
    d.list = [&d, &row](const RecordedRequest &) {
        // Only the first load is refused; the count already includes the request being answered.
        if (d.lists == 1)
            return Reply::fail(u"Không có quyền xem"_s, 403);
        return Reply::ok(answerOf(row, rowsFrom(1, 2), 2, 1));
    };
    d.open();
    QTRY_COMPARE(d.error(), u"Không có quyền xem"_s);
    QVERIFY(!d.shown(u"loadingSpinner"_s));
    d.press(u"retryButton"_s);
    QTRY_COMPARE(d.tableRows(), 2);
    QVERIFY(!d.shown(u"errorCard"_s));
}

void ListPagesTest::deletingTheLastRowOfTheLastPageShowsThePageBefore()
{
    QFETCH(int, index);
    const ListRow &row = listPages().at(index);
    Desk d(row);
    QList<qint64> asked;
    // The one row of page 2, whose id follows the kPerPage rows of page 1.
    d.deleted = kPerPage + 1;
    d.list = [&d, &row, &asked](const RecordedRequest &r) {
        // A request without a page number reads as 0 and gets page 1 below.
        const qint64 page = r.queryValue(u"page"_s).toLongLong();
        asked << page;
        // The total drops from two pages' worth to exactly one once the delete has arrived, so
        // page 2 is then empty and past the end.
        const qint64 total = d.removed ? kPerPage : kPerPage + 1;
        if (page == 2)
            return Reply::ok(answerOf(row, rowsFrom(kPerPage + 1, d.removed ? 0 : 1), total, 2));
        return Reply::ok(answerOf(row, rowsFrom(1, kPerPage), total, 1));
    };
    d.open();
    QTRY_COMPARE(d.tableRows(), int(kPerPage));
    d.press(row.next, row.nextIndex);
    QTRY_COMPARE(d.tableRows(), 1);
    d.press(row.remove);
    QTRY_VERIFY(d.shown<QDialog>(u"confirmDialog"_s));
    pressButton(d.shown<QDialog>(u"confirmDialog"_s)->findChild<QAbstractButton *>(u"confirmYes"_s),
                u"confirmYes"_s);
    QTRY_VERIFY(d.removed);
    // Page 2 came back empty: the page before is shown in its place.
    QTRY_COMPARE(d.tableRows(), int(kPerPage));
    QCOMPARE(asked.last(), qint64(1));
    // The request before the last was for page 2. A page that reads its own page again after the
    // delete asks 1, 2, 2, 1.
    QCOMPARE(asked.mid(asked.size() - 2, 1), QList<qint64>{2});
}

void ListPagesTest::deleteWhoseAnswerIsLostIsHeldUntilTheListLoaded_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("loss");
    for (int i = 0; i < listPages().size(); ++i) {
        if (listPages().at(i).remove.isEmpty())
            continue;
        // Each page with a delete gets one run per loss; the enum travels as an int and is cast
        // back in the test.
        for (const auto &[loss, words] : losses())
            QTest::addRow("%s, %s", listPages().at(i).name, words) << i << int(loss);
    }
}

// The first row's delete whose answer is lost after the server acted: one request, the page says
// the change may have been saved and loads the list again, and no row's delete is offered until
// that load answered.
void ListPagesTest::deleteWhoseAnswerIsLostIsHeldUntilTheListLoaded()
{
    QFETCH(int, index);
    QFETCH(int, loss);
    const ListRow &row = listPages().at(index);
    Desk d(row);
    d.deleted = 1;
    d.removeAnswer = lostAnswer(Loss(loss));
    d.list = [&d, &row](const RecordedRequest &) {
        Reply rows = Reply::ok(answerOf(row, rowsFrom(1, 2), 2, 1));
        if (d.lists > 1)
            rows.held(); // the reload after the delete, until the test has looked
        return rows;
    };
    d.open();
    QTRY_COMPARE(d.tableRows(), 2);
    d.press(row.remove);
    QTRY_VERIFY(d.shown<QDialog>(u"confirmDialog"_s));
    pressButton(d.shown<QDialog>(u"confirmDialog"_s)->findChild<QAbstractButton *>(u"confirmYes"_s),
                u"confirmYes"_s);
    QTRY_VERIFY(d.removed);
    // A missing or hidden button counts as not offered, just like a disabled one, so a page may
    // hold its delete either way.
    const auto offered = [&d, &row] {
        QAbstractButton *remove = d.button(row.remove, 0);
        return remove && remove->isEnabled();
    };
    bool said = false;
    // `said` is kept across polls because the notice may be gone by the time the list is asked for
    // again.
    QTRY_VERIFY2((said = said || saysMaybeSaved(), d.lists > 1), "the list loads again");
    // The reload is counted while its answer is still being made; this waits until that answer is
    // really held, so the check below looks at a page still loading.
    QTRY_VERIFY(d.server.heldAnswers() > 0);
    QVERIFY2(!offered(), "a delete is offered before the list loaded again");
    d.server.release();
    // The assignment stands first so that it runs on every poll, and `said` then picks which half
    // of the condition the failure message names.
    QTRY_VERIFY2((said = said || saysMaybeSaved()) && offered(),
                 said ? "no delete is offered once the list loaded again"
                      : "it does not say the change may have been saved");
    // Counts requests to the delete path of record 1 over the whole test, so a second one sent at
    // any point, even after the release, shows here.
    const auto deletes =
        std::count_if(d.server.requests().cbegin(), d.server.requests().cend(),
                      [&row](const RecordedRequest &r) { return r.path == row.removePath.arg(1); });
    QCOMPARE(deletes, 1);
}

QTEST_MAIN(ListPagesTest)
#include "list_pages_test.moc"
