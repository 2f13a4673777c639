/*
 * Drives the restaurant reviews page against a scripted server and checks both what the page shows
 * and the exact requests it sends. ReviewsFixture registers a board answer and pushes the page,
 * which then loads by itself; the tests find widgets by object name, press them and wait for the
 * next request or text. A write that succeeds is expected to bring another load of the board, so
 * the number of GETs tells whether a reload happened. An answer has to be registered before the
 * action that asks for it.
 */
#include "bills_fixture.h"
#include "core/kit/app_theme.h"
#include "modules/restaurant/reviews/review_parts.h"
#include "modules/restaurant/reviews/reviews_page.h"
#include "support/client_wait.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QCheckBox>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using billstest::PageFixture;
using testjson::parsed;

namespace {

const QString kReviews = u"/api/v1/restaurant/reviews"_s;
const QString kReviewRight = u"restaurant.reviews.manage"_s;

// Builds a complete board answer around the given reviews. The averages mix JSON numbers and text
// (4.25, "4.5", 3), so the page must read both forms. googleKey is a json::value rather than a
// bool, which lets a test send 1 or "1" where the page expects true.
json::object reviewBoard(json::array reviews, json::value googleKey = true)
{
    return json::object{
        {"outlets", json::array{json::object{{"id", 1}, {"name", "Sen Vàng – Quận 1"}},
                                json::object{{"id", 2}, {"name", "Sen Vàng – Thảo Điền"}}}},
        {"currentOutlet", 1},
        {"statuses", json::array{"pending", "approved", "hidden"}},
        {"reviews", std::move(reviews)},
        {"summary",
         json::object{{"avg_overall", 4.25}, {"cnt", 12}, {"avg_food", "4.5"}, {"avg_service", 3}}},
        {"outlet", json::object{{"google_rating", "4.6"},
                                {"google_review_count", 318},
                                {"google_place_id", "ChIJ-senvang"},
                                {"review_invite_enabled", "1"}}},
        {"googleReviews", json::array{}},
        {"invites", json::array{}},
        {"hasGoogleKey", std::move(googleKey)}};
}

// An empty email stands for a guest who left none, and the reply dialog then offers no mail box.
// The id matters to callers because it becomes part of the write path, as in /5/reply.
json::object review(qint64 id, const char *status, const char *email = "")
{
    return json::object{{"id", id},
                        {"guest_name", "Nguyễn Thu Hà"},
                        {"guest_email", email},
                        {"submitted_at", "2026-12-10 19:40"},
                        {"overall_rating", 4},
                        {"comment", "Lẩu ngon, phục vụ nhanh."},
                        {"admin_reply", ""},
                        {"status", status}};
}

// Adds the reviews page to the shared page fixture. Its lookups start again from the table on each
// call, so a test holds no cell pointer across a reload.
struct ReviewsFixture : PageFixture {
    // The answer is registered before the push because the page asks for its board without any
    // further prompting.
    void open(json::object board, QStringList rights = {kReviewRight})
    {
        server.on("GET", kReviews, Reply::ok(std::move(board)));
        openPage(std::move(rights));
    }
    // For tests that register their own sequence of answers, such as a failure followed by a good
    // board, and so must not have open() add another one in front.
    void openPage(QStringList rights = {kReviewRight})
    {
        page = push(new RestaurantReviewsPage(repo, ModuleContext({}, std::move(rights)),
                                              u"admin/restaurant/reviews"_s));
    }
    WebTable *table() const { return shown<WebTable>(u"reviewsTable"_s); }
    // Waits for the table to exist and to hold exactly this number of rows. QTRY_VERIFY returns on
    // failure, so it needs a void function, and that return leaves only this helper, not the test
    // that called it.
    void loaded(int rows) const { QTRY_VERIFY(table() && table()->rowCount() == rows); }
    // Column 4 holds the action buttons inside a cell widget. The result is null while there is no
    // table, no cell or no such button, which lets a QTRY_VERIFY poll it during a reload.
    QAbstractButton *inRow(int row, const QString &name) const
    {
        WebTable *t = table();
        QWidget *cell = t ? t->cellWidget(row, 4) : nullptr;
        return cell ? cell->findChild<QAbstractButton *>(name) : nullptr;
    }
    // Gives the button captions of a row in the order findChildren returns them. A row without a
    // cell widget gives an empty list, the same as a row whose cell has no buttons.
    QStringList rowButtons(int row) const
    {
        QStringList out;
        WebTable *t = table();
        if (QWidget *cell = t ? t->cellWidget(row, 4) : nullptr)
            for (QAbstractButton *b : cell->findChildren<QAbstractButton *>())
                out << b->text();
        return out;
    }
    // Counts requests for the board path, not answers received: a load whose answer is still held
    // is already included.
    int loads() const { return int(server.requestsTo("GET", kReviews).size()); }
    // Yields an empty string until something has been posted to the path, so QTRY_COMPARE can poll
    // it straight after a tap instead of failing on an empty list.
    QString lastBody(const QString &path) const
    {
        const QList<RecordedRequest> r = server.requestsTo("POST", path);
        return r.isEmpty() ? QString() : r.last().bodyText();
    }

    // A QPointer turns null if the page is destroyed, so a test cannot go on reading a page that
    // has gone.
    QPointer<RestaurantReviewsPage> page;
};

} // namespace

class RestaurantReviewsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void badgesAndButtonsByStatus_data();
    void badgesAndButtonsByStatus();
    void stars_data();
    void stars();
    void syncOnlyForJsonTrue_data();
    void syncOnlyForJsonTrue();
    void summaryGoogleAndInvites();
    void filtersAndStaleAnswers();
    void replyWithoutMailSendsFalseAndTrims();
    void refusedReplyKeepsDialogAndText();
    void settingsSendBooleans();
    void oneActionAtATime();
    void withoutRightNothingChangesData();
    void failedLoadThenTryAgain();
    void failedReloadKeepsTheFilters();
};

// A row offers the status changes that would alter something, plus the reply: an approved review
// has no approve button and a hidden one no hide button. "new" and an empty status are to behave
// just like "pending".
void RestaurantReviewsPageTest::badgesAndButtonsByStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QStringList>("buttons");
    const QStringList all{u"Duyệt"_s, u"Ẩn"_s, u"Phản hồi"_s};
    QTest::newRow("pending") << u"pending"_s << u"Chờ duyệt"_s << all;
    QTest::newRow("new") << u"new"_s << u"Chờ duyệt"_s << all;
    QTest::newRow("none") << QString() << u"Chờ duyệt"_s << all;
    QTest::newRow("approved") << u"approved"_s << u"Đã duyệt"_s
                              << QStringList{u"Ẩn"_s, u"Phản hồi"_s};
    QTest::newRow("hidden") << u"hidden"_s << u"Đã ẩn"_s << QStringList{u"Duyệt"_s, u"Phản hồi"_s};
}

void RestaurantReviewsPageTest::badgesAndButtonsByStatus()
{
    QFETCH(QString, status);
    QFETCH(QString, badge);
    QFETCH(QStringList, buttons);
    ReviewsFixture f;
    json::object r = review(5, "");
    // The status comes from the test data as a QString, while review() takes a const char *, so
    // the field is overwritten after the object is built.
    r["status"] = toJson(status);
    f.open(reviewBoard(json::array{r}));
    f.loaded(1);
    QCOMPARE(f.table()->cellText(0, 3), badge);
    // The expected colour is worked out from the status here: success for approved, secondary for
    // hidden, and warning for the three spellings of a waiting review.
    QCOMPARE(reviewStatusColor(status), status == u"approved" ? AppColor::success
                                        : status == u"hidden" ? AppColor::secondary
                                                              : AppColor::warning);
    QCOMPARE(f.rowButtons(0), buttons);
    // The first load names neither outlet nor status; the outlet is taken from currentOutlet in
    // the answer. Later loads do carry outlet_id.
    QVERIFY(f.server.requests().first().query.isEmpty());
}

void RestaurantReviewsPageTest::stars_data()
{
    QTest::addColumn<QString>("rating"); // JSON text; empty: absent
    QTest::addColumn<int>("filled");
    // The number of filled stars stays within 0 to 5: a rating of 7 fills 5 and -2 fills none. A
    // rating sent as the text "5" counts like the number.
    QTest::newRow("absent") << QString() << 0;
    QTest::newRow("zero") << u"0"_s << 0;
    QTest::newRow("three") << u"3"_s << 3;
    QTest::newRow("text five") << u"\"5\""_s << 5;
    QTest::newRow("seven") << u"7"_s << 5;
    QTest::newRow("negative") << u"-2"_s << 0;
}

void RestaurantReviewsPageTest::stars()
{
    QFETCH(QString, rating);
    QFETCH(int, filled);
    json::object r = review(5, "pending");
    // review() sets a rating of 4, so the field has to be removed first; otherwise the "absent"
    // row would show four stars instead of none.
    r.erase("overall_rating");
    if (!rating.isEmpty())
        r["overall_rating"] = *parseJson(rating.toUtf8());
    ReviewsFixture f;
    f.open(reviewBoard(json::array{r}));
    f.loaded(1);
    // The stars are a widget in column 1 and not cell text, so the count is read from the widget
    // itself.
    auto *stars = qobject_cast<ReviewStars *>(f.table()->cellWidget(0, 1));
    QVERIFY(stars);
    QCOMPARE(stars->filled(), filled);
}

void RestaurantReviewsPageTest::syncOnlyForJsonTrue_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("shown");
    // Only the JSON value true brings up the sync button. The number 1 and the text "1" do not,
    // unlike the invite flag in the settings test, where both count as set.
    QTest::newRow("true") << u"true"_s << true;
    QTest::newRow("one") << u"1"_s << false;
    QTest::newRow("text one") << u"\"1\""_s << false;
    QTest::newRow("false") << u"false"_s << false;
}

void RestaurantReviewsPageTest::syncOnlyForJsonTrue()
{
    QFETCH(QString, key);
    QFETCH(bool, shown);
    ReviewsFixture f;
    f.open(reviewBoard(json::array{}, *parseJson(key.toUtf8())));
    f.loaded(0);
    // Checked first because it shows the header is built and the right is present, so a missing
    // sync button can only be due to the key value.
    QVERIFY(f.shown(u"reviewSettingsButton"_s));
    QCOMPARE(f.shown(u"reviewSyncButton"_s) != nullptr, shown);
    if (!shown)
        return;
    f.server.on("POST", kReviews + u"/sync-google"_s,
                Reply::ok(json::object{{"message", "Đã lấy 8 đánh giá Google"}}));
    f.tap(u"reviewSyncButton"_s);
    QTRY_COMPARE(noticeText(), u"Đã lấy 8 đánh giá Google"_s);
    // Bodies are compared as serialized text, so the key order and the JSON types count: the
    // outlet goes out as the number 1 here, but as text in the query string below.
    QCOMPARE(f.lastBody(kReviews + u"/sync-google"_s), uR"({"outlet_id":1})"_s);
    QTRY_COMPARE(f.loads(), 2);
    // The reload after the sync names the outlet that the first answer reported, although the
    // first request had none.
    QCOMPARE(f.server.requestsTo("GET", kReviews).last().queryValue(u"outlet_id"_s), u"1"_s);
}

void RestaurantReviewsPageTest::summaryGoogleAndInvites()
{
    json::object board = reviewBoard(json::array{});
    // Replaces the whole outlet object, so the review count and the place id are gone too. An
    // empty rating must give the "no Google data" line rather than a zero.
    board["outlet"] = json::object{{"google_rating", ""}};
    json::array google;
    // Eight reviews are sent and five are expected on the page, in the order received. The ratings
    // run from 1 to 8, so the cards also meet values above five.
    for (int i = 1; i <= 8; ++i)
        google.push_back(json::object{
            {"author", "Khách " + std::to_string(i)}, {"rating", i}, {"text", "Rất ngon"}});
    board["googleReviews"] = std::move(google);
    // One invite for each state: 31 has a review date, 32 only a request date, 33 neither. Its
    // empty guest name must show as a dash.
    board["invites"] = parsed(R"([
        {"id": 31, "guest_name": "Trần Minh", "reviewed_at": "2026-12-11",
         "review_requested_at": "2026-12-10"},
        {"id": 32, "guest_name": "Lê Lan", "reviewed_at": "", "review_requested_at": "2026-12-12"},
        {"id": 33, "guest_name": "", "reviewed_at": null}])");
    ReviewsFixture f;
    f.open(board);
    f.loaded(0);
    // 4.25 lies exactly between 4.2 and 4.3, and the page is expected to round it up.
    QCOMPARE(f.texts(u"reviewOverall"_s), QStringList{u"4.3★"_s});
    QCOMPARE(f.texts(u"reviewCount"_s), QStringList{u"12 lượt đánh giá"_s});
    // The text "4.5" and the number 3 both come out with one decimal. The board has no values for
    // the last two averages, and those read 0.0 instead of being left out.
    QCOMPARE(f.texts(u"reviewAverage"_s),
             (QStringList{u"4.5★"_s, u"3.0★"_s, u"0.0★"_s, u"0.0★"_s}));
    QCOMPARE(f.texts(u"googleRating"_s), QStringList{u"Chưa có dữ liệu Google."_s});
    QCOMPARE(f.texts(u"googleAuthor"_s),
             (QStringList{u"Khách 1"_s, u"Khách 2"_s, u"Khách 3"_s, u"Khách 4"_s, u"Khách 5"_s}));
    QCOMPARE(f.texts(u"inviteGuest"_s), (QStringList{u"Trần Minh"_s, u"Lê Lan"_s, u"—"_s}));
    QCOMPARE(f.texts(u"inviteState"_s),
             (QStringList{u"Đã đánh giá"_s, u"Đã gửi mời"_s, u"Chưa mời"_s}));
    QList<QAbstractButton *> resend;
    // findChildren also returns hidden widgets, so the visible ones are picked out before
    // counting.
    for (QAbstractButton *b : f.stack.findChildren<QAbstractButton *>(u"inviteResend"_s))
        if (b->isVisible())
            resend << b;
    // Two buttons for three invites: the guest who has already reviewed gets none. That makes the
    // first button the one for invite 32, whose path is registered next.
    QCOMPARE(resend.size(), 2);
    f.server.on("POST", kReviews + u"/invites/32/resend"_s, Reply::ok(json::object{}));
    pressButton(resend.first(), u"inviteResend"_s);
    // The answer carries no message, so the page falls back to its own "saved" text; the sync test
    // covers the case where the server's message is shown.
    QTRY_COMPARE(noticeText(), u"Đã lưu."_s);
    QCOMPARE(f.lastBody(kReviews + u"/invites/32/resend"_s), u"{}"_s);
    QTRY_COMPARE(f.loads(), 2);

    // With a rating the line reads it with its count.
    json::object rated = reviewBoard(json::array{});
    ReviewsFixture g;
    g.open(rated);
    g.loaded(0);
    QCOMPARE(g.texts(u"googleRating"_s), QStringList{u"4.6★ · 318 lượt đánh giá"_s});
    QCOMPARE(g.texts(u"invitesEmpty"_s), QStringList{u"Chưa có lời mời nào."_s});
}

void RestaurantReviewsPageTest::filtersAndStaleAnswers()
{
    ReviewsFixture f;
    // The two late boards differ in row count and in status, so the final checks can tell which
    // one the page took: one approved row against two pending rows.
    json::object second = reviewBoard(json::array{review(9, "approved")});
    second["currentOutlet"] = 2;
    json::object stale = reviewBoard(json::array{review(1, "pending"), review(2, "pending")});
    // Registered in the order the loads will ask: the first board, the held answer to the status
    // choice, then the answer for the second outlet.
    f.server.on("GET", kReviews, Reply::ok(reviewBoard(json::array{review(5, "pending")})));
    f.server.on("GET", kReviews, Reply::ok(stale).held());
    f.server.on("GET", kReviews, Reply::ok(second));
    f.openPage();
    f.loaded(1);
    QCOMPARE(f.shown<QComboBox>(u"outletDropdown"_s)->currentText(), u"Sen Vàng – Quận 1"_s);
    f.choose(u"statusDropdown"_s, u"Đã duyệt"_s);
    // The held request must be out before the next choice; otherwise there would be no slow answer
    // to overtake.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.loads(), 2);
    // A second choice while the first answer is on its way: the slow answer is dropped.
    f.choose(u"outletDropdown"_s, u"Sen Vàng – Thảo Điền"_s);
    QTRY_COMPARE(f.loads(), 3);
    QTRY_COMPARE(f.table() ? f.table()->cellText(0, 3) : QString(), u"Đã duyệt"_s);
    f.server.release();
    // The checks that follow are worth something only once the late answer has reached the client;
    // before that, one row would be no proof that it was dropped.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.table()->rowCount(), 1);
    QCOMPARE(f.page->outletId(), 2);
    const QList<RecordedRequest> r = f.server.requestsTo("GET", kReviews);
    // The query is compared as an ordered list of pairs, so outlet_id has to come before status
    // and nothing else may be sent.
    QCOMPARE(r.at(1).query, (QList<QPair<QString, QString>>{{u"outlet_id"_s, u"1"_s},
                                                            {u"status"_s, u"approved"_s}}));
    QCOMPARE(r.at(2).queryValue(u"outlet_id"_s), u"2"_s);
    // "Mọi trạng thái" sends no status again.
    f.choose(u"statusDropdown"_s, u"Mọi trạng thái"_s);
    QTRY_COMPARE(f.loads(), 4);
    // The chosen outlet survives a change of the status filter, and the status parameter is absent
    // altogether rather than sent empty.
    QCOMPARE(f.server.requestsTo("GET", kReviews).last().query,
             (QList<QPair<QString, QString>>{{u"outlet_id"_s, u"2"_s}}));
}

void RestaurantReviewsPageTest::replyWithoutMailSendsFalseAndTrims()
{
    ReviewsFixture f;
    f.open(reviewBoard(json::array{review(5, "pending"), review(6, "approved", "ha@mail.vn")}));
    f.loaded(2);
    const QString path = kReviews + u"/5/reply"_s;
    f.server.on("POST", path, Reply::ok(json::object{{"message", "Đã gửi phản hồi"}}));
    pressButton(f.inRow(0, u"reviewReplyButton"_s), u"reply"_s);
    QTRY_VERIFY(f.dialog(u"reviewReplyDialog"_s));
    // Review 5 has no e-mail address, so there is no box to tick, and the body must still say
    // email_guest false instead of leaving the key out.
    QVERIFY(!f.shown(u"reviewReplyMail"_s));
    // Three blanks are trimmed to an empty reply, and an empty reply is still sent.
    f.shown<QPlainTextEdit>(u"reviewReplyText"_s)->setPlainText(u"   "_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(noticeText(), u"Đã gửi phản hồi"_s);
    QCOMPARE(f.lastBody(path), uR"({"admin_reply":"","email_guest":false})"_s);
    QTRY_VERIFY(!f.dialog(u"reviewReplyDialog"_s));
    QTRY_COMPARE(f.loads(), 2);

    // A guest with an e-mail gets the ticked box, once the reload has answered and the rows
    // take presses again.
    f.loaded(2);
    QTRY_VERIFY(f.inRow(1, u"reviewReplyButton"_s) &&
                f.inRow(1, u"reviewReplyButton"_s)->isEnabled());
    const QString second = kReviews + u"/6/reply"_s;
    f.server.on("POST", second, Reply::ok(json::object{}));
    pressButton(f.inRow(1, u"reviewReplyButton"_s), u"reply"_s);
    QTRY_VERIFY(f.dialog(u"reviewReplyDialog"_s));
    QVERIFY(f.shown<QCheckBox>(u"reviewReplyMail"_s)->isChecked());
    // Leading blanks and the trailing line break are both cut, so the body holds only "Cảm ơn
    // chị!".
    f.shown<QPlainTextEdit>(u"reviewReplyText"_s)->setPlainText(u"  Cảm ơn chị!\n"_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.lastBody(second), uR"({"admin_reply":"Cảm ơn chị!","email_guest":true})"_s);
}

void RestaurantReviewsPageTest::refusedReplyKeepsDialogAndText()
{
    ReviewsFixture f;
    json::object r = review(5, "approved", "ha@mail.vn");
    r["admin_reply"] = "Cảm ơn";
    f.open(reviewBoard(json::array{r}));
    f.loaded(1);
    const QString path = kReviews + u"/5/reply"_s;
    // Two answers for the same path: the first press of the yes button is refused, the second
    // accepted.
    f.server.on("POST", path, Reply::fail(u"Không gửi được email"_s));
    f.server.on("POST", path, Reply::ok(json::object{}));
    pressButton(f.inRow(0, u"reviewReplyButton"_s), u"reply"_s);
    QTRY_VERIFY(f.dialog(u"reviewReplyDialog"_s));
    auto *text = f.shown<QPlainTextEdit>(u"reviewReplyText"_s);
    // A review that already has a reply opens with that text in the editor, ready to be changed.
    QCOMPARE(text->toPlainText(), u"Cảm ơn"_s);
    // Unticked by hand although the guest has an address, so the later body shows that the choice
    // was kept through the refusal as well as the text.
    f.shown<QCheckBox>(u"reviewReplyMail"_s)->setChecked(false);
    text->setPlainText(u"Cảm ơn chị đã ghé"_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.texts(u"formError"_s), QStringList{u"Không gửi được email"_s});
    QVERIFY(f.dialog(u"reviewReplyDialog"_s));
    QCOMPARE(f.shown<QPlainTextEdit>(u"reviewReplyText"_s)->toPlainText(), u"Cảm ơn chị đã ghé"_s);
    // Waiting for the error text first means the refusal has been handled by now, so a count of
    // one shows that a refused reply does not reload the board.
    QCOMPARE(f.loads(), 1);
    f.tap(u"formYes"_s);
    QTRY_VERIFY(!f.dialog(u"reviewReplyDialog"_s));
    QCOMPARE(f.lastBody(path), uR"({"admin_reply":"Cảm ơn chị đã ghé","email_guest":false})"_s);
    QTRY_COMPARE(f.loads(), 2);
}

void RestaurantReviewsPageTest::settingsSendBooleans()
{
    struct Case {
        json::value flag;
        bool ticked;
    };
    // Every form the console writes the flag in reads back as it was sent.
    const Case cases[] = {{true, true},   {1, true},  {"1", true},      {"true", true},
                          {false, false}, {0, false}, {nullptr, false}, {"yes", false}};
    for (const Case &c : cases) {
        // A fresh fixture per case, so the load count starts at zero and no dialog is left over
        // from the case before.
        ReviewsFixture f;
        json::object board = reviewBoard(json::array{});
        board["outlet"].as_object()["review_invite_enabled"] = c.flag;
        f.open(board);
        f.loaded(0);
        f.tap(u"reviewSettingsButton"_s);
        QTRY_VERIFY(f.dialog(u"reviewSettingsDialog"_s));
        QCOMPARE(f.shown<QCheckBox>(u"reviewInviteEnabled"_s)->isChecked(), c.ticked);
        QCOMPARE(f.shown<QLineEdit>(u"reviewPlaceId"_s)->text(), u"ChIJ-senvang"_s);
        if (c.ticked || !c.flag.is_bool())
            continue; // the save runs once, from JSON false
        f.server.on("POST", kReviews + u"/settings"_s, Reply::ok(json::object{}));
        // The blanks around the place id must be gone from the body. The flag goes out as a real
        // JSON boolean, whatever form the board had used.
        f.shown<QLineEdit>(u"reviewPlaceId"_s)->setText(u"  ChIJ-new  "_s);
        f.tap(u"formYes"_s);
        QTRY_COMPARE(
            f.lastBody(kReviews + u"/settings"_s),
            uR"({"outlet_id":1,"google_place_id":"ChIJ-new","review_invite_enabled":false})"_s);
        QTRY_VERIFY(!f.dialog(u"reviewSettingsDialog"_s));
        QTRY_COMPARE(f.loads(), 2);
    }
}

void RestaurantReviewsPageTest::oneActionAtATime()
{
    ReviewsFixture f;
    f.open(reviewBoard(json::array{review(5, "pending"), review(6, "pending")}));
    f.loaded(2);
    // Holding the answer keeps the write in progress, so the disabled state can be looked at for
    // as long as the test needs.
    f.server.on("POST", kReviews + u"/5/status"_s, Reply::ok(json::object{}).held());
    pressButton(f.inRow(0, u"reviewApprove"_s), u"approve"_s);
    // While it runs every button that writes is disabled, so no press is dropped silently.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.page->busy());
    // The row buttons are polled, and the other review's button is the one examined: the lock
    // covers the whole table, not just the row being written.
    QTRY_VERIFY(f.inRow(1, u"reviewHide"_s) && !f.inRow(1, u"reviewHide"_s)->isEnabled());
    QVERIFY(!f.shown(u"reviewSettingsButton"_s)->isEnabled());
    QVERIFY(!f.shown(u"reviewSyncButton"_s)->isEnabled());
    f.server.release();
    QTRY_COMPARE(noticeText(), u"Đã lưu."_s);
    QTRY_VERIFY(!f.page->busy());
    QTRY_COMPARE(f.loads(), 2);
    QCOMPARE(f.server.requestsTo("POST", kReviews + u"/5/status"_s).size(), 1);
    QCOMPARE(f.lastBody(kReviews + u"/5/status"_s), uR"({"status":"approved"})"_s);
    // Nothing was pressed in row 1 yet, so a request for review 6 here would mean the first press
    // had reached the wrong review.
    QCOMPARE(f.server.requestsTo("POST", kReviews + u"/6/status"_s).size(), 0);

    // A refusal shows its message and reloads nothing.
    f.loaded(2);
    f.server.on("POST", kReviews + u"/6/status"_s, Reply::fail(u"Đánh giá đã bị xóa"_s));
    // The rows are usable again only after the reload, and a press on a disabled button would send
    // nothing, so the test waits for the enabled state.
    QTRY_VERIFY(f.inRow(1, u"reviewHide"_s) && f.inRow(1, u"reviewHide"_s)->isEnabled());
    pressButton(f.inRow(1, u"reviewHide"_s), u"hide"_s);
    QTRY_COMPARE(noticeText(), u"Đánh giá đã bị xóa"_s);
    QVERIFY(!noticeIsError());
    QCOMPARE(f.lastBody(kReviews + u"/6/status"_s), uR"({"status":"hidden"})"_s);
    // The lock is released after a refusal too, and the load count stays at the 2 reached by the
    // earlier success.
    QTRY_VERIFY(!f.page->busy());
    QCOMPARE(f.loads(), 2);
}

void RestaurantReviewsPageTest::withoutRightNothingChangesData()
{
    ReviewsFixture f;
    json::object board = reviewBoard(json::array{review(5, "pending")});
    // This invite has no dates, so its resend button would be shown to someone with the right. The
    // board also has its Google key, which leaves the missing right as the only reason for the
    // buttons to be absent.
    board["invites"] = parsed(R"([{"id": 32, "guest_name": "Lê Lan"}])");
    f.open(board, {});
    f.loaded(1);
    // Reading stays possible without the right: both filters and the state of each invite are
    // still shown.
    QVERIFY(f.shown(u"outletDropdown"_s));
    QVERIFY(f.shown(u"statusDropdown"_s));
    QVERIFY(f.rowButtons(0).isEmpty());
    QVERIFY(!f.shown(u"reviewSettingsButton"_s));
    QVERIFY(!f.shown(u"reviewSyncButton"_s));
    QVERIFY(!f.shown(u"inviteResend"_s));
    QCOMPARE(f.texts(u"inviteState"_s), QStringList{u"Chưa mời"_s});
}

void RestaurantReviewsPageTest::failedLoadThenTryAgain()
{
    ReviewsFixture f;
    // Held so that the spinner can be seen; an immediate answer might replace it before the first
    // look.
    f.server.on("GET", kReviews, Reply::fail(u"Không tải được đánh giá"_s, 500).held());
    f.server.on("GET", kReviews, Reply::ok(reviewBoard(json::array{review(5, "")})));
    f.openPage();
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTRY_VERIFY(f.shown(u"loadingSpinner"_s));
    f.server.release();
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Không tải được đánh giá"_s});
    // With no earlier board to fall back on, the failure leaves only the message and the retry
    // button. Compare the failed reload below, where the table stays.
    QVERIFY(!f.table());
    f.tap(u"retryButton"_s);
    QTRY_VERIFY(f.table());
    QVERIFY(f.shown(u"statusDropdown"_s));
    QVERIFY(f.texts(u"errorText"_s).isEmpty());
}

void RestaurantReviewsPageTest::failedReloadKeepsTheFilters()
{
    ReviewsFixture f;
    f.server.on("GET", kReviews, Reply::ok(reviewBoard(json::array{review(5, "")})));
    f.server.on("GET", kReviews, Reply::fail(u"Máy chủ bận"_s, 503));
    f.openPage();
    QTRY_VERIFY(f.shown(u"statusDropdown"_s));
    chooseText(f.shown<QComboBox>(u"statusDropdown"_s), u"statusDropdown"_s, u"Đã duyệt"_s);
    // Once the message is there the failed answer has been handled, so the two checks below see
    // the final state: the filters and the old table remain next to the error.
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Máy chủ bận"_s});
    QVERIFY(f.shown(u"statusDropdown"_s));
    QVERIFY(f.table());
}

// A Q_OBJECT class defined in a .cpp file needs its moc output included in that same file, after
// the class; without it the slots could not be found or linked.
QTEST_MAIN(RestaurantReviewsPageTest)
#include "restaurant_reviews_page_test.moc"
