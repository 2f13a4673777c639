/*
 * Drives the proposal detail page from outside against a scripted server and reads back what its
 * visible widgets show. A test queues GET answers through the fixture constructor, which opens
 * proposal 7 and waits for its first drawing; answers for POST and DELETE can be added afterwards,
 * because those requests go out when the test acts on the page. Checks then look at three places:
 * the widgets, the requests the server recorded, and the value the page yields when it closes.
 * That closing value is readable once the page has closed, so tests leave the page before
 * comparing it.
 */
#include "crm_test_fixture.h"
#include "support/round_trip.h"

#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/proposals/proposal_detail_page.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QComboBox>
#include <QLabel>
#include <boost/json/parse.hpp>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kProposal = u"/api/v1/crm/proposals/7"_s;
const QStringList kProposalRights{u"crm.proposals.edit"_s, u"crm.proposals.delete"_s};

// Builds one full answer for proposal 7. Amounts come as whole numbers, a fraction and text on
// purpose of coverage: 15, 12.5 and "1.2" all have to end up with two decimals. The figures agree
// with one another: 2 x 7.5 = 15, 8 % of 15 = 1.2, and 15 - 12.5 + 1.2 - 3 = 0.7. Keep that sum
// intact when changing one of them.
json::object proposalDetail(json::value status = 1)
{
    json::object p{{"id", 7},
                   {"subject", "Year-end party 2026"},
                   {"client_name", "Ngô Gia Huy"},
                   {"company_name", "Công ty CP Thương mại Ánh Dương"},
                   {"date", "2026-12-01"},
                   {"open_till", "2026-12-20"},
                   {"reference_no", "PR-007"},
                   {"content", "Chương trình <b>gala</b>\n18:00 – 22:00 & tiệc"},
                   {"subtotal", 15},
                   {"discount_total", 12.5},
                   {"total_tax", "1.2"},
                   {"adjustment", -3},
                   {"total", 0.7},
                   {"terms", "Cọc 30%"},
                   {"clientnote", "Cảm ơn quý khách"}};
    // A null status leaves the key out altogether, so a data row holding "null" tests a missing
    // status and not a stored null.
    if (!status.is_null())
        p["status"] = std::move(status);
    return {{"proposal", std::move(p)},
            {"items", json::array{json::object{
                          {"description", "Tiệc"}, {"qty", 2}, {"rate", "7.5"}, {"tax_rate", 8}}}}};
}

// Opens the detail page on construction and offers lookups that count visible widgets. The second
// reply, if given, answers the GET that follows a status change.
struct ProposalDetailFixture : CrmDetailWindow {
    explicit ProposalDetailFixture(Reply answer, QStringList rights = kProposalRights,
                                   std::optional<Reply> then = std::nullopt)
    {
        // Both answers must be queued before the page opens, since opening it sends the first GET.
        // Replies for one route are used in the order they were added.
        server.on("GET", kProposal, std::move(answer));
        if (then)
            server.on("GET", kProposal, std::move(*then));
        // The opening coroutine runs until the page is closed, so it is detached here and its
        // result lands in closing, where tests read it later.
        runDetached(recordClosing(
            openProposalDetail(first, repo, ModuleContext({}, std::move(rights)), 7), closing));
        // QTRY_VERIFY returns from the function around it when it times out. Inside the lambda
        // that return leaves just the lambda, and the constructor still runs to its end with the
        // failure recorded.
        [this] { QTRY_VERIFY(page() && !visibleTexts(page(), u"proposalTitle"_s).isEmpty()); }();
    }
    ProposalDetailPage *page() const { return stack->findChild<ProposalDetailPage *>(); }
    // Hidden boxes of the same name are passed over. Null means that no menu is showing, which the
    // test without rights relies on, so other callers need a menu on screen before they use the
    // pointer.
    QComboBox *menu() const
    {
        for (QComboBox *b : page()->findChildren<QComboBox *>(u"statusMenu"_s))
            if (b->isVisible())
                return b;
        return nullptr;
    }
    QString badge() const
    {
        for (WebBadge *b : page()->findChildren<WebBadge *>(u"statusBadge"_s))
            if (b->isVisible())
                return b->text();
        return {};
    }
    // Lists the visible figures as "name=value", for instance "figTax=1.20". The order is that of
    // the names below and not that of the layout, and a figure left out by the page is simply
    // absent from the list.
    QStringList figures() const
    {
        QStringList out;
        for (const char *name :
             {"figSubtotal", "figDiscount", "figTax", "figAdjustment", "figTotal"})
            for (QWidget *w : page()->findChildren<QWidget *>(QString::fromLatin1(name)))
                if (w->isVisible())
                    out << QString::fromLatin1(name) + u'=' +
                               w->findChild<QLabel *>(u"figureValue"_s)->text();
        return out;
    }
    void choose(const QString &label) const
    {
        QComboBox *box = menu();
        chooseText(box, u"statusMenu"_s, label);
    }
    // The POSTs to the status route are the measure of whether a choice was really sent.
    QList<RecordedRequest> statusWrites() const
    {
        return server.requestsTo("POST", kProposal + u"/status"_s);
    }
    // Closes the page with Escape and waits until the closing is recorded; the result must not be
    // read before that.
    void leave()
    {
        QTest::keyClick(page(), Qt::Key_Escape);
        [this] { QTRY_VERIFY(closing->closed); }();
    }
};

} // namespace

class ProposalDetailTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after every test function and every data row. A notice left standing would
    // otherwise satisfy, or spoil, the next check of noticeText().
    void cleanup() { hideSnack(); }
    void showsTheProposalLiterally();
    void menuOffersFourChoices_data();
    void menuOffersFourChoices();
    void changeSendsReloadsAndYieldsTrue();
    void refusalPutsTheMenuBack();
    void failedReloadAfterAChangeStillYieldsTrue();
    void withoutTheEditRightThereIsNoMenu();
    void deleteClosesWithTrue();
};

// Checks a full proposal first and then one stripped of its optional parts.
void ProposalDetailTest::showsTheProposalLiterally()
{
    ProposalDetailFixture f(Reply::ok(proposalDetail()));
    QCOMPARE(visibleTexts(f.page(), u"proposalTitle"_s).value(0), u"Year-end party 2026"_s);
    QCOMPARE(f.badge(), u"Bản nháp"_s);
    QCOMPARE(visibleTexts(f.page(), u"proposalDates"_s).value(0),
             u"Ngày lập: 2026-12-01   Mở đến: 2026-12-20"_s);
    QCOMPARE(visibleTexts(f.page(), u"proposalReference"_s).value(0), u"Số tham chiếu: PR-007"_s);
    // The tags and the ampersand must come out as typed, with the line break kept. The text alone
    // would not prove it, so the label's format is checked too.
    QLabel *content = f.page()->findChild<QLabel *>(u"contentText"_s);
    QCOMPARE(content->text(), u"Chương trình <b>gala</b>\n18:00 – 22:00 & tiệc"_s);
    QCOMPARE(content->textFormat(), Qt::PlainText);
    WebTable *items = visibleTable(f.page(), u"itemsTable"_s);
    QVERIFY(items);
    // The item carries no amount of its own: the last cell, 15.00, matches quantity 2 times rate
    // 7.5.
    QCOMPARE((QStringList{items->cellText(0, 1), items->cellText(0, 2), items->cellText(0, 3),
                          items->cellText(0, 4)}),
             (QStringList{u"2.00"_s, u"7.50"_s, u"8.00"_s, u"15.00"_s}));
    // The discount is stored as 12.5 and shown with its sign turned, while the adjustment of -3
    // keeps the sign it has.
    QCOMPARE(f.figures(),
             (QStringList{u"figSubtotal=15.00"_s, u"figDiscount=-12.50"_s, u"figTax=1.20"_s,
                          u"figAdjustment=-3.00"_s, u"figTotal=0.70"_s}));
    QCOMPARE(visibleTexts(f.page(), u"termsText"_s).value(0), u"Điều khoản: Cọc 30%"_s);
    QCOMPARE(visibleTexts(f.page(), u"clientNoteText"_s).value(0),
             u"Ghi chú cho khách: Cảm ơn quý khách"_s);

    // Missing parts leave their lines and cards out.
    json::object bare = proposalDetail();
    // This is a reference into bare, so the erasures below change the answer itself. They have to
    // happen before bare is handed to the reply.
    json::object &p = bare["proposal"].as_object();
    for (const char *key :
         {"open_till", "reference_no", "content", "terms", "clientnote", "discount_total"})
        p.erase(key);
    // An adjustment of zero drops its figure just as the erased discount does, which leaves three
    // of the five.
    p["adjustment"] = 0;
    ProposalDetailFixture g(Reply::ok(bare));
    // The dates line is the exception: it stays, with nothing after the second label.
    QCOMPARE(visibleTexts(g.page(), u"proposalDates"_s).value(0),
             u"Ngày lập: 2026-12-01   Mở đến: "_s);
    QVERIFY(visibleTexts(g.page(), u"proposalReference"_s).isEmpty());
    QVERIFY(visibleTexts(g.page(), u"contentText"_s).isEmpty());
    QVERIFY(visibleTexts(g.page(), u"termsText"_s).isEmpty());
    QCOMPARE(g.figures(),
             (QStringList{u"figSubtotal=15.00"_s, u"figTax=1.20"_s, u"figTotal=0.70"_s}));
}

// Each row gives a stored status, the menu text and badge it leads to, the entry then chosen and
// the code expected in the request.
void ProposalDetailTest::menuOffersFourChoices_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("sent"); // 0: nothing goes out
    QTest::newRow("draft, same again")
        << QByteArray("1") << u"Bản nháp"_s << u"Bản nháp"_s << u"Bản nháp"_s << 0;
    QTest::newRow("missing, same again")
        << QByteArray("null") << u"Bản nháp"_s << u"Bản nháp"_s << u"Bản nháp"_s << 0;
    // For status 3 and 4 the badge falls back to draft but the menu has no selection. Choosing
    // draft is therefore a real change and sends 1, whereas the same choice on a stored 1 sends
    // nothing.
    QTest::newRow("status 3 chooses draft")
        << QByteArray("3") << QString() << u"Bản nháp"_s << u"Bản nháp"_s << 1;
    QTest::newRow("status 4 chooses sent")
        << QByteArray("4") << QString() << u"Bản nháp"_s << u"Đã gửi"_s << 2;
    QTest::newRow("declined to accepted")
        << QByteArray("5") << u"Từ chối"_s << u"Từ chối"_s << u"Chấp nhận"_s << 6;
}

// Opens the page with the row's status, compares menu and badge, then makes the choice and looks
// at what reached the server.
void ProposalDetailTest::menuOffersFourChoices()
{
    QFETCH(QByteArray, status);
    QFETCH(QString, shown);
    QFETCH(QString, badge);
    QFETCH(QString, chosen);
    QFETCH(int, sent);
    ProposalDetailFixture f(Reply::ok(proposalDetail(json::parse(status.toStdString()))));
    f.server.on("POST", kProposal + u"/status"_s, Reply::ok(json::object{}));
    QComboBox *menu = f.menu();
    QVERIFY(menu);
    QStringList entries;
    for (int i = 0; i < menu->count(); ++i)
        entries << menu->itemText(i);
    QCOMPARE(entries, (QStringList{u"Bản nháp"_s, u"Đã gửi"_s, u"Từ chối"_s, u"Chấp nhận"_s}));
    // An empty QString and a null one compare equal, so the rows with QString() expect a menu
    // without a selection.
    QCOMPARE(menu->currentText(), shown);
    QCOMPARE(f.badge(), badge);
    f.choose(chosen);
    if (sent == 0) {
        // An empty list proves something only after a wrongly sent request would have had time to
        // arrive, hence the round trip before the check.
        roundTrip(f);
        QVERIFY(f.statusWrites().isEmpty());
        return;
    }
    QTRY_COMPARE(f.statusWrites().size(), 1);
    // The body is compared as text, so the code must go out as a number and alone: choosing the
    // second entry gives {"status":2}.
    QCOMPARE(f.statusWrites().at(0).bodyText(), uR"({"status":)"_s + QString::number(sent) + u'}');
}

// Follows one accepted change from the POST through the reload to the value handed back on
// closing.
void ProposalDetailTest::changeSendsReloadsAndYieldsTrue()
{
    ProposalDetailFixture f(Reply::ok(proposalDetail(1)), kProposalRights,
                            Reply::ok(proposalDetail(6)));
    // The held answer keeps the POST pending until release(), which makes the disabled state below
    // observable instead of a matter of timing.
    f.server.on("POST", kProposal + u"/status"_s, Reply::ok(json::object{}).held());
    f.choose(u"Chấp nhận"_s);
    // While the change is sent the menu and delete wait.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(!f.menu()->isEnabled());
    QVERIFY(!CrmWindow::shown(f.page(), u"deleteButton"_s).value(0)->isEnabled());
    f.server.release();
    QTRY_COMPARE(noticeText(), u"Đã đổi trạng thái đề xuất."_s);
    QVERIFY(!noticeIsError());
    QTRY_COMPARE(f.badge(), u"Chấp nhận"_s);
    // One GET opened the page and the second followed the change; its answer carries status 6.
    QCOMPARE(f.server.requestsTo("GET", kProposal).size(), 2);
    // The menu is looked up again on each poll and may be null in between, so both conditions
    // belong in the one expression.
    QTRY_VERIFY(f.menu() && f.menu()->isEnabled());
    QCOMPARE(f.menu()->currentText(), u"Chấp nhận"_s);
    f.leave();
    QCOMPARE(f.closing->result.toBool(), true);
}

// Two answers wait for the POST, a refusal and then a success, so the same choice can be made
// twice with different outcomes.
void ProposalDetailTest::refusalPutsTheMenuBack()
{
    ProposalDetailFixture f(Reply::ok(proposalDetail(2)));
    f.server.on("POST", kProposal + u"/status"_s, Reply::fail(u"Đề xuất đã hết hạn"_s));
    f.server.on("POST", kProposal + u"/status"_s, Reply::ok(json::object{}));
    f.choose(u"Từ chối"_s);
    QTRY_COMPARE(noticeText(), u"Đề xuất đã hết hạn"_s);
    QVERIFY(noticeIsError());
    // The menu shows the stored status again: choosing it sends nothing, and the refused
    // choice can be tried again.
    QTRY_COMPARE(f.menu()->currentText(), u"Đã gửi"_s);
    QTRY_VERIFY(f.menu()->isEnabled());
    // A refused change does not reload: the GET that opened the page is still the only one.
    QCOMPARE(f.server.requestsTo("GET", kProposal).size(), 1);
    f.choose(u"Đã gửi"_s);
    roundTrip(f);
    // The count is still that of the refused attempt, so choosing the stored status added no
    // request.
    QCOMPARE(f.statusWrites().size(), 1);
    f.choose(u"Từ chối"_s);
    QTRY_COMPARE(f.statusWrites().size(), 2);
    QTRY_COMPARE(noticeText(), u"Đã đổi trạng thái đề xuất."_s);
    f.leave();
    QCOMPARE(f.closing->result.toBool(), true);
}

// Covers two answers that fall short: a first one without a proposal, and a failing reload after a
// change that was accepted.
void ProposalDetailTest::failedReloadAfterAChangeStillYieldsTrue()
{
    // An answer without its proposal reads as an empty draft.
    ProposalDetailFixture f(Reply::ok(json::object{{"items", json::array{}}}), kProposalRights,
                            Reply::fail(u"Máy chủ bận"_s, 503));
    QCOMPARE(f.badge(), u"Bản nháp"_s);
    QCOMPARE(f.menu()->currentText(), u"Bản nháp"_s);
    f.choose(u"Đã gửi"_s);
    // A record without an id cannot be addressed: nothing goes out.
    roundTrip(f);
    QVERIFY(f.statusWrites().isEmpty());

    ProposalDetailFixture g(Reply::ok(proposalDetail(1)), kProposalRights,
                            Reply::fail(u"Máy chủ bận"_s, 503));
    g.server.on("POST", kProposal + u"/status"_s, Reply::ok(json::object{}));
    g.choose(u"Từ chối"_s);
    // The failed reload puts the server's message on the page. Seeing it also shows that the POST
    // has been answered, since the reload comes after it.
    QTRY_COMPARE(visibleTexts(g.page(), u"errorText"_s).value(0), u"Máy chủ bận"_s);
    // The change went through, so the list must learn of it.
    g.leave();
    QCOMPARE(g.closing->result.toBool(), true);
}

// With no rights at all, neither the status menu nor the delete button is on the page.
void ProposalDetailTest::withoutTheEditRightThereIsNoMenu()
{
    ProposalDetailFixture f(Reply::ok(proposalDetail()), {});
    QVERIFY(!f.menu());
    QVERIFY(CrmWindow::shown(f.page(), u"deleteButton"_s).isEmpty());
    QVERIFY(CrmWindow::shown<QComboBox>(f.page(), u"statusMenu"_s).isEmpty());
}

void ProposalDetailTest::deleteClosesWithTrue()
{
    ProposalDetailFixture f(Reply::ok(proposalDetail()));
    f.server.on("DELETE", kProposal, Reply::ok());
    pressButton(CrmWindow::shown(f.page(), u"deleteButton"_s).value(0), u"deleteButton"_s);
    QDialog *question = nullptr;
    // The assignment inside the condition is repeated on each poll until the dialog exists; the
    // extra parentheses mark it as intended.
    QTRY_VERIFY((question = f.dialog(u"confirmDialog"_s)));
    QCOMPARE(question->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xóa đề xuất \"Year-end party 2026\"?"_s);
    pressButton(question->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    // No Escape is needed here, because a successful delete closes the page by itself.
    QTRY_VERIFY(f.closing->closed);
    QCOMPARE(f.closing->result.toBool(), true);
    // The page itself leaves no notice after deleting. This check depends on cleanup() having
    // removed those of earlier tests.
    QCOMPARE(noticeText(), QString());
}

QTEST_MAIN(ProposalDetailTest)
#include "proposal_detail_test.moc"
