/*
 * Drives the scanner for overdue bookings through clicks and keys against a test server, from
 * loading the list through the confirm question to the batch request and the reload. Desk owns the
 * server, client, repository and window, and finds the widgets by object name each time it needs
 * them. Where a test registers several answers for one address, they are expected in the order of
 * registration, so the second GET answer is the list after a marking. The optional result stays
 * empty while the scanner is open and then tells whether a marking went through.
 */
#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "core/kit/web_button.h"
#include "modules/pms/frontdesk/no_show_scanner.h"
#include "modules/pms/pms_repository.h"
#include "support/drawn_caption.h"
#include "support/notice_probe.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kOverdue = u"/api/v1/pms/bookings/overdue"_s;
const QString kBatch = u"/api/v1/pms/bookings/batch-no-show"_s;

// Apart from id and guest, the fields are the same for each booking, so a test changes only what
// it checks.
json::object overdue(qint64 id, const char *guest = "Nguyễn An")
{
    return {{"id", id},
            {"guest_name", guest},
            {"room_type_name", "Deluxe"},
            {"checkin_date", "2026-12-10"},
            {"checkout_date", "2026-12-12"},
            {"booking_source", "Agoda"},
            {"ota_booking_code", "AG-77"}};
}

// Keeps the order of the ids, which the tests then expect as the order of the rows. An empty list
// gives a successful answer without bookings.
Reply list(std::initializer_list<qint64> ids)
{
    json::array bookings;
    for (qint64 id : ids)
        bookings.push_back(overdue(id));
    return Reply::ok(json::object{{"bookings", std::move(bookings)}});
}

// Stores the scanner's return value once its call ends. The result is shared by value, so the
// coroutine can still write it if the Desk is already gone.
QCoro::Task<> keep(QCoro::Task<bool> task, std::shared_ptr<std::optional<bool>> result)
{
    *result = co_await std::move(task);
}

// Looks the question up afresh on each call, because the dialog goes away once answered. Another
// modal widget fails the cast and a hidden question fails the visibility check; both give null, so
// callers can wait for the question to come or go.
ConfirmDialog *question()
{
    auto *dialog = qobject_cast<ConfirmDialog *>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// The booking list's window with the scanner opened over it.
struct Desk {
    Desk()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repo(api)
    {
        // Expected as hotel_id both in the query of the GET and in the body of the POST.
        repo.setHotelId(2);
        window->resize(1000, 700);
        window->show();
    }
    static QCoro::Task<bool> noRefresh() { co_return false; }

    // Starts the scanner and returns without waiting for its result. The result is not cleared
    // here, so a Desk is meant for one opening.
    NoShowScanner *open()
    {
        task.emplace(keep(showNoShowScanner(window.get(), &repo), result));
        return scanner();
    }
    NoShowScanner *scanner() const { return window->findChild<NoShowScanner *>(); }
    // Gives null while the row does not exist, so a test can wait for the list by waiting for one
    // of its rows.
    QCheckBox *box(qint64 id) const
    {
        return scanner() ? scanner()->findChild<QCheckBox *>(u"noShowTick_%1"_s.arg(id)) : nullptr;
    }
    // This and the next two accessors use scanner() without a null check, so they may be called
    // only while the scanner exists.
    QCheckBox *all() const { return scanner()->findChild<QCheckBox *>(u"noShowTickAll"_s); }
    WebButton *mark() const { return scanner()->findChild<WebButton *>(u"noShowMark"_s); }
    QPushButton *close() const { return scanner()->findChild<QPushButton *>(u"noShowClose"_s); }
    // Gives an empty string when the label is absent, so waiting for a text also waits for the
    // label to be created.
    QString labelText(const QString &name) const
    {
        auto *l = scanner() ? scanner()->findChild<QLabel *>(name) : nullptr;
        return l ? l->text() : QString();
    }
    void tick(qint64 id)
    {
        QCheckBox *b = box(id);
        QVERIFY2(b, qPrintable(QString::number(id)));
        QVERIFY(b->isEnabled());
        // The click goes near the left edge, where the tick mark is. A QCheckBox reacts only over
        // its mark and caption, so a click in the middle of a wide row could miss.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    // Gives the ids in the order of the child widgets, not in the order of ticking; the order of
    // ticking shows only in sentIds(). The underscore in the name prefix keeps noShowTickAll out.
    QList<qint64> ticked() const
    {
        QList<qint64> ids;
        for (QCheckBox *b : scanner()->findChildren<QCheckBox *>())
            if (b->objectName().startsWith(u"noShowTick_") && b->isChecked())
                ids << b->property("bookingId").toLongLong();
        return ids;
    }
    // Counts the rows whether ticked or not, so it shows which list is on screen.
    QList<qint64> listed() const
    {
        QList<qint64> ids;
        for (QCheckBox *b : scanner()->findChildren<QCheckBox *>())
            if (b->objectName().startsWith(u"noShowTick_"))
                ids << b->property("bookingId").toLongLong();
        return ids;
    }
    // Marks the ticked bookings and answers the question with yes.
    void markAndConfirm()
    {
        QVERIFY(mark()->isEnabled());
        QTest::mouseClick(mark(), Qt::LeftButton);
        // The question is opened by the click but may appear only after the event loop has run, so
        // it is waited for before its button is looked up.
        QTRY_VERIFY(question());
        QTest::mouseClick(question()->findChild<QPushButton *>(u"confirmYes"_s), Qt::LeftButton);
    }
    // Closes in one of four ways. Beside is a left click on the scanner's own corner at (3, 3),
    // and any word other than the first three means the mouse's back button.
    void closeBy(const QString &how)
    {
        NoShowScanner *s = scanner();
        if (how == u"close")
            QTest::mouseClick(close(), Qt::LeftButton);
        else if (how == u"escape")
            QTest::keyClick(s, Qt::Key_Escape);
        else if (how == u"beside")
            QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(3, 3));
        else
            QTest::mouseClick(s, Qt::BackButton, {}, QPoint(3, 3));
    }
    // Reads the ids from the body of a batch request in the order they were sent. A negative index
    // means the latest request; at least one must have arrived, so tests first wait for the
    // request count.
    QList<qint64> sentIds(qsizetype i = -1) const
    {
        // The list is kept in a local because r refers into it.
        const QList<RecordedRequest> posts = server.requestsTo("POST", kBatch);
        const RecordedRequest &r = i < 0 ? posts.last() : posts.at(i);
        QList<qint64> ids;
        for (const json::value &v : member(*r.json, "booking_ids").as_array())
            ids << v.as_int64();
        return ids;
    }

    // The server comes first because api needs its address, and repo needs api. In reverse order
    // the window, with a scanner still in it, is destroyed before the objects the scanner works
    // with.
    TestServer server;
    ApiClient api;
    PmsRepository repo;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::shared_ptr<std::optional<bool>> result = std::make_shared<std::optional<bool>>();
    std::optional<QCoro::Task<>> task;
};

} // namespace

class NoShowScannerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each data row too. The notice belongs to the process and not to a Desk, so it
    // would otherwise carry over.
    void cleanup() { hideSnack(); }
    void rowsShowTheBooking_data();
    void rowsShowTheBooking();
    void statesBeforeTheList_data();
    void statesBeforeTheList();
    void marksTickedIdsInTickOrder();
    void declinedQuestionSendsNothing_data();
    void declinedQuestionSendsNothing();
    void tickAllFollowsTheRows();
    void reloadUnticksBookingsThatLeft();
    void answerWithErrorsStillCounts();
    void failedMarkingKeepsTicks();
    void staysOpenWhileMarking();
    void resultFollowsMarkingHoweverClosed_data();
    void resultFollowsMarkingHoweverClosed();
};

void NoShowScannerTest::rowsShowTheBooking_data()
{
    // The column named second is the row's second line. An absent room type becomes a dash, while
    // an absent source or code drops out together with its separator: Suite with only X1 gives the
    // dates followed by X1.
    QTest::addColumn<QString>("roomType");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("ota");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("guest");
    QTest::newRow("all") << u"Deluxe"_s << u"Agoda"_s << u"AG-77"_s
                         << u"Deluxe · 2026-12-10 → 2026-12-12 · Agoda · AG-77"_s << u"Trần Lan"_s;
    QTest::newRow("no room type") << QString() << u"Agoda"_s << u"AG-77"_s
                                  << u"- · 2026-12-10 → 2026-12-12 · Agoda · AG-77"_s
                                  << u"Trần Lan"_s;
    QTest::newRow("no source, no code") << u"Deluxe"_s << QString() << QString()
                                        << u"Deluxe · 2026-12-10 → 2026-12-12"_s << u"Trần Lan"_s;
    QTest::newRow("code only") << u"Suite"_s << QString() << u"X1"_s
                               << u"Suite · 2026-12-10 → 2026-12-12 · X1"_s << u"Trần Lan"_s;
    // Qt reads a single ampersand in a checkbox caption as a shortcut marker, so this name would
    // lose it on screen unless it is escaped.
    QTest::newRow("ampersand in the name")
        << u"Suite"_s << QString() << u"X1"_s << u"Suite · 2026-12-10 → 2026-12-12 · X1"_s
        << u"Smith & Co"_s;
}

void NoShowScannerTest::rowsShowTheBooking()
{
    QFETCH(QString, roomType);
    QFETCH(QString, source);
    QFETCH(QString, ota);
    QFETCH(QString, second);
    QFETCH(QString, guest);
    // Held in a named variable because the pointer from constData() is valid only as long as the
    // byte array lives.
    const QByteArray guestName = guest.toUtf8();
    json::object b = overdue(8806, guestName.constData());
    b["room_type_name"] = toJson(roomType);
    // The source is left out as a missing key and the code below as a null value, so both forms of
    // absence are covered.
    if (source.isEmpty())
        b.erase("booking_source");
    else
        b["booking_source"] = toJson(source);
    b["ota_booking_code"] = ota.isEmpty() ? json::value(nullptr) : toJson(ota);
    json::array bookings{b, overdue(8814)};
    Desk d;
    d.server.on("GET", kOverdue, Reply::ok(json::object{{"bookings", bookings}}));
    d.open();
    QTRY_VERIFY(d.box(8806));
    QCOMPARE(d.server.last().queryValue(u"hotel_id"_s), u"2"_s);
    // The caption is compared as drawn, because the raw text may hold an escaped ampersand. The
    // accessible name is compared directly and has to carry the plain name.
    QCOMPARE(drawnCaption(d.box(8806)->text()), u"#8806  "_s + guest);
    QCOMPARE(d.box(8806)->accessibleName(), u"#8806  "_s + guest);
    QCOMPARE(d.labelText(u"noShowStay_8806"_s), second);
    QCOMPARE(d.all()->text(), u"Chọn tất cả (2)"_s);
    QCOMPARE(d.labelText(u"noShowHint"_s),
             u"Các đặt phòng này đang Đã xác nhận nhưng đã quá ngày nhận phòng:"_s);
    QVERIFY(!d.all()->isChecked());
    QVERIFY(!d.mark()->isEnabled());
}

void NoShowScannerTest::statesBeforeTheList_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << false << u"noShowEmpty"_s << u"Không có đặt phòng quá hạn."_s;
    QTest::newRow("error") << true << u"noShowError"_s << u"Phiên làm việc đã hết"_s;
}

void NoShowScannerTest::statesBeforeTheList()
{
    QFETCH(bool, fails);
    QFETCH(QString, label);
    QFETCH(QString, text);
    Desk d;
    // Held, so that the spinner can be seen before either outcome replaces it. The error row
    // expects the server's message unchanged.
    d.server.on("GET", kOverdue, (fails ? Reply::fail(text, 403) : list({})).held());
    d.open();
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QVERIFY(d.scanner()->findChild<QWidget *>(u"noShowSpinner"_s));
    d.server.release();
    QTRY_COMPARE(d.labelText(label), text);
    QVERIFY(!d.scanner()->findChild<QWidget *>(u"noShowSpinner"_s));
    QVERIFY(!d.mark()->isEnabled());
    d.closeBy(u"close"_s);
    QTRY_VERIFY(d.result->has_value());
    // The first star goes through the shared pointer and the second through the optional, which
    // must have a value; hence the wait before it. Nothing was marked, so the result is false.
    QCOMPARE(**d.result, false);
}

void NoShowScannerTest::marksTickedIdsInTickOrder()
{
    Desk d;
    // The first answer is the list on opening and the second the list after the marking, without
    // 12 and 15.
    d.server.on("GET", kOverdue, list({11, 12, 13, 14, 15}));
    d.server.on("GET", kOverdue, list({11, 13, 14}));
    d.server.on("POST", kBatch, Reply::ok(json::object{{"message", "Đã đánh dấu 2 đặt phòng"}}));
    d.open();
    QTRY_VERIFY(d.box(15));
    d.tick(15);
    d.tick(12);
    // Rows are read from top to bottom, so 12 comes before 15 here although 15 was ticked first.
    // The request further down must carry 15, 12.
    QCOMPARE(d.ticked(), (QList<qint64>{12, 15}));
    QTest::mouseClick(d.mark(), Qt::LeftButton);
    QTRY_VERIFY(question());
    QCOMPARE(question()->findChild<QLabel *>(u"confirmTitle"_s)->text(), u"Không đến"_s);
    QCOMPARE(question()->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Đánh dấu 2 đặt phòng là Không đến?"_s);
    // Nothing is sent before the answer.
    QVERIFY(d.server.requestsTo("POST", kBatch).isEmpty());
    QTest::mouseClick(question()->findChild<QPushButton *>(u"confirmYes"_s), Qt::LeftButton);
    QTRY_COMPARE(d.server.requestsTo("POST", kBatch).size(), 1);
    QCOMPARE(d.sentIds(), (QList<qint64>{15, 12}));
    QCOMPARE(asInt(member(*d.server.requestsTo("POST", kBatch).last().json, "hotel_id")),
             std::optional<qint64>(2));

    // The new list arrives after the marking's own answer, so the rows are waited for before the
    // remaining state is checked.
    QTRY_COMPARE(d.listed(), (QList<qint64>{11, 13, 14}));
    QCOMPARE(noticeText(), u"Đã đánh dấu 2 đặt phòng"_s);
    QVERIFY(!noticeIsError());
    QVERIFY(d.ticked().isEmpty());
    QVERIFY(!d.mark()->isEnabled());
    QCOMPARE(d.all()->text(), u"Chọn tất cả (3)"_s);
    d.closeBy(u"close"_s);
    QTRY_VERIFY(d.result->has_value());
    QCOMPARE(**d.result, true);
}

void NoShowScannerTest::declinedQuestionSendsNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("no") << u"no"_s;
    QTest::newRow("Escape") << u"escape"_s;
}

void NoShowScannerTest::declinedQuestionSendsNothing()
{
    QFETCH(QString, how);
    Desk d;
    d.server.on("GET", kOverdue, list({21, 22}));
    d.open();
    QTRY_VERIFY(d.box(22));
    d.tick(22);
    QTest::mouseClick(d.mark(), Qt::LeftButton);
    QTRY_VERIFY(question());
    if (how == u"no")
        QTest::mouseClick(question()->findChild<QPushButton *>(u"confirmNo"_s), Qt::LeftButton);
    else
        QTest::keyClick(question(), Qt::Key_Escape);
    QTRY_VERIFY(!question());
    QVERIFY(d.scanner()->isVisible());
    QCOMPARE(d.ticked(), QList<qint64>{22});
    // Held from the press until the question was answered.
    QTRY_VERIFY(d.mark()->isEnabled());
    // Only the GET that loaded the list was sent: no batch request and no reload.
    QCOMPARE(d.server.requests().size(), 1);
}

void NoShowScannerTest::tickAllFollowsTheRows()
{
    Desk d;
    d.server.on("GET", kOverdue, list({31, 32, 33}));
    d.server.on("POST", kBatch, Reply::ok(json::object{{"message", "ok"}}));
    d.server.on("GET", kOverdue, list({}));
    d.open();
    QTRY_VERIFY(d.all());
    QTest::mouseClick(d.all(), Qt::LeftButton, {}, QPoint(8, d.all()->height() / 2));
    QCOMPARE(d.ticked(), (QList<qint64>{31, 32, 33}));
    QVERIFY(d.mark()->isEnabled());
    // Unticking one row clears the box for all but leaves 31 and 33 ticked; ticking it again
    // completes the set and sets the box once more.
    d.tick(32);
    QVERIFY(!d.all()->isChecked());
    QCOMPARE(d.ticked(), (QList<qint64>{31, 33}));
    d.tick(32);
    QVERIFY(d.all()->isChecked());
    QTest::mouseClick(d.all(), Qt::LeftButton, {}, QPoint(8, d.all()->height() / 2));
    QVERIFY(d.ticked().isEmpty());
    QVERIFY(!d.mark()->isEnabled());

    // Ticking all after a row keeps the row first.
    d.tick(33);
    QTest::mouseClick(d.all(), Qt::LeftButton, {}, QPoint(8, d.all()->height() / 2));
    d.markAndConfirm();
    QTRY_COMPARE(d.server.requestsTo("POST", kBatch).size(), 1);
    // 33 was ticked by hand, then the box for all added the missing 31 and 32 in row order.
    QCOMPARE(d.sentIds(), (QList<qint64>{33, 31, 32}));
    QTRY_COMPARE(d.labelText(u"noShowEmpty"_s), u"Không có đặt phòng quá hạn."_s);
}

void NoShowScannerTest::reloadUnticksBookingsThatLeft()
{
    Desk d;
    d.server.on("GET", kOverdue, list({41, 42, 43}));
    d.server.on("POST", kBatch, Reply::ok(json::object{{"message", "ok"}}));
    // Held, so that the user can tick rows between the marking and the arrival of the new list.
    d.server.on("GET", kOverdue, list({43, 44}).held());
    d.open();
    QTRY_VERIFY(d.box(42));
    d.tick(42);
    d.markAndConfirm();
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QCOMPARE(d.server.requestsTo("GET", kOverdue).size(), 2);
    // The old rows stay while the list loads again; ticks made meanwhile are checked against
    // the new list.
    QTRY_VERIFY(d.box(41) && d.box(41)->isEnabled());
    d.tick(41);
    d.tick(43);
    QCOMPARE(d.listed(), (QList<qint64>{41, 42, 43}));
    d.server.release();
    QTRY_COMPARE(d.listed(), (QList<qint64>{43, 44}));
    // 41 was ticked but is not in the new list, so its tick is dropped, while 43 is in both and
    // keeps it. 44 is new and unticked, which is why the box for all is off.
    QCOMPARE(d.ticked(), QList<qint64>{43});
    QVERIFY(!d.all()->isChecked());
    d.server.on("POST", kBatch, Reply::ok(json::object{{"message", "ok"}}));
    d.markAndConfirm();
    QTRY_COMPARE(d.server.requestsTo("POST", kBatch).size(), 2);
    // Neither 42, already sent, nor 41, which left the list, may be sent with the second marking.
    QCOMPARE(d.sentIds(), QList<qint64>{43});
}

void NoShowScannerTest::answerWithErrorsStillCounts()
{
    Desk d;
    d.server.on("GET", kOverdue, list({51, 52}));
    // A successful answer that carries an errors list: the notice is shown as an error, yet the
    // list is reloaded and the result is true, since part of the bookings may have changed.
    d.server.on("POST", kBatch,
                Reply::ok(json::object{{"message", "1 đặt phòng không đổi được"},
                                       {"errors", json::array{"#52: đã nhận phòng"}}}));
    d.server.on("GET", kOverdue, list({52}));
    d.open();
    QTRY_VERIFY(d.box(52));
    d.tick(51);
    d.tick(52);
    d.markAndConfirm();
    QTRY_COMPARE(noticeText(), u"1 đặt phòng không đổi được"_s);
    QVERIFY(noticeIsError());
    QTRY_COMPARE(d.listed(), QList<qint64>{52});
    // 52 is still listed but was part of the answered request, so its tick is gone. Ticks are
    // cleared by the answer and not only by a booking leaving the list.
    QVERIFY(d.ticked().isEmpty());
    d.closeBy(u"escape"_s);
    QTRY_VERIFY(d.result->has_value());
    QCOMPARE(**d.result, true);
}

void NoShowScannerTest::failedMarkingKeepsTicks()
{
    Desk d;
    d.server.on("GET", kOverdue, list({61, 62}));
    // Here the request itself fails, unlike an answer with errors: the tick stays for another try,
    // the list is not loaded again and the result stays false.
    d.server.on("POST", kBatch, Reply::fail(u"Không có quyền"_s, 403));
    d.open();
    QTRY_VERIFY(d.box(62));
    d.tick(62);
    d.markAndConfirm();
    QTRY_COMPARE(noticeText(), u"Không có quyền"_s);
    QVERIFY(noticeIsError());
    QCOMPARE(d.ticked(), QList<qint64>{62});
    QVERIFY(d.mark()->isEnabled());
    QVERIFY(d.close()->isEnabled());
    // Still the one GET from opening, so a failed marking causes no reload.
    QCOMPARE(d.server.requestsTo("GET", kOverdue).size(), 1);
    d.closeBy(u"close"_s);
    QTRY_VERIFY(d.result->has_value());
    QCOMPARE(**d.result, false);
}

void NoShowScannerTest::staysOpenWhileMarking()
{
    Desk d;
    d.server.on("GET", kOverdue, list({71, 72}));
    // Held, to keep the scanner busy while each control is checked and Escape is tried.
    d.server.on("POST", kBatch, Reply::ok(json::object{{"message", "ok"}}).held());
    d.server.on("GET", kOverdue, list({72}));
    d.open();
    QTRY_VERIFY(d.box(71));
    d.tick(71);
    d.markAndConfirm();
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QVERIFY(d.scanner()->busy());
    QVERIFY(!d.box(71)->isEnabled());
    QVERIFY(!d.box(72)->isEnabled());
    QVERIFY(!d.all()->isEnabled());
    QVERIFY(!d.mark()->isEnabled());
    QVERIFY(!d.close()->isEnabled());
    // Escape waits for the marking instead of losing its outcome.
    d.closeBy(u"escape"_s);
    QVERIFY(d.scanner()->isVisible());
    d.server.release();
    QTRY_VERIFY(!d.scanner()->busy());
    QVERIFY(d.close()->isEnabled());
    QTRY_COMPARE(d.listed(), QList<qint64>{72});
    // The earlier Escape was ignored and not remembered, as the scanner is still there after the
    // answer. A second one is needed to close it.
    d.closeBy(u"escape"_s);
    QTRY_VERIFY(d.result->has_value());
    QCOMPARE(**d.result, true);
}

void NoShowScannerTest::resultFollowsMarkingHoweverClosed_data()
{
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("how");
    // Each way of closing is run with and without a marking, which makes eight rows. The result
    // must depend on the marking alone.
    for (const QString &how : {u"close"_s, u"escape"_s, u"beside"_s, u"back"_s}) {
        QTest::addRow("nothing marked, %s", qPrintable(how)) << false << how;
        QTest::addRow("marked, %s", qPrintable(how)) << true << how;
    }
}

void NoShowScannerTest::resultFollowsMarkingHoweverClosed()
{
    QFETCH(bool, marked);
    QFETCH(QString, how);
    Desk d;
    d.server.on("GET", kOverdue, list({81}));
    d.server.on("POST", kBatch, Reply::ok(json::object{{"message", "ok"}}));
    // Used only in the marked rows, for the reload; in the others the scanner closes after the
    // first list.
    d.server.on("GET", kOverdue, list({}));
    d.open();
    QTRY_VERIFY(d.box(81));
    if (marked) {
        d.tick(81);
        d.markAndConfirm();
        // Wait for the reload to show the empty list, because the scanner does not close while a
        // marking is under way.
        QTRY_VERIFY(!d.labelText(u"noShowEmpty"_s).isEmpty());
    }
    d.closeBy(how);
    QTRY_VERIFY(d.result->has_value());
    QCOMPARE(**d.result, marked);
    // The result can be set before the widget is deleted, so its removal is waited for separately.
    QTRY_VERIFY(!d.scanner());
}

// The moc output follows the class definition because the Q_OBJECT class lives in this .cpp and
// not in a header.
QTEST_MAIN(NoShowScannerTest)
#include "no_show_scanner_test.moc"
