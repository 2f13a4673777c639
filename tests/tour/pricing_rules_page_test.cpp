/*
 * Checks the pricing rules page from its text helpers up to its add, edit and delete dialogs. The
 * static helpers are called directly with parsed JSON, while the other tests script the server's
 * replies, open the page and act through its widgets. For a save, the recorded request body is
 * compared with the expected JSON, since the form's job is to turn typed text into numbers, nulls
 * and omitted keys. Counting the GET requests shows whether the list was reloaded: a successful
 * write is followed by one, a refused write is not.
 */
#include "tour_sales_fixture.h"

#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "modules/tour/pricing/pricing_rules_page.h"
#include "support/json_text.h"

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

const QString kRules = u"/api/v1/tour/pricing-rules"_s;
const QStringList kPricingRights{u"tour.pricing.manage"_s};

// An active rule of +10% from 80 upwards with no upper threshold. Tests alter single fields of it,
// so changing a default here shifts the expected texts and bodies below.
json::object ruleRow(qint64 id, const char *name)
{
    return {{"id", id},
            {"name", name},
            {"tour_id", 3},
            {"tour_name", "Sa Pa 3N2Đ"},
            {"rule_type", "occupancy"},
            {"threshold_min", 80},
            {"threshold_max", nullptr},
            {"adjustment_type", "percent"},
            {"adjustment_value", 10},
            {"priority", 2},
            {"status", 1}};
}

// One answer carries both the rules and the tours for the form's drop-down. Only tours 3 and 8 are
// in it, which refusalKeepsTheForm uses by giving a rule tour 99.
Reply rulesReply(json::array rules)
{
    return Reply::ok(json::object{
        {"data", json::object{
                     {"rules", std::move(rules)},
                     {"tours", json::array{json::object{{"id", 3}, {"name", "Sa Pa 3N2Đ"}},
                                           json::object{{"id", 8}, {"name", "Hà Giang 4N3Đ"}}}}}}});
}

// Replies must be registered before open(), because the first load follows it.
struct RulesFixture : SalesFixture<TourPricingRulesPage> {
    void open(QStringList rights = kPricingRights)
    {
        SalesFixture::open(std::move(rights), u"admin/tour/pricing-rules"_s);
    }
    WebTable *list() const { return table(u"pricingRulesTable"_s); }
    void loaded(int rows) const { QTRY_VERIFY(list() && list()->rowCount() == rows); }
    // Null while no form is open, so the tests use it both to wait for the form and to see that it
    // has closed.
    QDialog *form() const { return dialog(u"pricingRuleForm"_s); }
};

} // namespace

class PricingRulesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numberText_data();
    void numberText();
    void texts_data();
    void texts();
    void rows();
    void newRuleWithNameOnly();
    void editSendsTypedValues_data();
    void editSendsTypedValues();
    void refusalKeepsTheForm();
    void deleteOnlyAfterYes();
    void withoutRightReadOnly();
};

// Numbers are shown in their shortest plain form: 10.0 becomes "10" and a text "7.50" becomes
// "7.5". The million row guards against exponent notation, since Qt's default formatting of that
// double would give "1e+06".
void PricingRulesPageTest::numberText_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("null") << QByteArray("null") << QString();
    QTest::newRow("10.0") << QByteArray("10.0") << u"10"_s;
    QTest::newRow("12.5") << QByteArray("12.5") << u"12.5"_s;
    QTest::newRow("0.1") << QByteArray("0.1") << u"0.1"_s;
    QTest::newRow("-50000") << QByteArray("-50000") << u"-50000"_s;
    QTest::newRow("text") << QByteArray(R"("7.50")") << u"7.5"_s;
    QTest::newRow("million") << QByteArray("1000000") << u"1000000"_s;
}

void PricingRulesPageTest::numberText()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);
    // The helper is static, so neither page nor server is needed. The value must be valid JSON
    // because the parse result is dereferenced unchecked.
    QCOMPARE(TourPricingRulesPage::_num(*parseJson(value)), expected);
}

// Each row gives a rule, its condition text, its adjustment text and whether the adjustment is
// shown in the danger colour.
void PricingRulesPageTest::texts_data()
{
    QTest::addColumn<QByteArray>("rule");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("adjustment");
    QTest::addColumn<bool>("red");
    QTest::newRow("occupancy from 80, +10%")
        << QByteArray(R"({"rule_type":"occupancy","threshold_min":80,"adjustment_type":"percent",)"
                      R"("adjustment_value":10})")
        << u"Tỉ lệ lấp đầy ≥ 80"_s << u"+10%"_s << false;
    // A lower threshold of 0 is still a threshold and is written out as "≥ 0"; only a missing or
    // null one is dropped. A negative amount keeps its own minus and turns red.
    QTest::newRow("days range, fixed cut")
        << QByteArray(R"({"rule_type":"days_before","threshold_min":0,"threshold_max":3.0,)"
                      R"("adjustment_type":"fixed","adjustment_value":-50000})")
        << u"Số ngày trước khởi hành ≥ 0 ≤ 3"_s << u"-50000"_s << true;
    // A rule type the page does not know takes the occupancy label. Zero gets no plus sign and
    // counts as not red.
    QTest::newRow("no thresholds, other type, 0%")
        << QByteArray(R"({"rule_type":"season","adjustment_type":"percent","adjustment_value":0})")
        << u"Tỉ lệ lấp đầy"_s << u"0%"_s << false;
    // With no rule type at all the label is again occupancy, and an upper threshold can stand
    // alone.
    QTest::newRow("fraction")
        << QByteArray(
               R"({"threshold_max":12.5,"adjustment_type":"percent","adjustment_value":7.5})")
        << u"Tỉ lệ lấp đầy ≤ 12.5"_s << u"+7.5%"_s << false;
}

void PricingRulesPageTest::texts()
{
    QFETCH(QByteArray, rule);
    QFETCH(QString, condition);
    QFETCH(QString, adjustment);
    QFETCH(bool, red);
    const json::object r = parseJson(rule)->as_object();
    QCOMPARE(TourPricingRulesPage::_condition(r), condition);
    QCOMPARE(TourPricingRulesPage::_adjustment(r), adjustment);
    QCOMPARE(TourPricingRulesPage::_adjustmentColor(r),
             red ? QColor(AppColor::danger) : QColor(AppColor::success));
}

void PricingRulesPageTest::rows()
{
    // A null tour with no name must read as every tour. The status is the text "0" here and the
    // number 1 in the other row, so both forms have to be understood.
    json::object everyTour = ruleRow(2, "Giảm giá phút chót");
    everyTour["tour_id"] = nullptr;
    everyTour.erase("tour_name");
    everyTour["status"] = "0";
    everyTour["adjustment_value"] = -15;
    RulesFixture f;
    f.server.on("GET", kRules, rulesReply(json::array{ruleRow(1, "Lấp đầy trên 80%"), everyTour}));
    f.open();
    f.loaded(2);
    WebTable *t = f.list();
    QCOMPARE(t->cellText(0, 1), u"Sa Pa 3N2Đ"_s);
    QCOMPARE(t->cellText(0, 2), u"Tỉ lệ lấp đầy ≥ 80"_s);
    QCOMPARE(t->cellText(0, 3), u"+10%"_s);
    QCOMPARE(t->cellText(0, 4), u"2"_s);
    QCOMPARE(t->cellText(0, 5), u"Đang dùng"_s);
    QCOMPARE(t->cellText(1, 1), u"Mọi tour"_s);
    QCOMPARE(t->cellText(1, 3), u"-15%"_s);
    QCOMPARE(t->cellText(1, 5), u"Ngừng"_s);
}

void PricingRulesPageTest::newRuleWithNameOnly()
{
    RulesFixture f;
    f.server.on("GET", kRules, rulesReply({}));
    f.server.on("POST", kRules, Reply::ok());
    f.open();
    // The first load is counted before anything is pressed, so that the second GET at the end can
    // only be the reload after saving.
    QTRY_COMPARE(f.count("GET", kRules), 1);
    f.press(u"addPricingRuleButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    QCOMPARE(form->windowTitle(), u"Thêm quy tắc"_s);
    // Saving with an empty name is stopped in the form: the message appears and no POST goes out.
    f.press(u"ruleFormSave"_s, form);
    QTRY_COMPARE(f.label(u"ruleFormMessage"_s, form), u"Tên quy tắc bắt buộc."_s);
    QCOMPARE(f.count("POST", kRules), 0);
    f.type(form, u"ruleName"_s, u"  Giảm giá phút chót "_s);
    f.press(u"ruleFormSave"_s, form);
    QTRY_COMPARE(f.count("POST", kRules), 1);
    // The rule applies to every tour, so the body has no tour_id key at all, while the empty
    // thresholds are sent as null. The name has lost its outer spaces. Adjustment is a decimal
    // (0.0) and priority a whole number (0); the comparison is on text, so key order and number
    // form count too.
    QCOMPARE(f.bodyOf("POST", kRules),
             uR"({"name":"Giảm giá phút chót","rule_type":"occupancy","threshold_min":null,)"
             uR"("threshold_max":null,"adjustment_type":"percent","adjustment_value":0.0,)"
             uR"("priority":0,"status":1})"_s);
    // The form closes once the save is accepted, and the list is then fetched again.
    QTRY_VERIFY(!f.form());
    QTRY_COMPARE(f.count("GET", kRules), 2);
}

void PricingRulesPageTest::editSendsTypedValues_data()
{
    QTest::addColumn<QString>("tour");       // the drop-down entry to pick
    QTest::addColumn<QString>("adjustType"); // the drop-down entry to pick
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("adjustment");
    QTest::addColumn<QString>("priority");
    QTest::addColumn<QString>("expected");
    // Thresholds that are empty or not a number ("tám mươi") both become null. A priority of "1.5"
    // is not a whole number and becomes 0, while the adjustment keeps its fraction. Choosing every
    // tour removes tour_id from the body.
    QTest::newRow("every tour, empty and unreadable range")
        << u"Mọi tour"_s << u"Phần trăm (%)"_s << QString() << u"tám mươi"_s << u"-12.5"_s
        << u"1.5"_s
        << uR"({"name":"Lấp đầy","rule_type":"occupancy","threshold_min":null,"threshold_max":null,)"
           uR"("adjustment_type":"percent","adjustment_value":-12.5,"priority":0,"status":1})"_s;
    // Outer spaces are ignored. Repeated dots group thousands, so "-1.500.000" is sent as
    // -1500000.0, yet the single dot in "90.5" stays a decimal point.
    QTest::newRow("another tour, fixed money")
        << u"Hà Giang 4N3Đ"_s << u"Số tiền cố định"_s << u" 50 "_s << u"90.5"_s << u"-1.500.000"_s
        << u" 3 "_s
        << uR"({"name":"Lấp đầy","tour_id":8,"rule_type":"occupancy","threshold_min":50.0,)"
           uR"("threshold_max":90.5,"adjustment_type":"fixed","adjustment_value":-1500000.0,)"
           uR"("priority":3,"status":1})"_s;
}

void PricingRulesPageTest::editSendsTypedValues()
{
    QFETCH(QString, tour);
    QFETCH(QString, adjustType);
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(QString, adjustment);
    QFETCH(QString, priority);
    QFETCH(QString, expected);
    json::object rule = ruleRow(6, "Lấp đầy");
    // Both thresholds start filled, so a null in the body proves that clearing or misspelling a
    // field replaces the old value. They also show the form's number format: 10.0 appears as "10".
    rule["threshold_min"] = 10.0;
    rule["threshold_max"] = 12.5;
    RulesFixture f;
    f.server.on("GET", kRules, rulesReply(json::array{rule}));
    f.server.on("PUT", kRules + u"/6"_s, Reply::ok());
    f.open();
    f.loaded(1);
    f.press(u"editPricingRuleButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    QCOMPARE(form->windowTitle(), u"Sửa quy tắc"_s);
    QCOMPARE(form->findChild<QLineEdit *>(u"ruleMin"_s)->text(), u"10"_s);
    QCOMPARE(form->findChild<QLineEdit *>(u"ruleMax"_s)->text(), u"12.5"_s);
    QCOMPARE(form->findChild<QComboBox *>(u"ruleTour"_s)->currentText(), u"Sa Pa 3N2Đ"_s);
    // Name, rule type and status are left alone, so in the expected body they must come back as
    // they were loaded.
    f.choose(form, u"ruleTour"_s, tour);
    f.choose(form, u"ruleAdjustmentType"_s, adjustType);
    f.type(form, u"ruleMin"_s, min);
    f.type(form, u"ruleMax"_s, max);
    f.type(form, u"ruleAdjustment"_s, adjustment);
    f.type(form, u"rulePriority"_s, priority);
    f.press(u"ruleFormSave"_s, form);
    QTRY_COMPARE(f.count("PUT", kRules + u"/6"_s), 1);
    QCOMPARE(f.bodyOf("PUT", kRules + u"/6"_s), expected);
    QTRY_VERIFY(!f.form());
    QTRY_COMPARE(f.count("GET", kRules), 2);
}

// Covers two things on one rule: values the form has no entry for must survive a save, and a
// refused save must lose nothing the user typed.
void PricingRulesPageTest::refusalKeepsTheForm()
{
    json::object rule = ruleRow(6, "Lễ 30/4");
    rule["tour_id"] = 99; // a tour the list no longer holds
    rule["tour_name"] = "Côn Đảo 3N2Đ";
    // Neither this type nor the adjustment type below is among the form's usual choices; both must
    // be sent back unchanged, not replaced by a default.
    rule["rule_type"] = "weekday";
    rule["adjustment_type"] = "per_pax";
    rule["status"] = 0;
    RulesFixture f;
    f.server.on("GET", kRules, rulesReply(json::array{rule}));
    f.server.on("PUT", kRules + u"/6"_s, Reply::fail(u"Trùng ưu tiên"_s));
    f.open();
    f.loaded(1);
    f.press(u"editPricingRuleButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    // Tour 99 is missing from the tours in the answer, so the name can only come from the rule
    // itself.
    QCOMPARE(form->findChild<QComboBox *>(u"ruleTour"_s)->currentText(), u"Côn Đảo 3N2Đ"_s);
    QVERIFY(!form->findChild<QCheckBox *>(u"ruleActive"_s)->isChecked());
    f.type(form, u"ruleName"_s, u"Lễ 30/4 – 1/5"_s);
    f.press(u"ruleFormSave"_s, form);
    QTRY_COMPARE(f.label(u"ruleFormMessage"_s, form), u"Trùng ưu tiên"_s);
    // Checked after the message has appeared, when the refusal has been handled, so a form that
    // closes on any answer would be noticed.
    QVERIFY(f.form());
    QCOMPARE(form->findChild<QLineEdit *>(u"ruleName"_s)->text(), u"Lễ 30/4 – 1/5"_s);
    const json::value body = *f.server.requestsTo("PUT", kRules + u"/6"_s).first().json;
    QCOMPARE(testjson::text(member(body, "tour_id")), u"99"_s);
    QCOMPARE(asStr(member(body, "rule_type")), u"weekday"_s);
    QCOMPARE(asStr(member(body, "adjustment_type")), u"per_pax"_s);
    QCOMPARE(testjson::text(member(body, "status")), u"0"_s);
    // A refused save changed nothing on the server, so the list is not fetched again.
    QCOMPARE(f.count("GET", kRules), 1);
}

void PricingRulesPageTest::deleteOnlyAfterYes()
{
    RulesFixture f;
    f.server.on("GET", kRules, rulesReply(json::array{ruleRow(6, "Lễ 30/4")}));
    // The two replies are used in turn: the first attempt to delete is refused, the second
    // accepted.
    f.server.on("DELETE", kRules + u"/6"_s, Reply::fail(u"Không xóa được"_s));
    f.server.on("DELETE", kRules + u"/6"_s, Reply::ok());
    f.open();
    f.loaded(1);
    // "Không" and Escape send nothing.
    for (const bool escape : {false, true}) {
        // The button has to be enabled as well as visible, or the press would do nothing and the
        // dialog would never come.
        QTRY_VERIFY(f.shown<QAbstractButton>(u"deletePricingRuleButton"_s) &&
                    f.shown<QAbstractButton>(u"deletePricingRuleButton"_s)->isEnabled());
        f.press(u"deletePricingRuleButton"_s);
        QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
        QDialog *ask = f.dialog(u"confirmDialog"_s);
        QCOMPARE(ask->windowTitle(), u"Xóa quy tắc"_s);
        QCOMPARE(ask->findChild<QLabel *>(u"confirmMessage"_s)->text(),
                 u"Xóa quy tắc \"Lễ 30/4\"?"_s);
        if (escape)
            QTest::keyClick(ask, Qt::Key_Escape);
        else
            f.press(u"confirmNo"_s, ask);
        QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    }
    // Read after both ways of declining, so one count covers the two.
    QCOMPARE(f.count("DELETE", kRules + u"/6"_s), 0);
    // The attempt number is also the total of DELETE requests expected so far, which shows that
    // one confirmation sends exactly one.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QTRY_VERIFY(f.shown<QAbstractButton>(u"deletePricingRuleButton"_s) &&
                    f.shown<QAbstractButton>(u"deletePricingRuleButton"_s)->isEnabled());
        f.press(u"deletePricingRuleButton"_s);
        QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
        f.press(u"confirmYes"_s, f.dialog(u"confirmDialog"_s));
        QTRY_COMPARE(f.count("DELETE", kRules + u"/6"_s), attempt);
        if (attempt == 1) {
            QTRY_COMPARE(f.label(u"errorText"_s), u"Không xóa được"_s);
            // After the refusal the list still stands from the first load; the second GET comes
            // only with the accepted attempt.
            QCOMPARE(f.count("GET", kRules), 1);
        }
    }
    QTRY_COMPARE(f.count("GET", kRules), 2);
    QTRY_VERIFY(!f.shown<QWidget>(u"errorCard"_s)); // a successful load clears it
}

void PricingRulesPageTest::withoutRightReadOnly()
{
    RulesFixture f;
    f.server.on("GET", kRules, rulesReply(json::array{ruleRow(6, "Lễ 30/4")}));
    f.open(QStringList{});
    f.loaded(1);
    QVERIFY(!f.shown<QAbstractButton>(u"addPricingRuleButton"_s));
    // Column 6 holds the row's actions. The list itself still loads without the right, but there
    // is nothing to press in it.
    QVERIFY(!f.list()->cellWidget(0, 6)->findChild<QAbstractButton *>());
}

QTEST_MAIN(PricingRulesPageTest)
#include "pricing_rules_page_test.moc"
