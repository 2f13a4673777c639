// The demo's extras, coupons, content and settings, read from its own data files: every page
// loads what the demo serves and shows it.

#include "transport_test_fixture.h"

#include "modules/transport/content/faqs_page.h"
#include "modules/transport/content/services_page.h"
#include "modules/transport/content/testimonials_page.h"
#include "modules/transport/extras/coupons_page.h"
#include "modules/transport/extras/extras_page.h"
#include "modules/transport/settings/settings_page.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "tenant/module_context.h"

using namespace Qt::StringLiterals;
using namespace transporttest;

namespace {

// A transport window whose server falls back to the store for its replies, so a page built on it
// shows rows from the data files instead of JSON written in the test.
struct DemoFixture : TransportWindow {
    DemoFixture() : store(FixtureStore::demoFixturesDir())
    {
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
    }
    // Goes through the requests the server has recorded and fails on the first read for which the
    // store has no file. Writes are passed over, so the save in settings() does not count against
    // it. With nothing recorded it returns true, which is why the tests call it after the page has
    // shown its data.
    bool allServed() const
    {
        for (const RecordedRequest &r : server.requests())
            if (!FixtureStore::isWrite(r.method) && store.fileFor(r).isEmpty())
                return false;
        return true;
    }
    static ModuleContext ctx() { return demoContext(); }
    // Collects one column's cell texts from top to bottom, so a comparison checks row order and
    // row count too. With no table the loop does not run, and the empty list fails the comparison
    // instead of crashing.
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 0; table() && r < table()->rowCount(); ++r)
            out << table()->cellText(r, col);
        return out;
    }

    FixtureStore store;
};

} // namespace

class ExtrasContentDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip the test functions, so a missing folder
        // gives this one message rather than a timeout per page.
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }

    void extrasAndCoupons()
    {
        {
            // The inner block ends this fixture before the coupons page gets its own, so
            // allServed() judges the requests of one page at a time.
            DemoFixture f;
            f.put(new transport::TransportExtrasPage(DemoFixture::ctx(), f.repo));
            QTRY_VERIFY(f.table());
            QCOMPARE(f.column(0), (QStringList{u"Ghế trẻ em"_s, u"Biển đón tên"_s, u"Nước suối"_s,
                                               u"Chờ thêm giờ"_s}));
            QCOMPARE(f.table()->cellText(0, 2), u"100.000"_s);
            QVERIFY(f.allServed());
        }
        DemoFixture f;
        f.put(new transport::TransportCouponsPage(DemoFixture::ctx(), u"admin/transport/coupons"_s,
                                                  f.repo));
        QTRY_VERIFY(f.table());
        // Percent values keep their fraction and sign, as in 12.5%, while the other coupons show
        // as money grouped with dots. Column 3 pairs the use count with the limit, and ∞ stands
        // where there is none.
        QCOMPARE(f.column(1), (QStringList{u"10%"_s, u"50.000"_s, u"12.5%"_s, u"30.000"_s}));
        QCOMPARE(f.column(3), (QStringList{u"137/500"_s, u"842/∞"_s, u"100/100"_s, u"12/∞"_s}));
        QVERIFY(f.allServed());
    }

    void contentPages()
    {
        {
            DemoFixture f;
            f.put(new transport::TransportServicesPage(DemoFixture::ctx(), f.repo));
            QTRY_VERIFY(f.table());
            QCOMPARE(f.table()->rowCount(), 3);
            QCOMPARE(f.table()->cellText(2, 0), u"Xe tour"_s);
            QVERIFY(f.allServed());
        }
        {
            DemoFixture f;
            f.put(new transport::TransportFaqsPage(DemoFixture::ctx(), u"admin/transport/faqs"_s,
                                                   f.repo));
            QTRY_VERIFY(f.table());
            QCOMPARE(f.table()->rowCount(), 8);
            // Four and three make seven of the eight rows, so one question belongs to some other
            // group.
            QCOMPARE(f.column(1).count(u"Đặt xe"_s), 4);
            QCOMPARE(f.column(1).count(u"Thanh toán"_s), 3);
            QVERIFY(f.allServed());
        }
        DemoFixture f;
        f.put(new transport::TransportTestimonialsPage(DemoFixture::ctx(),
                                                       u"admin/transport/testimonials"_s, f.repo));
        QTRY_VERIFY(f.table());
        QCOMPARE(f.column(2),
                 (QStringList{u"★★★★★"_s, u"★★★★☆"_s, u"★★★☆☆"_s, u"★★☆☆☆"_s, u"★☆☆☆☆"_s}));
        QVERIFY(f.allServed());
    }

    void settings()
    {
        DemoFixture f;
        auto *page = f.put(new transport::TransportSettingsPage(
            DemoFixture::ctx(), u"admin/transport/settings"_s, f.repo));
        // The field checks below do not wait, so they rely on the values being filled in by the
        // time the save button can be found.
        QTRY_VERIFY(f.one(u"transportSettingsSave"_s, page));
        QCOMPARE(f.one<QLineEdit>(u"transport_company_name"_s, page)->text(),
                 u"Công ty TNHH Vận tải Sông Hàn"_s);
        QCOMPARE(f.one<QLineEdit>(u"transport_hotline"_s, page)->text(), u"1900 6868"_s);
        QVERIFY(f.one(u"transportSettingsLogoLine"_s, page));
        f.click(u"transportSettingsSave"_s, 0, page);
        // Counts the POST without looking at its body; the data files are not expected to hold
        // anything for it.
        QTRY_COMPARE(f.sent("POST", u"/api/v1/transport/settings"_s).size(), 1);
        QVERIFY(f.allServed());
    }
};

QTEST_MAIN(ExtrasContentDemoTest)
#include "extras_content_demo_test.moc"
