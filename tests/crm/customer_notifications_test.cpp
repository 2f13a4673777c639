/*
 * Drives the customer notifications page in a real window against a scripted server, and checks
 * both what the page shows and the exact JSON text it posts. Each test builds its own NtfFixture,
 * which scripts the replies before it creates the page, because the page asks for its lookups, its
 * log and a first preview as it opens. Tests then act through widgets found by object name and
 * wait with the QTRY macros, since answers arrive through the event loop. The number of preview
 * requests recorded so far serves as the clock: a test waits for the expected count and then reads
 * the last body.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "core/kit/web_button.h"
#include "modules/crm/notifications/contact_search_field.h"
#include "modules/crm/notifications/notifications_page.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kNtf = u"/api/v1/crm/customer-notifications"_s;
const QString kPick = u"/api/v1/crm/contacts/pick"_s;
const QStringList kNtfSend{u"crm.notifications.send"_s};

// The three templates differ in `tenant_id`: 0, 4 and absent. The opening test expects the "(hệ
// thống)" suffix on the first alone, so an absent id must not count as 0. With the entry for
// writing by hand, the combo box holds 4 items, the number the tests wait for.
json::object ntfLookups()
{
    return parseJson(QByteArray(R"({
        "templates": [{"id": 1, "name": "Chào mừng", "tenant_id": 0},
                      {"id": 2, "name": "Khuyến mãi hè", "tenant_id": 4},
                      {"id": 3, "name": "Cảm ơn"}],
        "companies": [{"id": 7, "name": "Công ty Du lịch Sông Hàn"}]})"))
        ->as_object();
}

json::object ntfLogRow(const char *email, const char *status)
{
    return json::object{{"to_email", email},
                        {"subject", "Ưu đãi tháng 3"},
                        {"status", status},
                        {"created_at", "2025-03-07 09:00"}};
}

Reply ntfPicked(json::array items)
{
    return Reply::ok(json::object{{"items", std::move(items)}});
}

json::object ntfContact(qint64 id, const char *name)
{
    return json::object{{"id", id}, {"name", name}};
}

struct NtfFixture : CrmWindow {
    // Replies for one route are used in the order they are added, and the last one keeps
    // answering. That is why one preview reply serves tests that cause six previews, and one entry
    // in `picks` serves three searches.
    explicit NtfFixture(QStringList rights = kNtfSend, QList<Reply> previews = {},
                        QList<Reply> picks = {})
    {
        server.on("GET", kNtf + u"/lookups"_s, Reply::ok(ntfLookups()));
        server.on(
            "GET", kNtf + u"/log"_s,
            pageReply(json::array{ntfLogRow("an@x.vn", "sent"), ntfLogRow("b@x", "bounced")}, 2));
        // The default reply gives "12/15" in the reach label, and `queued` adds the "(qua hàng
        // đợi)" ending. A test that passes its own previews gets none of this and must script the
        // first preview too.
        if (previews.isEmpty())
            previews << Reply::ok(
                json::object{{"with_email", 12}, {"count", 15}, {"queued", true}});
        for (Reply &r : previews)
            server.on("POST", kNtf + u"/preview"_s, std::move(r));
        for (Reply &r : picks)
            server.on("GET", kPick, std::move(r));
        // The page must come after the scripted replies above. The layout hands it to `window` as
        // a child, so `page` is a pointer that owns nothing.
        auto *layout = new QVBoxLayout(&window);
        page = new NotificationsPage(ModuleContext({}, std::move(rights)),
                                     u"admin/crm/notifications"_s, repo);
        layout->addWidget(page);
    }
    ~NtfFixture() { hideSnack(); }
    // Returns the first visible match, or null when the widget is absent or merely hidden. Tests
    // use the null to prove that something is not shown, and poll it until something appears.
    template<typename W = QWidget>
    W *find(const QString &name) const
    {
        for (W *w : page->findChildren<W *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Bodies in the order they were received, as raw text. Comparisons therefore also fix the
    // order of the keys and the absence of extra ones.
    QStringList previews() const
    {
        QStringList out;
        for (const RecordedRequest &r : server.requestsTo("POST", kNtf + u"/preview"_s))
            out << r.bodyText();
        return out;
    }
    // Types into the visible contact search and picks the suggestion shown as `name`.
    void pick(const QString &typed, const QString &name)
    {
        QTRY_VERIFY(find<ContactSearchField>(u"contactSearchField"_s));
        auto *search = find<ContactSearchField>(u"contactSearchField"_s);
        search->field()->setText(typed);
        // The list may be open without the wanted name in it, so the wait covers both the visible
        // list and an exact match. `first()` below relies on that match.
        QTRY_VERIFY(search->suggestions()->isVisible() &&
                    !search->suggestions()->findItems(name, Qt::MatchExactly).isEmpty());
        QListWidgetItem *item = search->suggestions()->findItems(name, Qt::MatchExactly).first();
        // Raising the signal directly stands for the user's choice, with no need for the item's
        // position on screen.
        emit search->suggestions()->itemActivated(item);
    }
    void audience(const char *value)
    {
        const QString name = u"ntf-aud-"_s + QString::fromLatin1(value);
        QTRY_VERIFY(find<QRadioButton>(name));
        find<QRadioButton>(name)->click();
    }
    void confirm()
    {
        QTRY_VERIFY(dialog(u"confirmDialog"_s));
        pressButton(dialog(u"confirmDialog"_s)->findChild<QAbstractButton *>(u"confirmYes"_s),
                    u"confirmYes"_s);
    }
    // Gives an empty string while no dialog is open, so a test can poll it with QTRY_COMPARE until
    // the question appears.
    QString question() const
    {
        QDialog *d = dialog(u"confirmDialog"_s);
        return d ? d->findChild<QLabel *>(u"confirmMessage"_s)->text() : QString();
    }
    // The body of the latest send, or an empty string when nothing was posted. Comparing with
    // QString() is thus the check that no send took place.
    QString sent() const
    {
        const auto posts = server.requestsTo("POST", kNtf + u"/send"_s);
        return posts.isEmpty() ? QString() : posts.last().bodyText();
    }

    NotificationsPage *page = nullptr;
};

} // namespace

class CustomerNotificationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function, even a failed one, so that a notice left over cannot satisfy
    // the next test's wait on `noticeText()`.
    void cleanup() { hideSnack(); }
    void openingAsksLookupsLogAndTheFirstPreview();
    void choicesUnderOneAudienceTravelWithTheSend();
    void customListKeepsOneChipPerContact();
    void aTemplateHidesTheTextsButSendsThem();
    void noCountWhileThePreviewIsPendingOrFailed();
    void withoutTheRightNothingIsSent();
    void sendPressedAgainSendsOnce();
    void olderSearchAnswersAreDropped();
};

void CustomerNotificationsTest::openingAsksLookupsLogAndTheFirstPreview()
{
    NtfFixture f;
    QTRY_VERIFY(f.find<WebTable>(u"ntfLogTable"_s));
    // With no contact chosen, the "single" audience leaves `contact_id` out altogether instead of
    // sending 0 or null.
    QTRY_COMPARE(f.previews(), QStringList{uR"({"audience":"single"})"_s});
    // The label does not exist for `find` until the preview has answered, so the empty string
    // keeps the poll going without touching a null pointer.
    QTRY_COMPARE(f.find<QLabel>(u"ntfReach"_s) ? f.find<QLabel>(u"ntfReach"_s)->text() : QString(),
                 u"Sẽ gửi tới 12/15 khách hàng (qua hàng đợi)"_s);
    QTRY_VERIFY(f.find<QComboBox>(u"ntfTemplate"_s) &&
                f.find<QComboBox>(u"ntfTemplate"_s)->count() == 4);
    auto *templates = f.find<QComboBox>(u"ntfTemplate"_s);
    QStringList labels;
    for (int i = 0; i < templates->count(); ++i)
        labels << templates->itemText(i);
    QCOMPARE(labels, (QStringList{u"-- Soạn tay --"_s, u"Chào mừng (hệ thống)"_s,
                                  u"Khuyến mãi hè"_s, u"Cảm ơn"_s}));
    WebTable *log = f.find<WebTable>(u"ntfLogTable"_s);
    QCOMPARE(log->rowCount(), 2);
    QCOMPARE(log->cellText(1, 2), u"bounced"_s);
    QVERIFY(f.find<QRadioButton>(u"ntf-aud-single"_s)->isChecked());
    QVERIFY(!f.find<QWidget>(u"ntfCompany"_s));
}

// Choices pile up across audiences: contact 31, picked under "single", is still in the body after
// the switch to "company", and the server is told by `audience` which one counts.
void CustomerNotificationsTest::choicesUnderOneAudienceTravelWithTheSend()
{
    NtfFixture f(kNtfSend, {}, {ntfPicked(json::array{ntfContact(31, "Phạm Thu Hà")})});
    f.server.on("POST", kNtf + u"/send"_s,
                Reply::ok(json::object{{"message", "Đã xếp 12 email."}}));
    QTRY_COMPARE(f.previews().size(), 1);
    f.pick(u"Hà"_s, u"Phạm Thu Hà"_s);
    QTRY_VERIFY(f.find<QWidget>(u"ntf-single-contact"_s));
    QTRY_COMPARE(f.previews().size(), 2);
    QCOMPARE(f.previews().last(), uR"({"audience":"single","contact_id":31})"_s);
    f.audience("company");
    // The company list has no placeholder entry, so one company in the lookups means a count of 1.
    // The wait also covers lookups that have not answered yet.
    QTRY_VERIFY(f.find<QComboBox>(u"ntfCompany"_s) &&
                f.find<QComboBox>(u"ntfCompany"_s)->count() == 1);
    chooseText(f.find<QComboBox>(u"ntfCompany"_s), u"ntfCompany"_s, u"Công ty Du lịch Sông Hàn"_s);
    // Four previews: the opening, the picked contact, the switch to "company" and the chosen
    // company.
    QTRY_COMPARE(f.previews().size(), 4);
    QCOMPARE(f.previews().last(), uR"({"audience":"company","contact_id":31,"company_id":7})"_s);
    // The question below names 12 customers, which needs an answered preview. Pressing send before
    // the label is back would bring up the question without a number.
    QTRY_VERIFY(f.find<QLabel>(u"ntfReach"_s));

    f.find<QLineEdit>(u"ntfSubject"_s)->setText(u" Ưu đãi "_s);
    f.find<QPlainTextEdit>(u"ntfBody"_s)->setPlainText(u"<p>Chào {{contact.name}}</p>"_s);
    pressButton(f.find<QAbstractButton>(u"ntf-send"_s), u"ntf-send"_s);
    QTRY_COMPARE(f.question(), u"Xác nhận gửi thông báo tới 12 khách hàng?"_s);
    f.confirm();
    QTRY_COMPARE(noticeText(), u"Đã xếp 12 email."_s);
    // The subject goes out with its outer blanks, the placeholder in the body stays as typed, and
    // `template_id` 0 stands for a text written by hand.
    QCOMPARE(f.sent(), uR"({"audience":"company","contact_id":31,"company_id":7,"template_id":0,)"
                       uR"("subject":" Ưu đãi ","body_html":"<p>Chào {{contact.name}}</p>"})"_s);
    // The second request for the log shows that a successful send reloads it.
    QTRY_COMPARE(f.server.requestsTo("GET", kNtf + u"/log"_s).size(), 2);
}

void CustomerNotificationsTest::customListKeepsOneChipPerContact()
{
    NtfFixture f(
        kNtfSend, {},
        {ntfPicked(json::array{ntfContact(31, "Phạm Thu Hà"), ntfContact(32, "Lê Minh")})});
    QTRY_COMPARE(f.previews().size(), 1);
    f.audience("custom");
    QTRY_COMPARE(f.previews().size(), 2);
    // An empty custom list is sent as `[]`, unlike the missing `contact_id` of the "single"
    // audience.
    QCOMPARE(f.previews().last(), uR"({"audience":"custom","contact_ids":[]})"_s);
    f.pick(u"a"_s, u"Phạm Thu Hà"_s);
    f.pick(u"m"_s, u"Lê Minh"_s);
    f.pick(u"a"_s, u"Phạm Thu Hà"_s);
    // Five previews: the opening, the switch and three picks. Picking contact 31 again asks for a
    // preview too, yet the ids stay `[31,32]`, in the order of their first pick.
    QTRY_COMPARE(f.previews().size(), 5);
    QCOMPARE(f.previews().last(), uR"({"audience":"custom","contact_ids":[31,32]})"_s);
    QTRY_VERIFY(f.find<QWidget>(u"ntf-custom-31"_s) && f.find<QWidget>(u"ntf-custom-32"_s));
    // `findChildren` counts hidden widgets as well, so a second chip for the same contact would
    // fail here even if it were not visible.
    QCOMPARE(f.page->findChildren<QWidget *>(u"ntf-custom-31"_s).size(), 1);
    auto *remove =
        f.find<QWidget>(u"ntf-custom-31"_s)->findChild<QAbstractButton *>(u"crmChipRemove"_s);
    pressButton(remove, u"crmChipRemove"_s);
    QTRY_COMPARE(f.previews().size(), 6);
    QCOMPARE(f.previews().last(), uR"({"audience":"custom","contact_ids":[32]})"_s);
    QTRY_VERIFY(!f.find<QWidget>(u"ntf-custom-31"_s));
}

void CustomerNotificationsTest::aTemplateHidesTheTextsButSendsThem()
{
    NtfFixture f;
    // The empty answer carries no message, so the page falls back to its own text, "Đã gửi thông
    // báo.", checked below.
    f.server.on("POST", kNtf + u"/send"_s, Reply::ok(json::object{}));
    QTRY_VERIFY(f.find<QComboBox>(u"ntfTemplate"_s) &&
                f.find<QComboBox>(u"ntfTemplate"_s)->count() == 4);
    // Typed before the template is chosen: the field disappears, but its text must still travel
    // with the send. The body was never filled in and goes out as an empty string.
    f.find<QLineEdit>(u"ntfSubject"_s)->setText(u"Tiêu đề cũ"_s);
    chooseText(f.find<QComboBox>(u"ntfTemplate"_s), u"ntfTemplate"_s, u"Khuyến mãi hè"_s);
    QVERIFY(!f.find<QLineEdit>(u"ntfSubject"_s));
    QVERIFY(!f.find<QPlainTextEdit>(u"ntfBody"_s));
    // Choosing a template asks for no new preview.
    QCOMPARE(f.previews().size(), 1);
    QTRY_VERIFY(f.find<QLabel>(u"ntfReach"_s));
    pressButton(f.find<QAbstractButton>(u"ntf-send"_s), u"ntf-send"_s);
    f.confirm();
    QTRY_COMPARE(noticeText(), u"Đã gửi thông báo."_s);
    QCOMPARE(f.sent(),
             uR"({"audience":"single","template_id":2,"subject":"Tiêu đề cũ","body_html":""})"_s);
}

void CustomerNotificationsTest::noCountWhileThePreviewIsPendingOrFailed()
{
    // One reply for each audience in turn: "single" is answered at once, "all" is held back, and
    // "custom" fails with 500.
    NtfFixture f(kNtfSend, {Reply::ok(json::object{{"with_email", 12}, {"count", 15}}),
                            Reply::ok(json::object{{"with_email", 900}, {"count", 950}}).held(),
                            Reply::fail(u"Lỗi"_s, 500)});
    QTRY_VERIFY(f.find<QLabel>(u"ntfReach"_s));
    f.audience("all");
    QTRY_COMPARE(f.previews().size(), 2);
    // The count of the audience before is not shown while this one's is on the way.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(!f.find<QLabel>(u"ntfReach"_s));
    pressButton(f.find<QAbstractButton>(u"ntf-send"_s), u"ntf-send"_s);
    // With no count known, the question leaves the number out instead of repeating the 12 of the
    // previous audience.
    QTRY_COMPARE(f.question(), u"Xác nhận gửi thông báo?"_s);
    pressButton(f.dialog(u"confirmDialog"_s)->findChild<QAbstractButton *>(u"confirmNo"_s),
                u"confirmNo"_s);
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    f.audience("custom");
    QTRY_COMPARE(f.previews().size(), 3);
    // The count for "all" comes after this audience's failure.
    f.server.release();
    // The check that follows is for something absent, so it has to wait until the late answer with
    // 900 has been handled. Run earlier, it would pass without proving anything.
    QTRY_VERIFY(noAnswerOut(f.api));
    QVERIFY(!f.find<QLabel>(u"ntfReach"_s));
    QCOMPARE(f.sent(), QString());
    f.server.expectUnscripted();
}

void CustomerNotificationsTest::withoutTheRightNothingIsSent()
{
    NtfFixture f(QStringList{});
    QTRY_VERIFY(f.find<WebTable>(u"ntfLogTable"_s) && f.find<QAbstractButton>(u"ntf-send"_s));
    // Without the right the button remains visible but disabled, so `find` still returns it.
    QVERIFY(!f.find<QAbstractButton>(u"ntf-send"_s)->isEnabled());
    // The rest of the page still works.
    f.audience("all");
    QTRY_COMPARE(f.previews().size(), 2);
}

// An impatient person presses "Gửi thông báo" again while the send runs and while the log loads
// after it: one send, and the button is back once the log has answered.
void CustomerNotificationsTest::sendPressedAgainSendsOnce()
{
    NtfFixture f;
    const QString log = kNtf + u"/log"_s;
    // Added behind the fixture's own log reply, so the opening load is answered at once and this
    // held one meets the reload after the send.
    f.server.on("GET", log, pageReply(json::array{ntfLogRow("an@x.vn", "sent")}, 1).held());
    f.server.on("POST", kNtf + u"/send"_s, Reply::ok(json::object{}).held());
    QTRY_VERIFY(f.find<QAbstractButton>(u"ntf-send"_s) &&
                f.find<QAbstractButton>(u"ntf-send"_s)->isEnabled());
    QAbstractButton *send = f.find<QAbstractButton>(u"ntf-send"_s);
    QTest::mouseClick(send, Qt::LeftButton);
    f.confirm();
    // The one answer held at this point is the send itself, so the next click falls while it is
    // running.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.server.requestsTo("POST", kNtf + u"/send"_s).size(), 1);
    QTest::mouseClick(send, Qt::LeftButton);
    const qsizetype logs = f.server.requestsTo("GET", log).size();
    f.server.release();
    QTRY_VERIFY(f.server.requestsTo("GET", log).size() > logs);
    // Now the held answer is the log reload. The third click must not even open the confirmation,
    // as the button is released by the log's answer and not by the send's.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTest::mouseClick(send, Qt::LeftButton);
    QVERIFY(!f.dialog(u"confirmDialog"_s));
    f.server.release();
    QTRY_VERIFY(send->isEnabled());
    QCOMPARE(f.server.requestsTo("POST", kNtf + u"/send"_s).size(), 1);
}

void CustomerNotificationsTest::olderSearchAnswersAreDropped()
{
    // Holding the first reply turns the order of the answers around: "Nhanh", asked for second,
    // arrives before "Chậm".
    NtfFixture f(kNtfSend, {},
                 {ntfPicked(json::array{ntfContact(1, "Chậm")}).held(),
                  ntfPicked(json::array{ntfContact(2, "Nhanh")})});
    QTRY_VERIFY(f.find<ContactSearchField>(u"contactSearchField"_s));
    auto *search = f.find<ContactSearchField>(u"contactSearchField"_s);
    search->field()->setText(u"c"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    search->field()->setText(u"  nh "_s);
    QTRY_COMPARE(f.server.requestsTo("GET", kPick).size(), 2);
    // The text is trimmed before it is asked for: "  nh " becomes `q=nh`.
    QCOMPARE(f.server.requestsTo("GET", kPick).last().queryValue(u"q"_s), u"nh"_s);
    QTRY_COMPARE(search->suggestions()->count(), 1);
    // The older answer comes last.
    f.server.release();
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(search->suggestions()->item(0)->text(), u"Nhanh"_s);
    // An empty text asks nothing and offers nothing.
    search->field()->setText(u"   "_s);
    QVERIFY(!search->suggestions()->isVisible());
    QCOMPARE(f.server.requestsTo("GET", kPick).size(), 2);
}

// The test class is declared in a .cpp file, so its moc output has to be included below for the
// Q_OBJECT code to be built.
QTEST_MAIN(CustomerNotificationsTest)
#include "customer_notifications_test.moc"
