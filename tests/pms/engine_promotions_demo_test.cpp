/*
 * Runs the promotions and booking currency tabs on the data files of the demo in place of
 * hand-written answers. Each test lets a FixtureStore answer the requests, opens its tab, checks a
 * few known values and then saves through the widgets. The expected names and numbers come from
 * those files, so a change of the demo data can fail these tests.
 */
#include "engine_tab_desk.h"

#include "core/base/i18n.h"
#include "core/kit/choice_chip.h"
#include "core/kit/web_table.h"
#include "modules/pms/engine/booking_currency_tab.h"
#include "modules/pms/engine/promotions_tab.h"
#include "support/fixture_store.h"

// The promotions and currency tabs over the demo's own data files.
class EnginePromotionsDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A QFAIL in initTestCase() makes Qt Test skip the other tests, so a missing folder gives this
    // one message and not a string of odd mismatches.
    void initTestCase()
    {
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
        AppI18n::instance().setTable(u"vi"_s, {});
    }
    void cleanup() { hideSnack(); }

    void promotions()
    {
        EngineTabDesk<PromotionsTab> desk;
        const FixtureStore store(FixtureStore::demoFixturesDir());
        desk.server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
        desk.open();
        auto *promos = desk.find<WebTable>(u"promotionsTable"_s);
        QCOMPARE(promos->rowCount(), 3);
        QCOMPARE(promos->cellText(2, 0), u"Ở từ 5 đêm giảm 20%"_s);
        QCOMPARE(promos->cellText(2, 5), u"Số đêm tối thiểu: 5"_s);
        auto *codes = desk.find<WebTable>(u"codesTable"_s);
        QCOMPARE(codes->cellText(0, 4), u"3/100"_s);
        QCOMPARE(codes->cellText(1, 2), u"-200000"_s);
        // The third code has no action cell, so the edit below goes to the second one, in row 1.
        QVERIFY(!codes->cellWidget(2, 6));
        pressButton(codes->cellWidget(1, 6)->findChild<QAbstractButton *>(u"promoEdit"_s),
                    u"edit"_s);
        pressInDialog(u"promoCodeForm"_s, u"codeSave"_s);
        QTRY_COMPARE(noticeText(), u"Đã lưu mã giảm giá."_s);
        // The next click has to wait, as the tab blocks its buttons while it is busy.
        QTRY_VERIFY(!desk.tab->busy());
        desk.click(u"addPromotionButton"_s);
        typeInDialog(u"promotionForm"_s, u"promoName"_s, u"Cuối tuần vui vẻ"_s);
        typeInDialog(u"promotionForm"_s, u"promoPercent"_s, u"12"_s);
        pressInDialog(u"promotionForm"_s, u"promoSave"_s);
        QTRY_COMPARE(noticeText(), u"Đã thêm khuyến mãi."_s);
    }

    void currency()
    {
        EngineTabDesk<BookingCurrencyTab> desk;
        const FixtureStore store(FixtureStore::demoFixturesDir());
        desk.server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
        desk.open();
        QVERIFY(desk.find(u"rate_USD"_s) && desk.find(u"rate_EUR"_s) && desk.find(u"rate_KRW"_s));
        QVERIFY(desk.find<ChoiceChip>(u"languageChip_ko"_s)->chosen());
        desk.click(u"ratesFetch"_s);
        answerEngineQuestion(true);
        QTRY_COMPARE(noticeText(), u"Đã lấy tỷ giá mới nhất."_s);
        // Compared as a number, so the way the field formats the rate does not matter.
        QTRY_COMPARE(desk.find<QLineEdit>(u"rate_KRW"_s)->text().toDouble(), 0.0543);
        desk.click(u"ratesSave"_s);
        QTRY_COMPARE(noticeText(), u"Đã lưu tỷ giá quy đổi."_s);
        QTRY_VERIFY(!desk.tab->busy());
        desk.click(u"currencySave"_s);
        QTRY_COMPARE(noticeText(), u"Đã lưu cấu hình tiền tệ & ngôn ngữ."_s);
    }
};

QTEST_MAIN(EnginePromotionsDemoTest)
#include "engine_promotions_demo_test.moc"
