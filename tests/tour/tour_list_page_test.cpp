/*
 * Drives the tour list page as a person would, against a test server, and checks both what the
 * page shows and which requests it sent. Building the fixture already creates the page, so a test
 * queues its answers before its first wait lets the event loop run. Answers queued for one route
 * are given out in order, which makes the order of the `on` calls part of each scenario. After
 * that a test waits for the table, presses buttons or types, and compares the recorded requests,
 * whose count shows whether the page reloaded.
 */
#include "tour_test_fixture.h"

#include "core/kit/web_table.h"
#include "modules/tour/tours/tour_list_page.h"
#include "support/client_wait.h"
#include "support/json_text.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

const QString kTours = u"/api/v1/tour/tours"_s;
// What the fixture opens the page with unless a test passes its own list; an empty list hides the
// add, edit and delete buttons.
const QStringList kTourRights{u"tour.tours.create"_s, u"tour.tours.edit"_s, u"tour.tours.delete"_s};

// The numbers and the status are sent as JSON numbers here; tests of looser answers overwrite
// single fields with text or erase them.
json::object tourRow(qint64 id, const char *name)
{
    return {{"id", id},
            {"name", name},
            {"type", "group"},
            {"type_label", "Nhóm"},
            {"currency", "VND"},
            {"duration_days", 2},
            {"duration_nights", 1},
            {"max_pax", 30},
            {"base_price", 2500000},
            {"status", 1}};
}

// `total` is independent of how many items are sent, so a test can claim 31 tours while sending
// one row.
Reply tourPageReply(json::array items, qint64 total, qint64 page = 1, qint64 perPage = 15)
{
    return Reply::ok(json::object{
        {"items", std::move(items)}, {"total", total}, {"page", page}, {"per_page", perPage}});
}

// Ids run from 1 to `count`; a count of 0 gives an empty list.
json::array tourRows(qint64 count)
{
    json::array rows;
    for (qint64 i = 1; i <= count; ++i)
        rows.push_back(tourRow(i, "Hạ Long 2N1Đ du thuyền"));
    return rows;
}

// The page becomes a child of the window through the layout, while `page` stays a plain pointer to
// it: a test that deletes the page has to clear the pointer itself.
struct TourListFixture : TourWindow {
    explicit TourListFixture(QStringList rights = kTourRights)
    {
        auto *layout = new QVBoxLayout(&window);
        page = new TourListPage(ModuleContext({}, std::move(rights)), u"admin/tour/tours"_s, repo);
        layout->addWidget(page);
    }

    // Null until the table is on screen, which is why tests wait for it before reading cells.
    WebTable *table() const { return shown<WebTable>(u"toursTable"_s); }
    // An absent label gives an empty text instead of a null pointer, so a comparison can be
    // retried until the label appears. An empty result therefore does not tell a missing label
    // from a blank one.
    QString label(const QString &name) const
    {
        QLabel *l = shown<QLabel>(name);
        return l ? l->text() : QString();
    }
    // Null when no such button shows; tests without rights rely on that, the others must have
    // waited for the table first.
    QAbstractButton *button(const QString &name) const { return shown<QAbstractButton>(name); }
    // `in` narrows the search to one dialog, for buttons that belong to a form or a question.
    void press(const QString &name, QWidget *in = nullptr) const
    {
        pressButton(shown<QAbstractButton>(name, in), name);
    }
    // As a person waits for a button the page disabled meanwhile.
    void pressWhenEnabled(const QString &name) const
    {
        QTRY_VERIFY2(button(name) && button(name)->isEnabled(), qPrintable(name));
        press(name);
    }
    QList<RecordedRequest> lists() const { return server.requestsTo("GET", kTours); }
    // Needs the form on screen: the dialog is used without a null check, so wait for "tourForm"
    // before calling this.
    QLineEdit *field(const QString &name) const
    {
        return dialog(u"tourForm"_s)->findChild<QLineEdit *>(name);
    }

    TourListPage *page = nullptr;
};

} // namespace

class TourListPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pager_data();
    void pager();
    void searchIsKeptAcrossPages();
    void olderAnswerIsDropped();
    void rowCells();
    void withoutRightsNoActions();
    void blankNameIsRefusedBeforeAnyRequest();
    void formBody_data();
    void formBody();
    void refusedSaveKeepsTheForm();
    void deleteAsksFirst();
    void failedLoadThenRefresh();
    void closingDuringALoadChangesNothing();
};

void TourListPageTest::pager_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<qint64>("perPage");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("pageText");
    QTest::addColumn<bool>("prev");
    QTest::addColumn<bool>("next");
    // An empty list still counts as one page, and its range starts at 0, not at 1.
    QTest::newRow("no tours") << 0LL << 1LL << 15LL << u"Hiển thị 0–0 / 0"_s << u"Trang 1 / 1"_s
                              << false << false;
    // 31 tours at 15 a page make 15 + 15 + 1, so three pages; the third one starts and ends at
    // tour 31.
    QTest::newRow("first of three")
        << 31LL << 1LL << 15LL << u"Hiển thị 1–15 / 31"_s << u"Trang 1 / 3"_s << false << true;
    QTest::newRow("last of three")
        << 31LL << 3LL << 15LL << u"Hiển thị 31–31 / 31"_s << u"Trang 3 / 3"_s << true << false;
    // A page size of 0 cannot divide the total, so the whole list counts as one page, 1 to 31,
    // with nowhere to go in either direction.
    QTest::newRow("page size 0: one page")
        << 31LL << 1LL << 0LL << u"Hiển thị 1–31 / 31"_s << u"Trang 1 / 1"_s << false << false;
}

void TourListPageTest::pager()
{
    QFETCH(qint64, total);
    QFETCH(qint64, page);
    QFETCH(qint64, perPage);
    QFETCH(QString, range);
    QFETCH(QString, pageText);
    QFETCH(bool, prev);
    QFETCH(bool, next);
    TourListFixture f;
    // One row is sent at most, whatever the total: the expected "1–15 / 31" has to come from the
    // total, page and page size in the answer, not from the rows received.
    f.server.on("GET", kTours, tourPageReply(tourRows(total ? 1 : 0), total, page, perPage));
    QTRY_VERIFY(f.table());
    QCOMPARE(f.label(u"pagerRange"_s), range);
    QCOMPARE(f.label(u"pagerPage"_s), pageText);
    QCOMPARE(f.button(u"prevPageButton"_s)->isEnabled(), prev);
    QCOMPARE(f.button(u"nextPageButton"_s)->isEnabled(), next);
}

void TourListPageTest::searchIsKeptAcrossPages()
{
    TourListFixture f;
    // 40 tours at the default 15 a page make three pages, the last with 10 rows.
    f.server.on("GET", kTours, tourPageReply(tourRows(15), 40));
    // The server answers the search with its page 2, not the page asked for.
    f.server.on("GET", kTours, tourPageReply(tourRows(15), 40, 2));
    f.server.on("GET", kTours, tourPageReply(tourRows(10), 40, 3));
    QTRY_VERIFY(f.table());
    // The first load sends `q` too, empty, along with page 1. The comparison covers names, values
    // and their order.
    QCOMPARE(f.lists().first().query,
             (QList<QPair<QString, QString>>{{u"q"_s, QString()}, {u"page"_s, u"1"_s}}));
    auto *search = f.page->findChild<QLineEdit *>(u"tourSearch"_s);
    // The spaces around the text must not reach the server: the request below carries "Hạ Long"
    // alone.
    search->setText(u"  Hạ Long "_s);
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_COMPARE(f.label(u"pagerPage"_s), u"Trang 2 / 3"_s);
    // The search asked for page 1, but the pager follows the page in the answer: page 2 covers 15
    // + 1 = 16 to 30.
    QCOMPARE(f.lists().at(1).query,
             (QList<QPair<QString, QString>>{{u"q"_s, u"Hạ Long"_s}, {u"page"_s, u"1"_s}}));
    QCOMPARE(f.label(u"pagerRange"_s), u"Hiển thị 16–30 / 40"_s);
    // Next counts on from the answered page 2 and so asks for 3. Counting from the requested page
    // 1 would ask for 2 again.
    f.press(u"nextPageButton"_s);
    QTRY_COMPARE(f.lists().size(), 3);
    QCOMPARE(f.lists().at(2).query,
             (QList<QPair<QString, QString>>{{u"q"_s, u"Hạ Long"_s}, {u"page"_s, u"3"_s}}));
}

void TourListPageTest::olderAnswerIsDropped()
{
    TourListFixture f;
    Reply slow = tourPageReply(json::array{tourRow(1, "Cũ")}, 1);
    f.server.on("GET", kTours, tourPageReply(tourRows(1), 1));
    // The second load is held back and the third is answered at once, so the answers arrive in the
    // opposite order to their requests.
    f.server.on("GET", kTours, slow.held());
    f.server.on("GET", kTours, tourPageReply(json::array{tourRow(2, "Sa Pa – Fansipan 3N2Đ")}, 1));
    QTRY_VERIFY(f.table());
    f.press(u"reloadButton"_s);
    // The second request must have taken the held answer before the next press; otherwise the two
    // reloads could not be told apart.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    f.press(u"reloadButton"_s);
    // A table just put on screen shows from the event loop: wait for it, then read it.
    QTRY_VERIFY(f.table() && f.table()->cellText(0, 0) == u"Sa Pa – Fansipan 3N2Đ"_s);
    // The slow answer arrives and is dropped.
    f.server.release();
    // Only after no answer is outstanding does the unchanged cell prove that the late one was
    // dropped and not merely still on its way.
    QTRY_VERIFY(noAnswerOut(f.api));
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->cellText(0, 0), u"Sa Pa – Fansipan 3N2Đ"_s);
    QCOMPARE(f.lists().size(), 3);
}

void TourListPageTest::rowCells()
{
    TourListFixture f;
    // A row in looser form: status and days as text, nights left out. It should read like numbers,
    // with the missing nights shown as 0, hence "4D/0N" and the inactive label.
    json::object off = tourRow(2, "Đà Nẵng – Hội An 4N3Đ");
    off["status"] = "0";
    off["duration_days"] = "4";
    off.erase("duration_nights");
    f.server.on("GET", kTours, tourPageReply(json::array{tourRow(1, "Hạ Long"), off}, 2));
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->cellText(0, 1), u"Nhóm"_s);
    QCOMPARE(f.table()->cellText(0, 2), u"2D/1N"_s);
    QCOMPARE(f.table()->cellText(0, 4), u"Hoạt động"_s);
    QCOMPARE(f.table()->cellText(1, 2), u"4D/0N"_s);
    QCOMPARE(f.table()->cellText(1, 4), u"Tắt"_s);
}

void TourListPageTest::withoutRightsNoActions()
{
    TourListFixture f(QStringList{});
    f.server.on("GET", kTours, tourPageReply(tourRows(2), 2));
    // With the two rows on screen, missing edit and delete buttons are due to the rights and not
    // to an empty table.
    QTRY_VERIFY(f.table());
    QVERIFY(!f.button(u"addTourButton"_s));
    QVERIFY(!f.button(u"editTourButton"_s));
    QVERIFY(!f.button(u"deleteTourButton"_s));
}

void TourListPageTest::blankNameIsRefusedBeforeAnyRequest()
{
    TourListFixture f;
    f.server.on("GET", kTours, tourPageReply({}, 0));
    QTRY_VERIFY(f.table());
    f.press(u"addTourButton"_s);
    QTRY_VERIFY(f.dialog(u"tourForm"_s));
    QCOMPARE(f.dialog(u"tourForm"_s)->windowTitle(), u"Thêm Tour"_s);
    // Three spaces count as no name.
    f.field(u"tourName"_s)->setText(u"   "_s);
    f.press(u"tourFormSave"_s, f.dialog(u"tourForm"_s));
    QTRY_COMPARE(f.label(u"tourFormError"_s), u"Tên tour là bắt buộc."_s);
    QVERIFY(f.dialog(u"tourForm"_s));
    // The one request is the list load, so the refusal came from the form itself.
    QCOMPARE(f.server.requests().size(), 1);
}

// Bodies are compared as text, so the order of the keys and the form of the numbers count too:
// prices are written as 0.0, while days and guests are whole numbers.
void TourListPageTest::formBody_data()
{
    QTest::addColumn<QByteArray>("row");    // empty: a new tour
    QTest::addColumn<QStringList>("edits"); // field name, then its text
    QTest::addColumn<bool>("tick");         // click the status box once
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("body");

    // Only the name is typed, and its outer spaces are cut; the rest of the body is what a new
    // form starts with.
    QTest::newRow("new tour: defaults")
        << QByteArray() << QStringList{u"tourName"_s, u" Huế "_s} << false << QByteArray("POST")
        << uR"({"name":"Huế","type":"group","duration_days":1,)"
           R"("duration_nights":0,"base_price":0.0,)"
           R"("child_price":0.0,"infant_price":0.0,)"
           R"("currency":"VND","max_pax":30,"sort_order":0,)"
           R"("status":1})"_s;
    // Dots group thousands and a comma marks decimals in prices: "1.500.000" gives 1500000.0 and
    // "12,5" gives 12.5. Text that is no whole number falls back to the field's default, so "1.5"
    // days become 1, blank guests 30 and "x" 0. The tick clears a box that starts checked, hence
    // status 0.
    QTest::newRow("unreadable numbers fall back")
        << QByteArray()
        << QStringList{u"tourName"_s,        u"Huế"_s,  u"tourDays"_s,       u"1.5"_s,
                       u"tourNights"_s,      QString(), u"tourMaxPax"_s,     QString(),
                       u"tourBasePrice"_s,   QString(), u"tourChildPrice"_s, u"1.500.000"_s,
                       u"tourInfantPrice"_s, u"12,5"_s, u"tourSortOrder"_s,  u"x"_s}
        << true << QByteArray("POST")
        << uR"({"name":"Huế","type":"group","duration_days":1,"duration_nights":0,)"
           R"("base_price":0.0,"child_price":1500000.0,"infant_price":12.5,"currency":"VND",)"
           R"("max_pax":30,"sort_order":0,"status":0})"_s;
    // Prices that nobody edits go back as they came, so "90.000" stays text and 150000.5 keeps its
    // fraction, while the "12" of `max_pax` becomes a number. The absent infant price is sent as
    // 0.0, and the type and currency survive as received.
    QTest::newRow("edit: inactive stays off, money as sent, unknown values kept")
        << QByteArray(R"({"id":7,"name":"Sa Pa","type":"trek","currency":"JPY",)"
                      R"("duration_days":3,"duration_nights":2,"max_pax":"12",)"
                      R"("base_price":150000.5,"child_price":"90.000","sort_order":4,"status":0})")
        << QStringList{} << false << QByteArray("PATCH")
        << uR"({"name":"Sa Pa","type":"trek","duration_days":3,"duration_nights":2,)"
           R"("base_price":150000.5,"child_price":"90.000","infant_price":0.0,"currency":"JPY",)"
           R"("max_pax":12,"sort_order":4,"status":0})"_s;
    // Fields the row lacks get the same defaults as a new tour: 1 day, 0 nights, 30 guests. The
    // text "1" opens as active and is saved as the number 1.
    QTest::newRow("edit: status as the text 1 opens ticked")
        << QByteArray(R"({"id":8,"name":"Huế","type":"private","currency":"USD","status":"1"})")
        << QStringList{} << false << QByteArray("PATCH")
        << uR"({"name":"Huế","type":"private","duration_days":1,"duration_nights":0,)"
           R"("base_price":0.0,"child_price":0.0,"infant_price":0.0,"currency":"USD",)"
           R"("max_pax":30,"sort_order":0,"status":1})"_s;
}

void TourListPageTest::formBody()
{
    QFETCH(QByteArray, row);
    QFETCH(QStringList, edits);
    QFETCH(bool, tick);
    QFETCH(QByteArray, verb);
    QFETCH(QString, body);
    TourListFixture f;
    f.server.on("GET", kTours,
                tourPageReply(row.isEmpty() ? json::array() : json::array{*parseJson(row)}, 1));
    // Saves are answered whatever their path, so a wrong address shows up in the path comparison
    // below and not as a failed save.
    f.server.setFallback([](const RecordedRequest &r) -> std::optional<Reply> {
        if (r.method == "POST" || r.method == "PATCH")
            return Reply::ok(json::object{{"id", 9}});
        return std::nullopt;
    });
    QTRY_VERIFY(f.table());
    f.press(row.isEmpty() ? u"addTourButton"_s : u"editTourButton"_s);
    QTRY_VERIFY(f.dialog(u"tourForm"_s));
    QDialog *form = f.dialog(u"tourForm"_s);
    // `edits` alternates field names and texts; the bound `i + 1` keeps an unpaired last entry
    // from being read past the end.
    for (qsizetype i = 0; i + 1 < edits.size(); i += 2)
        f.field(edits.at(i))->setText(edits.at(i + 1));
    // Toggled by keyboard, which needs the focus on the box first.
    if (tick) {
        auto *active = form->findChild<QCheckBox *>(u"tourActive"_s);
        active->setFocus();
        QTest::keyClick(active, Qt::Key_Space);
    }
    f.press(u"tourFormSave"_s, form);
    QTRY_VERIFY(!f.dialog(u"tourForm"_s));
    // Request 0 was the first list load, so the save is request 1. The form has closed by now, so
    // the save was already answered.
    const RecordedRequest save = f.server.requests().at(1);
    QCOMPARE(save.method, verb);
    // An edit carries its id in the path, such as ".../tours/7"; the expected bodies hold no id.
    QCOMPARE(save.path,
             verb == "PATCH"
                 ? kTours + u'/' + QString::number(asInt(member(*parseJson(row), "id")).value_or(0))
                 : kTours);
    QCOMPARE(save.bodyText(), body);
    QTRY_COMPARE(f.lists().size(), 2); // the saved form reloads the list
}

void TourListPageTest::refusedSaveKeepsTheForm()
{
    TourListFixture f;
    f.server.on("GET", kTours, tourPageReply({}, 0));
    f.server.on("POST", kTours, Reply::fail(u"Tên tour đã tồn tại"_s));
    QTRY_VERIFY(f.table());
    f.press(u"addTourButton"_s);
    QTRY_VERIFY(f.dialog(u"tourForm"_s));
    f.field(u"tourName"_s)->setText(u"Hạ Long 2N1Đ du thuyền"_s);
    // Checked again after the refusal as typed, dots included: the form must not rewrite the price
    // into a plain number.
    f.field(u"tourBasePrice"_s)->setText(u"3.200.000"_s);
    f.press(u"tourFormSave"_s, f.dialog(u"tourForm"_s));
    QTRY_COMPARE(f.label(u"tourFormError"_s), u"Tên tour đã tồn tại"_s);
    QVERIFY(f.dialog(u"tourForm"_s));
    QCOMPARE(f.field(u"tourName"_s)->text(), u"Hạ Long 2N1Đ du thuyền"_s);
    QCOMPARE(f.field(u"tourBasePrice"_s)->text(), u"3.200.000"_s);
    // Save has to be usable again, or the refused form could not be corrected and sent.
    QVERIFY(f.shown<QAbstractButton>(u"tourFormSave"_s)->isEnabled());
    QCOMPARE(f.lists().size(), 1);
    // "Hủy" asks before the typed tour goes, then closes without a reload.
    f.press(u"tourFormCancel"_s, f.dialog(u"tourForm"_s));
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.dialog(u"confirmDialog"_s)->windowTitle(), u"Bỏ các thay đổi?"_s);
    QVERIFY(f.dialog(u"tourForm"_s));
    f.press(u"confirmYes"_s, f.dialog(u"confirmDialog"_s));
    QTRY_VERIFY(!f.dialog(u"tourForm"_s));
    QCOMPARE(f.lists().size(), 1);
}

void TourListPageTest::deleteAsksFirst()
{
    TourListFixture f;
    f.server.on("GET", kTours, tourPageReply(json::array{tourRow(5, "Sa Pa")}, 1));
    // The two answers are taken in turn: the first confirmed delete is refused, the second
    // succeeds. The cancelled question uses up neither.
    f.server.on("DELETE", kTours + u"/5"_s, Reply::fail(u"Tour còn đặt chỗ"_s));
    f.server.on("DELETE", kTours + u"/5"_s, Reply::ok());
    QTRY_VERIFY(f.table());

    // "Hủy" sends nothing.
    f.press(u"deleteTourButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QDialog *ask = f.dialog(u"confirmDialog"_s);
    QCOMPARE(ask->findChild<QLabel *>(u"confirmMessage"_s)->text(), u"Xóa tour \"Sa Pa\"?"_s);
    QCOMPARE(ask->findChild<QAbstractButton *>(u"confirmNo"_s)->text(), u"Hủy"_s);
    f.press(u"confirmNo"_s, ask);
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.server.requestsTo("DELETE", kTours + u"/5"_s).size(), 0);

    // A refusal: the red notice, no reload. The button is disabled until the last delete ended.
    f.pressWhenEnabled(u"deleteTourButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.press(u"confirmYes"_s, f.dialog(u"confirmDialog"_s));
    // Read without a wait: the button must already be disabled when the confirming press returns.
    QVERIFY(!f.button(u"deleteTourButton"_s)->isEnabled()); // one delete at a time
    QTRY_COMPARE(noticeText(), u"Tour còn đặt chỗ"_s);
    QVERIFY(noticeIsError());
    QCOMPARE(f.lists().size(), 1);
    QCOMPARE(f.table()->rowCount(), 1);

    f.pressWhenEnabled(u"deleteTourButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.press(u"confirmYes"_s, f.dialog(u"confirmDialog"_s));
    // A delete that succeeds loads the list again, which the refused one did not.
    QTRY_COMPARE(f.lists().size(), 2);
}

void TourListPageTest::failedLoadThenRefresh()
{
    // Four loads in a row: good, refused with 503, unreadable, good again. Each failure must leave
    // the two rows of the first one in place.
    TourListFixture f;
    f.server.on("GET", kTours, tourPageReply(tourRows(2), 2));
    f.server.on("GET", kTours, Reply::fail(u"Máy chủ bận"_s, 503));
    f.server.on("GET", kTours, Reply::ok(json::array{1})); // malformed: a message, no crash
    f.server.on("GET", kTours, tourPageReply(tourRows(3), 3));
    QTRY_VERIFY(f.table());
    f.press(u"reloadButton"_s);
    QTRY_COMPARE(f.label(u"errorText"_s), u"Máy chủ bận"_s);
    // The failure shows over what was loaded before; the search stays to try again with.
    QVERIFY(f.table());
    QCOMPARE(f.table()->rowCount(), 2);
    QVERIFY(f.page->findChild<QLineEdit *>(u"tourSearch"_s)->isVisible());
    QVERIFY(f.button(u"retryButton"_s));
    // The toolbar's reload works while the error shows; the card's own retry button is pressed
    // after the second failure. Both ask for the list again.
    f.press(u"reloadButton"_s);
    QTRY_COMPARE(f.label(u"errorText"_s), unreadableAnswerText());
    QCOMPARE(f.table()->rowCount(), 2);
    f.press(u"retryButton"_s);
    // The fourth request is awaited first, then its three rows, which tell the new answer from the
    // two rows kept so far.
    QTRY_COMPARE(f.lists().size(), 4);
    QTRY_VERIFY(f.table() && f.table()->rowCount() == 3);
    QVERIFY(!f.shown<QWidget>(u"errorCard"_s));
    QVERIFY(f.label(u"errorText"_s).isEmpty());
}

void TourListPageTest::closingDuringALoadChangesNothing()
{
    TourListFixture f;
    Reply slow = tourPageReply(tourRows(1), 1);
    f.server.on("GET", kTours, slow.held());
    // The page is deleted only once its request has reached the server, so an answer really is
    // outstanding when the page goes.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    delete f.page;
    // Cleared because the fixture's plain pointer would otherwise point at the deleted page.
    f.page = nullptr;
    f.server.release();
    // Waiting until the released answer was handled gives it the chance to touch the deleted page;
    // the test then checks that no table appeared.
    QTRY_VERIFY(noAnswerOut(f.api));
    QVERIFY(!f.shown<WebTable>(u"toursTable"_s));
}

QTEST_MAIN(TourListPageTest)
#include "tour_list_page_test.moc"
