/*
 * Checks the dialog that adds or edits a contact: its starting values, its checks before saving,
 * the company picker and the exact data it sends. A test registers the server's answers, shows the
 * dialog with open, fills fields found by object name and presses save. The outcome returned by
 * open stays without a value until the dialog ends, which is how a finished save is told from a
 * refused one. Fields and buttons are looked up inside form, so open has to come first.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "modules/crm/contacts/contact_form.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kContacts = u"/api/v1/crm/contacts"_s;
const QString kCompanyPick = u"/api/v1/crm/companies/pick"_s;

struct ContactFormFixture : CrmFormWindow {
    // A contact makes it an edit; without one the form adds a contact, and preset may supply the
    // company's id and name. By default the picker may not create companies.
    std::shared_ptr<Outcome<DialogEnd>> open(std::optional<json::object> contact = std::nullopt,
                                             std::optional<json::object> preset = std::nullopt,
                                             bool canCreateCompany = false)
    {
        return openForm(
            showContactForm(&window, repo, canCreateCompany, std::move(contact), std::move(preset)),
            u"contactForm"_s);
    }
    // Builds the object name from the key: "firstname" finds contact_firstname.
    QLineEdit *field(const char *key) const
    {
        return form->findChild<QLineEdit *>(u"contact_"_s + QString::fromLatin1(key));
    }
    QLineEdit *company() const { return form->findChild<QLineEdit *>(u"contactCompany"_s); }
    QCheckBox *check(const QString &name) const { return form->findChild<QCheckBox *>(name); }
    void save() const
    {
        pressButton(form->findChild<QAbstractButton *>(u"contactFormSave"_s), u"contactFormSave"_s);
    }
    // A click in the company field opens the picker. The wait stands in a lambda because the macro
    // leaves with a plain return, which a function returning a pointer can't contain. If the
    // dialog doesn't appear in time the test is marked failed and null comes back.
    QDialog *openPicker() const
    {
        QTest::mouseClick(company(), Qt::LeftButton, {}, company()->rect().center());
        QDialog *picker = nullptr;
        [&] { QTRY_VERIFY((picker = dialog(u"recordPicker"_s))); }();
        return picker;
    }
};

} // namespace

class ContactsFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { hideSnack(); }
    void presetCompanyNeedsNoPickAndBodyIsOrdered();
    void checksRunInOrder_data();
    void checksRunInOrder();
    void editPicksCompanyAndUpdates();
    void cancelledPickerKeepsTheCompany();
    void pickerCreatesOnlyWhenAllowed_data();
    void pickerCreatesOnlyWhenAllowed();
    void refusedSaveKeepsValues();
};

void ContactsFormTest::presetCompanyNeedsNoPickAndBodyIsOrdered()
{
    ContactFormFixture f;
    f.server.on("POST", kContacts, Reply::ok(json::object{{"id", 70}}));
    auto out = f.open(std::nullopt, json::object{{"id", 5}, {"name", "Biển Xanh"}});
    QCOMPARE(f.form->windowTitle(), u"Thêm liên hệ"_s);
    QCOMPARE(f.company()->text(), u"Biển Xanh"_s);
    // A new contact starts active and not as the main contact.
    QVERIFY(f.check(u"contactActive"_s)->isChecked());
    QVERIFY(!f.check(u"contactPrimary"_s)->isChecked());
    // The blanks around the name are there to be trimmed: the expected body has "Phạm" without
    // them.
    f.field("firstname")->setText(u" Phạm "_s);
    f.field("lastname")->setText(u"Thu Hà"_s);
    f.field("phone")->setText(u"0905 123 456"_s);
    f.field("title")->setText(u"Trưởng phòng kinh doanh"_s);
    f.check(u"contactPrimary"_s)->setChecked(true);
    f.save();
    // The first check waits until the dialog has ended, the second that it ended with a save.
    QTRY_VERIFY(out->value);
    QVERIFY(*out->value);
    // Compared as text, so the order of keys counts too. The untouched e-mail is sent as an empty
    // string, the company as the number 5 and both flags as booleans.
    const QString expected = u"{\"firstname\":\"Phạm\",\"lastname\":\"Thu Hà\",\"email\":\"\","
                             u"\"phone\":\"0905 123 456\",\"title\":\"Trưởng phòng kinh doanh\","
                             u"\"company_id\":5,\"is_primary\":true,\"is_active\":true}"_s;
    QCOMPARE(f.server.requestsTo("POST", kContacts).at(0).bodyText(), expected);
}

void ContactsFormTest::checksRunInOrder_data()
{
    QTest::addColumn<QString>("firstname");
    QTest::addColumn<bool>("withCompany");
    QTest::addColumn<QString>("notice");
    const QString noName = u"Vui lòng nhập họ."_s;
    const QString noCompany = u"Vui lòng chọn công ty cho liên hệ này."_s;
    // Both values are missing, and only the message about the name may show, which proves that the
    // name is checked before the company.
    QTest::newRow("blank name, no company: the name first") << u"  "_s << false << noName;
    QTest::newRow("blank name with a company") << u" "_s << true << noName;
    QTest::newRow("name, no company") << u"Hà"_s << false << noCompany;
}

void ContactsFormTest::checksRunInOrder()
{
    QFETCH(QString, firstname);
    QFETCH(bool, withCompany);
    QFETCH(QString, notice);
    ContactFormFixture f;
    // An edited contact without company: the hint shows and the save is refused.
    auto out = withCompany
                   ? f.open(std::nullopt, json::object{{"id", 5}, {"name", "Biển Xanh"}})
                   : f.open(json::object{{"id", 9}, {"firstname", "x"}, {"company_name", ""}});
    if (!withCompany) {
        QVERIFY(f.company()->text().isEmpty());
        QCOMPARE(f.company()->placeholderText(), u"Bấm để chọn công ty..."_s);
    }
    // Replaces the "x" of the edited contact too, so the row's value decides in both cases.
    f.field("firstname")->setText(firstname);
    f.save();
    QTRY_COMPARE(noticeText(), notice);
    QVERIFY(noticeIsError());
    QVERIFY(f.form->isVisible());
    // The checks run before anything is sent, so a refused form leaves no request at all.
    QVERIFY(f.server.requests().isEmpty());
    QVERIFY(!out->value);
}

void ContactsFormTest::editPicksCompanyAndUpdates()
{
    ContactFormFixture f;
    f.server.on("GET", kCompanyPick,
                Reply::ok(json::object{
                    {"items", json::array{json::object{{"id", 8}, {"name", "Sao Việt"}}}}}));
    f.server.on("PATCH", kContacts + u"/9"_s, Reply::ok(json::object{{"id", 9}}));
    // Id and main flag come as the strings "9" and "1", the active flag as the number 0. The form
    // must read them all, address the PATCH to /9 and send real booleans back. No company is
    // given, so the 8 in the body can only come from the picker.
    auto out = f.open(json::object{{"id", "9"},
                                   {"firstname", "Lê"},
                                   {"lastname", "Văn Nam"},
                                   {"email", "nam@saoviet.vn"},
                                   {"is_primary", "1"},
                                   {"is_active", 0}});
    QCOMPARE(f.form->windowTitle(), u"Sửa liên hệ"_s);
    QVERIFY(f.check(u"contactPrimary"_s)->isChecked());
    QVERIFY(!f.check(u"contactActive"_s)->isChecked());
    QDialog *picker = f.openPicker();
    // The picker opens before its rows have arrived, hence the second wait.
    QTRY_VERIFY(!CrmWindow::shown(picker, u"pickerRow"_s).isEmpty());
    pressButton(CrmWindow::shown(picker, u"pickerRow"_s).at(0), u"pickerRow"_s);
    QTRY_COMPARE(f.company()->text(), u"Sao Việt"_s);
    f.save();
    QTRY_VERIFY(out->value);
    QVERIFY(*out->value);
    const json::value body = *f.server.requestsTo("PATCH", kContacts + u"/9"_s).at(0).json;
    QCOMPARE(jsonText(member(body, "company_id")), QByteArray("8"));
    QCOMPARE(jsonText(member(body, "is_primary")), QByteArray("true"));
    QCOMPARE(jsonText(member(body, "is_active")), QByteArray("false"));
}

void ContactsFormTest::cancelledPickerKeepsTheCompany()
{
    ContactFormFixture f;
    f.server.on("GET", kCompanyPick, Reply::ok(json::object{{"items", json::array{}}}));
    f.open(json::object{{"id", 9}, {"company_id", 5}, {"company_name", "Biển Xanh"}});
    QDialog *picker = f.openPicker();
    // Closing the picker without a choice must leave the company as it was.
    picker->reject();
    QTRY_VERIFY(!f.dialog(u"recordPicker"_s));
    QCOMPARE(f.company()->text(), u"Biển Xanh"_s);
}

void ContactsFormTest::pickerCreatesOnlyWhenAllowed_data()
{
    QTest::addColumn<bool>("canCreate");
    QTest::newRow("allowed") << true;
    QTest::newRow("search only") << false;
}

void ContactsFormTest::pickerCreatesOnlyWhenAllowed()
{
    QFETCH(bool, canCreate);
    ContactFormFixture f;
    f.server.on("GET", kCompanyPick, Reply::ok(json::object{{"items", json::array{}}}));
    f.open(std::nullopt, std::nullopt, canCreate);
    QDialog *picker = f.openPicker();
    // The picker asks once on opening. Waiting for that request first makes the second one below
    // the answer to the typed text.
    QTRY_COMPARE(f.server.requestsTo("GET", kCompanyPick).size(), 1);
    QTest::keyClicks(picker->findChild<QLineEdit *>(u"pickerSearch"_s), u"Hai Van"_s);
    QTRY_COMPARE(f.server.requestsTo("GET", kCompanyPick).size(), 2);
    // The server finds no company either time, so the offer to create one depends on the
    // permission alone.
    QTRY_COMPARE(!CrmWindow::shown(picker, u"pickerCreate"_s).isEmpty(), canCreate);
}

void ContactsFormTest::refusedSaveKeepsValues()
{
    ContactFormFixture f;
    f.server.on("POST", kContacts, Reply::fail(u"Email đã tồn tại"_s));
    auto out = f.open(std::nullopt, json::object{{"id", 5}, {"name", "Biển Xanh"}});
    f.field("firstname")->setText(u"Phạm"_s);
    f.field("email")->setText(u"ha@bienxanh.vn"_s);
    f.save();
    QTRY_COMPARE(noticeText(), u"Email đã tồn tại"_s);
    // Waits until the button exists before the next line dereferences it, and then until it is
    // enabled again, which shows that the form can be saved once more.
    QTRY_VERIFY(f.form->findChild<QAbstractButton *>(u"contactFormSave"_s));
    QTRY_VERIFY(f.form->findChild<QAbstractButton *>(u"contactFormSave"_s)->isEnabled());
    QVERIFY(f.form->isVisible());
    QVERIFY(f.company()->isEnabled());
    QCOMPARE(f.field("email")->text(), u"ha@bienxanh.vn"_s);
    QCOMPARE(f.company()->text(), u"Biển Xanh"_s);
    // Still without a value: the refused save has not ended the dialog.
    QVERIFY(!out->value);
}

QTEST_MAIN(ContactsFormTest)
#include "contacts_form_test.moc"
