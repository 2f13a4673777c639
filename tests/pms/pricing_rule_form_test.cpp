// The pricing rule form against the test server: how a new and an edited rule open, what a
// save sends for each rule type, the checks before it, failures, and how the page closes.

#include "pricing_test_desk.h"
#include "support/client_wait.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;
using namespace pricingtest;

namespace {

// Pushes PricingRuleFormPage onto a PricingDesk, fills it in through its named fields and compares
// the body the test server received, byte for byte, so the order of the keys counts too. Replies
// are queued per method and path before the form is used, and two replies for the same path are
// given in the order queued. The desk's closing record tells whether the form has closed and with
// what result. The last test starts from the rules page instead, to see what that page does once
// the form is gone.
QList<json::object> formTypes()
{
    return asList(json::value(roomTypes()));
}

// Replaces the content of a field as a user would. The Backspace after selectAll() matters when
// the new text is empty: no key is then sent, and the old text would otherwise stay. Latin-1 and
// UTF-8 bytes agree only for plain ASCII, so "Cuoi tuan" is typed key by key while "Hè" is
// inserted.
void typeInto(QWidget *form, const QString &name, const QString &text)
{
    QLineEdit *edit = nullptr;
    // The field may appear only after a type switch, hence the wait; its name is the failure
    // message, which tells the many calls apart.
    QTRY_VERIFY2((edit = shown<QLineEdit>(form, name)), qPrintable(name));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Key events carry only Latin-1 letters; other text arrives in one piece.
    if (text.toLatin1() == text.toUtf8())
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

} // namespace

class PricingRuleFormTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { hideSnack(); }

    // A new rule opens seasonal for all room types with priority 100 and 0 %; weekdays go in
    // ascending order, empty dates as null, and no active flag.
    void newSeasonalRule()
    {
        PricingDesk desk;
        // The new id in the answer is what makes the create count as done;
        // checksAndFailuresKeepTheForm() shows the result without it.
        desk.server.on("POST", rulesPath, Reply::ok(json::object{{"rule_id", 12}}));
        // std::nullopt in place of a stored rule opens the form for a new one.
        auto *form =
            new PricingRuleFormPage(desk.repo, formTypes(), std::nullopt, [] { return today; });
        desk.push(form);
        QTRY_COMPARE(textOf(form, u"ruleType"_s), u"Theo mùa"_s);
        QCOMPARE(textOf(form, u"ruleRoomType"_s), u"Tất cả loại phòng"_s);
        QCOMPARE(textOf(form, u"rulePriority"_s), u"100"_s);
        QCOMPARE(textOf(form, u"ruleValue"_s), u"0"_s);
        QCOMPARE(textOf(form, u"ruleAdjustmentType"_s), u"Phần trăm (%)"_s);
        QCOMPARE(textOf(form, u"ruleSeason"_s), u"Mùa thấp điểm"_s);
        QCOMPARE(textOf(form, u"ruleDateFrom"_s), u"Chọn ngày"_s);
        QVERIFY(!shown<QWidget>(form, u"ruleActive"_s));
        QCOMPARE(textOf(form, u"ruleSave"_s), u"Tạo quy tắc"_s);
        typeInto(form, u"ruleName"_s, u"  Cuoi tuan  "_s);
        // 2.5 is not a whole number, so the body below carries the default 100 and not a rounded
        // 2.
        typeInto(form, u"rulePriority"_s, u"2.5"_s);
        // A decimal comma is accepted: 12,5 is sent as the number 12.5.
        typeInto(form, u"ruleValue"_s, u"12,5"_s);
        choose(form, u"ruleRoomType"_s, u"Superior"_s);
        // Sunday is pressed before Monday, so days sent in the order of pressing would come out as
        // [7,1] and fail the comparison.
        press(form, u"ruleDay_7"_s);
        press(form, u"ruleDay_1"_s);
        press(form, u"ruleSave"_s);
        QTRY_VERIFY(desk.closing->closed);
        QCOMPARE(desk.closing->result, QVariant(true));
        QCOMPARE(noticeText(), u"Đã tạo quy tắc giá."_s);
        QCOMPARE(
            bodyText(desk.server.last()),
            QByteArray(R"({"hotel_id":5,"rule_name":"Cuoi tuan","room_type_id":2,)"
                       R"("rule_type":"seasonality","priority":100,"adjustment_type":"percentage",)"
                       R"("adjustment_value":12.5,"season_type":"low_season","date_from":null,)"
                       R"("date_to":null,"days_of_week":[1,7]})"));
    }

    // An edited rule: unknown type and season fall back, an unlisted room type keeps its own
    // entry and goes back; the occupancy inputs keep what was typed across type switches.
    void editedRuleFallsBackAndKeepsInputs()
    {
        PricingDesk desk;
        desk.server.on("PATCH", rulesPath + u"/8"_s, Reply::ok());
        // Each odd value here tests one fallback. "FIXED" does not match in upper case and opens
        // as a percentage, the flag 0 leaves the active box unchecked, and of the weekdays 3 and
        // 5.0 are taken as days 3 and 5.
        json::object stored{{"id", 8},
                            {"rule_name", "Cũ"},
                            {"rule_type", "weather"},
                            {"room_type_id", 9},
                            {"priority", 4},
                            {"adjustment_type", "FIXED"},
                            {"adjustment_value", 10},
                            {"is_active", 0},
                            {"conditions",
                             {{"season_type", "rainy"},
                              {"min", 12.5},
                              {"date_from", "2027-01-02"},
                              {"days_of_week", json::array{3, "x", 5.0}}}}};
        auto *form = new PricingRuleFormPage(desk.repo, formTypes(), stored, [] { return today; });
        desk.push(form);
        QTRY_COMPARE(textOf(form, u"ruleType"_s), u"Theo mùa"_s);
        QCOMPARE(textOf(form, u"ruleSeason"_s), u"Mùa thấp điểm"_s);
        // Room type 9 is not in formTypes(), so it is shown by its number; the save must send 9
        // back and not widen the rule to all room types.
        QCOMPARE(textOf(form, u"ruleRoomType"_s), u"#9"_s);
        QCOMPARE(textOf(form, u"ruleAdjustmentType"_s), u"Phần trăm (%)"_s);
        QCOMPARE(textOf(form, u"ruleValue"_s), u"10"_s);
        QCOMPARE(textOf(form, u"rulePriority"_s), u"4"_s);
        QCOMPARE(textOf(form, u"ruleDateFrom"_s), u"2027-01-02"_s);
        QVERIFY(shown<QAbstractButton>(form, u"ruleDay_3"_s)->isChecked());
        QVERIFY(shown<QAbstractButton>(form, u"ruleDay_5"_s)->isChecked());
        QVERIFY(!shown<QCheckBox>(form, u"ruleActive"_s)->isChecked());
        QCOMPARE(textOf(form, u"ruleSave"_s), u"Cập nhật"_s);

        choose(form, u"ruleType"_s, u"Công suất"_s);
        // The minimum comes from the stored conditions although the rule opened as seasonal; the
        // maximum is not stored and starts at 100.
        QTRY_COMPARE(textOf(form, u"ruleOccMin"_s), u"12.5"_s);
        QCOMPARE(textOf(form, u"ruleOccMax"_s), u"100"_s);
        typeInto(form, u"ruleOccMax"_s, u"95"_s);
        // Leaving the occupancy type and coming back must show the typed 95, not the starting 100.
        choose(form, u"ruleType"_s, u"Theo mùa"_s);
        QTRY_VERIFY(shown<QWidget>(form, u"ruleSeason"_s));
        choose(form, u"ruleType"_s, u"Công suất"_s);
        QTRY_COMPARE(textOf(form, u"ruleOccMax"_s), u"95"_s);
        // An emptied minimum passes the checks and is sent as 0.0.
        typeInto(form, u"ruleOccMin"_s, u""_s);
        pressButton(shown<QCheckBox>(form, u"ruleActive"_s), u"active"_s);
        press(form, u"ruleSave"_s);
        QTRY_VERIFY(desk.closing->closed);
        QCOMPARE(noticeText(), u"Đã cập nhật quy tắc giá."_s);
        // Only the fields of the chosen type are sent: the stored date_from and weekdays are
        // absent, since the rule is saved as occupancy.
        QCOMPARE(bodyText(desk.server.last()),
                 QByteArray(
                     R"({"hotel_id":5,"rule_name":"Cũ","room_type_id":9,)"
                     R"("rule_type":"occupancy","priority":4,"adjustment_type":"percentage",)"
                     R"("adjustment_value":10.0,"is_active":true,"occ_min":0.0,"occ_max":95.0})"));
    }

    void eventRule()
    {
        PricingDesk desk;
        desk.server.on("PATCH", rulesPath + u"/3"_s, Reply::ok());
        // The room type, priority and active flag are left out on purpose of this rule: they open
        // as all room types, 100 and active, and are sent as 0, 100 and true. The missing
        // event_end goes out as null.
        json::object stored{
            {"id", 3},
            {"rule_name", "Lễ"},
            {"rule_type", "custom_event"},
            {"adjustment_type", "fixed"},
            {"adjustment_value", -50000.5},
            {"conditions", {{"event_name", "Quốc khánh"}, {"event_start", "2027-09-01"}}}};
        auto *form = new PricingRuleFormPage(desk.repo, formTypes(), stored, [] { return today; });
        desk.push(form);
        QTRY_COMPARE(textOf(form, u"ruleEventName"_s), u"Quốc khánh"_s);
        QCOMPARE(textOf(form, u"ruleValue"_s), u"-50000.5"_s);
        QCOMPARE(textOf(form, u"ruleAdjustmentType"_s), u"Số tiền cố định"_s);
        QCOMPARE(textOf(form, u"ruleEventEnd"_s), u"Chọn ngày"_s);
        QVERIFY(shown<QCheckBox>(form, u"ruleActive"_s)->isChecked());
        press(form, u"ruleSave"_s);
        QTRY_VERIFY(desk.closing->closed);
        QCOMPARE(
            bodyText(desk.server.last()),
            QByteArray(R"({"hotel_id":5,"rule_name":"Lễ","room_type_id":0,)"
                       R"("rule_type":"custom_event","priority":100,"adjustment_type":"fixed",)"
                       R"("adjustment_value":-50000.5,"is_active":true,"event_name":"Quốc khánh",)"
                       R"("event_start":"2027-09-01","event_end":null})"));
    }

    // The checks before a save and a refusal keep the form; an answer without the new id may
    // have created the rule, so the form closes for the list to show it.
    void checksAndFailuresKeepTheForm()
    {
        PricingDesk desk;
        // The held reply keeps the first save under way until release(), which gives the checks
        // below time to see the saving state.
        desk.server.on("POST", rulesPath, Reply::fail(u"Trùng tên"_s).held());
        desk.server.on("POST", rulesPath, Reply::ok(json::object{}));
        auto *form =
            new PricingRuleFormPage(desk.repo, formTypes(), std::nullopt, [] { return today; });
        desk.push(form);
        typeInto(form, u"ruleName"_s, u"   "_s);
        press(form, u"ruleSave"_s);
        QTRY_COMPARE(noticeText(), u"Vui lòng nhập tên quy tắc."_s);
        typeInto(form, u"ruleName"_s, u"Hè"_s);
        typeInto(form, u"ruleValue"_s, u"abc"_s);
        press(form, u"ruleSave"_s);
        QTRY_COMPARE(noticeText(), u"Giá trị điều chỉnh phải là số."_s);
        // Both refused presses stopped at the form's own checks, so the server has seen nothing
        // yet.
        QVERIFY(desk.server.requests().isEmpty());
        typeInto(form, u"ruleValue"_s, u"-5"_s);
        press(form, u"ruleSave"_s);
        QTRY_COMPARE(desk.server.heldAnswers(), 1);
        QCOMPARE(form->findChild<WebButton *>(u"ruleSave"_s)->text(), u"Đang lưu…"_s);
        QCOMPARE(enabledOf(form, u"ruleSave"_s), std::optional<bool>(false));
        // Cancel is locked as well, so the form cannot be left while the outcome of the save is
        // still open.
        QCOMPARE(enabledOf(form, u"ruleCancel"_s), std::optional<bool>(false));
        desk.server.release();
        QTRY_COMPARE(noticeText(), u"Trùng tên"_s);
        QVERIFY(noticeIsError());
        QTRY_COMPARE(textOf(form, u"ruleSave"_s), u"Tạo quy tắc"_s);
        // After a refusal the typed value is still there and the button is back, so the same input
        // can be sent again.
        QCOMPARE(textOf(form, u"ruleValue"_s), u"-5"_s);
        press(form, u"ruleSave"_s);
        QTRY_VERIFY(desk.closing->closed);
        QCOMPARE(noticeText(), unreadableAnswerText() + u" Thay đổi có thể đã được lưu."_s);
        // The caller gets maybeSaved rather than true, so it can tell an uncertain save from a
        // sure one.
        QCOMPARE(formPageEnd(desk.closing->result).kind(), DialogEnd::maybeSaved);
        // One request per accepted press: neither the refusal nor the unreadable answer is sent
        // again by itself.
        QCOMPARE(desk.server.requests().size(), 2);
    }

    // The rules page reloads after a saved form and not after a cancelled one.
    void rulesPageReloadsAfterASave()
    {
        PricingDesk desk;
        desk.server.on(
            "GET", rulesPath,
            Reply::ok(rulesAnswer({rule(4, "Hè", "seasonality", {{"season_type", "holiday"}})})));
        desk.server.on("PATCH", rulesPath + u"/4"_s, Reply::ok());
        auto *page = desk.open();
        press(page, u"ruleEdit_4"_s);
        QWidget *form = nullptr;
        QTRY_VERIFY((form = qobject_cast<PricingRuleFormPage *>(desk.top())));
        QTRY_COMPARE(textOf(form, u"ruleSeason"_s), u"Lễ hội"_s);
        press(form, u"ruleCancel"_s);
        QTRY_VERIFY(desk.top() == page);
        // That no reload happened can be counted only after the client has settled; an earlier
        // count could miss a request still to come.
        QTRY_VERIFY(settledClient(desk.api));
        QCOMPARE(desk.server.requestsTo("GET", rulesPath).size(), 1);
        press(page, u"ruleEdit_4"_s);
        QTRY_VERIFY((form = qobject_cast<PricingRuleFormPage *>(desk.top())));
        press(form, u"ruleSave"_s);
        QTRY_VERIFY(desk.top() == page);
        QTRY_COMPARE(desk.server.requestsTo("GET", rulesPath).size(), 2);
        // Creating right after an edit must open an empty form, which the button's text shows: it
        // would read "Cập nhật" for a stored rule.
        press(page, u"pricingCreate"_s);
        QTRY_VERIFY((form = qobject_cast<PricingRuleFormPage *>(desk.top())));
        QTRY_COMPARE(textOf(form, u"ruleSave"_s), u"Tạo quy tắc"_s);
    }
};

QTEST_MAIN(PricingRuleFormTest)
#include "pricing_rule_form_test.moc"
