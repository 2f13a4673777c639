/*
 * Checks the contacts list: the queries it sends, what its rows show, which buttons depend on
 * rights, and when it loads again. ContactsFixture puts the page into a page stack; tests register
 * the server's answers right after building it, before their first wait. A visible table means
 * that a list has arrived. Reloads are detected by counting the list's GETs: one for opening the
 * page and one more for each search, page change, filter or successful change. An answer
 * registered once serves repeated requests, while two for the same address are used in turn.
 */
#include "crm_test_fixture.h"
#include "support/round_trip.h"

#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/web_table.h"
#include "modules/crm/contacts/contact_detail_page.h"
#include "modules/crm/contacts/contacts_page.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kContacts = u"/api/v1/crm/contacts"_s;
const QString kCompanyPick = u"/api/v1/crm/companies/pick"_s;
const QStringList kAllRights{u"crm.contacts.create"_s, u"crm.contacts.edit"_s,
                             u"crm.contacts.delete"_s};
using Query = QList<QPair<QString, QString>>;

// The main contact flag is a free JSON value, so a row can carry it as a number, a string or a
// boolean. The company's id stays 5 whatever name is passed.
json::object contactRow(qint64 id, const char *name, const char *company = "Biển Xanh",
                        json::value primary = 0)
{
    return {{"id", id},
            {"name", name},
            {"firstname", name},
            {"company_id", 5},
            {"company_name", company},
            {"email", "ha@bienxanh.vn"},
            {"phone", "0905 123 456"},
            {"is_primary", primary}};
}

// Ids run on from firstId: contactRows(20) gives 1 to 20.
json::array contactRows(qint64 count, qint64 firstId = 1)
{
    json::array rows;
    for (qint64 i = 0; i < count; ++i)
        rows.push_back(contactRow(firstId + i, "Phạm Thu Hà"));
    return rows;
}

// The only company on offer has id 5, the value the filter and the form are later expected to
// send.
Reply companyPick()
{
    return Reply::ok(
        json::object{{"items", json::array{json::object{{"id", 5}, {"name", "Biển Xanh"}}}}});
}

struct ContactsFixture : CrmWindow {
    explicit ContactsFixture(QStringList rights = kAllRights)
    {
        stack = new PageStack(&window);
        stack->resize(1200, 800);
        stack->show();
        page =
            new ContactsPage(ModuleContext({}, std::move(rights)), u"admin/crm/contacts"_s, repo);
        stack->setFirstPage(page);
    }
    WebTable *table() const { return visibleTable(page, u"contactsTable"_s); }
    QString label(const QString &name) const { return visibleTexts(page, name).value(0); }
    // The index counts the visible buttons of that name from 0, so 1 means the second row's button
    // when each row has one. Beyond the last it gives null.
    QAbstractButton *button(const QString &name, int index = 0) const
    {
        return shown(page, name).value(index);
    }
    void press(const QString &name, int index = 0) const { pressButton(button(name, index), name); }
    void tapRow(int row) const { tapTableRow(table(), row); }
    // Setting the text alone isn't what starts the search here; the Return key submits it.
    void search(const QString &text) const
    {
        auto *box = page->findChild<QLineEdit *>(u"contactSearch"_s);
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Opens the picker, waits for its rows and presses the one with exactly this text. It returns
    // straight after the press, as the picker may close and take its rows along. If no row
    // matches, nothing is pressed and the caller's wait for the next list fails.
    void filterBy(const QString &company) const
    {
        press(u"filterCompanyButton"_s);
        QDialog *picker = nullptr;
        [&] { QTRY_VERIFY((picker = dialog(u"recordPicker"_s))); }();
        [&] { QTRY_VERIFY(!shown<QPushButton>(picker, u"pickerRow"_s).isEmpty()); }();
        for (QPushButton *row : shown<QPushButton>(picker, u"pickerRow"_s))
            if (row->text() == company)
                return pressButton(row, u"pickerRow"_s);
    }
    // Each call returns the list requests made up to then, oldest first.
    QList<RecordedRequest> lists() const { return server.requestsTo("GET", kContacts); }

    PageStack *stack = nullptr;
    ContactsPage *page = nullptr;
};

} // namespace

class ContactsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { hideSnack(); }
    void filterAndSearchCombine();
    void formFromFilteredListStartsWithTheCompany();
    void rowsShowCompanyAndMainContact();
    void withoutRightsRowsStillOpen();
    void detailPageReportsBack_data();
    void detailPageReportsBack();
    void deleteAfterConfirmation_data();
    void deleteAfterConfirmation();
    void olderAnswerIsDropped();
    void failedLoadShowsTheMessage();
};

void ContactsPageTest::filterAndSearchCombine()
{
    ContactsFixture f;
    // 45 contacts at 20 a page make three pages, so the next button is still enabled on the
    // second.
    f.server.on("GET", kContacts, pageReply(contactRows(20), 45));
    f.server.on("GET", kCompanyPick, companyPick());
    QTRY_VERIFY(f.table());
    QCOMPARE(f.lists().at(0).query, (Query{{u"page"_s, u"1"_s}}));

    // The blanks around the text must not reach the server: "  Hà " is sent as "Hà".
    f.search(u"  Hà "_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.lists().last().query, (Query{{u"page"_s, u"1"_s}, {u"q"_s, u"Hà"_s}}));
    // The button has to be there and enabled before it can be pressed, which is so once the answer
    // to the search has been shown.
    QTRY_VERIFY(f.button(u"nextPageButton"_s) && f.button(u"nextPageButton"_s)->isEnabled());
    f.press(u"nextPageButton"_s);
    QTRY_COMPARE(f.lists().size(), 3);
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"2"_s);

    // The list stands on page 2 now. A new filter must go back to page 1 and keep the search text.
    f.filterBy(u"Biển Xanh"_s);
    QTRY_COMPARE(f.lists().size(), 4);
    QCOMPARE(f.lists().last().query,
             (Query{{u"page"_s, u"1"_s}, {u"q"_s, u"Hà"_s}, {u"company_id"_s, u"5"_s}}));
    // While a company is chosen, its chip takes the place of the filter button.
    QTRY_VERIFY(!f.button(u"filterCompanyButton"_s));
    QCOMPARE(f.label(u"crmChipText"_s), u"Biển Xanh"_s);
    QTRY_VERIFY(f.button(u"nextPageButton"_s) && f.button(u"nextPageButton"_s)->isEnabled());
    // Turning the page keeps both the search and the company.
    f.press(u"nextPageButton"_s);
    QTRY_COMPARE(f.lists().size(), 5);
    QCOMPARE(f.lists().last().query,
             (Query{{u"page"_s, u"2"_s}, {u"q"_s, u"Hà"_s}, {u"company_id"_s, u"5"_s}}));

    // Taking the filter off starts again from the first page.
    f.press(u"crmChipRemove"_s);
    QTRY_COMPARE(f.lists().size(), 6);
    QCOMPARE(f.lists().last().query, (Query{{u"page"_s, u"1"_s}, {u"q"_s, u"Hà"_s}}));
    QTRY_VERIFY(f.button(u"filterCompanyButton"_s));
}

void ContactsPageTest::formFromFilteredListStartsWithTheCompany()
{
    ContactsFixture f;
    f.server.on("GET", kContacts, pageReply(contactRows(1), 1));
    f.server.on("GET", kCompanyPick, companyPick());
    f.server.on("POST", kContacts, Reply::ok(json::object{{"id", 77}}));
    QTRY_VERIFY(f.table());
    f.filterBy(u"Biển Xanh"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    // The form gets the company the list is filtered by, so a first name is all it needs to be
    // saved.
    f.press(u"addContactButton"_s);
    QDialog *form = nullptr;
    QTRY_VERIFY((form = f.dialog(u"contactForm"_s)));
    QCOMPARE(form->findChild<QLineEdit *>(u"contactCompany"_s)->text(), u"Biển Xanh"_s);
    form->findChild<QLineEdit *>(u"contact_firstname"_s)->setText(u"Phạm"_s);
    pressButton(form->findChild<QAbstractButton *>(u"contactFormSave"_s), u"contactFormSave"_s);
    // Third list: the first came with opening, the second with the filter, this one follows the
    // save and must still carry the filter.
    QTRY_COMPARE(f.lists().size(), 3);
    QCOMPARE(jsonText(member(*f.server.requestsTo("POST", kContacts).at(0).json, "company_id")),
             QByteArray("5"));
    QCOMPARE(f.lists().last().queryValue(u"company_id"_s), u"5"_s);
}

void ContactsPageTest::rowsShowCompanyAndMainContact()
{
    ContactsFixture f;
    // The first three rows mark the main contact as 1, "1" and true, which must all count; the
    // last sends 0. The first row's empty company name is shown as a dash.
    f.server.on("GET", kContacts,
                pageReply(json::array{contactRow(1, "Phạm Thu Hà", "", 1),
                                      contactRow(2, "Lê Văn Nam", "Sao Việt", "1"),
                                      contactRow(3, "Trần An", "Sao Việt", true),
                                      contactRow(4, "Đỗ Minh", "Sao Việt", 0)},
                          4));
    QTRY_VERIFY(f.table());
    WebTable *t = f.table();
    QCOMPARE(t->cellText(0, 0), u"Phạm Thu Hà"_s);
    QCOMPARE(t->cellText(0, 1), u"-"_s);
    QCOMPARE(t->cellText(1, 1), u"Sao Việt"_s);
    // The main contact's mark is painted, read by its name.
    for (int row = 0; row < 4; ++row)
        QCOMPARE(t->cellText(row, 4), row < 3 ? u"Liên hệ chính"_s : QString());
}

void ContactsPageTest::withoutRightsRowsStillOpen()
{
    // The empty list replaces the default of all rights.
    ContactsFixture f(QStringList{});
    f.server.on("GET", kContacts, pageReply(json::array{contactRow(31, "Phạm Thu Hà")}, 1));
    // This answer holds only the contact, without counts or activities.
    f.server.on("GET", kContacts + u"/31"_s,
                Reply::ok(json::object{{"contact", contactRow(31, "Phạm Thu Hà")}}));
    QTRY_VERIFY(f.table());
    QVERIFY(!f.button(u"editContactButton"_s));
    QVERIFY(!f.button(u"deleteContactButton"_s));
    QVERIFY(!f.button(u"addContactButton"_s));
    // Opening a contact needs no right: the tap still pushes the detail page, which loads the
    // record once.
    f.tapRow(0);
    QTRY_VERIFY(f.stack->findChild<ContactDetailPage *>());
    QTRY_COMPARE(f.server.requestsTo("GET", kContacts + u"/31"_s).size(), 1);
}

void ContactsPageTest::detailPageReportsBack_data()
{
    QTest::addColumn<bool>("edited");
    QTest::newRow("closed unchanged: no reload") << false;
    QTest::newRow("edited there: reload") << true;
}

void ContactsPageTest::detailPageReportsBack()
{
    QFETCH(bool, edited);
    ContactsFixture f(kAllRights);
    f.server.on("GET", kContacts, pageReply(json::array{contactRow(31, "Phạm Thu Hà")}, 1));
    f.server.on("GET", kContacts + u"/31"_s,
                Reply::ok(json::object{{"contact", contactRow(31, "Phạm Thu Hà")}}));
    f.server.on("PATCH", kContacts + u"/31"_s, Reply::ok(json::object{{"id", 31}}));
    QTRY_VERIFY(f.table());
    f.tapRow(0);
    ContactDetailPage *detail = nullptr;
    QTRY_VERIFY((detail = f.stack->findChild<ContactDetailPage *>()));
    // The edit button shows when the detail page has its contact, so pressing it earlier would
    // find nothing.
    QTRY_VERIFY(!CrmWindow::shown(detail, u"editButton"_s).isEmpty());
    if (edited) {
        pressButton(CrmWindow::shown(detail, u"editButton"_s).at(0), u"editButton"_s);
        QDialog *form = nullptr;
        QTRY_VERIFY((form = f.dialog(u"contactForm"_s)));
        pressButton(form->findChild<QAbstractButton *>(u"contactFormSave"_s), u"save"_s);
        // The second load of the detail page shows that the save went through; only then is the
        // page closed.
        QTRY_COMPARE(f.server.requestsTo("GET", kContacts + u"/31"_s).size(), 2);
    }
    QVERIFY(f.stack->closeTopmost());
    QTRY_VERIFY(f.stack->pushedPages().isEmpty());
    // A reload that should happen can be waited for, but one that should not happen can't. The
    // exact count is therefore taken after a further round trip, when a needless request would
    // show: 2 after an edit, otherwise 1.
    if (edited)
        QTRY_COMPARE(f.lists().size(), 2);
    roundTrip(f);
    QCOMPARE(f.lists().size(), edited ? 2 : 1);
}

void ContactsPageTest::deleteAfterConfirmation_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("deleted: notice and reload") << false;
    QTest::newRow("refused: error notice, no reload") << true;
}

void ContactsPageTest::deleteAfterConfirmation()
{
    QFETCH(bool, fails);
    ContactsFixture f;
    // Two rows, so that pressing the second row's button proves that the question and the DELETE
    // use that row's contact, id 9, and not the first one.
    f.server.on(
        "GET", kContacts,
        pageReply(json::array{contactRow(8, "Lê Văn Nam"), contactRow(9, "Phạm Thu Hà")}, 2));
    f.server.on("DELETE", kContacts + u"/9"_s,
                fails ? Reply::fail(u"Liên hệ còn hóa đơn"_s) : Reply::ok(nullptr));
    QTRY_VERIFY(f.table());
    f.press(u"deleteContactButton"_s, 1);
    QDialog *confirm = nullptr;
    QTRY_VERIFY((confirm = f.dialog(u"confirmDialog"_s)));
    // The question is searched for among all labels of the dialog and must name the contact to be
    // deleted.
    bool asked = false;
    for (QLabel *l : confirm->findChildren<QLabel *>())
        asked = asked || l->text() == u"Xóa liên hệ \"Phạm Thu Hà\"?";
    QVERIFY(asked);
    pressButton(confirm->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    // A refusal is shown in the server's own words, as an error, and the list isn't loaded again.
    QTRY_COMPARE(noticeText(), fails ? u"Liên hệ còn hóa đơn"_s : u"Đã xóa liên hệ."_s);
    QCOMPARE(noticeIsError(), fails);
    QTRY_COMPARE(f.lists().size(), fails ? 1 : 2);
    QVERIFY(f.stack->pushedPages().isEmpty());
}

void ContactsPageTest::olderAnswerIsDropped()
{
    ContactsFixture f;
    // The answer to the first load is held back at the server while the search gets the second one
    // at once.
    f.server.on("GET", kContacts, pageReply(json::array{contactRow(1, "Cũ")}, 1).held());
    f.server.on("GET", kContacts, pageReply(json::array{contactRow(2, "Mới")}, 1));
    // The first request must have taken the held answer before the search starts, or the two
    // answers would be swapped.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    f.search(u"Mới"_s);
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->cellText(0, 0), u"Mới"_s);
    // The older answer comes last.
    f.server.release();
    // Waits until the late answer has come in as well. Without this the last check could run
    // before the old row had any chance to replace the new one.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.table()->cellText(0, 0), u"Mới"_s);
}

void ContactsPageTest::failedLoadShowsTheMessage()
{
    ContactsFixture f;
    // The first load takes the refusal and the reload button gets the empty list.
    f.server.on("GET", kContacts, Reply::fail(u"Không có quyền"_s, 403));
    f.server.on("GET", kContacts, pageReply(json::array{}, 0));
    QTRY_COMPARE(f.label(u"errorText"_s), u"Không có quyền"_s);
    // The search stays to try again with; no table shows.
    QVERIFY(f.page->findChild<QLineEdit *>(u"contactSearch"_s)->isVisible());
    QVERIFY(!f.table());
    f.press(u"reloadButton"_s);
    QTRY_VERIFY(f.table());
    // An empty list still shows its table, with no rows, and the error text is gone.
    QCOMPARE(f.table()->rowCount(), 0);
    QVERIFY(f.label(u"errorText"_s).isEmpty());
}

QTEST_MAIN(ContactsPageTest)
#include "contacts_page_test.moc"
