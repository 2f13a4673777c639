/*
 * Opens the settings page once for each listed tab and checks that the tab loads, shows something
 * its data fills and is the one selected. A data row pairs a tab id with an object name, and the
 * test body answers the page's requests from the demo fixtures through the server's fallback
 * instead of scripting each path.
 */
#include "settings_test_fixture.h"

#include "support/fixture_store.h"

using namespace Qt::StringLiterals;
using namespace settingstest;

// The demo's settings answers, read by the page: every tab loads and shows its data.
class SettingsDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyTabLoads_data();
    void everyTabLoads();
};

void SettingsDemoTest::everyTabLoads_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("shows"); // the object name of something the data fills
    QTest::newRow("general") << u"general"_s << u"site_name"_s;
    QTest::newRow("currency") << u"currency"_s << u"kvValue"_s;
    QTest::newRow("email") << u"email"_s << u"emailProviderCard"_s;
    QTest::newRow("payment") << u"payment"_s << u"sepayLine"_s;
    QTest::newRow("staff") << u"staff"_s << u"staffTable"_s;
    QTest::newRow("logs") << u"logs"_s << u"logTable"_s;
    QTest::newRow("ai") << u"ai"_s << u"aiPlatformBox"_s;
    QTest::newRow("reminders") << u"reminders"_s << u"remRecent"_s;
    QTest::newRow("modules") << u"modules"_s << u"moduleSwitch"_s;
    QTest::newRow("languages") << u"languages"_s << u"langAdd"_s;
    QTest::newRow("themestyle") << u"themestyle"_s << u"custom_css"_s;
}

void SettingsDemoTest::everyTabLoads()
{
    QFETCH(QString, tab);
    QFETCH(QString, shows);
    const FixtureStore store(FixtureStore::demoFixturesDir());
    QVERIFY(store.exists());
    SettingsDesk d;
    // The lambda holds the store by reference, so the store is declared before the desk: locals
    // are destroyed in reverse order, and the server goes first.
    d.server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
    d.open(tab);
    QTRY_VERIFY(d.page->isLoaded(tab));
    QTRY_VERIFY(d.shown(shows));
    QCOMPARE(d.page->tabIds().at(d.bar()->currentIndex()), tab);
}

QTEST_MAIN(SettingsDemoTest)
#include "settings_demo_test.moc"
