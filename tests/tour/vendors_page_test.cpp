/*
 * Drives the vendors page against a scripted test server and checks both what it sends and what it
 * shows. Replies are scripted before the page opens, because opening it sends the first list
 * request. Replies for one path are used in the order they were added and the last one goes on
 * answering, so a single list reply also serves the reload after a save or delete. Requests and
 * redraws run through the event loop, so expected changes are awaited with the QTRY macros, and a
 * round trip stands before some checks that nothing happened.
 */
#include "support/round_trip.h"
#include "tour_list_fixture.h"

#include "core/base/json_utils.h"
#include "modules/tour/vendors/vendors_page.h"
#include "support/client_wait.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

// The list and the POST use this path; one vendor's GET, PUT and DELETE append the id, such as /4.
const QString kVendors = u"/api/v1/tour/vendors"_s;
const QStringList kVendorRights{u"tour.vendors.manage"_s};
using Query = QList<QPair<QString, QString>>;

// Every field is filled, so the edit test can see each untouched value come back in the PUT body.
// The same object serves as a list row and as the answer for a single vendor.
json::object vendorRow(qint64 id, const char *name)
{
    return {{"id", id},
            {"name", name},
            {"type", "Transport"},
            {"contact_person", "Anh Tuấn"},
            {"email", "datve@hoabien.vn"},
            {"phone", "0912 345 678"},
            {"phone_hotline", "1900 6868"},
            {"address", "12 Hạ Long, Quảng Ninh"},
            {"notes", "Xe 29 và 45 chỗ"},
            {"status", 1}};
}

struct VendorsFixture : TourListFixture<VendorsPage> {
    VendorsFixture()
        : TourListFixture(TourListNames{u"admin/tour/vendors"_s, kVendorRights, u"vendorsTable"_s,
                                        u"vendorForm"_s, kVendors})
    {
    }
};

} // namespace

// Each test builds its own fixture, so scripts and request counts do not carry over from one to
// the next.
class VendorsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void searchAndPages();
    void pager_data();
    void pager();
    void olderAnswerIsDropped();
    void statusBadges();
    void withoutRightReadOnly();
    void newVendorBody();
    void editFetchFailureOpensNothing();
    void editKeepsValuesAndRefusalStaysOpen();
    void deleteAsksFirst();
};

// The total of 45 gives the pager a second page to go to, although the answer holds a single row.
void VendorsPageTest::searchAndPages()
{
    VendorsFixture f;
    f.server.on("GET", kVendors, tourPageReply(json::array{vendorRow(1, "Nhà xe Hoàng Long")}, 45));
    f.open();
    f.loaded(1);
    // An empty search is left out of the query altogether, not sent as an empty q.
    QCOMPARE(f.lists().at(0).query, (Query{{u"page"_s, u"1"_s}}));
    QLineEdit *search = f.shown<QLineEdit>(u"vendorsSearch"_s);
    search->setText(u"khách sạn & nhà hàng"_s);
    // Typing alone must send nothing. Without the round trip the count could be read before a
    // stray request had arrived.
    roundTrip(f);
    QCOMPARE(f.lists().size(), 1);
    // Paging sends the typed text although Enter was never pressed.
    f.press(u"pagerForward"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    // The ampersand and the accents must arrive inside the one q value; a badly encoded & would
    // split the query.
    QCOMPARE(f.lists().at(1).query,
             (Query{{u"q"_s, u"khách sạn & nhà hàng"_s}, {u"page"_s, u"2"_s}}));
    // Looked up again instead of reusing `search`, so the test holds even if the reload replaced
    // the field.
    QTRY_VERIFY(f.shown<QLineEdit>(u"vendorsSearch"_s));
    QTest::keyClick(f.shown<QLineEdit>(u"vendorsSearch"_s), Qt::Key_Return);
    QTRY_COMPARE(f.lists().size(), 3);
    // Enter starts a new search at page 1, although page 2 was the last one asked for.
    QCOMPARE(f.lists().at(2).queryValue(u"page"_s), u"1"_s);
}

// The answers leave items empty; pager() fills in as many rows as the last column says. An empty
// pagerText belongs to a total that fits on one page.
void VendorsPageTest::pager_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("pagerText");
    QTest::addColumn<int>("rows");
    QTest::newRow("20 of 20") << QByteArray(
                                     R"({"data":{"items":[],"pager":{"total":20,"perPage":20}}})")
                              << QString() << 0;
    // One row over the page size is enough for a second page: 21 / 20 rounds up to 2.
    QTest::newRow("21 of 20") << QByteArray(
                                     R"({"data":{"items":[],"pager":{"total":21,"perPage":20}}})")
                              << u"1 / 2"_s << 0;
    // A page size of 0 must not be used as a divisor. The pager still has a text here, with a
    // single page.
    QTest::newRow("per page 0") << QByteArray(
                                       R"({"data":{"items":[],"pager":{"total":5,"perPage":0}}})")
                                << u"1 / 1"_s << 0;
    // Reading per_page as 50 would put 30 rows on one page; the expected 2 pages come from 20 rows
    // a page. This answer also has its items and total at the top level, without the "data"
    // wrapper.
    QTest::newRow("per_page is not read")
        << QByteArray(R"({"items":[],"total":30,"per_page":50})") << u"1 / 2"_s << 0;
    // Without a page size in the answer the pager counts 20 rows a page, but every row the
    // answer holds is shown.
    QTest::newRow("no page size, 25 rows")
        << QByteArray(R"({"data":{"items":[],"pager":{"total":25}}})") << u"1 / 2"_s << 25;
}

void VendorsPageTest::pager()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, pagerText);
    QFETCH(int, rows);
    json::array items;
    for (int i = 0; i < rows; ++i)
        items.push_back(vendorRow(100 + i, "Nhà xe"));
    VendorsFixture f;
    // The answer text must be valid JSON, since the parsed result is dereferenced at once.
    f.server.on("GET", kVendors, Reply::ok(withTourItems(*parseJson(answer), std::move(items))));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    expectTourPager(f, pagerText);
    f.loaded(rows);
}

// Three list requests take the three replies in turn: empty, held with "CU", then "MOI" at once.
// Releasing the held one last makes the answers arrive out of order.
void VendorsPageTest::olderAnswerIsDropped()
{
    VendorsFixture f;
    Reply slow = tourPageReply(json::array{vendorRow(1, "CU")}, 1);
    f.server.on("GET", kVendors, tourPageReply(json::array{}, 0));
    f.server.on("GET", kVendors, slow.held());
    f.server.on("GET", kVendors, tourPageReply(json::array{vendorRow(2, "MOI")}, 1));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    QLineEdit *search = f.shown<QLineEdit>(u"vendorsSearch"_s);
    QTest::keyClick(search, Qt::Key_Return);
    // The second request must have taken the held reply before the third is sent, or the replies
    // could go to the wrong requests.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_COMPARE(f.lists().size(), 3);
    // The table is tested for null first, as it may not be on show at each poll.
    QTRY_VERIFY(f.list() && f.list()->rowCount() == 1 && f.list()->cellText(0, 0) == u"MOI"_s);
    // The older answer comes last.
    f.server.release();
    // Waits until the late answer has been taken in; otherwise the last check could pass before
    // "CU" had a chance to replace the row.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.list()->cellText(0, 0), u"MOI"_s);
}

// Covers a status sent as the text "1", as the number 0 and not at all. A missing status reads as
// off in the list, yet as ticked in the form.
void VendorsPageTest::statusBadges()
{
    json::object text = vendorRow(1, "A");
    text["status"] = "1";
    json::object off = vendorRow(2, "B");
    off["status"] = 0;
    json::object missing = vendorRow(3, "C");
    missing.erase("status");
    VendorsFixture f;
    f.server.on("GET", kVendors, tourPageReply(json::array{text, off, missing}, 3));
    // The edit button fetches the vendor before the form opens, so this path needs its own answer,
    // also without a status.
    f.server.on("GET", kVendors + u"/3"_s, Reply::ok(missing));
    f.open();
    f.loaded(3);
    QCOMPARE(f.list()->cellText(0, 5), u"Hoạt động"_s);
    QCOMPARE(f.list()->cellText(1, 5), u"Tắt"_s);
    QCOMPARE(f.list()->cellText(2, 5), u"Tắt"_s);
    // The form of a vendor without a status opens ticked.
    pressButton(f.list()->cellWidget(2, 6)->findChild<QAbstractButton *>(u"editVendorButton"_s),
                u"editVendorButton"_s);
    QTRY_VERIFY(f.form());
    QVERIFY(f.form()->findChild<QCheckBox *>(u"vendor_status"_s)->isChecked());
}

void VendorsPageTest::withoutRightReadOnly()
{
    VendorsFixture f;
    f.server.on("GET", kVendors, tourPageReply(json::array{vendorRow(1, "A")}, 1));
    f.open(QStringList{});
    f.loaded(1);
    QVERIFY(!f.shown<QAbstractButton>(u"addVendorButton"_s));
    // The actions cell is still there without the right, only with no button in it.
    QVERIFY(!f.list()->cellWidget(0, 6)->findChild<QAbstractButton *>());
}

void VendorsPageTest::newVendorBody()
{
    VendorsFixture f;
    f.server.on("GET", kVendors, tourPageReply(json::array{}, 0));
    f.server.on("POST", kVendors, Reply::ok(json::object{{"id", 30}}));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    f.press(u"addVendorButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    QCOMPARE(form->windowTitle(), u"Thêm nhà cung cấp"_s);
    f.type(form, u"vendor_name"_s, u"Nhà hàng Sen Vàng"_s);
    f.press(u"vendorFormSave"_s, form);
    QTRY_COMPARE(f.count("POST", kVendors), 1);
    // Just the name was typed: the other text fields go out as null, not as empty strings, and
    // status starts as 1. The body is compared as text, so the order of the keys counts too.
    QCOMPARE(f.bodyOf("POST", kVendors),
             uR"({"name":"Nhà hàng Sen Vàng","type":null,"contact_person":null,"email":null,)"
             uR"("phone":null,"phone_hotline":null,"address":null,"notes":null,"status":1})"_s);
    QTRY_VERIFY(!f.form());
    // No wait here: once the form has closed, the list must already have been asked for again.
    QCOMPARE(f.lists().size(), 2);
}

void VendorsPageTest::editFetchFailureOpensNothing()
{
    VendorsFixture f;
    f.server.on("GET", kVendors, tourPageReply(json::array{vendorRow(4, "A")}, 1));
    f.server.on("GET", kVendors + u"/4"_s, Reply::fail(u"Không tìm thấy nhà cung cấp"_s, 404));
    f.open();
    f.loaded(1);
    f.press(u"editVendorButton"_s);
    QTRY_COMPARE(f.label(u"errorText"_s), u"Không tìm thấy nhà cung cấp"_s);
    // Gives a form that opens by mistake the time to appear before the check.
    roundTrip(f);
    QVERIFY(!f.form());
}

// The first PUT is refused and the second accepted, so one form goes through both outcomes.
void VendorsPageTest::editKeepsValuesAndRefusalStaysOpen()
{
    VendorsFixture f;
    const json::object stored = vendorRow(4, "Khách sạn Hoa Biển");
    f.server.on("GET", kVendors, tourPageReply(json::array{stored}, 1));
    f.server.on("GET", kVendors + u"/4"_s, Reply::ok(stored));
    f.server.on("PUT", kVendors + u"/4"_s, Reply::fail(u"Email không hợp lệ"_s));
    f.server.on("PUT", kVendors + u"/4"_s, Reply::ok());
    f.open();
    f.loaded(1);
    f.press(u"editVendorButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    QCOMPARE(form->windowTitle(), u"Sửa nhà cung cấp"_s);
    // Clearing the email must send null and the unticked box 0, while the fields left alone return
    // as they were stored.
    f.type(form, u"vendor_email"_s, QString());
    form->findChild<QCheckBox *>(u"vendor_status"_s)->setChecked(false);
    f.press(u"vendorFormSave"_s, form);
    // The refusal is shown twice, in the form and on the page behind it.
    QTRY_COMPARE(f.label(u"vendorFormMessage"_s, form), u"Email không hợp lệ"_s);
    QTRY_COMPARE(f.label(u"errorText"_s), u"Email không hợp lệ"_s);
    QVERIFY(f.form());
    QCOMPARE(f.bodyOf("PUT", kVendors + u"/4"_s),
             uR"({"name":"Khách sạn Hoa Biển","type":"Transport","contact_person":"Anh Tuấn",)"
             uR"("email":null,"phone":"0912 345 678","phone_hotline":"1900 6868",)"
             uR"("address":"12 Hạ Long, Quảng Ninh","notes":"Xe 29 và 45 chỗ","status":0})"_s);
    // A refused save does not reload the list; only the accepted one below brings the count to 2.
    QCOMPARE(f.lists().size(), 1);
    f.press(u"vendorFormSave"_s, form);
    QTRY_VERIFY(!f.form());
    QCOMPARE(f.lists().size(), 2);
    // The accepted save also clears the error that the refusal left on the page.
    QTRY_VERIFY(!f.shown<QWidget>(u"errorCard"_s));
}

void VendorsPageTest::deleteAsksFirst()
{
    VendorsFixture f;
    f.server.on("GET", kVendors, tourPageReply(json::array{vendorRow(4, "Nhà xe Hoàng Long")}, 21));
    f.server.on("DELETE", kVendors + u"/4"_s, Reply::ok());
    f.open();
    f.loaded(1);
    f.press(u"deleteVendorButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QDialog *ask = f.dialog(u"confirmDialog"_s);
    QCOMPARE(ask->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xóa nhà cung cấp \"Nhà xe Hoàng Long\"?"_s);
    // Escape counts as a no: the dialog goes away and no DELETE is sent.
    QTest::keyClick(ask, Qt::Key_Escape);
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.count("DELETE", kVendors + u"/4"_s), 0);
    QTRY_VERIFY(f.shown<QAbstractButton>(u"deleteVendorButton"_s));
    // The button is looked up afresh at each poll and tested for null before isEnabled(), since it
    // may be replaced between polls. It must be enabled again for the second press.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"deleteVendorButton"_s) &&
                f.shown<QAbstractButton>(u"deleteVendorButton"_s)->isEnabled());
    f.press(u"deleteVendorButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.press(u"confirmYes"_s, f.dialog(u"confirmDialog"_s));
    QTRY_COMPARE(f.count("DELETE", kVendors + u"/4"_s), 1);
    // The list is fetched again after the delete.
    QTRY_COMPARE(f.lists().size(), 2);
}

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(VendorsPageTest)
#include "vendors_page_test.moc"
