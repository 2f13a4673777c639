/*
 * Drives the contact detail page through its widgets and checks what it displays, which addresses
 * its buttons open and what it reports to its opener on closing. DetailFixture answers the
 * contact's GET, opens the page with openContactDetail, has the end recorded in closing and waits
 * for the contact's name, so a test starts with a loaded page. A test registers the answers for
 * further requests before pressing the button that sends them. It then reads the notice, the
 * number of loads and the recorded result. The notice is hidden after each test so that the next
 * one can't read an old text.
 */
#include "crm_test_fixture.h"

#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/web_table.h"
#include "modules/crm/contacts/contact_detail_page.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace crmtest;

// Stands in for the desktop's handlers of call and e-mail addresses.
class LaunchSink : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by its name, so open has to remain a slot that takes a QUrl. The
    // registration holds for the whole process, not for one window.
    LaunchSink()
    {
        QDesktopServices::setUrlHandler(u"tel"_s, this, "open");
        QDesktopServices::setUrlHandler(u"mailto"_s, this, "open");
    }
    // Gives both schemes back, so that a later test without a sink meets the platform's own
    // handling again.
    ~LaunchSink() override
    {
        QDesktopServices::unsetUrlHandler(u"tel"_s);
        QDesktopServices::unsetUrlHandler(u"mailto"_s);
    }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

namespace {

// The 31 here, the id in contactRecord and the id given to openContactDetail must agree, or the
// page asks for an address without an answer.
const QString kContact = u"/api/v1/crm/contacts/31"_s;
const QStringList kAllRights{u"crm.contacts.edit"_s, u"crm.contacts.delete"_s,
                             u"crm.activities.manage"_s};

// Phone and e-mail can be replaced, also by empty strings, because the call and e-mail buttons
// depend on them. The flags are the numbers 1 and 0, not booleans.
json::object contactRecord(const char *phone = "0905 123 456", const char *email = "ha@bienxanh.vn")
{
    return {{"id", 31},
            {"name", "Phạm Thu Hà"},
            {"firstname", "Phạm"},
            {"lastname", "Thu Hà"},
            {"email", email},
            {"phone", phone},
            {"title", "Trưởng phòng kinh doanh"},
            {"company_id", 5},
            {"company_name", "Biển Xanh"},
            {"is_primary", 1},
            {"is_active", 1}};
}

// A null counts or sourceLead leaves its key out of the answer instead of sending null, so the
// defaults describe a contact whose answer has neither key. An empty object is not null and is
// sent as it is.
Reply contactAnswer(json::object contact = contactRecord(), json::value counts = nullptr,
                    json::value sourceLead = nullptr)
{
    json::object data{{"contact", std::move(contact)}};
    if (!counts.is_null())
        data["counts"] = counts;
    if (!sourceLead.is_null())
        data["source_lead"] = sourceLead;
    data["activities"] = json::array{json::object{{"date", "2025-03-07 09:05:00"},
                                                  {"type", "call"},
                                                  {"subject", "Gọi xác nhận đoàn"},
                                                  {"staff_name", "Nguyễn Thị Lan"}}};
    return Reply::ok(std::move(data));
}

struct DetailFixture : CrmDetailWindow {
    // The answer is registered before the page opens, because opening it sends the request. The
    // page is awaited first, since label searches inside it. On failure the wait macros return
    // from the function they stand in; the lambdas keep that return out of the constructor.
    explicit DetailFixture(Reply answer = contactAnswer(), QStringList rights = kAllRights)
    {
        server.on("GET", kContact, std::move(answer));
        runDetached(recordClosing(
            openContactDetail(first, repo, ModuleContext({}, std::move(rights)), 31), closing));
        [this] { QTRY_VERIFY(page()); }();
        [this] { QTRY_VERIFY(label(u"contactName"_s)); }();
    }
    // Searched anew on each call instead of kept in a member, because the page can be closed
    // during a test.
    ContactDetailPage *page() const
    {
        return stack->findChild<ContactDetailPage *>(u"contactDetailPage"_s);
    }
    // Takes the first visible label of that name, so hidden ones don't count; null means that none
    // is showing.
    QLabel *label(const QString &name) const
    {
        for (QLabel *l : page()->findChildren<QLabel *>(name))
            if (l->isVisible())
                return l;
        return nullptr;
    }
    QStringList texts(const QString &name) const { return visibleTexts(page(), name); }
    // Gives null when no such button is visible, which lets tests use it as a check for presence
    // as well as for pressing.
    QAbstractButton *button(const QString &name) const { return shown(page(), name).value(0); }
    void press(const QString &name) const { pressButton(button(name), name); }
    // Counts the GETs of the contact: 1 after opening, 2 once an action has made the page load
    // again.
    qsizetype loads() const { return server.requestsTo("GET", kContact).size(); }
};

} // namespace

class ContactsDetailTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { hideSnack(); }
    void showsBadgesLinesAndTables();
    void countsAndSourceLead_data();
    void countsAndSourceLead();
    void launchButtons_data();
    void launchButtons();
    void handlerThatOpensNothing();
    void closingResult_data();
    void closingResult();
    void failedDeleteKeepsThePage();
    void failedLoadShowsTheMessage();
};

void ContactsDetailTest::showsBadgesLinesAndTables()
{
    // Only is_active differs from the default record, so the main contact's badge and the inactive
    // badge have to show side by side.
    json::object inactive = contactRecord();
    inactive["is_active"] = 0;
    DetailFixture f(contactAnswer(inactive));
    QCOMPARE(f.label(u"contactName"_s)->text(), u"Phạm Thu Hà"_s);
    QCOMPARE(f.label(u"primaryBadge"_s)->text(), u"Liên hệ chính"_s);
    QCOMPARE(f.label(u"statusBadge"_s)->text(), u"Ngừng hoạt động"_s);
    // The order is part of the check: company, title, e-mail, phone. These four lines are also the
    // base that countsAndSourceLead counts from.
    QCOMPARE(f.texts(u"kvValue"_s), (QStringList{u"Biển Xanh"_s, u"Trưởng phòng kinh doanh"_s,
                                                 u"ha@bienxanh.vn"_s, u"0905 123 456"_s}));
    auto *table = f.page()->findChild<WebTable *>(u"activitiesTable"_s);
    QCOMPARE(table->rowCount(), 1);
    // The type is sent as "call" and must be shown as its Vietnamese label, while the subject is
    // shown as sent.
    QCOMPARE(table->cellText(0, 1), u"Gọi điện"_s);
    QCOMPARE(table->cellText(0, 2), u"Gọi xác nhận đoàn"_s);
    QVERIFY(f.button(u"editButton"_s) && f.button(u"deleteButton"_s));
    QVERIFY(f.button(u"logActivityButton"_s));
}

void ContactsDetailTest::countsAndSourceLead_data()
{
    QTest::addColumn<QByteArray>("counts");
    QTest::addColumn<QByteArray>("sourceLead");
    QTest::addColumn<QString>("chips");
    QTest::addColumn<QString>("source");
    // Eight chips in a fixed order, each showing 0 when the answer says nothing about its kind.
    const QString zeros = u"Hóa đơn: 0|Báo giá: 0|Đề xuất: 0|Hợp đồng: 0|Dự án: 0|Chi phí: 0|"
                          u"Ghi có: 0|Thương vụ: 0"_s;
    QTest::newRow("no counts, no lead") << QByteArray() << QByteArray() << zeros << QString();
    // Each count is read leniently: 3 stays 3, the string "2" gives 2, 1.9 is cut to 1, null and
    // "x" give 0, and the two kinds without a key give 0 as well. The deals come last with 4.
    QTest::newRow("counts of every kind, converted from a lead")
        << QByteArray(R"({"invoices":3,"estimates":"2","proposals":1.9,"contracts":null,)"
                      R"("projects":"x","deals":4})")
        << QByteArray(R"({"name":"Đoàn hội nghị Biển Xanh"})")
        << u"Hóa đơn: 3|Báo giá: 2|Đề xuất: 1|Hợp đồng: 0|Dự án: 0|Chi phí: 0|Ghi có: 0|"
           u"Thương vụ: 4"_s
        << u"Chuyển đổi từ lead: Đoàn hội nghị Biển Xanh"_s;
    // An array in place of the counts and a string in place of the lead must be treated as if
    // neither had been sent.
    QTest::newRow("lead of another kind")
        << QByteArray("[]") << QByteArray("\"x\"") << zeros << QString();
    // A lead object without a name adds no line.
    QTest::newRow("empty lead object") << QByteArray() << QByteArray("{}") << zeros << QString();
}

void ContactsDetailTest::countsAndSourceLead()
{
    QFETCH(QByteArray, counts);
    QFETCH(QByteArray, sourceLead);
    QFETCH(QString, chips);
    QFETCH(QString, source);
    // Empty text becomes a null value, which contactAnswer then leaves out. Other text is parsed
    // and the result dereferenced at once, so the data rows must hold valid JSON.
    const auto read = [](const QByteArray &text) {
        return text.isEmpty() ? json::value(nullptr) : *parseJson(text);
    };
    DetailFixture f(contactAnswer(contactRecord(), read(counts), read(sourceLead)));
    QCOMPARE(f.texts(u"countChip"_s).join(u'|'), chips);
    QStringList lines = f.texts(u"kvValue"_s);
    // Four lines describe the contact itself; a named lead adds a fifth, which must be the last.
    QCOMPARE(lines.size(), source.isEmpty() ? 4 : 5);
    if (!source.isEmpty())
        QCOMPARE(lines.last(), source);
}

void ContactsDetailTest::launchButtons_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("press");
    QTest::addColumn<QByteArray>("opened");
    QTest::newRow("phone with blanks")
        << u"0905 123 456"_s << u""_s << u"callButton"_s << QByteArray("tel:0905%20123%20456");
    QTest::newRow("plain e-mail") << u""_s << u"ha@bienxanh.vn"_s << u"emailButton"_s
                                  << QByteArray("mailto:ha@bienxanh.vn");
    // The question mark and the hash are encoded as %3F and %23, so everything typed stays part of
    // the recipient and cc or body never become mail headers. The ampersand and equals sign can
    // stay, as they have no meaning without a query.
    QTest::newRow("e-mail cannot add headers")
        << u""_s << u"ha@bienxanh.vn?cc=x@y.vn&body=hi#top"_s << u"emailButton"_s
        << QByteArray("mailto:ha@bienxanh.vn%3Fcc=x@y.vn&body=hi%23top");
}

void ContactsDetailTest::launchButtons()
{
    QFETCH(QString, phone);
    QFETCH(QString, email);
    QFETCH(QString, press);
    QFETCH(QByteArray, opened);
    // Built before the fixture, so the handlers are in place when the page opens and are removed
    // only after the page is gone.
    LaunchSink sink;
    // The temporary byte arrays live until the whole declaration has been evaluated, so the
    // character pointers are valid while contactRecord reads them.
    DetailFixture f(
        contactAnswer(contactRecord(phone.toUtf8().constData(), email.toUtf8().constData())));
    // Each button shows exactly when its own value is filled; every data row fills just one of the
    // two.
    QCOMPARE(bool(f.button(u"callButton"_s)), !phone.isEmpty());
    QCOMPARE(bool(f.button(u"emailButton"_s)), !email.isEmpty());
    f.press(press);
    // The handler runs within the press, so the address is there without waiting.
    QCOMPARE(sink.opened.size(), 1);
    QCOMPARE(sink.opened.at(0).toEncoded(), opened);
    QVERIFY(!sink.opened.at(0).hasQuery());
    QVERIFY(!sink.opened.at(0).hasFragment());
    QVERIFY(noticeText().isEmpty());
    QCOMPARE(f.closing->closed, false);
}

void ContactsDetailTest::handlerThatOpensNothing()
{
    // No LaunchSink here: the address goes to the platform, and the test needs that attempt to
    // fail so that the page reports it.
    DetailFixture f;
    f.press(u"callButton"_s);
    QTRY_COMPARE(noticeText(), u"Không mở được ứng dụng."_s);
    QVERIFY(noticeIsError());
}

void ContactsDetailTest::closingResult_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("closeBy");
    QTest::addColumn<bool>("result");
    // The result tells the opener whether the contact itself changed: true after an edit or a
    // delete, false after nothing or after logging an activity, whichever way the page is closed.
    // The deleted row has no closeBy because the page closes by itself.
    QTest::newRow("nothing, back arrow") << QString() << u"back"_s << false;
    QTest::newRow("nothing, Escape") << QString() << u"escape"_s << false;
    QTest::newRow("logged an activity, page stack") << u"log"_s << u"stack"_s << false;
    QTest::newRow("edited, Escape") << u"edit"_s << u"escape"_s << true;
    QTest::newRow("edited, page stack") << u"edit"_s << u"stack"_s << true;
    QTest::newRow("deleted") << u"delete"_s << QString() << true;
}

void ContactsDetailTest::closingResult()
{
    QFETCH(QString, action);
    QFETCH(QString, closeBy);
    QFETCH(bool, result);
    DetailFixture f;
    if (action == u"log") {
        f.server.on("POST", u"/api/v1/crm/activities"_s, Reply::ok(json::object{{"id", 5}}));
        f.press(u"logActivityButton"_s);
        QDialog *form = nullptr;
        // The assignment inside the macro repeats the search at each poll, so form holds the
        // dialog as soon as it appears.
        QTRY_VERIFY((form = f.dialog(u"activityForm"_s)));
        QLabel *chip = form->findChild<QLabel *>(u"crmChipText"_s);
        QCOMPARE(chip->text(), u"Liên hệ: Phạm Thu Hà"_s);
        form->findChild<QLineEdit *>(u"activitySubject"_s)->setText(u"Gọi lại"_s);
        pressButton(form->findChild<QAbstractButton *>(u"activityFormSave"_s), u"save"_s);
        QTRY_COMPARE(noticeText(), u"Đã ghi hoạt động."_s);
        // Logging loads the page again, which makes the second GET, yet the result stays false.
        QTRY_COMPARE(f.loads(), 2);
        const json::value body =
            *f.server.requestsTo("POST", u"/api/v1/crm/activities"_s).at(0).json;
        QCOMPARE(asStr(member(body, "rel_type")), u"contact"_s);
        // Comparing the JSON text tells the number 31 from the string "31".
        QCOMPARE(jsonText(member(body, "rel_id")), QByteArray("31"));
    } else if (action == u"edit") {
        f.server.on("PATCH", kContact, Reply::ok(json::object{{"id", 31}}));
        f.press(u"editButton"_s);
        QDialog *form = nullptr;
        QTRY_VERIFY((form = f.dialog(u"contactForm"_s)));
        QCOMPARE(form->findChild<QLineEdit *>(u"contact_firstname"_s)->text(), u"Phạm"_s);
        // Saved without changing a field: a successful save alone is enough for the result to
        // become true.
        pressButton(form->findChild<QAbstractButton *>(u"contactFormSave"_s), u"save"_s);
        // Waits for the load that follows the save, so that the page isn't closed while the save
        // is still under way.
        QTRY_COMPARE(f.loads(), 2);
    } else if (action == u"delete") {
        f.server.on("DELETE", kContact, Reply::ok());
        f.press(u"deleteButton"_s);
        QDialog *confirm = nullptr;
        QTRY_VERIFY((confirm = f.dialog(u"confirmDialog"_s)));
        pressButton(confirm->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
        QTRY_VERIFY(f.closing->closed);
        QTRY_COMPARE(noticeText(), u"Đã xóa liên hệ."_s);
    }
    if (closeBy == u"back")
        pressButton(f.button(u"appBarBack"_s), u"appBarBack"_s);
    else if (closeBy == u"escape")
        QTest::keyClick(f.page(), Qt::Key_Escape);
    else if (closeBy == u"stack")
        QVERIFY(f.stack->closeTopmost());
    // After a delete the page has closed already and this passes at once; for the other rows it
    // waits for the opener to get the result.
    QTRY_VERIFY(f.closing->closed);
    QCOMPARE(f.closing->result.toBool(), result);
}

void ContactsDetailTest::failedDeleteKeepsThePage()
{
    DetailFixture f;
    f.server.on("DELETE", kContact, Reply::fail(u"Liên hệ đang được dùng"_s));
    f.press(u"deleteButton"_s);
    QDialog *confirm = nullptr;
    QTRY_VERIFY((confirm = f.dialog(u"confirmDialog"_s)));
    pressButton(confirm->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    QTRY_COMPARE(noticeText(), u"Liên hệ đang được dùng"_s);
    QVERIFY(noticeIsError());
    // A refused delete must not end the page. The check comes after the notice, when the server's
    // refusal has been handled.
    QVERIFY(!f.closing->closed);
    QVERIFY(f.label(u"contactName"_s));
}

// Sets up the window by hand because DetailFixture waits for a contact's name, and here the load
// is refused.
void ContactsDetailTest::failedLoadShowsTheMessage()
{
    CrmWindow w;
    w.server.on("GET", kContact, Reply::fail(u"Không tìm thấy liên hệ"_s, 404));
    // Declared after the window so that it is destroyed first and takes itself off its parent; the
    // other way round the window would delete an object on the stack.
    PageStack stack(&w.window);
    stack.show();
    auto *first = new QWidget;
    stack.setFirstPage(first);
    // Shared with the detached coroutine, which writes the end into it.
    auto closing = std::make_shared<Closing>();
    runDetached(recordClosing(openContactDetail(first, w.repo, ModuleContext({}, kAllRights), 31),
                              closing));
    QLabel *error = nullptr;
    QTRY_VERIFY((error = stack.findChild<QLabel *>(u"errorText"_s)) && error->isVisible());
    QCOMPARE(error->text(), u"Không tìm thấy liên hệ"_s);
    QVERIFY(CrmWindow::shown(&stack, u"editButton"_s).isEmpty());
    // The page with the error can still be closed, and it reports no change.
    QVERIFY(stack.closeTopmost());
    QTRY_VERIFY(closing->closed);
    QCOMPARE(closing->result.toBool(), false);
}

QTEST_MAIN(ContactsDetailTest)
#include "contacts_detail_test.moc"
