/*
 * Drives the booking groups list page against a scripted HTTP server and checks what a user would
 * see and which requests go out. Most tests script the server's replies, open the page on a page
 * stack through Fixture, wait with QTRY macros because loading is asynchronous, then read labels,
 * buttons and table cells back by object name. Replies have to be registered before the page
 * opens, since opening it starts the first load. A held reply freezes the page between request and
 * answer, so that the states in between can be examined. Two tests need no page and check the
 * status and type label functions directly.
 */
#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/frames/form_header.h"
#include "core/kit/web_table.h"
#include "modules/pms/groups/booking_group_detail_page.h"
#include "modules/pms/groups/booking_group_tables.h"
#include "modules/pms/groups/booking_groups_page.h"
#include "modules/pms/pms_repository.h"
#include "support/client_wait.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/type_keys.h"
#include "support/widget_driver.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kGroups = u"/api/v1/pms/booking-groups"_s;

// Serves both as a list row and as the detail answer for id 31, so the id has to match the "/31"
// path used when a row is opened.
json::object tourGroup()
{
    return {{"id", 31},
            {"group_code", "GRP-0031"},
            {"group_name", "Đoàn Vietravel — Tết"},
            {"agency_name", "Vietravel"},
            {"contact_person", "Chị Mai"},
            {"arrival_date", "2026-12-30"},
            {"departure_date", "2027-01-02"},
            {"expected_pax", 24},
            {"bookings_count", 8},
            {"status", "confirmed"}};
}

// A group with nothing but a name and an arrival, in a status the console does not know.
json::object bareGroup()
{
    // Mixes the ways a field can be unusable: agency_name is present but empty, expected_pax is
    // text instead of a number, and contact_person, departure_date and bookings_count are absent.
    return {{"id", 32},
            {"group_code", "GRP-0032"},
            {"group_name", "Khách lẻ ghép"},
            {"agency_name", ""},
            {"arrival_date", "2027-01-08"},
            {"expected_pax", "nhiều"},
            {"status", "checked_in"}};
}

// Builds one page of the list answer. A negative total means "as many as there are items"; an
// explicit one lets a single row stand for a longer list, for example one item with total 45.
Reply listReply(json::array items, qint64 total = -1, qint64 page = 1, qint64 perPage = 20)
{
    // Counted before items is moved into the reply, because the size of a moved-from array can't
    // be relied on.
    const qint64 count = qint64(items.size());
    return Reply::ok(json::object{{"items", std::move(items)},
                                  {"total", total < 0 ? count : total},
                                  {"page", page},
                                  {"per_page", perPage}});
}

// A coroutine that finishes at once with false, for the client callback that expects a task.
QCoro::Task<bool> noRefresh()
{
    co_return false;
}

// Member order matters. The server comes first because the client needs its base URL, and the
// repository needs the client. Destruction runs in reverse, so the stack and its widgets go while
// the repository, client and server still exist.
struct Fixture {
    explicit Fixture(QStringList permissions = {u"pms.groups.view"_s, u"pms.groups.create"_s})
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repo(api), permissions(std::move(permissions))
    {
        // The same 3 that firstLoadAsksForPageOne expects back as hotel_id in the query.
        repo.setHotelId(3);
        stack.resize(1400, 900);
        stack.setFirstPage(new QWidget);
        stack.show();
    }
    // This body runs before any member is destroyed, so the stack, repository and client are all
    // still there for whatever the closing dialogs resume.
    ~Fixture()
    {
        for (QDialog *d : stack.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        // Their waits run on from the event loop: let them end while the window stands.
        QCoreApplication::sendPostedEvents();
    }

    // Returns without waiting for the push or the first load to finish, so callers must wait for
    // the table, a label or a held answer before checking anything.
    BookingGroupsPage *open()
    {
        page = new BookingGroupsPage(repo, ModuleContext({}, permissions));
        runDetached(push(&stack, page));
        return page;
    }
    // Static with plain pointer parameters: they are copied into the coroutine frame, so the
    // running task holds no reference to the Fixture.
    static QCoro::Task<> push(PageStack *stack, QWidget *page) { co_await stack->push(page); }

    // Finds a child whether or not it is visible, unlike table(), label() and button(). A null
    // result therefore means that no such child exists, or that the page itself is gone.
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return page ? page->findChild<T *>(name) : nullptr;
    }
    // The table on screen (not one on its way out).
    WebTable *table() const
    {
        for (auto *t : page->findChildren<WebTable *>(u"groupsTable"_s))
            if (t->isVisible())
                return t;
        return nullptr;
    }
    // Gives an empty string when no visible label has the name, which lets a test compare with
    // QString() to show that a message is no longer on screen.
    QString label(const QString &name) const
    {
        for (auto *l : page->findChildren<QLabel *>(name))
            if (l->isVisible())
                return l->text();
        return {};
    }
    QAbstractButton *button(const QString &name) const
    {
        for (auto *b : page->findChildren<QAbstractButton *>(name))
            if (b->isVisible())
                return b;
        return nullptr;
    }
    void click(const QString &name) const { pressButton(button(name), name); }
    // Clicks with real mouse coordinates. The row's rectangle is in the table's coordinates while
    // the click goes to the body widget, so the y value is mapped across first; x is simply the
    // middle of the body.
    void tapRow(int row) const
    {
        WebTable *t = table();
        QVERIFY(t);
        const QPoint at(t->body()->width() / 2,
                        t->body()->mapFrom(t, t->rowRect(row).center()).y());
        QTest::mouseClick(t->body(), Qt::LeftButton, {}, at);
    }
    // The number of entries is the number of list loads so far, which is how the tests tell a
    // reload from no reload.
    QList<RecordedRequest> lists() const { return server.requestsTo("GET", kGroups); }

    TestServer server;
    ApiClient api;
    PmsRepository repo;
    QStringList permissions;
    PageStack stack;
    QPointer<BookingGroupsPage> page;
};

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot of the same name without that ending. Tests that need a page build their own
// Fixture, so no page or server state passes from one to the next.
class BookingGroupsPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstLoadAsksForPageOne();
    void rowsShowTheGroups();
    void statusTable_data();
    void statusTable();
    void typeLabels();
    void pager_data();
    void pager();
    void pagerMovesAndReloadKeepsPage();
    void reloadKeepsTableUntilAnswer();
    void errorShowsOverTableUntilLoadSucceeds();
    void createNeedsPermission_data();
    void createNeedsPermission();
    void formReloadsOnlyWhenSaved_data();
    void formReloadsOnlyWhenSaved();
    void rowOpensDetailAndReloadsWhenItCloses();
    void answerAfterCloseIsDropped();
    void demoFixturesFitThePage();
};

// The answer is held so that the progress bar can be seen before any table exists; releasing it
// must then bring up the table with no second request.
void BookingGroupsPageTest::firstLoadAsksForPageOne()
{
    Fixture f;
    f.server.on("GET", kGroups, listReply(json::array{tourGroup()}).held());
    f.open();
    // Only the first load shows progress.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTRY_VERIFY(f.find<QProgressBar>(u"loadingSpinner"_s) &&
                f.find<QProgressBar>(u"loadingSpinner"_s)->isVisible());
    QVERIFY(!f.table());
    f.server.release();
    QTRY_VERIFY(f.table());
    QCOMPARE(f.lists().size(), 1);
    const RecordedRequest r = f.lists().first();
    // Compares the whole query in order, so an added, missing or reordered parameter fails here.
    QCOMPARE(r.query,
             (QList<QPair<QString, QString>>{{u"hotel_id"_s, u"3"_s}, {u"page"_s, u"1"_s}}));
    QCOMPARE(f.page->findChild<FormHeader *>()->titleLabel()->text(), u"Đặt phòng theo đoàn"_s);
    QCOMPARE(f.button(u"reloadButton"_s)->accessibleName(), u"Tải lại"_s);
}

void BookingGroupsPageTest::rowsShowTheGroups()
{
    Fixture f;
    f.server.on("GET", kGroups, listReply(json::array{tourGroup(), bareGroup()}));
    f.open();
    QTRY_VERIFY(f.table());
    WebTable *t = f.table();
    QStringList headings;
    for (const WebCol &c : t->columns())
        headings << c.label;
    QCOMPARE(headings,
             (QStringList{u"Mã"_s, u"Tên nhóm"_s, u"Đại lý / Công ty"_s, u"Người liên hệ"_s,
                          u"Ngày đến – đi"_s, u"Khách"_s, u"Booking"_s, u"Trạng thái"_s}));
    QCOMPARE(t->rowCount(), 2);
    const QStringList first{u"GRP-0031"_s,
                            u"Đoàn Vietravel — Tết"_s,
                            u"Vietravel"_s,
                            u"Chị Mai"_s,
                            u"2026-12-30 → 2027-01-02"_s,
                            u"24"_s,
                            u"8"_s,
                            u"Đã xác nhận"_s};
    // What bareGroup turns into: the empty agency and the absent contact both show "-", the
    // missing departure leaves the arrow with nothing after it, and both the text "nhiều" and the
    // absent booking count become 0. The unknown status is shown as it came.
    const QStringList second{u"GRP-0032"_s, u"Khách lẻ ghép"_s, u"-"_s,
                             u"-"_s,        u"2027-01-08 → "_s, u"0"_s,
                             u"0"_s,        u"checked_in"_s};
    for (int c = 0; c < 8; ++c) {
        QCOMPARE(t->cellText(0, c), first.at(c));
        QCOMPARE(t->cellText(1, c), second.at(c));
    }
    // The code is painted in its own font, not made a widget per row.
    const WebCell *code = t->cellAt(0, 0);
    QVERIFY(code && code->font());
    QVERIFY(!t->cellWidget(0, 0));
    // Whatever "monospace" resolves to on this machine, the face drawn is fixed pitch: an "i"
    // and an "M" take the same advance.
    const QFontInfo drawn(*code->font());
    // On failure the message names the font family that was actually chosen, since that differs
    // between machines.
    QVERIFY2(drawn.fixedPitch(), qPrintable(drawn.family()));
    const QFontMetrics metrics(*code->font());
    QCOMPARE(metrics.horizontalAdvance(u'i'), metrics.horizontalAdvance(u'M'));
}

void BookingGroupsPageTest::statusTable_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    QTest::addColumn<quint32>("color");
    // Colours are written as alpha, red, green, blue. The u suffix makes each literal match the
    // quint32 column, because Qt Test checks the type of the data streamed in.
    QTest::newRow("draft") << u"draft"_s << u"Nháp"_s << 0xFF6C757Du;
    QTest::newRow("tentative") << u"tentative"_s << u"Tạm giữ"_s << 0xFFFFC107u;
    QTest::newRow("confirmed") << u"confirmed"_s << u"Đã xác nhận"_s << 0xFF28A745u;
    QTest::newRow("cancelled") << u"cancelled"_s << u"Đã hủy"_s << 0xFFDC3545u;
    // An unknown status shares its grey with draft, so only the label tells the two apart.
    QTest::newRow("unknown shows raw, grey") << u"checked_in"_s << u"checked_in"_s << 0xFF6C757Du;
    QTest::newRow("keys are case-sensitive") << u"Confirmed"_s << u"Confirmed"_s << 0xFF6C757Du;
}

void BookingGroupsPageTest::statusTable()
{
    QFETCH(QString, key);
    QFETCH(QString, label);
    QFETCH(quint32, color);
    QCOMPARE(groupStatusLabel(key), label);
    QCOMPARE(groupStatusColor(key).rgba(), QRgb(color));
}

// The key order is part of the check. A type outside the table, such as "wedding", comes back
// unchanged as its own label.
void BookingGroupsPageTest::typeLabels()
{
    QStringList keys;
    for (const auto &[key, label] : groupTypes())
        keys << key;
    QCOMPARE(keys, (QStringList{u"agency"_s, u"corporate"_s, u"tour_operator"_s, u"event"_s,
                                u"other"_s}));
    QCOMPARE(groupTypeLabel(u"tour_operator"_s), u"Công ty lữ hành"_s);
    QCOMPARE(groupTypeLabel(u"wedding"_s), u"wedding"_s);
}

// The page count is the total divided by the page size, rounded up: 45 / 20 gives 3. Page 3 starts
// at 2 × 20 + 1 = 41 and would end at 60, but is cut to the total, 45. An empty list still counts
// as page 1 of 1, with the range 0–0.
void BookingGroupsPageTest::pager_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<qint64>("perPage");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("pageText");
    QTest::addColumn<bool>("prev");
    QTest::addColumn<bool>("next");
    // The ll suffix is needed because the columns are qint64 and a plain int would not match their
    // type.
    QTest::newRow("nothing") << 0ll << 1ll << 20ll << u"Hiển thị 0–0 / 0"_s << u"Trang 1 / 1"_s
                             << false << false;
    QTest::newRow("first of three")
        << 45ll << 1ll << 20ll << u"Hiển thị 1–20 / 45"_s << u"Trang 1 / 3"_s << false << true;
    QTest::newRow("middle") << 45ll << 2ll << 20ll << u"Hiển thị 21–40 / 45"_s << u"Trang 2 / 3"_s
                            << true << true;
    QTest::newRow("last, partly filled")
        << 45ll << 3ll << 20ll << u"Hiển thị 41–45 / 45"_s << u"Trang 3 / 3"_s << true << false;
    // A total that exactly fills the page gives a single page, with no empty second one to move
    // to.
    QTest::newRow("server's page size")
        << 10ll << 1ll << 10ll << u"Hiển thị 1–10 / 10"_s << u"Trang 1 / 1"_s << false << false;
}

void BookingGroupsPageTest::pager()
{
    QFETCH(qint64, total);
    QFETCH(qint64, page);
    QFETCH(qint64, perPage);
    QFETCH(QString, range);
    QFETCH(QString, pageText);
    QFETCH(bool, prev);
    QFETCH(bool, next);
    Fixture f;
    json::array items;
    if (total > 0)
        items.push_back(tourGroup());
    // At most one row is sent whatever the total, so a range such as 21–40 can't come from
    // counting rows. It has to follow the total, page and per_page in the answer, even where that
    // page is not the one first asked for.
    f.server.on("GET", kGroups, listReply(items, total, page, perPage));
    f.open();
    QTRY_VERIFY(f.table());
    QCOMPARE(f.label(u"pagerRange"_s), range);
    QCOMPARE(f.label(u"pagerPage"_s), pageText);
    QCOMPARE(f.button(u"prevPageButton"_s)->isEnabled(), prev);
    QCOMPARE(f.button(u"nextPageButton"_s)->isEnabled(), next);
}

void BookingGroupsPageTest::pagerMovesAndReloadKeepsPage()
{
    Fixture f;
    // Registered in the order the page will ask: first load, next, reload, previous. The differing
    // rows and page numbers show which answer is on screen.
    f.server.on("GET", kGroups, listReply(json::array{tourGroup()}, 45, 1));
    f.server.on("GET", kGroups, listReply(json::array{bareGroup()}, 45, 2));
    f.server.on("GET", kGroups, listReply(json::array{bareGroup()}, 45, 2));
    f.server.on("GET", kGroups, listReply(json::array{tourGroup()}, 45, 1));
    f.open();
    QTRY_COMPARE(f.label(u"pagerPage"_s), u"Trang 1 / 3"_s);
    f.click(u"nextPageButton"_s);
    QTRY_COMPARE(f.label(u"pagerPage"_s), u"Trang 2 / 3"_s);
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"2"_s);
    QCOMPARE(f.table()->cellText(0, 0), u"GRP-0032"_s);
    // The refresh button loads the same page again.
    f.click(u"reloadButton"_s);
    QTRY_COMPARE(f.lists().size(), 3);
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"2"_s);
    // A recorded request doesn't mean its answer has been handled, so wait until the button is
    // visible and enabled; a click on a disabled button would do nothing.
    QTRY_VERIFY(f.button(u"prevPageButton"_s) && f.button(u"prevPageButton"_s)->isEnabled());
    f.click(u"prevPageButton"_s);
    QTRY_COMPARE(f.label(u"pagerPage"_s), u"Trang 1 / 3"_s);
    QCOMPARE(f.lists().size(), 4);
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"1"_s);
}

// The second answer is held, which keeps the reload pending while the old table is checked.
void BookingGroupsPageTest::reloadKeepsTableUntilAnswer()
{
    Fixture f;
    f.server.on("GET", kGroups, listReply(json::array{tourGroup()}));
    f.server.on("GET", kGroups, listReply(json::array{tourGroup(), bareGroup()}).held());
    f.open();
    QTRY_VERIFY(f.table());
    f.click(u"reloadButton"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.lists().size(), 2);
    // Lets the page handle whatever is queued after the request, so the checks below don't pass
    // merely because nothing has run yet.
    QCoreApplication::processEvents();
    QVERIFY(f.table());
    QCOMPARE(f.table()->rowCount(), 1);
    // Uses find(), which ignores visibility: during a reload the progress bar must not exist at
    // all, not just be hidden.
    QVERIFY(!f.find<QProgressBar>(u"loadingSpinner"_s));
    f.server.release();
    // The expression gives 0 while no table is visible, so the retry copes with the old table
    // being replaced by the new one.
    QTRY_COMPARE(f.table() ? f.table()->rowCount() : 0, 2);
}

// Three loads in a row: one succeeds, one fails with 503, one succeeds. The failure must add its
// message without taking the old rows away, and the next success must remove the message.
void BookingGroupsPageTest::errorShowsOverTableUntilLoadSucceeds()
{
    Fixture f;
    f.server.on("GET", kGroups, listReply(json::array{tourGroup()}));
    f.server.on("GET", kGroups, Reply::fail(u"Máy chủ bận"_s, 503));
    f.server.on("GET", kGroups, listReply(json::array{bareGroup()}));
    f.open();
    QTRY_VERIFY(f.table());
    f.click(u"reloadButton"_s);
    QTRY_COMPARE(f.label(u"errorText"_s), u"Máy chủ bận"_s);
    // The message comes from the server, so any markup in it has to appear as literal characters
    // and not be rendered.
    QCOMPARE(f.find<QLabel>(u"errorText"_s)->textFormat(), Qt::PlainText);
    // The groups already shown stay under the error, with the reload to try again.
    QVERIFY(f.table());
    QCOMPARE(f.table()->rowCount(), 1);
    QCOMPARE(f.table()->cellText(0, 0), u"GRP-0031"_s);
    QVERIFY(f.button(u"reloadButton"_s));
    f.click(u"reloadButton"_s);
    QTRY_COMPARE(f.table() ? f.table()->cellText(0, 0) : QString(), u"GRP-0032"_s);
    QCOMPARE(f.label(u"errorText"_s), QString());
}

void BookingGroupsPageTest::createNeedsPermission_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<bool>("offered");
    QTest::newRow("view only") << QStringList{u"pms.groups.view"_s} << false;
    QTest::newRow("create") << QStringList{u"pms.groups.view"_s, u"pms.groups.create"_s} << true;
    // This row lacks pms.groups.view as well, and the test still waits for a table, so the list is
    // expected to load without that right.
    QTest::newRow("other module's create") << QStringList{u"pms.bookings.create"_s} << false;
}

void BookingGroupsPageTest::createNeedsPermission()
{
    QFETCH(QStringList, permissions);
    QFETCH(bool, offered);
    Fixture f(permissions);
    f.server.on("GET", kGroups, listReply(json::array{tourGroup()}));
    f.open();
    QTRY_VERIFY(f.table());
    QAbstractButton *add = f.button(u"addGroupButton"_s);
    // button() skips hidden buttons, so null covers both a button that was never made and one that
    // is merely hidden.
    QCOMPARE(add != nullptr, offered);
    if (add)
        QCOMPARE(add->text(), u"Tạo nhóm đặt phòng"_s);
}

void BookingGroupsPageTest::formReloadsOnlyWhenSaved_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("cancelled") << false;
}

// The saved case waits for a second list request; the cancelled case must show that none is sent.
void BookingGroupsPageTest::formReloadsOnlyWhenSaved()
{
    QFETCH(bool, save);
    Fixture f;
    f.server.on("GET", kGroups, listReply(json::array{tourGroup()}));
    f.server.on("POST", kGroups, Reply::ok(json::object{{"id", 33}}));
    f.open();
    QTRY_VERIFY(f.table());
    f.click(u"addGroupButton"_s);
    QDialog *form = nullptr;
    QTRY_VERIFY((form = f.page->findChild<QDialog *>(u"bookingGroupForm"_s)));
    QCOMPARE(form->windowTitle(), u"Tạo nhóm đặt phòng"_s);
    if (save) {
        typeKeys(form->findChild<QLineEdit *>(u"groupName"_s), u"Đoàn mới"_s);
        // Both dates are set to the same day, so a form with arrival equal to departure is
        // expected to save. The field names are also the object names of the buttons that open the
        // picker.
        for (const QString &field : {u"arrivalDate"_s, u"departureDate"_s}) {
            QTest::mouseClick(form->findChild<QPushButton *>(field), Qt::LeftButton);
            QDialog *picker = nullptr;
            QTRY_VERIFY((picker = form->findChild<QDialog *>(u"datePicker"_s)));
            picker->findChild<QCalendarWidget *>()->setSelectedDate(QDate(2027, 2, 1));
            QTest::mouseClick(picker->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
            // Both pickers have the same object name, so the first must be gone before the next
            // round, or the lookup could return the old one.
            QTRY_VERIFY(form->findChildren<QDialog *>(u"datePicker"_s).isEmpty());
        }
        QTest::mouseClick(form->findChild<QPushButton *>(u"groupFormSave"_s), Qt::LeftButton);
        QTRY_COMPARE(f.lists().size(), 2);
        // Checked once the reload has been seen: one press of save must send one POST, not
        // several.
        QCOMPARE(f.server.requestsTo("POST", kGroups).size(), 1);
    } else {
        QTest::mouseClick(form->findChild<QPushButton *>(u"groupFormCancel"_s), Qt::LeftButton);
        QTRY_VERIFY(f.page->findChildren<QDialog *>(u"bookingGroupForm"_s).isEmpty());
        // Gives a wrongly started reload the chance to send its request before the count is taken;
        // without this the check could pass simply by being early.
        QCoreApplication::processEvents();
        QCOMPARE(f.lists().size(), 1);
    }
}

void BookingGroupsPageTest::rowOpensDetailAndReloadsWhenItCloses()
{
    Fixture f;
    f.server.expectUnscripted(); // the detail page's own loads are not this page's concern
    // The tour group is put second on purpose. Tapping row 1 must open id 31, so a page that took
    // the first group, id 32, would never send the request awaited below.
    f.server.on("GET", kGroups, listReply(json::array{bareGroup(), tourGroup()}));
    f.server.on("GET", kGroups + u"/31"_s, Reply::ok(tourGroup()));
    f.open();
    QTRY_VERIFY(f.table());
    f.tapRow(1);
    BookingGroupDetailPage *detail = nullptr;
    QTRY_VERIFY((detail = qobject_cast<BookingGroupDetailPage *>(f.stack.currentPage())) !=
                nullptr);
    QTRY_COMPARE(f.server.requestsTo("GET", kGroups + u"/31"_s).size(), 1);
    // Opening the detail page must not reload the list by itself; only closing it does.
    QCOMPARE(f.lists().size(), 1);
    // Closed with no result, the list still loads again.
    closePage(detail);
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.stack.currentPage(), f.page.data());
}

void BookingGroupsPageTest::answerAfterCloseIsDropped()
{
    Fixture f;
    f.server.on("GET", kGroups, listReply(json::array{tourGroup()}).held());
    f.open();
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    closePage(f.page);
    // The QPointer turns null once the page is destroyed. Releasing the answer only after that is
    // the point of the test: earlier, it would reach a page that still exists.
    QTRY_VERIFY(!f.page);
    f.server.release();
    // Waits until the client has no answer outstanding, so the late reply has been dealt with
    // before the test ends and not after it.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.stack.currentPage(), f.stack.firstPage());
}

// The demo's answers read as this page, the form and the picker read them.
void BookingGroupsPageTest::demoFixturesFitThePage()
{
    const QString folder = FixtureStore::demoFixturesDir();
    QVERIFY(!folder.isEmpty());
    // Declared before the Fixture so that it is destroyed after it: the server's fallback keeps a
    // reference to this store.
    const FixtureStore store(folder);
    Fixture f(demoContext().permissions());
    // Replaces the hotel id 3 set by the Fixture constructor, before open() sends the first
    // request.
    f.repo.setHotelId(demoDefaultHotel());
    f.server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
    f.open();
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        QVERIFY(!f.table()->cellText(row, 0).isEmpty());
        QVERIFY(!f.table()->cellText(row, 1).isEmpty());
        // Column 7 is the status. A raw key here would mean that it was not turned into its label.
        QVERIFY(f.table()->cellText(row, 7) != u"tentative" &&
                f.table()->cellText(row, 7) != u"confirmed");
    }
    const QList<json::object> found = awaitTask(f.repo.groupCompanies(QString()));
    QVERIFY(!found.isEmpty());
    for (const json::object &c : found)
        QVERIFY(!asStr(member(c, "name")).isEmpty());
    QVERIFY(!asStr(member(awaitTask(f.repo.addGroupCompany(u"Công ty demo"_s)), "name")).isEmpty());
    json::object body{{"group_name", "Đoàn demo"}};
    // The results of the create and the update are not looked at. What counts is the last check:
    // no request made in this test may be listed as unscripted.
    awaitTask(f.repo.createBookingGroup(body));
    awaitTask(f.repo.updateBookingGroup(31, body));
    QVERIFY(f.server.unscripted().isEmpty());
}

// Supplies main() along with the application object that widgets need. The .moc include after it
// is required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(BookingGroupsPageTest)
#include "booking_groups_page_test.moc"
