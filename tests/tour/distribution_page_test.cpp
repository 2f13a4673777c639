/*
 * Drives the partner key page and the hub page through their widgets and checks both what they
 * show and what they send to a scripted test server. A test builds its own fixture, registers
 * replies, opens a page, waits with the QTRY macros for the asynchronous answer, then presses
 * buttons by object name. Replies must be registered before opening, because the pages start their
 * GET without further prompting. Several replies for one path are expected in the order
 * registered, and the last one goes on answering later reloads. Request counts carry much of the
 * proof: a successful change adds one GET, while a refused or cancelled one adds none.
 */
#include "tour_sales_fixture.h"

#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "modules/tour/distribution/distribution_page.h"
#include "modules/tour/distribution/hub_page.h"
#include "support/notice_probe.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

const QString kDist = u"/api/v1/tour/distribution"_s;
// Extends kDist, so the load counts hold only while paths are matched whole: hubPushedAndClosed
// expects loads() to stay at 1 after the hub has sent its own GET.
const QString kHub = u"/api/v1/tour/distribution/hub"_s;
// The default right in open() and openHub(); tests of the restricted view pass an empty list
// instead.
const QStringList kOtaRights{u"tour.ota.manage"_s};

// The scopes parameter is a plain JSON value because the tests send both a real array and a string
// that itself holds JSON. The prefix is stored without an ellipsis, so the one seen in the table
// must come from the page.
json::object keyRow(qint64 id, const char *partner, const char *status, json::value scopes)
{
    return {{"id", id},
            {"partner_name", partner},
            {"partner_type", "ota"},
            {"key_prefix", "pq_live_7f3a"},
            {"scopes", std::move(scopes)},
            {"status", status},
            {"last_used_at", "2026-12-01 08:30"}};
}

// Both parts travel in one reply: items fills the table, while scopes decides which boxes the
// create dialog offers. A test that needs the offered boxes therefore has to wait for the list
// first.
Reply keysReply(json::array rows, json::array scopes)
{
    return Reply::ok(json::object{{"items", std::move(rows)}, {"scopes", std::move(scopes)}});
}

// The first two are expected to start ticked and bookings:write to start unticked, which
// createBodyAndOneTimeKey uses to tell the default choice from the offered set.
json::array offered()
{
    return {"products:read", "availability:read", "bookings:write", "bookings:read"};
}

// The rows differ on purpose so that one reply covers the field fallbacks. Conflict 3 has only
// conflict_type and notes, while conflict 4 also has type and message, which must win. One inbox
// id is text and the other is absent. Connection 7 and option 21 come first in their lists, so
// they are what the dialogs preselect.
json::object hubData()
{
    return {
        {"connections",
         json::array{
             json::object{
                 {"id", 7}, {"name", "Mock Viator"}, {"provider", "mock"}, {"status", "active"}},
             json::object{
                 {"id", 8}, {"name", "Mock Klook"}, {"provider", "mock"}, {"status", "paused"}}}},
        {"maps", json::array{json::object{{"tour_name", "Vịnh Hạ Long"},
                                          {"option_name", "Tiêu chuẩn"},
                                          {"external_product_id", "VT-1001"}}}},
        {"conflicts",
         json::array{
             json::object{{"id", 3}, {"conflict_type", "overbooking"}, {"notes", "Hết chỗ"}},
             json::object{{"id", 4},
                          {"type", "price"},
                          {"conflict_type", "khác"},
                          {"message", "Giá lệch"},
                          {"notes", "bỏ"}}}},
        {"inbox",
         json::array{
             json::object{{"id", "12"}, {"type", "booking.created"}, {"status", "processed"}},
             json::object{{"event_type", "booking.cancelled"}, {"status", "failed"}}}},
        {"options",
         json::array{
             json::object{{"id", 21}, {"tour_name", "Vịnh Hạ Long"}, {"name", "Tiêu chuẩn"}},
             json::object{{"id", 22}, {"tour_name", "Hội An"}, {"name", "VIP"}}}}};
}

// Adds two ways of opening to the shared fixture. A test calls either open() or openHub(), and
// just once, since each installs a layout on the same window and a widget holds only one.
struct DistributionFixture : SalesFixture<DistributionPage> {
    // The page as the first page of a stack, so the hub can be pushed over it.
    void open(QStringList rights = kOtaRights)
    {
        auto *layout = new QVBoxLayout(&window);
        stack = new PageStack;
        layout->addWidget(stack);
        page = new DistributionPage(ModuleContext({}, std::move(rights)),
                                    u"admin/tour/distribution"_s, repo);
        stack->setFirstPage(page);
    }
    // The hub alone in the window.
    void openHub(QStringList rights = kOtaRights)
    {
        auto *layout = new QVBoxLayout(&window);
        hub = new HubPage(ModuleContext({}, std::move(rights)), repo);
        layout->addWidget(hub);
    }
    // Looks the table up again on each call and gives null until the list has been drawn, so tests
    // check the result before using it and avoid keeping the pointer across a reload.
    WebTable *keys() const { return table(u"partnerKeysTable"_s); }
    QDialog *create() const { return dialog(u"partnerKeyDialog"_s); }
    QList<RecordedRequest> loads() const { return server.requestsTo("GET", kDist); }
    QList<RecordedRequest> hubLoads() const { return server.requestsTo("GET", kHub); }
    // Opens "Thêm kết nối", types `partner` and presses "Tạo kết nối": the refusal `message`
    // shows over the dialog, which stays open with the name as typed.
    QDialog *createRefused(const QString &partner, const QString &message)
    {
        pressShown(u"addPartnerKeyButton"_s);
        // The QTest macros leave the enclosing function with a bare return on failure, which does
        // not compile in a function returning a pointer, hence the lambdas. That return ends just
        // the lambda: the failure is recorded and the steps below still run.
        [&] { QTRY_VERIFY(create()); }();
        QDialog *d = create();
        type(d, u"partnerName"_s, partner);
        press(u"partnerKeyCreate"_s, d);
        [&] { QTRY_COMPARE(noticeText(), message); }();
        [&] {
            QVERIFY(noticeIsError());
            // Comparing pointers proves that the same dialog is still open, not a new one filled
            // with the old text. The name is compared untrimmed, so three typed spaces must still
            // be three spaces.
            QCOMPARE(create(), d);
            QCOMPARE(d->findChild<QLineEdit *>(u"partnerName"_s)->text(), partner);
        }();
        return d;
    }
    // Waits until the button is both visible and enabled before pressing, since many buttons
    // appear only after a reply has been drawn. If the wait times out, this method returns without
    // pressing and the caller carries on with a recorded failure.
    void pressShown(const QString &name, QWidget *in = nullptr) const
    {
        QTRY_VERIFY(shown<QAbstractButton>(name, in) &&
                    shown<QAbstractButton>(name, in)->isEnabled());
        press(name, in);
    }
    // Column 3 holds a widget with one label per scope, so cellText() would not give the list. The
    // cell is dereferenced directly, which means a row without readable scopes must still have its
    // widget; it then yields an empty list.
    QStringList scopesShown(int row) const
    {
        QStringList texts;
        for (QLabel *l : keys()->cellWidget(row, 3)->findChildren<QLabel *>(u"scopeBadge"_s))
            texts << l->text();
        return texts;
    }

    // Both stay null unless the matching open method ran. A hub pushed from the page is not stored
    // in hub, so hubPushedAndClosed reaches it through the stack and by widget name.
    PageStack *stack = nullptr;
    HubPage *hub = nullptr;
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class DistributionPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scopeList_data();
    void scopeList();
    void tableShowsPrefixesAndRevokesOnlyActive();
    void withoutRightListOnly();
    void createBodyAndOneTimeKey_data();
    void createBodyAndOneTimeKey();
    void defaultsShowWhenNothingOffered();
    void blankPartnerSendsNothing();
    void revokeAsksFirst();
    void refusedCreateKeepsTyping();
    void hubPushedAndClosed();
    void hubLists();
    void hubActionsNeedRight();
    void hubMapPresetAndResolveReload();
    void hubConnectionSentAsTyped();
    void hubSimulation();
    void hubRefusedActionIsANoticeOverTheHub();
    void hubFailedLoadOffersToTryAgain();
};

// The value column holds raw JSON. In the text rows the outer JSON is a string whose content must
// be parsed a second time, which is why the inner quotes are escaped.
void DistributionPageTest::scopeList_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QStringList>("scopes");
    QTest::newRow("list") << QByteArray(R"(["products:read","bookings:write"])")
                          << QStringList{u"products:read"_s, u"bookings:write"_s};
    QTest::newRow("text holding a list")
        << QByteArray(R"("[\"products:read\",\"bookings:write\"]")")
        << QStringList{u"products:read"_s, u"bookings:write"_s};
    // The outer string is valid, but its content lacks the closing bracket, so the second parse
    // fails and the result is an empty list, not an error.
    QTest::newRow("malformed text") << QByteArray(R"("[\"products:read\"")") << QStringList();
    // Here the second parse succeeds but gives an object, so a correct parse alone must not be
    // enough to accept the value.
    QTest::newRow("text holding an object") << QByteArray(R"("{\"a\":1}")") << QStringList();
    QTest::newRow("absent") << QByteArray("null") << QStringList();
}

void DistributionPageTest::scopeList()
{
    QFETCH(QByteArray, value);
    QFETCH(QStringList, scopes);
    // The parse result is dereferenced unchecked, so a new row must be valid JSON on the outside;
    // malformed input belongs inside the string.
    QCOMPARE(DistributionPage::_scopeList(*parseJson(value)), scopes);
}

void DistributionPageTest::tableShowsPrefixesAndRevokesOnlyActive()
{
    json::object plain = keyRow(1, "GetYourGuide", "active", json::array{"products:read"});
    // Leaves the field out altogether, which must show as a dash in column 5, while row 1 keeps
    // its time.
    plain.erase("last_used_at");
    DistributionFixture f;
    f.server.on("GET", kDist,
                keysReply(json::array{plain,
                                      keyRow(2, "Klook", "suspended",
                                             json::string(R"(["products:read","bookings:write"])")),
                                      keyRow(3, "Cũ", "revoked", json::string("[oops"))},
                          offered()));
    f.open();
    QTRY_VERIFY(f.keys() && f.keys()->rowCount() == 3);
    QCOMPARE(f.keys()->cellText(0, 2), u"pq_live_7f3a…"_s);
    QCOMPARE(f.keys()->cellText(0, 5), u"—"_s);
    QCOMPARE(f.keys()->cellText(1, 5), u"2026-12-01 08:30"_s);
    QCOMPARE(f.keys()->cellText(0, 4), u"Đang hoạt động"_s);
    QCOMPARE(f.keys()->cellText(1, 4), u"Tạm dừng"_s);
    QCOMPARE(f.keys()->cellText(2, 4), u"Đã thu hồi"_s);
    QCOMPARE(f.scopesShown(1), (QStringList{u"products:read"_s, u"bookings:write"_s}));
    // The scopes text of this row, "[oops", cannot be parsed; the row is still listed, just
    // without badges.
    QVERIFY(f.scopesShown(2).isEmpty());
    QTRY_VERIFY(f.shown<QAbstractButton>(u"revokeKeyButton"_s));
    // Of the active, suspended and revoked rows, only the active one may offer revoking. The count
    // covers the whole page, and the two checks below place the button's cell in row 0.
    QCOMPARE(f.page->findChildren<QAbstractButton *>(u"revokeKeyButton"_s).size(), 1);
    QVERIFY(f.keys()->cellWidget(0, 6));
    QVERIFY(!f.keys()->cellWidget(1, 6));
}

void DistributionPageTest::withoutRightListOnly()
{
    DistributionFixture f;
    f.server.on("GET", kDist,
                keysReply(json::array{keyRow(1, "GetYourGuide", "active", json::array{})}, {}));
    f.open(QStringList{});
    QTRY_VERIFY(f.keys() && f.keys()->rowCount() == 1);
    // Waiting for a button that needs no right shows that the page has been drawn; without it, the
    // absence checks below could pass simply because nothing was there yet.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"openHubButton"_s));
    QVERIFY(!f.shown<QAbstractButton>(u"addPartnerKeyButton"_s));
    QVERIFY(f.page->findChildren<QAbstractButton *>(u"revokeKeyButton"_s).isEmpty());
}

// Bodies are compared as text, so the order of the keys and of the scopes matters as well as their
// values.
void DistributionPageTest::createBodyAndOneTimeKey_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("body");
    // An empty rate falls back to 60, the value the dialog starts with.
    QTest::newRow("rate cleared")
        << QString()
        << uR"({"partner_name":"GetYourGuide","partner_type":"ota","scopes":["availability:read",)"
           uR"("bookings:write","products:read"],"rate_limit_per_min":60})"_s;
    QTest::newRow("rate 120")
        << u"120"_s
        << uR"({"partner_name":"GetYourGuide","partner_type":"ota","scopes":["availability:read",)"
           uR"("bookings:write","products:read"],"rate_limit_per_min":120})"_s;
    // A fraction is neither rounded nor cut: 12.5 sends 60, not 12 or 13.
    QTest::newRow("rate not whole")
        << u"12.5"_s
        << uR"({"partner_name":"GetYourGuide","partner_type":"ota","scopes":["availability:read",)"
           uR"("bookings:write","products:read"],"rate_limit_per_min":60})"_s;
}

void DistributionPageTest::createBodyAndOneTimeKey()
{
    QFETCH(QString, rate);
    QFETCH(QString, body);
    const char *fullKey = "pq_live_7f3a9c1e5b2d4a6f8e0c";
    DistributionFixture f;
    f.server.on("GET", kDist, keysReply({}, offered()));
    f.server.on("POST", kDist,
                Reply::ok(json::object{{"key", fullKey}, {"partner_name", "GetYourGuide"}}));
    // Answers the reload that follows the POST. The first GET found no keys, so seeing one row
    // later proves that the table was drawn from this second reply.
    f.server.on(
        "GET", kDist,
        keysReply(json::array{keyRow(9, "GetYourGuide", "active", json::array{})}, offered()));
    f.open();
    QTRY_COMPARE(f.loads().size(), 1);
    // The scopes offered come with the list.
    QTRY_VERIFY(f.keys());
    f.pressShown(u"addPartnerKeyButton"_s);
    QTRY_VERIFY(f.create());
    QDialog *d = f.create();
    QVERIFY(d->findChild<QCheckBox *>(u"scope_products:read"_s)->isChecked());
    QVERIFY(d->findChild<QCheckBox *>(u"scope_availability:read"_s)->isChecked());
    QVERIFY(!d->findChild<QCheckBox *>(u"scope_bookings:write"_s)->isChecked());
    QCOMPARE(d->findChild<QLineEdit *>(u"partnerRate"_s)->text(), u"60"_s);
    // The surrounding spaces must be gone from the body, which expects "GetYourGuide".
    f.type(d, u"partnerName"_s, u"  GetYourGuide "_s);
    f.choose(d, u"partnerType"_s, u"OTA"_s);
    // Ticked order counts: unticking and ticking again moves a scope to the end.
    d->findChild<QCheckBox *>(u"scope_products:read"_s)->setChecked(false);
    // The ticked list starts as products, availability. Unticking products leaves availability,
    // this line appends bookings:write, and the next puts products:read at the end, giving the
    // order in the expected body.
    d->findChild<QCheckBox *>(u"scope_bookings:write"_s)->setChecked(true);
    d->findChild<QCheckBox *>(u"scope_products:read"_s)->setChecked(true);
    // The typed text has to replace the 60 already in the field: the first row clears it with an
    // empty string, and the second must send 120.
    f.type(d, u"partnerRate"_s, rate);
    f.press(u"partnerKeyCreate"_s, d);
    QTRY_COMPARE(f.count("POST", kDist), 1);
    QCOMPARE(f.bodyOf("POST", kDist), body);
    // The full key comes from the POST reply; rows of the list carry just the prefix.
    QTRY_COMPARE(f.label(u"newKeyText"_s), QString::fromLatin1(fullKey));
    QCOMPARE(f.label(u"newKeyTitle"_s), u"API key cho \"GetYourGuide\""_s);
    QTRY_COMPARE(f.loads().size(), 2);
    QTRY_VERIFY(f.keys() && f.keys()->rowCount() == 1);
    QCOMPARE(f.keys()->cellText(0, 2), u"pq_live_7f3a…"_s);
    // The clipboard is shared with the whole desktop session. Clearing it first keeps an older
    // copy from satisfying the check, and clearing it at the end leaves no key behind.
    QApplication::clipboard()->clear();
    f.press(u"copyNewKey"_s);
    QCOMPARE(QApplication::clipboard()->text(), QString::fromLatin1(fullKey));
    QApplication::clipboard()->clear();
}

void DistributionPageTest::defaultsShowWhenNothingOffered()
{
    DistributionFixture f;
    f.server.on("GET", kDist, keysReply({}, {}));
    // One reply for each round of the loop below.
    f.server.on("POST", kDist, Reply::ok(json::object{{"key", "k"}, {"partner_name", "B2B"}}));
    f.server.on("POST", kDist, Reply::ok(json::object{{"key", "k2"}, {"partner_name", "B2B"}}));
    f.open();
    // The first round sends the defaults untouched. The second unticks them all and must send an
    // empty list, so the defaults fill the dialog but do not replace a deliberate empty choice.
    for (bool untick : {false, true}) {
        f.pressShown(u"addPartnerKeyButton"_s);
        QTRY_VERIFY(f.create());
        QDialog *d = f.create();
        // Counts the check boxes in the whole dialog, so adding an unrelated one would also break
        // this check.
        QCOMPARE(d->findChildren<QCheckBox *>().size(), 2);
        if (untick)
            for (QCheckBox *box : d->findChildren<QCheckBox *>())
                box->setChecked(false);
        f.type(d, u"partnerName"_s, u"B2B"_s);
        f.press(u"partnerKeyCreate"_s, d);
        QTRY_COMPARE(f.count("POST", kDist), untick ? 2 : 1);
        // Reading the last request is sound only after the wait above, which ensures that this
        // round's POST has been recorded.
        const json::value sent = *f.server.requestsTo("POST", kDist).last().json;
        QCOMPARE(jsonText(member(sent, "scopes")),
                 untick ? QByteArray("[]")
                        : QByteArray(R"(["products:read","availability:read"])"));
        // The old dialog must be gone before the next round, or create() could return it instead
        // of the new one.
        QTRY_VERIFY(!f.create());
    }
}

void DistributionPageTest::blankPartnerSendsNothing()
{
    DistributionFixture f;
    f.server.on("GET", kDist, keysReply({}, offered()));
    f.open();
    // Three spaces count as no name. The refusal comes from the page itself, since the POST count
    // below stays at 0.
    QDialog *d = f.createRefused(u"   "_s, u"Vui lòng nhập tên đối tác."_s);
    QVERIFY(d);
    QTRY_VERIFY(d->findChild<QLineEdit *>(u"partnerName"_s)->hasFocus());
    QCOMPARE(f.count("POST", kDist), 0);
    // Leaving asks first, then drops the typing.
    f.press(u"partnerKeyCancel"_s, d);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.press(u"confirmYes"_s, f.dialog(u"confirmDialog"_s));
    QTRY_VERIFY(!f.create());
    QCOMPARE(f.count("POST", kDist), 0);
    QVERIFY(!f.shown<QWidget>(u"newKeyCard"_s));
}

void DistributionPageTest::revokeAsksFirst()
{
    DistributionFixture f;
    // This single reply serves both the first load and the reload, so the row remains active after
    // the revoke; the test counts requests and does not look at the new status.
    f.server.on("GET", kDist,
                keysReply(json::array{keyRow(5, "Klook", "active", json::array{})}, offered()));
    f.server.on("POST", kDist + u"/5/revoke"_s, Reply::ok());
    f.open();
    f.pressShown(u"revokeKeyButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QDialog *ask = f.dialog(u"confirmDialog"_s);
    QCOMPARE(ask->windowTitle(), u"Xác nhận"_s);
    QCOMPARE(ask->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Thu hồi kết nối này? Đối tác sẽ không gọi API được nữa."_s);
    f.press(u"confirmNo"_s, ask);
    // The first question must have closed before asking again, otherwise the later wait could be
    // met by the old dialog.
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.count("POST", kDist + u"/5/revoke"_s), 0);
    f.pressShown(u"revokeKeyButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.press(u"confirmYes"_s, f.dialog(u"confirmDialog"_s));
    QTRY_COMPARE(f.count("POST", kDist + u"/5/revoke"_s), 1);
    // The key is named by the id in the path, 5 here, and the body is an empty object.
    QCOMPARE(f.bodyOf("POST", kDist + u"/5/revoke"_s), u"{}"_s);
    QTRY_COMPARE(f.loads().size(), 2);
}

void DistributionPageTest::refusedCreateKeepsTyping()
{
    DistributionFixture f;
    f.server.on("GET", kDist, keysReply({}, offered()));
    // The order matters: the first send is refused and the second, from the same dialog, succeeds.
    f.server.on("POST", kDist, Reply::fail(u"Tên đối tác đã có"_s));
    f.server.on("POST", kDist, Reply::ok(json::object{{"key", "k"}, {"partner_name", "A"}}));
    f.open();
    // Lets the first load finish, so that the count of 1 checked after the refusal is already
    // settled.
    QTRY_VERIFY(f.keys() && f.keys()->rowCount() == 0);
    QDialog *d = f.createRefused(u"A"_s, u"Tên đối tác đã có"_s);
    QVERIFY(d);
    // Only the dialog shows it; the list is not reloaded.
    QVERIFY(!f.shown<QWidget>(u"errorCard"_s));
    QCOMPARE(f.loads().size(), 1);
    // The same dialog sends again; its success closes it, shows the key and reloads.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"partnerKeyCreate"_s, d) &&
                f.shown<QAbstractButton>(u"partnerKeyCreate"_s, d)->isEnabled());
    f.press(u"partnerKeyCreate"_s, d);
    QTRY_VERIFY(!f.create());
    // No waiting is needed here, because the dialog closes on success and the second POST must
    // have been answered by then.
    QCOMPARE(f.count("POST", kDist), 2);
    QTRY_COMPARE(f.loads().size(), 2);
    QTRY_COMPARE(f.label(u"newKeyText"_s), u"k"_s);
}

void DistributionPageTest::hubPushedAndClosed()
{
    DistributionFixture f;
    f.server.on("GET", kDist, keysReply({}, offered()));
    f.server.on("GET", kHub, Reply::ok(hubData()));
    // Opened without rights to show that the hub can be reached for reading alone.
    f.open(QStringList{});
    QTRY_COMPARE(f.loads().size(), 1);
    f.pressShown(u"openHubButton"_s);
    QTRY_COMPARE(f.stack->pushedPages().size(), 1);
    QTRY_COMPARE(f.hubLoads().size(), 1);
    QTRY_VERIFY(f.table(u"hubConnections"_s));
    QCOMPARE(f.label(u"appBarTitle"_s), u"Distribution Hub"_s);
    f.pressShown(u"appBarBack"_s);
    QTRY_COMPARE(f.stack->pushedPages().size(), 0);
    // Coming back loads nothing.
    QCOMPARE(f.loads().size(), 1);
    f.pressShown(u"openHubButton"_s);
    QTRY_COMPARE(f.stack->pushedPages().size(), 1);
    QVERIFY(f.stack->closeTopmost()); // Escape and the mouse's back button
    QTRY_COMPARE(f.stack->pushedPages().size(), 0);
}

// Covers the fallbacks between field names and then a reply with no lists at all.
void DistributionPageTest::hubLists()
{
    DistributionFixture f;
    f.server.on("GET", kHub, Reply::ok(hubData()));
    f.openHub();
    QTRY_VERIFY(f.table(u"hubConnections"_s));
    WebTable *connections = f.table(u"hubConnections"_s);
    QCOMPARE(connections->rowCount(), 2);
    QCOMPARE(connections->cellText(0, 2), u"active"_s);
    QCOMPARE(f.table(u"hubMaps"_s)->cellText(0, 2), u"VT-1001"_s);
    WebTable *conflicts = f.table(u"hubConflicts"_s);
    QCOMPARE(conflicts->cellText(0, 0), u"overbooking"_s);
    QCOMPARE(conflicts->cellText(0, 1), u"Hết chỗ"_s);
    // Conflict 4 carries both pairs of fields: type and message are shown, while conflict_type and
    // notes are ignored. Conflict 3 above has only the second pair and shows that.
    QCOMPARE(conflicts->cellText(1, 0), u"price"_s);
    QCOMPARE(conflicts->cellText(1, 1), u"Giá lệch"_s);
    WebTable *inbox = f.table(u"hubInbox"_s);
    // The id arrives as the text "12" and is shown like a number; the entry without an id below
    // becomes #0.
    QCOMPARE(inbox->cellText(0, 0), u"#12"_s);
    QCOMPARE(inbox->cellText(0, 1), u"booking.created"_s);
    QCOMPARE(inbox->cellText(1, 0), u"#0"_s);
    QCOMPARE(inbox->cellText(1, 1), u"booking.cancelled"_s);

    // A second fixture gives a fresh window and server. An empty object must still produce the
    // tables, just with no rows.
    DistributionFixture empty;
    empty.server.on("GET", kHub, Reply::ok(json::object{}));
    empty.openHub();
    QTRY_VERIFY(empty.table(u"hubInbox"_s));
    QCOMPARE(empty.table(u"hubMaps"_s)->rowCount(), 0);
}

// The reply holds connections, conflicts and options, so the buttons are missing because of the
// right and not for lack of data.
void DistributionPageTest::hubActionsNeedRight()
{
    DistributionFixture f;
    f.server.on("GET", kHub, Reply::ok(hubData()));
    f.openHub(QStringList{});
    QTRY_VERIFY(f.table(u"hubConflicts"_s));
    for (const QString &name :
         {u"hubAddConnection"_s, u"hubMap"_s, u"hubResolve"_s, u"hubIgnore"_s, u"hubSimulate"_s})
        QVERIFY2(f.hub->findChildren<QWidget *>(name).isEmpty(), qPrintable(name));
}

void DistributionPageTest::hubMapPresetAndResolveReload()
{
    DistributionFixture f;
    f.server.on("GET", kHub, Reply::ok(hubData()));
    f.server.on("POST", kHub + u"/map-product"_s, Reply::ok());
    f.server.on("POST", kHub + u"/conflicts/4/resolve"_s, Reply::ok());
    f.openHub();
    f.pressShown(u"hubMap"_s);
    QTRY_VERIFY(f.dialog(u"hubMapDialog"_s));
    QDialog *d = f.dialog(u"hubMapDialog"_s);
    // The dialog starts on the first connection, id 7, and the first option, id 21.
    QCOMPARE(d->findChild<QComboBox *>(u"hubMapConnection"_s)->currentText(), u"Mock Viator"_s);
    QCOMPARE(d->findChild<QComboBox *>(u"hubMapOption"_s)->currentText(),
             u"Vịnh Hạ Long — Tiêu chuẩn"_s);
    f.type(d, u"hubMapExternalId"_s, u" VT-2002 "_s);
    f.choose(d, u"hubMapOption"_s, u"Hội An — VIP"_s);
    f.press(u"hubMapDialogYes"_s, d);
    QTRY_COMPARE(f.count("POST", kHub + u"/map-product"_s), 1);
    // The connection was left alone and stays 7, choosing the other label changes the option from
    // 21 to 22, and the external id is sent without its spaces.
    QCOMPARE(f.bodyOf("POST", kHub + u"/map-product"_s),
             uR"({"connection_id":7,"option_id":22,"external_product_id":"VT-2002"})"_s);
    QTRY_COMPARE(f.hubLoads().size(), 2);
    // The reload rebuilds the table: its buttons are looked up once it has answered.
    const auto ignore = [&f] {
        WebTable *table = f.table(u"hubConflicts"_s);
        QWidget *cell = table ? table->cellWidget(1, 2) : nullptr;
        return cell ? cell->findChildren<QAbstractButton *>(u"hubIgnore"_s)
                    : QList<QAbstractButton *>();
    };
    QTRY_VERIFY(ignore().size() == 1 && ignore().first()->isEnabled());
    pressButton(ignore().first(), u"hubIgnore"_s);
    QTRY_COMPARE(f.count("POST", kHub + u"/conflicts/4/resolve"_s), 1);
    // Ignoring uses the resolve path too; the status in the body tells the server which was meant.
    QCOMPARE(f.bodyOf("POST", kHub + u"/conflicts/4/resolve"_s), uR"({"status":"ignored"})"_s);
    QTRY_COMPARE(f.hubLoads().size(), 3);
}

void DistributionPageTest::hubConnectionSentAsTyped()
{
    DistributionFixture f;
    f.server.on("GET", kHub, Reply::ok(json::object{}));
    f.server.on("POST", kHub + u"/connections"_s, Reply::ok());
    f.openHub();
    f.pressShown(u"hubAddConnection"_s);
    QTRY_VERIFY(f.dialog(u"hubConnectionDialog"_s));
    QDialog *d = f.dialog(u"hubConnectionDialog"_s);
    auto *secret = d->findChild<QLineEdit *>(u"hubConnectionCredentials"_s);
    // The credentials start hidden and become readable only through the check box.
    QCOMPARE(secret->echoMode(), QLineEdit::Password);
    d->findChild<QCheckBox *>(u"hubConnectionShow"_s)->setChecked(true);
    QCOMPARE(secret->echoMode(), QLineEdit::Normal);
    f.type(d, u"hubConnectionName"_s, u" Mock GYG "_s);
    f.type(d, u"hubConnectionCredentials"_s, u" api-key: s3cr3t "_s);
    f.press(u"hubConnectionDialogYes"_s, d);
    QTRY_COMPARE(f.count("POST", kHub + u"/connections"_s), 1);
    // The two fields are treated differently: the name is trimmed, but the credentials keep their
    // outer spaces, since changing a secret could make it wrong. The provider is sent without
    // being chosen here.
    QCOMPARE(f.bodyOf("POST", kHub + u"/connections"_s),
             uR"({"name":"Mock GYG","provider":"mock","credentials":" api-key: s3cr3t "})"_s);
    QTRY_COMPARE(f.hubLoads().size(), 2);
}

void DistributionPageTest::hubSimulation()
{
    DistributionFixture f;
    f.server.on("GET", kHub, Reply::ok(hubData()));
    f.server.on("POST", kHub + u"/simulate/7"_s, Reply::ok(json::object{{"message", ""}}));
    f.openHub();
    f.pressShown(u"hubSimulate"_s);
    QTRY_VERIFY(f.dialog(u"hubSimulateDialog"_s));
    QDialog *d = f.dialog(u"hubSimulateDialog"_s);
    auto *text = d->findChild<QPlainTextEdit *>(u"hubSimulateText"_s);
    QCOMPARE(text->toPlainText(), uR"({"event":"booking.created","uuid":"test-1"})"_s);
    // The first two texts are valid JSON but not objects, and the third is cut short. All three
    // must keep the dialog open with the same message and send nothing.
    for (const QString &bad : {u"[1,2]"_s, u"42"_s, u"{\"event\":"_s}) {
        text->setPlainText(bad);
        f.press(u"hubSimulateDialogYes"_s, d);
        QTRY_COMPARE(f.label(u"hubSimulateMessage"_s, d), u"JSON không hợp lệ."_s);
        QVERIFY(f.dialog(u"hubSimulateDialog"_s));
    }
    QCOMPARE(f.count("POST", kHub + u"/simulate/7"_s), 0);
    text->setPlainText(uR"({"event":"booking.cancelled","uuid":"t-2"})"_s);
    f.press(u"hubSimulateDialogYes"_s, d);
    QTRY_COMPARE(f.count("POST", kHub + u"/simulate/7"_s), 1);
    // The typed text is nested under "event" as a real object, not as an escaped string. The 7 in
    // the path is the id of the first connection.
    QCOMPARE(f.bodyOf("POST", kHub + u"/simulate/7"_s),
             uR"({"event":{"event":"booking.cancelled","uuid":"t-2"}})"_s);
    QTRY_COMPARE(noticeText(), u"Đã xử lý."_s);
    QTRY_COMPARE(f.hubLoads().size(), 2);
}

void DistributionPageTest::hubRefusedActionIsANoticeOverTheHub()
{
    DistributionFixture f;
    f.server.on("GET", kHub, Reply::ok(hubData()));
    f.server.on("POST", kHub + u"/conflicts/4/resolve"_s, Reply::fail(u"Xung đột đã đóng"_s));
    f.openHub();
    QTRY_VERIFY(f.table(u"hubConflicts"_s));
    // Takes the button from row 1, conflict 4, because the scripted refusal belongs to that id.
    const QList<QAbstractButton *> ignore = f.table(u"hubConflicts"_s)
                                                ->cellWidget(1, 2)
                                                ->findChildren<QAbstractButton *>(u"hubIgnore"_s);
    QCOMPARE(ignore.size(), 1);
    pressButton(ignore.first(), u"hubIgnore"_s);
    QTRY_COMPARE(noticeText(), u"Xung đột đã đóng"_s);
    QVERIFY(noticeIsError());
    // The hub stays as it was, every part of it usable.
    for (const QString &table : {u"hubConnections"_s, u"hubMaps"_s, u"hubConflicts"_s})
        QVERIFY2(f.table(table), qPrintable(table));
    QVERIFY(f.shown<QAbstractButton>(u"hubAddConnection"_s));
    // A refused action must not reload the hub, so the count is still that of the opening GET.
    QCOMPARE(f.hubLoads().size(), 1);
}

void DistributionPageTest::hubFailedLoadOffersToTryAgain()
{
    DistributionFixture f;
    // The first load fails and the retry gets the second reply, so the tables appear only if the
    // button really sends a new GET, as the count of 2 confirms.
    f.server.on("GET", kHub, Reply::fail(u"Hub đang bảo trì"_s, 503));
    f.server.on("GET", kHub, Reply::ok(hubData()));
    f.openHub();
    QTRY_COMPARE(f.label(u"errorText"_s), u"Hub đang bảo trì"_s);
    f.pressShown(u"retryButton"_s);
    QTRY_VERIFY(f.table(u"hubConnections"_s));
    QCOMPARE(f.hubLoads().size(), 2);
}

// Supplies main() with the application object that widgets need. The include after it is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DistributionPageTest)
#include "distribution_page_test.moc"
