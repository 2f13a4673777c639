// Rows of the transport pages whose id is missing, 0 or unreadable offer no action that would
// address record 0: no edit, no delete, no detail.
#include "record_page_fixture.h"

#include "modules/transport/bookings/bookings_page.h"
#include "modules/transport/pricelists/price_lists_page.h"
#include "modules/transport/vehicles/vehicles_page.h"

#include "support/notice_probe.h"

#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace transporttest;
using transport::TransportBookingsPage;
using transport::TransportPriceListsPage;
using transport::TransportVehiclesPage;

namespace {

// Four rows that differ only in their id: 0, absent, the text "x", and 9. The tests depend on this
// order: rows 0 to 2 must offer nothing and row 3 is the one usable record, so a new unusable case
// has to go before the last row and move those indexes.
json::array rowsWithIds(const char *name)
{
    return json::array{json::object{{"id", 0}, {"name", name}}, json::object{{"name", name}},
                       json::object{{"id", "x"}, {"name", name}},
                       json::object{{"id", 9}, {"name", name}}};
}

// The row buttons of the table's `row`th row.
QList<QAbstractButton *> rowButtons(WebTable *table, int row)
{
    // Counts just the buttons whose object name starts with "transport"; a button such as
    // priceListOpen is passed over. Cells that hold no widget add nothing, so an empty list means
    // that no such button stands anywhere in the row.
    QList<QAbstractButton *> out;
    for (int col = 0; col < table->columns().size(); ++col)
        if (QWidget *cell = table->cellWidget(row, col))
            for (QAbstractButton *b : cell->findChildren<QAbstractButton *>())
                if (b->objectName().startsWith(u"transport"_s))
                    out << b;
    return out;
}

} // namespace

class UnusableIdsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordRowsWithoutIdOfferNothing();
    void bookingRowsWithoutIdOfferNothing();
    void priceListWithoutIdOpensNothing();
};

void UnusableIdsTest::recordRowsWithoutIdOfferNothing()
{
    RecordPageFixture<TransportVehiclesPage> f(u"vehicleForm"_s, {u"transport.vehicles.manage"_s});
    f.answer(u"/api/v1/transport/vehicles"_s, "vehicles", rowsWithIds("Xe"));
    QTRY_VERIFY(f.table() && f.table()->rowCount() == 4);
    for (int row = 0; row < 3; ++row)
        QVERIFY2(rowButtons(f.table(), row).isEmpty(), qPrintable(QString::number(row)));
    // Row 3 is the counter-check: with the right granted its two buttons must exist, so the empty
    // rows above are due to their ids and not to a missing right or a renamed button.
    QCOMPARE(rowButtons(f.table(), 3).size(), 2);
}

void UnusableIdsTest::bookingRowsWithoutIdOfferNothing()
{
    RecordPageFixture<TransportBookingsPage> f(
        u"bookingForm"_s, {u"transport.bookings.edit"_s, u"transport.bookings.delete"_s});
    f.answer(u"/api/v1/transport/bookings"_s, "bookings", rowsWithIds("B-1"));
    QTRY_VERIFY(f.table() && f.table()->rowCount() == 4);
    for (int row = 0; row < 3; ++row)
        QVERIFY2(rowButtons(f.table(), row).isEmpty(), qPrintable(QString::number(row)));
    // View, edit and delete for the row that has its id.
    QCOMPARE(rowButtons(f.table(), 3).size(), 3);
}

void UnusableIdsTest::priceListWithoutIdOpensNothing()
{
    RecordPageFixture<TransportPriceListsPage> f(u"priceListForm"_s,
                                                 {u"transport.pricing.manage"_s});
    f.answer(u"/api/v1/transport/price-lists"_s, "lists", rowsWithIds("Bảng giá"));
    QTRY_VERIFY(f.table() && f.table()->rowCount() == 4);
    const QList<QPushButton *> links = f.table()->findChildren<QPushButton *>(u"priceListOpen"_s);
    QCOMPARE(links.size(), 4);
    // The link is present in all four rows, so the check is on its enabled state: three disabled,
    // one usable.
    int usable = 0;
    for (QPushButton *link : links)
        usable += link->isEnabled() ? 1 : 0;
    QCOMPARE(usable, 1);
    for (QPushButton *link : links)
        if (!link->isEnabled())
            QTest::mouseClick(link, Qt::LeftButton);
    // The request count is read after this exchange, so a request sent by one of the clicks would
    // raise it above 2.
    f.roundTrip();
    QCOMPARE(f.server.requests().size(), 2); // the list's and the round trip's
}

QTEST_MAIN(UnusableIdsTest)
#include "unusable_ids_test.moc"
