/*
 * Checks the restaurant dashboard against scripted answers: the five figures, the invitation to
 * create a first outlet, the spinner and the error state. The fixture registers an answer and
 * pushes the page, which loads at once. Tests then wait for the figures or the message to appear
 * before reading the tiles.
 */
#include "bills_fixture.h"
#include "modules/restaurant/dashboard/dashboard_page.h"
#include "support/notice_probe.h"

#include <QLabel>
#include <QProgressBar>

using namespace Qt::StringLiterals;
using billstest::PageFixture;

namespace {

const QString kDashboardPath = u"/api/v1/restaurant/dashboard"_s;

struct DashboardFixture : PageFixture {
    void open(Reply reply)
    {
        server.on("GET", kDashboardPath, std::move(reply));
        page = push(new RestaurantDashboardPage(u"admin/restaurant/dashboard"_s, repo));
    }
    // Looks for the label inside the named tile, because every tile uses the same label name. An
    // absent tile gives an empty string, so the call can be polled while the page is loading.
    QString value(const QString &tile) const
    {
        QWidget *card = shown(tile);
        if (!card)
            return {};
        auto *label = card->findChild<QLabel *>(u"statValue"_s);
        return label ? label->text() : QString();
    }

    QPointer<RestaurantDashboardPage> page;
};

} // namespace

class RestaurantDashboardPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsFiguresRoundedAndGrouped_data();
    void showsFiguresRoundedAndGrouped();
    void waitsWithHeaderAndSpinner();
    void failureShowsMessageInPlaceOfFigures();
};

void RestaurantDashboardPageTest::showsFiguresRoundedAndGrouped_data()
{
    // The answer is kept as JSON text so that numbers, quoted numbers and missing keys reach the
    // page as written.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("invite");
    // Outlets are counted from the list. The revenue 1234567.5 rounds to 1234568 and is grouped
    // with dots.
    QTest::newRow("full")
        << QByteArray(R"({"outlets":[{"id":1},{"id":2}],"tableCount":12,"itemCount":"34",)"
                      R"("revenueTotal":1234567.5,"revenuePaid":"1000000"})")
        << QStringList{u"2"_s, u"12"_s, u"34"_s, u"1.234.568"_s, u"1.000.000"_s} << false;
    // Unreadable text counts as 0, and -2.5 rounds away from zero to -3.
    QTest::newRow("no outlets, counts missing or unreadable")
        << QByteArray(R"({"outlets":[],"itemCount":"many","revenueTotal":-2.5})")
        << QStringList{u"0"_s, u"0"_s, u"0"_s, u"-3"_s, u"0"_s} << true;
    // Counts are cut, 7.9 to 7, whereas money is rounded, 999.4 to 999. A missing outlets key
    // invites just like an empty list.
    QTest::newRow("fractional count cut, no outlets key")
        << QByteArray(R"({"tableCount":7.9,"revenuePaid":999.4})")
        << QStringList{u"0"_s, u"7"_s, u"0"_s, u"0"_s, u"999"_s} << true;
}

void RestaurantDashboardPageTest::showsFiguresRoundedAndGrouped()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, values);
    QFETCH(bool, invite);
    DashboardFixture f;
    // The parse result is dereferenced unchecked, so every data row must hold valid JSON.
    f.open(Reply::ok(*parseJson(answer)));
    QTRY_VERIFY(f.shown(u"dashboardFigures"_s));
    const QStringList tiles{u"statOutlets"_s, u"statTables"_s, u"statItems"_s, u"statRevenue"_s,
                            u"statPaid"_s};
    QStringList shownValues;
    for (const QString &tile : tiles)
        shownValues << f.value(tile);
    QCOMPARE(shownValues, values);
    QCOMPARE(f.shown(u"firstOutletCard"_s) != nullptr, invite);
    if (invite)
        QCOMPARE(f.texts(u"firstOutletText"_s).value(0),
                 u"Bắt đầu bằng cách tạo cơ sở (outlet) nhà hàng đầu tiên của bạn."_s);
    QCOMPARE(f.server.requestsTo("GET", kDashboardPath).size(), 1);
}

void RestaurantDashboardPageTest::waitsWithHeaderAndSpinner()
{
    DashboardFixture f;
    // Held back so that the waiting state lasts until release() is called.
    f.open(Reply::ok(json::object{{"outlets", json::array{}}}).held());
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTRY_VERIFY(f.shown<QProgressBar>(u"loadingSpinner"_s));
    QVERIFY(!f.shown(u"dashboardFigures"_s));
    f.server.release();
    QTRY_VERIFY(f.shown(u"dashboardFigures"_s));
    QVERIFY(!f.shown<QProgressBar>(u"loadingSpinner"_s));
}

void RestaurantDashboardPageTest::failureShowsMessageInPlaceOfFigures()
{
    DashboardFixture f;
    f.open(Reply::fail(u"Không có quyền xem"_s, 403));
    // Queued behind the refusal, so it answers the retry and not the first load.
    f.server.on("GET", kDashboardPath, Reply::ok(json::object{{"tableCount", 3}}));
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Không có quyền xem"_s});
    QVERIFY(!f.shown(u"dashboardFigures"_s));
    QVERIFY(!f.shown<QProgressBar>(u"loadingSpinner"_s));
    // "Thử lại" asks again, and the figures take the message's place.
    f.tap(u"retryButton"_s);
    QTRY_COMPARE(f.value(u"statTables"_s), u"3"_s);
    QVERIFY(f.texts(u"errorText"_s).isEmpty());
}

QTEST_MAIN(RestaurantDashboardPageTest)
#include "restaurant_dashboard_page_test.moc"
