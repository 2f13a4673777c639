/*
 * Opens the detail page of company 12 on a page stack against a fake server and checks what it
 * shows, which actions it offers and which result it closes with. Most tests go through
 * CompanyDetailFixture, which queues the company's reply, opens the page and waits until the name
 * label is visible. The reply is built by companyAnswer, and tests replace parts of it to try odd
 * or absent values. A reload is seen as a second GET on the company's path, and the boolean given
 * on closing tells the opener whether anything changed. The deletion test builds its own stack
 * with the list page underneath, so that it can also see the list reload.
 */
#include "crm_test_fixture.h"

#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_table.h"
#include "modules/crm/companies/companies_page.h"
#include "modules/crm/companies/company_detail_page.h"
#include "modules/crm/contacts/contact_detail_page.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// The id in this path must match the 12 that the fixture passes to openCompanyDetail, or the
// queued reply would not meet the page's request.
const QString kCompany = u"/api/v1/crm/companies/12"_s;
const QStringList kAllRights{u"crm.companies.edit"_s, u"crm.companies.delete"_s,
                             u"crm.contacts.create"_s, u"crm.activities.manage"_s,
                             u"crm.contacts.edit"_s};

// website, state and zip are empty on purpose of the checks: an empty value is expected to read as
// a dash, and empty address parts are left out of the address line.
json::object companyRecord()
{
    return {{"id", 12},
            {"name", "ACME"},
            {"status", 1},
            {"vat_number", "0401234567"},
            {"phone", "0236 3822 111"},
            {"email", "info@acme.vn"},
            {"website", ""},
            {"address", "12 Bạch Đằng"},
            {"city", "Đà Nẵng"},
            {"state", ""},
            {"zip", ""},
            {"country", "Việt Nam"}};
}

// Mixes value types and leaves gaps that showsDetailsAndTables depends on. The estimate count and
// the first is_primary are text, while the second is_primary is a number. Only three of the seven
// counts are given, the second project has no progress, and there is no estimates list although
// its count is 2.
json::object companyAnswer(json::object company = companyRecord())
{
    return {{"company", std::move(company)},
            {"summary", json::object{{"invoiced", 15000000},
                                     {"paid", 12000000},
                                     {"outstanding", 3000000},
                                     {"expenses", 500000}}},
            {"counts", json::object{{"invoices", 3}, {"estimates", "2"}, {"projects", 1}}},
            {"contacts",
             json::array{json::object{{"id", 31},
                                      {"name", "Phạm Thu Hà"},
                                      {"email", "ha@acme.vn"},
                                      {"phone", ""},
                                      {"title", "Trưởng phòng"},
                                      {"is_primary", "1"}},
                         json::object{{"id", 32}, {"name", "Lê Văn Nam"}, {"is_primary", 0}}}},
            {"invoices", json::array{json::object{{"prefix", "INV-"},
                                                  {"number", "0042"},
                                                  {"date", "2025-03-07"},
                                                  {"total", 1500000},
                                                  {"status", "paid"}}}},
            {"projects", json::array{json::object{{"name", "Hội nghị"}, {"progress", 40}},
                                     json::object{{"name", "Gala"}}}},
            {"activities", json::array{}}};
}

// Keeps the page's closing result in closing, so a test can act on the page first and read the
// result afterwards. Helpers that go through page() need the page to be present.
struct CompanyDetailFixture : CrmDetailWindow {
    explicit CompanyDetailFixture(json::object answer = companyAnswer(),
                                  QStringList rights = kAllRights)
    {
        // Queued before the page is opened, because opening it starts the load.
        server.on("GET", kCompany, Reply::ok(std::move(answer)));
        // Opening is a coroutine that finishes only when the page closes, so it runs detached
        // while recordClosing stores its result.
        runDetached(recordClosing(
            openCompanyDetail(first, repo, ModuleContext({}, std::move(rights)), 12), closing));
        // page() is tested first because label() searches inside it and would otherwise use a null
        // pointer. On a timeout the macro records the failure and returns from the lambda only.
        [this] { QTRY_VERIFY(page() && label(u"companyName"_s)); }();
    }
    // Looked up afresh on each call, so it gives null before the page is on the stack and after it
    // has gone.
    CompanyDetailPage *page() const { return stack->findChild<CompanyDetailPage *>(); }
    // Several widgets reuse a name such as kvValue; passing in limits the search to one part of
    // the page. Hidden labels are skipped, and null means none is visible.
    QLabel *label(const QString &name, QWidget *in = nullptr) const
    {
        for (QLabel *l : (in ? in : page())->findChildren<QLabel *>(name))
            if (l->isVisible())
                return l;
        return nullptr;
    }
    QStringList texts(const QString &name) const { return visibleTexts(page(), name); }
    // Finds the table whether or not it is visible, unlike button(), which sees only shown ones.
    WebTable *table(const QString &name) const { return page()->findChild<WebTable *>(name); }
    QAbstractButton *button(const QString &name) const { return shown(page(), name).value(0); }
    void press(const QString &name) const { pressButton(button(name), name); }
    void tapContact(int row) const { tapTableRow(table(u"contactsTable"_s), row); }
    // 1 after opening and 2 after the first reload.
    qsizetype loads() const { return server.requestsTo("GET", kCompany).size(); }
    // The wait macro leaves by a return without a value, which a function returning a pointer
    // can't contain, so it sits in a lambda of its own. After a timeout the result is null and the
    // failure is already recorded.
    QDialog *awaitDialog(const QString &name) const
    {
        QDialog *d = nullptr;
        [&] { QTRY_VERIFY((d = dialog(name))); }();
        return d;
    }
};

// Reads the color set in the tile's palette, not the painted pixels.
QColor tileColor(QWidget *tile)
{
    return tile->palette().color(QPalette::Window);
}

} // namespace

class CompanyDetailPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, so a notice from one case is
    // dismissed before the next one starts.
    void cleanup() { hideSnack(); }
    void showsDetailsAndTables();
    void addressLine_data();
    void addressLine();
    void outstandingTile_data();
    void outstandingTile();
    void missingPartsReadAsEmpty();
    void closingResult_data();
    void closingResult();
    void withoutRightsContactsStillOpen();
    void deleteFromTheListClosesAndReloads();
    void aRunningDeleteHoldsEditAndDelete();
};

void CompanyDetailPageTest::showsDetailsAndTables()
{
    CompanyDetailFixture f;
    QCOMPARE(f.label(u"statusBadge"_s)->text(), u"Đang hoạt động"_s);
    // The first four values are tax number, phone, email and website, and the empty website shows
    // as a dash.
    QCOMPARE(f.texts(u"kvValue"_s).mid(0, 4),
             (QStringList{u"0401234567"_s, u"0236 3822 111"_s, u"info@acme.vn"_s, u"-"_s}));
    QCOMPARE(f.texts(u"statLabel"_s),
             (QStringList{u"Đã xuất hóa đơn"_s, u"Đã thu"_s, u"Còn nợ"_s, u"Chi phí"_s}));
    // The estimate count given as text reads as 2, and the four counts absent from the reply show
    // as 0 instead of dropping their chips.
    QCOMPARE(f.texts(u"countChip"_s).join(u'|'),
             u"Hóa đơn: 3|Báo giá: 2|Đề xuất: 0|Hợp đồng: 0|Dự án: 1|Chi phí: 0|Ghi có: 0"_s);
    WebTable *contacts = f.table(u"contactsTable"_s);
    QCOMPARE(contacts->rowCount(), 2);
    QCOMPARE(contacts->cellText(0, 0), u"Phạm Thu Hà"_s);
    // "1" as text still marks the main contact
    QCOMPARE(contacts->cellText(0, 4), u"Liên hệ chính"_s);
    QCOMPARE(contacts->cellText(1, 4), QString());
    // Prefix and number are joined as text, so the leading zeros of 0042 survive.
    QCOMPARE(f.table(u"invoicesTable"_s)->cellText(0, 0), u"INV-0042"_s);
    QCOMPARE(f.table(u"projectsTable"_s)->cellText(0, 3), u"40%"_s);
    // The second project carries no progress value and counts as 0%.
    QCOMPARE(f.table(u"projectsTable"_s)->cellText(1, 3), u"0%"_s);
    // The rows come from the estimates list, which the reply lacks, while the chip above shows 2
    // from the counts. The two are independent.
    QCOMPARE(f.table(u"estimatesTable"_s)->rowCount(), 0);
}

// Each row needs exactly five parts, since addressLine reads indexes 0 to 4. Empty parts vanish
// together with their separator: a street and a country give "12 Bạch Đằng, VN", and no parts at
// all give a dash.
void CompanyDetailPageTest::addressLine_data()
{
    QTest::addColumn<QStringList>("parts"); // address, city, state, zip, country
    QTest::addColumn<QString>("line");
    QTest::newRow("none") << QStringList{{}, {}, {}, {}, {}} << u"-"_s;
    QTest::newRow("address and country")
        << QStringList{u"12 Bạch Đằng"_s, {}, {}, {}, u"VN"_s} << u"12 Bạch Đằng, VN"_s;
    QTest::newRow("all five") << QStringList{u"1 Lê Lợi"_s, u"Huế"_s, u"TT-Huế"_s, u"530000"_s,
                                             u"VN"_s}
                              << u"1 Lê Lợi, Huế, TT-Huế, 530000, VN"_s;
}

void CompanyDetailPageTest::addressLine()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, line);
    json::object company = companyRecord();
    // Same order as the parts column, because both are walked with one index.
    const char *keys[] = {"address", "city", "state", "zip", "country"};
    for (int i = 0; i < 5; ++i)
        company[keys[i]] = toJson(parts.at(i));
    CompanyDetailFixture f(companyAnswer(company));
    // Other lines of the page also use the name kvValue, so the lookup is confined to the address
    // line.
    QWidget *address = f.page()->findChild<QWidget *>(u"addressLine"_s);
    QCOMPARE(f.label(u"kvValue"_s, address)->text(), line);
}

// Only an amount above zero gets the danger color; zero, a credit and an absent amount share the
// secondary one.
void CompanyDetailPageTest::outstandingTile_data()
{
    QTest::addColumn<QByteArray>("outstanding");
    QTest::addColumn<QColor>("color");
    QTest::newRow("owes") << QByteArray("3000000") << AppColor::danger;
    // Covers text and a fraction together: cut to a whole number, 0.5 would become 0 and the debt
    // would look settled.
    QTest::newRow("owes, as text") << QByteArray(R"("0.5")") << AppColor::danger;
    QTest::newRow("nothing") << QByteArray("0") << AppColor::secondary;
    QTest::newRow("credit") << QByteArray("-200") << AppColor::secondary;
    // An empty byte array means that the key is left out of the summary, not that it is sent
    // empty.
    QTest::newRow("missing") << QByteArray() << AppColor::secondary;
}

void CompanyDetailPageTest::outstandingTile()
{
    QFETCH(QByteArray, outstanding);
    QFETCH(QColor, color);
    json::object answer = companyAnswer();
    json::object summary{{"invoiced", 1}};
    if (!outstanding.isEmpty())
        summary["outstanding"] = *parseJson(outstanding);
    // Replaces the whole summary, so paid and expenses are absent as well, yet four tiles must
    // still appear.
    answer["summary"] = summary;
    CompanyDetailFixture f(answer);
    QList<QWidget *> tiles;
    for (QWidget *w : f.page()->findChildren<QWidget *>(u"statTile"_s))
        if (w->isVisible())
            tiles << w;
    // Must come before the at() calls, which require an index within the list. A wrong count ends
    // the test here.
    QCOMPARE(tiles.size(), 4);
    QCOMPARE(tileColor(tiles.at(0)), AppColor::info);
    QCOMPARE(tileColor(tiles.at(1)), AppColor::success);
    // The third tile is the outstanding amount; the other three keep their colors in every case.
    QCOMPARE(tileColor(tiles.at(2)), color);
    QCOMPARE(tileColor(tiles.at(3)), AppColor::warning);
}

void CompanyDetailPageTest::missingPartsReadAsEmpty()
{
    // counts is text where an object is expected and contacts is a number where a list is
    // expected. The summary and the other lists are absent. The page must still load, with zero
    // chips, empty tables and all four tiles.
    CompanyDetailFixture f(
        json::object{{"company", companyRecord()}, {"counts", "x"}, {"contacts", 5}});
    QCOMPARE(f.texts(u"countChip"_s).join(u'|'),
             u"Hóa đơn: 0|Báo giá: 0|Đề xuất: 0|Hợp đồng: 0|Dự án: 0|Chi phí: 0|Ghi có: 0"_s);
    QCOMPARE(f.table(u"contactsTable"_s)->rowCount(), 0);
    QCOMPARE(f.table(u"activitiesTable"_s)->rowCount(), 0);
    QCOMPARE(f.texts(u"statValue"_s).size(), 4);
}

// The result says whether the opener has something to reload. Edits to the company and changes to
// its contacts count, while a logged activity does not, even though the detail page reloads itself
// for it. The action text selects the branch in closingResult, and the empty one goes straight to
// the back button.
void CompanyDetailPageTest::closingResult_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("result");
    QTest::newRow("nothing") << QString() << false;
    QTest::newRow("logged an activity") << u"log"_s << false;
    QTest::newRow("edited the company") << u"edit"_s << true;
    QTest::newRow("added a contact") << u"addContact"_s << true;
    QTest::newRow("contact page reported a change") << u"contactChanged"_s << true;
    QTest::newRow("contact page unchanged") << u"contactUnchanged"_s << false;
}

void CompanyDetailPageTest::closingResult()
{
    QFETCH(QString, action);
    QFETCH(bool, result);
    CompanyDetailFixture f;
    if (action == u"log") {
        f.server.on("POST", u"/api/v1/crm/activities"_s, Reply::ok(json::object{{"id", 5}}));
        f.press(u"logActivityButton"_s);
        QDialog *form = f.awaitDialog(u"activityForm"_s);
        QCOMPARE(form->findChild<QLabel *>(u"crmChipText"_s)->text(), u"Công ty: ACME"_s);
        // The company is fixed when the form is opened from here: its chip shows no remove button.
        QVERIFY(CrmWindow::shown(form, u"crmChipRemove"_s).isEmpty());
        form->findChild<QLineEdit *>(u"activitySubject"_s)->setText(u"Gọi chào"_s);
        pressButton(form->findChild<QAbstractButton *>(u"activityFormSave"_s), u"save"_s);
        QTRY_COMPARE(noticeText(), u"Đã ghi hoạt động."_s);
        // The page reloads after logging, which is separate from the false result it later closes
        // with.
        QTRY_COMPARE(f.loads(), 2);
        const json::value body =
            *f.server.requestsTo("POST", u"/api/v1/crm/activities"_s).at(0).json;
        // The activity must be tied to this company by both type and id.
        QCOMPARE(asStr(member(body, "rel_type")), u"company"_s);
        QCOMPARE(jsonText(member(body, "rel_id")), QByteArray("12"));
    } else if (action == u"edit") {
        f.server.on("GET", u"/api/v1/crm/lookups"_s,
                    Reply::ok(json::object{{"staff", json::array{}}}));
        f.server.on("PATCH", kCompany, Reply::ok(json::object{{"id", 12}}));
        f.press(u"editButton"_s);
        QDialog *form = f.awaitDialog(u"companyForm"_s);
        QCOMPARE(form->findChild<QLineEdit *>(u"company_name"_s)->text(), u"ACME"_s);
        // Saved without changing a field. A successful save alone is enough for the page to reload
        // and to report a change.
        pressButton(form->findChild<QAbstractButton *>(u"companyFormSave"_s), u"save"_s);
        QTRY_COMPARE(f.loads(), 2);
    } else if (action == u"addContact") {
        f.server.on("POST", u"/api/v1/crm/contacts"_s, Reply::ok(json::object{{"id", 40}}));
        f.press(u"addContactButton"_s);
        QDialog *form = f.awaitDialog(u"contactForm"_s);
        QCOMPARE(form->findChild<QLineEdit *>(u"contactCompany"_s)->text(), u"ACME"_s);
        form->findChild<QLineEdit *>(u"contact_firstname"_s)->setText(u"Trần"_s);
        pressButton(form->findChild<QAbstractButton *>(u"contactFormSave"_s), u"save"_s);
        QTRY_COMPARE(f.loads(), 2);
        const json::value body = *f.server.requestsTo("POST", u"/api/v1/crm/contacts"_s).at(0).json;
        // The form takes the company from the page, and its id has to reach the request along with
        // the name shown in the form.
        QCOMPARE(jsonText(member(body, "company_id")), QByteArray("12"));
    } else if (action.startsWith(u"contact")) {
        const bool change = action == u"contactChanged";
        // One reply covers both loads of the contact when the case saves a change. Its id matches
        // the second contact in companyAnswer, which is row 1.
        f.server.on("GET", u"/api/v1/crm/contacts/32"_s,
                    Reply::ok(json::object{{"contact", json::object{{"id", 32},
                                                                    {"name", "Lê Văn Nam"},
                                                                    {"firstname", "Lê"},
                                                                    {"company_id", 12}}}}));
        f.server.on("PATCH", u"/api/v1/crm/contacts/32"_s, Reply::ok(json::object{{"id", 32}}));
        f.tapContact(1);
        ContactDetailPage *contact = nullptr;
        QTRY_VERIFY((contact = f.stack->findChild<ContactDetailPage *>()));
        // The edit button appears once the contact has loaded, so both cases wait for it before
        // going on.
        QTRY_VERIFY(!CrmWindow::shown(contact, u"editButton"_s).isEmpty());
        if (change) {
            pressButton(CrmWindow::shown(contact, u"editButton"_s).at(0), u"editButton"_s);
            QDialog *form = f.awaitDialog(u"contactForm"_s);
            pressButton(form->findChild<QAbstractButton *>(u"contactFormSave"_s), u"save"_s);
            // The second GET shows that the contact page has taken in the save. Closing it earlier
            // could miss the change it should report.
            QTRY_COMPARE(f.server.requestsTo("GET", u"/api/v1/crm/contacts/32"_s).size(), 2);
        }
        QVERIFY(f.stack->closeTopmost());
        // The stack's first page is not counted, so 1 means that the company page is on top again.
        QTRY_COMPARE(f.stack->pushedPages().size(), 1);
        // The company page loads again only if the contact page closed with a change.
        if (change)
            QTRY_COMPARE(f.loads(), 2);
    }
    pressButton(f.button(u"appBarBack"_s), u"appBarBack"_s);
    // The result is filled in when the page closes, so it is read only after this wait.
    QTRY_VERIFY(f.closing->closed);
    QCOMPARE(f.closing->result.toBool(), result);
}

void CompanyDetailPageTest::withoutRightsContactsStillOpen()
{
    // The empty list takes away every right, so the four action buttons are not shown. Contacts
    // can still be opened.
    CompanyDetailFixture f(companyAnswer(), {});
    for (const QString &name :
         {u"editButton"_s, u"deleteButton"_s, u"addContactButton"_s, u"logActivityButton"_s})
        QVERIFY2(!f.button(name), qPrintable(name));
    f.server.on("GET", u"/api/v1/crm/contacts/31"_s,
                Reply::ok(json::object{{"contact", json::object{{"id", 31}, {"name", "Hà"}}}}));
    f.tapContact(0);
    QTRY_VERIFY(f.stack->findChild<ContactDetailPage *>());
    QTRY_COMPARE(f.server.requestsTo("GET", u"/api/v1/crm/contacts/31"_s).size(), 1);
}

void CompanyDetailPageTest::deleteFromTheListClosesAndReloads()
{
    CrmWindow w;
    const QString list = u"/api/v1/crm/companies"_s;
    w.server.on("GET", list, pageReply(json::array{json::object{{"id", 12}, {"name", "ACME"}}}, 1));
    w.server.on("GET", kCompany, Reply::ok(companyAnswer()));
    // The two replies are used in this order: the first delete is refused and the second succeeds.
    w.server.on("DELETE", kCompany, Reply::fail(u"Công ty còn hóa đơn"_s));
    w.server.on("DELETE", kCompany, Reply::ok());
    // The stack is a local object and also a child of the window in w. Declared after w, it is
    // destroyed first and detaches itself, so the window does not try to delete it again.
    PageStack stack(&w.window);
    stack.resize(1200, 800);
    stack.show();
    // No opener is passed here, so the list page uses its own way of opening a company, which puts
    // the real detail page on this stack.
    auto *companies =
        new CompaniesPage(ModuleContext({}, kAllRights), u"admin/crm/companies"_s, w.repo);
    stack.setFirstPage(companies);
    WebTable *table = nullptr;
    QTRY_VERIFY((table = companies->findChild<WebTable *>(u"companiesTable"_s)));
    tapTableRow(table, 0);
    CompanyDetailPage *detail = nullptr;
    QTRY_VERIFY((detail = stack.findChild<CompanyDetailPage *>()));
    QTRY_VERIFY(!CrmWindow::shown(detail, u"deleteButton"_s).isEmpty());

    // Both attempts use the same detail page. After the refusal it must still be on the stack with
    // its delete button usable; after the success it closes itself.
    for (int attempt = 0; attempt < 2; ++attempt) {
        pressButton(CrmWindow::shown(detail, u"deleteButton"_s).at(0), u"deleteButton"_s);
        QDialog *confirm = nullptr;
        QTRY_VERIFY((confirm = w.dialog(u"confirmDialog"_s)));
        pressButton(confirm->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
        QTRY_COMPARE(w.server.requestsTo("DELETE", kCompany).size(), attempt + 1);
        if (attempt == 0) {
            QTRY_COMPARE(noticeText(), u"Công ty còn hóa đơn"_s);
            QCOMPARE(stack.pushedPages().size(), 1);
        }
    }
    QTRY_VERIFY(stack.pushedPages().isEmpty());
    QTRY_COMPARE(noticeText(), u"Đã xóa công ty."_s);
    // The list's first load plus the reload that follows the detail page closing after a delete.
    QTRY_COMPARE(w.server.requestsTo("GET", list).size(), 2);
}

void CompanyDetailPageTest::aRunningDeleteHoldsEditAndDelete()
{
    CompanyDetailFixture f;
    // The held reply keeps the delete unanswered until release(), which gives the test time to
    // look at the page in between.
    f.server.on("DELETE", kCompany, Reply::fail(u"Công ty còn hóa đơn"_s).held());
    f.press(u"deleteButton"_s);
    QDialog *confirm = f.awaitDialog(u"confirmDialog"_s);
    pressButton(confirm->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    // Waits until the server holds the answer, so the checks below run while the delete is under
    // way.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.server.requestsTo("DELETE", kCompany).size(), 1);
    // While it runs neither a second delete nor an edit of the same company can start.
    QVERIFY(!f.button(u"deleteButton"_s)->isEnabled());
    QVERIFY(!f.button(u"editButton"_s)->isEnabled());
    // Clicks the disabled button directly; no second question may appear.
    QTest::mouseClick(f.button(u"deleteButton"_s), Qt::LeftButton);
    QVERIFY(!f.dialog(u"confirmDialog"_s));
    f.server.release();
    QTRY_COMPARE(noticeText(), u"Công ty còn hóa đơn"_s);
    // A refused delete must free both buttons again, or the page could be left without them.
    QTRY_VERIFY(f.button(u"deleteButton"_s)->isEnabled() && f.button(u"editButton"_s)->isEnabled());
    QCOMPARE(f.server.requestsTo("DELETE", kCompany).size(), 1);
}

QTEST_MAIN(CompanyDetailPageTest)
#include "company_detail_page_test.moc"
