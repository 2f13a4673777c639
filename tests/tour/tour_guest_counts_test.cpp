// Guest counts no booking has, as a faulty server may send them: the bookings list's guests
// cell, the manifest's card titles and its total hold at the ends of the range instead of
// wrapping round to the other end.
#include "tour_bookings_fixture.h"
#include "tour_sales_fixture.h"

#include "core/kit/web_card.h"
#include "modules/tour/operations/operation_manifest_tab.h"

#include <limits>

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

constexpr qint64 kMost = std::numeric_limits<qint64>::max();
constexpr qint64 kLeast = std::numeric_limits<qint64>::min();

// `row` is taken by value, so the caller's booking stays as it was; the copy comes back with its
// three counts set, replacing those it may already hold.
json::object guests(json::object row, qint64 adults, qint64 children, qint64 infants)
{
    row["adults"] = adults;
    row["children"] = children;
    row["infants"] = infants;
    return row;
}

// Both tests run over this one table, so the bookings cell and the manifest must show the same
// number for the same counts.
void addCounts()
{
    QTest::addColumn<qint64>("adults");
    QTest::addColumn<qint64>("children");
    QTest::addColumn<qint64>("infants");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ordinary") << qint64(2) << qint64(1) << qint64(1) << u"4"_s;
    // Wrapping round, the largest value plus 1 would read as the smallest one.
    QTest::newRow("largest and one more")
        << kMost << qint64(1) << qint64(0) << QString::number(kMost);
    // A wrapped sum would look almost right here: max + max gives -2, and -2 + max gives max - 2,
    // so the text has to match to the last digit.
    QTest::newRow("largest in each") << kMost << kMost << kMost << QString::number(kMost);
    QTest::newRow("smallest and one less")
        << kLeast << qint64(0) << qint64(-1) << QString::number(kLeast);
    // This sum stays in range: max + min is -1, and the one infant brings it to 0. Holding at the
    // ends must not disturb it.
    QTest::newRow("largest then smallest") << kMost << kLeast << qint64(1) << u"0"_s;
}

} // namespace

class TourGuestCountsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bookingsListCell_data() { addCounts(); }
    void bookingsListCell();
    void manifestCardAndTotal_data() { addCounts(); }
    void manifestCardAndTotal();
};

void TourGuestCountsTest::bookingsListCell()
{
    QFETCH(qint64, adults);
    QFETCH(qint64, children);
    QFETCH(qint64, infants);
    QFETCH(QString, shown);
    BookingsFixture f;
    f.server.on("GET", kBookingForm, formReply());
    f.server.on(
        "GET", kBookings,
        bookingsReply(json::array{guests(bookingRow(1, "TB-001"), adults, children, infants)}, 1));
    f.open();
    f.loaded(1);
    // Row 0 is the single booking sent; column 3 is its guests cell.
    QCOMPARE(f.table()->cellText(0, 3), shown);
}

void TourGuestCountsTest::manifestCardAndTotal()
{
    QFETCH(qint64, adults);
    QFETCH(qint64, children);
    QFETCH(qint64, infants);
    QFETCH(QString, shown);
    const json::object booking{{"id", 15}, {"booking_code", "TB-1201"}, {"client_name", "Mai"}};
    // A second booking of no guests leaves the total at the first one's count.
    const json::object empty{{"id", 16}, {"booking_code", "TB-1202"}, {"client_name", "Lan"}};
    SalesFixture<QWidget> f;
    f.server.on(
        "GET", u"/api/v1/tour/operations/7/manifest"_s,
        Reply::ok(json::object{{"bookings", json::array{guests(booking, adults, children, infants),
                                                        guests(empty, 0, 0, 0)}}}));
    auto *layout = new QVBoxLayout(&f.window);
    // The 7 is the same id as in the route answered above; the layout then makes the tab a child
    // of the window.
    auto *tab = new ManifestTab(f.repo, 7);
    layout->addWidget(tab);
    f.page = tab;
    // A correct total means the answer was applied, so the cards below are read without another
    // wait.
    QTRY_COMPARE(f.label(u"manifestTotal"_s), u"Tổng số khách: "_s + shown);
    QStringList titles;
    for (WebCard *card : f.window.findChildren<WebCard *>(u"manifestBooking"_s))
        for (QLabel *l : card->findChildren<QLabel *>())
            titles << l->text();
    QVERIFY2(titles.contains(u"TB-1201 — Mai ("_s + shown + u" khách)"_s),
             qPrintable(titles.join(u" | "_s)));
}

QTEST_MAIN(TourGuestCountsTest)
#include "tour_guest_counts_test.moc"
