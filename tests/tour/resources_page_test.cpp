/*
 * Checks a tabbed page that lists guides, drivers and vehicles, with a dialog for adding and
 * editing entries and a question before deleting. A test registers the answer for a kind's list,
 * opens the page on that kind's key, waits for the expected number of rows and then presses
 * buttons by object name. Several tests turn on how loosely typed server values are read: ids and
 * numbers may come as text, and fields may be missing. Request bodies are mostly compared as whole
 * text, which fixes the order of the keys as well as their values.
 */
#include "tour_sales_fixture.h"

#include "core/base/json_utils.h"
#include "modules/tour/resources/resource_list.h"
#include "modules/tour/resources/resources_page.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QTabBar>

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

// Ends in a slash so that the key of a kind, such as "guides", can be appended directly.
const QString kResources = u"/api/v1/tour/resources/"_s;
const QStringList kResourceRights{u"tour.operations.manage"_s};

// One id is a number and the other is text. Rows refer to vendors by number, so finding "Nhà xe
// Sao Việt" for vendor_id 2 takes a match across the two types.
json::array resourceVendors()
{
    return {json::object{{"id", 1}, {"name", "Nhà xe Hoàng Long"}},
            json::object{{"id", "2"}, {"name", "Nhà xe Sao Việt"}}};
}

// Opens the page on a chosen tab and offers short ways to its table, form and tabs.
struct ResourcesFixture : SalesFixture<ResourcesPage> {
    // `key` selects the tab shown first. Its list is requested on opening, so the answers must be
    // registered before this call.
    void openOn(const QString &key, QStringList rights = kResourceRights)
    {
        auto *layout = new QVBoxLayout(&window);
        page = new ResourcesPage(repo, ModuleContext({}, std::move(rights)), key);
        layout->addWidget(page);
    }
    WebTable *list() const { return table(u"resourcesTable"_s); }
    // loaded(0) also needs the table to exist, so it tells an empty list from one that has not
    // arrived. A timeout records the failure and leaves only this helper; the calling test runs
    // on.
    void loaded(int rows) const { QTRY_VERIFY(list() && list()->rowCount() == rows); }
    QDialog *form() const { return dialog(u"resourceForm"_s); }
    QTabBar *tabs() const { return page->findChild<QTabBar *>(u"resourcesTabs"_s); }
};

} // namespace

class ResourcesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unknownKeyOpensGuides();
    void columnsPerKind_data();
    void columnsPerKind();
    void guideBodyStartsWithStatus();
    void vehicleBody();
    void refusedSaveKeepsDialog();
    void withoutRightAndWithoutId();
    void deleteAsksFirst();
};

// A key that names no tab falls back to the first one, the guides. The empty answers have no
// "items" at all, and this must show as a list without rows.
void ResourcesPageTest::unknownKeyOpensGuides()
{
    ResourcesFixture f;
    f.server.on("GET", kResources + u"guides"_s, Reply::ok(json::object{}));
    f.server.on("GET", kResources + u"drivers"_s, Reply::ok(json::object{}));
    f.openOn(u"boats"_s);
    QCOMPARE(f.tabs()->currentIndex(), 0);
    QTRY_COMPARE(f.count("GET", kResources + u"guides"_s), 1);
    // The first load is allowed to finish before the tab changes, so that the counts below belong
    // to the switches alone.
    f.loaded(0);
    // Each showing of a tab loads its list.
    f.tabs()->setCurrentIndex(1);
    QTRY_COMPARE(f.count("GET", kResources + u"drivers"_s), 1);
    f.tabs()->setCurrentIndex(0);
    // One load from opening and one from coming back: the earlier rows are not simply shown again.
    QTRY_COMPARE(f.count("GET", kResources + u"guides"_s), 2);
}

// Each row gives the five text cells of one kind. The sixth column holds the buttons and is not
// listed here.
void ResourcesPageTest::columnsPerKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QStringList>("cells");
    // The text "1" must count as active just like the number 1.
    QTest::newRow("guide, status as text 1")
        << u"guides"_s
        << QByteArray(R"({"id":1,"name":"Lê Thị Hoa","phone":"0912","email":"hoa@x.vn",)"
                      R"("languages":"Tiếng Anh","status":"1"})")
        << QStringList{u"Lê Thị Hoa"_s, u"0912"_s, u"hoa@x.vn"_s, u"Tiếng Anh"_s, u"Hoạt động"_s};
    // 1 is the active status; 2 reads as inactive just as a missing status does.
    QTest::newRow("driver, status 2")
        << u"drivers"_s
        << QByteArray(R"({"id":2,"name":"Hùng","phone":"0903","license_number":"D-01",)"
                      R"("notes":"Tuyến Hạ Long","status":2})")
        << QStringList{u"Hùng"_s, u"0903"_s, u"D-01"_s, u"Tuyến Hạ Long"_s, u"Ngừng"_s};
    // Vendor 2 is looked up by number although its id is the text "2". Seats sent as the text "29"
    // are still shown.
    QTest::newRow("vehicle, vendor by text id, no status")
        << u"vehicles"_s
        << QByteArray(R"({"id":3,"plate_number":"14B-123.45","type":"Xe 29 chỗ","seats":"29",)"
                      R"("vendor_id":2})")
        << QStringList{u"14B-123.45"_s, u"Xe 29 chỗ"_s, u"29"_s, u"Nhà xe Sao Việt"_s, u"Ngừng"_s};
    // What cannot be resolved stays blank: vendor 9 is not in the list, "nhiều" is not a number
    // and the type is missing. The raw vendor id must not show through.
    QTest::newRow("vehicle, unknown vendor, unreadable seats")
        << u"vehicles"_s
        << QByteArray(R"({"id":4,"plate_number":"29B","seats":"nhiều","vendor_id":9,"status":1})")
        << QStringList{u"29B"_s, QString(), QString(), QString(), u"Hoạt động"_s};
}

// The vendors are sent with all three kinds for simplicity, though only vehicle rows refer to
// them.
void ResourcesPageTest::columnsPerKind()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, row);
    QFETCH(QStringList, cells);
    ResourcesFixture f;
    f.server.on(
        "GET", kResources + kind,
        Reply::ok(json::object{{"data", json::object{{"items", json::array{*parseJson(row)}},
                                                     {"vendors", resourceVendors()}}}}));
    f.openOn(kind);
    f.loaded(1);
    // The loop runs over the expected cells, so a column beyond them would go unnoticed.
    for (int c = 0; c < cells.size(); ++c)
        QCOMPARE(f.list()->cellText(0, c), cells.at(c));
}

// Follows one guide without a status through an edit, then adds an empty one, to fix both the
// default status and the order of the keys in the body.
void ResourcesPageTest::guideBodyStartsWithStatus()
{
    const QString path = kResources + u"guides"_s;
    ResourcesFixture f;
    f.server.on(
        "GET", path,
        Reply::ok(json::object{
            {"items", json::array{json::object{{"id", 5}, {"name", "Hoa"}, {"phone", "0912"}}}}}));
    f.server.on("PUT", path + u"/5"_s, Reply::ok());
    f.server.on("POST", path, Reply::ok());
    f.openOn(u"guides"_s);
    f.loaded(1);
    QCOMPARE(f.list()->cellText(0, 4), u"Ngừng"_s); // no status: inactive in the table …
    f.press(u"editResourceButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    QCOMPARE(form->windowTitle(), u"Sửa"_s);
    QCOMPARE(form->findChild<QComboBox *>(u"resource_status"_s)->currentText(), u"Hoạt động"_s);
    // The spaces are there on purpose: they must reach the server as typed, without trimming.
    f.type(form, u"resource_languages"_s, u" Tiếng Anh "_s);
    f.press(u"resourceFormSave"_s, form);
    QTRY_COMPARE(f.count("PUT", path + u"/5"_s), 1);
    // … but active in the form, and sent so.
    QCOMPARE(f.bodyOf("PUT", path + u"/5"_s),
             uR"({"status":1,"name":"Hoa","phone":"0912","email":"","languages":" Tiếng Anh ",)"
             uR"("notes":""})"_s);
    QTRY_VERIFY(!f.form());
    QTRY_COMPARE(f.count("GET", path), 2);
    QTRY_VERIFY(f.shown<QAbstractButton>(u"addResourceButton"_s));
    // The request count shows that the reload was asked for, not that its answer has been drawn.
    // The button is therefore awaited as shown and enabled before it is pressed.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"addResourceButton"_s) &&
                f.shown<QAbstractButton>(u"addResourceButton"_s)->isEnabled());
    f.press(u"addResourceButton"_s);
    QTRY_VERIFY(f.form());
    QCOMPARE(f.form()->windowTitle(), u"Thêm"_s);
    // Inactive is written as 0. The 2 seen in the driver row above is only read.
    f.choose(f.form(), u"resource_status"_s, u"Ngừng"_s);
    f.press(u"resourceFormSave"_s, f.form());
    // An empty name is sent as it is: the form does not hold back the request and leaves the
    // judgement to the server.
    QTRY_COMPARE(f.count("POST", path), 1);
    QCOMPARE(f.bodyOf("POST", path),
             uR"({"status":0,"name":"","phone":"","email":"","languages":"","notes":""})"_s);
}

// Saves a vehicle twice, first unchanged and then with an unreadable seat count and no vendor.
// Both PUT requests get the one registered answer.
void ResourcesPageTest::vehicleBody()
{
    const QString path = kResources + u"vehicles"_s;
    ResourcesFixture f;
    f.server.on(
        "GET", path,
        Reply::ok(json::object{{"items", json::array{json::object{{"id", 8},
                                                                  {"plate_number", "14B-123.45"},
                                                                  {"type", "Xe 29 chỗ"},
                                                                  {"seats", 29.0},
                                                                  {"vendor_id", 1},
                                                                  {"status", 1}}}},
                               {"vendors", resourceVendors()}}));
    f.server.on("PUT", path + u"/8"_s, Reply::ok());
    f.openOn(u"vehicles"_s);
    f.loaded(1);
    QCOMPARE(f.list()->cellText(0, 3), u"Nhà xe Hoàng Long"_s);
    f.press(u"editResourceButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    // The form shows the number as the server wrote it, 29.0, yet the save below turns it into the
    // integer 29.
    QCOMPARE(form->findChild<QLineEdit *>(u"resource_seats"_s)->text(), u"29.0"_s);
    // The two vendors and the entry for none.
    QCOMPARE(form->findChild<QComboBox *>(u"resource_vendor_id"_s)->count(), 3);
    f.press(u"resourceFormSave"_s, form);
    QTRY_COMPARE(f.count("PUT", path + u"/8"_s), 1);
    QCOMPARE(f.bodyOf("PUT", path + u"/8"_s),
             uR"({"status":1,"plate_number":"14B-123.45","type":"Xe 29 chỗ","seats":29,)"
             uR"("vendor_id":1,"notes":""})"_s);
    QTRY_VERIFY(!f.form());
    QTRY_VERIFY(f.shown<QAbstractButton>(u"editResourceButton"_s) &&
                f.shown<QAbstractButton>(u"editResourceButton"_s)->isEnabled());
    f.press(u"editResourceButton"_s);
    QTRY_VERIFY(f.form());
    // The first dialog has closed, so the pointer to it must not be used again.
    form = f.form();
    // Words are not a number, so the count is sent as 0. The first save's value of 29 must not
    // linger.
    f.type(form, u"resource_seats"_s, u"ba mươi"_s);
    f.choose(form, u"resource_vendor_id"_s, u"-- Không --"_s);
    f.press(u"resourceFormSave"_s, form);
    QTRY_COMPARE(f.count("PUT", path + u"/8"_s), 2);
    // last() picks the second of the two saves. Only two members matter here, so they are read
    // from the parsed body.
    const json::value body = *f.server.requestsTo("PUT", path + u"/8"_s).last().json;
    QCOMPARE(testjson::text(member(body, "seats")), u"0"_s);
    // Choosing no vendor sends an explicit null; 0 would look like an id.
    QCOMPARE(testjson::text(member(body, "vendor_id")), u"null"_s);
}

// The server's message must show both as a notice and inside the form, and what was typed must
// survive.
void ResourcesPageTest::refusedSaveKeepsDialog()
{
    const QString path = kResources + u"drivers"_s;
    ResourcesFixture f;
    f.server.on("GET", path, Reply::ok(json::object{{"items", json::array{}}}));
    f.server.on("POST", path, Reply::fail(u"Bằng lái đã tồn tại"_s));
    f.openOn(u"drivers"_s);
    f.loaded(0);
    f.press(u"addResourceButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    f.type(form, u"resource_license_number"_s, u"D-01"_s);
    f.press(u"resourceFormSave"_s, form);
    QTRY_COMPARE(noticeText(), u"Bằng lái đã tồn tại"_s);
    QVERIFY(f.form());
    QCOMPARE(f.label(u"resourceFormMessage"_s, form), u"Bằng lái đã tồn tại"_s);
    QCOMPARE(form->findChild<QLineEdit *>(u"resource_license_number"_s)->text(), u"D-01"_s);
    // A refused save changes nothing on the server, so the list is not fetched again.
    QCOMPARE(f.count("GET", path), 1);
}

// Row buttons need two things, the right and an id to send. The first fixture has the right but a
// row without an id, the second an id but no right.
void ResourcesPageTest::withoutRightAndWithoutId()
{
    const json::object row{{"name", "Không mã"}, {"status", 1}};
    ResourcesFixture f;
    f.server.on("GET", kResources + u"guides"_s,
                Reply::ok(json::object{{"items", json::array{row}}}));
    f.openOn(u"guides"_s);
    f.loaded(1);
    QVERIFY(f.shown<QAbstractButton>(u"addResourceButton"_s));
    // Column 5 holds a widget even when it has no buttons, and the test relies on that by using
    // the result of cellWidget() directly.
    QVERIFY(!f.list()->cellWidget(0, 5)->findChild<QAbstractButton *>());

    ResourcesFixture without;
    // Copied so that the two rows differ in nothing but the id.
    json::object withId = row;
    withId["id"] = 3;
    without.server.on("GET", kResources + u"guides"_s,
                      Reply::ok(json::object{{"items", json::array{withId}}}));
    without.openOn(u"guides"_s, QStringList{});
    without.loaded(1);
    QVERIFY(!without.shown<QAbstractButton>(u"addResourceButton"_s));
    QVERIFY(!without.list()->cellWidget(0, 5)->findChild<QAbstractButton *>());
}

// Answers the question with no first and then with yes. The row carries nothing but its id, which
// is enough to delete it.
void ResourcesPageTest::deleteAsksFirst()
{
    const QString path = kResources + u"vehicles"_s;
    ResourcesFixture f;
    f.server.on("GET", path,
                Reply::ok(json::object{{"items", json::array{json::object{{"id", 4}}}}}));
    f.server.on("DELETE", path + u"/4"_s, Reply::fail(u"Xe đang được phân công"_s));
    f.openOn(u"vehicles"_s);
    f.loaded(1);
    f.press(u"deleteResourceButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.dialog(u"confirmDialog"_s)->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xóa mục này?"_s);
    // Escape must count as no, which the request count of 0 confirms.
    QTest::keyClick(f.dialog(u"confirmDialog"_s), Qt::Key_Escape);
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.count("DELETE", path + u"/4"_s), 0);
    QTRY_VERIFY(f.shown<QAbstractButton>(u"deleteResourceButton"_s));
    QTRY_VERIFY(f.shown<QAbstractButton>(u"deleteResourceButton"_s) &&
                f.shown<QAbstractButton>(u"deleteResourceButton"_s)->isEnabled());
    f.press(u"deleteResourceButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.press(u"confirmYes"_s, f.dialog(u"confirmDialog"_s));
    // The refusal is shown on the page, since the question has closed by then, and the row stays
    // in the list.
    QTRY_COMPARE(f.label(u"errorText"_s), u"Xe đang được phân công"_s);
    QVERIFY(f.list() && f.list()->rowCount() == 1);
}

QTEST_MAIN(ResourcesPageTest)
#include "resources_page_test.moc"
