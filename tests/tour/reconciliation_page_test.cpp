/*
 * Drives the reconciliation page in a window against a scripted server. A test registers its
 * answers by method and path, opens the page through ReconFixture, then works the widgets by
 * object name and checks cell texts, labels, request counts and exact request bodies. The main
 * path is a GET of the list on opening, a POST of the picked file, a second GET of the list and,
 * if the answer names a statement, a GET of that statement for its dialog. Answers are registered
 * before open(), because opening the page already sends the first request. Held answers keep an
 * import in flight so that its locked state can be examined.
 */
#include "support/round_trip.h"
#include "tour_sales_fixture.h"

#include "core/base/json_utils.h"
#include "modules/tour/reconciliation/reconciliation_page.h"
#include "modules/tour/reconciliation/statement_dialog.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

// Also the base of a single statement's path: the tests append the id, as in "/4" or "/15".
const QString kRecon = u"/api/v1/tour/reconciliation"_s;
const QString kImport = u"/api/v1/tour/reconciliation/import"_s;
// The default for open(). With an empty list instead, the page offers no import button.
const QStringList kReconRights{u"tour.reconciliation.manage"_s};

// The three partial counts add up to the total (110 + 6 + 4 = 120) and all four numbers differ, so
// a value shown in the wrong column cannot pass by chance. An empty provider is allowed.
json::object statementRow(qint64 id, const char *file, const char *provider)
{
    return {{"id", id},
            {"created_at", "2026-07-01 09:15"},
            {"filename", file},
            {"provider_label", provider},
            {"total_rows", 120},
            {"matched_count", 110},
            {"mismatch_count", 6},
            {"unmatched_count", 4}};
}

// One connection has a number as its id and the other has text, so a test that picks "Traveloka"
// also proves that "7" is sent as the number 7.
Reply reconReply(json::array statements)
{
    return Reply::ok(json::object{
        {"statements", std::move(statements)},
        {"connections", json::array{json::object{{"id", 3}, {"name", "Klook"}},
                                    json::object{{"id", "7"}, {"name", "Traveloka"}}}}});
}

// Wraps a ready value in the task type that the page awaits. The parameter is taken by value, so
// the coroutine holds its own copy and does not depend on the caller's variable.
QCoro::Task<std::optional<PickedFile>> reconPicked(std::optional<PickedFile> file)
{
    co_return file;
}

// Replaces the file chooser with `next` and records what the page asked for. The pick function
// captures `this`, so the fixture has to stay where it is while the page can still call it.
struct ReconFixture : SalesFixture<ReconciliationPage> {
    void open(QStringList rights = kReconRights)
    {
        auto *layout = new QVBoxLayout(&window);
        // `next` is read when the page picks, not when the page is built, so a test may set it
        // before or after open(). Picking again gives the same file until the test changes it.
        PickFileFunction pick = [this](QStringList extensions) {
            askedFor = extensions;
            return reconPicked(next);
        };
        page = new ReconciliationPage(ModuleContext({}, std::move(rights)),
                                      u"admin/tour/reconciliation"_s, repo, pick);
        layout->addWidget(page);
    }
    WebTable *list() const { return table(u"statementsTable"_s); }
    // Both dialog getters are tested as null while their dialog is closed, so the tests can poll
    // them for opening as well as for closing.
    QDialog *importer() const { return dialog(u"reconciliationImport"_s); }
    QDialog *statement() const { return dialog(u"statementDialog"_s); }
    int imports() const { return count("POST", kImport); }
    // QTRY_VERIFY leaves the enclosing function with a bare `return;`, which does not compile
    // where a pointer must be returned. The void lambdas give it a function to leave. A timeout
    // therefore ends only the lambda and the code here runs on, so callers must check the result
    // with QVERIFY before they use it.
    QDialog *openImporter()
    {
        [this] { QTRY_VERIFY(shown<QAbstractButton>(u"reconImportButton"_s)); }();
        press(u"reconImportButton"_s);
        [this] { QTRY_VERIFY(importer()); }();
        return importer();
    }

    // Empty stands for a cancelled pick, which is the state a new fixture starts in.
    std::optional<PickedFile> next;
    // Stays empty until the page calls the pick function, so waiting for it to be filled proves
    // that the button got that far.
    QStringList askedFor;
};

} // namespace

// Each test slot builds its own fixture, so no answers or request counts carry over from one test
// to the next. importBody_data() is not a test itself: Qt Test calls it to get the rows for
// importBody().
class ReconciliationPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statementCells();
    void withoutRightNoImport();
    void noFileSendsNothing();
    void importBody_data();
    void importBody();
    void importOnceWhileRunning();
    void refusedImportStaysOpen();
    void cancelWaitsForTheImport();
    void statementLines();
    void statementLoadFailure();
};

// The list comes wrapped in "data" here, while reconReply() sends it at the top level, so between
// them the tests hold the page to both shapes. The second row lacks its date, provider and counts.
void ReconciliationPageTest::statementCells()
{
    json::object bare{{"id", 9}, {"filename", "booking.csv"}};
    ReconFixture f;
    f.server.on("GET", kRecon,
                Reply::ok(json::object{
                    {"data", json::object{
                                 {"statements",
                                  json::array{statementRow(1, "klook-06.csv", "Klook"), bare}}}}}));
    f.open();
    QTRY_VERIFY(f.list() && f.list()->rowCount() == 2);
    WebTable *t = f.list();
    QCOMPARE(t->cellText(0, 0), u"2026-07-01 09:15"_s);
    QCOMPARE(t->cellText(0, 1), u"klook-06.csv (Klook)"_s);
    QCOMPARE(t->cellText(0, 2), u"120"_s);
    QCOMPARE(t->cellText(0, 3), u"110"_s);
    QCOMPARE(t->cellText(0, 4), u"6"_s);
    QCOMPARE(t->cellText(0, 5), u"4"_s);
    QCOMPARE(t->cellText(0, 6), u"Xem chi tiết"_s);
    // Without a provider the brackets go too: "klook-06.csv (Klook)" above, but plain
    // "booking.csv" here.
    QCOMPARE(t->cellText(1, 1), u"booking.csv"_s);
    // A missing count leaves the cell blank. Showing 0 would claim that the statement had no rows.
    QCOMPARE(t->cellText(1, 2), QString());
}

// The right governs importing only. A user without it can still open a statement and read its
// lines.
void ReconciliationPageTest::withoutRightNoImport()
{
    ReconFixture f;
    f.server.on("GET", kRecon, reconReply(json::array{statementRow(4, "a.csv", "")}));
    f.server.on("GET", kRecon + u"/4"_s, Reply::ok(json::object{{"lines", json::array{}}}));
    f.open(QStringList{});
    // The rows must be in before the next check, or a missing button could simply mean that the
    // page was not built yet.
    QTRY_VERIFY(f.list() && f.list()->rowCount() == 1);
    QVERIFY(!f.shown<QAbstractButton>(u"reconImportButton"_s));
    f.press(u"reconViewButton"_s);
    QTRY_VERIFY(f.statement());
}

// Submitting without a file must be answered in the dialog itself, with no request sent, both
// before any pick and after a cancelled one.
void ReconciliationPageTest::noFileSendsNothing()
{
    ReconFixture f;
    f.server.on("GET", kRecon, reconReply(json::array{}));
    f.open();
    QTRY_COMPARE(f.count("GET", kRecon), 1);
    QTRY_VERIFY(f.list()); // the connections offered come with the list
    QDialog *d = f.openImporter();
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), u"Nhập sao kê OTA"_s);
    QCOMPARE(f.label(u"reconImportFileName"_s, d), u"Chưa chọn file"_s);
    f.press(u"reconImportSubmit"_s, d);
    QTRY_COMPARE(f.label(u"reconImportMessage"_s, d), u"Vui lòng chọn 1 file CSV hợp lệ."_s);
    // A cancelled pick changes nothing either.
    f.press(u"reconImportPick"_s, d);
    QTRY_COMPARE(f.askedFor, QStringList{u"csv"_s});
    // An event that should not happen cannot be polled for, so the import count is read only after
    // roundTrip().
    roundTrip(f);
    f.press(u"reconImportSubmit"_s, d);
    roundTrip(f);
    QCOMPARE(f.imports(), 0);
}

// The expected body is plain text, so the order of the keys and the difference between 7 and "7"
// are part of the check. `opens` says whether the answer should lead to a statement dialog.
void ReconciliationPageTest::importBody_data()
{
    QTest::addColumn<QString>("connection"); // label; empty: none
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("opens");
    // Must encode the same bytes that importBody() puts into `next`. The 8 bytes give 12
    // characters, the last one being padding.
    const QString b64 = QString::fromLatin1(QByteArray("a,b\n1,2\n").toBase64());
    // A provider of three spaces counts as none: the key is left out of the body and not sent as
    // blank text. The same goes for a connection that was not chosen.
    QTest::newRow("nothing optional")
        << QString() << u"   "_s << QByteArray(R"({"statement_id":15})")
        << uR"({"csv_base64":")"_s + b64 + uR"(","filename":"klook-07.csv"})"_s << true;
    // " Agoda " is trimmed to "Agoda", and the text id "7" goes out as the number 7. The answer
    // has its id as text inside "data", and "15" must still open statement 15.
    QTest::newRow("both given, id in data")
        << u"Traveloka"_s << u" Agoda "_s << QByteArray(R"({"data":{"statement_id":"15"}})")
        << uR"({"csv_base64":")"_s + b64 +
               uR"(","filename":"klook-07.csv","provider_label":"Agoda","connection_id":7})"_s
        << true;
    // An answer without a statement id is still a success: the dialog closes and the list reloads,
    // but there is nothing to open.
    QTest::newRow("no statement named")
        << u"Klook"_s << QString() << QByteArray("{}")
        << uR"({"csv_base64":")"_s + b64 + uR"(","filename":"klook-07.csv","connection_id":3})"_s
        << false;
}

void ReconciliationPageTest::importBody()
{
    QFETCH(QString, connection);
    QFETCH(QString, provider);
    QFETCH(QByteArray, answer);
    QFETCH(QString, body);
    QFETCH(bool, opens);
    ReconFixture f;
    f.server.on("GET", kRecon, reconReply(json::array{}));
    f.server.on("POST", kImport, Reply::ok(*parseJson(answer)));
    // Only the rows that name statement 15 lead to this request.
    f.server.on("GET", kRecon + u"/15"_s,
                Reply::ok(json::object{{"statement", json::object{{"filename", "klook-07.csv"}}},
                                       {"lines", json::array{}}}));
    f.next = PickedFile{u"klook-07.csv"_s, QByteArray("a,b\n1,2\n")};
    f.open();
    QTRY_COMPARE(f.count("GET", kRecon), 1);
    QTRY_VERIFY(f.list()); // the connections offered come with the list
    QDialog *d = f.openImporter();
    QVERIFY(d);
    // With no connection in the row the box is left as the dialog set it, which must produce a
    // body without "connection_id".
    if (!connection.isEmpty())
        f.choose(d, u"reconImportConnection"_s, connection);
    f.type(d, u"reconImportProvider"_s, provider);
    f.press(u"reconImportPick"_s, d);
    QTRY_COMPARE(f.label(u"reconImportFileName"_s, d), u"klook-07.csv"_s);
    f.press(u"reconImportSubmit"_s, d);
    QTRY_COMPARE(f.imports(), 1);
    QCOMPARE(f.bodyOf("POST", kImport), body);
    QTRY_VERIFY(!f.importer());
    // One load from opening the page and one caused by the import.
    QTRY_COMPARE(f.count("GET", kRecon), 2);
    if (opens) {
        QTRY_VERIFY(f.statement());
        QTRY_COMPARE(f.statement()->windowTitle(), u"Chi tiết đối soát — klook-07.csv"_s);
    } else {
        // A dialog that should stay away cannot be waited for, so the check comes after the round
        // trip.
        roundTrip(f);
        QVERIFY(!f.statement());
    }
}

// While the answer is held back the submit button must be disabled, which is what keeps a second
// press from sending the same file again.
void ReconciliationPageTest::importOnceWhileRunning()
{
    ReconFixture f;
    f.server.on("GET", kRecon, reconReply(json::array{}));
    Reply slow = Reply::ok(json::object{});
    f.server.on("POST", kImport, slow.held());
    f.next = PickedFile{u"a.csv"_s, QByteArray("x")};
    f.open();
    QDialog *d = f.openImporter();
    QVERIFY(d);
    f.press(u"reconImportPick"_s, d);
    QTRY_COMPARE(f.label(u"reconImportFileName"_s, d), u"a.csv"_s);
    f.press(u"reconImportSubmit"_s, d);
    // Wait until the request has reached the server. Checked any earlier, the button could still
    // be in its state from before the import.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(!f.shown<QAbstractButton>(u"reconImportSubmit"_s, d)->isEnabled());
    f.server.release();
    QTRY_VERIFY(!f.importer());
    QCOMPARE(f.imports(), 1);
}

// A refusal leaves the dialog as the user filled it in, with the server's message shown and the
// submit button usable again, so another attempt does not start from nothing.
void ReconciliationPageTest::refusedImportStaysOpen()
{
    ReconFixture f;
    f.server.on("GET", kRecon, reconReply(json::array{statementRow(1, "a.csv", "")}));
    f.server.on("POST", kImport, Reply::fail(u"File không đúng định dạng"_s));
    f.next = PickedFile{u"sai.csv"_s, QByteArray("khong phai csv")};
    f.open();
    QTRY_VERIFY(f.list() && f.list()->rowCount() == 1); // the connections are in
    QDialog *d = f.openImporter();
    QVERIFY(d);
    f.choose(d, u"reconImportConnection"_s, u"Klook"_s);
    f.press(u"reconImportPick"_s, d);
    QTRY_COMPARE(f.label(u"reconImportFileName"_s, d), u"sai.csv"_s);
    f.press(u"reconImportSubmit"_s, d);
    QTRY_COMPARE(f.label(u"reconImportMessage"_s, d), u"File không đúng định dạng"_s);
    QVERIFY(f.importer());
    QCOMPARE(d->findChild<QComboBox *>(u"reconImportConnection"_s)->currentText(), u"Klook"_s);
    QVERIFY(f.shown<QAbstractButton>(u"reconImportSubmit"_s, d)->isEnabled());
    // Still the load from opening: nothing was stored, so there is no reason to fetch the list
    // again.
    QCOMPARE(f.count("GET", kRecon), 1);
}

// Holds the answer back to look at the dialog in the middle of an import, then releases it and
// follows the normal ending.
void ReconciliationPageTest::cancelWaitsForTheImport()
{
    ReconFixture f;
    f.server.on("GET", kRecon, reconReply(json::array{}));
    Reply slow = Reply::ok(json::object{{"statement_id", 15}});
    f.server.on("POST", kImport, slow.held());
    f.server.on("GET", kRecon + u"/15"_s,
                Reply::ok(json::object{{"statement", json::object{{"filename", "a.csv"}}},
                                       {"lines", json::array{}}}));
    f.next = PickedFile{u"a.csv"_s, QByteArray("x")};
    f.open();
    QDialog *d = f.openImporter();
    QVERIFY(d);
    f.press(u"reconImportPick"_s, d);
    QTRY_COMPARE(f.label(u"reconImportFileName"_s, d), u"a.csv"_s);
    f.press(u"reconImportSubmit"_s, d);
    // The dialog is locked because of the running import, so the request must be under way before
    // the lock is tested.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.imports(), 1);
    // The server stores the statement whatever the dialog does, so it cannot be closed before
    // the answer: "Hủy" is disabled and Escape leaves it open.
    QVERIFY(!f.shown<QAbstractButton>(u"reconImportCancel"_s, d)->isEnabled());
    // A QDialog closes on Escape by default, so a disabled button alone would not keep it open.
    QTest::keyClick(d, Qt::Key_Escape);
    QVERIFY(f.importer());
    f.server.release();
    // The answer closes it, reloads the list and opens the new statement.
    QTRY_VERIFY(!f.importer());
    QTRY_COMPARE(f.count("GET", kRecon), 2);
    QTRY_VERIFY(f.statement());
    QCOMPARE(f.imports(), 1);
}

void ReconciliationPageTest::statementLines()
{
    // The four lines cover the status cases in turn: matched, amounts that differ, no status at
    // all with an empty booking code, and a status the page has no text for.
    const json::array lines{
        json::object{{"external_booking_id", "KL-778812"},
                     {"statement_date", "2026-06-03"},
                     {"gross_amount", 2500000},
                     {"commission_amount", 375000.4},
                     {"net_amount", 2125000},
                     {"booking_code", "TB-1042"},
                     {"booking_total", 2500000},
                     {"match_status", "matched"}},
        json::object{{"external_booking_id", "KL-778813"},
                     {"booking_code", "TB-1043"},
                     {"booking_total", 1800000},
                     {"match_status", "amount_mismatch"}},
        json::object{{"external_booking_id", "KL-778814"}, {"booking_code", ""}},
        json::object{{"external_booking_id", "KL-778815"}, {"match_status", "duplicate"}}};
    ReconFixture f;
    f.server.on("GET", kRecon, reconReply(json::array{statementRow(4, "klook-06.csv", "Klook")}));
    f.server.on("GET", kRecon + u"/4"_s,
                Reply::ok(json::object{
                    {"data", json::object{{"statement", json::object{{"filename", "klook-06.csv"}}},
                                          {"lines", lines}}}}));
    f.open();
    QTRY_VERIFY(f.list() && f.list()->rowCount() == 1);
    f.press(u"reconViewButton"_s);
    QTRY_VERIFY(f.statement());
    QDialog *d = f.statement();
    WebTable *t = nullptr;
    // The pointer is assigned inside the polled condition because the table appears only after the
    // lines have arrived. The null test has to come before rowCount().
    QTRY_VERIFY((t = f.table(u"statementLines"_s, d)) && t->rowCount() == 4);
    QCOMPARE(d->windowTitle(), u"Chi tiết đối soát — klook-06.csv"_s);
    QCOMPARE(t->cellText(0, 0), u"KL-778812"_s);
    QCOMPARE(t->cellText(0, 2), formatMoney(2500000.0));
    // 375000.4 must show the same text as 375000, so the fraction is dropped from the display.
    QCOMPARE(t->cellText(0, 3), formatMoney(375000.0));
    // The booking column joins two values, the code and its total in brackets. With an empty code,
    // as in the third line, it shows a dash instead.
    QCOMPARE(t->cellText(0, 5), u"TB-1042 ("_s + formatMoney(2500000.0) + u')');
    QCOMPARE(t->cellText(0, 6), u"Khớp"_s);
    QCOMPARE(t->cellText(1, 6), u"Lệch số tiền"_s);
    QCOMPARE(t->cellText(2, 5), u"—"_s);
    // The missing status and the unknown "duplicate" get the same text, so a new status from the
    // server would also read as not found until the page learns it.
    QCOMPARE(t->cellText(2, 6), u"Không tìm thấy"_s);
    QCOMPARE(t->cellText(3, 6), u"Không tìm thấy"_s);
    f.press(u"statementClose"_s, d);
    QTRY_VERIFY(!f.statement());
    QCOMPARE(f.count("GET", kRecon), 1); // the list is not reloaded
}

// Two answers are registered for the same path: the first request gets the failure and the next
// one the lines.
void ReconciliationPageTest::statementLoadFailure()
{
    ReconFixture f;
    f.server.on("GET", kRecon, reconReply(json::array{statementRow(4, "a.csv", "")}));
    f.server.on("GET", kRecon + u"/4"_s, Reply::fail(u"Không tìm thấy phiếu"_s, 404));
    f.server.on("GET", kRecon + u"/4"_s,
                Reply::ok(json::object{{"statement", json::object{{"filename", "a.csv"}}},
                                       {"lines", json::array{}}}));
    f.open();
    QTRY_VERIFY(f.list() && f.list()->rowCount() == 1);
    f.press(u"reconViewButton"_s);
    QTRY_VERIFY(f.statement());
    QTRY_COMPARE(f.label(u"errorText"_s, f.statement()), u"Không tìm thấy phiếu"_s);
    // The failure takes the place of the table, so an error cannot be mistaken for a statement
    // without lines.
    QVERIFY(!f.table(u"statementLines"_s, f.statement()));
    // "Thử lại" asks again, and the lines replace the failure.
    f.press(u"retryButton"_s, f.statement());
    QTRY_VERIFY(f.table(u"statementLines"_s, f.statement()));
    QVERIFY(f.label(u"errorText"_s, f.statement()).isEmpty());
    // The first attempt and the retry, with nothing asked for in between.
    QCOMPARE(f.count("GET", kRecon + u"/4"_s), 2);
}

// Supplies main() with the application object that widgets need. The .moc file has to be included
// after the class, since Q_OBJECT is used in a .cpp file.
QTEST_MAIN(ReconciliationPageTest)
#include "reconciliation_page_test.moc"
