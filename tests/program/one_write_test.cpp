// Every one-click write of the program, pressed as an impatient person does: twice while its
// request runs, and once more while the reload after it runs. Each sends one request. A new
// page's write joins with one row in its area's write_rows_<area>.h.

#include "write_rows_admin.h"
#include "write_rows_crm.h"
#include "write_rows_office.h"
#include "write_rows_pms.h"
#include "write_rows_restaurant.h"
#include "write_rows_travel.h"

#include <vector>

using namespace Qt::StringLiterals;
using namespace programtest;

namespace {

// Every one-click write of the program, area by area.
const std::vector<WriteRow> &writeRows()
{
    static const std::vector<WriteRow> rows =
        rowsOfShard<WriteRow>({{"crm", crmWriteRows},
                               {"pms", pmsWriteRows},
                               {"restaurant", restaurantWriteRows},
                               {"travel", travelWriteRows},
                               {"office", officeWriteRows},
                               {"admin", adminWriteRows}});
    return rows;
}

// Presses `name` when it is there, as a person would: a disabled control takes no press.
void pressIfShown(Program &p, const QString &name)
{
    if (auto *control = p.shown<QAbstractButton>(name))
        QTest::mouseClick(control, Qt::LeftButton);
}

// The loads that went out after the first write: the reload it awaits, not the page's first
// load still under way when the control was pressed.
qsizetype readsAfterTheWrite(const Program &p)
{
    qsizetype reads = 0;
    bool written = false;
    for (const RecordedRequest &r : p.server.requests()) {
        written = written || r.method != "GET";
        reads += written && r.method == "GET";
    }
    return reads;
}

void answerYes(Program &p)
{
    QDialog *question = nullptr;
    QTRY_VERIFY((question = p.dialog(u"confirmDialog"_s)));
    QTest::mouseClick(question->findChild<QAbstractButton *>(u"confirmYes"_s), Qt::LeftButton);
}

} // namespace

class OneWriteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pressedTwiceSendsOnce_data();
    void pressedTwiceSendsOnce();
};

void OneWriteTest::pressedTwiceSendsOnce_data()
{
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < writeRows().size(); ++i)
        QTest::newRow(writeRows()[i].name) << int(i);
}

void OneWriteTest::pressedTwiceSendsOnce()
{
    QFETCH(int, row);
    const WriteRow &r = writeRows()[std::size_t(row)];
    Program p;
    p.server.on(r.method, r.path, Reply::ok(r.answer).withDelay(300));
    r.open(p);
    QAbstractButton *control = nullptr;
    QTRY_VERIFY((control = p.shown<QAbstractButton>(r.control)) && control->isEnabled());

    QTest::mouseClick(control, Qt::LeftButton);
    if (r.asks)
        answerYes(p);
    pressIfShown(p, r.control);
    QTRY_COMPARE(p.writes().size(), 1);
    pressIfShown(p, r.control);
    if (r.reloads) {
        // The write answered; the reload it awaits runs: still no second request.
        QTRY_VERIFY(readsAfterTheWrite(p) > 0);
        pressIfShown(p, r.control);
        if (r.asks && p.dialog(u"confirmDialog"_s))
            answerYes(p);
    }
    // Once everything answered the control is back for the next write.
    if (r.reachAgain)
        r.reachAgain(p);
    QTRY_VERIFY((control = p.shown<QAbstractButton>(r.control)) && control->isEnabled());
    QCOMPARE(p.writes().size(), 1);
    QCOMPARE(p.writes().at(0).method, r.method);
    QCOMPARE(p.writes().at(0).path, r.path);
}

QTEST_MAIN(OneWriteTest)
#include "one_write_test.moc"
