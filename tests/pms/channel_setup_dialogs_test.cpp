// The provider configuration and add-property dialogs against the test server: the fields
// per provider, what a save sends, secrets, the HLS address check, Beds24's connection and
// property list, and the answers the dialogs give however they close.

#include "channel_test_desk.h"
#include "core/kit/choice_chip.h"
#include "core/kit/web_badge.h"
#include "support/url_sink.h"

#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;
using namespace channeltest;
namespace json = boost::json;

namespace {

// Sample answer for GET /config. Ids come both as text ("cx-main") and as numbers (77, 204871), so
// the dialogs have to show either kind as text. A saved secret appears only as a has_… flag, never
// as its value. Cloudbeds has no such flag here, so its secret field must show no keep-it hint.
json::object storedConfig()
{
    return {{"channex",
             {{"property_id", "cx-main"}, {"has_api_key", true}, {"environment", "staging"}}},
            {"cloudbeds", {{"property_id", 77}, {"client_id", "cb-client"}}},
            {"hls", {{"hotel_id", "HLS-9"}, {"cm_username", "lan"}, {"has_cm_password", true}}},
            {"beds24", {{"connected", false}, {"prop_id", 204871}}}};
}

// Waits for the configuration dialog to open and returns it. If it does not open in time, the test
// failure is recorded and the result is null.
QDialog *configDialog()
{
    QDialog *dialog = nullptr;
    // QTRY_VERIFY leaves the enclosing function with a plain return when it fails, which would not
    // compile in a function returning a pointer. The void lambda takes that return, and the
    // function then hands back whatever was found.
    [&] { QTRY_VERIFY((dialog = openDialog(u"channelConfigDialog"_s))); }();
    return dialog;
}

// Finds the input whose object name is "channelField_" plus the key, so "hls_auth_key" looks for
// "channelField_hls_auth_key". It waits, so a caller may ask right after opening the dialog, and
// the key is the failure message, which tells which field was missing.
QLineEdit *field(QDialog *dialog, const QString &key)
{
    QLineEdit *edit = nullptr;
    [&] { QTRY_VERIFY2((edit = lineEdit(dialog, u"channelField_"_s + key)), qPrintable(key)); }();
    return edit;
}

// Replaces the whole content of a field as a user would. Selecting everything first matters on
// both paths, since key clicks and insert() both overwrite the selection. The Latin-1 and UTF-8
// bytes match only for plain ASCII: " INV-42 " is typed key by key, while " Đà Lạt " is inserted
// whole. Spaces are kept as given, which lets tests check the trimming.
void type(QLineEdit *edit, const QString &text)
{
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    // Key events carry only Latin-1 letters; other text arrives as typed in one piece.
    if (text.toLatin1() == text.toUtf8())
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

// The same wait as configDialog(), for the add-property dialog.
QDialog *addDialog()
{
    QDialog *dialog = nullptr;
    [&] { QTRY_VERIFY((dialog = openDialog(u"channelAddPropertyDialog"_s))); }();
    return dialog;
}

} // namespace

// The tests share one pattern. Replies are registered per method and path, and several for one
// route are used in the order they were added. The desk starts the dialog, the test drives it by
// object names, and request bodies are compared as text, which also fixes the order of their
// members. "answer" stays without a value while the dialog is open; once it has one, **answer is
// the dialog's true or false.
class ChannelSetupDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls cleanup() after each test function and each data row, so a notice left by one
    // test cannot satisfy the noticeText() wait of the next.
    void cleanup() { hideSnack(); }

    // Channex: the key masked with the keep-it hint, the stored id, "staging" read back; the
    // save sends trimmed values, a blank key as the empty text, then closes with true.
    void channexSavesTrimmedFieldsAndEnvironment()
    {
        // The server is declared before the desk that takes it. Locals are destroyed in reverse
        // order, so the desk goes first and never outlives its server. The other tests keep this
        // order too.
        TestServer server;
        server.on("GET", path("/config"), Reply::ok(storedConfig()));
        server.on("PATCH", path("/credentials"), Reply::ok(json::object{}));
        ChannelDesk desk(server);
        auto answer = desk.start(
            showChannelConfigDialog(&desk.host, &desk.repo, u"channex"_s, u"Channex"_s, {}));
        QDialog *dialog = configDialog();
        QCOMPARE(shown<QLabel>(dialog, u"channelConfigTitle"_s)->text(), u"Cấu hình Channex"_s);
        QLineEdit *key = field(dialog, u"channex_api_key"_s);
        QCOMPARE(key->echoMode(), QLineEdit::Password);
        // The stored key never reaches the field. has_api_key only switches on the placeholder, so
        // an empty field means "unchanged" and not "no key".
        QCOMPARE(key->text(), QString());
        QCOMPARE(key->placeholderText(), u"Đã có — để trống để giữ nguyên"_s);
        QCOMPARE(field(dialog, u"channex_property_id"_s)->text(), u"cx-main"_s);
        QCOMPARE(shown<QComboBox>(dialog, u"channexEnvironment"_s)->currentText(), u"Staging"_s);
        type(field(dialog, u"channex_property_id"_s), u"  cx-new  "_s);
        type(key, u"   "_s);
        press(dialog, u"channelConfigSave"_s);
        QTRY_VERIFY(answer->has_value());
        QVERIFY(**answer);
        QCOMPARE(noticeText(), u"Đã lưu và chọn Channex làm kênh đang dùng."_s);
        // The combo box shows "Staging", but the body carries the lower-case "staging". The key
        // typed as three spaces is trimmed to "", the same value an untouched field gives.
        QCOMPARE(jsonText(bodyOf(server.requestsTo("PATCH", path("/credentials")).at(0))),
                 QByteArray(R"({"hotel_id":5,"channex_api_key":"","channex_property_id":"cx-new",)"
                            R"("channex_environment":"staging","provider":"channex"})"));
    }

    // Qt Test pairs this function with the test of the same name without "_data" and runs that
    // test once per row. The column name and type must match the QFETCH there.
    void channexEnvironmentReadsExactlyStaging_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("upper case") << u"STAGING"_s;
        // An empty text stands for "no environment member at all": the test then leaves the member
        // out of the reply instead of sending "".
        QTest::newRow("absent") << QString();
        QTest::newRow("other") << u"sandbox"_s;
    }
    void channexEnvironmentReadsExactlyStaging()
    {
        QFETCH(QString, stored);
        TestServer server;
        json::object channex{{"property_id", "cx"}};
        if (!stored.isEmpty())
            channex["environment"] = toJson(stored);
        server.on("GET", path("/config"), Reply::ok(json::object{{"channex", channex}}));
        server.on("PATCH", path("/credentials"), Reply::ok(json::object{}));
        ChannelDesk desk(server);
        auto answer = desk.start(
            showChannelConfigDialog(&desk.host, &desk.repo, u"channex"_s, u"Channex"_s, {}));
        QDialog *dialog = configDialog();
        // Anything but the exact lower-case "staging" reads as production. "STAGING" therefore
        // shows "Production", and the save below sends "production".
        QTRY_COMPARE(textOf(dialog, u"channexEnvironment"_s), u"Production"_s);
        QCOMPARE(field(dialog, u"channex_api_key"_s)->placeholderText(), QString());
        press(dialog, u"channelConfigSave"_s);
        QTRY_VERIFY(answer->has_value());
        QCOMPARE(member(bodyOf(server.last()), "channex_environment"), json::value("production"));
    }

    // Cloudbeds: the web note, the open button only with an address, and the four fields in
    // their order; a typed secret goes once and is gone from the field after the save.
    void cloudbedsSendsItsFieldsInOrder()
    {
        // The sink is set up before the button is pressed, so the opened address can be counted in
        // sink.opened.
        UrlSink sink;
        TestServer server;
        server.on("GET", path("/config"), Reply::ok(storedConfig()));
        server.on("PATCH", path("/credentials"), Reply::ok(json::object{}));
        ChannelDesk desk(server);
        auto answer =
            desk.start(showChannelConfigDialog(&desk.host, &desk.repo, u"cloudbeds"_s,
                                               u"Cloudbeds"_s, u"https://songhan.example/cm"_s));
        QDialog *dialog = configDialog();
        // The stored id is the number 77. It is shown as "77", and the save sends it back as text,
        // not as a number.
        QCOMPARE(field(dialog, u"cloudbeds_property_id"_s)->text(), u"77"_s);
        QVERIFY(shown<QLabel>(dialog, u"cloudbedsWebNote"_s));
        press(dialog, u"cloudbedsOpenWeb"_s);
        QCOMPARE(sink.opened.size(), 1);
        QLineEdit *secret = field(dialog, u"cloudbeds_client_secret"_s);
        QCOMPARE(secret->echoMode(), QLineEdit::Password);
        QCOMPARE(secret->placeholderText(), QString());
        type(secret, u" s3cret "_s);
        // Blanking a field that is not secret also sends the empty text: the stored "cb-client" is
        // replaced by spaces and goes out as "".
        type(field(dialog, u"cloudbeds_client_id"_s), u"   "_s);
        // QPointer turns null when the widget is destroyed. The answer may arrive before or after
        // the dialog's widgets are gone, so the last check accepts either a destroyed field or an
        // emptied one.
        QPointer<QLineEdit> kept = secret;
        press(dialog, u"channelConfigSave"_s);
        QTRY_VERIFY(answer->has_value());
        QCOMPARE(jsonText(bodyOf(server.last())),
                 QByteArray(R"({"hotel_id":5,"cloudbeds_api_key":"","cloudbeds_property_id":"77",)"
                            R"("cloudbeds_client_id":"","cloudbeds_client_secret":"s3cret",)"
                            R"("provider":"cloudbeds"})"));
        QVERIFY(!kept || kept->text().isEmpty());
    }

    void cloudbedsWithoutAddressHasNoWebButton()
    {
        TestServer server;
        server.on("GET", path("/config"), Reply::ok(storedConfig()));
        ChannelDesk desk(server);
        desk.start(showChannelConfigDialog(&desk.host, &desk.repo, u"cloudbeds"_s, u"Cloudbeds"_s,
                                           std::nullopt));
        QDialog *dialog = configDialog();
        // Waiting for the note first proves the Cloudbeds form is built. Without that wait, the
        // check for a missing button could pass just because nothing had been shown yet.
        QTRY_VERIFY(shown<QLabel>(dialog, u"cloudbedsWebNote"_s));
        QVERIFY(!shown(dialog, u"cloudbedsOpenWeb"_s));
        // Nothing was edited, so Escape closes the dialog at once and no question has to be
        // answered.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!openDialog(u"channelConfigDialog"_s));
    }

    // The HLS address receives the auth key and the CM password: only an https address.
    void hlsAddressMustBeHttps()
    {
        TestServer server;
        server.on("GET", path("/config"), Reply::ok(storedConfig()));
        server.on("PATCH", path("/credentials"), Reply::ok(json::object{}));
        ChannelDesk desk(server);
        auto answer =
            desk.start(showChannelConfigDialog(&desk.host, &desk.repo, u"hls"_s, u"HLS"_s, {}));
        QDialog *dialog = configDialog();
        QCOMPARE(field(dialog, u"hls_hotel_id"_s)->text(), u"HLS-9"_s);
        QCOMPARE(field(dialog, u"hls_cm_password"_s)->placeholderText(),
                 u"Đã có — để trống để giữ nguyên"_s);
        QCOMPARE(field(dialog, u"hls_auth_key"_s)->placeholderText(), QString());
        QCOMPARE(field(dialog, u"hls_api_base_url"_s)->placeholderText(), u"https://…"_s);
        // Two ways to fail the check: a scheme other than https, and no scheme at all. Both must
        // stop the save before a request goes out, which the count of zero PATCH requests confirms
        // after the loop.
        for (const QString &bad : {u"http://cm.hls.example/api"_s, u"cm.hls.example"_s}) {
            type(field(dialog, u"hls_api_base_url"_s), bad);
            press(dialog, u"channelConfigSave"_s);
            QTRY_VERIFY(shown<QLabel>(dialog, u"channelConfigAddressError"_s));
        }
        QCOMPARE(server.requestsTo("PATCH", path("/credentials")).size(), 0);
        // The rejected address stays in the field, so the user can correct it rather than type it
        // again.
        QCOMPARE(field(dialog, u"hls_api_base_url"_s)->text(), u"cm.hls.example"_s);
        type(field(dialog, u"hls_auth_key"_s), u"k-1"_s);
        type(field(dialog, u"hls_api_base_url"_s), u" https://cm.hls.example/api "_s);
        press(dialog, u"channelConfigSave"_s);
        QTRY_VERIFY(answer->has_value());
        // The auth key had no stored value, so the typed "k-1" goes out. The CM password was left
        // untouched and goes as "", which keeps the stored one.
        QCOMPARE(jsonText(bodyOf(server.last())),
                 QByteArray(
                     R"({"hotel_id":5,"hls_hotel_id":"HLS-9","hls_auth_key":"k-1",)"
                     R"("hls_cm_username":"lan","hls_cm_password":"",)"
                     "\"hls_api_base_url\":\"https://cm.hls.example/api\",\"provider\":\"hls\"}"));
    }

    void unknownProviderSavesOnlyTheProvider()
    {
        TestServer server;
        server.on("GET", path("/config"), Reply::ok(storedConfig()));
        // The first save gets the refusal and the second gets the success. This shows that a
        // refused save leaves the dialog open and usable, with no answer given yet.
        server.on("PATCH", path("/credentials"), Reply::fail(u"Kênh không hỗ trợ"_s));
        server.on("PATCH", path("/credentials"), Reply::ok(json::object{}));
        ChannelDesk desk(server);
        auto answer = desk.start(
            showChannelConfigDialog(&desk.host, &desk.repo, u"siteminder"_s, u"SiteMinder"_s, {}));
        QDialog *dialog = configDialog();
        press(dialog, u"channelConfigSave"_s);
        QTRY_COMPARE(noticeText(), u"Kênh không hỗ trợ"_s);
        QVERIFY(noticeIsError());
        QVERIFY(openDialog(u"channelConfigDialog"_s));
        press(dialog, u"channelConfigSave"_s);
        QTRY_VERIFY(answer->has_value());
        QVERIFY(**answer);
        QCOMPARE(jsonText(bodyOf(server.last())),
                 QByteArray(R"({"hotel_id":5,"provider":"siteminder"})"));
    }

    // Both rows lead to the same error view with different texts. A refusal shows the server's own
    // message, while a well-formed JSON array with a success status is still unreadable as
    // settings.
    void loadFailures_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("refused") << true;
        QTest::newRow("not an object") << false;
    }
    void loadFailures()
    {
        QFETCH(bool, refused);
        TestServer server;
        server.on("GET", path("/config"),
                  refused ? Reply::fail(u"Không có quyền"_s, 403) : Reply::ok(json::array{1, 2}));
        server.on("GET", path("/config"), Reply::ok(json::object{}));
        ChannelDesk desk(server);
        auto answer = desk.start(
            showChannelConfigDialog(&desk.host, &desk.repo, u"channex"_s, u"Channex"_s, {}));
        QDialog *dialog = configDialog();
        QLabel *error = nullptr;
        QTRY_VERIFY((error = shown<QLabel>(dialog, u"errorText"_s)));
        QCOMPARE(error->text(), refused ? u"Không có quyền"_s : unreadableAnswerText());
        // While no settings are loaded there is no save button, so an unfilled form cannot be sent
        // over the stored values.
        QVERIFY(!shown(dialog, u"channelConfigSave"_s));
        // "Thử lại" asks again, and the settings replace the failure.
        press(dialog, u"retryButton"_s);
        QTRY_VERIFY(shown(dialog, u"channelConfigSave"_s));
        QVERIFY(!shown<QLabel>(dialog, u"errorText"_s));
        QCOMPARE(server.requestsTo("GET", path("/config")).size(), 2);
        press(dialog, u"channelConfigClose"_s);
        QTRY_VERIFY(answer->has_value());
        // Loading, even after a retry, changes nothing on the server, so closing answers false.
        QVERIFY(!**answer);
    }

    // Beds24 not connected: connect by invite code (a refusal keeps the code), then a good
    // connect clears both fields, fills the form again and makes Escape answer true.
    void beds24ConnectsByInviteCode()
    {
        TestServer server;
        server.on("GET", path("/config"), Reply::ok(storedConfig()));
        // Beds24 refusals come inside a successful reply, as "success": false with a message. The
        // dialog has to read the body and cannot rely on the status alone.
        server.on("POST", path("/beds24/connect"),
                  Reply::ok(json::object{{"success", false}, {"message", "Mã hết hạn"}}));
        json::object connected = storedConfig();
        connected["beds24"] = {{"connected", true}, {"prop_id", "9001"}};
        server.on("POST", path("/beds24/connect"),
                  Reply::ok(json::object{
                      {"success", true}, {"message", "Đã kết nối Beds24"}, {"config", connected}}));
        ChannelDesk desk(server);
        auto answer = desk.start(
            showChannelConfigDialog(&desk.host, &desk.repo, u"beds24"_s, u"Beds24"_s, {}));
        QDialog *dialog = configDialog();
        QTRY_COMPARE(field(dialog, u"beds24_prop_id"_s)->text(), u"204871"_s);
        QCOMPARE(shown<WebBadge>(dialog, u"beds24State"_s)->text(), u"Chưa kết nối"_s);
        QVERIFY(!shown(dialog, u"beds24Disconnect"_s));
        // The property list needs a connected account, so fetching is disabled until the connect
        // succeeds. The same button is checked again as enabled further down.
        QVERIFY(!shown(dialog, u"beds24FetchProperties"_s)->isEnabled());
        QVERIFY(shown(dialog, u"beds24ConnectKey"_s)->isEnabled());
        QCOMPARE(lineEdit(dialog, u"beds24ApiKey"_s)->echoMode(), QLineEdit::Password);
        type(lineEdit(dialog, u"beds24InviteCode"_s), u" INV-42 "_s);
        type(lineEdit(dialog, u"beds24ApiKey"_s), u"key-typed"_s);
        press(dialog, u"beds24ConnectInvite"_s);
        QTRY_COMPARE(noticeText(), u"Mã hết hạn"_s);
        QVERIFY(noticeIsError());
        QCOMPARE(lineEdit(dialog, u"beds24InviteCode"_s)->text(), u" INV-42 "_s);
        // Both fields hold text, yet the button decides what is sent: the invite code goes trimmed
        // and the typed key is sent as "". The field itself still holds the untrimmed " INV-42 ".
        QCOMPARE(jsonText(bodyOf(server.requestsTo("POST", path("/beds24/connect")).at(0))),
                 QByteArray(R"({"hotel_id":5,"invite_code":"INV-42","api_key":""})"));
        // The button may be missing or disabled while the refused request finishes. The null check
        // comes first in the condition, so the wait can go through such a moment without using a
        // null pointer.
        QTRY_VERIFY(shown(dialog, u"beds24ConnectInvite"_s) &&
                    shown(dialog, u"beds24ConnectInvite"_s)->isEnabled());
        press(dialog, u"beds24ConnectInvite"_s);
        QTRY_COMPARE(noticeText(), u"Đã kết nối Beds24"_s);
        QVERIFY(!noticeIsError());
        QTRY_COMPARE(textOf(dialog, u"beds24State"_s), u"Đã kết nối"_s);
        QCOMPARE(lineEdit(dialog, u"beds24InviteCode"_s)->text(), QString());
        QCOMPARE(lineEdit(dialog, u"beds24ApiKey"_s)->text(), QString());
        // The new id comes from the "config" member of the connect reply: 204871 is replaced by
        // "9001".
        QCOMPARE(field(dialog, u"beds24_prop_id"_s)->text(), u"9001"_s);
        QVERIFY(shown(dialog, u"beds24Disconnect"_s));
        QTRY_VERIFY(shown(dialog, u"beds24FetchProperties"_s) &&
                    shown(dialog, u"beds24FetchProperties"_s)->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(answer->has_value());
        // Nothing was saved through the form, but the connect already changed the account on the
        // server. The answer is therefore true, so the caller learns of the change even when the
        // dialog is left with Escape.
        QVERIFY(**answer);
    }

    void beds24ConnectByKeySendsNoInviteCode()
    {
        TestServer server;
        server.on("GET", path("/config"), Reply::ok(storedConfig()));
        server.on("POST", path("/beds24/connect"),
                  Reply::ok(json::object{{"success", false}, {"message", "Sai key"}}));
        ChannelDesk desk(server);
        desk.start(showChannelConfigDialog(&desk.host, &desk.repo, u"beds24"_s, u"Beds24"_s, {}));
        QDialog *dialog = configDialog();
        type(lineEdit(dialog, u"beds24InviteCode"_s), u"INV"_s);
        type(lineEdit(dialog, u"beds24ApiKey"_s), u" k-9 "_s);
        press(dialog, u"beds24ConnectKey"_s);
        QTRY_COMPARE(noticeText(), u"Sai key"_s);
        // The mirror case of connecting by invite code: "INV" is typed as well, but pressing the
        // key button sends "invite_code" as "".
        QCOMPARE(jsonText(bodyOf(server.last())),
                 QByteArray(R"({"hotel_id":5,"invite_code":"","api_key":"k-9"})"));
        press(dialog, u"channelConfigClose"_s);
        // The refused key is still typed: closing asks before it drops it.
        answerQuestion(true);
        QTRY_VERIFY(!openDialog(u"channelConfigDialog"_s));
    }

    // Disconnect asks inside the dialog, then reads the configuration again; the property
    // list shows chips that fill the id; the save sends only the property id.
    void beds24DisconnectAndPropertyList()
    {
        TestServer server;
        json::object connected = storedConfig();
        connected["beds24"] = {{"connected", true}, {"prop_id", ""}};
        server.on("GET", path("/config"), Reply::ok(connected));
        // Registered second, so this reply answers the reading that follows the disconnect, where
        // Beds24 is no longer connected and the stored id is 204871.
        server.on("GET", path("/config"), Reply::ok(storedConfig()));
        server.on("POST", path("/fetch-properties"),
                  Reply::ok(json::object{{"success", false}, {"message", "Beds24 bận"}}));
        server.on("POST", path("/fetch-properties"),
                  Reply::ok(json::object{
                      {"success", true},
                      {"data", json::array{json::object{{"id", 31}, {"title", "Biển Ngọc"}},
                                           json::object{{"id", "32"}}}}}));
        server.on("POST", path("/beds24/disconnect"), Reply::ok());
        server.on("PATCH", path("/credentials"), Reply::ok(json::object{}));
        ChannelDesk desk(server);
        auto answer = desk.start(
            showChannelConfigDialog(&desk.host, &desk.repo, u"beds24"_s, u"Beds24"_s, {}));
        QDialog *dialog = configDialog();
        press(dialog, u"beds24FetchProperties"_s);
        QTRY_COMPARE(noticeText(), u"Beds24 bận"_s);
        QVERIFY(noticeIsError());
        press(dialog, u"beds24FetchProperties"_s);
        ChoiceChip *chip = nullptr;
        // The second entry is awaited because its arrival shows that the list has been filled. The
        // chip for 31 can then be read without another wait.
        QTRY_VERIFY((chip = shown<ChoiceChip>(dialog, u"beds24Property_32"_s)));
        // A Beds24 label is the title, a space and the id in brackets. Entry 32 has no title,
        // which leaves " (32)". The id 31 is a number and 32 is text, and both end up in object
        // names and labels the same way.
        QCOMPARE(chip->text(), u" (32)"_s);
        QCOMPARE(shown<ChoiceChip>(dialog, u"beds24Property_31"_s)->text(), u"Biển Ngọc (31)"_s);
        QCOMPARE(jsonText(bodyOf(server.last())),
                 QByteArray(R"({"hotel_id":5,"provider":"beds24"})"));
        press(dialog, u"beds24Property_31"_s);
        QCOMPARE(field(dialog, u"beds24_prop_id"_s)->text(), u"31"_s);

        press(dialog, u"beds24Disconnect"_s);
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = question()));
        QVERIFY(questionText(q).contains(u"Ngắt kết nối Beds24 của khách sạn này?"_s));
        answerQuestion(true);
        QTRY_COMPARE(textOf(dialog, u"beds24State"_s), u"Chưa kết nối"_s);
        QCOMPARE(server.requestsTo("POST", path("/beds24/disconnect")).size(), 1);
        // One reading when the dialog opened and one after the disconnect: the state is loaded
        // again from the server.
        QCOMPARE(server.requestsTo("GET", path("/config")).size(), 2);
        // The picked id is not what the server holds: it stays as picked.
        QCOMPARE(field(dialog, u"beds24_prop_id"_s)->text(), u"31"_s);
        type(field(dialog, u"beds24_prop_id"_s), u" 31 "_s);
        press(dialog, u"channelConfigSave"_s);
        QTRY_VERIFY(answer->has_value());
        QVERIFY(**answer);
        QCOMPARE(jsonText(bodyOf(server.last())),
                 QByteArray(R"({"hotel_id":5,"beds24_prop_id":"31","provider":"beds24"})"));
    }

    // A connect whose answer was lost loads the account again: the typed key goes (it may
    // have been used), the property id typed meanwhile stays, and closing asks before it drops it.
    void beds24LostConnectKeepsTheTypedProperty()
    {
        TestServer server;
        server.on("GET", path("/config"), Reply::ok(storedConfig()));
        // The request is received but the connection ends without a reply, so the dialog cannot
        // know whether the invite code was used up.
        server.on("POST", path("/beds24/connect"), Reply::ok().dropBeforeAnswer());
        ChannelDesk desk(server);
        desk.start(showChannelConfigDialog(&desk.host, &desk.repo, u"beds24"_s, u"Beds24"_s, {}));
        QDialog *dialog = configDialog();
        QTRY_COMPARE(field(dialog, u"beds24_prop_id"_s)->text(), u"204871"_s);
        type(field(dialog, u"beds24_prop_id"_s), u"31"_s);
        type(lineEdit(dialog, u"beds24InviteCode"_s), u"INV-42"_s);
        press(dialog, u"beds24ConnectInvite"_s);
        // The second reading of the configuration is the dialog finding out the real state after
        // the lost answer. The checks on the fields make sense only after it.
        QTRY_COMPARE(server.requestsTo("GET", path("/config")).size(), 2);
        QTRY_VERIFY(noticeText().contains(u"có thể đã"_s));
        QTRY_VERIFY(shown(dialog, u"beds24ConnectInvite"_s) &&
                    shown(dialog, u"beds24ConnectInvite"_s)->isEnabled());
        QCOMPARE(lineEdit(dialog, u"beds24InviteCode"_s)->text(), QString());
        QCOMPARE(field(dialog, u"beds24_prop_id"_s)->text(), u"31"_s);
        // Exactly one connect request: a lost answer must not be followed by an automatic repeat,
        // since the first one may have taken effect.
        QCOMPARE(server.requestsTo("POST", path("/beds24/connect")).size(), 1);
        press(dialog, u"channelConfigClose"_s);
        // The typed "31" differs from the 204871 the server holds, so it counts as unsaved and
        // closing has to ask.
        QTRY_VERIFY(question());
        answerQuestion(true);
        QTRY_VERIFY(!openDialog(u"channelConfigDialog"_s));
    }

    // While an action runs, Close and Escape change nothing, and the answer still arrives.
    void busyDialogStaysOpen()
    {
        TestServer server;
        server.on("GET", path("/config"), Reply::ok(storedConfig()));
        // A held reply keeps the save running until release() is called, so the busy state lasts
        // long enough to be checked.
        server.on("PATCH", path("/credentials"), Reply::ok(json::object{}).held());
        ChannelDesk desk(server);
        auto answer = desk.start(
            showChannelConfigDialog(&desk.host, &desk.repo, u"channex"_s, u"Channex"_s, {}));
        QDialog *dialog = configDialog();
        press(dialog, u"channelConfigSave"_s);
        // The wait shows that the request has reached the server. Only then is the dialog surely
        // busy, and the checks on the buttons and Escape mean something.
        QTRY_COMPARE(server.heldAnswers(), 1);
        QVERIFY(!shown(dialog, u"channelConfigClose"_s)->isEnabled());
        QVERIFY(!shown(dialog, u"channelConfigSave"_s)->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(openDialog(u"channelConfigDialog"_s));
        server.release();
        QTRY_VERIFY(answer->has_value());
        QVERIFY(**answer);
    }

    // Add property: a blank id sends nothing; the values go trimmed with the delay chosen.
    void addPropertySendsTrimmedValues()
    {
        TestServer server;
        server.on("POST", path("/properties"), Reply::fail(u"Property đã tồn tại"_s));
        server.on("POST", path("/properties"), Reply::ok());
        ChannelDesk desk(server);
        auto answer = desk.start(showAddChannelPropertyDialog(&desk.host, &desk.repo));
        QDialog *dialog = addDialog();
        type(lineEdit(dialog, u"addPropertyId"_s), u"   "_s);
        press(dialog, u"addPropertyAdd"_s);
        QTRY_COMPARE(noticeText(), u"Nhập Property ID."_s);
        QVERIFY(noticeIsError());
        // No request at all has been made, so opening this dialog loads nothing by itself and the
        // blank id was stopped before sending.
        QVERIFY(server.requests().isEmpty());
        type(lineEdit(dialog, u"addPropertyId"_s), u" cx-7 "_s);
        press(dialog, u"addPropertyAdd"_s);
        QTRY_COMPARE(noticeText(), u"Property đã tồn tại"_s);
        // With the delay untouched, 30 is sent as a number. The name is optional and goes as "".
        QCOMPARE(jsonText(bodyOf(server.last())),
                 QByteArray(
                     R"({"hotel_id":5,"property_id":"cx-7","property_name":"","push_delay":30})"));
        QCOMPARE(lineEdit(dialog, u"addPropertyId"_s)->text(), u" cx-7 "_s);
        type(lineEdit(dialog, u"addPropertyName"_s), u" Đà Lạt "_s);
        chooseText(shown<QComboBox>(dialog, u"addPropertyDelay"_s), u"delay"_s, u"120 s"_s);
        // After the refusal, the test waits until the button can be used again. A press on a
        // disabled button would send nothing, and the wait for the answer would time out.
        QTRY_VERIFY(shown(dialog, u"addPropertyAdd"_s) &&
                    shown(dialog, u"addPropertyAdd"_s)->isEnabled());
        press(dialog, u"addPropertyAdd"_s);
        QTRY_VERIFY(answer->has_value());
        QVERIFY(**answer);
        QCOMPARE(
            jsonText(bodyOf(server.last())),
            QByteArray(
                R"({"hotel_id":5,"property_id":"cx-7","property_name":"Đà Lạt","push_delay":120})"));
    }

    void addPropertyFetchesTheAccountList()
    {
        TestServer server;
        // Three fetches in order: an empty list, two properties, then a refusal. An empty list is
        // a success for the server, but the dialog reports it as an error notice and shows no
        // chips.
        server.on("POST", path("/fetch-properties"),
                  Reply::ok(json::object{{"success", true}, {"data", json::array()}}));
        server.on("POST", path("/fetch-properties"),
                  Reply::ok(json::object{
                      {"success", true},
                      {"data", json::array{json::object{{"id", "cx-1"}, {"title", "Nha Trang"}},
                                           json::object{{"id", "cx-2"}, {"title", ""}}}}}));
        server.on("POST", path("/fetch-properties"),
                  Reply::ok(json::object{{"success", false}, {"message", "Sai API key"}}));
        ChannelDesk desk(server);
        auto answer = desk.start(showAddChannelPropertyDialog(&desk.host, &desk.repo));
        QDialog *dialog = addDialog();
        press(dialog, u"addPropertyFetch"_s);
        QTRY_COMPARE(noticeText(), u"Tài khoản chưa có property nào."_s);
        QVERIFY(noticeIsError());
        QVERIFY(!shown<QWidget>(dialog, u"addPropertyChips"_s));
        // The dialog is given no provider, yet its fetch asks for "channex".
        QCOMPARE(jsonText(bodyOf(server.last())),
                 QByteArray(R"({"hotel_id":5,"provider":"channex"})"));
        press(dialog, u"addPropertyFetch"_s);
        ChoiceChip *chip = nullptr;
        QTRY_VERIFY((chip = shown<ChoiceChip>(dialog, u"addPropertyChip_cx-2"_s)));
        // With an empty title the chip here shows the bare id, unlike the Beds24 chips, which keep
        // the brackets.
        QCOMPARE(chip->text(), u"cx-2"_s);
        press(dialog, u"addPropertyChip_cx-1"_s);
        QCOMPARE(lineEdit(dialog, u"addPropertyName"_s)->text(), u"Nha Trang"_s);
        press(dialog, u"addPropertyChip_cx-2"_s);
        QCOMPARE(lineEdit(dialog, u"addPropertyId"_s)->text(), u"cx-2"_s);
        // Picking cx-2 after cx-1 clears the name. If "Nha Trang" stayed, the new id would be
        // added under the other property's name.
        QCOMPARE(lineEdit(dialog, u"addPropertyName"_s)->text(), QString());
        press(dialog, u"addPropertyFetch"_s);
        QTRY_COMPARE(noticeText(), u"Sai API key"_s);
        // A failed fetch leaves the earlier chips in place, so the user can still pick from the
        // last good list.
        QVERIFY(shown<ChoiceChip>(dialog, u"addPropertyChip_cx-1"_s));
        press(dialog, u"addPropertyCancel"_s);
        // A property was picked into the fields: closing asks before it drops it.
        answerQuestion(true);
        QTRY_VERIFY(answer->has_value());
        QVERIFY(!**answer);
    }
};

// Makes the main() that runs all the tests. The class with Q_OBJECT is defined in this source
// file, so the generated moc code has to be included below it, where the class is already known.
QTEST_MAIN(ChannelSetupDialogsTest)
#include "channel_setup_dialogs_test.moc"
