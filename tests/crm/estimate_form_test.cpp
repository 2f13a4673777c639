/*
 * Drives the estimate form against a scripted server and checks what it shows, what it refuses and
 * the exact JSON it sends. Each test registers its replies, opens the form through the fixture,
 * edits widgets by object name and presses save. Opening starts the form's task and returns an
 * outcome whose value stays empty until that task ends, so tests wait on it before they read the
 * recorded requests. Two data-driven tests pin the thirty-day expiry, one on the date helper alone
 * and one on a form opened around midnight.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "modules/crm/sales/estimate_form.h"
#include "modules/crm/sales/sales_format.h"
#include "support/held_clock.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kEstimates = u"/api/v1/crm/estimates"_s;
const QString kPick = u"/api/v1/crm/contacts/pick"_s;

json::object estimateLookups()
{
    return {{"taxes", json::array{json::object{{"id", 1}, {"name", "VAT 8%"}, {"rate", 8}}}},
            {"currencies",
             json::array{json::object{
                 {"id", 1}, {"code", "VND"}, {"name", "Việt Nam Đồng"}, {"is_default", 1}}}}};
}

// The saved estimate that the edit tests start from. The expiry is a JSON value so that a test can
// pass an empty one, and the reference is padded with blanks to show that the field displays them
// while saving strips them.
json::object estimateRow(json::value expiry = "2026-12-31")
{
    return {{"id", 9},
            {"number", "EST-0009"},
            {"client_id", 101},
            {"client_name", "Lê Văn Hùng"},
            {"date", "2026-12-01"},
            {"expiry_date", std::move(expiry)},
            {"currency_id", 1},
            {"reference_no", "  PO-77 "},
            {"terms", "Giữ giá 30 ngày"},
            {"discount_type", "percent"},
            {"discount_percent", 5},
            {"adjustment", 0},
            {"clientnote", ""},
            {"adminnote", ""}};
}

using FormOutcome = Outcome<DocumentFormEnd>;

// The finders go through form, which is null until open has run, so open comes first in each test.
// They return null when no child has both the name and the widget type.
struct EstimateFormFixture : CrmWindow {
    std::shared_ptr<FormOutcome> open(std::optional<json::object> estimate = std::nullopt,
                                      std::optional<json::object> detail = std::nullopt)
    {
        auto out = start(showEstimateForm(&window, repo, estimateLookups(), std::move(estimate),
                                          std::move(detail)));
        // On failure QTRY_VERIFY runs a bare return, which can't stand in a function that returns
        // a value; the void lambda gives it a place.
        [&] { QTRY_VERIFY(dialog(u"estimateForm"_s)); }();
        form = dialog(u"estimateForm"_s);
        return out;
    }
    QLineEdit *edit(const QString &name) const { return form->findChild<QLineEdit *>(name); }
    QPlainTextEdit *text(const QString &name) const
    {
        return form->findChild<QPlainTextEdit *>(name);
    }
    QAbstractButton *button(const QString &name) const
    {
        return form->findChild<QAbstractButton *>(name);
    }
    void save() const { pressButton(button(u"estimateFormSave"_s), u"estimateFormSave"_s); }
    QDialog *form = nullptr;
};

} // namespace

class EstimateFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, so a notice left showing can't
    // satisfy the next test's wait on the notice text.
    void cleanup() { hideSnack(); }
    void expiryIsThirtyCalendarDaysLater_data();
    void expiryIsThirtyCalendarDaysLater();
    void openedAtMidnightDatesAndExpiresFromOneDay_data();
    void openedAtMidnightDatesAndExpiresFromOneDay();
    void newEstimateStartsRefusesInOrderAndPosts();
    void editSendsItsOwnKeysAndFillsAnEmptyExpiry();
    void detailRecordWinsAndSavingCannotBeDismissed();
};

void EstimateFormTest::expiryIsThirtyCalendarDaysLater_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expiry");
    // 28 days reach 28 February and the other two 2 March.
    QTest::newRow("month end") << QDate(2026, 1, 31) << u"2026-03-02"_s;
    QTest::newRow("year end") << QDate(2026, 12, 15) << u"2027-01-14"_s;
    QTest::newRow("spring clock change") << QDate(2026, 3, 20) << u"2026-04-19"_s;
    // Where clocks go back in between, one day has 25 hours: 720 hours counted from midnight would
    // end at 23:00 on 18 November, a day short.
    QTest::newRow("autumn clock change") << QDate(2026, 10, 20) << u"2026-11-19"_s;
    QTest::newRow("leap day") << QDate(2028, 2, 15) << u"2028-03-16"_s;
}

void EstimateFormTest::expiryIsThirtyCalendarDaysLater()
{
    QFETCH(QDate, today);
    QFETCH(QString, expiry);
    QCOMPARE(salesDateAfter(today, 30), expiry);
}

void EstimateFormTest::openedAtMidnightDatesAndExpiresFromOneDay_data()
{
    QTest::addColumn<QDate>("day");
    // Each row is the last day of its month, so a second reading after midnight would fall in
    // another month, and here in another year.
    QTest::newRow("year end") << QDate(2026, 12, 31);
    QTest::newRow("leap day") << QDate(2028, 2, 29);
    QTest::newRow("month end") << QDate(2027, 4, 30);
}

// A clock that moves a second at every reading, a second before midnight: a form that asked it
// twice would date the estimate one day and count its expiry from the next.
void EstimateFormTest::openedAtMidnightDatesAndExpiresFromOneDay()
{
    QFETCH(QDate, day);
    // Made before the fixture, the clock is already in force when the form opens and is destroyed
    // only after it.
    const FixedClock clock(QDateTime(day, QTime(23, 59, 59)), 1000);
    EstimateFormFixture f;
    auto out = f.open();
    const QDate date = QDate::fromString(f.edit(u"documentDate"_s)->text(), Qt::ISODate);
    // Either side of midnight will do, but the expiry must follow the date shown: 2026-12-31 goes
    // with 2027-01-30, and 2027-01-01 with 2027-01-31.
    QVERIFY(date == day || date == day.addDays(1));
    QCOMPARE(f.edit(u"documentDueDate"_s)->text(), salesDateAfter(date, 30));
}

void EstimateFormTest::newEstimateStartsRefusesInOrderAndPosts()
{
    EstimateFormFixture f;
    f.server.on("GET", kPick,
                Reply::ok(json::object{
                    {"items", json::array{json::object{{"id", 101}, {"name", "Lê Văn Hùng"}}}}}));
    f.server.on("POST", kEstimates, Reply::ok(json::object{{"id", 12}, {"number", "EST-12"}}));
    auto out = f.open();
    const QString today = localToday().toString(Qt::ISODate);
    const QString expiry = localToday().addDays(30).toString(Qt::ISODate);
    QCOMPARE(f.form->windowTitle(), u"Tạo báo giá"_s);
    QCOMPARE(f.edit(u"documentDate"_s)->text(), today);
    QCOMPARE(f.edit(u"documentDueDate"_s)->text(), expiry);
    QVERIFY(f.edit(u"documentDueDate"_s)->isReadOnly());
    QCOMPARE(f.edit(u"documentReference"_s)->text(), QString());
    QCOMPARE(f.text(u"documentTerms"_s)->toPlainText(), QString());
    // The test picks no currency: the form starts on the lookup's default and labels it with code
    // and name.
    QCOMPARE(f.form->findChild<QComboBox *>(u"documentCurrency"_s)->currentText(),
             u"VND — Việt Nam Đồng"_s);
    QCOMPARE(f.edit(u"discountValue"_s)->text(), u"0.0"_s);

    // The client is named first, then the lines.
    f.edit(u"lineQty"_s)->setText(u"0"_s);
    // With no client and a quantity of 0 both checks would refuse, so this notice proves which one
    // comes first.
    f.save();
    QTRY_COMPARE(noticeText(), u"Vui lòng chọn khách hàng."_s);
    QTest::mouseClick(f.edit(u"documentClient"_s), Qt::LeftButton, {},
                      f.edit(u"documentClient"_s)->rect().center());
    QDialog *picker = nullptr;
    // The assignment is repeated at each retry, so picker ends up pointing at the dialog once it
    // is there. The extra parentheses keep it one macro argument.
    QTRY_VERIFY((picker = f.dialog(u"recordPicker"_s)));
    QCOMPARE(picker->windowTitle(), u"Chọn khách hàng"_s);
    // The rows come from the scripted contacts reply, after the dialog itself; first() needs a
    // list that isn't empty.
    QTRY_VERIFY(!CrmWindow::shown(picker, u"pickerRow"_s).isEmpty());
    pressButton(CrmWindow::shown(picker, u"pickerRow"_s).first(), u"pickerRow"_s);
    QTRY_COMPARE(f.edit(u"documentClient"_s)->text(), u"Lê Văn Hùng"_s);
    f.save();
    QTRY_COMPARE(noticeText(), u"Báo giá cần ít nhất một dòng."_s);
    QVERIFY(noticeIsError());
    // Both refusals must happen in the form, before anything is posted.
    QVERIFY(f.server.requestsTo("POST", kEstimates).isEmpty());

    // Raising the quantity from 0 to 2 is enough for the line to count: its description stays
    // empty and its rate 0.
    f.edit(u"lineQty"_s)->setText(u"2"_s);
    f.edit(u"documentReference"_s)->setText(u"   "_s);
    f.text(u"documentTerms"_s)->setPlainText(u" Cọc 30% "_s);
    f.save();
    QTRY_VERIFY(out->value);
    // The number EST-12 occurs only in the POST reply, so saved must carry the server's answer and
    // not the form's own fields.
    QCOMPARE(asStr(member(*(*out->value).saved, "number")), u"EST-12"_s);
    // Comparing the raw text also fixes key order and number format, such as 2.0 for a typed 2.
    // The blank reference goes out as an empty string, the terms lose their outer blanks, and a
    // line without a chosen tax sends 0.
    QCOMPARE(f.server.requestsTo("POST", kEstimates).at(0).bodyText(),
             uR"({"client_id":101,"date":")"_s + today + uR"(","expirydate":")"_s + expiry +
                 uR"(","currency_id":1,"reference_no":"","discount_type":"percent",)"
                 uR"("discount_percent":0.0,"adjustment":0.0,"clientnote":"","adminnote":"",)"
                 uR"("terms":"Cọc 30%","items":[{"description":"","qty":2.0,"rate":0.0,)"
                 uR"("tax_id":0,"unit":""}]})"_s);
}

void EstimateFormTest::editSendsItsOwnKeysAndFillsAnEmptyExpiry()
{
    EstimateFormFixture f;
    f.server.on("PATCH", kEstimates + u"/9"_s, Reply::ok(json::object{{"id", 9}}));
    // The detail lacks its estimate: the row's values stand.
    const json::object detail{
        {"items",
         json::array{json::object{
             {"description", "Phòng hội nghị"}, {"qty", 1}, {"rate", 3500000}, {"tax_id", 1}}}}};
    // The empty expiry is filled by counting from today, not from the stored date of 2026-12-01,
    // which is sent back unchanged.
    auto out = f.open(estimateRow(""), detail);
    QCOMPARE(f.form->windowTitle(), u"Sửa báo giá"_s);
    const QString expiry = localToday().addDays(30).toString(Qt::ISODate);
    QCOMPARE(f.edit(u"documentDueDate"_s)->text(), expiry);
    QCOMPARE(f.edit(u"documentReference"_s)->text(), u"  PO-77 "_s);
    QCOMPARE(f.text(u"documentTerms"_s)->toPlainText(), u"Giữ giá 30 ngày"_s);
    f.save();
    QTRY_VERIFY(out->value);
    // The address takes its 9 from the row, while the line comes from the detail. The item had no
    // unit, which goes out as an empty string.
    QCOMPARE(f.server.requestsTo("PATCH", kEstimates + u"/9"_s).at(0).bodyText(),
             uR"({"client_id":101,"date":"2026-12-01","expirydate":")"_s + expiry +
                 uR"(","currency_id":1,"reference_no":"PO-77","discount_type":"percent",)"
                 uR"("discount_percent":5.0,"adjustment":0.0,"clientnote":"","adminnote":"",)"
                 uR"("terms":"Giữ giá 30 ngày","items":[{"description":"Phòng hội nghị",)"
                 uR"("qty":1.0,"rate":3500000.0,"tax_id":1,"unit":""}]})"_s);
}

void EstimateFormTest::detailRecordWinsAndSavingCannotBeDismissed()
{
    EstimateFormFixture f;
    // A held reply keeps the save pending until release() is called, which gives the test time to
    // try closing the form.
    f.server.on("PATCH", kEstimates + u"/9"_s,
                Reply::ok(json::object{{"id", 9}, {"number", "EST-0009"}}).held());
    json::object stored = estimateRow("2027-01-15");
    stored["reference_no"] = "PO-78";
    stored["id"] = 99; // the caller's id is the one written to
    auto out = f.open(estimateRow(), json::object{{"estimate", stored}, {"items", json::array{}}});
    QCOMPARE(f.edit(u"documentDueDate"_s)->text(), u"2027-01-15"_s);
    QCOMPARE(f.edit(u"documentReference"_s)->text(), u"PO-78"_s);
    // The detail has no items, yet the form still offers a line to type into.
    f.edit(u"lineDescription"_s)->setText(u"Tiệc"_s);
    f.save();
    QTRY_VERIFY(!f.button(u"estimateFormSave"_s)->isEnabled());
    QVERIFY(!f.button(u"estimateFormCancel"_s)->isEnabled());
    // Waiting for the held answer makes sure the request has reached the server before the
    // attempts to close begin.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // Escape and a direct reject() are tried in turn; neither may hide the form while the save is
    // pending.
    QTest::keyClick(f.form, Qt::Key_Escape);
    f.form->reject();
    QVERIFY(f.form->isVisible());
    f.server.release();
    QTRY_VERIFY(out->value);
    QCOMPARE(f.server.requestsTo("PATCH", kEstimates + u"/9"_s).size(), 1);
    const json::value body = *f.server.requestsTo("PATCH", kEstimates + u"/9"_s).at(0).json;
    QCOMPARE(asStr(member(body, "expirydate")), u"2027-01-15"_s);
}

// The class with Q_OBJECT is declared in a .cpp, so its generated moc code has to be included
// here, after the declaration.
QTEST_MAIN(EstimateFormTest)
#include "estimate_form_test.moc"
