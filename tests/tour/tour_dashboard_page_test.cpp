/*
 * Checks the tour dashboard from one scripted answer to the texts on screen: four figures, the
 * recent bookings, and the error card in their place when the load fails. The page is put in a
 * window after the answers are scripted and loads by itself. The server holds the answer where the
 * loading state matters, and texts are read by object name in the order they are shown.
 */
#include "tour_media_fixture.h"

#include "modules/tour/dashboard/tour_dashboard_page.h"
#include "support/json_text.h"
#include "support/widget_driver.h"

#include <QAbstractButton>

using namespace Qt::StringLiterals;
using namespace tourpages;
using testjson::parsed;

namespace {

const QString kDashboard = u"/api/v1/tour/dashboard"_s;

} // namespace

class TourDashboardPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void figuresAndRecentBookings();
    void withoutBookingsAndRevenue();
    void failedLoadShowsOnlyTheMessage();
};

void TourDashboardPageTest::figuresAndRecentBookings()
{
    PageWindow f;
    // The numbers come in mixed forms on purpose: a count as text, a count with a fraction,
    // amounts that need rounding and a client that is null.
    f.server.on("GET", kDashboard,
                Reply::ok(parsed(R"({
        "total_tours": 18, "departures_this_month": "7", "bookings_this_month": 42.9,
        "revenue_this_month": 125000000.5,
        "recent_bookings": [
            {"booking_code": "TB-0012", "client_name": "Nguyễn Văn An", "status_label": "Đã xác nhận",
             "total_amount": 4500000.4, "currency": "VND"},
            {"booking_code": "TB-0013", "client_name": null, "status_label": "Chờ thanh toán",
             "total_amount": 1200, "currency": "USD"}]})"))
                    .held());
    f.put(new TourDashboardPage(u"admin/tour/dashboard"_s, f.repo));
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // The spinner can be checked reliably only while the answer is held back.
    QTRY_VERIFY(f.shown(u"loadingSpinner"_s));
    f.server.release();
    // Counts lose their fraction, so 42.9 gives 42, while money is rounded to whole units:
    // 125000000.5 gives 125000001.
    QTRY_COMPARE(f.texts(u"tourStatValue"_s),
                 (QStringList{u"18"_s, u"7"_s, u"42"_s, formatMoney(125000001.0)}));
    // A null client leaves the part after the dash empty; the word null must not appear.
    QCOMPARE(f.texts(u"recentBookingTitle"_s),
             (QStringList{u"TB-0012 — Nguyễn Văn An"_s, u"TB-0013 — "_s}));
    // Each line keeps the currency of its own booking. The amount 4500000.4 rounds down to
    // 4500000.
    QCOMPARE(f.texts(u"recentBookingLine"_s),
             (QStringList{u"Đã xác nhận  •  "_s + formatMoney(4500000.0) + u" VND"_s,
                          u"Chờ thanh toán  •  "_s + formatMoney(1200.0) + u" USD"_s}));
    QVERIFY(!f.shown(u"loadingSpinner"_s));
    QCOMPARE(f.to("GET", kDashboard).size(), 1);
}

void TourDashboardPageTest::withoutBookingsAndRevenue()
{
    PageWindow f;
    f.server.on("GET", kDashboard, Reply::ok(json::object{{"total_tours", 3}}));
    f.put(new TourDashboardPage(u"admin/tour/dashboard"_s, f.repo));
    // Figures missing from the answer read as 0, so all four places are still filled.
    QTRY_COMPARE(f.texts(u"tourStatValue"_s), (QStringList{u"3"_s, u"0"_s, u"0"_s, u"0"_s}));
    QCOMPARE(f.texts(u"recentBookingsEmpty"_s), QStringList{u"Chưa có đặt tour gần đây."_s});
}

void TourDashboardPageTest::failedLoadShowsOnlyTheMessage()
{
    PageWindow f;
    // The first load takes the refusal, and the retry takes the good answer after it.
    f.server.on("GET", kDashboard, Reply::fail(u"Không có quyền xem"_s, 403));
    f.server.on("GET", kDashboard, Reply::ok(json::object{{"total_tours", 3}}));
    f.put(new TourDashboardPage(u"admin/tour/dashboard"_s, f.repo));
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Không có quyền xem"_s});
    QVERIFY(f.shown(u"errorCard"_s));
    // Zeros here would look like real figures, so none are shown after a failure.
    QVERIFY(f.texts(u"tourStatValue"_s).isEmpty());
    QVERIFY(!f.shown(u"recentBookingsCard"_s));
    QVERIFY(!f.shown(u"loadingSpinner"_s));
    QCOMPARE(f.texts(u"pageHeaderTitle"_s), QStringList{u"Bảng điều khiển Tour"_s});
    // "Thử lại" asks again, and the figures take the message's place.
    pressButton(f.shown<QAbstractButton>(u"retryButton"_s), u"retryButton"_s);
    QTRY_COMPARE(f.texts(u"tourStatValue"_s), (QStringList{u"3"_s, u"0"_s, u"0"_s, u"0"_s}));
    QVERIFY(!f.shown(u"errorCard"_s));
    // The retry sends exactly one more request.
    QCOMPARE(f.to("GET", kDashboard).size(), 2);
}

QTEST_MAIN(TourDashboardPageTest)
#include "tour_dashboard_page_test.moc"
