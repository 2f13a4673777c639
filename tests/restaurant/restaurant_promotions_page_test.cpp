/*
 * Drives the restaurant promotions page through its widgets against a scripted server and checks
 * what the list shows, what the buttons send and what the user is told. Each test builds its own
 * PromoFixture, decides what the server will answer, opens the page and then waits with the QTRY
 * macros, because loads and saves finish later than the press that starts them. happyHour() and
 * fixedOff() are the shared data, so expected texts, row numbers and request paths depend on their
 * fields and order. Answers that must be observed in flight are held until release(). The last
 * test takes its answers from the demo fixtures instead.
 */
#include "bills_fixture.h"
#include "modules/restaurant/promotions/promotions_page.h"
#include "support/client_wait.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"
#include "support/notice_probe.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using billstest::PageFixture;

namespace {

// GET on this path loads the board and POST on it creates a promotion. The tests append "/7" to
// update one and "/8/toggle" to switch one.
const QString kPromoPath = u"/api/v1/restaurant/promotions"_s;
// Granted by default in open() and openPage(); without it the page offers neither adding, editing
// nor switching.
const QString kPromoManage = u"restaurant.promotions.manage"_s;

// Wraps promotions in a whole board answer. Categories 14 and 24 share a name but belong to
// different outlets, which is why the chip labels must carry the outlet too. Only outlets 1 and 2
// and categories 13, 14 and 24 exist here; tests use other ids, such as outlet 5 or category 99,
// as unknown ones.
json::object promoBoard(json::array promotions)
{
    return json::object{
        {"promotions", std::move(promotions)},
        {"outlets", json::object{{"1", "Sen Vàng – Quận 1"}, {"2", "Sen Vàng – Thảo Điền"}}},
        {"categories",
         json::array{
             json::object{{"id", 13}, {"name", "Lẩu"}, {"outlet", "Sen Vàng – Quận 1"}},
             json::object{{"id", 14}, {"name", "Đồ uống"}, {"outlet", "Sen Vàng – Quận 1"}},
             json::object{{"id", 24}, {"name", "Đồ uống"}, {"outlet", "Sen Vàng – Thảo Điền"}}}},
        {"outletList", json::array{json::object{{"id", 1}, {"name", "Sen Vàng – Quận 1"}},
                                   json::object{{"id", 2}, {"name", "Sen Vàng – Thảo Điền"}}}}};
}

// Mixes the forms a field can arrive in: amounts as text and as a number, an hour with one digit,
// and lists as comma-separated text. Category 99 is not on the board, so it must show as "#99" in
// the list and still survive an edit that has no chip for it.
json::object happyHour()
{
    return json::object{{"id", 7},
                        {"name", "Happy hour"},
                        {"code", ""},
                        {"discount_type", "percent"},
                        {"discount_value", "10.00"},
                        {"max_discount", "50000.00"},
                        {"min_subtotal", 500000},
                        {"outlet_id", 2},
                        {"category_ids", "24,99"},
                        {"days_of_week", "1,7"},
                        {"time_from", "9:00:00"},
                        {"time_to", "11:30:00"},
                        {"date_from", ""},
                        {"date_to", "2026-12-31"},
                        {"usage_limit", 500},
                        {"used_count", 37},
                        {"is_active", 1},
                        {"note", "Chiều cuối tuần"}};
}

// The sparse counterpart of happyHour(): no outlet, minimum, limit or dates, so it shows what the
// page falls back to. The amount has a fraction to be rounded away, and is_active is the text "0",
// which must count as off.
json::object fixedOff()
{
    return json::object{{"id", 8},
                        {"name", "Giảm 100K"},
                        {"code", "SENVANG"},
                        {"discount_type", "fixed"},
                        {"discount_value", 100000.4},
                        {"used_count", 3},
                        {"is_active", "0"}};
}

// The order matters: row 0 is id 7 and row 1 is id 8. Tests press by row number but expect
// requests by id.
json::object promoDefaultBoard()
{
    return promoBoard(json::array{happyHour(), fixedOff()});
}

// Adds to PageFixture the lookups for this page's table, row buttons and chips.
struct PromoFixture : PageFixture {
    // Queues the board answer before the page exists, because the page loads by itself once it is
    // opened. Answers a test queued earlier for the same path are used first.
    RestaurantPromotionsPage *open(Reply reply = Reply::ok(promoDefaultBoard()),
                                   QStringList permissions = {kPromoManage})
    {
        server.on("GET", kPromoPath, std::move(reply));
        return openPage(std::move(permissions));
    }
    // Opens the page without queuing an answer, for a test that has set up the server in another
    // way.
    RestaurantPromotionsPage *openPage(QStringList permissions = {kPromoManage})
    {
        page = push(new RestaurantPromotionsPage(repo, ModuleContext({}, std::move(permissions)),
                                                 u"admin/restaurant/promotions"_s));
        return page;
    }
    WebTable *table() const { return shown<WebTable>(u"promotionsTable"_s); }
    // Gives -1 while no table is shown, so waiting for a row count cannot mistake a page still
    // loading for a loaded but empty list.
    int rows() const { return table() ? table()->rowCount() : -1; }
    // Every row uses the same button names, so the search is limited to the widget in column 5 of
    // one row. The result is null when the table, the cell or the button is absent, and tests look
    // it up again for each use instead of keeping the pointer.
    QAbstractButton *inRow(int row, const QString &name) const
    {
        WebTable *t = table();
        QWidget *cell = t ? t->cellWidget(row, 5) : nullptr;
        return cell ? cell->findChild<QAbstractButton *>(name) : nullptr;
    }
    void tapInRow(int row, const QString &name) { pressButton(inRow(row, name), name); }
    // The chips of one row, each named by the row and its value.
    QList<QPushButton *> chipsNamed(const QString &name) const
    {
        // Anchored at both ends with only digits after the underscore, so "dayChip" matches
        // "dayChip_7" but no longer name that merely begins the same way.
        return stack.findChildren<QPushButton *>(QRegularExpression(u"^"_s + name + u"_\\d+$"_s));
    }
    // Returns the labels in the order the buttons are found, not the order they were pressed. The
    // order of picking can therefore only be checked in the request body.
    QStringList chips(const QString &name, bool checkedOnly) const
    {
        QStringList out;
        for (QPushButton *b : chipsNamed(name))
            if (b->isVisible() && (!checkedOnly || b->isChecked()))
                out << b->text();
        return out;
    }
    // Presses the first visible chip with exactly this label, so a category needs its full text
    // with the outlet.
    void tapChip(const QString &name, const QString &label)
    {
        for (QPushButton *b : chipsNamed(name))
            if (b->isVisible() && b->text() == label) {
                pressButton(b, label);
                return;
            }
        QFAIL(qPrintable(u"no chip "_s + label));
    }
    // Counts the board loads since the fixture was made: 1 after opening, 2 after a change that
    // reloads the list. The cast lets QCOMPARE set it against a plain int.
    int loads() const { return int(server.requestsTo("GET", kPromoPath).size()); }

    // Becomes null by itself if the page is deleted, so it never points at a destroyed widget.
    QPointer<RestaurantPromotionsPage> page;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after.
class RestaurantPromotionsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listShowsCodeDiscountAndUse();
    void conditionsSummary_data();
    void conditionsSummary();
    void spinnerThenFailedLoadThenTryAgain();
    void withoutRightNothingChangesData();
    void switchRunsOnceAndReports_data();
    void switchRunsOnceAndReports();
    void newFormStartsAndSends();
    void editFormStartsAndKeepsChipOrder();
    void refusedSaveKeepsEveryField();
    void demoBoard();
};

// Reads both rows cell by cell. An empty code is shown as "Tự động", while a real code is shown as
// it is.
void RestaurantPromotionsPageTest::listShowsCodeDiscountAndUse()
{
    PromoFixture f;
    f.open();
    QTRY_COMPARE(f.rows(), 2);
    // The raw target has no question mark, so the page asks for the board without any query.
    QCOMPARE(f.server.last().rawTarget, QByteArray("/api/v1/restaurant/promotions"));
    const WebTable *t = f.table();
    QCOMPARE(t->cellText(0, 0), u"Happy hour"_s);
    QCOMPARE(t->cellText(0, 1), u"Tự động"_s);
    QCOMPARE(t->cellText(1, 1), u"SENVANG"_s);
    // Codes are set in the system's fixed-width font; comparing families leaves size and weight
    // free.
    QCOMPARE(t->cellAt(1, 1)->font()->family(),
             QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    // A percentage as the answer writes it; an amount rounded with its sign.
    QCOMPARE(t->cellText(0, 2), u"10.00%"_s);
    QCOMPARE(t->cellText(1, 2), u"100.000₫"_s);
    // The limit follows the count only when there is one: 37 used of 500 gives "37 / 500", while
    // the second row has no usage_limit and shows just "3".
    QCOMPARE(t->cellText(0, 4), u"37 / 500"_s);
    QCOMPARE(t->cellText(1, 4), u"3"_s);
    // The mask is needed because an alignment value may also carry vertical flags.
    QCOMPARE(t->columns().at(4).align & Qt::AlignRight, Qt::AlignRight);
    // The button names what a press will do, not the present state: an active promotion offers
    // "Tắt" and an inactive one "Bật".
    QCOMPARE(f.inRow(0, u"promoToggle"_s)->text(), u"Tắt"_s);
    QCOMPARE(f.inRow(1, u"promoToggle"_s)->text(), u"Bật"_s);
    QCOMPARE(f.inRow(0, u"promoEdit"_s)->text(), u"Sửa"_s);
    QVERIFY(f.shown(u"addPromotionButton"_s));
}

// Each row is one promotion and the text expected in column 3. Pieces are joined with " · " in a
// fixed order: outlet, minimum, days, hours, dates, categories. Unset pieces are skipped, and a
// promotion with none shows a dash.
void RestaurantPromotionsPageTest::conditionsSummary_data()
{
    QTest::addColumn<QString>("promotion"); // JSON text of one promotion
    QTest::addColumn<QString>("summary");
    // An outlet id of 0 and a minimum of "0.00" both count as not set, even though the fields are
    // present.
    QTest::newRow("none") << uR"({"id":1,"outlet_id":0,"min_subtotal":"0.00"})"_s << u"—"_s;
    // Hours need both ends; a start alone adds no piece.
    QTest::newRow("only a start hour") << uR"({"id":1,"time_from":"09:00"})"_s << u"—"_s;
    // "9:00:00" is padded and cut to "09:00". With only an end date the piece starts with a space
    // before the arrow, so two spaces follow the separator. Category 24 has a name on the board,
    // and 99 falls back to its number.
    QTest::newRow("every piece in order")
        << uR"({"id":1,"outlet_id":2,"min_subtotal":500000,"days_of_week":"1,7",
                "time_from":"9:00:00","time_to":"11:30:00","date_to":"2026-12-31",
                "category_ids":"24,99"})"_s
        << u"Sen Vàng – Thảo Điền · Tối thiểu 500.000₫ · 1,7 · 09:00–11:30 · "
           u" → 2026-12-31 · Đồ uống, #99"_s;
    // Text that is not a time is cut to its first five characters, which here leaves "sáng " with
    // its trailing space; "9h" is shorter and stays whole.
    QTest::newRow("hours of other forms cut to five")
        << uR"({"id":1,"time_from":"sáng sớm","time_to":"9h"})"_s << u"sáng –9h"_s;
    // Outlet 5 is not on the board. It still adds an empty piece, so the summary begins with the
    // separator. With only a start date the arrow ends the piece and leaves two spaces before the
    // next separator.
    QTest::newRow("dates from only, outlet unknown")
        << uR"({"id":1,"outlet_id":5,"date_from":"2026-12-01","category_ids":"13"})"_s
        << u" · 2026-12-01 →  · Lẩu"_s;
}

void RestaurantPromotionsPageTest::conditionsSummary()
{
    QFETCH(QString, promotion);
    QFETCH(QString, summary);
    PromoFixture f;
    const std::optional<json::value> p = parseJson(promotion.toUtf8());
    // Must come before the dereference below, since parseJson() returns an empty optional for text
    // it cannot parse.
    QVERIFY(p);
    f.open(Reply::ok(promoBoard(json::array{*p})));
    QTRY_COMPARE(f.rows(), 1);
    QCOMPARE(f.table()->cellText(0, 3), summary);
}

void RestaurantPromotionsPageTest::spinnerThenFailedLoadThenTryAgain()
{
    PromoFixture f;
    // Queued before open() adds the good board, so the first load gets this failure and the retry
    // gets the board. Holding it keeps the page in its loading state long enough to look at.
    f.server.on("GET", kPromoPath, Reply::fail(u"Không tải được khuyến mãi"_s, 500).held());
    f.open(Reply::ok(promoDefaultBoard()));
    // One held answer proves that the request has arrived, so the spinner checks really run during
    // the load.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTRY_VERIFY(f.shown(u"loadingSpinner"_s));
    // Nothing to add to before the board is known.
    QVERIFY(!f.shown<QAbstractButton>(u"addPromotionButton"_s)->isEnabled());
    f.server.release();
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Không tải được khuyến mãi"_s});
    QVERIFY(!f.shown(u"loadingSpinner"_s));
    QVERIFY(!f.table());
    QVERIFY(!f.shown<QAbstractButton>(u"addPromotionButton"_s)->isEnabled());
    // No dead end: the page's title stays and "Thử lại" loads again.
    QVERIFY(f.shown<QLabel>(u"pageHeaderTitle"_s));
    // Takes the second queued answer, which also has to clear the error and enable the add button.
    f.tap(u"retryButton"_s);
    QTRY_COMPARE(f.rows(), 2);
    QVERIFY(f.texts(u"errorText"_s).isEmpty());
    QVERIFY(f.shown<QAbstractButton>(u"addPromotionButton"_s)->isEnabled());
}

// Opens the same board with an empty list of rights: the rows stay readable, but the buttons that
// change data are missing and the last column has no text.
void RestaurantPromotionsPageTest::withoutRightNothingChangesData()
{
    PromoFixture f;
    f.open(Reply::ok(promoDefaultBoard()), {});
    QTRY_COMPARE(f.rows(), 2);
    QVERIFY(!f.shown(u"addPromotionButton"_s));
    QVERIFY(!f.shown(u"promoToggle"_s));
    QVERIFY(!f.shown(u"promoEdit"_s));
    QCOMPARE(f.table()->cellText(0, 5), QString());
}

// The notice is the server's own message if it sent one, otherwise "Đã lưu.". A refusal's message
// is shown in the same way.
void RestaurantPromotionsPageTest::switchRunsOnceAndReports_data()
{
    QTest::addColumn<QString>("message"); // the answer's message; empty for none
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("notice");
    QTest::newRow("answer's message") << u"Đã bật khuyến mãi"_s << false << u"Đã bật khuyến mãi"_s;
    QTest::newRow("no message") << QString() << false << u"Đã lưu."_s;
    QTest::newRow("refused") << u"Khuyến mãi đã hết hạn"_s << true << u"Khuyến mãi đã hết hạn"_s;
}

// Follows one press of the switch in row 1, which is id 8, from the held request to the notice and
// the reload.
void RestaurantPromotionsPageTest::switchRunsOnceAndReports()
{
    QFETCH(QString, message);
    QFETCH(bool, refused);
    QFETCH(QString, notice);
    PromoFixture f;
    const QString path = kPromoPath + u"/8/toggle"_s;
    json::object answer;
    // For the "no message" row the key is left out of the answer altogether, not sent as empty
    // text.
    if (!message.isEmpty())
        answer["message"] = toJson(message);
    // Held so that the page stays busy while the other buttons are checked.
    f.server.on("POST", path,
                (refused ? Reply::fail(message) : Reply::ok(std::move(answer))).held());
    f.open();
    QTRY_COMPARE(f.rows(), 2);
    f.tapInRow(1, u"promoToggle"_s);
    // While it runs, nothing else can start: a second press sends nothing.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.page->busy());
    QTRY_VERIFY(f.inRow(1, u"promoToggle"_s));
    QVERIFY(!f.inRow(1, u"promoToggle"_s)->isEnabled());
    QVERIFY(!f.inRow(0, u"promoEdit"_s)->isEnabled());
    QVERIFY(!f.shown(u"addPromotionButton"_s)->isEnabled());
    // Clicks the disabled button directly. The count of one POST further down proves that this
    // second press sent nothing.
    QTest::mouseClick(f.inRow(1, u"promoToggle"_s), Qt::LeftButton);
    f.server.release();
    QTRY_COMPARE(noticeText(), notice);
    // Holds for the refused row too: a refused switch is reported as an ordinary notice.
    QVERIFY(!noticeIsError());
    QCOMPARE(f.server.requestsTo("POST", path).size(), 1);
    // The switch sends an empty object; the server is told neither the old state nor the wanted
    // one.
    QCOMPARE(f.server.requestsTo("POST", path).at(0).bodyText(), u"{}"_s);
    QTRY_VERIFY(!f.page->busy());
    // A refusal changes nothing, so the list is not loaded again. Waiting for the client to settle
    // first gives an unwanted load the time to show up in the count.
    if (refused) {
        QTRY_VERIFY(settledClient(f.api));
        QCOMPARE(f.loads(), 1);
    } else {
        QCOMPARE(f.loads(), 2);
    }
    // After either outcome the switch must be usable again.
    QTRY_VERIFY(f.inRow(1, u"promoToggle"_s) && f.inRow(1, u"promoToggle"_s)->isEnabled());
}

// Checks the starting values of an empty form, fills it with loosely typed input and compares the
// whole request.
void RestaurantPromotionsPageTest::newFormStartsAndSends()
{
    PromoFixture f;
    f.server.on("POST", kPromoPath, Reply::ok());
    f.open();
    QTRY_COMPARE(f.rows(), 2);
    f.tap(u"addPromotionButton"_s);
    QTRY_VERIFY(f.dialog(u"promotionForm"_s));
    QCOMPARE(f.texts(u"formTitle"_s).value(0), u"Thêm khuyến mãi"_s);
    QCOMPARE(f.shown<QComboBox>(u"promoType"_s)->currentText(), u"Phần trăm"_s);
    QCOMPARE(f.shown<QLineEdit>(u"promoValue"_s)->text(), QString());
    // The minimum starts at 0, whereas the discount value above starts blank.
    QCOMPARE(f.shown<QLineEdit>(u"promoMinSubtotal"_s)->text(), u"0"_s);
    QCOMPARE(f.shown<QComboBox>(u"promoOutlet"_s)->currentText(), u"Tất cả cơ sở"_s);
    QVERIFY(f.shown<QCheckBox>(u"promoActive"_s)->isChecked());
    // The labels T2 to CN stand for the values 1 to 7, as the bodies sent show: pressing CN and
    // then T2 gives [7,1].
    QCOMPARE(f.chips(u"dayChip"_s, false),
             (QStringList{u"T2"_s, u"T3"_s, u"T4"_s, u"T5"_s, u"T6"_s, u"T7"_s, u"CN"_s}));
    // Two categories are called "Đồ uống", so the outlet in the label is what tells them apart.
    QCOMPARE(f.chips(u"categoryChip"_s, false),
             (QStringList{u"Lẩu — Sen Vàng – Quận 1"_s, u"Đồ uống — Sen Vàng – Quận 1"_s,
                          u"Đồ uống — Sen Vàng – Thảo Điền"_s}));
    QVERIFY(f.chips(u"dayChip"_s, true).isEmpty());
    QCOMPARE(f.shown<QLineEdit>(u"promoTimeFrom"_s)->placeholderText(), u"HH:mm"_s);
    QCOMPARE(f.shown<QLineEdit>(u"promoDateTo"_s)->placeholderText(), u"YYYY-MM-DD"_s);
    // The spaces around the name, and around the start time below, must be gone from the request.
    f.type(u"promoName"_s, u" Giảm tối "_s);
    f.choose(u"promoType"_s, u"Số tiền"_s);
    // Dots and commas are both read as thousands marks: "50.000" becomes 50000 and "1,500,000"
    // becomes 1500000.
    f.type(u"promoValue"_s, u"50.000"_s);
    f.type(u"promoMinSubtotal"_s, u"1,500,000"_s);
    f.choose(u"promoOutlet"_s, u"Sen Vàng – Quận 1"_s);
    // Sunday is pressed before Monday on purpose, to show that the picked order is sent and not
    // the order of the chips.
    f.tapChip(u"dayChip"_s, u"CN"_s);
    f.tapChip(u"dayChip"_s, u"T2"_s);
    f.tapChip(u"categoryChip"_s, u"Lẩu — Sen Vàng – Quận 1"_s);
    f.type(u"promoTimeFrom"_s, u" 18:00 "_s);
    // Text that is no number is sent as a limit of 0.
    f.type(u"promoLimit"_s, u"abc"_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.server.requestsTo("POST", kPromoPath).size(), 1);
    // Compared as text, so the order of the keys counts as well. Fields left blank are still sent:
    // the maximum discount as 0.0 and the code, end time, dates and note as empty strings.
    QCOMPARE(
        f.server.requestsTo("POST", kPromoPath).at(0).bodyText(),
        uR"({"name":"Giảm tối","code":"","discount_type":"fixed","discount_value":50000.0,)"
        uR"("max_discount":0.0,"min_subtotal":1500000.0,"outlet_id":1,"category_ids":[13],)"
        uR"("days_of_week":[7,1],"time_from":"18:00","time_to":"","date_from":"","date_to":"",)"
        uR"("usage_limit":0,"is_active":1,"note":""})"_s);
    QTRY_VERIFY(!f.dialog(u"promotionForm"_s));
    QTRY_COMPARE(noticeText(), u"Đã lưu."_s);
    // A successful save loads the board again.
    QTRY_COMPARE(f.loads(), 2);
}

// Edits row 0 and checks that untouched fields go back as they came, then opens the sparse row 1
// to check its starting values.
void RestaurantPromotionsPageTest::editFormStartsAndKeepsChipOrder()
{
    PromoFixture f;
    const QString path = kPromoPath + u"/7"_s;
    f.server.on("POST", path, Reply::ok(json::object{{"message", "Đã cập nhật khuyến mãi"}}));
    f.open();
    QTRY_COMPARE(f.rows(), 2);
    f.tapInRow(0, u"promoEdit"_s);
    QTRY_VERIFY(f.dialog(u"promotionForm"_s));
    QCOMPARE(f.texts(u"formTitle"_s).value(0), u"Sửa khuyến mãi"_s);
    // Trailing zeros are dropped for editing: "10.00" starts as "10" and "50000.00" as "50000".
    QCOMPARE(f.shown<QLineEdit>(u"promoValue"_s)->text(), u"10"_s);
    QCOMPARE(f.shown<QLineEdit>(u"promoMaxDiscount"_s)->text(), u"50000"_s);
    QCOMPARE(f.shown<QComboBox>(u"promoOutlet"_s)->currentText(), u"Sen Vàng – Thảo Điền"_s);
    // H:mm:ss starts as HH:mm, so an unchanged save sends a time the server reads.
    QCOMPARE(f.shown<QLineEdit>(u"promoTimeFrom"_s)->text(), u"09:00"_s);
    QCOMPARE(f.shown<QLineEdit>(u"promoTimeTo"_s)->text(), u"11:30"_s);
    QCOMPARE(f.chips(u"dayChip"_s, true), (QStringList{u"T2"_s, u"CN"_s}));
    // Category 99 has no chip, so only one is checked here, yet 99 must still be in the request
    // below.
    QCOMPARE(f.chips(u"categoryChip"_s, true), QStringList{u"Đồ uống — Sen Vàng – Thảo Điền"_s});
    QCOMPARE(f.shown<QLineEdit>(u"promoLimit"_s)->text(), u"500"_s);
    QVERIFY(f.shown<QCheckBox>(u"promoActive"_s)->isChecked());
    // Starting ones first (an id no chip shows included), then in the order picked.
    f.tapChip(u"dayChip"_s, u"T5"_s);
    // The days started as 1,7 and the press above added 4. This one adds 2, and the next removes
    // 1, which leaves [7,4,2].
    f.tapChip(u"dayChip"_s, u"T3"_s);
    f.tapChip(u"dayChip"_s, u"T2"_s);
    f.tapChip(u"categoryChip"_s, u"Lẩu — Sen Vàng – Quận 1"_s);
    f.shown<QCheckBox>(u"promoActive"_s)->click();
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.server.requestsTo("POST", path).size(), 1);
    // Amounts nobody edited return in the form the answer had, so "10.00" stays text and 500000
    // stays a whole number, unlike typed amounts in the new form. Only the times are sent in the
    // shortened form shown in the fields.
    QCOMPARE(
        f.server.requestsTo("POST", path).at(0).bodyText(),
        uR"({"name":"Happy hour","code":"","discount_type":"percent","discount_value":"10.00",)"
        uR"("max_discount":"50000.00","min_subtotal":500000,"outlet_id":2,"category_ids":[24,99,13],)"
        uR"("days_of_week":[7,4,2],"time_from":"09:00","time_to":"11:30","date_from":"",)"
        uR"("date_to":"2026-12-31","usage_limit":500,"is_active":0,"note":"Chiều cuối tuần"})"_s);
    QTRY_COMPARE(noticeText(), u"Đã cập nhật khuyến mãi"_s);
    QTRY_COMPARE(f.loads(), 2);
    // A promotion switched off as a text of digits, with no outlet, starts on all outlets.
    QTRY_VERIFY(f.inRow(1, u"promoEdit"_s) && f.inRow(1, u"promoEdit"_s)->isEnabled());
    f.tapInRow(1, u"promoEdit"_s);
    QTRY_VERIFY(f.dialog(u"promotionForm"_s));
    QCOMPARE(f.shown<QComboBox>(u"promoType"_s)->currentText(), u"Số tiền"_s);
    QCOMPARE(f.shown<QComboBox>(u"promoOutlet"_s)->currentText(), u"Tất cả cơ sở"_s);
    QVERIFY(!f.shown<QCheckBox>(u"promoActive"_s)->isChecked());
    // This promotion has neither field: a missing minimum starts as 0, a missing limit as blank.
    QCOMPARE(f.shown<QLineEdit>(u"promoMinSubtotal"_s)->text(), u"0"_s);
    QCOMPARE(f.shown<QLineEdit>(u"promoLimit"_s)->text(), QString());
    f.tap(u"formNo"_s);
    QTRY_VERIFY(!f.dialog(u"promotionForm"_s));
}

// A refused save must leave the form open with everything typed, so that a second press can send
// it again.
void RestaurantPromotionsPageTest::refusedSaveKeepsEveryField()
{
    PromoFixture f;
    const QString path = kPromoPath + u"/7"_s;
    f.server.on("POST", path, Reply::fail(u"Mã khuyến mãi đã tồn tại"_s));
    // Used by the second press of the save button; the refusal above answers the first.
    f.server.on("POST", path, Reply::ok());
    f.open();
    QTRY_COMPARE(f.rows(), 2);
    f.tapInRow(0, u"promoEdit"_s);
    QTRY_VERIFY(f.dialog(u"promotionForm"_s));
    f.type(u"promoCode"_s, u"HAPPY"_s);
    f.type(u"promoNote"_s, u"Mới"_s);
    f.tapChip(u"dayChip"_s, u"T4"_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.texts(u"formError"_s), QStringList{u"Mã khuyến mãi đã tồn tại"_s});
    QVERIFY(f.dialog(u"promotionForm"_s));
    QCOMPARE(f.shown<QLineEdit>(u"promoCode"_s)->text(), u"HAPPY"_s);
    QCOMPARE(f.shown<QLineEdit>(u"promoNote"_s)->text(), u"Mới"_s);
    // T4 is listed in chip order here, between the two starting days, while the request further
    // down has it last, as [1,7,3].
    QCOMPARE(f.chips(u"dayChip"_s, true), (QStringList{u"T2"_s, u"T4"_s, u"CN"_s}));
    // Still the opening load only: a refusal does not reload the board.
    QCOMPARE(f.loads(), 1);
    f.tap(u"formYes"_s);
    QTRY_VERIFY(!f.dialog(u"promotionForm"_s));
    // Index 1 is the repeated save; index 0 is the one that was refused.
    const QString second = f.server.requestsTo("POST", path).at(1).bodyText();
    QVERIFY(second.contains(uR"("code":"HAPPY")"_s));
    QVERIFY(second.contains(uR"("days_of_week":[1,7,3])"_s));
    QTRY_COMPARE(f.loads(), 2);
}

// Runs the page on the demo fixtures with the demo rights, so the expected texts depend on those
// files and not on the boards above.
void RestaurantPromotionsPageTest::demoBoard()
{
    // Declared before the fixture because the fallback keeps a reference to it; locals are
    // destroyed in reverse order, so the store outlives the server.
    FixtureStore store(FixtureStore::demoFixturesDir());
    if (!store.exists())
        QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    PromoFixture f;
    f.server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
    f.openPage(demoContext().permissions());
    QTRY_COMPARE(f.rows(), 4);
    // Two category ids with the same name are both listed, without their outlets.
    QCOMPARE(f.table()->cellText(0, 3), u"1,2,3,4,5 · 15:00–17:00 · Đồ uống, Đồ uống"_s);
    QCOMPARE(f.table()->cellText(2, 1), u"SENVANG10"_s);
    QCOMPARE(f.inRow(3, u"promoToggle"_s)->text(), u"Bật"_s);
    f.tapInRow(3, u"promoToggle"_s);
    QTRY_COMPARE(noticeText(), u"Đã cập nhật trạng thái khuyến mãi."_s);
    QTRY_COMPARE(f.loads(), 2);
}

// Creates the GUI application object that widgets need. The .moc file is included because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(RestaurantPromotionsPageTest)
#include "restaurant_promotions_page_test.moc"
