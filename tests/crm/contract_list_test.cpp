/*
 * Drives a contracts page against a scripted server and checks the requests it sends, the cells
 * and badges it draws, and the notices it raises. A test builds a ContractListFixture, registers
 * its answers on `server`, and then calls open(), which creates the page and so starts the
 * loading. From there the tests press what a user would press and compare the recorded GET
 * requests and opened ids. Loading is asynchronous, so the first look at the table goes through a
 * QTRY macro.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/contracts/contracts_page.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <boost/json/parse.hpp>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kContractList = u"/api/v1/crm/contracts"_s;
const QString kContractListLookups = u"/api/v1/crm/contracts/lookups"_s;
const QStringList kContractListRights{u"crm.contracts.create"_s, u"crm.contracts.edit"_s,
                                      u"crm.contracts.delete"_s};

// The two flags are taken as raw JSON values so that a test can choose their type, such as the
// text "1" instead of the number 1. A null is kept as an explicit null; the key stays in the row.
json::object contractListRow(qint64 id, json::value signedFlag = 0, json::value expired = false)
{
    return {{"id", id},
            {"subject", "Phân bổ phòng 2026"},
            {"signed", std::move(signedFlag)},
            {"expired", std::move(expired)},
            {"client_name", "Lê Văn Hùng"},
            {"type_name", "Phân bổ phòng"},
            {"datestart", "2026-01-01"},
            {"dateend", "2026-12-31"},
            {"contract_value", 1500000}};
}

struct ContractListFixture : CrmWindow {
    // Answers to the list itself must be registered before this call, as the page built here asks
    // for them. Tests that need no row actions pass an empty list of rights.
    void open(QStringList rights = kContractListRights)
    {
        server.on("GET", kContractListLookups,
                  Reply::ok(json::object{{"types", json::array{}}, {"currencies", json::array{}}}));
        auto *layout = new QVBoxLayout(&window);
        // The last argument stands in for the detail window: it notes the id and reports true,
        // which the page takes as "something changed" and answers with a new list load. The lambda
        // is no coroutine itself; it hands back the task of a static one, so its captures need not
        // outlive the call.
        page = new ContractsPage(
            ModuleContext({}, std::move(rights)), u"admin/crm/contracts"_s, repo,
            [this](QWidget *, CrmRepository &, ModuleContext, qint64 id) -> QCoro::Task<bool> {
                opened << id;
                return detailResult();
            });
        layout->addWidget(page);
    }
    static QCoro::Task<bool> detailResult() { co_return true; }
    WebTable *table() const { return visibleTable(page, u"contractsTable"_s); }
    QList<RecordedRequest> lists() const { return server.requestsTo("GET", kContractList); }
    QStringList badgesOf(int row) const
    {
        // An empty list also results when the first cell holds no widget. Otherwise the texts come
        // in child order, which the comparison in flagsReadStrictly() depends on.
        QStringList out;
        if (QWidget *cell = table()->cellWidget(row, 0))
            for (WebBadge *b : cell->findChildren<WebBadge *>())
                out << b->text();
        return out;
    }
    ContractsPage *page = nullptr;
    QList<qint64> opened;
};

} // namespace

class ContractListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Notices are read through free functions, not through the fixture, so one left over would be
    // seen by the next test.
    void cleanup() { hideSnack(); }
    void chipsSendTheirCodes();
    void flagsReadStrictly_data();
    void flagsReadStrictly();
    void cellsAndRights();
    void deleteMovesToTheTrash();
    void failedReadBeforeAnEditIsTold();
};

void ContractListTest::chipsSendTheirCodes()
{
    ContractListFixture f;
    // One row but a total of 60, so that there is a second page to leave when a chip is pressed.
    f.server.on("GET", kContractList, pageReply(json::array{contractListRow(1)}, 60));
    f.open({});
    QTRY_VERIFY(f.table());
    QCOMPARE(f.lists().last().queryValue(u"status"_s), QString());
    QVERIFY(!f.lists().last().query.contains(qMakePair(u"status"_s, u"all"_s)));
    QStringList labels;
    for (const char *code : {"all", "active", "expiring", "expired", "signed"})
        labels
            << CrmWindow::shown(f.page, u"status-"_s + QString::fromLatin1(code)).value(0)->text();
    QCOMPARE(labels, (QStringList{u"Tất cả"_s, u"Đang hiệu lực"_s, u"Sắp hết hạn"_s,
                                  u"Đã hết hạn"_s, u"Đã ký"_s}));
    // Every chip goes back to page 1 with its code; "all" sends none.
    int expected = 1;
    // With an enabled next button each round adds two requests, one for page 2 and one for the
    // chip: `expected` goes 1, 3, 5, 7. "all" comes last so that it has a filter to clear.
    for (const char *code : {"expiring", "signed", "all"}) {
        QAbstractButton *next = CrmWindow::shown(f.page, u"nextPageButton"_s).value(0);
        // Without this move a page=1 in the chip's request would prove nothing, as the list would
        // be there already. The count rises only when the button was really pressed.
        if (next && next->isEnabled()) {
            pressButton(next, u"nextPageButton"_s);
            ++expected;
            QTRY_COMPARE(int(f.lists().size()), expected);
            QCOMPARE(f.lists().last().queryValue(u"page"_s), u"2"_s);
        }
        const QString name = u"status-"_s + QString::fromLatin1(code);
        QAbstractButton *chip = nullptr;
        QTRY_VERIFY((chip = CrmWindow::shown(f.page, name).value(0)));
        pressButton(chip, name);
        ++expected;
        QTRY_COMPARE(int(f.lists().size()), expected);
        const RecordedRequest last = f.lists().last();
        QCOMPARE(last.queryValue(u"page"_s), u"1"_s);
        QCOMPARE(last.queryValue(u"status"_s),
                 QString::fromLatin1(code) == u"all"_s ? QString() : QString::fromLatin1(code));
    }
}

void ContractListTest::flagsReadStrictly_data()
{
    // JSON text rather than values, since the type is the point: signed counts as 1 or "1" but not
    // as true, and expired counts as true but not as 1 or "true".
    QTest::addColumn<QByteArray>("signedFlag");
    QTest::addColumn<QByteArray>("expired");
    QTest::addColumn<QStringList>("badges");
    QTest::newRow("both") << QByteArray("1") << QByteArray("true")
                          << QStringList{u"Đã ký"_s, u"Đã hết hạn"_s};
    QTest::newRow("signed as text")
        << QByteArray(R"("1")") << QByteArray("false") << QStringList{u"Đã ký"_s};
    QTest::newRow("signed true, expired 1")
        << QByteArray("true") << QByteArray("1") << QStringList();
    QTest::newRow("expired as text") << QByteArray("0") << QByteArray(R"("true")") << QStringList();
    QTest::newRow("missing") << QByteArray("null") << QByteArray("null") << QStringList();
}

void ContractListTest::flagsReadStrictly()
{
    QFETCH(QByteArray, signedFlag);
    QFETCH(QByteArray, expired);
    QFETCH(QStringList, badges);
    ContractListFixture f;
    f.server.on("GET", kContractList,
                pageReply(json::array{contractListRow(1, json::parse(signedFlag.toStdString()),
                                                      json::parse(expired.toStdString()))},
                          1));
    f.open({});
    QTRY_VERIFY(f.table());
    QCOMPARE(f.badgesOf(0), badges);
}

void ContractListTest::cellsAndRights()
{
    ContractListFixture f;
    // A row with only id, subject and value: missing client, type and end date show "-", a missing
    // start date shows an empty cell, and the text "2500.5" becomes 2500.50.
    json::object bare{{"id", 2}, {"subject", "<b>Hợp đồng</b>"}, {"contract_value", "2500.5"}};
    f.server.on("GET", kContractList, pageReply(json::array{contractListRow(1), bare}, 2));
    f.open();
    QTRY_VERIFY(f.table());
    WebTable *table = f.table();
    QCOMPARE(table->cellWidget(0, 0)->findChild<QLabel *>(u"contractSubjectCell"_s)->text(),
             u"Phân bổ phòng 2026"_s);
    QCOMPARE(table->cellText(0, 1), u"Lê Văn Hùng"_s);
    QCOMPARE(table->cellText(0, 2), u"Phân bổ phòng"_s);
    QCOMPARE(table->cellText(0, 3), u"2026-01-01"_s);
    QCOMPARE(table->cellText(0, 4), u"2026-12-31"_s);
    QCOMPARE(table->cellText(0, 5), u"1500000.00"_s);
    QLabel *subject = table->cellWidget(1, 0)->findChild<QLabel *>(u"contractSubjectCell"_s);
    QCOMPARE(subject->text(), u"<b>Hợp đồng</b>"_s);
    // With Qt's automatic format the label could render the tags in a subject as bold text; plain
    // text shows them as typed.
    QCOMPARE(subject->textFormat(), Qt::PlainText);
    QCOMPARE(table->cellText(1, 1), u"-"_s);
    QCOMPARE(table->cellText(1, 2), u"-"_s);
    QCOMPARE(table->cellText(1, 3), QString());
    QCOMPARE(table->cellText(1, 4), u"-"_s);
    QCOMPARE(table->cellText(1, 5), u"2500.50"_s);
    QCOMPARE(CrmWindow::shown(f.page, u"viewRowButton"_s).size(), 2);
    QCOMPARE(CrmWindow::shown(f.page, u"editRowButton"_s).size(), 2);
    QCOMPARE(CrmWindow::shown(f.page, u"deleteRowButton"_s).size(), 2);
    QTRY_VERIFY(CrmWindow::shown(f.page, u"addContractButton"_s).value(0) &&
                CrmWindow::shown(f.page, u"addContractButton"_s).value(0)->isEnabled());
    tapTableRow(f.table(), 1);
    QTRY_COMPARE(f.opened, QList<qint64>{2});
    QTRY_COMPARE(f.lists().size(), 2); // the detail changed something
}

void ContractListTest::deleteMovesToTheTrash()
{
    ContractListFixture f;
    f.server.on("GET", kContractList, pageReply(json::array{contractListRow(3)}, 1));
    // Answers for the same method and path are used in the order they are registered: the first
    // delete is refused, the second accepted.
    f.server.on("DELETE", kContractList + u"/3"_s, Reply::fail(u"Hợp đồng đã ký"_s));
    f.server.on("DELETE", kContractList + u"/3"_s, Reply::ok());
    f.open();
    for (int attempt = 0; attempt < 2; ++attempt) {
        QAbstractButton *remove = nullptr;
        QTRY_VERIFY((remove = CrmWindow::shown(f.page, u"deleteRowButton"_s).value(0)));
        pressButton(remove, u"deleteRowButton"_s);
        QDialog *question = nullptr;
        QTRY_VERIFY((question = f.dialog(u"confirmDialog"_s)));
        QCOMPARE(question->findChild<QLabel *>(u"confirmMessage"_s)->text(),
                 u"Chuyển hợp đồng \"Phân bổ phòng 2026\" vào thùng rác?"_s);
        pressButton(question->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
        if (attempt == 0) {
            QTRY_COMPARE(noticeText(), u"Hợp đồng đã ký"_s);
            QVERIFY(noticeIsError());
            // A refused delete must not reload the list, so the first load is still the only one.
            // The notice is then hidden so that the later wait cannot match old text.
            QCOMPARE(f.lists().size(), 1);
            hideSnack();
        }
    }
    QTRY_COMPARE(noticeText(), u"Đã chuyển hợp đồng vào thùng rác."_s);
    QTRY_COMPARE(f.lists().size(), 2);
}

void ContractListTest::failedReadBeforeAnEditIsTold()
{
    ContractListFixture f;
    f.server.on("GET", kContractList, pageReply(json::array{contractListRow(3)}, 1));
    // The read before an edit fails once with 404 and then succeeds, so the same button can be
    // pressed again to show that a failure blocks nothing.
    f.server.on("GET", kContractList + u"/3"_s, Reply::fail(u"Không tìm thấy hợp đồng"_s, 404));
    f.server.on("GET", kContractList + u"/3"_s,
                Reply::ok(json::object{{"contract", contractListRow(3)}}));
    f.open();
    QAbstractButton *edit = nullptr;
    QTRY_VERIFY((edit = CrmWindow::shown(f.page, u"editRowButton"_s).value(0)));
    QTRY_VERIFY(CrmWindow::shown(f.page, u"addContractButton"_s).value(0)->isEnabled());
    pressButton(edit, u"editRowButton"_s);
    QTRY_COMPARE(noticeText(), u"Không tìm thấy hợp đồng"_s);
    QVERIFY(noticeIsError());
    QVERIFY(!f.dialog(u"contractForm"_s));
    QTRY_VERIFY((edit = CrmWindow::shown(f.page, u"editRowButton"_s).value(0)));
    pressButton(edit, u"editRowButton"_s);
    QDialog *form = nullptr;
    QTRY_VERIFY((form = f.dialog(u"contractForm"_s)));
    QCOMPARE(form->findChild<QLineEdit *>(u"contractSubject"_s)->text(), u"Phân bổ phòng 2026"_s);
}

// QTEST_MAIN supplies main() with a QApplication; the .moc include is needed because the Q_OBJECT
// class is declared in a .cpp.
QTEST_MAIN(ContractListTest)
#include "contract_list_test.moc"
