/*
 * Checks the credit notes list page against a scripted server: cell texts, status chips, rights,
 * and when the page reads its list again. The fixture puts the page in a window and replaces the
 * detail view with a stub that records the id and reports whether something changed. Tests script
 * the list reply before open(), then press chips, rows or buttons and count the list requests.
 * That count is the evidence for a reload, or for the lack of one.
 */
#include "crm_test_fixture.h"
#include "support/round_trip.h"

#include "core/desktop/notices.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/credit_notes/credit_notes_page.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <boost/json/parse.hpp>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kCreditNoteList = u"/api/v1/crm/credit-notes"_s;
const QString kCreditNoteListLookups = u"/api/v1/crm/credit-notes/lookups"_s;
// The full set is the fixture's default. Tests pass an empty list to see the page without its add,
// edit and delete buttons.
const QStringList kCreditNoteListRights{u"crm.credit_notes.create"_s, u"crm.credit_notes.edit"_s,
                                        u"crm.credit_notes.delete"_s};

// A null status leaves the key out altogether, so the row looks like one that never had a status.
// The number is a JSON value because tests pass it as a number, as text and as null.
json::object creditNoteListRow(qint64 id, json::value status, json::value number = 4)
{
    json::object row{{"id", id},
                     {"prefix", "CN-"},
                     {"number", std::move(number)},
                     {"client_name", "Lê Văn Hùng"},
                     {"date", "2026-11-20"},
                     {"total", 3051250}};
    if (!status.is_null())
        row["status"] = std::move(status);
    return row;
}

struct CreditNoteListFixture : CrmWindow {
    // The list reply must be scripted before this call, while the lookups are answered here. The
    // layout hands the page to the window, which then owns it.
    void open(QStringList rights = kCreditNoteListRights)
    {
        server.on("GET", kCreditNoteListLookups,
                  Reply::ok(json::object{{"taxes", json::array{}}, {"currencies", json::array{}}}));
        auto *layout = new QVBoxLayout(&window);
        page = new CreditNotesPage(
            ModuleContext({}, std::move(rights)), u"admin/crm/credit-notes"_s, repo,
            [this](QWidget *, CrmRepository &, ModuleContext, qint64 id) -> QCoro::Task<bool> {
                // Runs each time a row is opened. detailChanged is read at that moment, so a test
                // must set it before tapping.
                opened << id;
                return detailResult(detailChanged);
            });
        layout->addWidget(page);
    }
    // The flag is a parameter, so it is copied into the coroutine. The lambda above stays a plain
    // function, and no suspended coroutine depends on its captures.
    static QCoro::Task<bool> detailResult(bool changed) { co_return changed; }
    // Looks the table up on each call and gives null while none is visible, so tests can poll it
    // and call it again after a reload.
    WebTable *table() const { return visibleTable(page, u"creditNotesTable"_s); }
    // Only the list path is counted. The lookups have their own path and do not disturb the
    // counts.
    QList<RecordedRequest> lists() const { return server.requestsTo("GET", kCreditNoteList); }
    QAbstractButton *rowButton(const QString &name, int at = 0) const
    {
        // value() gives null when there is no such button, so callers can poll until it appears.
        return CrmWindow::shown(page, name).value(at);
    }
    CreditNotesPage *page = nullptr;
    QList<qint64> opened;
    bool detailChanged = false;
};

} // namespace

class CreditNoteListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { hideSnack(); }
    void statusReadsOpenOnlyForOne_data();
    void statusReadsOpenOnlyForOne();
    void chipsCellsAndRights();
    void chipsFilterAndAChangedDetailReloads();
    void deleteAsksWithTheNumberAndReloads();
    void editReadsTheDetailFirst();
};

// The status is kept as JSON text so that the number 1 and the string "1" remain different inputs.
// Both read as open; 0, 2, 3 and a missing status read as closed.
void CreditNoteListTest::statusReadsOpenOnlyForOne_data()
{
    QTest::addColumn<QByteArray>("statusText");
    QTest::addColumn<QString>("label");
    QTest::newRow("1") << QByteArray("1") << u"Đang mở"_s;
    QTest::newRow("text 1") << QByteArray(R"("1")") << u"Đang mở"_s;
    QTest::newRow("0") << QByteArray("0") << u"Đã đóng"_s;
    QTest::newRow("2") << QByteArray("2") << u"Đã đóng"_s;
    QTest::newRow("3") << QByteArray("3") << u"Đã đóng"_s;
    QTest::newRow("missing") << QByteArray("null") << u"Đã đóng"_s;
}

void CreditNoteListTest::statusReadsOpenOnlyForOne()
{
    QFETCH(QByteArray, statusText);
    QFETCH(QString, label);
    CreditNoteListFixture f;
    f.server.on(
        "GET", kCreditNoteList,
        pageReply(json::array{creditNoteListRow(1, json::parse(statusText.toStdString()))}, 1));
    // With no rights at all the list must still load and show its status.
    f.open({});
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->cellText(0, 4), label);
}

void CreditNoteListTest::chipsCellsAndRights()
{
    CreditNoteListFixture f;
    // This row has a number sent as text, no client key, and a total sent as text with one
    // decimal. It must read CN-7, a dash and 1200000.50.
    json::object noClient = creditNoteListRow(2, 2, "7");
    noClient.erase("client_name");
    noClient["total"] = "1200000.5";
    // Here the number is null, the client is an empty string and the total is not a number. Only
    // the prefix is left in the first column, the client is a dash and the total falls back to
    // 0.00.
    json::object noNumber = creditNoteListRow(3, 1, nullptr);
    noNumber["client_name"] = "";
    noNumber["total"] = "x";
    f.server.on(
        "GET", kCreditNoteList,
        Reply::ok(json::object{{"items", json::array{creditNoteListRow(1, 1), noClient, noNumber}},
                               {"total", 3},
                               {"page", 1},
                               {"per_page", 20},
                               {"status_counts", json::object{{"1", 5}, {"2", 1}}}}));
    f.open();
    QTRY_VERIFY(f.table());
    QStringList chips;
    for (const char *code : {"0", "1", "2"})
        chips
            << CrmWindow::shown(f.page, u"status-"_s + QString::fromLatin1(code)).value(0)->text();
    // No label carries a count.
    QCOMPARE(chips, (QStringList{u"Tất cả"_s, u"Đang mở"_s, u"Đã đóng"_s}));
    WebTable *table = f.table();
    QCOMPARE(table->cellText(0, 0), u"CN-4"_s);
    QCOMPARE(table->cellText(0, 1), u"Lê Văn Hùng"_s);
    QCOMPARE(table->cellText(0, 2), u"2026-11-20"_s);
    QCOMPARE(table->cellText(0, 3), u"3051250.00"_s);
    QCOMPARE(table->cellText(1, 0), u"CN-7"_s);
    QCOMPARE(table->cellText(1, 1), u"-"_s);
    QCOMPARE(table->cellText(1, 3), u"1200000.50"_s);
    QCOMPARE(table->cellText(2, 0), u"CN-"_s);
    QCOMPARE(table->cellText(2, 1), u"-"_s);
    QCOMPARE(table->cellText(2, 3), u"0.00"_s);
    QCOMPARE(CrmWindow::shown(f.page, u"editRowButton"_s).size(), 3);
    QCOMPARE(CrmWindow::shown(f.page, u"deleteRowButton"_s).size(), 3);
    QTRY_VERIFY(CrmWindow::shown(f.page, u"addCreditNoteButton"_s).value(0));
    QTRY_VERIFY(CrmWindow::shown(f.page, u"addCreditNoteButton"_s).value(0)->isEnabled());
}

void CreditNoteListTest::chipsFilterAndAChangedDetailReloads()
{
    CreditNoteListFixture f;
    f.server.on("GET", kCreditNoteList, pageReply(json::array{creditNoteListRow(7, 1)}, 41));
    f.open({});
    QTRY_VERIFY(f.table());
    QVERIFY(CrmWindow::shown(f.page, u"editRowButton"_s).isEmpty());
    QVERIFY(CrmWindow::shown(f.page, u"deleteRowButton"_s).isEmpty());
    QVERIFY(CrmWindow::shown(f.page, u"addCreditNoteButton"_s).isEmpty());
    // No status is sent at first, so the page starts with all notes.
    QCOMPARE(f.lists().last().queryValue(u"status"_s), QString());

    QAbstractButton *closed = nullptr;
    QTRY_VERIFY((closed = CrmWindow::shown(f.page, u"status-2"_s).value(0)));
    pressButton(closed, u"status-2"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.lists().last().queryValue(u"status"_s), u"2"_s);
    // Choosing a filter asks for the first page of the new result.
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"1"_s);

    // A detail left unchanged loads nothing; a changed one reloads the same filter.
    QTRY_VERIFY(f.table());
    tapTableRow(f.table(), 0);
    QTRY_COMPARE(f.opened, QList<qint64>{7});
    // Gives an unwanted reload the time to reach the server. Without it the count below could pass
    // merely because the request had not arrived yet.
    roundTrip(f);
    QCOMPARE(f.lists().size(), 2);
    f.detailChanged = true;
    // The table is fetched again instead of reusing an older pointer, which a reload could have
    // left behind.
    QTRY_VERIFY(f.table());
    tapTableRow(f.table(), 0);
    QTRY_COMPARE(f.lists().size(), 3);
    QCOMPARE(f.lists().last().queryValue(u"status"_s), u"2"_s);
}

void CreditNoteListTest::deleteAsksWithTheNumberAndReloads()
{
    CreditNoteListFixture f;
    // The id 3 and the number 12 differ on purpose: the request must use the id, while the
    // question names the number, without its prefix.
    f.server.on("GET", kCreditNoteList, pageReply(json::array{creditNoteListRow(3, 1, "12")}, 1));
    f.server.on("DELETE", kCreditNoteList + u"/3"_s, Reply::ok());
    f.open();
    QTRY_VERIFY(f.rowButton(u"deleteRowButton"_s));
    pressButton(f.rowButton(u"deleteRowButton"_s), u"deleteRowButton"_s);
    QDialog *question = nullptr;
    QTRY_VERIFY((question = f.dialog(u"confirmDialog"_s)));
    QCOMPARE(question->findChild<QLabel *>(u"confirmTitle"_s)->text(), u"Xóa phiếu ghi có"_s);
    QCOMPARE(question->findChild<QLabel *>(u"confirmMessage"_s)->text(), u"Xóa phiếu ghi có 12?"_s);
    pressButton(question->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    QTRY_COMPARE(noticeText(), u"Đã xóa phiếu ghi có."_s);
    QVERIFY(!noticeIsError());
    // The first request came from opening the page, the second follows the delete.
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.server.requestsTo("DELETE", kCreditNoteList + u"/3"_s).size(), 1);
}

void CreditNoteListTest::editReadsTheDetailFirst()
{
    CreditNoteListFixture f;
    f.server.on("GET", kCreditNoteList, pageReply(json::array{creditNoteListRow(3, 1)}, 1));
    // The replies are used in order: the first press of the edit button gets this 404, the second
    // gets the record below.
    f.server.on("GET", kCreditNoteList + u"/3"_s, Reply::fail(u"Không tìm thấy phiếu"_s, 404));
    json::object stored = creditNoteListRow(3, 1);
    // The list row has no reference, so finding BX-112 in the form proves that it was filled from
    // the detail read.
    stored["reference_no"] = "BX-112";
    f.server.on("GET", kCreditNoteList + u"/3"_s,
                Reply::ok(json::object{{"credit_note", stored}, {"items", json::array{}}}));
    f.open();
    QTRY_VERIFY(f.rowButton(u"editRowButton"_s) && f.rowButton(u"editRowButton"_s)->isEnabled());
    // A failed read is told and opens nothing.
    pressButton(f.rowButton(u"editRowButton"_s), u"editRowButton"_s);
    QTRY_COMPARE(noticeText(), u"Không tìm thấy phiếu"_s);
    QVERIFY(noticeIsError());
    QVERIFY(!f.dialog(u"creditNoteForm"_s));

    // The button is looked up again after the failure, since the same row must be editable on a
    // second try.
    QTRY_VERIFY(f.rowButton(u"editRowButton"_s));
    pressButton(f.rowButton(u"editRowButton"_s), u"editRowButton"_s);
    QDialog *form = nullptr;
    QTRY_VERIFY((form = f.dialog(u"creditNoteForm"_s)));
    QCOMPARE(form->windowTitle(), u"Sửa phiếu ghi có"_s);
    QCOMPARE(form->findChild<QLineEdit *>(u"documentReference"_s)->text(), u"BX-112"_s);
    form->reject();
    QTRY_VERIFY(!f.dialog(u"creditNoteForm"_s));
    // A form closed without saving must not cause a reload, so the read made on opening stays the
    // only one.
    QCOMPARE(f.lists().size(), 1);
}

QTEST_MAIN(CreditNoteListTest)
#include "credit_note_list_test.moc"
