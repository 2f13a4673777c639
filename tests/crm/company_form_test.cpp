/*
 * Drives the company dialog, for new and existing companies, against a fake server and checks the
 * request it sends, its messages and how it closes. Opened without a record it creates with a POST
 * to the list path; opened with one it sends a PATCH to the path with that record's id. The
 * outcome returned by open() stays empty while the dialog is up and holds true after a successful
 * save. The staff names come from a separate lookup, so tests that depend on the assignee list
 * must wait for it to fill.
 */
#include "crm_test_fixture.h"

#include "core/kit/form_kit.h"
#include "modules/crm/companies/company_form.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kCompanies = u"/api/v1/crm/companies"_s;
const QString kLookups = u"/api/v1/crm/lookups"_s;

// With the leading dash, these two people make three entries in the assignee box. Ids 7 and 12 are
// the ones the tests compare against.
Reply staffReply()
{
    return Reply::ok(
        json::object{{"staff", json::array{json::object{{"id", 7}, {"name", "Nguyễn Thị Lan"}},
                                           json::object{{"id", 12}, {"name", "Trần Minh Quân"}}}}});
}

QStringList comboTexts(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The helpers reach into the current form, so open() has to be called before any of them.
struct FormFixture : CrmFormWindow {
    std::shared_ptr<Outcome<DialogEnd>> open(std::optional<json::object> company = std::nullopt)
    {
        return openForm(showCompanyForm(&window, repo, std::move(company)), u"companyForm"_s);
    }
    // Field names are the JSON key with a prefix: "vat_number" finds company_vat_number. An
    // unknown key gives null.
    QLineEdit *field(const char *key) const
    {
        return form->findChild<QLineEdit *>(u"company_"_s + QString::fromLatin1(key));
    }
    QComboBox *box(const QString &name) const { return form->findChild<QComboBox *>(name); }
    void save() const
    {
        pressButton(form->findChild<QAbstractButton *>(u"companyFormSave"_s), u"companyFormSave"_s);
    }
};

} // namespace

class CompanyFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void blankNameRefusedBeforeAnyRequest();
    void newCompanySendsEveryKeyInOrder();
    void unlistedAssigneeIsKeptAndSentBack();
    void refusedSaveKeepsEveryValue();
    void escapeIgnoredWhileSaving();
    void failedStaffLookupLeavesTheDash();
};

void CompanyFormTest::blankNameRefusedBeforeAnyRequest()
{
    FormFixture f;
    f.server.on("GET", kLookups, staffReply());
    f.open();
    QCOMPARE(f.form->windowTitle(), u"Thêm công ty"_s);
    f.field("name")->setText(u"   "_s);
    f.save();
    QTRY_COMPARE(noticeText(), u"Vui lòng nhập tên công ty."_s);
    QVERIFY(noticeIsError());
    // Checked after the notice has appeared, when the refusal has already been decided. A name of
    // blanks counts as empty.
    QVERIFY(f.server.requestsTo("POST", kCompanies).isEmpty());
    QVERIFY(f.form->isVisible());
}

void CompanyFormTest::newCompanySendsEveryKeyInOrder()
{
    FormFixture f;
    f.server.on("GET", kLookups, staffReply());
    f.server.on("POST", kCompanies, Reply::ok(json::object{{"id", 46}}));
    auto out = f.open();
    QCOMPARE(f.box(u"companyStatus"_s)->currentText(), u"Đang hoạt động"_s);
    f.field("name")->setText(u"  Công ty CP Sự kiện Sao Việt "_s);
    f.save();
    QTRY_VERIFY(out->value);
    QVERIFY(*out->value);
    // Compared as raw text, so it fixes the key order as well as the values. Untouched fields are
    // sent as empty text, the name is trimmed, and with nobody chosen assigned is 0.
    QCOMPARE(f.server.requestsTo("POST", kCompanies).at(0).bodyText(),
             uR"({"name":"Công ty CP Sự kiện Sao Việt","vat_number":"","phone":"","email":"",)"
             uR"("website":"","address":"","city":"","state":"","zip":"","country":"",)"
             uR"("status":true,"assigned":0})"_s);
}

void CompanyFormTest::unlistedAssigneeIsKeptAndSentBack()
{
    FormFixture f;
    f.server.on("GET", kLookups, staffReply());
    f.server.on("PATCH", kCompanies + u"/10"_s, Reply::ok(json::object{{"id", 10}}));
    // Saved active by this form, echoed as true.
    auto out = f.open(json::object{{"id", 10},
                                   {"name", "Biển Xanh"},
                                   {"phone", "0236"},
                                   {"status", true},
                                   {"assigned", "31"}});
    QCOMPARE(f.form->windowTitle(), u"Sửa công ty"_s);
    QComboBox *assignee = f.box(u"companyAssigned"_s);
    // Person 31 is not in the lookup, so the box gains an entry made from the id. Without it the
    // selection would fall to someone else or to the dash, and saving would lose the assignee.
    QTRY_COMPARE(comboTexts(assignee),
                 (QStringList{u"—"_s, u"Nguyễn Thị Lan"_s, u"Trần Minh Quân"_s, u"#31"_s}));
    QCOMPARE(assignee->currentText(), u"#31"_s);
    QCOMPARE(f.box(u"companyStatus"_s)->currentText(), u"Đang hoạt động"_s);
    f.save();
    QTRY_VERIFY(out->value);
    const json::value body = *f.server.requestsTo("PATCH", kCompanies + u"/10"_s).at(0).json;
    // The assignee arrived as the text "31" and goes back with the same id although the lookup
    // does not know it.
    QCOMPARE(jsonText(member(body, "assigned")), QByteArray("31"));
    QCOMPARE(jsonText(member(body, "status")), QByteArray("true"));
    QCOMPARE(asStr(member(body, "phone")), u"0236"_s);
}

void CompanyFormTest::refusedSaveKeepsEveryValue()
{
    FormFixture f;
    f.server.on("GET", kLookups, staffReply());
    f.server.on("POST", kCompanies, Reply::fail(u"Mã số thuế đã tồn tại"_s));
    auto out = f.open();
    // The names must be in the box before one can be chosen: the dash plus two people.
    QTRY_COMPARE(f.box(u"companyAssigned"_s)->count(), 3);
    f.field("name")->setText(u"Hải Vân"_s);
    f.field("vat_number")->setText(u"0401"_s);
    chooseText(f.box(u"companyAssigned"_s), u"companyAssigned"_s, u"Trần Minh Quân"_s);
    chooseText(f.box(u"companyStatus"_s), u"companyStatus"_s, u"Ngừng hoạt động"_s);
    f.save();
    QTRY_COMPARE(noticeText(), u"Mã số thuế đã tồn tại"_s);
    QVERIFY(f.form->isVisible());
    QTRY_VERIFY(f.form->findChild<QAbstractButton *>(u"companyFormSave"_s));
    // The button is looked up by name on each try, and it must become usable again so that the
    // user can correct the values and retry.
    QTRY_VERIFY(f.form->findChild<QAbstractButton *>(u"companyFormSave"_s)->isEnabled());
    QCOMPARE(f.field("name")->text(), u"Hải Vân"_s);
    QCOMPARE(f.field("vat_number")->text(), u"0401"_s);
    QCOMPARE(f.box(u"companyAssigned"_s)->currentText(), u"Trần Minh Quân"_s);
    QCOMPARE(f.box(u"companyStatus"_s)->currentText(), u"Ngừng hoạt động"_s);
    // Still empty, because a refused save does not close the dialog.
    QVERIFY(!out->value);
    const json::value body = *f.server.requestsTo("POST", kCompanies).at(0).json;
    QCOMPARE(jsonText(member(body, "status")), QByteArray("false"));
    // The request carries the id behind the chosen name, 12 for Trần Minh Quân, not the text in
    // the box.
    QCOMPARE(jsonText(member(body, "assigned")), QByteArray("12"));
}

void CompanyFormTest::escapeIgnoredWhileSaving()
{
    FormFixture f;
    f.server.on("GET", kLookups, staffReply());
    // The answer is held back, so the dialog remains in its saving state until release().
    f.server.on("POST", kCompanies, Reply::ok(json::object{{"id", 46}}).held());
    auto out = f.open();
    f.field("name")->setText(u"Hải Vân"_s);
    f.save();
    QTRY_COMPARE(f.server.requestsTo("POST", kCompanies).size(), 1);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTest::keyClick(f.form, Qt::Key_Escape);
    // Escape reaches a QDialog through reject(), so calling it directly also covers other ways of
    // dismissing the dialog. Closing now would lose the result of a save already sent.
    f.form->reject();
    QVERIFY(f.form->isVisible());
    QVERIFY(!f.form->findChild<QAbstractButton *>(u"companyFormCancel"_s)->isEnabled());
    f.server.release();
    // Once the answer arrives the dialog closes by itself and reports true.
    QTRY_VERIFY(out->value);
    QVERIFY(*out->value);
}

void CompanyFormTest::failedStaffLookupLeavesTheDash()
{
    FormFixture f;
    f.server.on("GET", kLookups, Reply::fail(u"Lỗi"_s, 500));
    f.open(json::object{{"id", 3}, {"name", "Sao Việt"}, {"assigned", 7}, {"status", 0}});
    QTRY_COMPARE(f.server.requestsTo("GET", kLookups).size(), 1);
    // Without the lookup even a listed person has no name, so assignee 7 shows as #7 and stays
    // selectable beside the dash.
    QCOMPARE(comboTexts(f.box(u"companyAssigned"_s)), (QStringList{u"—"_s, u"#7"_s}));
    QCOMPARE(f.box(u"companyStatus"_s)->currentText(), u"Ngừng hoạt động"_s);
    // The failed lookup raises no notice, and the form remains usable without the names.
    QVERIFY(noticeText().isEmpty());
}

QTEST_MAIN(CompanyFormTest)
#include "company_form_test.moc"
