/*
 * Tests the proposals list page with scripted list answers: how a status turns into label and
 * colour, how the chips count and filter, and how rows are drawn, deleted and opened. Tests queue
 * their answers first and then call open(), since the page asks for its list once it is shown. In
 * place of the real detail page the fixture passes in a small callback that notes the id and
 * reports a change. Most checks wait for the table or for a number of recorded GET requests, and
 * the table has to be looked up again after every reload.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/proposals/proposals_page.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QLabel>
#include <QVBoxLayout>
#include <boost/json/parse.hpp>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kProposalList = u"/api/v1/crm/proposals"_s;

// The total is text without a second decimal, so the cell must turn "12.5" into 12.50. A null
// status leaves the key out.
json::object proposalListRow(qint64 id, json::value status)
{
    json::object row{{"id", id},
                     {"subject", "Year-end party 2026"},
                     {"client_name", "Ngô Gia Huy"},
                     {"date", "2026-12-01"},
                     {"open_till", "2026-12-20"},
                     {"total", "12.5"}};
    if (!status.is_null())
        row["status"] = std::move(status);
    return row;
}

// Opening is a separate step and not part of construction, which gives a test the chance to queue
// answers beforehand.
struct ProposalListFixture : CrmWindow {
    void open(QStringList rights)
    {
        auto *layout = new QVBoxLayout(&window);
        // The last argument stands in for opening a proposal: it records the id and hands back a
        // task that yields true, the value the detail page gives after a change.
        page = new ProposalsPage(
            ModuleContext({}, std::move(rights)), u"admin/crm/proposals"_s, repo,
            [this](QWidget *, CrmRepository &, ModuleContext, qint64 id) -> QCoro::Task<bool> {
                opened << id;
                return detailResult();
            });
        // Adding the page to the window's layout makes the window its parent, so the window
        // deletes it.
        layout->addWidget(page);
    }
    // A static coroutine without captures holds no reference to the fixture or to the lambda that
    // starts it.
    static QCoro::Task<bool> detailResult() { co_return true; }
    WebTable *table() const { return visibleTable(page, u"proposalsTable"_s); }
    QList<RecordedRequest> lists() const { return server.requestsTo("GET", kProposalList); }
    // Collects the visible chips by status code in this fixed order. Code 0 is the chip for all
    // proposals and has no count; a chip that is not shown is skipped, which would shift the
    // entries after it.
    QStringList chips() const
    {
        QStringList out;
        for (const char *code : {"0", "1", "2", "5", "6"})
            if (QAbstractButton *b =
                    CrmWindow::shown(page, u"status-"_s + QString::fromLatin1(code)).value(0))
                out << b->text();
        return out;
    }
    // Null until open() has run.
    ProposalsPage *page = nullptr;
    // The ids passed to the callback, in the order of opening.
    QList<qint64> opened;
};

} // namespace

class ProposalListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { hideSnack(); }
    void statusTable_data();
    void statusTable();
    void chipsCountAndFilter();
    void cellsButtonsAndDelete();
};

// Codes 1, 2, 5 and 6 have labels of their own, also when sent as text. The others tried here, 3,
// 4, -2 and a missing status, read as draft.
void ProposalListTest::statusTable_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QString>("label");
    QTest::newRow("1") << QByteArray("1") << u"Bản nháp"_s;
    QTest::newRow("2") << QByteArray("2") << u"Đã gửi"_s;
    QTest::newRow("5") << QByteArray("5") << u"Từ chối"_s;
    QTest::newRow("6 as text") << QByteArray(R"("6")") << u"Chấp nhận"_s;
    QTest::newRow("3") << QByteArray("3") << u"Bản nháp"_s;
    QTest::newRow("4") << QByteArray("4") << u"Bản nháp"_s;
    QTest::newRow("negative") << QByteArray("-2") << u"Bản nháp"_s;
    QTest::newRow("missing") << QByteArray("null") << u"Bản nháp"_s;
}

// Checks the drawn cell and the two status functions against the same row, so the page and the
// functions cannot drift apart unnoticed.
void ProposalListTest::statusTable()
{
    QFETCH(QByteArray, status);
    QFETCH(QString, label);
    ProposalListFixture f;
    f.server.on("GET", kProposalList,
                pageReply(json::array{proposalListRow(1, json::parse(status.toStdString()))}, 1));
    f.open({});
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->cellText(0, 5), label);
    // A missing status parses as null, gives no number and becomes 1. Odd numbers such as -2 are
    // passed on unchanged, so the functions below have to cope with them.
    const qint64 code = asInt(json::parse(status.toStdString())).value_or(1);
    QCOMPARE(proposalStatusLabel(code), label);
    // Declined is red and accepted is green; the rest, sent included, share one grey.
    const QColor colour = code == 5   ? QColor(0xDC, 0x35, 0x45)
                          : code == 6 ? QColor(0x28, 0xA7, 0x45)
                                      : QColor(0x6C, 0x75, 0x7D);
    QCOMPARE(proposalStatusColor(code), colour);
}

void ProposalListTest::chipsCountAndFilter()
{
    ProposalListFixture f;
    // The counts mix a number and a text, and code 5 has none at all: its chip must read 0.
    json::object answer{{"items", json::array{proposalListRow(1, 2)}},
                        {"total", 1},
                        {"page", 1},
                        {"per_page", 20},
                        {"status_counts", json::object{{"1", 3}, {"2", "1"}, {"6", 2}}}};
    f.server.on("GET", kProposalList, Reply::ok(answer).held());
    // The second answer is the same without the counts, which shows later what the chips do when
    // they are missing. The first reply is already queued and keeps them.
    answer.erase("status_counts");
    f.server.on("GET", kProposalList, Reply::ok(answer));
    f.open({});
    // Before the first answer every count reads 0.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTRY_COMPARE(f.chips(), (QStringList{u"Tất cả"_s, u"Bản nháp (0)"_s, u"Đã gửi (0)"_s,
                                         u"Từ chối (0)"_s, u"Chấp nhận (0)"_s}));
    f.server.release();
    QTRY_VERIFY(f.table());
    QCOMPARE(f.chips(), (QStringList{u"Tất cả"_s, u"Bản nháp (3)"_s, u"Đã gửi (1)"_s,
                                     u"Từ chối (0)"_s, u"Chấp nhận (2)"_s}));
    // Without a chosen chip the request carries no status value.
    QCOMPARE(f.lists().last().queryValue(u"status"_s), QString());
    pressButton(CrmWindow::shown(f.page, u"status-5"_s).value(0), u"status-5"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.lists().last().queryValue(u"status"_s), u"5"_s);
    // A filter starts from the first page again.
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"1"_s);
    // The chips follow the latest answer: with no counts in it, the 3 for drafts goes back to 0
    // and is not kept from before.
    QTRY_COMPARE(f.chips().value(1), u"Bản nháp (0)"_s);
}

// Row 0 is complete, while row 1 has just an id, a subject and a status, so one table covers both
// the normal cells and their substitutes.
void ProposalListTest::cellsButtonsAndDelete()
{
    ProposalListFixture f;
    json::object bare{{"id", 2}, {"subject", "<i>Gói cưới</i>"}, {"status", 6}};
    f.server.on("GET", kProposalList, pageReply(json::array{proposalListRow(1, 1), bare}, 2));
    f.server.on("DELETE", kProposalList + u"/2"_s, Reply::ok());
    f.open({u"crm.proposals.delete"_s, u"crm.proposals.edit"_s, u"crm.proposals.create"_s});
    QTRY_VERIFY(f.table());
    WebTable *table = f.table();
    // Reading the text as a Qt property works for whatever widget class the subject cell holds.
    QCOMPARE(table->cellWidget(0, 0)->property("text").toString(), u"Year-end party 2026"_s);
    QCOMPARE(table->cellText(0, 1), u"Ngô Gia Huy"_s);
    QCOMPARE(table->cellText(0, 2), u"2026-12-01"_s);
    QCOMPARE(table->cellText(0, 3), u"2026-12-20"_s);
    QCOMPARE(table->cellText(0, 4), u"12.50"_s);
    auto *subject = qobject_cast<QLabel *>(table->cellWidget(1, 0));
    QVERIFY(subject);
    QCOMPARE(subject->text(), u"<i>Gói cưới</i>"_s);
    // The subject must be a plain text label, or the tags in it would be rendered instead of
    // shown.
    QCOMPARE(subject->textFormat(), Qt::PlainText);
    // Missing client and date cells show a dash, but a missing total shows 0.00.
    QCOMPARE(table->cellText(1, 1), u"-"_s);
    QCOMPARE(table->cellText(1, 3), u"-"_s);
    QCOMPARE(table->cellText(1, 4), u"0.00"_s);
    // No create and no edit, whatever the rights.
    QVERIFY(CrmWindow::shown(f.page, u"addProposalButton"_s).isEmpty());
    QVERIFY(CrmWindow::shown(f.page, u"editRowButton"_s).isEmpty());
    QCOMPARE(CrmWindow::shown(f.page, u"viewRowButton"_s).size(), 2);
    QCOMPARE(CrmWindow::shown(f.page, u"deleteRowButton"_s).size(), 2);
    // Each row's buttons say which row they act on.
    QCOMPARE(CrmWindow::shown(f.page, u"viewRowButton"_s).at(0)->accessibleName(),
             u"Xem: Year-end party 2026"_s);
    QCOMPARE(CrmWindow::shown(f.page, u"deleteRowButton"_s).at(1)->accessibleName(),
             u"Xóa: <i>Gói cưới</i>"_s);

    // Button 1 belongs to the second row, as its accessible name above confirms, so the DELETE
    // goes to id 2, the route that has an answer.
    pressButton(CrmWindow::shown(f.page, u"deleteRowButton"_s).at(1), u"deleteRowButton"_s);
    QDialog *question = nullptr;
    QTRY_VERIFY((question = f.dialog(u"confirmDialog"_s)));
    QCOMPARE(question->findChild<QLabel *>(u"confirmTitle"_s)->text(), u"Xóa đề xuất"_s);
    QCOMPARE(question->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xóa đề xuất \"<i>Gói cưới</i>\"?"_s);
    pressButton(question->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    QTRY_COMPARE(noticeText(), u"Đã xóa đề xuất."_s);
    // The first request filled the page and the second follows the delete.
    QTRY_COMPARE(f.lists().size(), 2);
    // The reload's answer drawn: a tap before then lands on the table it replaces.
    QTRY_VERIFY(noAnswerOut(f.api));

    // The reload has replaced the table, so the pointer taken at the start must not be used from
    // here on.
    QTRY_VERIFY(f.table());
    tapTableRow(f.table(), 0);
    QTRY_COMPARE(f.opened, QList<qint64>{1});
    // The callback answered true, so coming back from the proposal loads the list a third time.
    QTRY_COMPARE(f.lists().size(), 3);
}

QTEST_MAIN(ProposalListTest)
#include "proposal_list_test.moc"
