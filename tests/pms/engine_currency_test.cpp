/*
 * Drives the currency and language tab against a scripted test server and checks both what its
 * widgets show and the exact JSON it sends. Each test builds a desk, scripts the GET answer, opens
 * the tab, acts on widgets by object name and then reads the notice, the fields or the recorded
 * requests. Settings go out as a PATCH to the currency path, rates as a PUT to the rates path or a
 * POST to its fetch address. An answer must be scripted before the click that asks for it.
 */
#include "engine_tab_desk.h"

#include "core/base/i18n.h"
#include "core/kit/choice_chip.h"
#include "modules/pms/engine/booking_currency_tab.h"
#include "support/client_wait.h"

namespace {

const QString kCurrencyPath = u"/api/v1/pms/booking-engine/currency"_s;
const QString kRatesPath = u"/api/v1/pms/booking-engine/exchange-rates"_s;

// Three of the four known currencies are offered, which leaves KRW to be switched on. The rates
// for USD and EUR stay in the answer whatever `supported` holds, so a test can tell that the
// offered list, not the rates, decides which fields appear.
json::object currencyAnswer(json::array supported = json::array{"VND", "USD", "EUR"},
                            bool api = true)
{
    return json::object{
        {"default_currency", "VND"},
        {"supported_currencies", std::move(supported)},
        {"default_language", "vi"},
        {"supported_languages", json::array{"vi", "en"}},
        {"all_currencies", json::array{"VND", "USD", "EUR", "KRW"}},
        {"all_languages", json::object{{"vi", "Tiếng Việt"}, {"en", "English"}, {"ko", "한국어"}}},
        {"rates", json::object{{"USD", 0.000039}, {"EUR", 0.000036}}},
        {"rates_api_available", api}};
}

using CurrencyDesk = EngineTabDesk<BookingCurrencyTab>;

// Scripts the one GET answer before opening, since the tab loads as it opens. Callers look widgets
// up right after this returns.
CurrencyDesk *openCurrency(CurrencyDesk &desk, json::object answer = currencyAnswer())
{
    desk.server.on("GET", kCurrencyPath, Reply::ok(std::move(answer)));
    desk.open();
    return &desk;
}

QString rateText(CurrencyDesk &desk, const QString &code)
{
    auto *edit = desk.find<QLineEdit>(u"rate_"_s + code);
    return edit ? edit->text() : u"<none>"_s;
}

// Types through key events because QLineEdit::setText would bypass input validation. An empty
// `text` just clears the field. A failed QVERIFY leaves only this helper, and the test goes on.
void typeRate(CurrencyDesk &desk, const QString &code, const QString &text)
{
    auto *edit = desk.find<QLineEdit>(u"rate_"_s + code);
    QVERIFY(edit);
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, text);
}

} // namespace

class EngineCurrencyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected texts are Vietnamese and the language table is shared by the whole process, so
    // it is set before each test.
    void init() { AppI18n::instance().setTable(u"vi"_s, {}); }
    // The notice is read without naming a desk, so one left on screen could answer the next test's
    // wait.
    void cleanup() { hideSnack(); }

    void showsSettingsAndOneRatePerOfferedCurrency()
    {
        CurrencyDesk desk;
        openCurrency(desk);
        // Reads carry the hotel in the query, while the writes further down carry it in the JSON
        // body.
        QCOMPARE(desk.server.requestsTo("GET", kCurrencyPath).first().queryValue(u"hotel_id"_s),
                 u"5"_s);
        QCOMPARE(desk.find<QComboBox>(u"defaultCurrency"_s)->currentText(), u"VND"_s);
        QCOMPARE(desk.find<QComboBox>(u"defaultLanguage"_s)->currentText(), u"Tiếng Việt"_s);
        QVERIFY(desk.find<ChoiceChip>(u"currencyChip_USD"_s)->chosen());
        QVERIFY(!desk.find<ChoiceChip>(u"currencyChip_KRW"_s)->chosen());
        QCOMPARE(desk.find<ChoiceChip>(u"languageChip_ko"_s)->text(), u"한국어"_s);
        // Compared as a number, so the test does not depend on how the field writes 0.000039,
        // which could also appear as 3.9e-05.
        QCOMPARE(rateText(desk, u"USD"_s).toDouble(), 0.000039);
        // VND is offered but is the default currency, so it has no rate of its own.
        QVERIFY(!desk.find(u"rate_VND"_s));
        QVERIFY(desk.find(u"rate_EUR"_s));
        QVERIFY(!desk.find(u"ratesApiNote"_s));
        QVERIFY(desk.find<WebButton>(u"ratesFetch"_s)->isEnabled());
        // The filter keeps what a rate may hold.
        typeRate(desk, u"USD"_s, u"1a,5x"_s);
        // Of the keys 1 a , 5 x the letters are dropped and the comma stays, since it is accepted
        // as a decimal sign.
        QCOMPARE(rateText(desk, u"USD"_s), u"1,5"_s);
    }

    void savingRatesReadsTheCommaAndKeepsUnsavedSettings()
    {
        CurrencyDesk desk;
        openCurrency(desk);
        // A choice on the settings card not yet saved.
        pressButton(desk.find<ChoiceChip>(u"currencyChip_KRW"_s), u"KRW"_s);
        typeRate(desk, u"USD"_s, u"0,926"_s);
        // An emptied field is left out of the request: the body below holds USD alone, with no
        // zero or null for EUR.
        typeRate(desk, u"EUR"_s, QString());
        // This answer still lists VND, USD and EUR, without KRW. That makes the last two checks
        // meaningful: the unsaved chip must survive an answer that does not know it.
        json::object saved = currencyAnswer();
        saved["rates"] = json::object{{"USD", 0.926}};
        desk.server.on("PUT", kRatesPath, Reply::ok(saved));
        desk.click(u"ratesSave"_s);
        QTRY_COMPARE(noticeText(), u"Đã lưu tỷ giá quy đổi."_s);
        QCOMPARE(
            *desk.server.requestsTo("PUT", kRatesPath).first().json,
            json::value(json::object{{"hotel_id", 5}, {"rates", json::object{{"USD", 0.926}}}}));
        // The field is refilled from the answer, so the typed 0,926 comes back with a point.
        QCOMPARE(rateText(desk, u"USD"_s), u"0.926"_s);
        QCOMPARE(rateText(desk, u"EUR"_s), QString());
        QVERIFY(desk.tab->supportedCurrencies().contains(u"KRW"_s));
        QVERIFY(desk.find<ChoiceChip>(u"currencyChip_KRW"_s)->chosen());
    }

    // An empty field would be skipped by the save, so each row has to leave something in the field
    // that cannot be read as a number above zero.
    void refusedRatesNameTheirCurrency_data()
    {
        QTest::addColumn<QString>("eur");
        QTest::newRow("zero") << u"0"_s;
        QTest::newRow("negative") << u"-1"_s;
        // With the comma taken as a point this would read 1.000.5, which is no number, so mixed
        // separators are refused and not guessed at.
        QTest::newRow("point and comma") << u"1.000,5"_s;
        QTest::newRow("exponent only") << u"e"_s;
    }
    void refusedRatesNameTheirCurrency()
    {
        QFETCH(QString, eur);
        CurrencyDesk desk;
        openCurrency(desk);
        typeRate(desk, u"EUR"_s, eur);
        desk.click(u"ratesSave"_s);
        QTRY_COMPARE(noticeText(), u"Tỷ giá EUR phải là số lớn hơn 0."_s);
        QVERIFY(noticeIsError());
        // USD still holds a valid rate, yet nothing is sent: one bad field stops the whole save.
        QVERIFY(desk.writes().isEmpty());
    }

    void savingSettingsRebuildsTheRates()
    {
        CurrencyDesk desk;
        openCurrency(desk);
        pressButton(desk.find<ChoiceChip>(u"currencyChip_EUR"_s), u"EUR"_s);
        pressButton(desk.find<ChoiceChip>(u"currencyChip_KRW"_s), u"KRW"_s);
        pressButton(desk.find<ChoiceChip>(u"languageChip_ko"_s), u"ko"_s);
        chooseText(desk.find<QComboBox>(u"defaultLanguage"_s), u"lang"_s, u"English"_s);
        // Changing the settings leaves the rates card on the last answer until saved.
        QVERIFY(desk.find(u"rate_EUR"_s));
        QVERIFY(!desk.find(u"rate_KRW"_s));
        json::object saved = currencyAnswer(json::array{"VND", "USD", "KRW"});
        saved["default_language"] = "en";
        saved["supported_languages"] = json::array{"vi", "en", "ko"};
        // The answer is held back so the state during the save can be looked at, and release()
        // lets it through.
        desk.server.on("PATCH", kCurrencyPath, Reply::ok(saved).held());
        desk.click(u"currencySave"_s);
        QTRY_COMPARE(desk.server.heldAnswers(), 1);
        QVERIFY(desk.tab->busy());
        QCOMPARE(desk.find<WebButton>(u"currencySave"_s)->text(), u"Đang lưu..."_s);
        // The busy state covers the whole tab: a settings save also blocks both buttons of the
        // rates card, whose fields are about to be rebuilt.
        QVERIFY(!desk.find<WebButton>(u"ratesSave"_s)->isEnabled());
        QVERIFY(!desk.find<WebButton>(u"ratesFetch"_s)->isEnabled());
        desk.server.release();
        QTRY_COMPARE(noticeText(), u"Đã lưu cấu hình tiền tệ & ngôn ngữ."_s);
        QCOMPARE(
            *desk.server.requestsTo("PATCH", kCurrencyPath).first().json,
            json::value(json::object{{"hotel_id", 5},
                                     {"default_currency", "VND"},
                                     {"supported_currencies", json::array{"VND", "USD", "KRW"}},
                                     {"default_language", "en"},
                                     {"supported_languages", json::array{"vi", "en", "ko"}}}));
        // The new answer drops EUR and adds KRW, and only now do the rate fields follow.
        QTRY_VERIFY(desk.find(u"rate_KRW"_s));
        QVERIFY(!desk.find(u"rate_EUR"_s));
        QVERIFY(!desk.tab->busy());
    }

    void fetchingAsksFirst()
    {
        CurrencyDesk desk;
        openCurrency(desk);
        desk.click(u"ratesFetch"_s);
        // Declining must send nothing. The POST is scripted only after this has been checked.
        answerEngineQuestion(false);
        QTRY_VERIFY(!engineQuestion());
        QVERIFY(desk.writes().isEmpty());
        json::object fetched = currencyAnswer();
        fetched["rates"] = json::object{{"USD", 0.00004}, {"EUR", 0.000037}};
        desk.server.on("POST", kRatesPath + u"/fetch"_s, Reply::ok(fetched));
        desk.click(u"ratesFetch"_s);
        answerEngineQuestion(true);
        QTRY_COMPARE(noticeText(), u"Đã lấy tỷ giá mới nhất."_s);
        // The body names the hotel and no rates: the new ones come back in the answer and replace
        // the fields.
        QCOMPARE(*desk.server.requestsTo("POST", kRatesPath + u"/fetch"_s).first().json,
                 json::value(json::object{{"hotel_id", 5}}));
        QTRY_COMPARE(rateText(desk, u"EUR"_s).toDouble(), 0.000037);
    }

    void onlyTheBaseOfferedAndNoRateService()
    {
        CurrencyDesk desk;
        // The answer still holds USD and EUR rates, but with only VND offered there is nothing to
        // enter and nothing to save. The false argument turns the rate service off, which brings
        // up the note.
        openCurrency(desk, currencyAnswer(json::array{"VND"}, false));
        QVERIFY(desk.find(u"ratesEmptyHint"_s));
        QVERIFY(!desk.find<WebButton>(u"ratesSave"_s)->isEnabled());
        QVERIFY(!desk.find<WebButton>(u"ratesFetch"_s)->isEnabled());
        QVERIFY(desk.find(u"ratesApiNote"_s));
    }

    void readersCannotChangeAnything()
    {
        CurrencyDesk desk(false);
        openCurrency(desk, currencyAnswer(json::array{"VND", "USD"}, false));
        QVERIFY(desk.tab->findChildren<WebButton *>().isEmpty());
        QVERIFY(!desk.find<ChoiceChip>(u"currencyChip_KRW"_s)->isEnabled());
        QVERIFY(!desk.find<QComboBox>(u"defaultCurrency"_s)->isEnabled());
        // The rate stays readable as a read-only field, while the chips and the combo box are
        // disabled.
        QVERIFY(desk.find<QLineEdit>(u"rate_USD"_s)->isReadOnly());
        // The service is unavailable here too, but the note is left out for someone who has no
        // fetch button.
        QVERIFY(!desk.find(u"ratesApiNote"_s));
    }

    void aWriteEndingAfterTheTabClosedShowsNothing()
    {
        CurrencyDesk desk;
        openCurrency(desk);
        desk.server.on("PUT", kRatesPath, Reply::ok(currencyAnswer()).held());
        desk.click(u"ratesSave"_s);
        QTRY_COMPARE(desk.server.heldAnswers(), 1);
        // Destroys the tab while its PUT is still out; the desk's api and server live on to finish
        // the request.
        desk.tab.reset();
        desk.server.release();
        // Without this wait the notice check could pass simply because the answer had not arrived
        // yet.
        QTRY_VERIFY(noAnswerOut(desk.api));
        QCOMPARE(noticeText(), QString());
    }

    void loadFailure()
    {
        CurrencyDesk desk;
        desk.server.on("GET", kCurrencyPath, Reply::fail(u"Không tải được"_s));
        desk.open();
        // The server's own message is shown unchanged.
        QCOMPARE(desk.find<QLabel>(u"errorText"_s)->text(), u"Không tải được"_s);
    }
};

QTEST_MAIN(EngineCurrencyTest)
#include "engine_currency_test.moc"
