/*
 * Opens the detail page of estimate 4 the way a caller would, through `openEstimateDetail()`, and
 * checks its badges, buttons, figures and the result it hands back. The fixture scripts the
 * answers, puts a plain widget on the page stack and starts a coroutine that waits for the page to
 * close. What it yields lands in a shared Closing record, which the tests read after pressing
 * Escape. Data rows give the status, sent and invoice values as JSON text, so that 3 and "3" reach
 * the page as different types.
 */
#include "crm_test_fixture.h"

#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/estimate_detail_page.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QLabel>
#include <boost/json/parse.hpp>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kEstimate = u"/api/v1/crm/estimates/4"_s;
const QStringList kEstimateRights{u"crm.estimates.manage"_s, u"crm.estimates.edit"_s,
                                  u"crm.estimates.delete"_s};

// A null `status` or `sent` removes the key, which is how the "missing" rows are made.
// `invoice_id` is written in each case, even as null.
json::object estimateDetail(json::value status = 1, json::value sent = 0,
                            json::value invoiceId = nullptr)
{
    // The figures agree with each other: 2 × 7.5 = 15, 8% of that is 1.2, and 15 − 12.5 + 1.2 − 3
    // = 0.7. Their forms are mixed, with `total_tax` given as a text.
    json::object est{{"id", 4},
                     {"number", "EST-0004"},
                     {"client_name", "Lê Văn Hùng"},
                     {"date", "2026-12-01"},
                     {"expiry_date", "2026-12-31"},
                     {"reference_no", "PO-77"},
                     {"subtotal", 15},
                     {"discount_total", 12.5},
                     {"total_tax", "1.2"},
                     {"adjustment", -3},
                     {"total", 0.7},
                     {"terms", "Giữ giá 30 ngày"}};
    if (!status.is_null())
        est["status"] = std::move(status);
    if (!sent.is_null())
        est["sent"] = std::move(sent);
    est["invoice_id"] = std::move(invoiceId);
    return {
        {"estimate", std::move(est)},
        {"items", json::array{json::object{
                      {"description", "Phòng họp"}, {"qty", 2}, {"rate", "7.5"}, {"tax_rate", 8}}}},
        {"public_url", "https://songhan.paloraquenta.vn/estimate/4/x"}};
}

// Shared between the fixture and the coroutine, so whichever of them ends later still has a valid
// record.
struct Closing {
    bool closed = false;
    QVariant result;
};

// Runs until the detail page closes. The context and the record are passed by value and so live in
// the coroutine's frame, but `from` and `repo` are plain pointers whose targets must outlast the
// start of the wait.
QCoro::Task<> openEstimateAndRecord(QWidget *from, CrmRepository *repo, ModuleContext ctx,
                                    std::shared_ptr<Closing> closing)
{
    closing->result =
        QVariant::fromValue(co_await openEstimateDetail(from, *repo, std::move(ctx), 4));
    // Set after the result, so a test that sees `closed` can read `result`.
    closing->closed = true;
}

struct EstimateDetailFixture : CrmWindow {
    // `then` answers the loads after the first.
    explicit EstimateDetailFixture(Reply answer, QStringList rights = kEstimateRights,
                                   std::optional<Reply> then = std::nullopt)
    {
        server.on("GET", kEstimate, std::move(answer));
        // Must follow the first reply, as answers for one route are given in the order they were
        // added.
        if (then)
            server.on("GET", kEstimate, std::move(*then));
        stack = new PageStack(&window);
        stack->resize(1200, 800);
        stack->show();
        auto *first = new QWidget;
        stack->setFirstPage(first);
        runDetached(
            openEstimateAndRecord(first, &repo, ModuleContext({}, std::move(rights)), closing));
        // Waits until the title is visible, so the tests can use `page()` and check the buttons
        // without waits of their own.
        [this] { QTRY_VERIFY(page() && !visibleTexts(page(), u"estimateTitle"_s).isEmpty()); }();
    }
    EstimateDetailPage *page() const { return stack->findChild<EstimateDetailPage *>(); }
    QAbstractButton *button(const QString &name) const { return shown(page(), name).value(0); }
    // Looks for a visible badge and not just an existing one, since a hidden badge would still be
    // found by name.
    bool badge(const QString &name) const
    {
        for (WebBadge *b : page()->findChildren<WebBadge *>(name))
            if (b->isVisible())
                return true;
        return false;
    }
    // Lists the visible figures as "name=value" in the fixed order of the names below, so one
    // comparison covers the values and any figure that is missing.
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
    PageStack *stack = nullptr;
    std::shared_ptr<Closing> closing = std::make_shared<Closing>();
};

} // namespace

class EstimateDetailTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { hideSnack(); }
    void statusLocksOnlyWhenConverted_data();
    void statusLocksOnlyWhenConverted();
    void sentAndInvoiceBadges_data();
    void sentAndInvoiceBadges();
    void showsLinesFiguresAndHeader();
    void conversionNamesTheInvoiceReloadsAndYieldsTrue();
    void refusedSendChangesNothing();
};

// Only status 3 locks the estimate, whether it comes as a number or as a text. An unknown code
// such as 5 and a missing status are both treated as a draft, label included, and stay open.
void EstimateDetailTest::statusLocksOnlyWhenConverted_data()
{
    QTest::addColumn<QByteArray>("statusText");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("open");
    QTest::newRow("converted") << QByteArray(R"(3)") << u"Đã chuyển đổi"_s << false;
    QTest::newRow("draft") << QByteArray(R"(1)") << u"Bản nháp"_s << true;
    QTest::newRow("unknown code") << QByteArray(R"(5)") << u"Bản nháp"_s << true;
    QTest::newRow("text 3") << QByteArray(R"("3")") << u"Đã chuyển đổi"_s << false;
    QTest::newRow("missing") << QByteArray(R"(null)") << u"Bản nháp"_s << true;
}

void EstimateDetailTest::statusLocksOnlyWhenConverted()
{
    QFETCH(QByteArray, statusText);
    const json::value status = json::parse(statusText.toStdString());
    QFETCH(QString, label);
    QFETCH(bool, open);
    EstimateDetailFixture f(Reply::ok(estimateDetail(status)));
    QCOMPARE(f.page()->findChild<WebBadge *>(u"statusBadge"_s)->text(), label);
    // One flag covers send, edit and convert, as these three go together when the estimate is
    // converted. Delete and the link remain in either state.
    QCOMPARE(f.button(u"sendButton"_s) != nullptr, open);
    QCOMPARE(f.button(u"editButton"_s) != nullptr, open);
    QCOMPARE(f.button(u"convertButton"_s) != nullptr, open);
    QVERIFY(f.button(u"deleteButton"_s));
    QVERIFY(f.button(u"copyLinkButton"_s) && f.button(u"copyLinkButton"_s)->isEnabled());
}

// The sent badge appears for 1, 1.0 and "1", but not for `true`. The invoice badge needs an id
// other than 0 and null.
void EstimateDetailTest::sentAndInvoiceBadges_data()
{
    QTest::addColumn<QByteArray>("sentText");
    QTest::addColumn<QByteArray>("invoiceText");
    QTest::addColumn<bool>("sentShown");
    QTest::addColumn<bool>("invoiceShown");
    QTest::newRow("1, invoice 55") << QByteArray(R"(1)") << QByteArray(R"(55)") << true << true;
    QTest::newRow("1.0, invoice 0") << QByteArray(R"(1.0)") << QByteArray(R"(0)") << true << false;
    QTest::newRow("text 1, no invoice")
        << QByteArray(R"("1")") << QByteArray(R"(null)") << true << false;
    QTest::newRow("0") << QByteArray(R"(0)") << QByteArray(R"(null)") << false << false;
    QTest::newRow("true") << QByteArray(R"(true)") << QByteArray(R"(null)") << false << false;
    QTest::newRow("missing") << QByteArray(R"(null)") << QByteArray(R"(null)") << false << false;
}

void EstimateDetailTest::sentAndInvoiceBadges()
{
    QFETCH(QByteArray, sentText);
    QFETCH(QByteArray, invoiceText);
    const json::value sent = json::parse(sentText.toStdString());
    const json::value invoiceId = json::parse(invoiceText.toStdString());
    QFETCH(bool, sentShown);
    QFETCH(bool, invoiceShown);
    EstimateDetailFixture f(Reply::ok(estimateDetail(1, sent, invoiceId)));
    QCOMPARE(f.badge(u"sentBadge"_s), sentShown);
    QCOMPARE(f.badge(u"invoiceBadge"_s), invoiceShown);
    // The text is read only when the badge is expected, so the rows without an invoice do not
    // depend on the widget existing.
    if (invoiceShown)
        QCOMPARE(f.page()->findChild<WebBadge *>(u"invoiceBadge"_s)->text(), u"Hóa đơn #55"_s);
}

void EstimateDetailTest::showsLinesFiguresAndHeader()
{
    json::object answer = estimateDetail();
    // Without `public_url` the page has nothing to copy, which is what the disabled button at the
    // end checks.
    answer.erase("public_url");
    EstimateDetailFixture f(Reply::ok(answer), {});
    QCOMPARE(visibleTexts(f.page(), u"estimateTitle"_s).value(0), u"Báo giá EST-0004"_s);
    QCOMPARE(visibleTexts(f.page(), u"estimateDates"_s).value(0),
             u"Ngày lập: 2026-12-01   Ngày hết hạn: 2026-12-31"_s);
    QCOMPARE(visibleTexts(f.page(), u"estimateReference"_s).value(0), u"Số tham chiếu: PO-77"_s);
    QCOMPARE(visibleTexts(f.page(), u"termsText"_s).value(0), u"Điều khoản: Giữ giá 30 ngày"_s);
    auto *items = visibleTable(f.page(), u"itemsTable"_s);
    QVERIFY(items);
    QCOMPARE(items->cellText(0, 1), u"2.00"_s);
    QCOMPARE(items->cellText(0, 2), u"7.50"_s);
    // The amount of the line, 2 × 7.5, with two decimals like the other cells, although the price
    // came as the text "7.5".
    QCOMPARE(items->cellText(0, 4), u"15.00"_s);
    // The discount arrives as 12.5 and is displayed with a minus sign, while the adjustment
    // already carries its own sign and keeps it.
    QCOMPARE(f.figures(),
             (QStringList{u"figSubtotal=15.00"_s, u"figDiscount=-12.50"_s, u"figTax=1.20"_s,
                          u"figAdjustment=-3.00"_s, u"figTotal=0.70"_s}));
    // Without rights only the link stands, and without a link it is disabled.
    QVERIFY(!f.button(u"sendButton"_s) && !f.button(u"editButton"_s) &&
            !f.button(u"deleteButton"_s) && !f.button(u"convertButton"_s));
    QVERIFY(f.button(u"copyLinkButton"_s) && !f.button(u"copyLinkButton"_s)->isEnabled());
}

void EstimateDetailTest::conversionNamesTheInvoiceReloadsAndYieldsTrue()
{
    // The second answer describes the estimate after conversion: status 3, sent, invoice 88. The
    // page can only learn of this by loading again.
    EstimateDetailFixture f(Reply::ok(estimateDetail()), kEstimateRights,
                            Reply::ok(estimateDetail(3, 1, 88)));
    f.server.on("POST", kEstimate + u"/convert"_s, Reply::ok(json::object{{"invoice_id", 88}}));
    pressButton(f.button(u"convertButton"_s), u"convertButton"_s);
    QDialog *question = nullptr;
    QTRY_VERIFY((question = f.dialog(u"confirmDialog"_s)));
    pressButton(question->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    // The number is taken from the `invoice_id` in the answer to the conversion.
    QTRY_COMPARE(noticeText(), u"Đã chuyển thành hóa đơn #88."_s);
    QVERIFY(!noticeIsError());
    // Two loads: the opening one and the one after the conversion. The badge and the missing
    // buttons below depend on the second.
    QTRY_COMPARE(f.server.requestsTo("GET", kEstimate).size(), 2);
    QTRY_VERIFY(f.badge(u"invoiceBadge"_s));
    QVERIFY(!f.button(u"convertButton"_s) && !f.button(u"sendButton"_s));
    QVERIFY(f.stack->currentPage() == f.page()); // it stays on the estimate
    QTest::keyClick(f.page(), Qt::Key_Escape);
    QTRY_VERIFY(f.closing->closed);
    // The page yields true on closing because the estimate was changed, even though it was left
    // with Escape.
    QCOMPARE(f.closing->result.toBool(), true);
}

void EstimateDetailTest::refusedSendChangesNothing()
{
    EstimateDetailFixture f(Reply::ok(estimateDetail()));
    // The server's own message has to appear as an error notice. A refusal is no change, so no
    // second load follows and the page yields false when it closes.
    f.server.on("POST", kEstimate + u"/send"_s, Reply::fail(u"Khách chưa có email"_s, 422));
    pressButton(f.button(u"sendButton"_s), u"sendButton"_s);
    QTRY_COMPARE(noticeText(), u"Khách chưa có email"_s);
    QVERIFY(noticeIsError());
    QCOMPARE(f.server.requestsTo("GET", kEstimate).size(), 1);
    QTest::keyClick(f.page(), Qt::Key_Escape);
    QTRY_VERIFY(f.closing->closed);
    QCOMPARE(f.closing->result.toBool(), false);
}

QTEST_MAIN(EstimateDetailTest)
#include "estimate_detail_test.moc"
