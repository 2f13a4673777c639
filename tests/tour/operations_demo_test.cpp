/*
 * Drives the operations list, the resource directory and the operation detail page over the demo's
 * data files rather than scripted replies. A test starts a page in the fixture's stack, the server
 * hands requests to the store as its fallback, and the test presses widgets by object name and
 * waits for what the stored answers put on screen. Each test closes with allServed, so a read that
 * has no data file fails it even when the page looked right. The expected names and counts belong
 * to those data files and must change with them.
 */
#include "operations_fixture.h"

#include "core/kit/web_card.h"
#include "modules/tour/operations/operation_detail_page.h"
#include "modules/tour/operations/operations_page.h"
#include "modules/tour/resources/resources_page.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/notice_probe.h"

#include <QTabBar>

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

// The operations pages over the demo's own data files.
struct OperationsDemoFixture : OperationsWindow<QWidget> {
    OperationsDemoFixture() : store(FixtureStore::demoFixturesDir())
    {
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
    }
    // Writes are left out because they need no data file. It judges the requests received so far,
    // so call it after the last wait.
    bool allServed() const
    {
        for (const RecordedRequest &r : server.requests())
            if (!FixtureStore::isWrite(r.method) && store.fileFor(r).isEmpty())
                return false;
        return true;
    }
    // The table may not exist until the first answer is in, hence the null test inside the wait. A
    // failed wait returns from this helper only, and the calling test goes on to its next line.
    void rows(const QString &name, int count) const
    {
        QTRY_VERIFY(table(name) && table(name)->rowCount() == count);
    }
    FixtureStore store;
};

} // namespace

class OperationsDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so a missing folder gives one
        // clear message instead of a run of timeouts.
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }

    void listAndDirectory()
    {
        OperationsDemoFixture f;
        f.start(new OperationsPage(demoContext(), QString(), f.repo));
        f.rows(u"operationsTable"_s, 20);
        QTRY_COMPARE(f.label(u"pagerText"_s), u"1 / 2"_s);
        QTRY_VERIFY(f.shown<QAbstractButton>(u"operationsResources_vehicles"_s));
        f.press(u"operationsResources_vehicles"_s);
        f.rows(u"resourcesTable"_s, 10);
        QCOMPARE(f.table(u"resourcesTable"_s)->cellText(0, 3), u"Nhà xe Hoàng Long"_s);
        // The vehicles shortcut opened tab 2, so moving to 0 and then 1 is a real change each
        // time. The three row counts differ (10, 8, 6), which tells a freshly loaded tab from the
        // one before.
        f.top()->findChild<QTabBar *>(u"resourcesTabs"_s)->setCurrentIndex(0);
        f.rows(u"resourcesTable"_s, 8);
        f.top()->findChild<QTabBar *>(u"resourcesTabs"_s)->setCurrentIndex(1);
        f.rows(u"resourcesTable"_s, 6);
        QVERIFY(f.allServed());
    }

    void oneOperationThroughItsTabs()
    {
        OperationsDemoFixture f;
        auto *detail = new OperationDetailPage(f.repo, 601);
        f.start(detail);
        QTRY_VERIFY(f.shown<QLineEdit>(u"op_guide_name"_s));
        QCOMPARE(f.shown<QLineEdit>(u"op_guide_name"_s)->text(), u"Lê Thị Hoa"_s);
        QCOMPARE(f.shown<QLineEdit>(u"op_hotel_name"_s)->text(), u"Khách sạn Hoa Biển"_s);
        QVERIFY(f.shown<QLineEdit>(u"line3_service_type"_s));
        QTabBar *tabs = detail->findChild<QTabBar *>(u"operationTabs"_s);
        tabs->setCurrentIndex(1);
        QTRY_COMPARE(f.window.findChildren<WebCard *>(u"manifestBooking"_s).size(), 6);
        tabs->setCurrentIndex(2);
        QTRY_VERIFY(f.shown<QLabel>(u"costingProfit"_s));
        QVERIFY(!f.label(u"costingProfit"_s).startsWith(u'-'));
        tabs->setCurrentIndex(3);
        f.rows(u"assignmentsTable"_s, 3);
        QTRY_VERIFY(f.shown<QAbstractButton>(u"assignButton"_s));
        f.press(u"assignButton"_s);
        QTRY_VERIFY(f.dialog(u"assignForm"_s));
        // Saved with the choices the form opened with. The notice says the assignment was made but
        // clashes with another departure.
        f.press(u"assignFormSave"_s, f.dialog(u"assignForm"_s));
        QTRY_COMPARE(noticeText(), u"Đã gán — nhưng nguồn lực trùng lịch với khởi hành khác."_s);
        QVERIFY(f.allServed());
    }

    void lossCase()
    {
        OperationsDemoFixture f;
        auto *detail = new OperationDetailPage(f.repo, 602);
        f.start(detail);
        QTRY_VERIFY(f.shown<QLineEdit>(u"op_guide_name"_s));
        detail->findChild<QTabBar *>(u"operationTabs"_s)->setCurrentIndex(2);
        QTRY_VERIFY(f.shown<QLabel>(u"costingProfit"_s));
        // Sign and currency are checked without the amount; operation 601 above is the case
        // without a minus.
        QVERIFY(f.label(u"costingProfit"_s).startsWith(u'-'));
        QVERIFY(f.label(u"costingProfit"_s).endsWith(u" VND"_s));
        QVERIFY(f.allServed());
    }
};

QTEST_MAIN(OperationsDemoTest)
#include "operations_demo_test.moc"
