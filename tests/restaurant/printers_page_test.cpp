/*
 * Drives the printer setup page against a test server: gateway cards, their printers, recent print
 * jobs and the dialogs that change them. One shared board answer holds a variant for each case,
 * and tests address cards by position, so card index and gateway id differ by one. A typical test
 * waits for six cards, presses a button in a card, handles the dialog, then compares the exact
 * request body and the number of page loads. A write that succeeds must cause a second load, while
 * a refused or cancelled one must not. Held answers are used to check that forms stay locked while
 * a request runs.
 */
#include "bills_fixture.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_card.h"
#include "modules/restaurant/setup/printers_page.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>

using namespace Qt::StringLiterals;
using billstest::PageFixture;

namespace {

const QString kPrintersPath = u"/api/v1/restaurant/printers"_s;
const QString kGatewaysPath = u"/api/v1/restaurant/printers/gateways"_s;
const QString kItemsPath = u"/api/v1/restaurant/printers/items"_s;
const QString kPrintersManage = u"restaurant.printers.manage"_s;

// Builds the board that the tests index by position, so the order of gateways, printers and jobs
// must be kept. Card 0 is gateway 1 and card 5 is gateway 6. The online flag comes as true, 1 and
// "1", pending gateways come with and without a code, and the last gateway is revoked but still
// has a printer.
json::object printersBoard(qint64 current = 1, bool stations = true)
{
    json::object board{
        {"outlets", json::array{json::object{{"id", 1}, {"name", "Nhà hàng Sen"}}}},
        {"gateways",
         json::array{
             json::object{
                 {"id", 1},
                 {"name", "Máy quầy thu ngân"},
                 {"status", "paired"},
                 {"is_online", true},
                 {"printers",
                  json::array{
                      json::object{{"id", 11},
                                   {"name", "Bếp nóng"},
                                   {"station", "kitchen"},
                                   {"is_active", 1}},
                      json::object{{"id", 12},
                                   {"name", "Quầy bar"},
                                   {"station", "bar"},
                                   {"is_active", 0}},
                      json::object{{"id", 13}, {"name", "Hóa đơn"}, {"station", "cashier"}},
                      json::object{{"id", 14}, {"name", "Phòng riêng"}, {"station", "vip"}}}}},
             json::object{{"id", 2}, {"name", "Máy bếp"}, {"status", "paired"}, {"is_online", 1}},
             json::object{{"id", 3}, {"name", "Máy kho"}, {"status", "paired"}, {"is_online", "1"}},
             json::object{
                 {"id", 4}, {"name", "Máy sảnh"}, {"status", "pending"}, {"pair_code", "K7Q2PX"}},
             json::object{
                 {"id", 5}, {"name", "Máy tầng 2"}, {"status", "pending"}, {"pair_code", ""}},
             json::object{
                 {"id", 6},
                 {"name", "Máy cũ"},
                 {"status", "revoked"},
                 {"printers",
                  json::array{json::object{
                      {"id", 61}, {"name", "Máy in cũ"}, {"station", "bar"}, {"is_active", 1}}}}}}},
        {"recent_jobs", json::array{json::object{{"job_type", "kitchen_ticket"},
                                                 {"printer_name", "Bếp nóng"},
                                                 {"status", "printed"},
                                                 {"created_at", "2026-12-15 18:02"}},
                                    json::object{{"job_type", "bill"},
                                                 {"printer_name", "Hóa đơn"},
                                                 {"status", "failed"},
                                                 {"created_at", "2026-12-15 18:05"}},
                                    json::object{{"job_type", "bill"}, {"status", "queued"}}}},
        {"stations", stations ? json::value(json::array{"kitchen", "bar", "cashier"})
                              : json::value(json::array{})}};
    // For 0 the key is left out altogether instead of being sent as 0, which is how the tests get
    // a board with no chosen outlet.
    if (current > 0)
        board["current_outlet"] = current;
    return board;
}

// Adds card and table access to the shared page fixture. The board answer is registered first and
// the page pushed after it, since the page asks for the board as soon as it opens.
struct PrintersFixture : PageFixture {
    PrintersPage *open(Reply reply = Reply::ok(printersBoard()),
                       QStringList permissions = {kPrintersManage})
    {
        server.on("GET", kPrintersPath, std::move(reply));
        return start(std::move(permissions));
    }
    PrintersPage *start(QStringList permissions = {kPrintersManage})
    {
        page = push(new PrintersPage(ModuleContext({}, std::move(permissions)),
                                     u"admin/restaurant/printers"_s, repo));
        return page;
    }
    // Hidden cards are skipped, so that a card on its way out during a reload is not counted. The
    // result follows the order of the widget tree, which the tests rely on as the board's order.
    QList<WebCard *> cards() const
    {
        QList<WebCard *> out;
        for (WebCard *c : stack.findChildren<WebCard *>(u"gatewayCard"_s))
            if (c->isVisible())
                out << c;
        return out;
    }
    // An index out of range gives null, and inCard() passes that on. title() uses the card
    // directly, so call it after waiting for the cards.
    WebCard *card(int i) const { return cards().value(i); }
    QString title(int i) const { return card(i)->findChild<QLabel *>(u"webCardTitle"_s)->text(); }
    // Unlike shown(), this also finds hidden widgets. A negated check therefore means that the
    // widget does not exist in that card at all, which is stronger than not being visible.
    template<typename T = QWidget>
    T *inCard(int i, const QString &name) const
    {
        WebCard *c = card(i);
        return c ? c->findChild<T *>(name) : nullptr;
    }
    void tapInCard(int i, const QString &name)
    {
        pressButton(inCard<QAbstractButton>(i, name), name);
    }
    // The row's buttons sit in a cell widget in column 3, after name, station and state. A failing
    // QVERIFY here marks the test as failed but leaves only this helper, so the calling test runs
    // on.
    void tapPrinterButton(int cardIndex, int row, const QString &name)
    {
        auto *table = inCard<WebTable>(cardIndex, u"printersTable"_s);
        QVERIFY(table);
        QWidget *cell = table->cellWidget(row, 3);
        QVERIFY(cell);
        pressButton(cell->findChild<QAbstractButton *>(name), name);
    }
    QList<RecordedRequest> posts(const QString &path) const
    {
        return server.requestsTo("POST", path);
    }
    // The count is 1 after opening and 2 after one reload. Tests use it to tell whether an action
    // refreshed the page.
    int loads() const { return int(server.requestsTo("GET", kPrintersPath).size()); }

    QPointer<PrintersPage> page;
};

} // namespace

class PrintersPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cardsFollowGatewayState();
    void printersAndJobs();
    void withoutRightNoCodeAndNoControls();
    void addGatewayNeedsOutlet();
    void newGatewayShowsCode_data();
    void newGatewayShowsCode();
    void gatewayFormWaitsForItsAnswer();
    void refusedGatewayStaysOpen();
    void printerFormBody_data();
    void printerFormBody();
    void revokeAndDelete_data();
    void revokeAndDelete();
};

void PrintersPageTest::cardsFollowGatewayState()
{
    PrintersFixture f;
    f.open();
    QTRY_COMPARE(f.cards().size(), 6);
    QCOMPARE(f.title(5), u"Máy cũ (đã thu hồi)"_s);
    // Cards 0 to 4 in board order. The third gateway sends "1" as a string and counts as offline,
    // while true and the number 1 count as online.
    const QStringList badges{u"Online"_s, u"Online"_s, u"Offline"_s, u"Chờ ghép nối"_s,
                             u"Chờ ghép nối"_s};
    for (int i = 0; i < 5; ++i) {
        auto *badge = f.inCard<WebBadge>(i, u"gatewayBadge"_s);
        QVERIFY(badge);
        QCOMPARE(badge->text(), badges.at(i));
        QVERIFY(f.inCard(i, u"addPrinterButton"_s));
        QVERIFY(f.inCard(i, u"revokeGateway"_s));
    }
    QCOMPARE(f.inCard<WebBadge>(3, u"gatewayBadge"_s)->badgeStyle().color,
             QColor(0xFF, 0xC1, 0x07));
    // The revoked card has no badge, add or revoke button; its state is told by the suffix in the
    // title.
    QVERIFY(!f.inCard(5, u"gatewayBadge"_s));
    QVERIFY(!f.inCard(5, u"addPrinterButton"_s));
    QVERIFY(!f.inCard(5, u"revokeGateway"_s));
    // The pairing row only while pending with a code.
    QCOMPARE(f.texts(u"pairCode"_s), QStringList{u"K7Q2PX"_s});
    auto *code = f.inCard<QLabel>(3, u"pairCode"_s);
    QVERIFY(code->textInteractionFlags() & Qt::TextSelectableByMouse);
    QCOMPARE(code->font().letterSpacing(), 2.0);
    QVERIFY(!f.inCard(4, u"pairRow"_s));
    // Cleared first, so that text left on the clipboard from before cannot satisfy the check.
    QApplication::clipboard()->clear();
    f.tapInCard(3, u"copyPairCode"_s);
    QTRY_COMPARE(QApplication::clipboard()->text(), u"K7Q2PX"_s);
    QVERIFY(noticeText().isEmpty());
    // The first load sends an empty query, because no outlet is chosen yet. As this is still the
    // last request, copying the code was done without asking the server.
    QCOMPARE(f.server.last().rawTarget, QByteArray("/api/v1/restaurant/printers?"));
}

void PrintersPageTest::printersAndJobs()
{
    PrintersFixture f;
    f.open();
    QTRY_COMPARE(f.cards().size(), 6);
    auto *table = f.inCard<WebTable>(0, u"printersTable"_s);
    // The first three columns are compared as text; the fourth holds the buttons.
    QCOMPARE(PageFixture::rowTexts(table, 0).mid(0, 3),
             (QStringList{u"Bếp nóng"_s, u"Bếp"_s, u"Hoạt động"_s}));
    QCOMPARE(PageFixture::rowTexts(table, 1).mid(0, 3),
             (QStringList{u"Quầy bar"_s, u"Bar"_s, u"Tắt"_s}));
    // This printer has no is_active key and is shown as active, so a missing flag counts as on.
    QCOMPARE(PageFixture::rowTexts(table, 2).mid(0, 3),
             (QStringList{u"Hóa đơn"_s, u"Thu ngân"_s, u"Hoạt động"_s}));
    // The station "vip" has no label of its own and gets the general one.
    QCOMPARE(PageFixture::rowTexts(table, 3).mid(0, 3),
             (QStringList{u"Phòng riêng"_s, u"Khác"_s, u"Hoạt động"_s}));
    QCOMPARE(f.inCard<QLabel>(1, u"noPrinterText"_s)->text(), u"Chưa có máy in."_s);
    // A revoked gateway's printers keep their buttons.
    QVERIFY(f.inCard<WebTable>(5, u"printersTable"_s)
                ->cellWidget(0, 3)
                ->findChild<QWidget *>(u"printerEdit"_s));
    QVERIFY(f.inCard<WebTable>(5, u"printersTable"_s)
                ->cellWidget(0, 3)
                ->findChild<QWidget *>(u"printerDelete"_s));
    const WebTable *jobs = f.shown<WebTable>(u"jobsTable"_s);
    QCOMPARE(PageFixture::rowTexts(jobs, 0), (QStringList{u"kitchen_ticket"_s, u"Bếp nóng"_s,
                                                          u"printed"_s, u"2026-12-15 18:02"_s}));
    // The third job has neither printer_name nor created_at; both cells stay empty and the row is
    // still drawn.
    QCOMPARE(PageFixture::rowTexts(jobs, 2),
             (QStringList{u"bill"_s, QString(), u"queued"_s, QString()}));
    // Called directly because the board has no job with status "done" or "processing". Queued is
    // expected in grey.
    QCOMPARE(printJobColor(u"done"_s), QColor(0x28, 0xA7, 0x45));
    QCOMPARE(printJobColor(u"failed"_s), QColor(0xDC, 0x35, 0x45));
    QCOMPARE(printJobColor(u"processing"_s), QColor(0xFF, 0xC1, 0x07));
    QCOMPARE(printJobColor(u"queued"_s), QColor(0x6C, 0x75, 0x7D));
    // The rule behind the badge, at its edges: 1.0 counts as the number 1, but another number or a
    // string does not count as online.
    QVERIFY(gatewayOnline(json::value(1.0)));
    QVERIFY(!gatewayOnline(json::value(2)));
    QVERIFY(!gatewayOnline(json::value("true")));
}

void PrintersPageTest::withoutRightNoCodeAndNoControls()
{
    PrintersFixture f;
    f.open(Reply::ok(printersBoard()), {});
    QTRY_COMPARE(f.cards().size(), 6);
    // Checks the whole page and not one card, so the controls must be missing for all six
    // gateways.
    for (const QString &name :
         {u"addGatewayButton"_s, u"addPrinterButton"_s, u"revokeGateway"_s, u"printerEdit"_s,
          u"printerDelete"_s, u"pairRow"_s, u"pairCode"_s, u"copyPairCode"_s})
        QVERIFY2(!f.shown(name), qPrintable(name));
    // The pending card shows its badge alone, and the code appears nowhere.
    QCOMPARE(f.inCard<WebBadge>(3, u"gatewayBadge"_s)->text(), u"Chờ ghép nối"_s);
    // Goes through hidden labels as well: the code must not be kept in a widget that is merely
    // invisible.
    for (QLabel *l : f.stack.findChildren<QLabel *>())
        QVERIFY(!l->text().contains(u"K7Q2PX"_s));
    QCOMPARE(f.shown<WebTable>(u"jobsTable"_s)->rowCount(), 3);
}

void PrintersPageTest::addGatewayNeedsOutlet()
{
    PrintersFixture f;
    // The board is wrapped in "data" here and must be read just like the bare one. It also lacks
    // current_outlet, so the page ends up with outlet 0.
    f.open(Reply::ok(json::object{{"data", printersBoard(0)}}).held());
    // Before the answer: the outlet card with its add button held, the spinner under it.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.shown(u"outletCard"_s));
    QVERIFY(f.shown(u"loadingSpinner"_s));
    QVERIFY(!f.shown(u"noGatewayCard"_s));
    QVERIFY(!f.shown(u"addGatewayButton"_s)->isEnabled());
    f.server.release();
    QTRY_COMPARE(f.cards().size(), 6);
    QVERIFY(!f.shown(u"loadingSpinner"_s));
    // Still disabled after the load. The board lists one outlet, yet the page does not choose it
    // by itself, and a new gateway needs an outlet_id to be sent.
    QVERIFY(!f.shown(u"addGatewayButton"_s)->isEnabled());
    QCOMPARE(f.page->outletId(), 0);
}

// The code may come inside "data" or at the top level. An answer without one is a success too, but
// then there is nothing to show.
void PrintersPageTest::newGatewayShowsCode_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("code");
    QTest::newRow("code in data") << QByteArray(R"({"data":{"id":7,"pair_code":"M3X9QA"}})")
                                  << u"M3X9QA"_s;
    QTest::newRow("code at the top")
        << QByteArray(R"({"id":7,"pair_code":"Z8Z8Z8"})") << u"Z8Z8Z8"_s;
    QTest::newRow("no code") << QByteArray(R"({"id":7})") << QString();
}

void PrintersPageTest::newGatewayShowsCode()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, code);
    PrintersFixture f;
    // The parsed result is dereferenced unchecked, so the answers in the data rows must be valid
    // JSON.
    f.server.on("POST", kGatewaysPath, Reply::ok(*parseJson(answer)).held());
    f.open();
    QTRY_COMPARE(f.cards().size(), 6);
    f.tap(u"addGatewayButton"_s);
    QTRY_VERIFY(f.dialog(u"gatewayForm"_s));
    QCOMPARE(f.texts(u"formTitle"_s).value(0), u"Thêm Gateway"_s);
    // Typed with a space at both ends; the body below has the name trimmed. The outlet_id of 1
    // comes from the board's current_outlet.
    f.type(u"gatewayName"_s, u" Quầy thu ngân "_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.posts(kGatewaysPath).size(), 1);
    QCOMPARE(f.posts(kGatewaysPath).at(0).bodyText(),
             uR"({"outlet_id":1,"name":"Quầy thu ngân"})"_s);
    // A second press while the first runs sends nothing.
    QVERIFY(!f.shown(u"formYes"_s)->isEnabled());
    f.server.release();
    QTRY_VERIFY(!f.dialog(u"gatewayForm"_s));
    QTRY_COMPARE(f.loads(), 2);
    if (code.isEmpty()) {
        // The absence of a dialog proves something only once no request is outstanding, since the
        // dialog could otherwise still follow.
        QTRY_VERIFY(noAnswerOut(f.api));
        QVERIFY(!f.dialog(u"pairCodeDialog"_s));
        return;
    }
    QTRY_VERIFY(f.dialog(u"pairCodeDialog"_s));
    QCOMPARE(f.texts(u"pairCodeBig"_s), QStringList{code});
    QCOMPARE(f.texts(u"pairCodeNote"_s).value(0),
             u"Nhập mã này vào ứng dụng Gateway trong vòng 15 phút."_s);
    f.tap(u"pairCodeClose"_s);
    QTRY_VERIFY(!f.dialog(u"pairCodeDialog"_s));
    // Closing the code dialog must not send the creation again.
    QCOMPARE(f.posts(kGatewaysPath).size(), 1);
}

// Escape while the gateway is being created closes nothing: the code it answers with is shown.
void PrintersPageTest::gatewayFormWaitsForItsAnswer()
{
    PrintersFixture f;
    f.server.on("POST", kGatewaysPath, Reply::ok(json::object{{"pair_code", "LATE01"}}).held());
    f.open();
    QTRY_COMPARE(f.cards().size(), 6);
    f.tap(u"addGatewayButton"_s);
    QTRY_VERIFY(f.dialog(u"gatewayForm"_s));
    f.type(u"gatewayName"_s, u"Máy mới"_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // Escape is sent while the answer is held. The form must neither close nor bring up a
    // confirmation, and its No button is disabled along with Yes.
    QTest::keyClick(f.dialog(u"gatewayForm"_s), Qt::Key_Escape);
    QVERIFY(f.dialog(u"gatewayForm"_s));
    QVERIFY(!f.dialog(u"confirmDialog"_s));
    QVERIFY(!f.shown(u"formNo"_s)->isEnabled());
    QVERIFY(!f.shown(u"formYes"_s)->isEnabled());
    f.server.release();
    QTRY_VERIFY(!f.dialog(u"gatewayForm"_s));
    QTRY_COMPARE(f.loads(), 2);
    QTRY_VERIFY(f.dialog(u"pairCodeDialog"_s));
    QCOMPARE(f.texts(u"pairCodeBig"_s), QStringList{u"LATE01"_s});
    QCOMPARE(f.posts(kGatewaysPath).size(), 1);
}

// The form does not check the name itself: an empty one is sent, and the server's message appears
// inside the form. The form stays open with its button enabled for another try, and the page is
// not reloaded.
void PrintersPageTest::refusedGatewayStaysOpen()
{
    PrintersFixture f;
    f.server.on("POST", kGatewaysPath, Reply::fail(u"Tên thiết bị là bắt buộc"_s));
    f.open();
    QTRY_COMPARE(f.cards().size(), 6);
    f.tap(u"addGatewayButton"_s);
    QTRY_VERIFY(f.dialog(u"gatewayForm"_s));
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.texts(u"formError"_s), QStringList{u"Tên thiết bị là bắt buộc"_s});
    QCOMPARE(f.posts(kGatewaysPath).at(0).bodyText(), uR"({"outlet_id":1,"name":""})"_s);
    QVERIFY(f.dialog(u"gatewayForm"_s));
    QVERIFY(f.shown(u"formYes"_s)->isEnabled());
    QCOMPARE(f.loads(), 1);
}

// Each row pairs a way through the form with the exact path and body it must send. For "new, bar,
// off", card 3 is gateway 4, the label "Bar" is sent as "bar" and the unticked box as 0. New
// printers go to the items path, existing ones to that path with their id, such as /14.
void PrintersPageTest::printerFormBody_data()
{
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("row"); // -1: a new printer
    QTest::addColumn<bool>("stations");
    QTest::addColumn<QString>("station"); // chosen; empty: as it starts
    QTest::addColumn<bool>("untick");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::newRow("new, as started")
        << 0 << -1 << true << QString() << false << kItemsPath
        << uR"({"gateway_id":1,"name":"Máy mới","station":"kitchen","is_active":1})"_s;
    QTest::newRow("new, bar, off")
        << 3 << -1 << true << u"Bar"_s << true << kItemsPath
        << uR"({"gateway_id":4,"name":"Máy mới","station":"bar","is_active":0})"_s;
    QTest::newRow("new, no stations offered")
        << 0 << -1 << false << QString() << false << kItemsPath
        << uR"({"gateway_id":1,"name":"Máy mới","station":"kitchen","is_active":1})"_s;
    // Without offered stations the printer's own "vip" must survive the edit, and not be replaced
    // by the "kitchen" that a new printer gets in the row above.
    QTest::newRow("existing, unknown station kept")
        << 0 << 3 << false << QString() << false << kItemsPath + u"/14"_s
        << uR"({"gateway_id":1,"name":"Máy mới","station":"vip","is_active":1})"_s;
    // The box is not touched here (untick is false), so the 0 comes from the printer's stored
    // state. The station does change, from bar to cashier.
    QTest::newRow("existing inactive stays off")
        << 0 << 1 << true << u"Thu ngân"_s << false << kItemsPath + u"/12"_s
        << uR"({"gateway_id":1,"name":"Máy mới","station":"cashier","is_active":0})"_s;
    QTest::newRow("printer of a revoked gateway")
        << 5 << 0 << true << QString() << false << kItemsPath + u"/61"_s
        << uR"({"gateway_id":6,"name":"Máy mới","station":"bar","is_active":1})"_s;
}

void PrintersPageTest::printerFormBody()
{
    QFETCH(int, card);
    QFETCH(int, row);
    QFETCH(bool, stations);
    QFETCH(QString, station);
    QFETCH(bool, untick);
    QFETCH(QString, path);
    QFETCH(QString, body);
    PrintersFixture f;
    // The held answer is tied to the expected path, so waiting for it below also checks where the
    // form sends its data.
    f.server.on("POST", path, Reply::ok().held());
    f.open(Reply::ok(printersBoard(1, stations)));
    QTRY_COMPARE(f.cards().size(), 6);
    if (row < 0)
        f.tapInCard(card, u"addPrinterButton"_s);
    else
        f.tapPrinterButton(card, row, u"printerEdit"_s);
    QTRY_VERIFY(f.dialog(u"printerForm"_s));
    QCOMPARE(f.texts(u"formTitle"_s).value(0), row < 0 ? u"Thêm máy in"_s : u"Sửa máy in"_s);
    if (row < 0) {
        QVERIFY(f.shown<QCheckBox>(u"printerActive"_s)->isChecked());
        // With no stations offered the box shows nothing, yet the body still carries "kitchen" as
        // the default.
        QCOMPARE(f.shown<QComboBox>(u"printerStation"_s)->currentText(),
                 stations ? u"Bếp"_s : QString());
    }
    f.type(u"printerName"_s, u"Máy mới"_s);
    if (!station.isEmpty())
        f.choose(u"printerStation"_s, station);
    // click() toggles, so untick suits only rows whose box starts ticked, as it does for a new
    // printer.
    if (untick)
        f.shown<QCheckBox>(u"printerActive"_s)->click();
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.posts(path).size(), 1);
    QCOMPARE(f.posts(path).at(0).bodyText(), body);
    // Checked while the answer is held: a second press must not be possible and so cannot create
    // the printer twice.
    QVERIFY(!f.shown(u"formYes"_s)->isEnabled());
    f.server.release();
    QTRY_VERIFY(!f.dialog(u"printerForm"_s));
    QTRY_COMPARE(f.loads(), 2);
}

// With revoke false the row deletes a printer instead. The refused column matters only together
// with yes, because a declined dialog sends nothing.
void PrintersPageTest::revokeAndDelete_data()
{
    QTest::addColumn<bool>("revoke");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("refused");
    QTest::newRow("revoke, no") << true << false << false;
    QTest::newRow("revoke, yes") << true << true << false;
    QTest::newRow("revoke, refused") << true << true << true;
    QTest::newRow("delete printer of a revoked gateway") << false << true << false;
    QTest::newRow("delete refused") << false << true << true;
}

void PrintersPageTest::revokeAndDelete()
{
    QFETCH(bool, revoke);
    QFETCH(bool, yes);
    QFETCH(bool, refused);
    PrintersFixture f;
    // The ids must match the buttons pressed below: card 3 is gateway 4, and the first printer on
    // card 5 has id 61.
    const QString path = revoke ? kGatewaysPath + u"/4/revoke"_s : kItemsPath + u"/61/delete"_s;
    f.server.on("POST", path, refused ? Reply::fail(u"Không thể thực hiện"_s) : Reply::ok());
    f.open();
    QTRY_COMPARE(f.cards().size(), 6);
    if (revoke)
        f.tapInCard(3, u"revokeGateway"_s);
    else
        f.tapPrinterButton(5, 0, u"printerDelete"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    // Both actions share this title; the message is what tells them apart.
    QCOMPARE(f.texts(u"confirmTitle"_s).value(0), u"Xác nhận xóa"_s);
    QCOMPARE(f.texts(u"confirmMessage"_s).value(0),
             revoke ? u"Thu hồi Gateway này? Toàn bộ máy in gắn với nó sẽ ngừng hoạt động."_s
                    : u"Xóa máy in này?"_s);
    f.tap(yes ? u"confirmYes"_s : u"confirmNo"_s);
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    if (!yes) {
        // A write would be out by now.
        QVERIFY(noAnswerOut(f.api));
        QVERIFY(f.posts(path).isEmpty());
        return;
    }
    QTRY_COMPARE(f.posts(path).size(), 1);
    if (refused) {
        // A refusal is shown on the page itself with the cards left in place. Nothing has changed
        // on the server, so the board is not loaded again.
        QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Không thể thực hiện"_s});
        QCOMPARE(f.cards().size(), 6);
        QCOMPARE(f.loads(), 1);
    } else {
        QTRY_COMPARE(f.loads(), 2);
        QVERIFY(!f.shown(u"errorCard"_s));
    }
    // Neither success nor refusal uses a notice here, unlike the order board, which reports a
    // refused opening that way.
    QVERIFY(noticeText().isEmpty());
}

QTEST_MAIN(PrintersPageTest)
#include "printers_page_test.moc"
