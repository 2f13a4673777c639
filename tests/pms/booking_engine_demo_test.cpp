/*
 * Runs the booking engine page and the translations page on answers read from the demo's fixture
 * folder instead of answers written in code. Each test gives its test server a fallback that
 * passes the recorded request to a FixtureStore, so the expected texts stand in the demo data and
 * must change with it. The fixture folder has to exist first, which is checked once before the
 * tests run.
 */
#include "booking_engine_fixture.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/pms/engine/translations_page.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"

#include <QPlainTextEdit>

// The booking engine and translations pages over the demo's own data files.
class BookingEngineDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so a missing folder gives one
        // clear message instead of a row of timeouts.
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }
    void cleanup() { hideSnack(); }

    void bookingEngine()
    {
        EngineDesk desk(demoContext().permissions());
        // EngineDesk starts with hotel 5, so the demo's hotel must replace it before
        // openScripted() creates the page and its first request goes out.
        desk.repo.setHotelId(demoDefaultHotel());
        const FixtureStore store(FixtureStore::demoFixturesDir());
        desk.server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
        desk.openScripted();
        QCOMPARE(desk.text(u"hotel_name"_s), u"Khách sạn Sông Hàn Đà Nẵng"_s);
        QCOMPARE(desk.text(u"check_in_time"_s), u"14:00"_s);
        QCOMPARE(desk.text(u"cp_free_cancel_days"_s), u"3"_s);
        auto *fee = desk.find<QWidget>(u"feeRow_0"_s);
        QCOMPARE(fee->findChild<QLineEdit *>(u"feeNameVi"_s)->text(), u"Phụ thu giường phụ"_s);
        QCOMPARE(fee->findChild<QLineEdit *>(u"feeAmount"_s)->text(), u"350000"_s);
        desk.click(u"headerSaveButton"_s);
        // No PATCH reply is scripted here; the save gets its answer from the store as well.
        QTRY_COMPARE(noticeText(), u"Đã lưu cấu hình đặt phòng trực tuyến."_s);
        desk.tab(u"addons"_s);
        QTRY_VERIFY(desk.find(u"addonsTable"_s));
        auto *table = desk.find<WebTable>(u"addonsTable"_s);
        QCOMPARE(table->cellText(1, 0), u"Đưa đón sân bay Đà Nẵng"_s);
        QCOMPARE(table->cellText(1, 1), u"25 USD"_s);
        desk.tab(u"facilities"_s);
        QTRY_VERIFY(desk.find(u"fac-wifi"_s));
        QVERIFY(desk.ticked(u"fac-wifi"_s));
        QVERIFY(desk.find<WebButton>(u"previewButton"_s)->isVisible());
    }

    void translations()
    {
        TestServer server;
        const FixtureStore store(FixtureStore::demoFixturesDir());
        server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
        ApiClient api(
            server.baseUrl(), [] { return QString(); }, [] { return EngineDesk::noRefresh(); });
        // Built by hand because EngineDesk opens the other page. The repository needs the client
        // and the client needs the server's address, which fixes this order.
        PmsRepository repo(api);
        TranslationsPage page(demoContext(), u"admin/pms/booking-engine/translations"_s, repo,
                              std::nullopt);
        page.resize(1366, 768);
        page.show();
        QTRY_VERIFY(page.findChild<QWidget *>(u"aiRun_lang_ko"_s));
        pressButton(page.findChild<QAbstractButton *>(u"aiRun_lang_ko"_s), u"aiRun_lang_ko"_s);
        answerEngineQuestion(true);
        // Both waits are needed: the second alone could pass before the run has begun.
        QTRY_VERIFY(page.aiRunning());
        QTRY_VERIFY(!page.aiRunning());
        QTRY_VERIFY(page.findChild<QPlainTextEdit *>(u"aiLog"_s));
        const QStringList log =
            page.findChild<QPlainTextEdit *>(u"aiLog"_s)->toPlainText().split(u'\n');
        // split() keeps empty parts, so a newline after the third line would make this 4.
        QCOMPARE(log.size(), 3);
        QVERIFY(log.first().startsWith(u"! Loại phòng → KO: 3/4"_s));
    }
};

QTEST_MAIN(BookingEngineDemoTest)
#include "booking_engine_demo_test.moc"
