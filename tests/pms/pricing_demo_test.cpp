// The rate tools and the pricing pages over the demo's own data files, end to end.

#include "modules/pms/rates/rates_page.h"
#include "pricing_test_desk.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"

using namespace Qt::StringLiterals;
using namespace pricingtest;

// Opens the pricing rules page and the rates page on the demo fixtures and walks through each by
// pressing its controls. The server's fallback hands every request to a FixtureStore, which looks
// up the answer, so the tests here queue no replies of their own. The expected texts and row
// counts come from the demo data, so a change to the fixtures can break these checks while the
// pages stay the same.
class PricingDemoTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() makes Qt Test skip the test functions, so a missing folder
        // gives this one message instead of a timeout in each test.
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }
    void cleanup() { hideSnack(); }

    void pricingRulesEndToEnd()
    {
        PricingDesk desk;
        const FixtureStore store(FixtureStore::demoFixturesDir());
        desk.server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
        auto *page = desk.open();
        WebTable *rules = table(page, u"pricingRules"_s);
        QCOMPARE(rules->rowCount(), 4);
        QCOMPARE(rules->cellText(0, 1), u"Cao điểm hè"_s);
        QCOMPARE(rules->cellText(0, 4), u"Mùa cao điểm · 01/06 - 31/08 · T7, CN"_s);
        QCOMPARE(textOf(page, u"ruleAdjust_4"_s), u"-10.0%"_s);
        QVERIFY(table(page, u"pricingLog"_s)->rowCount() > 10);
        QCOMPARE(textOf(page, u"pricingAutoEnabled"_s), u"Bật"_s);

        press(page, u"pricingPreview"_s);
        QTRY_VERIFY(shown<QLabel>(page, u"pricingBanner"_s));
        QTRY_VERIFY(!page->busy());

        choose(page, u"bulkRoomType"_s, u"Deluxe"_s);
        press(page, u"bulkForecast"_s);
        QWidget *forecast = nullptr;
        // top() is read again on each try, and the cast stays null until the forecast page has
        // opened over the rules page.
        QTRY_VERIFY((forecast = qobject_cast<PricingForecastPage *>(desk.top())));
        QCOMPARE(table(forecast, u"forecastTable"_s)->rowCount(), 30);
        closePage(forecast, QVariant());
        QTRY_VERIFY(desk.top() == page);

        press(page, u"pricingCreate"_s);
        QWidget *form = nullptr;
        QTRY_VERIFY((form = qobject_cast<PricingRuleFormPage *>(desk.top())));
        shown<QLineEdit>(form, u"ruleName"_s)->setText(u"Tết"_s);
        press(form, u"ruleSave"_s);
        QTRY_VERIFY(desk.top() == page);
        QTRY_COMPARE(noticeText(), u"Đã tạo quy tắc giá."_s);
    }

    void rateToolsEndToEnd()
    {
        PricingDesk desk;
        const FixtureStore store(FixtureStore::demoFixturesDir());
        desk.server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
        desk.repo.setHotelId(demoDefaultHotel());
        // The fixed clock keeps the page's days from moving with the real date.
        auto *page = new RatesPage(demoContext(), u"admin/pms/rates-alotments"_s, desk.repo,
                                   std::nullopt, [] { return QDate(2026, 12, 14); });
        desk.stack.setFirstPage(page);
        QTRY_VERIFY(shown<WebTable>(page, u"ratesPlanTable"_s));
        QCOMPARE(shown<WebTable>(page, u"ratesPlanTable"_s)->rowCount(), 2);
        QVERIFY(!shown<QWidget>(page, u"planDelete_1"_s));
        QVERIFY(shown<QWidget>(page, u"planDelete_2"_s));
        press(page, u"ratesRecalc"_s);
        QTRY_VERIFY(noticeText().startsWith(u"Đã tính 30 ngày"_s));
        // The recalculated prices wait as edits on the page until the save below empties them.
        QVERIFY(!page->edits().isEmpty());
        press(page, u"ratesSave"_s);
        QTRY_VERIFY(page->edits().isEmpty());
    }
};

QTEST_MAIN(PricingDemoTest)
#include "pricing_demo_test.moc"
