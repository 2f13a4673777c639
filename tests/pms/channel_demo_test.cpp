// The channel manager over the demo's own data files, end to end with its three dialogs.

#include "channel_test_desk.h"
#include "core/kit/choice_chip.h"
#include "support/fixture_store.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using namespace channeltest;

class ChannelDemoTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }
    void cleanup() { hideSnack(); }

    void channelManagerEndToEnd()
    {
        TestServer server;
        const FixtureStore store(FixtureStore::demoFixturesDir());
        server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
        ChannelDesk desk(server, 1);
        auto page = desk.open();
        WebTable *table = nullptr;
        QTRY_VERIFY((table = shown<WebTable>(page.get(), u"channelProviders"_s)));
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->cellText(0, 0), u"Channex"_s);
        QCOMPARE(table->cellText(0, 2), u"5"_s);
        QVERIFY(shown<QWidget>(page.get(), u"channelInUse_channex"_s));
        QVERIFY(shown<QWidget>(page.get(), u"channelProperty_11"_s));
        QVERIFY(shown<QWidget>(page.get(), u"channelProperty_12"_s));
        QCOMPARE(textOf(page.get(), u"propertyHotel_12"_s), u"chưa gán"_s);

        // The API log with its failures.
        press(page.get(), u"channelLogsButton"_s);
        QTRY_VERIFY((table = shown<WebTable>(page.get(), u"channelLogs"_s)));
        QCOMPARE(table->rowCount(), 100);

        // Mapping of the first property: fetch the channel's lists and save.
        press(page.get(), u"propertyMap_11"_s);
        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog(u"channelMappingDialog"_s)));
        QTRY_COMPARE(textOf(dialog, u"mapRoomId_2_0"_s), u"rt-dlx-river"_s);
        press(dialog, u"mappingFetch"_s);
        QTRY_COMPARE(noticeText(), u"Đã lấy 4 phòng, 5 gói giá từ kênh."_s);
        QTRY_COMPARE(textOf(dialog, u"mapRate_2_1"_s), u"Non-refundable"_s);
        press(dialog, u"mappingSave"_s);
        QTRY_VERIFY(!openDialog(u"channelMappingDialog"_s));
        QTRY_COMPARE(server.requestsTo("GET", managerPath).size(), 2);

        // Configuration of Channex, stored key kept.
        press(page.get(), u"channelConfigure_channex"_s);
        QTRY_VERIFY((dialog = openDialog(u"channelConfigDialog"_s)));
        QTRY_COMPARE(lineEdit(dialog, u"channelField_channex_api_key"_s)->placeholderText(),
                     u"Đã có — để trống để giữ nguyên"_s);
        press(dialog, u"channelConfigSave"_s);
        QTRY_VERIFY(!openDialog(u"channelConfigDialog"_s));
        QTRY_COMPARE(server.requestsTo("GET", managerPath).size(), 3);

        // A new property picked from the account's list.
        press(page.get(), u"channelAddProperty"_s);
        QTRY_VERIFY((dialog = openDialog(u"channelAddPropertyDialog"_s)));
        press(dialog, u"addPropertyFetch"_s);
        press(dialog, u"addPropertyChip_c71e0b55-2f3a-4d8e-b6a9-3e4f5a6b7c03"_s);
        press(dialog, u"addPropertyAdd"_s);
        QTRY_VERIFY(!openDialog(u"channelAddPropertyDialog"_s));
        QTRY_COMPARE(server.requestsTo("GET", managerPath).size(), 4);

        // Beds24 is configured but not connected.
        press(page.get(), u"channelConfigure_beds24"_s);
        QTRY_VERIFY((dialog = openDialog(u"channelConfigDialog"_s)));
        QTRY_COMPARE(textOf(dialog, u"beds24State"_s), u"Chưa kết nối"_s);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!openDialog(u"channelConfigDialog"_s));
        // Closed dialogs go on a later turn of the event loop; let them go before the page.
        QTRY_VERIFY(!page->findChild<QDialog *>());
    }
};

QTEST_MAIN(ChannelDemoTest)
#include "channel_demo_test.moc"
