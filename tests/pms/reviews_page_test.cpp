/*
 * Drives the reviews page against a test server that answers from a prepared list, then checks
 * both what the page shows and what it sends. Helpers build review, invite and answer JSON; a
 * window registers the answers, opens the page and reads requests back. A filter, pager arrow,
 * retry or write leads to another load, and the tests count loads to know when one has started.
 * Since a reload draws the cards anew, widgets are looked up by name again after it, and QTRY
 * macros wait for the asynchronous steps.
 */
#include "core/a11y/widget_accessible.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_table.h"
#include "modules/pms/reviews/reviews_page.h"
#include "reports_test_window.h"
#include "support/client_wait.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSet>
#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kReviews = u"/api/v1/pms/reviews"_s;
// The default permission of the test window. Without it the cards have no buttons or reply box,
// and the log has no resend button.
const QStringList kManageReviews{u"pms.reviews.manage"_s};

// The guest name carries markup, so a label that rendered it as rich text would be noticed. The
// second score is the text "x" and not a number, which the page must show as 0.0 instead of
// dropping the chip.
json::object review(qint64 id, const char *status)
{
    json::object r = propertyJson(R"({"guest_display_name": "Nguyễn <b>An</b>",
        "submitted_at": "2025-03-09 14:05:33", "locale_at_submission": "en",
        "overall_rating": 9, "comment": "Phòng sạch sẽ",
        "category_scores": [{"label": "Sạch sẽ", "score": 9}, {"label": "Vị trí", "score": "x"}],
        "admin_reply": ""})")
                         .as_object();
    r["id"] = id;
    r["status"] = status;
    return r;
}

// The total is given apart from the array, so a test can have 45 reviews and three pages while
// sending only one card. "approved" is the text "22", which checks that counts sent as strings are
// read too, and "rejected" is left out, which must read as 0.
json::object answer(qint64 total, json::array reviews = {}, json::array invites = {},
                    qint64 invitesTotal = 0)
{
    json::object a = propertyJson(R"({"per_page": 20, "summary_total": 45, "summary_avg": 8.26,
        "status_counts": {"pending": 15, "approved": "22"}, "invites_per_page": 20})")
                         .as_object();
    a["total"] = total;
    a["reviews"] = std::move(reviews);
    a["invites"] = std::move(invites);
    a["invites_total"] = invitesTotal;
    return a;
}

// The reviewed flag is a json::value and not a bool, so that a test can also send 1 or "true".
json::object invite(qint64 bookingId, json::value reviewed)
{
    json::object i = propertyJson(R"({"guest_name": "Kim Min-jun",
        "guest_email": "minjun@example.com", "checkin_date": "2025-03-01",
        "checkout_date": "2025-03-04", "review_requested_at": "2025-03-04 18:30:00"})")
                         .as_object();
    i["booking_id"] = bookingId;
    i["reviewed"] = std::move(reviewed);
    return i;
}

// A window whose page is already open and has its answers ready. Every lookup goes through
// shown(), so a widget hidden by a reload or by the other tab is passed over even though it has
// the same name.
struct ReviewsWindow : ShownPageWindow {
    explicit ReviewsWindow(QList<Reply> replies, QStringList permissions = kManageReviews)
    {
        // The answers are queued in the order given, before the page exists, so its first load
        // already finds one. The last answer goes on serving later loads: a test that gives one
        // answer can load several times.
        for (Reply &r : replies)
            server.on("GET", kReviews, std::move(r));
        page =
            new ReviewsPage(ModuleContext({}, std::move(permissions)), u"admin/pms/reviews"_s, pms);
        // shown() returns null for every name until shownPage is set, so it is set before the page
        // is shown and any test looks something up.
        shownPage = page;
        showFirst(page);
    }
    // Counts requests the server has received, including one whose answer is still held back. A
    // count that has gone up therefore does not mean that the page has drawn the new data.
    int loads() const { return int(server.requestsTo("GET", kReviews).size()); }
    // Needs at least one load to have reached the server, because last() must not be called on an
    // empty list.
    QString lastQuery(const QString &key) const
    {
        return server.requestsTo("GET", kReviews).last().queryValue(key);
    }
    // Both pagers name their label and arrows alike, so the search starts inside the named pager.
    // The result is empty when that pager is not shown, which is how tests check that there is
    // none.
    QString pagerText(const QString &pager) const
    {
        QWidget *bar = shown(pager);
        auto *label = bar ? bar->findChild<QLabel *>(u"pagerText"_s) : nullptr;
        return label ? label->text() : QString();
    }
    // False for a missing pager or arrow as well as for a disabled one. Where a test expects
    // false, it checks the pager text too, or has done so before, to know that the pager is there.
    bool arrowOn(const QString &pager, const QString &arrow) const
    {
        QWidget *bar = shown(pager);
        auto *b = bar ? bar->findChild<WebButton *>(arrow) : nullptr;
        return b && b->isEnabled();
    }

    // Only watches the page: it turns null if the page is deleted, where a plain pointer would
    // dangle.
    QPointer<ReviewsPage> page;
};

json::array reviewsOf(std::initializer_list<std::pair<qint64, const char *>> list)
{
    json::array a;
    for (const auto &[id, status] : list)
        a.push_back(review(id, status));
    return a;
}

// For tests where cards must differ in guest or time. review() alone gives every card the same
// name and the same moment.
json::object reviewBy(qint64 id, const char *status, const char *guest, const char *submitted)
{
    json::object r = review(id, status);
    r["guest_display_name"] = guest;
    r["submitted_at"] = submitted;
    return r;
}

QAccessibleInterface *readerOf(QWidget *w)
{
    return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
}

QString heardName(QWidget *w)
{
    QAccessibleInterface *iface = readerOf(w);
    return iface ? iface->text(QAccessible::Name) : u"<none>"_s;
}

// The reply editors the page has made, wherever they stand.
QList<QPlainTextEdit *> editors(QWidget *page)
{
    return page->findChildren<QPlainTextEdit *>();
}

// Button names are the action and the review id, so "approveButton_5" is cut at the underscore to
// "approveButton". Sorting makes the result independent of the order in which the buttons were
// created; expected lists must be in alphabetical order as well.
QStringList actionButtons(QWidget *card)
{
    QStringList out;
    for (auto *b : card->findChildren<WebButton *>())
        out << b->objectName().section(u'_', 0, 0);
    out.sort();
    return out;
}

} // namespace

class ReviewsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this once before the first test, so the accessible interfaces are installed
    // before any page is built and asked for its names.
    void initTestCase() { installWidgetAccessibility(); }
    void dateTexts_data();
    void dateTexts();
    void cardAndSummary();
    void statusButtons_data();
    void statusButtons();
    void pagerFigures_data();
    void pagerFigures();
    void pagerWalksAndWaits();
    void filterKeepsTheOtherAndTheLogPage();
    void olderAnswerIsDropped();
    void replyBoxOpensWhenReached_data();
    void replyBoxOpensWhenReached();
    void cardButtonsNameTheirCard();
    void replyFieldSurvivesReload();
    void blankReplyRefused_data();
    void blankReplyRefused();
    void failedActionKeepsData();
    void invitesReviewedOnlyWhenTrue();
    void emptyLogPageBeyondFirstKeepsPager();
    void readOnlyWithoutPermission();
    void loadFailureKeepsTheFilters();
};

// Expected texts for both date forms. Only a date of exactly three parts is turned round:
// "2025-03-09" gives "09/03/2025", while "2025-03-09-1" comes back as it was. The time is added
// only when hours and minutes are complete, so "14:05:33" is cut to "14:05" but "14:0" is left
// out. Empty text gives a dash.
void ReviewsPageTest::dateTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dmy");
    QTest::addColumn<QString>("dmyHm");
    QTest::newRow("date and time")
        << u"2025-03-09 14:05:33"_s << u"09/03/2025"_s << u"09/03/2025 14:05"_s;
    QTest::newRow("date only") << u"2025-03-09"_s << u"09/03/2025"_s << u"09/03/2025"_s;
    QTest::newRow("short time") << u"2025-03-09 14:0"_s << u"09/03/2025"_s << u"09/03/2025"_s;
    QTest::newRow("empty") << QString() << u"—"_s << u"—"_s;
    QTest::newRow("not three parts") << u"09.03.2025"_s << u"09.03.2025"_s << u"09.03.2025"_s;
    QTest::newRow("four parts") << u"2025-03-09-1"_s << u"2025-03-09-1"_s << u"2025-03-09-1"_s;
}

// Both functions are static, so no window or server is needed here.
void ReviewsPageTest::dateTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, dmy);
    QFETCH(QString, dmyHm);
    QCOMPARE(ReviewsPage::dmy(text), dmy);
    QCOMPARE(ReviewsPage::dmyHm(text), dmyHm);
}

// Checks the first load's query, the summary, one card and the tabs, then reloads with an answer
// that has no average.
void ReviewsPageTest::cardAndSummary()
{
    // The second answer lacks the average altogether. The page must then show a dash, not 0.0/10
    // and not the 8.3 left from the first answer.
    json::object withoutAvg = answer(1, reviewsOf({{5, "pending"}}));
    withoutAvg.erase("summary_avg");
    ReviewsWindow w({Reply::ok(answer(1, reviewsOf({{5, "pending"}}))), Reply::ok(withoutAvg)});
    QTRY_VERIFY(w.shown(u"reviewCard_5"_s));
    QCOMPARE(w.server.last().queryValue(u"hotel_id"_s), u"3"_s);
    QCOMPARE(w.lastQuery(u"page"_s), u"1"_s);
    QCOMPARE(w.lastQuery(u"log_page"_s), u"1"_s);
    // With no status chosen the parameter is left out of the query, not sent with an empty value.
    QVERIFY(!w.server.last().query.contains({u"status"_s, QString()}));
    // The heading takes the total of the current list, 1, while the summary below takes
    // summary_total, 45. The two figures differ in the answer so that mixing them up would fail.
    QCOMPARE(w.shown<QLabel>(u"reviewsTotal"_s)->text(), u"1 tổng"_s);
    QCOMPARE(w.shown<QLabel>(u"summaryTotal"_s)->text(), u"45"_s);
    // 8.26 is rounded to one decimal, giving 8.3.
    QCOMPARE(w.shown<QLabel>(u"summaryAvg"_s)->text(), u"8.3/10"_s);
    QWidget *card = w.shown(u"reviewCard_5"_s);
    auto *guest = card->findChild<QLabel *>(u"reviewGuest"_s);
    // The text must hold the tags literally, and the format must be plain. Under Qt's automatic
    // format the same text would be drawn with a bold name.
    QCOMPARE(guest->text(), u"Nguyễn <b>An</b>"_s);
    QCOMPARE(guest->textFormat(), Qt::PlainText);
    QCOMPARE(card->findChild<QLabel *>(u"reviewWhen"_s)->text(), u"09/03/2025 14:05 — EN"_s);
    QCOMPARE(card->findChild<WebBadge *>(u"reviewRating"_s)->text(), u"9.0/10"_s);
    QStringList chips;
    for (auto *b : card->findChild<QWidget *>(u"reviewScores"_s)->findChildren<WebBadge *>())
        chips << b->text();
    QCOMPARE(chips, (QStringList{u"Sạch sẽ: 9.0"_s, u"Vị trí: 0.0"_s}));
    // The answer's admin_reply is empty, so the card must not make an empty reply box.
    QVERIFY(!card->findChild<QWidget *>(u"reviewReplyBox"_s));
    QCOMPARE(w.shown<WebButton>(u"statusFilter_approved"_s)->label(), u"Đã duyệt (22)"_s);
    QCOMPARE(w.shown<WebButton>(u"statusFilter_rejected"_s)->label(), u"Đã từ chối (0)"_s);
    // The log tab's title carries its count while the list is shown.
    QCOMPARE(w.shown<QPushButton>(u"reviewsTabLog"_s)->text(),
             u"Nhật ký gửi lời mời đánh giá (0)"_s);
    // Switching tabs sends nothing.
    w.press(u"reviewsTabLog"_s);
    QTRY_VERIFY(w.shown(u"invitesEmpty"_s));
    w.press(u"reviewsTabList"_s);
    QTRY_VERIFY(w.shown(u"reviewCard_5"_s));
    // Still the one load from opening the page, after both tab switches.
    QCOMPARE(w.loads(), 1);
    w.press(u"statusFilter_all"_s);
    QTRY_COMPARE(w.loads(), 2);
    // The label is looked up again at each try and may be missing for a moment while the reload
    // replaces it, so a null is read as an empty text instead of being dereferenced.
    QTRY_COMPARE(w.shown<QLabel>(u"summaryAvg"_s) ? w.shown<QLabel>(u"summaryAvg"_s)->text()
                                                  : QString(),
                 u"—"_s);
}

// A card offers each decision except the one its review already has. A status the page does not
// know offers both and shows its raw text, so the review can still be moved to a known state.
void ReviewsPageTest::statusButtons_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QColor>("badgeText");
    const QStringList both{u"approveButton"_s, u"rejectButton"_s, u"replyButton"_s};
    QTest::newRow("pending") << u"pending"_s << both << u"Chờ duyệt"_s << AppColor::text;
    QTest::newRow("approved") << u"approved"_s << QStringList{u"rejectButton"_s, u"replyButton"_s}
                              << u"Đã duyệt"_s << QColor(Qt::white);
    QTest::newRow("rejected") << u"rejected"_s << QStringList{u"approveButton"_s, u"replyButton"_s}
                              << u"Đã từ chối"_s << QColor(Qt::white);
    QTest::newRow("unknown") << u"spam"_s << both << u"spam"_s << QColor(Qt::white);
}

void ReviewsPageTest::statusButtons()
{
    QFETCH(QString, status);
    QFETCH(QStringList, buttons);
    QFETCH(QString, badge);
    QFETCH(QColor, badgeText);
    // Keeps the UTF-8 bytes alive in a named variable while constData() points into them.
    const QByteArray s = status.toUtf8();
    ReviewsWindow w({Reply::ok(answer(1, reviewsOf({{8, s.constData()}})))});
    QTRY_VERIFY(w.shown(u"reviewCard_8"_s));
    QWidget *card = w.shown(u"reviewCard_8"_s);
    QCOMPARE(actionButtons(card), buttons);
    auto *b = card->findChild<WebBadge *>(u"reviewStatus"_s);
    QCOMPARE(b->text(), badge);
    QCOMPARE(b->badgeStyle().textColor, badgeText);
    // Pending and unknown share the warning ground and differ in the label colour: dark for
    // pending, white for an unknown status.
    const QColor ground = status == u"approved"   ? AppColor::success
                          : status == u"rejected" ? AppColor::danger
                                                  : AppColor::warning;
    QCOMPARE(b->badgeStyle().color, ground);
}

// The page count is the total divided by the page size, rounded up: 45 / 20 = 2.25 gives 3 pages,
// and 21 by 20 gives 2. A single page, or none, shows no pager. A page size of 0 is read as 20,
// which also avoids a division by zero.
void ReviewsPageTest::pagerFigures_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("perPage");
    QTest::addColumn<QString>("text"); // empty: no pager
    QTest::newRow("45 by 20") << qint64(45) << qint64(20) << u"Trang 1 / 3"_s;
    QTest::newRow("20 by 20") << qint64(20) << qint64(20) << QString();
    QTest::newRow("none") << qint64(0) << qint64(20) << QString();
    QTest::newRow("21 by 20") << qint64(21) << qint64(20) << u"Trang 1 / 2"_s;
    QTest::newRow("page size 0 reads 20") << qint64(45) << qint64(0) << u"Trang 1 / 3"_s;
    // Counted from the pager's bound on totals, without overflowing on the way.
    QTest::newRow("a total at the top of the range")
        << std::numeric_limits<qint64>::max() << qint64(20) << u"Trang 1 / 50000000000"_s;
}

void ReviewsPageTest::pagerFigures()
{
    QFETCH(qint64, total);
    QFETCH(qint64, perPage);
    QFETCH(QString, text);
    json::object a = answer(total);
    a["per_page"] = perPage;
    ReviewsWindow w({Reply::ok(a)});
    // The answer has a total but no reviews, so the empty state is what shows that the load is
    // done. The pager follows the total, not the number of cards.
    QTRY_VERIFY(w.shown(u"reviewsEmpty"_s));
    QCOMPARE(w.pagerText(u"reviewsPager"_s), text);
    if (!text.isEmpty()) {
        QVERIFY(!w.arrowOn(u"reviewsPager"_s, u"pagerPrev"_s));
        QVERIFY(w.arrowOn(u"reviewsPager"_s, u"pagerNext"_s));
    }
}

// Walks from page 1 to page 3 of 45 reviews. The second answer is held so that the state during a
// load can be looked at.
void ReviewsPageTest::pagerWalksAndWaits()
{
    const json::array one = reviewsOf({{1, "pending"}});
    ReviewsWindow w({Reply::ok(answer(45, one)), Reply::ok(answer(45, one)).held(),
                     Reply::ok(answer(45, one))});
    QTRY_COMPARE(w.pagerText(u"reviewsPager"_s), u"Trang 1 / 3"_s);
    w.press(u"pagerNext"_s);
    // While the load runs both arrows wait.
    QTRY_COMPARE(w.server.heldAnswers(), 1);
    // The request for page 2 has gone out although its answer has not come. With both arrows off,
    // a second press cannot ask for another page in the meantime.
    QCOMPARE(w.loads(), 2);
    QVERIFY(!w.arrowOn(u"reviewsPager"_s, u"pagerPrev"_s));
    QVERIFY(!w.arrowOn(u"reviewsPager"_s, u"pagerNext"_s));
    w.server.release();
    QTRY_COMPARE(w.pagerText(u"reviewsPager"_s), u"Trang 2 / 3"_s);
    QTRY_VERIFY(w.arrowOn(u"reviewsPager"_s, u"pagerPrev"_s));
    QCOMPARE(w.lastQuery(u"page"_s), u"2"_s);
    w.press(u"pagerNext"_s);
    QTRY_COMPARE(w.pagerText(u"reviewsPager"_s), u"Trang 3 / 3"_s);
    // Waiting for the previous arrow shows that the load has ended. Only then does a disabled next
    // arrow mean the last page and not a load still running.
    QTRY_VERIFY(w.arrowOn(u"reviewsPager"_s, u"pagerPrev"_s));
    QVERIFY(!w.arrowOn(u"reviewsPager"_s, u"pagerNext"_s));
    QCOMPARE(w.lastQuery(u"page"_s), u"3"_s);
}

// Changing one filter keeps the other filter and the page of the log, but sends the review list
// back to page 1, since the old page number belonged to another selection.
void ReviewsPageTest::filterKeepsTheOtherAndTheLogPage()
{
    json::array invites;
    invites.push_back(invite(1, false));
    // 45 invites give the log three pages, so its pager is there and can be moved to page 2
    // further down.
    ReviewsWindow w({Reply::ok(answer(45, reviewsOf({{1, "pending"}}), invites, 45))});
    w.press(u"statusFilter_pending"_s);
    QTRY_COMPARE(w.loads(), 2);
    QCOMPARE(w.lastQuery(u"status"_s), u"pending"_s);
    QTRY_VERIFY(w.shown<WebButton>(u"statusFilter_pending"_s) &&
                w.shown<WebButton>(u"statusFilter_pending"_s)->property("chosen").toBool());
    QVERIFY(!w.shown<WebButton>(u"statusFilter_all"_s)->property("chosen").toBool());
    QCOMPARE(w.shown<WebButton>(u"statusFilter_all"_s)->contentColor(), AppColor::secondary);
    // The chosen yellow button is filled with a dark label.
    QCOMPARE(w.shown<WebButton>(u"statusFilter_pending"_s)->contentColor(), AppColor::text);
    w.press(u"pagerNext"_s);
    QTRY_COMPARE(w.loads(), 3);
    // press() waits until the arrow is enabled, which happens only once the previous load has
    // ended. So this step starts from page 2 and reaches page 3.
    w.press(u"pagerNext"_s);
    QTRY_COMPARE(w.loads(), 4);
    QCOMPARE(w.lastQuery(u"page"_s), u"3"_s);
    w.press(u"reviewsTabLog"_s);
    // The list's arrow has the same name but is hidden on this tab, so the log pager's arrow is
    // the one pressed.
    w.press(u"pagerNext"_s);
    QTRY_COMPARE(w.loads(), 5);
    QCOMPARE(w.lastQuery(u"log_page"_s), u"2"_s);
    QCOMPARE(w.lastQuery(u"page"_s), u"3"_s);
    w.press(u"reviewsTabList"_s);
    w.press(u"periodFilter_this_month"_s);
    QTRY_COMPARE(w.loads(), 6);
    const RecordedRequest last = w.server.requestsTo("GET", kReviews).last();
    // The whole query is compared, order included: status is still pending, page went from 3 to 1,
    // and log_page stayed at 2.
    QCOMPARE(last.query, (QList<QPair<QString, QString>>{{u"hotel_id"_s, u"3"_s},
                                                         {u"status"_s, u"pending"_s},
                                                         {u"period"_s, u"this_month"_s},
                                                         {u"page"_s, u"1"_s},
                                                         {u"log_page"_s, u"2"_s}}));
    // The chosen button again still loads.
    w.press(u"periodFilter_this_month"_s);
    QTRY_COMPARE(w.loads(), 7);
}

// Two loads overlap and their answers come in the wrong order: the answer for "pending" is held,
// "approved" is asked for and drawn, then the held one arrives. Only the latest request may change
// the page, or the cards would not match the chosen filter.
void ReviewsPageTest::olderAnswerIsDropped()
{
    ReviewsWindow w({Reply::ok(answer(1, reviewsOf({{1, "pending"}}))),
                     Reply::ok(answer(1, reviewsOf({{2, "pending"}}))).held(),
                     Reply::ok(answer(1, reviewsOf({{3, "approved"}})))});
    QTRY_VERIFY(w.shown(u"reviewCard_1"_s));
    w.press(u"statusFilter_pending"_s);
    QTRY_COMPARE(w.server.heldAnswers(), 1);
    w.press(u"statusFilter_approved"_s);
    QTRY_VERIFY(w.shown(u"reviewCard_3"_s));
    w.server.release(); // the older answer comes last
    // Waits until no answer is outstanding. Without this the checks below could pass simply
    // because the late answer had not arrived yet.
    QTRY_VERIFY(noAnswerOut(w.api));
    QVERIFY(w.shown(u"reviewCard_3"_s));
    QVERIFY(!w.shown(u"reviewCard_2"_s));
}

// The ways of reaching the box: keyboard, mouse, and the focus and write actions of a screen
// reader. One row also loses the answer to the reply.
void ReviewsPageTest::replyBoxOpensWhenReached_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("lost"); // the reply's answer is lost after the server took it
    QTest::newRow("Tab") << u"tab"_s << false;
    QTest::newRow("Tab, answer lost") << u"tab"_s << true;
    QTest::newRow("click") << u"click"_s << false;
    QTest::newRow("a reader's focus") << u"focus"_s << false;
    QTest::newRow("a reader's write") << u"write"_s << false;
}

// No card has an editor until its reply box is reached; the editor then stands where the box
// stood, focused, named, in its place of the Tab order, and its text is what "Phản hồi" sends.
void ReviewsPageTest::replyBoxOpensWhenReached()
{
    QFETCH(QString, how);
    QFETCH(bool, lost);
    ReviewsWindow w(
        {Reply::ok(answer(2, json::array{reviewBy(1, "pending", "Lan", "2025-03-09"),
                                         reviewBy(2, "pending", "Minh", "2025-03-10")}))});
    QTRY_VERIFY(w.shown(u"replyField_2"_s));
    // Keyboard focus goes only to widgets of the active window, so the focus checks below need the
    // window active first.
    w.stack.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.stack));
    QVERIFY(editors(w.page).isEmpty());
    QWidget *box = w.shown(u"replyField_2"_s);
    QAccessibleInterface *reader = readerOf(box);
    QCOMPARE(reader->role(), QAccessible::EditableText);
    QCOMPARE(reader->text(QAccessible::Name), u"Viết phản hồi cho khách..."_s);
    QVERIFY(reader->state().editable && reader->state().focusable);
    // The box has no useful geometry before the layout has run, and its place is compared with the
    // editor's later.
    QTRY_VERIFY(box->width() > 0);
    const QRect place = box->geometry();

    const QString typed = u"Cảm ơn quý khách"_s;
    if (how == u"tab") {
        QWidget *before = w.shown(u"rejectButton_1"_s);
        before->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), before);
        QTest::keyClick(before, Qt::Key_Tab);
    } else if (how == u"click") {
        QTest::mouseClick(box, Qt::LeftButton);
    } else if (how == u"focus") {
        reader->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    } else {
        reader->editableTextInterface()->replaceText(0, reader->textInterface()->characterCount(),
                                                     typed);
    }
    QPointer<QPlainTextEdit> field = w.shown<QPlainTextEdit>(u"replyField_2"_s);
    QVERIFY(field);
    QCOMPARE(editors(w.page), QList<QPlainTextEdit *>{field});
    QTRY_COMPARE(QApplication::focusWidget(), field.data());
    QCOMPARE(heardName(field), u"Viết phản hồi cho khách..."_s);
    QTRY_COMPARE(field->geometry(), place);
    QTRY_VERIFY(!w.shown(u"replyField_2"_s) || w.shown(u"replyField_2"_s) == field);
    // Its place in the Tab order is the box's: after the card before, before its own button.
    QTest::keyClick(field, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w.shown(u"rejectButton_1"_s));
    QTest::keyClick(w.shown(u"rejectButton_1"_s), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field.data());
    QCOMPARE(editors(w.page).size(), 1);

    // In the write case the text is already in the editor; typing it again would double it.
    if (how != u"write")
        typeKeys(field, typed);
    QCOMPARE(field->toPlainText(), typed);
    QTest::keyClick(field, Qt::Key_Tab);
    QWidget *send = w.shown(u"replyButton_2"_s);
    QCOMPARE(QApplication::focusWidget(), send);
    w.server.on("POST", kReviews + u"/2/reply"_s,
                lost ? Reply::ok().dropBeforeAnswer() : Reply::ok());
    QTest::keyClick(send, Qt::Key_Space);
    // The page reloads in both cases. After a lost answer the server may have stored the reply, so
    // only fresh data shows what is true.
    QTRY_COMPARE(w.loads(), 2);
    // A lost answer says the reply may have gone, as every write does, after the reload.
    if (lost) {
        QTRY_VERIFY(noticeText().endsWith(u"Thay đổi có thể đã được lưu."_s));
        QVERIFY(noticeIsError());
    } else {
        QTRY_COMPARE(noticeText(), u"Đã gửi phản hồi cho khách."_s);
    }
    const QList<RecordedRequest> sent = w.server.requestsTo("POST", kReviews + u"/2/reply"_s);
    // The reply is posted once: a lost answer must not make the page send it again, as the guest
    // could then get it twice.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.last().bodyText(), uR"({"hotel_id":3,"reply":"Cảm ơn quý khách"})"_s);
    // The other card still has none.
    QCOMPARE(editors(w.page).size(), 1);
}

// A screen reader hears which review a card's button acts on: "Phản hồi: Lan", with the time
// where two cards of the page have the same guest, the time alone for a review without a name.
void ReviewsPageTest::cardButtonsNameTheirCard()
{
    // Cards 1 and 3 have the same guest and so get their times, card 2 has a name of its own, and
    // card 4 has no name. That covers the three forms of the spoken name.
    json::array list{reviewBy(1, "pending", "Nguyễn Văn A", "2025-03-09 14:05:33"),
                     reviewBy(2, "approved", "Trần B", "2025-03-09 15:00:00"),
                     reviewBy(3, "rejected", "Nguyễn Văn A", "2025-03-10 08:30:00"),
                     reviewBy(4, "pending", "", "2025-03-11 09:00:00")};
    ReviewsWindow w({Reply::ok(answer(4, list))});
    QTRY_VERIFY(w.shown(u"reviewCard_4"_s));
    const QList<std::pair<QString, QString>> heard{
        {u"replyButton_1"_s, u"Phản hồi: Nguyễn Văn A, 09/03/2025 14:05"_s},
        {u"approveButton_1"_s, u"Duyệt: Nguyễn Văn A, 09/03/2025 14:05"_s},
        {u"rejectButton_1"_s, u"Từ chối: Nguyễn Văn A, 09/03/2025 14:05"_s},
        {u"replyButton_2"_s, u"Phản hồi: Trần B"_s},
        {u"rejectButton_2"_s, u"Từ chối: Trần B"_s},
        {u"replyButton_3"_s, u"Phản hồi: Nguyễn Văn A, 10/03/2025 08:30"_s},
        {u"approveButton_3"_s, u"Duyệt: Nguyễn Văn A, 10/03/2025 08:30"_s},
        {u"replyButton_4"_s, u"Phản hồi: 11/03/2025 09:00"_s}};
    for (const auto &[button, name] : heard)
        QCOMPARE(heardName(w.shown(button)), name);
    // No two buttons of the cards say the same.
    QStringList names;
    for (const char *card : {"reviewCard_1", "reviewCard_2", "reviewCard_3", "reviewCard_4"})
        for (WebButton *b : w.shown(QString::fromLatin1(card))->findChildren<WebButton *>())
            names << heardName(b);
    // Three buttons for each of the two pending cards and two each for the approved and the
    // rejected one: 3 + 2 + 2 + 3 = 10. The set drops duplicates, so equal sizes mean that all
    // names differ.
    QCOMPARE(names.size(), 10);
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
}

// A reply half written must not be lost when another action on the same card reloads the page.
void ReviewsPageTest::replyFieldSurvivesReload()
{
    ReviewsWindow w({Reply::ok(answer(1, reviewsOf({{5, "pending"}})))});
    QTRY_VERIFY(w.shown(u"replyField_5"_s));
    QTest::mouseClick(w.shown(u"replyField_5"_s), Qt::LeftButton);
    QPointer<QPlainTextEdit> field = w.shown<QPlainTextEdit>(u"replyField_5"_s);
    QVERIFY(field);
    typeKeys(field, u"Cảm ơn quý khách"_s);
    w.server.on("POST", kReviews + u"/5/status"_s, Reply::ok());
    w.press(u"approveButton_5"_s);
    QTRY_COMPARE(w.loads(), 2);
    QTRY_COMPARE(noticeText(), u"Đã cập nhật trạng thái đánh giá."_s);
    const RecordedRequest post = w.server.requestsTo("POST", kReviews + u"/5/status"_s).last();
    QCOMPARE(post.bodyText(), uR"({"hotel_id":3,"status":"approved"})"_s);
    QTRY_VERIFY(w.shown<QPlainTextEdit>(u"replyField_5"_s));
    // Compares pointers: it is the same editor moved into the new card, not a new one filled with
    // the old text. The QPointer would be null had the editor been deleted.
    QCOMPARE(w.shown<QPlainTextEdit>(u"replyField_5"_s), field.data());
    QCOMPARE(field->toPlainText(), u"Cảm ơn quý khách"_s);
}

void ReviewsPageTest::blankReplyRefused_data()
{
    QTest::addColumn<bool>("opened");
    QTest::newRow("box not opened") << false;
    QTest::newRow("box opened") << true;
}

// The box holds the reply the card first showed, opened or not; "Phản hồi" sends what it holds,
// trimmed, and refuses a blank one.
void ReviewsPageTest::blankReplyRefused()
{
    QFETCH(bool, opened);
    json::array list = reviewsOf({{6, "approved"}});
    // The spaces at both ends show where trimming happens: the card and the box keep them, and
    // only the request body is without them.
    list[0].as_object()["admin_reply"] = "  Hẹn gặp lại  ";
    json::array changed = list;
    changed[0].as_object()["admin_reply"] = "Đã sửa ở nơi khác";
    // The reload brings a reply changed elsewhere, which tells the card's text, taken from the
    // newest answer, apart from the box's text, kept from the first.
    ReviewsWindow w({Reply::ok(answer(1, list)), Reply::ok(answer(1, changed))});
    QTRY_VERIFY(w.shown(u"replyField_6"_s));
    QWidget *card = w.shown(u"reviewCard_6"_s);
    QCOMPARE(card->findChild<QLabel *>(u"reviewReply"_s)->text(), u"  Hẹn gặp lại  "_s);
    QCOMPARE(readerOf(w.shown(u"replyField_6"_s))->text(QAccessible::Value), u"  Hẹn gặp lại  "_s);
    w.server.on("POST", kReviews + u"/6/reply"_s, Reply::ok());
    QPlainTextEdit *field = nullptr;
    if (opened) {
        QTest::mouseClick(w.shown(u"replyField_6"_s), Qt::LeftButton);
        QVERIFY((field = w.shown<QPlainTextEdit>(u"replyField_6"_s)));
        QCOMPARE(field->toPlainText(), u"  Hẹn gặp lại  "_s);
    }
    // With the box never opened there is no editor, so the button has to send the text that the
    // box itself holds.
    w.press(u"replyButton_6"_s);
    QTRY_COMPARE(noticeText(), u"Đã gửi phản hồi cho khách."_s);
    QCOMPARE(w.server.requestsTo("POST", kReviews + u"/6/reply"_s).last().bodyText(),
             uR"({"hotel_id":3,"reply":"Hẹn gặp lại"})"_s);
    QTRY_COMPARE(w.loads(), 2);
    // The reload's reply is shown in the card; the box keeps what it held.
    // Looked up again at each try: the reload draws the card anew.
    const auto shownReply = [&w] {
        QWidget *card = w.shown(u"reviewCard_6"_s);
        auto *reply = card ? card->findChild<QLabel *>(u"reviewReply"_s) : nullptr;
        return reply ? reply->text() : QString();
    };
    QTRY_COMPARE(shownReply(), u"Đã sửa ở nơi khác"_s);
    QWidget *box = w.shown(u"replyField_6"_s);
    QCOMPARE(readerOf(box)->text(QAccessible::Value), u"  Hẹn gặp lại  "_s);
    // Neither sending nor the reload may create an editor: there is one only if the test opened
    // it.
    QCOMPARE(editors(w.page).size(), opened ? 1 : 0);
    if (!opened) {
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY((field = w.shown<QPlainTextEdit>(u"replyField_6"_s)));
        QCOMPARE(field->toPlainText(), u"  Hẹn gặp lại  "_s);
    }
    field->setPlainText(u"   "_s);
    w.press(u"replyButton_6"_s);
    QTRY_COMPARE(noticeText(), u"Vui lòng nhập nội dung phản hồi."_s);
    QVERIFY(noticeIsError());
    QCOMPARE(field->toPlainText(), u"   "_s);
    // Still one request, the earlier reply. The blank text is refused before anything is sent, and
    // stays in the field.
    QCOMPARE(w.server.requestsTo("POST", kReviews + u"/6/reply"_s).size(), 1);
}

// A refused status change shows the server's message, gives the buttons back and leaves the card.
// There is no reload, as the server answered that nothing was changed.
void ReviewsPageTest::failedActionKeepsData()
{
    ReviewsWindow w({Reply::ok(answer(1, reviewsOf({{7, "pending"}})))});
    QTRY_VERIFY(w.shown(u"reviewCard_7"_s));
    w.server.on("POST", kReviews + u"/7/status"_s, Reply::fail(u"Không được phép"_s, 403).held());
    w.press(u"rejectButton_7"_s);
    // One write at a time: every write of the page waits while its request runs.
    QTRY_COMPARE(w.server.heldAnswers(), 1);
    QVERIFY(!w.shown<WebButton>(u"rejectButton_7"_s)->isEnabled());
    QVERIFY(!w.shown<WebButton>(u"approveButton_7"_s)->isEnabled());
    w.server.release();
    QTRY_COMPARE(noticeText(), u"Không được phép"_s);
    QVERIFY(w.shown<WebButton>(u"rejectButton_7"_s)->isEnabled());
    QVERIFY(w.shown<WebButton>(u"approveButton_7"_s)->isEnabled());
    QCOMPARE(w.server.requestsTo("POST", kReviews + u"/7/status"_s).size(), 1);
    QVERIFY(noticeIsError());
    QCOMPARE(w.loads(), 1);
    QVERIFY(w.shown(u"reviewCard_7"_s));
}

// Only the JSON value true counts as reviewed. The number 1 and the text "true" do not, so those
// guests can still be sent the invite again.
void ReviewsPageTest::invitesReviewedOnlyWhenTrue()
{
    json::array invites;
    invites.push_back(invite(11, true));
    invites.push_back(invite(12, 1));
    invites.push_back(invite(13, "true"));
    invites.push_back(invite(14, false));
    ReviewsWindow w({Reply::ok(answer(0, {}, invites, 4))});
    QTRY_VERIFY(w.shown<QPushButton>(u"reviewsTabLog"_s));
    QCOMPARE(w.shown<QPushButton>(u"reviewsTabLog"_s)->text(),
             u"Nhật ký gửi lời mời đánh giá (4)"_s);
    w.press(u"reviewsTabLog"_s);
    QTRY_VERIFY(w.shown<WebTable>(u"invitesTable"_s));
    WebTable *t = w.shown<WebTable>(u"invitesTable"_s);
    QCOMPARE(t->rowCount(), 4);
    QCOMPARE(t->cellText(0, 0), u"Kim Min-jun"_s);
    QCOMPARE(t->cellText(0, 1), u"minjun@example.com"_s);
    QCOMPARE(t->cellText(0, 2), u"01/03/2025 → 04/03/2025"_s);
    QCOMPARE(t->cellText(0, 3), u"04/03/2025 18:30"_s);
    QCOMPARE(t->cellText(0, 4), u"Đã đánh giá"_s);
    QCOMPARE(t->cellText(1, 4), u"Chưa đánh giá"_s);
    QVERIFY(!w.shown(u"resendButton_11"_s));
    QVERIFY(w.shown(u"resendButton_12"_s));
    QVERIFY(w.shown(u"resendButton_13"_s));
    // Four invites fit on one page of 20, so the log has no pager.
    QVERIFY(w.shown(u"logPager"_s) == nullptr);
    // Resend asks first: no sends nothing, yes sends.
    w.press(u"resendButton_12"_s);
    w.answer(false);
    QTRY_VERIFY(!w.stack.topDialog());
    QVERIFY(w.server.requestsTo("POST", kReviews + u"/invites/12/resend"_s).isEmpty());
    w.server.on("POST", kReviews + u"/invites/12/resend"_s, Reply::ok());
    w.press(u"resendButton_12"_s);
    w.answer(true);
    QTRY_COMPARE(noticeText(), u"Đã gửi lại lời mời đánh giá cho khách."_s);
    QCOMPARE(w.server.requestsTo("POST", kReviews + u"/invites/12/resend"_s).last().bodyText(),
             uR"({"hotel_id":3})"_s);
    QTRY_COMPARE(w.loads(), 2);
    // The reload keeps the log tab.
    QTRY_VERIFY(w.shown<WebTable>(u"invitesTable"_s));
}

// Page 2 of the log empties between two loads: 21 invites make two pages, then the total falls to
// 20, which makes one. The pager would normally go away with one page, but here it must stay, or
// there would be no way back from page 2.
void ReviewsPageTest::emptyLogPageBeyondFirstKeepsPager()
{
    json::array invites;
    invites.push_back(invite(1, false));
    ReviewsWindow w({Reply::ok(answer(0, {}, invites, 21)), Reply::ok(answer(0, {}, {}, 20)),
                     Reply::ok(answer(0, {}, invites, 20))});
    QTRY_VERIFY(w.shown<QPushButton>(u"reviewsTabLog"_s));
    w.press(u"reviewsTabLog"_s);
    QTRY_COMPARE(w.pagerText(u"logPager"_s), u"Trang 1 / 2"_s);
    w.press(u"pagerNext"_s);
    QTRY_VERIFY(w.shown(u"invitesEmpty"_s));
    // The page number is not pulled down to the new count, hence 2 of 1, with only the way back
    // enabled.
    QCOMPARE(w.pagerText(u"logPager"_s), u"Trang 2 / 1"_s);
    QTRY_VERIFY(w.arrowOn(u"logPager"_s, u"pagerPrev"_s));
    QVERIFY(!w.arrowOn(u"logPager"_s, u"pagerNext"_s));
    w.press(u"pagerPrev"_s);
    QTRY_VERIFY(w.shown<WebTable>(u"invitesTable"_s));
    QCOMPARE(w.lastQuery(u"log_page"_s), u"1"_s);
}

// An empty permission list gives a page for reading: cards, filters and log are shown, but nothing
// that writes.
void ReviewsPageTest::readOnlyWithoutPermission()
{
    json::array invites;
    invites.push_back(invite(1, false));
    ReviewsWindow w({Reply::ok(answer(1, reviewsOf({{5, "pending"}}), invites, 1))}, {});
    QTRY_VERIFY(w.shown(u"reviewCard_5"_s));
    QVERIFY(actionButtons(w.shown(u"reviewCard_5"_s)).isEmpty());
    // Searches the whole page and not only visible widgets, so a hidden editor or reply box would
    // fail as well.
    QVERIFY(!w.page->findChild<QPlainTextEdit *>());
    QVERIFY(!w.page->findChild<QWidget *>(u"replyField_5"_s));
    QVERIFY(w.shown(u"statusFilter_pending"_s));
    w.press(u"reviewsTabLog"_s);
    QTRY_VERIFY(w.shown<WebTable>(u"invitesTable"_s));
    QVERIFY(!w.shown(u"resendButton_1"_s));
}

// A failed load puts an error in place of the list but keeps the chosen status, so the retry asks
// for "pending" again and not for all reviews.
void ReviewsPageTest::loadFailureKeepsTheFilters()
{
    ReviewsWindow w({Reply::ok(answer(3)), Reply::fail(u"Máy chủ bận"_s, 500),
                     Reply::ok(answer(1, reviewsOf({{4, "pending"}})))});
    QTRY_VERIFY(w.shown(u"statusFilter_pending"_s));
    w.press(u"statusFilter_pending"_s);
    QTRY_VERIFY(w.shown<QLabel>(u"errorText"_s));
    QCOMPARE(w.shown<QLabel>(u"errorText"_s)->text(), u"Máy chủ bận"_s);
    // The tabs and filters stay, so another choice or "Thử lại" can load again.
    QVERIFY(w.shown(u"reviewsTabLog"_s));
    // The total comes from the last load that succeeded, 3, and is not reset by the failure.
    QCOMPARE(w.shown<QLabel>(u"reviewsTotal"_s)->text(), u"3 tổng"_s);
    w.press(u"retryButton"_s);
    QTRY_VERIFY(w.shown(u"reviewCard_4"_s));
    QCOMPARE(w.lastQuery(u"status"_s), u"pending"_s);
    QTRY_VERIFY(!w.shown(u"errorCard"_s));
}

// The test class is declared in this .cpp, so its moc output is included here; without it the
// class's meta-object would be missing at link time.
QTEST_MAIN(ReviewsPageTest)
#include "reviews_page_test.moc"
