/*
 * Checks the coupon page from loading a page of rows to saving and deleting one, with a scripted
 * server answering its requests. Unlike a form filled from its row, editing here takes two steps:
 * the coupon is fetched by id, and the dialog opens only if that succeeds. Saves and deletes that
 * go through reload the list, while refused ones leave it as it was and show the server's message.
 * Repeated answers for one path are used in order and the last one stays in force, so the order of
 * the on() calls is part of each scenario. Waits come before the checks that depend on an answer.
 */
#include "tour_list_fixture.h"

#include "core/base/json_utils.h"
#include "modules/tour/coupons/coupons_page.h"
#include "support/client_wait.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

// Serves both as the list address and as the base for one coupon, "/4" being appended for fetch,
// save and delete.
const QString kCoupons = u"/api/v1/tour/coupons"_s;
const QStringList kCouponRights{u"tour.coupons.manage"_s};

// A complete coupon with a percent discount. The 12.6 is not whole, so text built from it has to
// be rounded; tests overwrite or erase the keys they are about.
json::object couponRow(qint64 id, const char *code)
{
    return {{"id", id},
            {"code", code},
            {"description", "Giảm giá mùa hè cho tour biển"},
            {"discount_type", "percent"},
            {"discount_value", 12.6},
            {"min_amount", 2000000},
            {"max_uses", 5},
            {"used_count", 2},
            {"valid_from", "2026-06-01"},
            {"valid_to", "2026-08-31"},
            {"is_active", 1}};
}

// Hands the shared list fixture the names it needs to drive this page: route, default rights,
// table, form and list address. The helpers list(), form(), lists() and loaded() come from there.
struct CouponsFixture : TourListFixture<CouponsPage> {
    CouponsFixture()
        : TourListFixture(TourListNames{u"admin/tour/coupons"_s, kCouponRights, u"couponsTable"_s,
                                        u"couponForm"_s, kCoupons})
    {
    }
};

} // namespace

class CouponsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void texts_data();
    void texts();
    void pager_data();
    void pager();
    void olderPageAnswerIsDropped();
    void rowWithoutIdOffersNothing();
    void withoutRightReadOnly();
    void newCouponBody();
    void editFetchesAndKeepsShownState_data();
    void editFetchesAndKeepsShownState();
    void refusedSaveStaysOpen();
    void deleteAsksFirst();
};

void CouponsPageTest::texts_data()
{
    // Raw JSON, so that a row can omit keys and mix types. The four texts after it are the table
    // cells expected for that coupon.
    QTest::addColumn<QByteArray>("coupon");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("uses");
    QTest::addColumn<QString>("valid");
    QTest::addColumn<QString>("state");
    // 12.6 is rounded to a whole percent, giving "13%", and a limit of 5 with 2 uses reads "2/5".
    QTest::newRow("percent, limited")
        << QByteArray(
               R"({"id":1,"discount_type":"percent","discount_value":12.6,"max_uses":5,)"
               R"("used_count":2,"valid_from":"2026-06-01","valid_to":"2026-08-31","is_active":1})")
        << u"13%"_s << u"2/5"_s << u"2026-06-01 → 2026-08-31"_s << u"Hoạt động"_s;
    // A fixed amount is grouped and has no percent sign. A max_uses of 0 means unlimited and shows
    // as ∞, a missing end date as an ellipsis, and the text "1" counts as active.
    QTest::newRow("fixed, unlimited, open end")
        << QByteArray(R"({"id":1,"discount_type":"fixed","discount_value":50000,"max_uses":0,)"
                      R"("used_count":3,"valid_from":"2025-01-01","is_active":"1"})")
        << u"50.000"_s << u"3/∞"_s << u"2025-01-01 → …"_s << u"Hoạt động"_s;
    // The defaults for a coupon with nothing but an id: the discount reads as a plain amount of 0,
    // uses as unlimited, validity as a dash, and a missing flag as off.
    QTest::newRow("nothing set") << QByteArray(R"({"id":1})") << u"0"_s << u"0/∞"_s << u"—"_s
                                 << u"Tắt"_s;
    // The value arrives as text and is still read as a number, 7.4 being rounded down to "7%".
    // With the start date missing, the ellipsis stands on the left side.
    QTest::newRow("only an end, off")
        << QByteArray(R"({"id":1,"discount_type":"percent","discount_value":"7.4",)"
                      R"("valid_to":"2027-02-01","is_active":0,"used_count":10,"max_uses":10})")
        << u"7%"_s << u"10/10"_s << u"… → 2027-02-01"_s << u"Tắt"_s;
    QTest::newRow("boolean flag as written") << QByteArray(R"({"id":1,"is_active":true})") << u"0"_s
                                             << u"0/∞"_s << u"—"_s << u"Hoạt động"_s;
}

void CouponsPageTest::texts()
{
    QFETCH(QByteArray, coupon);
    QFETCH(QString, discount);
    QFETCH(QString, uses);
    QFETCH(QString, valid);
    QFETCH(QString, state);
    const json::object c = parseJson(coupon)->as_object();
    // Discount and validity are checked on the static helpers and again in the table. Uses and
    // state are checked through the table alone, in columns 4 and 6.
    QCOMPARE(CouponsPage::_discountText(c), discount);
    QCOMPARE(CouponsPage::_validText(c), valid);
    CouponsFixture f;
    f.server.on("GET", kCoupons, tourPageReply(json::array{c}, 1));
    f.open();
    f.loaded(1);
    QCOMPARE(f.list()->cellText(0, 2), discount);
    QCOMPARE(f.list()->cellText(0, 4), uses);
    QCOMPARE(f.list()->cellText(0, 5), valid);
    QCOMPARE(f.list()->cellText(0, 6), state);
}

void CouponsPageTest::pager_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("pagerText"); // empty: no pager
    // Twenty rows at twenty a page fit on one page, so no bar is shown; one row more, in the next
    // case, makes it "1 / 2".
    QTest::newRow("20 of 20") << QByteArray(
                                     R"({"data":{"items":[],"pager":{"total":20,"perPage":20}}})")
                              << QString();
    QTest::newRow("21 of 20")
        << QByteArray(R"({"data":{"items":[{"id":1}],"pager":{"total":21,"perPage":20}}})")
        << u"1 / 2"_s;
    // Page sizes outside "pager" are ignored: with 50 a page, 30 rows would fit on one page, but
    // "1 / 2" is expected, which agrees with a default of 20.
    QTest::newRow("size only from the pager")
        << QByteArray(R"({"items":[{"id":1}],"total":30,"per_page":50,"perPage":50})")
        << u"1 / 2"_s;
    // A page size of 0 must not be divided by. The bar is shown for the 3 rows, with a single
    // page.
    QTest::newRow("page size 0") << QByteArray(
                                        R"({"data":{"items":[],"pager":{"total":3,"perPage":0}}})")
                                 << u"1 / 1"_s;
}

void CouponsPageTest::pager()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, pagerText);
    CouponsFixture f;
    // One scripted answer serves both pages, so the page number shown has to come from the page's
    // own state and not from the answer.
    f.server.on("GET", kCoupons, Reply::ok(*parseJson(answer)));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    // The query is compared as a whole, so the first load may carry nothing but the page number.
    QCOMPARE(f.lists().first().query, (QList<QPair<QString, QString>>{{u"page"_s, u"1"_s}}));
    QTRY_VERIFY(f.list());
    // An empty expectation means that neither the bar nor its text is shown, and there is then
    // nothing to page through.
    if (pagerText.isEmpty()) {
        QVERIFY(!f.shown<QWidget>(u"paginationBar"_s));
        QVERIFY(!f.shown<QWidget>(u"pagerText"_s));
        return;
    }
    QTRY_COMPARE(f.label(u"pagerText"_s), pagerText);
    // With a single page there is no next one to ask for, so the paging steps below do not apply.
    if (pagerText == u"1 / 1")
        return;
    f.press(u"pagerForward"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"2"_s);
    QTRY_COMPARE(f.label(u"pagerText"_s), u"2 / 2"_s);
}

void CouponsPageTest::olderPageAnswerIsDropped()
{
    CouponsFixture f;
    // The late answer carries a code of its own, so that the table would show if it were taken by
    // mistake. A total of 60 at 20 a page makes three pages, enough for two steps forward.
    Reply slow = tourPageReply(json::array{couponRow(1, "CU-CU")}, 60);
    f.server.on("GET", kCoupons, tourPageReply(json::array{couponRow(1, "TRANG-1")}, 60));
    f.server.on("GET", kCoupons, slow.held());
    f.server.on("GET", kCoupons, tourPageReply(json::array{couponRow(3, "TRANG-3")}, 60));
    f.open();
    f.loaded(1);
    QTRY_VERIFY(f.shown<QAbstractButton>(u"pagerForward"_s));
    f.press(u"pagerForward"_s);
    // Waits until the second request has reached the server and its answer is being held back.
    // Pressing on before that could hand the held answer to another request.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // The pager stands again only once an answer arrives: step back through a fresh bar.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"pagerForward"_s));
    f.press(u"pagerForward"_s);
    QTRY_COMPARE(f.lists().size(), 3);
    // The third answer arrives while the second is still held, so the newer page is shown first.
    QTRY_VERIFY(f.list() && f.list()->cellText(0, 0) == u"TRANG-3"_s);
    // The older answer comes last.
    f.server.release();
    // Waits until the client has no answer outstanding. Checking the table straight after the
    // release could pass before the late answer had been handled at all.
    QTRY_VERIFY(noAnswerOut(f.api));
    QTRY_VERIFY(f.list());
    QCOMPARE(f.list()->cellText(0, 0), u"TRANG-3"_s);
}

void CouponsPageTest::rowWithoutIdOffersNothing()
{
    json::object noId = couponRow(0, "KHONG-MA");
    // Without a numeric id there is no address for fetching, saving or deleting, so the row gets
    // no buttons, while the row next to it gets two.
    noId["id"] = "x";
    CouponsFixture f;
    f.server.on("GET", kCoupons, tourPageReply(json::array{noId, couponRow(4, "HE2026")}, 2));
    f.open();
    f.loaded(2);
    QVERIFY(!f.list()->cellWidget(0, 7)->findChild<QAbstractButton *>());
    QCOMPARE(f.list()->cellWidget(1, 7)->findChildren<QAbstractButton *>().size(), 2);
}

void CouponsPageTest::withoutRightReadOnly()
{
    CouponsFixture f;
    // A total of 45 with a single row in the answer is enough to bring up the pager, which a user
    // without the right must still be able to use.
    f.server.on("GET", kCoupons, tourPageReply(json::array{couponRow(4, "HE2026")}, 45));
    f.open(QStringList{});
    f.loaded(1);
    QVERIFY(!f.shown<QAbstractButton>(u"addCouponButton"_s));
    QVERIFY(!f.list()->cellWidget(0, 7)->findChild<QAbstractButton *>());
    f.press(u"pagerForward"_s); // paging still works
    QTRY_COMPARE(f.lists().size(), 2);
}

void CouponsPageTest::newCouponBody()
{
    CouponsFixture f;
    f.server.on("GET", kCoupons, tourPageReply({}, 0));
    f.server.on("POST", kCoupons, Reply::ok(json::object{{"id", 12}}));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    f.press(u"addCouponButton"_s);
    QTRY_VERIFY(f.form());
    QCOMPARE(f.form()->windowTitle(), u"Thêm mã giảm giá"_s);
    QVERIFY(f.form()->findChild<QCheckBox *>(u"coupon_is_active"_s)->isChecked());
    // Saved with nothing filled in: this form sends an empty code and leaves the refusal to the
    // server, whose message would then show in the dialog.
    f.press(u"couponFormSave"_s, f.form());
    QTRY_COMPARE(f.count("POST", kCoupons), 1);
    // The exact body of an untouched form. The code is an empty string while description and dates
    // are null; amounts are sent as 0.0 and the use limit as a whole 0.
    QCOMPARE(
        f.bodyOf("POST", kCoupons),
        uR"({"code":"","description":null,"discount_type":"fixed","discount_value":0.0,)"
        uR"("min_amount":0.0,"max_uses":0,"valid_from":null,"valid_to":null,"is_active":1})"_s);
    // The list reloads before the form closes.
    QTRY_VERIFY(!f.form());
    // Checked without waiting, which holds because the reload has already been asked for by the
    // time the form is gone.
    QCOMPARE(f.lists().size(), 2);
}

void CouponsPageTest::editFetchesAndKeepsShownState_data()
{
    // The flag may come as a number, a boolean, text or not at all. 1 and true tick the box; 0,
    // false, a missing flag and other text leave it clear.
    QTest::addColumn<QByteArray>("flag"); // is_active as the server sent it; empty: absent
    QTest::addColumn<bool>("ticked");
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("false") << QByteArray("false") << false;
    QTest::newRow("absent") << QByteArray() << false;
    QTest::newRow("text") << QByteArray(R"("tắt")") << false;
}

void CouponsPageTest::editFetchesAndKeepsShownState()
{
    QFETCH(QByteArray, flag);
    QFETCH(bool, ticked);
    json::object stored = couponRow(4, "TET2027");
    stored["discount_type"] = "fixed";
    stored["discount_value"] = 150000.0;
    stored["max_uses"] = 100;
    // The end date is taken out to show that a missing date goes back as null when the coupon is
    // saved.
    stored.erase("valid_to");
    if (flag.isEmpty())
        stored.erase("is_active");
    else
        stored["is_active"] = *parseJson(flag);
    CouponsFixture f;
    f.server.on("GET", kCoupons, tourPageReply(json::array{stored}, 1));
    // The single coupon is answered bare, not wrapped like the list. The same object is used for
    // both, so list and form must agree about the flag.
    f.server.on("GET", kCoupons + u"/4"_s, Reply::ok(stored));
    f.server.on("PUT", kCoupons + u"/4"_s, Reply::ok());
    f.open();
    f.loaded(1);
    QCOMPARE(f.list()->cellText(0, 6), ticked ? u"Hoạt động"_s : u"Tắt"_s);
    f.press(u"editCouponButton"_s);
    QTRY_VERIFY(f.form());
    // Exactly one fetch of the coupon itself comes before the form; counting this address leaves
    // out the list requests.
    QCOMPARE(f.count("GET", kCoupons + u"/4"_s), 1);
    QDialog *form = f.form();
    QCOMPARE(form->windowTitle(), u"Sửa mã giảm giá"_s);
    QCOMPARE(form->findChild<QCheckBox *>(u"coupon_is_active"_s)->isChecked(), ticked);
    // The stored 150000.0 appears without decimals or grouping, although the list groups amounts
    // for reading.
    QCOMPARE(form->findChild<QLineEdit *>(u"coupon_discount_value"_s)->text(), u"150000"_s);
    f.press(u"couponFormSave"_s, form);
    QTRY_COMPARE(f.count("PUT", kCoupons + u"/4"_s), 1);
    // Untouched values go back as they were stored: min_amount stays the whole number 2000000,
    // where an empty form sends 0.0. The flag is the exception: true or false from the server goes
    // back as 1 or 0.
    QCOMPARE(f.bodyOf("PUT", kCoupons + u"/4"_s),
             uR"({"code":"TET2027","description":"Giảm giá mùa hè cho tour biển",)"
             uR"("discount_type":"fixed","discount_value":150000.0,"min_amount":2000000,)"
             uR"("max_uses":100,"valid_from":"2026-06-01","valid_to":null,"is_active":)"_s +
                 (ticked ? u"1}"_s : u"0}"_s));
    QTRY_VERIFY(!f.form());
}

void CouponsPageTest::refusedSaveStaysOpen()
{
    json::object stored = couponRow(4, "HE2026");
    stored["discount_type"] = "tiered"; // a type the server added
    CouponsFixture f;
    f.server.on("GET", kCoupons, tourPageReply(json::array{stored}, 1));
    // The first fetch fails and the second succeeds, so one test covers both an edit that opens
    // nothing and the retry after it.
    f.server.on("GET", kCoupons + u"/4"_s, Reply::fail(u"Không tìm thấy mã"_s, 404));
    f.server.on("GET", kCoupons + u"/4"_s, Reply::ok(stored));
    f.server.on("PUT", kCoupons + u"/4"_s, Reply::fail(u"Mã đã tồn tại"_s));
    f.open();
    f.loaded(1);
    // A failed fetch opens nothing and shows in the red card.
    f.press(u"editCouponButton"_s);
    QTRY_COMPARE(f.label(u"errorText"_s), u"Không tìm thấy mã"_s);
    QVERIFY(!f.form());
    QTRY_VERIFY(f.shown<QAbstractButton>(u"editCouponButton"_s));
    // The button is looked up again on each poll instead of being kept in a pointer, and a press
    // counts only once it is enabled.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"editCouponButton"_s) &&
                f.shown<QAbstractButton>(u"editCouponButton"_s)->isEnabled());
    f.press(u"editCouponButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    // A type the form does not know is still displayed as stored, and the body below shows that it
    // is sent back unchanged.
    QCOMPARE(form->findChild<QComboBox *>(u"coupon_discount_type"_s)->currentText(), u"tiered"_s);
    f.type(form, u"coupon_code"_s, u"HE2026-VIP"_s);
    f.type(form, u"coupon_min_amount"_s, u"1.500.000"_s);
    // A use limit is a whole number, so "1.5" is not accepted as one and goes out as 0. In the
    // amount above, by contrast, the dots are thousands separators and give 1500000.0.
    f.type(form, u"coupon_max_uses"_s, u"1.5"_s);
    f.press(u"couponFormSave"_s, form);
    QTRY_COMPARE(f.label(u"couponFormMessage"_s, form), u"Mã đã tồn tại"_s);
    QVERIFY(f.form());
    QCOMPARE(form->findChild<QLineEdit *>(u"coupon_code"_s)->text(), u"HE2026-VIP"_s);
    const json::value body = *f.server.requestsTo("PUT", kCoupons + u"/4"_s).first().json;
    QCOMPARE(asStr(member(body, "discount_type")), u"tiered"_s);
    QCOMPARE(testjson::text(member(body, "min_amount")), u"1500000.0"_s);
    QCOMPARE(testjson::text(member(body, "max_uses")), u"0"_s);
    QCOMPARE(f.lists().size(), 1); // not reloaded
}

void CouponsPageTest::deleteAsksFirst()
{
    CouponsFixture f;
    f.server.on("GET", kCoupons, tourPageReply(json::array{couponRow(4, "HE2026")}, 1));
    // The first delete that is confirmed gets refused and the next one accepted. The escaped
    // question must not use up an answer, or the loop below would see them shifted.
    f.server.on("DELETE", kCoupons + u"/4"_s, Reply::fail(u"Mã đang được dùng"_s));
    f.server.on("DELETE", kCoupons + u"/4"_s, Reply::ok());
    f.open();
    f.loaded(1);
    f.press(u"deleteCouponButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QDialog *ask = f.dialog(u"confirmDialog"_s);
    QCOMPARE(ask->windowTitle(), u"Xác nhận xóa"_s);
    QCOMPARE(ask->findChild<QLabel *>(u"confirmMessage"_s)->text(), u"Xóa mã \"HE2026\"?"_s);
    // Escape has to mean no. The count of 0 is checked after the dialog has closed, when a wrong
    // yes would have started the delete.
    QTest::keyClick(ask, Qt::Key_Escape);
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.count("DELETE", kCoupons + u"/4"_s), 0);
    // Two rounds of the same steps: press, confirm, wait for the request. The count of requests
    // equals the attempt number, as each confirmation sends one.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QTRY_VERIFY(f.shown<QAbstractButton>(u"deleteCouponButton"_s) &&
                    f.shown<QAbstractButton>(u"deleteCouponButton"_s)->isEnabled());
        f.press(u"deleteCouponButton"_s);
        QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
        f.press(u"confirmYes"_s, f.dialog(u"confirmDialog"_s));
        QTRY_COMPARE(f.count("DELETE", kCoupons + u"/4"_s), attempt);
        if (attempt == 1) {
            // The refusal shows above the list, which stays as it was and is not reloaded.
            QTRY_COMPARE(f.label(u"errorText"_s), u"Mã đang được dùng"_s);
            QVERIFY(f.list());
            QCOMPARE(f.list()->cellText(0, 0), u"HE2026"_s);
            QCOMPARE(f.lists().size(), 1);
        }
    }
    // The delete that went through reloads the list, whose answer clears the old refusal.
    QTRY_COMPARE(f.lists().size(), 2);
    // The error card from the first attempt has to go once the reload succeeds, or an outdated
    // refusal would stay above a current list.
    QTRY_VERIFY(!f.shown<QWidget>(u"errorCard"_s));
    QTRY_VERIFY(f.list()); // the reloaded table is built after its answer's turn
}

QTEST_MAIN(CouponsPageTest)
#include "coupons_page_test.moc"
