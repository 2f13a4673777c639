/*
 * Drives the outlets page against a scripted test server and checks its table, the bodies its form
 * sends and what each answer leaves on screen. A test builds its own OutletsFixture, registers the
 * POST answers it needs, then has the fixture queue the list answer and push the page. Most tests
 * wait for the three rows of outletsAnswer() before touching anything, because the form and row
 * buttons are tested against loaded data. Requests are read back from the server's record, and a
 * claim that nothing more was sent is made only once settledClient() holds.
 */
#include "bills_fixture.h"
#include "core/kit/web_button.h"
#include "modules/restaurant/setup/outlet_form.h"
#include "modules/restaurant/setup/outlets_page.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"

#include <QCheckBox>
#include <QLabel>

using namespace Qt::StringLiterals;
using billstest::PageFixture;

namespace {

const QString kOutletsPath = u"/api/v1/restaurant/outlets"_s;
const QString kOutletsManage = u"restaurant.outlets.manage"_s;

// The rows differ on purpose. Row 0 mixes a text rate with a numeric one, row 1 names hotel 9,
// which the hotels list lacks, and has no code or service charge, and row 2 sends its hotel id as
// text and an unreadable flag. The list and edit tests expect values by row index, so a reordered
// or completed row breaks them.
json::object outletsAnswer()
{
    return json::object{
        {"outlets", json::array{json::object{{"id", 3},
                                             {"name", "Nhà hàng Sen"},
                                             {"hotel_id", 1},
                                             {"code", "RES01"},
                                             {"tax_rate", "8.00"},
                                             {"service_charge_rate", 5},
                                             {"is_active", 1}},
                                json::object{{"id", 4},
                                             {"name", "Quầy bar hồ bơi"},
                                             {"hotel_id", 9},
                                             {"tax_rate", 10},
                                             {"is_active", 0}},
                                json::object{{"id", 5},
                                             {"name", "Sân thượng"},
                                             {"hotel_id", "2"},
                                             {"is_active", "x"}}}},
        {"hotels", json::array{json::object{{"id", 1}, {"name", "Palora Hội An"}},
                               json::object{{"id", 2}, {"name", "Palora Đà Lạt"}}}}};
}

struct OutletsFixture : PageFixture {
    OutletsPage *open(Reply reply = Reply::ok(outletsAnswer()),
                      QStringList permissions = {kOutletsManage})
    {
        // The answer has to be registered before the push, since showing the page is what leads to
        // its first load.
        server.on("GET", kOutletsPath, std::move(reply));
        page = push(new OutletsPage(ModuleContext({}, std::move(permissions)),
                                    u"admin/restaurant/outlets"_s, repo));
        return page;
    }
    WebTable *table() const { return shown<WebTable>(u"outletsTable"_s); }
    // The default path counts creations; pass the outlet's own path for updates, or its delete
    // path for deletions.
    QList<RecordedRequest> saves(const QString &path = kOutletsPath) const
    {
        return server.requestsTo("POST", path);
    }
    // The edit or delete button of one row.
    QAbstractButton *rowButton(int row, const QString &name) const
    {
        // Column 5 holds the row's buttons. Without the manage right that cell has no widget, so
        // each step is null checked and the caller gets null.
        QWidget *cell = table() ? table()->cellWidget(row, 5) : nullptr;
        return cell ? cell->findChild<QAbstractButton *>(name) : nullptr;
    }
    void tapRowButton(int row, const QString &name)
    {
        // A missing button fails here before the press can use it. The macro returns from this
        // helper only, so the calling test still runs on.
        QAbstractButton *button = rowButton(row, name);
        QVERIFY(button);
        pressButton(button, name);
    }

    // QPointer turns null by itself if the page is destroyed, so a test cannot keep a dangling
    // pointer.
    QPointer<OutletsPage> page;
};

} // namespace

class OutletsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listShowsHotelRatesAndState();
    void withoutRightOnlyTheList();
    void emptyBeforeFirstAnswerAndWithNone();
    // Qt Test calls a slot ending in _data first, then runs the slot of the same name once for
    // each row it added.
    void ownCheckSendsNothing_data();
    void ownCheckSendsNothing();
    void newOutletBodyKeepsOrderAndResets();
    void editLoadsAndCancelEditResets();
    void refusedSaveKeepsTypedValues();
    void saveResetsEvenWhenReloadFails();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
};

void OutletsPageTest::listShowsHotelRatesAndState()
{
    OutletsFixture f;
    f.open();
    QTRY_COMPARE(f.table() ? f.table()->rowCount() : 0, 3);
    const WebTable *table = f.table();
    QCOMPARE(f.texts(u"outletNameText"_s),
             (QStringList{u"Nhà hàng Sen"_s, u"Quầy bar hồ bơi"_s, u"Sân thượng"_s}));
    // One code label for three rows: the two outlets without a code get no label, not an empty
    // one.
    QCOMPARE(f.texts(u"outletCodeText"_s), QStringList{u"RES01"_s});
    const QStringList hotels{table->cellText(0, 1), table->cellText(1, 1), table->cellText(2, 1)};
    // Hotel 9 is not in the list and shows a dash, while the text id "2" still matches the hotel
    // with number 2.
    QCOMPARE(hotels, (QStringList{u"Palora Hội An"_s, u"—"_s, u"Palora Đà Lạt"_s}));
    // Rates are printed as they arrived with a percent sign added: "8.00" keeps its zeros, 5 gets
    // none, and a missing rate leaves the bare sign.
    QCOMPARE(table->cellText(0, 2), u"8.00%"_s);
    QCOMPARE(table->cellText(0, 3), u"5%"_s);
    QCOMPARE(table->cellText(1, 3), u"%"_s);
    QCOMPARE(table->cellText(0, 4), u"Đang hoạt động"_s);
    QCOMPARE(table->cellText(1, 4), u"Ngừng hoạt động"_s);
    // The flag "x" is neither 1 nor 0 and counts as active.
    QCOMPARE(table->cellText(2, 4), u"Đang hoạt động"_s);
    QVERIFY(f.shown(u"outletForm"_s));
    QCOMPARE(f.shown(u"outletForm"_s)->width(), 360);
}

void OutletsPageTest::withoutRightOnlyTheList()
{
    OutletsFixture f;
    f.open(Reply::ok(outletsAnswer()), {});
    QTRY_COMPARE(f.table() ? f.table()->rowCount() : 0, 3);
    QVERIFY(!f.shown(u"outletForm"_s));
    // form() is null without the right, so other code has to check it before use; the form is not
    // merely hidden.
    QVERIFY(!f.page->form());
    QVERIFY(!f.shown(u"outletEdit"_s));
    QVERIFY(!f.shown(u"outletDelete"_s));
    QVERIFY(!f.table()->cellWidget(0, 5));
}

void OutletsPageTest::emptyBeforeFirstAnswerAndWithNone()
{
    OutletsFixture f;
    // Answers wrapped in `data` are read from it.
    f.open(Reply::ok(json::object{{"data", {{"outlets", json::array{}}}}}).held());
    // Before the first answer: the spinner, no rows.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.shown(u"loadingSpinner"_s));
    QVERIFY(!f.table() || f.table()->rowCount() == 0);
    f.server.release();
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->rowCount(), 0);
    QVERIFY(!f.shown(u"loadingSpinner"_s));
    // Once the client is idle, the count of one shows that an empty list does not make the page
    // ask again.
    QTRY_VERIFY(settledClient(f.api));
    QCOMPARE(f.server.requestsTo("GET", kOutletsPath).size(), 1);
    QCOMPARE(f.table()->rowCount(), 0);
}

void OutletsPageTest::ownCheckSendsNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hotel");
    // Each row breaks one of the two required fields and fills the other. Three spaces check that
    // the name is judged after trimming.
    QTest::newRow("blank name") << u"   "_s << u"Palora Hội An"_s;
    QTest::newRow("no hotel") << u"Bar"_s << QString();
}

void OutletsPageTest::ownCheckSendsNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, hotel);
    OutletsFixture f;
    f.open();
    QTRY_COMPARE(f.table() ? f.table()->rowCount() : 0, 3);
    f.type(u"outletName"_s, name);
    // An empty hotel means the choice is never made, leaving the form as it opened.
    if (!hotel.isEmpty())
        f.choose(u"outletHotel"_s, hotel);
    f.tap(u"outletSave"_s);
    QTRY_COMPARE(f.texts(u"outletFormMessage"_s),
                 QStringList{u"Tên cơ sở và khách sạn không được để trống."_s});
    // An absent request can only be asserted after the client is idle; checked sooner, a late one
    // would slip by.
    QTRY_VERIFY(settledClient(f.api));
    QVERIFY(f.saves().isEmpty());
    // The form keeps the text exactly as typed, spaces included.
    QCOMPARE(f.shown<QLineEdit>(u"outletName"_s)->text(), name);
}

void OutletsPageTest::newOutletBodyKeepsOrderAndResets()
{
    OutletsFixture f;
    // Held, so the test can inspect the page while the save is still on its way.
    f.server.on("POST", kOutletsPath, Reply::ok().held());
    f.open();
    QTRY_COMPARE(f.table() ? f.table()->rowCount() : 0, 3);
    QCOMPARE(f.buttonText(u"outletSave"_s), u"Thêm cơ sở"_s);
    f.type(u"outletName"_s, u" Bar hồ bơi "_s);
    f.choose(u"outletHotel"_s, u"Palora Đà Lạt"_s);
    f.type(u"outletCode"_s, u"BAR1"_s);
    f.type(u"outletTax"_s, u"8,5"_s);
    f.shown<QCheckBox>(u"outletActive"_s)->click();
    f.tap(u"outletSave"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.saves().size(), 1);
    // Compared as text, so key order counts too. The name is trimmed, the tax stays the typed text
    // "8,5" with its comma, and the untouched service charge goes out as "0".
    QCOMPARE(f.saves().at(0).bodyText(),
             uR"({"name":"Bar hồ bơi","hotel_id":2,"code":"BAR1","tax_rate":"8,5",)"
             uR"("service_charge_rate":"0","is_active":false})"_s);
    // One save at a time: the main button, and the rows' edits and deletes, wait for the answer.
    QVERIFY(!f.shown<WebButton>(u"outletSave"_s)->isEnabled());
    for (const QString &name : {u"outletEdit"_s, u"outletDelete"_s})
        QVERIFY2(f.rowButton(0, name) && !f.rowButton(0, name)->isEnabled(), qPrintable(name));
    f.server.release();
    // The first GET is the opening load, the second the reload that follows a successful save.
    QTRY_COMPARE(f.server.requestsTo("GET", kOutletsPath).size(), 2);
    // shown() gives null for a field that is not visible, so this wait protects the dereference in
    // the next check.
    QTRY_VERIFY(f.shown<QLineEdit>(u"outletName"_s));
    QTRY_COMPARE(f.shown<QLineEdit>(u"outletName"_s)->text(), QString());
    QCOMPARE(f.shown<QLineEdit>(u"outletTax"_s)->text(), u"0"_s);
    QVERIFY(f.shown<QCheckBox>(u"outletActive"_s)->isChecked());
    QCOMPARE(f.page->form()->hotelId(), 0);
    QVERIFY(f.shown<WebButton>(u"outletSave"_s)->isEnabled());
}

void OutletsPageTest::editLoadsAndCancelEditResets()
{
    OutletsFixture f;
    f.server.on("POST", kOutletsPath + u"/5"_s, Reply::ok());
    f.open();
    QTRY_COMPARE(f.table() ? f.table()->rowCount() : 0, 3);
    f.tapRowButton(1, u"outletEdit"_s);
    QTRY_COMPARE(f.buttonText(u"outletSave"_s), u"Lưu"_s);
    QCOMPARE(f.shown<QLineEdit>(u"outletName"_s)->text(), u"Quầy bar hồ bơi"_s);
    // Row 1 has no code or service charge. Editing shows these as empty fields, unlike a new
    // outlet, whose service charge starts at "0".
    QCOMPARE(f.shown<QLineEdit>(u"outletCode"_s)->text(), QString());
    QCOMPARE(f.shown<QLineEdit>(u"outletTax"_s)->text(), u"10"_s);
    QCOMPARE(f.shown<QLineEdit>(u"outletService"_s)->text(), QString());
    QVERIFY(!f.shown<QCheckBox>(u"outletActive"_s)->isChecked());
    // The hotel id survives loading even though no listed hotel matches it.
    QCOMPARE(f.page->form()->hotelId(), 9);
    QCOMPARE(f.texts(u"webCardTitle"_s).value(0), u"Sửa cơ sở"_s);
    f.tap(u"outletCancelEdit"_s);
    QTRY_COMPARE(f.buttonText(u"outletSave"_s), u"Thêm cơ sở"_s);
    QCOMPARE(f.shown<QLineEdit>(u"outletName"_s)->text(), QString());
    QCOMPARE(f.shown<QLineEdit>(u"outletService"_s)->text(), u"0"_s);
    QVERIFY(f.shown<QCheckBox>(u"outletActive"_s)->isChecked());
    QVERIFY(!f.shown(u"outletCancelEdit"_s));

    // An unreadable flag loads as active; the update goes to the outlet's own path.
    f.tapRowButton(2, u"outletEdit"_s);
    QTRY_VERIFY(f.shown<QLineEdit>(u"outletName"_s));
    QTRY_COMPARE(f.shown<QLineEdit>(u"outletName"_s)->text(), u"Sân thượng"_s);
    QVERIFY(f.shown<QCheckBox>(u"outletActive"_s)->isChecked());
    f.tap(u"outletSave"_s);
    QTRY_COMPARE(f.saves(kOutletsPath + u"/5"_s).size(), 1);
    // The text hotel id "2" goes out as a number, and rates the outlet never had go out as empty
    // text, not zero.
    QCOMPARE(f.saves(kOutletsPath + u"/5"_s).at(0).bodyText(),
             uR"({"name":"Sân thượng","hotel_id":2,"code":"","tax_rate":"",)"
             uR"("service_charge_rate":"","is_active":true})"_s);
}

void OutletsPageTest::refusedSaveKeepsTypedValues()
{
    OutletsFixture f;
    f.server.on("POST", kOutletsPath, Reply::fail(u"Mã cơ sở đã tồn tại"_s));
    f.open();
    QTRY_COMPARE(f.table() ? f.table()->rowCount() : 0, 3);
    f.type(u"outletName"_s, u"Bar"_s);
    f.choose(u"outletHotel"_s, u"Palora Hội An"_s);
    f.type(u"outletCode"_s, u"RES01"_s);
    f.tap(u"outletSave"_s);
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Mã cơ sở đã tồn tại"_s});
    QCOMPARE(f.shown<QLineEdit>(u"outletName"_s)->text(), u"Bar"_s);
    QCOMPARE(f.shown<QLineEdit>(u"outletCode"_s)->text(), u"RES01"_s);
    QCOMPARE(f.page->form()->hotelId(), 1);
    QTRY_VERIFY(f.shown<WebButton>(u"outletSave"_s));
    QTRY_VERIFY(f.shown<WebButton>(u"outletSave"_s) &&
                f.shown<WebButton>(u"outletSave"_s)->isEnabled());
    QCOMPARE(f.table()->rowCount(), 3);
    // Still one GET: a refused save does not reload, which would put the typed values at risk.
    QCOMPARE(f.server.requestsTo("GET", kOutletsPath).size(), 1);
}

void OutletsPageTest::saveResetsEvenWhenReloadFails()
{
    OutletsFixture f;
    f.server.on("POST", kOutletsPath, Reply::ok());
    f.server.on("GET", kOutletsPath, Reply::ok(outletsAnswer()));
    // Answers for one path are used in the order they were added: the first fills the table, this
    // one fails the reload. The page is pushed by hand because open() would add another GET
    // answer.
    f.server.on("GET", kOutletsPath, Reply::fail(u"Máy chủ bận"_s, 503));
    f.page = f.push(new OutletsPage(ModuleContext({}, {kOutletsManage}),
                                    u"admin/restaurant/outlets"_s, f.repo));
    QTRY_COMPARE(f.table() ? f.table()->rowCount() : 0, 3);
    f.type(u"outletName"_s, u"Bar"_s);
    f.choose(u"outletHotel"_s, u"Palora Hội An"_s);
    f.tap(u"outletSave"_s);
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Máy chủ bận"_s});
    QTRY_VERIFY(f.shown<QLineEdit>(u"outletName"_s));
    // The save itself succeeded, so the form is cleared although the reload failed, and the old
    // rows stay in the table.
    QTRY_COMPARE(f.shown<QLineEdit>(u"outletName"_s)->text(), QString());
    QCOMPARE(f.page->form()->hotelId(), 0);
    QCOMPARE(f.table()->rowCount(), 3);
}

void OutletsPageTest::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("refused");
    QTest::newRow("no") << false << false;
    QTest::newRow("yes") << true << false;
    // The refused column matters only after a yes; with a no, the test returns before reading it.
    QTest::newRow("yes, refused") << true << true;
}

void OutletsPageTest::deleteAsksFirst()
{
    QFETCH(bool, yes);
    QFETCH(bool, refused);
    OutletsFixture f;
    // Row 1 of the answer is outlet 4, so the path and the row tapped below must change together.
    const QString path = kOutletsPath + u"/4/delete"_s;
    f.server.on("POST", path, refused ? Reply::fail(u"Cơ sở còn hóa đơn"_s) : Reply::ok());
    f.open();
    QTRY_COMPARE(f.table() ? f.table()->rowCount() : 0, 3);
    f.tapRowButton(1, u"outletDelete"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.texts(u"confirmMessage"_s).value(0), u"Xóa cơ sở này?"_s);
    QCOMPARE(f.buttonText(u"confirmYes"_s), u"Xóa"_s);
    f.tap(yes ? u"confirmYes"_s : u"confirmNo"_s);
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    if (!yes) {
        QTRY_VERIFY(settledClient(f.api));
        QVERIFY(f.saves(path).isEmpty());
        return;
    }
    QTRY_COMPARE(f.saves(path).size(), 1);
    if (refused) {
        QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Cơ sở còn hóa đơn"_s});
        // After a refusal the row stays and the list is not asked for again; only a successful
        // delete reloads.
        QCOMPARE(f.table()->rowCount(), 3);
        QCOMPARE(f.server.requestsTo("GET", kOutletsPath).size(), 1);
    } else {
        QTRY_COMPARE(f.server.requestsTo("GET", kOutletsPath).size(), 2);
    }
}

// Supplies main() with the application object widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(OutletsPageTest)
#include "outlets_page_test.moc"
