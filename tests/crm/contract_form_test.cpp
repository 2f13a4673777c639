/*
 * Tests the contract form on its own, both for a new contract and for an existing one, by
 * comparing what it shows with the JSON it sends. The fixture opens the dialog over scripted
 * replies and returns an outcome that stays empty until the form has saved. Tests fill in fields,
 * press save, wait for the outcome and then read the recorded request. They also pin down how
 * typed amounts are read, which stored values survive an edit and how the form behaves when a save
 * is refused or still running.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "modules/crm/sales/contracts/contract_form.h"
#include "support/held_clock.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QCalendarWidget>
#include <QDate>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kContracts = u"/api/v1/crm/contracts"_s;
const QString kContractPick = u"/api/v1/crm/contacts/pick"_s;

// The default currency is the second in the list, so a form that simply took the first would be
// caught. Without currencies the key is still sent, as an empty array.
json::object contractLookups(bool withCurrencies = true)
{
    json::array currencies;
    if (withCurrencies)
        currencies = json::array{
            json::object{{"id", 1}, {"code", "VND"}, {"name", "Việt Nam Đồng"}, {"is_default", 0}},
            json::object{{"id", 2}, {"code", "USD"}, {"name", "US Dollar"}, {"is_default", 1}}};
    return {{"types", json::array{json::object{{"id", 1}, {"name", "Phân bổ phòng"}},
                                  json::object{{"id", 2}, {"name", "Tiệc cưới"}}}},
            {"currencies", std::move(currencies)}};
}

// The id is a parameter because the tests tell the row and its detail apart by it, 4 against 99.
json::object contractRecord(qint64 id)
{
    return {{"id", id},
            {"subject", "Phân bổ phòng 2026"},
            {"client_id", 101},
            {"client_name", "Lê Văn Hùng"},
            {"contract_type_id", 1},
            {"datestart", "2026-01-01"},
            {"dateend", "2026-12-31"},
            {"contract_value", 1500000},
            {"currency_id", 1},
            {"description", "40 phòng mỗi đêm"},
            {"content", "ĐIỀU 1."}};
}

using ContractFormOutcome = Outcome<std::optional<json::object>>;

struct ContractFormFixture : CrmFormWindow {
    // `contract` is the row being edited and `detail` the fuller answer for it. A row with an id
    // makes the form write to that id; without a row it creates a contract.
    std::shared_ptr<ContractFormOutcome> open(std::optional<json::object> contract = std::nullopt,
                                              std::optional<json::object> detail = std::nullopt,
                                              json::object lookups = contractLookups())
    {
        return openForm(savedAnswer(showContractForm(&window, repo, std::move(lookups),
                                                     std::move(contract), std::move(detail))),
                        u"contractForm"_s);
    }
    QLineEdit *edit(const QString &name) const { return find<QLineEdit>(name); }
    void save() const
    {
        pressButton(find<QAbstractButton>(u"contractFormSave"_s), u"contractFormSave"_s);
    }
    // The date fields are read-only, so a day has to go through the calendar. The pop-up must be
    // gone before this returns, or a second call could find the old picker in place of its own.
    void pickDay(const QString &field, QDate day) const
    {
        QTest::mouseClick(edit(field), Qt::LeftButton, {}, edit(field)->rect().center());
        QDialog *picker = nullptr;
        // On a timeout the macro returns only from the lambda, so the failure is recorded but
        // pickDay() itself goes on.
        [&] { QTRY_VERIFY((picker = form->findChild<QDialog *>(u"datePicker"_s))); }();
        picker->findChild<QCalendarWidget *>()->setSelectedDate(day);
        QTest::mouseClick(picker->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        [&] { QTRY_COMPARE(form->findChildren<QDialog *>(u"datePicker"_s).size(), 0); }();
    }
};

} // namespace

class ContractFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { hideSnack(); }
    void newContractStartsRefusesInOrderAndPosts();
    void typedValueIsReadAsMoney_data();
    void typedValueIsReadAsMoney();
    void editKeepsWhatTheLookupsDoNotList();
    void refusalKeepsTheFormAndSavingCannotBeDismissed();
};

void ContractFormTest::newContractStartsRefusesInOrderAndPosts()
{
    ContractFormFixture f;
    // Answers the client picker that opens further down with a single contact, so its first row is
    // known to be 105.
    f.server.on("GET", kContractPick,
                Reply::ok(json::object{{"items", json::array{json::object{
                                                     {"id", 105}, {"name", "Nguyễn Thị Lan"}}}}}));
    f.server.on("POST", kContracts, Reply::ok(json::object{{"id", 9}}));
    auto out = f.open();
    const QString today = localToday().toString(Qt::ISODate);
    QCOMPARE(f.form->windowTitle(), u"Tạo hợp đồng"_s);
    QCOMPARE(f.edit(u"contractStart"_s)->text(), today);
    QVERIFY(f.edit(u"contractStart"_s)->isReadOnly() && f.edit(u"contractEnd"_s)->isReadOnly());
    QCOMPARE(f.edit(u"contractEnd"_s)->text(), QString());
    QCOMPARE(f.edit(u"contractValue"_s)->text(), u"0.0"_s);
    // The type starts out with nothing chosen, while the currency starts on the one marked as
    // default, which is USD and not the first entry.
    QCOMPARE(f.shownIn(u"contractType"_s), QString());
    QCOMPARE(f.shownIn(u"contractCurrency"_s), u"USD — US Dollar"_s);
    QCOMPARE(f.edit(u"contractClient"_s)->placeholderText(), u"Chọn khách hàng"_s);

    // The subject is asked for before the client, and neither sends anything.
    f.edit(u"contractSubject"_s)->setText(u"   "_s);
    // The subject holds only spaces here, and that counts as missing.
    f.save();
    QTRY_COMPARE(noticeText(), u"Vui lòng nhập chủ đề."_s);
    QVERIFY(noticeIsError());
    f.edit(u"contractSubject"_s)->setText(u"  Tiệc cưới sảnh Ngọc Trai "_s);
    f.save();
    QTRY_COMPARE(noticeText(), u"Vui lòng chọn khách hàng."_s);
    // Checked after both refusals, so neither attempt has reached the server.
    QVERIFY(f.server.requestsTo("POST", kContracts).isEmpty());

    QTest::mouseClick(f.edit(u"contractClient"_s), Qt::LeftButton, {},
                      f.edit(u"contractClient"_s)->rect().center());
    QDialog *picker = nullptr;
    QTRY_VERIFY((picker = f.dialog(u"recordPicker"_s)));
    QCOMPARE(picker->windowTitle(), u"Chọn khách hàng"_s);
    // The rows come from a request of their own, so the picker can be open before it has any.
    QTRY_VERIFY(!CrmWindow::shown(picker, u"pickerRow"_s).isEmpty());
    pressButton(CrmWindow::shown(picker, u"pickerRow"_s).first(), u"pickerRow"_s);
    QTRY_COMPARE(f.edit(u"contractClient"_s)->text(), u"Nguyễn Thị Lan"_s);
    f.pickDay(u"contractEnd"_s, QDate(2027, 2, 14));
    QCOMPARE(f.edit(u"contractEnd"_s)->text(), u"2027-02-14"_s);
    f.choose(u"contractType"_s, u"Tiệc cưới"_s);
    // Dots here group thousands: this must be sent as 320000000.0, not as 320.
    f.edit(u"contractValue"_s)->setText(u"320.000.000"_s);
    f.find<QPlainTextEdit>(u"contractDescription"_s)->setPlainText(u" 45 bàn "_s);
    f.find<QPlainTextEdit>(u"contractContent"_s)->setPlainText(u"Điều 1.\nĐặt cọc 30%.\n"_s);
    f.save();
    QTRY_VERIFY(out->value);
    // The outer value says that the form has finished and the inner one holds the saved object,
    // hence the two dereferences.
    QCOMPARE(asInt(member(**out->value, "id")), std::optional<qint64>(9));
    // The whole body is compared as text, so the order of the keys, the ".0" of the amount and the
    // escaped line break count too. Subject, description and content lose their outer white space,
    // but the break inside the content stays. Client 105 comes from the picker, type 2 from the
    // chosen name and currency 2 from the default.
    QCOMPARE(f.sentBody("POST", kContracts),
             uR"({"subject":"Tiệc cưới sảnh Ngọc Trai","description":"45 bàn",)"
             uR"("content":"Điều 1.\u000aĐặt cọc 30%.","client_id":105,"contract_type_id":2,)"
             uR"("datestart":")"_s +
                 today +
                 uR"(","dateend":"2027-02-14","contract_value":320000000.0,"currency_id":2})"_s);
}

void ContractFormTest::typedValueIsReadAsMoney_data()
{
    // An empty `typed` means the field is left alone, which is why the blank case uses a space.
    // `sent` is JSON text, so that 0 and 0.0 would differ.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("untouched") << QString() << QByteArray("1500000.0");
    // A single comma is the decimal point, so "1,5" is one and a half.
    QTest::newRow("comma as the point") << u"1,5"_s << QByteArray("1.5");
    // A number can have only one decimal point, so the repeated dots are read as thousands groups.
    QTest::newRow("dot groups") << u"1.500.000"_s << QByteArray("1500000.0");
    QTest::newRow("comma groups") << u"1,500,000"_s << QByteArray("1500000.0");
    QTest::newRow("blank") << u" "_s << QByteArray("0.0");
    // Text that is no number doesn't stop the save; it goes out as zero, just like a blank field.
    QTest::newRow("no number") << u"một triệu"_s << QByteArray("0.0");
}

void ContractFormTest::typedValueIsReadAsMoney()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    ContractFormFixture f;
    f.server.on("PATCH", kContracts + u"/4"_s, Reply::ok(json::object{{"id", 4}}));
    auto out = f.open(contractRecord(4));
    QCOMPARE(f.form->windowTitle(), u"Sửa hợp đồng"_s);
    // The stored amount is the whole number 1500000; the field shows it with one decimal before
    // anything is typed.
    QCOMPARE(f.edit(u"contractValue"_s)->text(), u"1500000.0"_s);
    if (!typed.isEmpty())
        f.edit(u"contractValue"_s)->setText(typed);
    f.save();
    QTRY_VERIFY(out->value);
    const json::value body = *f.server.requestsTo("PATCH", kContracts + u"/4"_s).at(0).json;
    QCOMPARE(jsonText(member(body, "contract_value")), sent);
}

void ContractFormTest::editKeepsWhatTheLookupsDoNotList()
{
    ContractFormFixture f;
    f.server.on("PATCH", kContracts + u"/4"_s, Reply::ok(json::object{{"id", 4}}));
    json::object stored = contractRecord(99); // the row's id is the one written to
    // Neither type 7 nor currency 3 is in the lookups, so both boxes show nothing, yet saving must
    // send the same ids back and not clear them.
    stored["contract_type_id"] = 7;
    stored["currency_id"] = 3;
    // The amount is stored as text here; it must be shown unchanged and be sent as a number.
    stored["contract_value"] = "2500.5";
    stored["datestart"] = "";
    stored["subject"] = "Bản trong chi tiết";
    auto out = f.open(contractRecord(4), json::object{{"contract", stored}, {"public_url", "x"}});
    // Where the row and the detail differ, the detail fills the fields.
    QCOMPARE(f.edit(u"contractSubject"_s)->text(), u"Bản trong chi tiết"_s);
    QCOMPARE(f.shownIn(u"contractType"_s), QString());
    QCOMPARE(f.shownIn(u"contractCurrency"_s), QString());
    QCOMPARE(f.edit(u"contractValue"_s)->text(), u"2500.5"_s);
    // A blank stored start date is replaced by today's date.
    QCOMPARE(f.edit(u"contractStart"_s)->text(), localToday().toString(Qt::ISODate));
    QCOMPARE(f.find<QPlainTextEdit>(u"contractContent"_s)->toPlainText(), u"ĐIỀU 1."_s);
    f.save();
    QTRY_VERIFY(out->value);
    const json::value body = *f.server.requestsTo("PATCH", kContracts + u"/4"_s).at(0).json;
    QCOMPARE(asInt(member(body, "contract_type_id")), std::optional<qint64>(7));
    QCOMPARE(asInt(member(body, "currency_id")), std::optional<qint64>(3));
    QCOMPARE(jsonText(member(body, "contract_value")), QByteArray("2500.5"));

    // Without a type and without currencies both go as 0.
    ContractFormFixture g;
    // Only a POST is answered, because a detail without a row fills the fields but still counts as
    // a new contract.
    g.server.on("POST", kContracts, Reply::ok(json::object{{"id", 5}}));
    json::object chosen = contractRecord(0);
    chosen.erase("id");
    chosen.erase("contract_type_id");
    chosen.erase("currency_id");
    // With an empty currency list there is no default to fall back on, so the choice stays empty.
    auto made = g.open(std::nullopt, json::object{{"contract", chosen}}, contractLookups(false));
    QCOMPARE(g.form->windowTitle(), u"Tạo hợp đồng"_s);
    QCOMPARE(g.shownIn(u"contractCurrency"_s), QString());
    g.save();
    QTRY_VERIFY(made->value);
    const json::value created = *g.server.requestsTo("POST", kContracts).at(0).json;
    QCOMPARE(jsonText(member(created, "contract_type_id")), QByteArray("0"));
    QCOMPARE(jsonText(member(created, "currency_id")), QByteArray("0"));
}

void ContractFormTest::refusalKeepsTheFormAndSavingCannotBeDismissed()
{
    ContractFormFixture f;
    // The first save is refused and the second is accepted but held, so the form can be looked at
    // in both states.
    f.server.on("PATCH", kContracts + u"/4"_s, Reply::fail(u"Ngày kết thúc không hợp lệ"_s));
    f.server.on("PATCH", kContracts + u"/4"_s, Reply::ok(json::object{{"id", 4}}).held());
    auto out = f.open(contractRecord(4));
    f.edit(u"contractSubject"_s)->setText(u"Phân bổ phòng 2027"_s);
    f.save();
    QTRY_COMPARE(noticeText(), u"Ngày kết thúc không hợp lệ"_s);
    QVERIFY(noticeIsError());
    // After a refusal the dialog stays open and the outcome stays empty, so whoever waits for the
    // form isn't told of a save.
    QVERIFY(f.form->isVisible() && !out->value);
    QCOMPARE(f.edit(u"contractSubject"_s)->text(), u"Phân bổ phòng 2027"_s);
    // The refused save must free the button first, or the next press would have no effect.
    QTRY_VERIFY(f.find<QAbstractButton>(u"contractFormSave"_s)->isEnabled());

    f.save();
    QTRY_VERIFY(!f.find<QAbstractButton>(u"contractFormSave"_s)->isEnabled());
    QVERIFY(!f.find<QAbstractButton>(u"contractFormCancel"_s)->isEnabled());
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // Escape and a direct reject() are two ways to close the dialog. While the answer is held
    // neither may work, since the opener would then miss the result of a write already on its way.
    QTest::keyClick(f.form, Qt::Key_Escape);
    f.form->reject();
    QVERIFY(f.form->isVisible());
    f.server.release();
    QTRY_VERIFY(out->value);
    // The refused save and the held one; the attempts to close in between have sent nothing more.
    QCOMPARE(f.server.requestsTo("PATCH", kContracts + u"/4"_s).size(), 2);
}

QTEST_MAIN(ContractFormTest)
#include "contract_form_test.moc"
