/*
 * Opens OperationDetailPage for operation 7 against scripted answers and checks what it draws,
 * what a save sends back and what becomes of typed text when a tab switch, a reload or a save gets
 * in between. DetailFixture registers the first answer for the operation in its constructor, so a
 * GET answer a test adds for the same path is met by a later load. Tests open the page and wait
 * for loaded() before they touch its fields. Failures are told apart by where they show: a notice
 * leaves the tabs in place, while the error text stands in for their content. The voucher tests
 * that write files first move HOME to a temporary folder.
 */
#include "operations_fixture.h"

#include "core/base/json_utils.h"
#include "modules/tour/operations/operation_detail_page.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

// The 7 must match the id the tests give to OperationDetailPage, or no registered answer would fit
// its requests.
const QString kOperation = u"/api/v1/tour/operations/7"_s;

// The lines differ only in id and service type, so a test can tell which line a value came from by
// these two.
json::object serviceLine(qint64 id, const char *type)
{
    return {{"id", id},
            {"service_type", type},
            {"vendor_id", 10},
            {"service_date", "2026-12-18"},
            {"adults", 20},
            {"children", 4},
            {"unit_cost", 650000},
            {"payment_status", "paid"},
            {"invoice_ref", "HĐ-1"}};
}

// vehicle_vendor_id comes as the string "1" while the vendors have numeric ids, so the page has to
// match across both types. The departure has its own id, 501, and assignments are posted under
// that one, not under the operation's 7.
json::object operationAnswer()
{
    return {{"operation", json::object{{"guide_name", "Lê Thị Hoa"},
                                       {"guide_phone", "0912 400 500"},
                                       {"vehicle_vendor_id", "1"},
                                       {"vehicle_notes", "Xe 29 chỗ"},
                                       {"hotel_name", "Khách sạn Hoa Biển"},
                                       {"restaurant_name", "Nhà hàng Sen Vàng"},
                                       {"notes", "Đoàn công ty"}}},
            {"services", json::array{serviceLine(1, "Xe"), serviceLine(2, "Khách sạn"),
                                     serviceLine(3, "Ăn trưa")}},
            {"vendors", json::array{json::object{{"id", 1}, {"name", "Nhà xe Hoàng Long"}},
                                    json::object{{"id", 10}, {"name", "Khách sạn Hoa Biển"}}}},
            {"departure", json::object{{"id", 501}, {"tour_name", "Hạ Long 2 ngày 1 đêm"}}},
            {"assignments",
             json::object{{"assignments", json::array{}},
                          {"resources",
                           json::object{{"guide", json::array{json::object{
                                                      {"id", 101}, {"name", "Lê Thị Hoa"}}}}}}}}};
}

struct DetailFixture : OperationsWindow<QWidget> {
    // A refusal text turns the first answer into a 404 with that message, and the given answer is
    // then left unused.
    explicit DetailFixture(json::object answer = operationAnswer(), const QString &refusal = {})
    {
        server.on("GET", kOperation,
                  refusal.isEmpty() ? Reply::ok(json::object{{"data", std::move(answer)}})
                                    : Reply::fail(refusal, 404));
    }
    // Call this after registering the answers, since the page asks for its data as it starts. A
    // test that needs other constructor arguments sets detail and calls start() itself.
    void open()
    {
        detail = new OperationDetailPage(repo, 7);
        start(detail);
    }
    QLineEdit *field(const QString &name) const { return shown<QLineEdit>(name); }
    // The guide's name field exists only once the operation is drawn in the first tab, so it
    // serves as the sign that loading ended.
    void loaded() const { QTRY_VERIFY(field(u"op_guide_name"_s)); }
    // Searches below detail, so the page must have been created first. Unlike shown(), findChild
    // also finds a hidden tab bar.
    QTabBar *tabs() const { return detail->findChild<QTabBar *>(u"operationTabs"_s); }
    void pick(const QString &name, const QString &label) const
    {
        chooseText(shown<QComboBox>(name), name, label);
    }
    // With several saves this is the body of the latest one.
    QString saved() const { return bodyOf("PUT", kOperation); }

    // Null until open() or the test itself creates the page.
    OperationDetailPage *detail = nullptr;
};

// A Downloads folder of its own for the voucher.
struct VoucherHome {
    // The temporary folder is a member and so exists before this body runs. Both old values are
    // read before either is changed, and USERPROFILE is cleared so that HOME alone names the home
    // folder.
    VoucherHome()
    {
        oldHome = qgetenv("HOME");
        oldProfile = qgetenv("USERPROFILE");
        qunsetenv("USERPROFILE");
        qputenv("HOME", home.path().toUtf8());
    }
    ~VoucherHome()
    {
        qputenv("HOME", oldHome);
        // A USERPROFILE that was not set before stays unset instead of coming back as an empty
        // value.
        if (!oldProfile.isEmpty())
            qputenv("USERPROFILE", oldProfile);
    }
    // Only builds the path; the Downloads folder is not created here.
    QString downloads(const QString &name) const { return home.path() + u"/Downloads/"_s + name; }
    // Removed with all its files when the object goes, which happens after the destructor body has
    // put the environment back.
    QTemporaryDir home;
    QByteArray oldHome;
    QByteArray oldProfile;
};

// A voucher writer that fails each time. Its message includes the name it was given, so a test can
// see which file name the page passed on.
QCoro::Task<QString> voucherDiskFull(QString name, QByteArray bytes)
{
    Q_UNUSED(bytes);
    throw FileSaveError(u"Không ghi được "_s + name + u": ổ đĩa đầy"_s);
    // Not reached, but it makes the function a coroutine. Without it the exception would leave the
    // call itself instead of being stored in the task and raised where the task is awaited.
    co_return QString();
}

} // namespace

// The order of the slots does not matter, as each test sets up its own server, window and page.
class OperationDetailPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadsIntoTheInfoTab();
    void untouchedSaveSendsWhatCame();
    void editedSave();
    void negativeServiceRefused_data();
    void negativeServiceRefused();
    void emptyAnswer();
    void failedLoadReplacesTabs();
    void failedSaveKeepsTabsAndTyping();
    void editsSurviveTabSwitches();
    void failedReloadAfterAssignKeepsTabsAndTyping();
    void voucherSavedBesideTheFirst();
    void voucherNameAndRefusals_data();
    void voucherNameAndRefusals();
    void voucherWriteFailureIsNoSuccess();
    void sendVoucher();
};

void OperationDetailPageTest::loadsIntoTheInfoTab()
{
    DetailFixture f;
    f.open();
    // Checked without waiting, while the answer has not been handled yet; after loaded() it would
    // be too late to look for the spinner.
    QVERIFY(f.detail->findChild<QWidget *>(u"loadingSpinner"_s));
    f.loaded();
    QCOMPARE(f.label(u"appBarTitle"_s), u"Vận hành — Hạ Long 2 ngày 1 đêm"_s);
    QCOMPARE(f.tabs()->count(), 4);
    QCOMPARE(f.field(u"op_hotel_name"_s)->text(), u"Khách sạn Hoa Biển"_s);
    // The string id "1" has found the vendor with the numeric id 1.
    QCOMPARE(f.shown<QComboBox>(u"op_vehicle_vendor_id"_s)->currentText(), u"Nhà xe Hoàng Long"_s);
    // Lines are numbered from 0, so line1 is the second service.
    QCOMPARE(f.field(u"line1_service_type"_s)->text(), u"Khách sạn"_s);
    // The cost is drawn as plain digits without separators, which keeps an untouched field
    // readable as the same number.
    QCOMPARE(f.field(u"line1_unit_cost"_s)->text(), u"650000"_s);
    QCOMPARE(f.shown<QComboBox>(u"line1_payment_status"_s)->currentText(), u"Đã TT"_s);
    QVERIFY(f.shown<QAbstractButton>(u"voucherPdfButton"_s));
}

// Opening and saving must not change the data. The one difference allowed is the type of
// vehicle_vendor_id, which arrives as "1" and leaves as 1.
void OperationDetailPageTest::untouchedSaveSendsWhatCame()
{
    DetailFixture f;
    f.server.on("PUT", kOperation, Reply::ok());
    f.open();
    f.loaded();
    f.press(u"saveOperationButton"_s);
    QTRY_COMPARE(f.count("PUT", kOperation), 1);
    // Each arg() call fills the lowest marker left, so the id has to be passed before the service
    // type.
    const QString line = uR"({"id":%1,"service_type":"%2","vendor_id":10,)"
                         uR"("service_date":"2026-12-18","adults":20,"children":4,)"
                         uR"("unit_cost":650000,"payment_status":"paid","invoice_ref":"HĐ-1"})"_s;
    QCOMPARE(f.saved(),
             uR"({"guide_name":"Lê Thị Hoa","guide_phone":"0912 400 500","vehicle_vendor_id":1,)"
             uR"("vehicle_notes":"Xe 29 chỗ","hotel_name":"Khách sạn Hoa Biển",)"
             uR"("restaurant_name":"Nhà hàng Sen Vàng","notes":"Đoàn công ty","services":[)"_s +
                 line.arg(1).arg(u"Xe"_s) + u',' + line.arg(2).arg(u"Khách sạn"_s) + u',' +
                 line.arg(3).arg(u"Ăn trưa"_s) + u"]}"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu vận hành."_s);
    QCOMPARE(f.count("GET", kOperation), 1); // not reloaded
}

void OperationDetailPageTest::editedSave()
{
    DetailFixture f;
    f.server.on("PUT", kOperation, Reply::ok());
    f.open();
    f.loaded();
    // Choosing the entry for no vendor sends null; the key itself stays in the body.
    f.pick(u"op_vehicle_vendor_id"_s, u"-- Không --"_s);
    f.pick(u"line0_vendor_id"_s, u"--"_s);
    // Text that is no number is sent as 0, as the saved line below shows.
    f.field(u"line0_adults"_s)->setText(u"mười"_s);
    // The dot is a decimal point here: 12.5 is sent as 12.5.
    f.field(u"line0_unit_cost"_s)->setText(u"12.5"_s);
    // The spaces around the number are dropped, giving 3.
    f.field(u"line0_children"_s)->setText(u" 3 "_s);
    f.pick(u"line0_payment_status"_s, u"Chưa TT"_s);
    f.press(u"line1_delete"_s);
    // The remaining lines are numbered anew: service 3 moves from line2 to line1, so the old line2
    // field disappears. Waiting for that keeps the next steps off the old widgets.
    QTRY_VERIFY(!f.field(u"line2_service_type"_s));
    QTRY_VERIFY(f.shown<QAbstractButton>(u"addServiceButton"_s));
    f.press(u"addServiceButton"_s);
    // The added line takes the index just freed, 2.
    QTRY_VERIFY(f.field(u"line2_service_type"_s));
    QCOMPARE(f.field(u"line2_adults"_s)->text(), u"0"_s); // shown, not added
    QCOMPARE(f.shown<QComboBox>(u"line2_payment_status"_s)->currentText(), u"Chưa TT"_s);
    f.field(u"line2_service_type"_s)->setText(u"Vé tham quan"_s);
    f.press(u"saveOperationButton"_s);
    QTRY_COMPARE(f.count("PUT", kOperation), 1);
    // The save was awaited above, so there is a first request to read.
    const json::value body = *f.server.requestsTo("PUT", kOperation).first().json;
    QCOMPARE(testjson::text(member(body, "vehicle_vendor_id")), u"null"_s);
    const json::array &lines = member(body, "services").as_array();
    // Two of the three loaded lines are left and one was added. The deleted one is simply missing
    // from the list, without any mark.
    QCOMPARE(lines.size(), size_t(3));
    QCOMPARE(testjson::text(lines.at(0)),
             uR"({"id":1,"service_type":"Xe","vendor_id":null,"service_date":"2026-12-18",)"
             uR"("adults":0,"children":3,"unit_cost":12.5,"payment_status":"unpaid",)"
             uR"("invoice_ref":"HĐ-1"})"_s);
    // Confirms that service 2 was the one removed and that service 3 kept its id after moving up.
    QCOMPARE(asInt(member(lines.at(1), "id")), 3);
    // A new line sends only what was entered: no id, and neither the 0 nor the payment status that
    // the form displays for it.
    QCOMPARE(testjson::text(lines.at(2)), uR"({"service_type":"Vé tham quan"})"_s);
}

void OperationDetailPageTest::negativeServiceRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // Each row uses a different line, so a check that looked at the first service alone would fail
    // here.
    QTest::newRow("adults") << u"line1_adults"_s << u"-2"_s;
    QTest::newRow("children") << u"line2_children"_s << u"-1"_s;
    // Negative however the dot is read, as a decimal point or as a thousands separator.
    QTest::newRow("unit cost") << u"line0_unit_cost"_s << u"-650.000"_s;
}

// A service's guests or unit cost typed below zero is refused at its field, which keeps it;
// nothing is saved.
void OperationDetailPageTest::negativeServiceRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    DetailFixture f;
    // The server would accept the save, so the count of zero below can only come from the page
    // refusing by itself.
    f.server.on("PUT", kOperation, Reply::ok());
    f.open();
    f.loaded();
    f.field(field)->setText(typed);
    f.press(u"saveOperationButton"_s);
    QTRY_COMPARE(noticeText(), u"Số không được âm."_s);
    QVERIFY(noticeIsError());
    QCOMPARE(f.field(field)->text(), typed);
    // The focus moves from the button to the refused field, so the user lands where the correction
    // is needed.
    QCOMPARE(QApplication::focusWidget(), f.field(field));
    QCOMPARE(f.count("PUT", kOperation), 0);
}

// The answer holds an empty object, so operation, services, vendors and departure are all missing.
// The form must still open and be usable.
void OperationDetailPageTest::emptyAnswer()
{
    DetailFixture f(json::object{});
    f.server.on("PUT", kOperation, Reply::ok());
    f.open();
    f.loaded();
    QCOMPARE(f.field(u"op_guide_name"_s)->text(), QString());
    QComboBox *vendor = f.shown<QComboBox>(u"op_vehicle_vendor_id"_s);
    QCOMPARE(vendor->currentText(), u"-- Không --"_s);
    // Without vendors only the entry for none is left.
    QCOMPARE(vendor->count(), 1);
    QCOMPARE(f.label(u"servicesEmpty"_s), u"Chưa có dịch vụ nào."_s);
    f.press(u"addServiceButton"_s);
    QTRY_VERIFY(f.field(u"line0_service_type"_s));
    QCOMPARE(f.shown<QComboBox>(u"line0_vendor_id"_s)->count(), 1);
    f.press(u"saveOperationButton"_s);
    QTRY_COMPARE(f.count("PUT", kOperation), 1);
    // Empty texts go out as empty strings and the vendor as null. The added line was not filled in
    // but is still sent, as an empty object.
    QCOMPARE(f.saved(),
             uR"({"guide_name":"","guide_phone":"","vehicle_vendor_id":null,"vehicle_notes":"",)"
             uR"("hotel_name":"","restaurant_name":"","notes":"","services":[{}]})"_s);
}

// The first load gets a 404 and the retry the full operation. The costing answer is registered
// only so that requests for it can be counted.
void OperationDetailPageTest::failedLoadReplacesTabs()
{
    DetailFixture f(operationAnswer(), u"Không tìm thấy vận hành"_s);
    f.server.on("GET", kOperation, Reply::ok(json::object{{"data", operationAnswer()}}));
    f.server.on("GET", kOperation + u"/costing"_s, Reply::ok(json::object{}));
    f.open();
    QTRY_COMPARE(f.label(u"errorText"_s), u"Không tìm thấy vận hành"_s);
    QVERIFY(!f.field(u"op_guide_name"_s));
    // The tab bar and the voucher button stay; only the tab's content gives way to the error.
    QVERIFY(f.tabs()->isVisible());
    QVERIFY(f.shown<QAbstractButton>(u"voucherPdfButton"_s));
    f.tabs()->setCurrentIndex(2);
    QTRY_COMPARE(f.label(u"errorText"_s), u"Không tìm thấy vận hành"_s);
    // Choosing the costing tab while the operation is missing must not ask for the costing; the
    // error simply stays.
    QCOMPARE(f.count("GET", kOperation + u"/costing"_s), 0);
    // "Thử lại" loads the operation again, into the tab chosen meanwhile.
    f.press(u"retryButton"_s);
    // The costing request follows from the retry: once the operation is there, the tab chosen
    // during the error loads its own data.
    QTRY_COMPARE(f.count("GET", kOperation + u"/costing"_s), 1);
    QVERIFY(!f.shown<QLabel>(u"errorText"_s));
    QCOMPARE(f.label(u"appBarTitle"_s), u"Vận hành — Hạ Long 2 ngày 1 đêm"_s);
}

// A refused save is reported as a notice, so the form stays as it is with the typed name in it.
void OperationDetailPageTest::failedSaveKeepsTabsAndTyping()
{
    DetailFixture f;
    f.server.on("PUT", kOperation, Reply::fail(u"Dữ liệu không hợp lệ"_s));
    f.open();
    f.loaded();
    f.field(u"op_guide_name"_s)->setText(u"Nguyễn Văn Nam"_s);
    f.press(u"saveOperationButton"_s);
    QTRY_COMPARE(noticeText(), u"Dữ liệu không hợp lệ"_s);
    QVERIFY(noticeIsError());
    QVERIFY(!f.shown<QLabel>(u"errorText"_s));
    QCOMPARE(f.field(u"op_guide_name"_s)->text(), u"Nguyễn Văn Nam"_s);
    QTRY_VERIFY(f.shown<QAbstractButton>(u"saveOperationButton"_s));
    // The save button has to be enabled again, or the user could not try once more after a
    // refusal.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"saveOperationButton"_s) &&
                f.shown<QAbstractButton>(u"saveOperationButton"_s)->isEnabled());
}

// Checks typed text against two things that could wipe it: the fields being built anew after a tab
// switch, and a reload that brings the stored values.
void OperationDetailPageTest::editsSurviveTabSwitches()
{
    DetailFixture f;
    f.server.on("GET", kOperation + u"/manifest"_s, Reply::ok(json::object{}));
    // The path uses the departure's id 501 from the answer.
    f.server.on("POST", u"/api/v1/tour/operations/501/assign"_s,
                Reply::ok(json::object{{"conflicts", json::array{}}}));
    f.open();
    f.loaded();
    f.field(u"op_guide_name"_s)->setText(u"Trần Minh Châu"_s);
    f.field(u"line0_service_type"_s)->setText(u"Xe 45 chỗ"_s);
    f.tabs()->setCurrentIndex(1);
    QTRY_VERIFY(f.shown<QLabel>(u"manifestEmpty"_s));
    f.tabs()->setCurrentIndex(0);
    // Wait for the field before reading it, since switching tabs may create it again.
    QTRY_VERIFY(f.field(u"op_guide_name"_s));
    QCOMPARE(f.field(u"op_guide_name"_s)->text(), u"Trần Minh Châu"_s);
    QCOMPARE(f.field(u"line0_service_type"_s)->text(), u"Xe 45 chỗ"_s);
    // An assignment reloads the operation but keeps what was typed.
    f.tabs()->setCurrentIndex(3);
    QTRY_VERIFY(f.shown<QAbstractButton>(u"assignButton"_s));
    f.press(u"assignButton"_s);
    QTRY_VERIFY(f.dialog(u"assignForm"_s));
    f.press(u"assignFormSave"_s, f.dialog(u"assignForm"_s));
    // Both loads get the same answer, with the stored guide's name in it. Finding the typed name
    // afterwards shows that the reload did not overwrite it.
    QTRY_COMPARE(f.count("GET", kOperation), 2);
    QTRY_VERIFY(f.shown<QAbstractButton>(u"assignButton"_s));
    f.tabs()->setCurrentIndex(0);
    QTRY_VERIFY(f.field(u"op_guide_name"_s));
    QCOMPARE(f.field(u"op_guide_name"_s)->text(), u"Trần Minh Châu"_s);
    QCOMPARE(f.field(u"line0_service_type"_s)->text(), u"Xe 45 chỗ"_s);
}

// The same steps as above with a reload that fails: the assignment went through, so losing the
// page over the reload would cost the user the typed text.
void OperationDetailPageTest::failedReloadAfterAssignKeepsTabsAndTyping()
{
    DetailFixture f;
    // Comes second for this path, behind the answer from the fixture, so it meets the reload.
    f.server.on("GET", kOperation, Reply::fail(u"Mất kết nối máy chủ"_s, 503));
    f.server.on("POST", u"/api/v1/tour/operations/501/assign"_s,
                Reply::ok(json::object{{"conflicts", json::array{}}}));
    f.open();
    f.loaded();
    f.field(u"op_guide_name"_s)->setText(u"Trần Minh Châu"_s);
    f.tabs()->setCurrentIndex(3);
    QTRY_VERIFY(f.shown<QAbstractButton>(u"assignButton"_s));
    f.press(u"assignButton"_s);
    QTRY_VERIFY(f.dialog(u"assignForm"_s));
    f.press(u"assignFormSave"_s, f.dialog(u"assignForm"_s));
    // The reload after the assignment fails: a notice, not an error in place of the tabs.
    QTRY_COMPARE(f.count("GET", kOperation), 2);
    QTRY_COMPARE(noticeText(), u"Mất kết nối máy chủ"_s);
    QVERIFY(noticeIsError());
    QVERIFY(!f.shown<QLabel>(u"errorText"_s));
    // The assignment tab is still drawn and usable after the failed reload.
    QVERIFY(f.shown<QAbstractButton>(u"assignButton"_s));
    f.tabs()->setCurrentIndex(0);
    QTRY_VERIFY(f.field(u"op_guide_name"_s));
    QCOMPARE(f.field(u"op_guide_name"_s)->text(), u"Trần Minh Châu"_s);
}

// Saves the voucher twice without a file name from the server and checks that the second file does
// not replace the first.
void OperationDetailPageTest::voucherSavedBesideTheFirst()
{
    VoucherHome home;
    QVERIFY(home.home.isValid());
    const QByteArray pdf("%PDF-1.4 voucher");
    DetailFixture f;
    // The empty filename makes the page fall back to "voucher.pdf".
    f.server.on(
        "GET", kOperation + u"/voucher"_s,
        Reply::ok(json::object{
            {"data", json::object{{"pdf_base64", toJson(QString::fromLatin1(pdf.toBase64()))},
                                  {"filename", ""}}}}));
    f.open();
    f.loaded();
    f.press(u"voucherPdfButton"_s);
    const QString first = home.downloads(u"voucher.pdf"_s);
    QTRY_COMPARE(noticeText(), u"Đã lưu voucher: "_s + first);
    QFile written(first);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The file holds the decoded bytes, not the base64 text.
    QCOMPARE(written.readAll(), pdf);
    QTRY_VERIFY(f.shown<QAbstractButton>(u"voucherPdfButton"_s));
    // A second press counts only once the first save has finished and the button is enabled again.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"voucherPdfButton"_s) &&
                f.shown<QAbstractButton>(u"voucherPdfButton"_s)->isEnabled());
    f.press(u"voucherPdfButton"_s);
    // The name is taken, so a number goes in before the ending: "voucher (1).pdf".
    QTRY_COMPARE(noticeText(), u"Đã lưu voucher: "_s + home.downloads(u"voucher (1).pdf"_s));
    QVERIFY(QFile::exists(home.downloads(u"voucher (1).pdf"_s)));
}

void OperationDetailPageTest::voucherNameAndRefusals_data()
{
    QTest::addColumn<QByteArray>("answer"); // empty: the server refuses
    QTest::addColumn<QString>("file");      // written; empty: nothing
    QTest::addColumn<QString>("notice");    // empty: the saved notice
    QTest::newRow("server name kept")
        << QByteArray(R"({"pdf_base64":"JVBERg==","filename":"voucher-HL.pdf"})")
        << u"voucher-HL.pdf"_s << QString();
    // A name that does not end in .pdf gets that ending added, so "run me.exe" is saved as "run
    // me.exe.pdf" and will not start as a program.
    QTest::newRow("never a program")
        << QByteArray(R"({"pdf_base64":"JVBERg==","filename":"run me.exe"})") << u"run me.exe.pdf"_s
        << QString();
    // The slash, colon and question mark each become an underscore, while the accented letters
    // stay. A slash left in would also name a subfolder.
    QTest::newRow("characters a file system refuses")
        << QByteArray(R"({"pdf_base64":"JVBERg==","filename":"HL/07:đoàn?.pdf"})")
        << u"HL_07_đoàn_.pdf"_s << QString();
    // Empty data still makes a file. The ending is compared without regard to case, so "a.PDF"
    // does not become "a.PDF.pdf".
    QTest::newRow("empty bytes") << QByteArray(R"({"pdf_base64":"","filename":"a.PDF"})")
                                 << u"a.PDF"_s << QString();
    // The percent sign is not a base64 character. Qt's default decoding skips such characters, so
    // the data has to be decoded strictly for this to be noticed.
    QTest::newRow("not base64") << QByteArray(
                                       R"({"pdf_base64":"%%% không phải","filename":"x.pdf"})")
                                << QString()
                                << u"Voucher không đọc được: dữ liệu PDF không hợp lệ."_s;
    QTest::newRow("refused") << QByteArray() << QString() << u"Chưa có voucher"_s;
}

void OperationDetailPageTest::voucherNameAndRefusals()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, file);
    QFETCH(QString, notice);
    VoucherHome home;
    DetailFixture f;
    // These answers carry the fields at the top level, whereas the test above wraps them in
    // "data"; the page reads both shapes.
    f.server.on("GET", kOperation + u"/voucher"_s,
                answer.isEmpty() ? Reply::fail(u"Chưa có voucher"_s)
                                 : Reply::ok(*parseJson(answer)));
    f.open();
    f.loaded();
    f.press(u"voucherPdfButton"_s);
    if (notice.isEmpty()) {
        QTRY_COMPARE(noticeText(), u"Đã lưu voucher: "_s + home.downloads(file));
        QVERIFY(QFile::exists(home.downloads(file)));
        return;
    }
    QTRY_COMPARE(noticeText(), notice);
    QVERIFY(noticeIsError());
    // The list is empty both when Downloads has no files and when the folder was not created, so
    // either one passes.
    QCOMPARE(QDir(home.home.path() + u"/Downloads"_s).entryList(QDir::Files), QStringList());
    QVERIFY(f.field(u"op_guide_name"_s)); // the tabs stay
}

// A failed write must show its own message and not the notice of a saved voucher.
void OperationDetailPageTest::voucherWriteFailureIsNoSuccess()
{
    DetailFixture f;
    f.server.on("GET", kOperation + u"/voucher"_s,
                Reply::ok(json::object{{"pdf_base64", "JVBERg=="}, {"filename", "v.pdf"}}));
    // Creates the page directly instead of through open(), since the failing writer is passed as
    // the third argument.
    f.detail = new OperationDetailPage(f.repo, 7, voucherDiskFull);
    f.start(f.detail);
    f.loaded();
    f.press(u"voucherPdfButton"_s);
    QTRY_COMPARE(noticeText(), u"Không ghi được v.pdf: ổ đĩa đầy"_s);
    QVERIFY(noticeIsError());
}

// Goes through the dialog three ways: cancelled, refused by the server, and sent with an empty
// address.
void OperationDetailPageTest::sendVoucher()
{
    const QString send = kOperation + u"/send-voucher"_s;
    DetailFixture f;
    // The first send meets this refusal, the second the success below. The cancelled dialog uses
    // up neither, as it sends nothing.
    f.server.on("POST", send, Reply::fail(u"Email không hợp lệ"_s));
    f.server.on("POST", send, Reply::ok());
    f.open();
    f.loaded();
    f.press(u"voucherSendButton"_s);
    QTRY_VERIFY(f.dialog(u"voucherSend"_s));
    f.press(u"voucherSendCancel"_s, f.dialog(u"voucherSend"_s));
    QTRY_VERIFY(!f.dialog(u"voucherSend"_s));
    QCOMPARE(f.count("POST", send), 0);
    QTRY_VERIFY(f.shown<QAbstractButton>(u"voucherSendButton"_s));
    QTRY_VERIFY(f.shown<QAbstractButton>(u"voucherSendButton"_s) &&
                f.shown<QAbstractButton>(u"voucherSendButton"_s)->isEnabled());
    f.press(u"voucherSendButton"_s);
    QTRY_VERIFY(f.dialog(u"voucherSend"_s));
    QDialog *d = f.dialog(u"voucherSend"_s);
    QCOMPARE(f.shown<QAbstractButton>(u"voucherSendSave"_s, d)->text(), u"Gửi"_s);
    // The spaces around the address are dropped, but its form is left to the server: the doubled
    // sign is sent as typed.
    f.type(d, u"voucherEmail"_s, u"  khach@@gmail "_s);
    f.press(u"voucherSendSave"_s, d);
    // The refusal appears in the dialog, which stays open for another try.
    QTRY_COMPARE(f.label(u"voucherSendMessage"_s, d), u"Email không hợp lệ"_s);
    QCOMPARE(f.bodyOf("POST", send), uR"({"email":"khach@@gmail"})"_s);
    f.type(d, u"voucherEmail"_s, QString());
    f.press(u"voucherSendSave"_s, d);
    QTRY_VERIFY(!f.dialog(u"voucherSend"_s));
    // An empty address is sent as an empty string rather than being left out or stopped in the
    // dialog.
    QCOMPARE(f.bodyOf("POST", send), uR"({"email":""})"_s);
    QTRY_COMPARE(noticeText(), u"Đã gửi voucher qua email."_s);
}

// QTEST_MAIN also creates the application object, which must exist before any widget does.
QTEST_MAIN(OperationDetailPageTest)
#include "operation_detail_page_test.moc"
