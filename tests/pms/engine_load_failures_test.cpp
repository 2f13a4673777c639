// A failed load of the booking engine page, of each of its tabs and of the content pages is no
// dead end: the message shows with "Thử lại", which loads again, and the page comes back.
#include "booking_engine_fixture.h"

#include "core/kit/web_button.h"
#include "modules/pms/engine/booking_currency_tab.h"
#include "modules/pms/engine/booking_photos_tab.h"
#include "modules/pms/engine/promotions_tab.h"
#include "modules/pms/engine/translations_page.h"
#include "modules/pms/roomtypes/room_type_content_page.h"
#include "tenant/module_context.h"

#include <functional>

namespace {

using PageMaker = std::function<QWidget *(PmsRepository &repo)>;

// The co_return makes this a coroutine, so ApiClient gets a task it can await. It ends in false at
// once, and no request for a new token reaches the server.
QCoro::Task<bool> noRefresh()
{
    co_return false;
}

// One user serves every row that needs a context, so it holds the rights for both the booking
// engine and the room types.
ModuleContext engineManager()
{
    return ModuleContext(json::object{{"id", 1}},
                         {u"pms.booking_engine.manage"_s, u"pms.room_types.manage"_s});
}

} // namespace

// QTest keeps column values in its own typed storage, so the function type must be registered
// before addColumn and QFETCH use it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(PageMaker)

class EngineLoadFailuresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { hideSnack(); }
    void failedLoadOffersToTryAgain_data();
    void failedLoadOffersToTryAgain();
};

// Each row holds a function and not a page, because a page needs the repository that the test
// builds later. `content` must name a widget that shows only after a successful load, otherwise
// the test would pass on the failed page.
void EngineLoadFailuresTest::failedLoadOffersToTryAgain_data()
{
    QTest::addColumn<PageMaker>("make");
    QTest::addColumn<QString>("path");
    QTest::addColumn<json::value>("answer");
    QTest::addColumn<QString>("content"); // a part of the loaded page
    QTest::newRow("booking engine") << PageMaker([](PmsRepository &repo) {
        return new BookingEnginePage(engineManager(), u"admin/pms/booking-engine"_s, {}, repo);
    }) << kEnginePath << json::value(engineAnswer())
                                    << u"engineTabBar"_s;
    // A cut-down answer without rates or languages is enough for the save button to appear.
    QTest::newRow("currency tab")
        << PageMaker([](PmsRepository &repo) { return new BookingCurrencyTab(repo, true); })
        << kEnginePath + u"/currency"_s
        << json::value(json::object{{"default_currency", "VND"},
                                    {"supported_currencies", json::array{"VND", "USD"}}})
        << u"currencySave"_s;
    QTest::newRow("photos tab") << PageMaker([](PmsRepository &repo) {
        return new BookingPhotosTab(repo, true);
    }) << kEnginePath + u"/photos"_s
                                << json::value(json::object{{"photos", json::array{}}})
                                << u"uploadPhotosButton"_s;
    // An empty language list is a successful load too: the page then shows its "no languages" box,
    // which must not be confused with the error.
    QTest::newRow("translations") << PageMaker([](PmsRepository &repo) {
        return new TranslationsPage(engineManager(), u"k"_s, repo, std::nullopt);
    }) << u"/api/v1/pms/translations"_s
                                  << json::value(json::object{{"languages", json::array{}}})
                                  << u"noLanguagesBox"_s;
    // The 4 given to the page and the 4 in the path belong together; change both or neither.
    QTest::newRow("room type content") << PageMaker([](PmsRepository &repo) {
        return new RoomTypeContentPage(repo, engineManager(), 4, u"Deluxe"_s, {});
    }) << u"/api/v1/pms/room-types/4/content"_s
                                       << json::value(json::object{{"images", json::array{}}})
                                       << u"contentImages"_s;
}

void EngineLoadFailuresTest::failedLoadOffersToTryAgain()
{
    QFETCH(PageMaker, make);
    QFETCH(QString, path);
    QFETCH(json::value, answer);
    QFETCH(QString, content);
    TestServer server;
    ApiClient api(
        server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); });
    PmsRepository repo(api);
    repo.setHotelId(5);
    server.expectUnscripted();
    // Answers for one path are handed out in the order they were scripted: the first load gets the
    // 503, the retry gets the data.
    server.on("GET", path, Reply::fail(u"Máy chủ đang bảo trì"_s, 503));
    server.on("GET", path, Reply::ok(answer));
    // Declared after the server, client and repository, so the page is destroyed before the
    // objects it uses.
    std::unique_ptr<QWidget> page(make(repo));
    page->resize(1200, 900);
    page->show();
    // Looks for a shown widget and not just an existing one, since a page may keep its error view
    // or its content around hidden.
    const auto visible = [&page](const QString &name) -> QWidget * {
        for (QWidget *w : page->findChildren<QWidget *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    };
    QTRY_VERIFY(visible(u"errorText"_s));
    QCOMPARE(static_cast<QLabel *>(visible(u"errorText"_s))->text(), u"Máy chủ đang bảo trì"_s);
    QTRY_VERIFY(visible(u"retryButton"_s));
    pressButton(static_cast<QAbstractButton *>(visible(u"retryButton"_s)), u"retryButton"_s);
    QTRY_VERIFY(visible(content));
    QVERIFY(!visible(u"errorText"_s));
    // Exactly two loads: the failed one and the one from the button. A page that retried by itself
    // or loaded twice would fail here.
    QCOMPARE(server.requestsTo("GET", path).size(), 2);
}

QTEST_MAIN(EngineLoadFailuresTest)
#include "engine_load_failures_test.moc"
