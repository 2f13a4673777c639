/*
 * Tests the contract detail page against scripted server replies: what it shows, which actions it
 * offers and what it hands back to its opener when it closes. The fixture registers the answers
 * first, opens contract 4 and returns once the title is visible, so a test can read the page
 * straight away. Closing is recorded in a shared state, and its result is true after a send, an
 * edit or a delete. Several replies set for one route are used in the order they were added, which
 * is how a test scripts a first load and a later reload.
 */
#include "crm_test_fixture.h"

#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/web_badge.h"
#include "modules/crm/sales/contracts/contract_detail_page.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <boost/json/parse.hpp>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kContract = u"/api/v1/crm/contracts/4"_s;
const QStringList kContractRights{u"crm.contracts.edit"_s, u"crm.contracts.delete"_s};

// Builds the server's answer for one contract. A null argument leaves its key out altogether and
// doesn't send a JSON null, so contractDetail(0, 1) gives signed 0, sent 1 and no "expired" key.
json::object contractDetail(json::value signedFlag = 1, json::value sent = 1,
                            json::value expired = nullptr)
{
    json::object ct{{"id", 4},
                    {"subject", "Phân bổ phòng 2026"},
                    {"signed_by", "Lê Văn Hùng"},
                    {"client_id", 101},
                    {"client_name", "Lê Văn Hùng"},
                    {"company_name", "Công ty TNHH Du lịch Biển Xanh"},
                    {"contract_type_id", 1},
                    {"type_name", "Phân bổ phòng"},
                    {"datestart", "2026-01-01"},
                    {"dateend", "2026-12-31"},
                    {"contract_value", 1500000},
                    {"currency_id", 1},
                    {"currency_code", "VND"},
                    {"description", "40 phòng mỗi đêm"},
                    {"content", "ĐIỀU 1. <b>Phạm vi</b>\n  Bên A giữ phòng & ăn sáng."}};
    // The flags are json::value and not bool, so that a test can send 1, "1" or true and see how
    // the page tells them apart.
    if (!signedFlag.is_null())
        ct["signed"] = std::move(signedFlag);
    if (!sent.is_null())
        ct["sent"] = std::move(sent);
    if (!expired.is_null())
        ct["expired"] = std::move(expired);
    return {{"contract", std::move(ct)},
            {"public_url", "https://songhan.paloraquenta.vn/contract/4/9f04"}};
}

struct ContractDetailFixture : CrmDetailWindow {
    // `then` answers the loads after the first.
    explicit ContractDetailFixture(Reply answer, QStringList rights = kContractRights,
                                   std::optional<Reply> then = std::nullopt)
    {
        // Must come before the page is opened below, because opening it starts the first load.
        server.on("GET", kContract, std::move(answer));
        if (then)
            server.on("GET", kContract, std::move(*then));
        // The id 4 has to match the path in kContract, or the load would miss the reply registered
        // above. The opener's answer arrives only when the page closes, so it runs detached and
        // its outcome is kept in `closing`.
        runDetached(recordClosing(
            openContractDetail(first, repo, ModuleContext({}, std::move(rights)), 4), closing));
        // On a timeout the macro returns from the lambda alone: the failure is recorded, and the
        // constructor still runs to its end.
        [this] { QTRY_VERIFY(page() && !visibleTexts(page(), u"contractTitle"_s).isEmpty()); }();
    }
    ContractDetailPage *page() const { return stack->findChild<ContractDetailPage *>(); }
    QAbstractButton *button(const QString &name) const
    {
        // Null stands for "not shown", so tests use it to check that an action isn't offered, not
        // merely that it is disabled.
        return page() ? shown(page(), name).value(0) : nullptr;
    }
    // Returns the text of the first visible badge with this name, passing over hidden ones. An
    // empty string therefore means that no such badge is shown, and the tests below rely on that.
    QString badge(const QString &name) const
    {
        for (WebBadge *b : page()->findChildren<WebBadge *>(name))
            if (b->isVisible())
                return b->text();
        return {};
    }
    QString text(const QString &name) const { return visibleTexts(page(), name).value(0); }
    // Goes back with Escape and waits until the closing is recorded. Call it before reading
    // closing->result, which has no meaning while the page is still open.
    void leave()
    {
        QTest::keyClick(page(), Qt::Key_Escape);
        [this] { QTRY_VERIFY(closing->closed); }();
    }
};

} // namespace

class ContractDetailTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { hideSnack(); }
    void showsTheContractLiterally();
    void badgesReadTheFlagsStrictly_data();
    void badgesReadTheFlagsStrictly();
    void missingPartsAndNoRights();
    void sendNotifiesReloadsAndYieldsTrue();
    void failedReloadAfterASendStillYieldsTrue();
    void editShowsTheFormsAnswerWithoutAFetch();
    void deleteClosesWithTrue();
};

void ContractDetailTest::showsTheContractLiterally()
{
    ContractDetailFixture f(Reply::ok(contractDetail()));
    QCOMPARE(f.text(u"contractTitle"_s), u"Phân bổ phòng 2026"_s);
    // The default answer carries no "expired" key, and a contract without one reads as in effect.
    QCOMPARE(f.badge(u"validityBadge"_s), u"Đang hiệu lực"_s);
    QCOMPARE(f.text(u"clientName"_s), u"Lê Văn Hùng"_s);
    QCOMPARE(f.text(u"companyName"_s), u"Công ty TNHH Du lịch Biển Xanh"_s);
    QCOMPARE(f.text(u"contractTypeLine"_s), u"Loại hợp đồng: Phân bổ phòng"_s);
    QCOMPARE(f.text(u"contractDates"_s), u"Ngày bắt đầu: 2026-01-01   Ngày kết thúc: 2026-12-31"_s);
    // The server sends the whole number 1500000; the page adds two decimals and the currency code.
    QCOMPARE(f.text(u"contractValueLine"_s), u"Giá trị: 1500000.00 VND"_s);
    QCOMPARE(f.text(u"descriptionText"_s), u"Mô tả: 40 phòng mỗi đêm"_s);
    QLabel *content = f.page()->findChild<QLabel *>(u"contentText"_s);
    // The tags, the ampersand and the line break must come through as typed. A QLabel left on its
    // default AutoText could take <b> for markup, hence the check of the text format as well.
    QCOMPARE(content->text(), u"ĐIỀU 1. <b>Phạm vi</b>\n  Bên A giữ phòng & ăn sáng."_s);
    QCOMPARE(content->textFormat(), Qt::PlainText);
    QVERIFY(f.button(u"sendButton"_s) && f.button(u"editButton"_s) && f.button(u"deleteButton"_s));

    QAbstractButton *copy = f.button(u"copyLinkButton"_s);
    QCOMPARE(copy->toolTip(), u"Sao chép link ký"_s);
    QVERIFY(copy->isEnabled());
    pressButton(copy, u"copyLinkButton"_s);
    // Waiting for the notice first makes sure the copy has been done before the clipboard is read.
    QTRY_COMPARE(noticeText(), u"Đã sao chép liên kết!"_s);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             u"https://songhan.paloraquenta.vn/contract/4/9f04"_s);
}

void ContractDetailTest::badgesReadTheFlagsStrictly_data()
{
    // The three flags travel as JSON source text, because the number 1, the text "1" and the
    // boolean true must stay distinct until the test parses them.
    QTest::addColumn<QByteArray>("signedFlag");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("expired");
    QTest::addColumn<QString>("signedBy");
    QTest::addColumn<bool>("sentShown");
    QTest::addColumn<QString>("validity");
    QTest::newRow("signed, sent, expired")
        << QByteArray("1") << QByteArray("1") << QByteArray("true") << u"Đã ký bởi: Lê Văn Hùng"_s
        << true << u"Đã hết hạn"_s;
    // The text "1" counts like the number 1 for signed and sent.
    QTest::newRow("text 1") << QByteArray(R"("1")") << QByteArray(R"("1")") << QByteArray("false")
                            << u"Đã ký bởi: Lê Văn Hùng"_s << true << u"Đang hiệu lực"_s;
    // The types are swapped on purpose: signed and sent don't accept true, and expired doesn't
    // accept 1, so no badge is shown and the contract stays in effect.
    QTest::newRow("booleans") << QByteArray("true") << QByteArray("true") << QByteArray("1")
                              << QString() << false << u"Đang hiệu lực"_s;
    // These parse to JSON null, so contractDetail() drops all three keys.
    QTest::newRow("missing") << QByteArray("null") << QByteArray("null") << QByteArray("null")
                             << QString() << false << u"Đang hiệu lực"_s;
}

void ContractDetailTest::badgesReadTheFlagsStrictly()
{
    QFETCH(QByteArray, signedFlag);
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, expired);
    QFETCH(QString, signedBy);
    QFETCH(bool, sentShown);
    QFETCH(QString, validity);
    ContractDetailFixture f(Reply::ok(contractDetail(json::parse(signedFlag.toStdString()),
                                                     json::parse(sent.toStdString()),
                                                     json::parse(expired.toStdString()))));
    // An empty expected text means that the badge must not be visible at all.
    QCOMPARE(f.badge(u"signedByBadge"_s), signedBy);
    QCOMPARE(!f.badge(u"sentBadge"_s).isEmpty(), sentShown);
    QCOMPARE(f.badge(u"validityBadge"_s), validity);
}

void ContractDetailTest::missingPartsAndNoRights()
{
    json::object answer = contractDetail();
    // A reference into the answer, so the edits below change what is sent. It isn't used after the
    // erase, which may move members of a boost::json object.
    json::object &ct = answer["contract"].as_object();
    ct["dateend"] = "";
    ct["type_name"] = "";
    ct["description"] = "";
    ct["content"] = "";
    answer.erase("public_url");
    ContractDetailFixture f(Reply::ok(answer), {});
    // A blank end date still keeps its place in the line as a dash, while a blank type,
    // description or content shows nothing.
    QCOMPARE(f.text(u"contractDates"_s), u"Ngày bắt đầu: 2026-01-01   Ngày kết thúc: —"_s);
    QVERIFY(f.text(u"contractTypeLine"_s).isEmpty());
    QVERIFY(f.text(u"descriptionText"_s).isEmpty() && f.text(u"contentText"_s).isEmpty());
    // Missing rights take the buttons away; they aren't just greyed out.
    QVERIFY(!f.button(u"sendButton"_s) && !f.button(u"editButton"_s) &&
            !f.button(u"deleteButton"_s));
    // Without a signing link there is nothing to copy.
    QVERIFY(f.button(u"copyLinkButton"_s) && !f.button(u"copyLinkButton"_s)->isEnabled());

    // A record that is no map reads as an empty contract.
    ContractDetailFixture g(Reply::ok(json::object{{"contract", json::array{}}}), {});
    QCOMPARE(g.badge(u"validityBadge"_s), u"Đang hiệu lực"_s);
    // The amount falls back to zero. The blank at the end is the gap before a currency code that
    // isn't there.
    QCOMPARE(g.text(u"contractValueLine"_s), u"Giá trị: 0.00 "_s);
}

void ContractDetailTest::sendNotifiesReloadsAndYieldsTrue()
{
    // The first load says not sent and the second says sent, so the badge can only come from a
    // reload after the send.
    ContractDetailFixture f(Reply::ok(contractDetail(0, 0)), kContractRights,
                            Reply::ok(contractDetail(0, 1)));
    // The held reply keeps the request in flight until release(), which gives the test time to
    // look at the buttons.
    f.server.on("POST", kContract + u"/send"_s, Reply::ok(json::object{}).held());
    QVERIFY(f.badge(u"sentBadge"_s).isEmpty());
    pressButton(f.button(u"sendButton"_s), u"sendButton"_s);
    // One write at a time: the other actions wait for the send.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(!f.button(u"sendButton"_s)->isEnabled());
    QVERIFY(!f.button(u"editButton"_s)->isEnabled() && !f.button(u"deleteButton"_s)->isEnabled());
    f.server.release();
    QTRY_COMPARE(noticeText(), u"Đã gửi hợp đồng cho khách hàng."_s);
    QTRY_COMPARE(f.badge(u"sentBadge"_s), u"Đã gửi"_s);
    // One read for opening the page and one for the reload after the send, no more.
    QCOMPARE(f.server.requestsTo("GET", kContract).size(), 2);
    QCOMPARE(f.server.requestsTo("POST", kContract + u"/send"_s).size(), 1);
    // The body is an empty JSON object, not an empty string.
    QCOMPARE(f.server.requestsTo("POST", kContract + u"/send"_s).at(0).bodyText(), u"{}"_s);
    // The button must come back once the send and its reload are done, so that a contract can be
    // sent again.
    QTRY_VERIFY(f.button(u"sendButton"_s)->isEnabled());
    f.leave();
    QCOMPARE(f.closing->result.toBool(), true);
}

void ContractDetailTest::failedReloadAfterASendStillYieldsTrue()
{
    // The send succeeds and only the reload fails. The page shows the server's message, yet the
    // result stays true, because the contract did change and the opener's list is out of date.
    ContractDetailFixture f(Reply::ok(contractDetail()), kContractRights,
                            Reply::fail(u"Máy chủ bận"_s, 503));
    f.server.on("POST", kContract + u"/send"_s, Reply::ok(json::object{}));
    pressButton(f.button(u"sendButton"_s), u"sendButton"_s);
    QTRY_COMPARE(visibleTexts(f.page(), u"errorText"_s).value(0), u"Máy chủ bận"_s);
    f.leave();
    QCOMPARE(f.closing->result.toBool(), true);
}

void ContractDetailTest::editShowsTheFormsAnswerWithoutAFetch()
{
    ContractDetailFixture f(Reply::ok(contractDetail()));
    // Two answers for one route: the first press of the edit button gets the failure, the second
    // gets the lists.
    f.server.on("GET", u"/api/v1/crm/contracts/lookups"_s,
                Reply::fail(u"Không đọc được loại hợp đồng"_s, 500));
    f.server.on("GET", u"/api/v1/crm/contracts/lookups"_s,
                Reply::ok(json::object{{"types", json::array{}}, {"currencies", json::array{}}}));
    // The reply to the PATCH has the same shape as a full detail, which is what lets the page show
    // it directly.
    json::object saved = contractDetail();
    saved["contract"].as_object()["subject"] = "Phân bổ phòng 2027";
    f.server.on("PATCH", kContract, Reply::ok(saved));
    // A failed read of the lookups is told and opens nothing.
    pressButton(f.button(u"editButton"_s), u"editButton"_s);
    QTRY_COMPARE(noticeText(), u"Không đọc được loại hợp đồng"_s);
    QVERIFY(noticeIsError());
    QVERIFY(!f.dialog(u"contractForm"_s));

    // A press on a disabled button would do nothing, so the second try waits until the failed one
    // has let go of it.
    QTRY_VERIFY(f.button(u"editButton"_s)->isEnabled());
    pressButton(f.button(u"editButton"_s), u"editButton"_s);
    QDialog *form = nullptr;
    QTRY_VERIFY((form = f.dialog(u"contractForm"_s)));
    QCOMPARE(form->windowTitle(), u"Sửa hợp đồng"_s);
    form->findChild<QLineEdit *>(u"contractSubject"_s)->setText(u"Phân bổ phòng 2027"_s);
    pressButton(form->findChild<QAbstractButton *>(u"contractFormSave"_s), u"contractFormSave"_s);
    QTRY_COMPARE(f.text(u"contractTitle"_s), u"Phân bổ phòng 2027"_s);
    // Still only the opening load, so the new title came from the PATCH answer.
    QCOMPARE(f.server.requestsTo("GET", kContract).size(), 1);
    f.leave();
    QCOMPARE(f.closing->result.toBool(), true);
}

void ContractDetailTest::deleteClosesWithTrue()
{
    ContractDetailFixture f(Reply::ok(contractDetail()));
    f.server.on("DELETE", kContract, Reply::ok());
    pressButton(f.button(u"deleteButton"_s), u"deleteButton"_s);
    QDialog *question = nullptr;
    QTRY_VERIFY((question = f.dialog(u"confirmDialog"_s)));
    QCOMPARE(question->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Chuyển hợp đồng \"Phân bổ phòng 2026\" vào thùng rác?"_s);
    pressButton(question->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    // The page closes by itself after the delete, so leave() isn't called here.
    QTRY_VERIFY(f.closing->closed);
    QCOMPARE(f.closing->result.toBool(), true);
    // Unlike a send, a delete shows no notice on this page; the true result is all the opener
    // gets.
    QCOMPARE(noticeText(), QString());
}

QTEST_MAIN(ContractDetailTest)
#include "contract_detail_test.moc"
