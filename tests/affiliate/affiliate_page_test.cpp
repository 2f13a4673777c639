/*
 * Drives the affiliate page through its widgets against a local test server and checks what it
 * shows and what it sends. A test queues replies per method and path, opens the page on a tab with
 * a set of rights, and waits until a widget with a given object name is visible. Replies for one
 * path are used in the order they were queued, so a refusal followed by a success scripts a retry.
 * The number of GETs on the program path tells whether the page loaded again. Replies must be
 * queued before the page is opened, since opening it starts the first load.
 */
#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/kit/web_table.h"
#include "modules/affiliate/affiliate_page.h"
#include "modules/affiliate/affiliate_repository.h"
#include "support/notice_probe.h"
#include "support/test_server.h"
#include "support/widget_driver.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

const QString kProgram = u"/api/v1/affiliate/program"_s;
// The rights a page gets when a test names none; tests that pass their own list check what
// disappears or stays without these.
const QStringList kAffiliateRights{u"affiliate.join"_s, u"affiliate.settings.manage"_s,
                                   u"affiliate.leads.create"_s};

// Finishes at once with false, so the client under test has no session renewal to fall back on.
// The `co_return` is what makes this a coroutine with the task type the callback needs.
QCoro::Task<bool> affiliateNoRefresh()
{
    co_return false;
}

// One page with its own server, client and repository. The member order matters: the client takes
// the server's address and the repository takes the client, so each must be built after what it
// uses. The window comes later still, so it is destroyed first, and the page inside it goes while
// the repository it refers to is still alive.
struct AffiliateDesk {
    AffiliateDesk()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return affiliateNoRefresh(); }),
          repo(api)
    {
        window.resize(1200, 800);
    }
    // Dialogs left open by a test are rejected, and the events this posts are delivered here,
    // because the members are destroyed only after this body ends. Whatever resumes when a dialog
    // closes therefore still finds the page and repository in place.
    ~AffiliateDesk()
    {
        for (QDialog *d : window.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        QCoreApplication::sendPostedEvents();
    }
    // Call it once per desk, as a widget takes only one layout. Adding the page to the layout
    // makes the window its owner, so `page` is never deleted by hand.
    void open(int tab, QStringList rights = kAffiliateRights)
    {
        auto *layout = new QVBoxLayout(&window);
        page = new AffiliatePage(ModuleContext({}, std::move(rights)), u"admin/affiliate"_s, repo,
                                 tab);
        layout->addWidget(page);
        window.show();
    }
    // Finds the visible widget of that name and class, with `index` counting visible matches only:
    // if the first of three matches is hidden, index 0 gives the second. It returns null when
    // there is none, which lets the QTRY macros poll it while the page is still loading.
    template<typename W = QWidget>
    W *shown(const QString &name, int index = 0) const
    {
        int seen = 0;
        for (W *w : window.findChildren<W *>(name))
            if (w->isVisible() && seen++ == index)
                return w;
        return nullptr;
    }
    // Looks the button up at the moment of the click, so a test first waits until it is visible.
    void click(const QString &name, int index = 0) const
    {
        pressButton(shown<QAbstractButton>(name, index), name);
    }

    TestServer server;
    ApiClient api;
    AffiliateRepository repo;
    QWidget window;
    AffiliatePage *page = nullptr;
};

// A partner with deliberately uneven data. The links end with a number in place of an object,
// which the page has to get past. The second referral has no name, a status without a label of its
// own, and a date shorter than ten characters.
json::object partnerProgram()
{
    return {{"partner", json::object{{"status", "active"},
                                     {"total_referrals", 2},
                                     {"paypal_email", "thuong@hoasen.vn"}}},
            {"links", json::array{json::object{{"label", "Khách sạn"},
                                               {"url", "https://paloraquenta.vn/?ref=SH01&x=1"}},
                                  json::object{{"label", "Trống"}, {"url", ""}}, json::value(3)}},
            {"referrals", json::array{json::object{{"referred_name", "Khách sạn Hoa Sen Hội An"},
                                                   {"referred_email", "lienhe@hoasen.vn"},
                                                   {"status", "pending"},
                                                   {"created_at", "2026-12-01 08:30:00"}},
                                      json::object{{"referred_email", "phoco@gmail.com"},
                                                   {"status", "paid"},
                                                   {"created_at", "26-12-01"}}}}};
}

} // namespace

// Each test that opens a page builds its own desk, so replies queued in one cannot be used up by
// another.
class AffiliatePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statuses();
    void joinCardForEveryNonPartner();
    void partnerView();
    void copyPutsTheLinkExactly();
    void paypalSaveAndOverwrite();
    void leadForm();
    void failedLoadRetriesOnTabChange();
};

// A status the page does not know is shown as its own code in grey. Grey alone does not mean
// unknown, though: a suspended partner and a pending referral have it too, while a pending partner
// is amber.
void AffiliatePageTest::statuses()
{
    const QColor grey(0x6C, 0x75, 0x7D);
    QCOMPARE(AffiliatePage::_partnerStatusLabel(u"suspended"_s), u"Đã tạm ngưng"_s);
    QCOMPARE(AffiliatePage::_partnerStatusColor(u"suspended"_s), grey);
    QCOMPARE(AffiliatePage::_partnerStatusLabel(u"active"_s), u"Đang hoạt động"_s);
    QCOMPARE(AffiliatePage::_partnerStatusColor(u"active"_s), QColor(0x2E, 0x7D, 0x32));
    QCOMPARE(AffiliatePage::_partnerStatusColor(u"pending"_s), QColor(0xF9, 0xA8, 0x25));
    QCOMPARE(AffiliatePage::_partnerStatusColor(u"rejected"_s), QColor(0xC6, 0x28, 0x28));
    QCOMPARE(AffiliatePage::_partnerStatusLabel(u"other"_s), u"other"_s);
    QCOMPARE(AffiliatePage::_partnerStatusColor(u"other"_s), grey);
    QCOMPARE(AffiliatePage::_refStatusLabel(u"pending"_s), u"Chờ khớp"_s);
    QCOMPARE(AffiliatePage::_refStatusColor(u"pending"_s), grey);
    QCOMPARE(AffiliatePage::_refStatusLabel(u"converted"_s), u"Chờ duyệt thưởng"_s);
    QCOMPARE(AffiliatePage::_refStatusColor(u"converted"_s), QColor(0x15, 0x65, 0xC0));
    QCOMPARE(AffiliatePage::_refStatusLabel(u"rewarded"_s), u"Đã thưởng"_s);
    QCOMPARE(AffiliatePage::_refStatusLabel(u"x"_s), u"x"_s);
    QCOMPARE(AffiliatePage::_refStatusColor(u"x"_s), grey);
}

void AffiliatePageTest::joinCardForEveryNonPartner()
{
    // Four answers that hold no partner: the member missing, a string, an empty object and null.
    // Only an object with something in it counts as a partner.
    const QList<json::object> answers{json::object{}, json::object{{"partner", "có"}},
                                      json::object{{"partner", json::object{}}},
                                      json::object{{"partner", nullptr}}};
    for (const json::object &answer : answers) {
        AffiliateDesk d;
        d.server.on("GET", kProgram, Reply::ok(answer));
        // Used by the load that follows joining, which turns the join card into the partner's
        // view.
        d.server.on("GET", kProgram, Reply::ok(partnerProgram()));
        d.server.on("POST", u"/api/v1/affiliate/join"_s, Reply::ok(json::object{{"id", "7"}}));
        d.open(0);
        QTRY_VERIFY(d.shown(u"joinCard"_s));
        QVERIFY(!d.shown(u"statReferrals"_s));
        d.click(u"joinProgram"_s);
        QTRY_VERIFY(d.shown(u"statReferrals"_s));
        // Joining sends an empty JSON object, not a request without a body.
        QCOMPARE(d.server.requestsTo("POST", u"/api/v1/affiliate/join"_s)[0].json,
                 std::optional<json::value>(json::object{}));
    }
    // The referrals tab does not depend on being a partner: with the lead right alone, the table
    // and the add button are there.
    AffiliateDesk d;
    d.server.on("GET", kProgram, Reply::ok(json::object{}));
    d.open(1, {u"affiliate.leads.create"_s});
    QTRY_VERIFY(d.shown(u"referralsTable"_s));
    QVERIFY(d.shown(u"addLead"_s));
}

void AffiliatePageTest::partnerView()
{
    // Both rounds load the same program, so the difference in the PayPal card comes from the
    // rights alone. All three are given or withheld together, so this does not tell which one the
    // card needs.
    for (const bool manage : {true, false}) {
        AffiliateDesk d;
        d.server.on("GET", kProgram, Reply::ok(partnerProgram()));
        d.open(0, manage ? kAffiliateRights : QStringList());
        QTRY_VERIFY(d.shown(u"statReferrals"_s));
        QVERIFY(d.shown(u"statReferrals"_s)->accessibleName().endsWith(u": 2"_s));
        // The program has no figure for this one, and the page shows 0 in its place.
        QVERIFY(d.shown(u"statDays"_s)->accessibleName().endsWith(u": 0"_s));
        QVERIFY(d.shown(u"linksCard"_s));
        QCOMPARE(d.shown(u"paypalCard"_s) != nullptr, manage);
        auto *table = d.shown<WebTable>(u"referralsTable"_s);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->cellText(0, 0), u"Khách sạn Hoa Sen Hội An"_s);
        QCOMPARE(table->cellText(0, 5), u"Chờ khớp"_s);
        // The date column keeps the first ten characters: "2026-12-01 08:30:00" becomes
        // "2026-12-01", and the eight of "26-12-01" below stay whole.
        QCOMPARE(table->cellText(0, 6), u"2026-12-01"_s);
        // Without a name, the e-mail stands in the name column as well as in its own.
        QCOMPARE(table->cellText(1, 0), u"phoco@gmail.com"_s);
        QCOMPARE(table->cellText(1, 1), u"phoco@gmail.com"_s);
        QCOMPARE(table->cellText(1, 5), u"paid"_s);
        QCOMPARE(table->cellText(1, 6), u"26-12-01"_s);
    }
    AffiliateDesk d;
    json::object noLinks = partnerProgram();
    noLinks.erase("links");
    d.server.on("GET", kProgram, Reply::ok(noLinks));
    d.open(0);
    QTRY_VERIFY(d.shown(u"statReferrals"_s));
    QVERIFY(!d.shown(u"linksCard"_s));
}

void AffiliatePageTest::copyPutsTheLinkExactly()
{
    AffiliateDesk d;
    d.server.on("GET", kProgram, Reply::ok(partnerProgram()));
    d.open(0);
    // Waiting for the second button means both links are drawn before either is used.
    QTRY_VERIFY(d.shown(u"copyLink"_s, 1));
    // Each copy button says which link it copies.
    QCOMPARE(d.shown(u"copyLink"_s)->accessibleName(), u"Sao chép: Khách sạn"_s);
    QCOMPARE(d.shown(u"copyLink"_s, 1)->accessibleName(), u"Sao chép: Trống"_s);
    d.click(u"copyLink"_s);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"https://paloraquenta.vn/?ref=SH01&x=1"_s);
    QTRY_COMPARE(noticeText(), u"Đã sao chép."_s);
    d.click(u"copyLink"_s, 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
}

void AffiliatePageTest::paypalSaveAndOverwrite()
{
    AffiliateDesk d;
    // The second load brings an address that was never typed, so the field can show it only if it
    // was filled again from the server.
    json::object later = partnerProgram();
    later["partner"].as_object()["paypal_email"] = "moi@hoasen.vn";
    d.server.on("GET", kProgram, Reply::ok(partnerProgram()));
    d.server.on("GET", kProgram, Reply::ok(later));
    d.server.on("POST", u"/api/v1/affiliate/paypal-email"_s, Reply::fail(u"Email không hợp lệ"_s));
    d.server.on("POST", u"/api/v1/affiliate/paypal-email"_s, Reply::ok());
    d.open(0);
    QTRY_VERIFY(d.shown<QLineEdit>(u"paypalEmail"_s));
    auto *field = d.shown<QLineEdit>(u"paypalEmail"_s);
    QVERIFY(field);
    QCOMPARE(field->text(), u"thuong@hoasen.vn"_s);
    field->setText(u"  sai "_s);
    d.click(u"savePaypal"_s);
    QTRY_COMPARE(noticeText(), u"Email không hợp lệ"_s);
    // A refused save leaves the text as typed, spaces included, and does not load the program
    // again.
    QCOMPARE(field->text(), u"  sai "_s);
    QCOMPARE(d.server.requestsTo("GET", kProgram).size(), 1);
    d.click(u"savePaypal"_s);
    QTRY_COMPARE(d.server.requestsTo("GET", kProgram).size(), 2);
    // Index 1 is the second, accepted save. The field still held "  sai ", so the spaces are cut
    // on sending, not in the field.
    QCOMPARE(asStr(member(*d.server.requestsTo("POST", u"/api/v1/affiliate/paypal-email"_s)[1].json,
                          "paypal_email")),
             u"sai"_s);
    QTRY_COMPARE(field->text(), u"moi@hoasen.vn"_s);
    // The reload fills the same field object and does not build a new one.
    QTRY_VERIFY(d.shown<QLineEdit>(u"paypalEmail"_s) == field);
}

void AffiliatePageTest::leadForm()
{
    AffiliateDesk d;
    d.server.on("GET", kProgram, Reply::ok(partnerProgram()));
    d.server.on("POST", u"/api/v1/affiliate/leads"_s, Reply::fail(u"Thiếu tên"_s));
    d.server.on("POST", u"/api/v1/affiliate/leads"_s, Reply::ok(json::object{{"id", 12}}));
    d.open(1);
    QTRY_VERIFY(d.shown(u"addLead"_s));
    d.click(u"addLead"_s);
    QTRY_VERIFY(d.shown(u"leadName"_s));
    d.click(u"dialogCancel"_s);
    QTRY_VERIFY(!d.shown(u"leadDialog"_s));
    // Gives the event loop a turn, so that anything the cancel set off has run before the requests
    // are counted.
    QTest::qWait(0);
    QVERIFY(d.server.requestsTo("POST", u"/api/v1/affiliate/leads"_s).isEmpty());

    d.click(u"addLead"_s);
    QTRY_VERIFY(d.shown(u"leadName"_s));
    // Only the e-mail is filled in for the first try. It is not typed again later, so finding it
    // in the second request shows that the refused form kept its content.
    d.shown<QLineEdit>(u"leadEmail"_s)->setText(u" phoco@gmail.com "_s);
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Thiếu tên"_s);
    QVERIFY(d.shown(u"leadDialog"_s));
    d.shown<QLineEdit>(u"leadName"_s)->setText(u" Nhà hàng Phố Cổ "_s);
    d.shown<QLineEdit>(u"leadPhone"_s)->setText(u" 0905 111 222 "_s);
    QTRY_VERIFY(d.shown<QAbstractButton>(u"dialogSave"_s));
    // The button is looked up twice and tested for null first, because the macro repeats the whole
    // expression while the form may still be busy with the refused save.
    QTRY_VERIFY(d.shown<QAbstractButton>(u"dialogSave"_s) &&
                d.shown<QAbstractButton>(u"dialogSave"_s)->isEnabled());
    d.click(u"dialogSave"_s);
    // An accepted lead makes the page load the program a second time.
    QTRY_COMPARE(d.server.requestsTo("GET", kProgram).size(), 2);
    QTRY_COMPARE(noticeText(), u"Đã ghi nhận khách được giới thiệu."_s);
    // The text as sent: name, e-mail, telephone in this order.
    QCOMPARE(d.server.requestsTo("POST", u"/api/v1/affiliate/leads"_s)[1].bodyText(),
             uR"({"referred_name":"Nhà hàng Phố Cổ","referred_email":"phoco@gmail.com",)"
             uR"("referred_phone":"0905 111 222"})"_s);
}

void AffiliatePageTest::failedLoadRetriesOnTabChange()
{
    AffiliateDesk d;
    d.server.on("GET", kProgram, Reply::fail(u"Máy chủ bận"_s, 500));
    d.server.on("GET", kProgram, Reply::ok(partnerProgram()));
    d.open(0);
    QTRY_VERIFY(d.shown<QLabel>(u"errorText"_s));
    QCOMPARE(d.shown<QLabel>(u"errorText"_s)->text(), u"Máy chủ bận"_s);
    QVERIFY(!d.shown(u"loadingSpinner"_s));
    // Changing the tab after a failed load is what asks again; nothing else is pressed.
    d.page->tabBar()->setCurrentIndex(1);
    QTRY_VERIFY(d.shown(u"referralsTable"_s));
    QCOMPARE(d.server.requestsTo("GET", kProgram).size(), 2);
    // The answer that came clears the failure told before it.
    QVERIFY(!d.shown(u"errorCard"_s));
    d.page->tabBar()->setCurrentIndex(0);
    QTRY_VERIFY(d.shown(u"statReferrals"_s));
    // Once a load has succeeded, going back to the first tab uses the data already held, so the
    // count stays at 2.
    QCOMPARE(d.server.requestsTo("GET", kProgram).size(), 2);
}

// Supplies `main` with a QApplication, which the widgets need. The .moc is included below because
// the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(AffiliatePageTest)
#include "affiliate_page_test.moc"
