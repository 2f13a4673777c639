// The group detail page against the test server: what it shows, who sees which action, and
// the operations with their questions, notices, reloads and the one busy flag.

#include "core/base/api_client.h"
#include "core/base/file_save.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_table.h"
#include "modules/pms/groups/booking_group_add_rooms_dialog.h"
#include "modules/pms/groups/booking_group_detail_page.h"
#include "modules/pms/groups/booking_group_link_dialog.h"
#include "modules/pms/groups/booking_group_pricing_dialog.h"
#include "modules/pms/pms_repository.h"
#include "support/client_wait.h"
#include "support/json_text.h"
#include "support/notice_probe.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <memory>

using namespace Qt::StringLiterals;
using testjson::parsed;

namespace {

// The 31 here has to match the id in detail() and the id that openAsScripted() gives the page;
// change all three together.
const QString kGroup = u"/api/v1/pms/booking-groups/31"_s;
const QString kManage = u"pms.groups.manage"_s;
const QString kDelete = u"pms.groups.delete"_s;

// Builds the default answer as text and splices groupExtra in at the end of the "group" object, so
// it must be empty or begin with a comma. A field that is already there is overridden by repeating
// it: ', "rate_type": "none"' leaves two "rate_type" keys, and the tests rely on the later one
// winning.
json::object detail(const char *groupExtra = "")
{
    // Several values are picked for their edge cases: a count of 0 and one that is text, a booking
    // with an empty room number, a rollup line without "assigned", and an amount with a fraction.
    // Tests that pass no extra text also depend on these defaults, so a change here reaches many
    // expectations.
    const QByteArray text = QByteArray(R"({
        "group": {"id": 31, "group_code": "GRP-0031", "group_name": "Đoàn Vietravel",
                  "group_type": "agency", "status": "confirmed", "agency_name": "",
                  "contact_person": "Chị Hạnh", "contact_email": "hanh@vietravel.vn",
                  "contact_phone": "0905 111 222", "arrival_date": "2026-12-30",
                  "departure_date": "2027-01-02", "expected_pax": 16,
                  "discount_type": "percent", "discount_value": 5, "rate_type": "roh",
                  "roh_rate": 1350000)") +
                            groupExtra + R"(},
        "counts": {"Confirmed": 3, "Operational": 0, "Cancelled": "n/a", "Chưa gán": 2},
        "bookings": [
            {"id": 9001, "guest_name": "Nguyễn Văn An", "room_type_name": "Deluxe",
             "room_number": "301", "checkin_date": "2026-12-30", "checkout_date": "2027-01-02",
             "booking_status": "Confirmed", "total_amount": 4050000},
            {"id": 9002, "guest_name": "Trần Thị Bình", "room_type_name": "Deluxe",
             "room_number": "", "checkin_date": "2026-12-30", "checkout_date": "2027-01-02",
             "booking_status": "Confirmation Pending", "total_amount": 4050000.5}],
        "rollup": [{"name": "Deluxe", "booked": 5, "assigned": 3},
                   {"name": "Suite", "booked": 1}],
        "total": 8100000.5,
        "linkable": [{"id": 9100, "guest_name": "Lê Cường", "room_type_name": "Suite",
                      "checkin_date": "2026-12-30", "checkout_date": "2027-01-01",
                      "booking_status": "Confirmed"}],
        "room_types": [{"id": 4, "name": "Deluxe"}, {"id": 5, "name": "Suite"}]
    })";
    return parsed(text.constData()).as_object();
}

// Stands in for the system's file handler: the folder the notice's action opens.
class FolderSink : public QObject {
    Q_OBJECT
public:
    // The handler is registered for the whole process and calls the slot by its name as text, so
    // renaming open() means changing this string too. The destructor gives file addresses back to
    // the system before the next test.
    FolderSink() { QDesktopServices::setUrlHandler(u"file"_s, this, "open"); }
    ~FolderSink() override { QDesktopServices::unsetUrlHandler(u"file"_s); }
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

// What the fake savers were handed. Desk and the page's callbacks hold it through a shared
// pointer, so a save that ends late still writes into live memory.
struct Saved {
    QString name;
    QString text;
    QByteArray bytes;
    int calls = 0;
    // When set, both savers throw it, but only after recording the call.
    std::optional<QString> failure; // thrown as FileSaveError
};

// Writes no file. The arguments are taken by value because a coroutine may outlive the caller's
// temporaries, and an exception thrown in the body is kept in the task and reaches whoever awaits
// it.
QCoro::Task<QString> fakeSaveText(std::shared_ptr<Saved> saved, QString name, QString text)
{
    ++saved->calls;
    saved->name = name;
    saved->text = text;
    if (saved->failure)
        throw FileSaveError(*saved->failure);
    // The notice tests expect exactly this path, and the CSV test expects its folder to be the one
    // opened.
    co_return u"/home/lan/Downloads/"_s + name;
}

// The counterpart for binary content: the bytes are kept untouched so a test can compare them with
// what the server sent.
QCoro::Task<QString> fakeSaveBytes(std::shared_ptr<Saved> saved, QString name, QByteArray bytes)
{
    ++saved->calls;
    saved->name = name;
    saved->bytes = bytes;
    if (saved->failure)
        throw FileSaveError(*saved->failure);
    co_return u"/home/lan/Downloads/"_s + name;
}

// One complete setup for each test: a server, a client and repository that talk to it, and a
// window holding the page. Script the server's answers first, then open the page, then wait for
// loaded() before pressing anything.
struct Desk {
    explicit Desk(QStringList permissions = {kManage, kDelete})
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return noRefresh(); }),
          repo(api), permissions(std::move(permissions))
    {
        repo.setHotelId(3);
        stack.setFirstPage(new QWidget);
        stack.resize(1300, 900);
        // The window must really be shown: a widget counts as visible only when its ancestors are,
        // and the busy bar and dialog checks ask for visibility.
        stack.show();
    }
    static QCoro::Task<bool> noRefresh() { co_return false; }

    // The answer is scripted before the page exists, so even its first request finds one. The same
    // answer also serves later reloads, so a reloaded page shows the same data unless the test
    // scripts another.
    BookingGroupDetailPage *open(json::object answer = detail())
    {
        server.on("GET", kGroup, Reply::ok(answer));
        return openAsScripted();
    }
    // Opens the page without touching the group's answer, for tests that script it themselves,
    // such as a failing load.
    BookingGroupDetailPage *openAsScripted()
    {
        // The local copy lets the callbacks capture the shared pointer itself instead of this, so
        // they do not depend on Desk.
        auto saved = this->saved;
        page = new BookingGroupDetailPage(
            repo, ModuleContext({}, permissions), 31,
            [saved](QString n, QString t) { return fakeSaveText(saved, n, t); },
            [saved](QString n, QByteArray b) { return fakeSaveBytes(saved, n, b); });
        // The task finishes when the page is closed and yields the page's result. A test that
        // wants the result moves the task out, so it can be awaited once only.
        pushed.emplace(stack.push(page));
        return page;
    }
    // The action bar is there only after a successful load, which makes it the sign that the page
    // is ready. A failed load never makes this true.
    bool loaded() const { return page && page->findChild<QWidget *>(u"groupActions"_s); }

    // Gives nullptr when the page is gone, the name is unknown or the widget is of another type,
    // so check the result before using it where that can happen.
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return page ? page->findChild<T *>(name) : nullptr;
    }
    void click(const QString &name) { pressButton(find<QAbstractButton>(name), name); }
    // A missing label reads as an empty string, so a comparison with real text fails instead of
    // crashing.
    QString label(const QString &name) const
    {
        auto *l = find<QLabel>(name);
        return l ? l->text() : QString();
    }
    // Counts fetches of the group itself, not of paths below it. It is 1 after opening and grows
    // by one with each reload, which is how the tests tell whether an operation reloaded the page.
    qsizetype loads() const { return server.requestsTo("GET", kGroup).size(); }
    // One request of our own through the same client, then every answer out read: whatever
    // the page sent before has arrived and been answered by then.
    void roundTrip()
    {
        // Another id keeps the probe out of loads(), and sentBeyond() skips it by its "/99"
        // ending.
        const QString probe = u"/api/v1/pms/booking-groups/99"_s;
        server.on("GET", probe, Reply::ok(json::object{}));
        awaitTask(repo.bookingGroup(99));
        // On failure the macro by default returns from this helper only: the test is marked
        // failed, but its next lines still run.
        QTRY_VERIFY(noAnswerOut(api));
    }
    // Counts requests under the given path, leaving out those to the group's own path and the
    // probe. After opening and roundTrip() it is 0; a POST to ".../31/check-in" would make it 1.
    qsizetype sentBeyond(const QString &path) const
    {
        qsizetype n = 0;
        for (const RecordedRequest &r : server.requests())
            if (r.path != kGroup && !r.path.endsWith(u"/99"_s) && r.path.startsWith(path))
                ++n;
        return n;
    }

    // The order of these members matters. The client is built from the server's address and the
    // repository from the client, and destruction runs backwards, so the window goes before the
    // repository, client and server that its page uses.
    TestServer server;
    ApiClient api;
    PmsRepository repo;
    QStringList permissions;
    PageStack stack;
    // Becomes null by itself when the page is deleted, which the closing tests wait for.
    QPointer<BookingGroupDetailPage> page;
    std::optional<QCoro::Task<QVariant>> pushed;
    std::shared_ptr<Saved> saved = std::make_shared<Saved>();
};

// Finds the dialog through the application, since a modal dialog need not be a child of the page.
// It gives nullptr if no modal window is up, it is of another type or it is hidden, so the same
// call serves to wait for opening and for closing.
template<typename T>
T *openDialog()
{
    auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
    return d && d->isVisible() ? d : nullptr;
}

// Joins the text of all labels, so tests can look for the question without knowing which label
// carries it.
QString questionText()
{
    auto *dialog = openDialog<ConfirmDialog>();
    if (!dialog)
        return {};
    QStringList texts;
    for (QLabel *l : dialog->findChildren<QLabel *>())
        texts << l->text();
    return texts.join(u'\n');
}

// Waits first, because the dialog may appear only after the click has returned. If it never comes,
// the macro leaves this helper before the pointer is used.
void respond(bool yes)
{
    QTRY_VERIFY(openDialog<ConfirmDialog>());
    QTest::mouseClick(openDialog<ConfirmDialog>()->findChild<QPushButton *>(yes ? u"confirmYes"_s
                                                                                : u"confirmNo"_s),
                      Qt::LeftButton);
}

// Shown only with the manage permission. The order is free, as the test sorts both sides before
// comparing.
const QStringList kManageButtons{
    u"editButton"_s,    u"addRoomsButton"_s, u"autoAssignButton"_s, u"linkButton"_s,
    u"checkInButton"_s, u"checkOutButton"_s, u"invoiceButton"_s,    u"sendConfirmationButton"_s};
// Shown whatever the permissions are; a viewer gets these and nothing else.
const QStringList kEveryoneButtons{u"pricingButton"_s, u"roomingCsvButton"_s,
                                   u"roomingPdfButton"_s};

} // namespace

// Each test, and each data row, builds its own Desk, so scripted answers and recorded requests
// never carry over from one to the next.
class BookingGroupDetailTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A notice belongs to no single Desk and could still be up from the test before, which would
    // upset the checks that none is showing.
    void init() { hideSnack(); }

    void showsTheGroup();
    void infoLines_data();
    void infoLines();
    void actionsFollowPermissions_data();
    void actionsFollowPermissions();
    void failedLoadShowsTheMessage();
    void workedAnswers_data();
    void workedAnswers();
    void failedOperationKeepsThePage();
    void busyDisablesEveryAction();
    void declinedQuestionsSendNothing_data();
    void declinedQuestionsSendNothing();
    void addRoomsSendsTheLines();
    void addRoomsWithoutRoomTypes();
    void linkAndUnlink();
    void pricingSavesOnlyForManagers_data();
    void pricingSavesOnlyForManagers();
    void pricingLoadFailureOpensNothing();
    void roomingCsvLandsInDownloads();
    void roomingPdfFetchedAsBytes();
    void fileWriteFailureShown_data();
    void fileWriteFailureShown();
    void invoiceAndConfirmation();
    void deleteClosesWithTrue();
    void answerAfterCloseIsDropped();
};

// Uses the default answer, so each expected value here can be traced to a field in detail().
void BookingGroupDetailTest::showsTheGroup()
{
    Desk d;
    d.open();
    QTRY_VERIFY(d.loaded());
    QCOMPARE(d.label(u"groupTitle"_s), u"Đoàn Vietravel  (GRP-0031)"_s);
    auto *status = d.find<WebBadge>(u"groupStatus"_s);
    QCOMPARE(status->text(), u"Đã xác nhận"_s);
    QCOMPARE(status->badgeStyle().color, QColor::fromRgb(0x28A745));
    // An empty agency name becomes a plain hyphen, while an empty room number in the table below
    // becomes a long dash.
    QCOMPARE(d.label(u"infoAgency"_s), u"-"_s);
    QCOMPARE(d.label(u"infoDates"_s), u"2026-12-30 → 2027-01-02"_s);
    QCOMPARE(d.label(u"infoPax"_s), u"16"_s);
    // The expected text goes through the same formatter as the page, so this checks which amount
    // is shown, not how money is written.
    QCOMPARE(d.label(u"infoTotal"_s), formatMoney(8100000.5));

    // Counts of 0 or that are not numbers get no chip.
    QStringList chips;
    for (WebBadge *chip : d.page->findChildren<WebBadge *>(u"countChip"_s))
        chips << chip->text();
    QCOMPARE(chips, (QStringList{u"Confirmed: 3"_s, u"Chưa gán: 2"_s}));

    auto *rollup = d.find<WebTable>(u"rollupTable"_s);
    QCOMPARE(rollup->rowCount(), 2);
    // The last column is booked minus assigned: 5 - 3 = 2 for Deluxe. Suite has no "assigned"
    // field, which counts as 0, so its line gives 1 - 0 = 1.
    QCOMPARE(rollup->cellText(0, 3), u"2"_s);
    QCOMPARE(rollup->cellText(1, 2), u"0"_s);
    QCOMPARE(rollup->cellText(1, 3), u"1"_s);

    auto *bookings = d.find<WebTable>(u"groupBookingsTable"_s);
    QCOMPARE(bookings->rowCount(), 2);
    QCOMPARE(bookings->cellText(0, 0), u"9001"_s);
    QCOMPARE(bookings->cellText(0, 3), u"301"_s);
    QCOMPARE(bookings->cellText(1, 3), u"—"_s);
    QCOMPARE(bookings->cellText(1, 4), u"2026-12-30 → 2027-01-02"_s);
    // Booking states appear as the server sends them, unlike the group's own status, which is
    // translated in the badge above.
    QCOMPARE(bookings->cellText(1, 5), u"Confirmation Pending"_s);
    QCOMPARE(bookings->cellText(1, 6), formatMoney(4050000.5));
    // Without an invoice id the line is not built at all, rather than shown empty.
    QVERIFY(d.find<QLabel>(u"infoInvoice"_s) == nullptr);
}

// Each row names fields to override, the label to read and its expected text. Rows with no
// override test the defaults: price type "roh" at 1350000 and a discount of 5 percent.
void BookingGroupDetailTest::infoLines_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ROH price") << QByteArray() << u"infoRate"_s
                               << u"ROH "_s + formatMoney(1350000.0);
    QTest::newRow("custom prices") << QByteArray(R"(, "rate_type": "custom")") << u"infoRate"_s
                                   << u"Tùy chỉnh theo loại phòng"_s;
    QTest::newRow("room type price")
        << QByteArray(R"(, "rate_type": "none")") << u"infoRate"_s << u"Giá gốc loại phòng"_s;
    QTest::newRow("percent discount") << QByteArray() << u"infoDiscount"_s << u"5%"_s;
    // Both fields change together: the type decides whether the value is a percentage or an amount
    // of money, so 200000 is shown as money.
    QTest::newRow("fixed discount")
        << QByteArray(R"(, "discount_type": "fixed", "discount_value": 200000)")
        << u"infoDiscount"_s << formatMoney(200000.0);
    QTest::newRow("no discount") << QByteArray(R"(, "discount_type": "none")") << u"infoDiscount"_s
                                 << u"-"_s;
    // A group type the page has no translation for is shown as sent, so a new type on the server
    // still displays.
    QTest::newRow("unknown type shown raw")
        << QByteArray(R"(, "group_type": "wedding")") << u"infoType"_s << u"wedding"_s;
    QTest::newRow("known type") << QByteArray() << u"infoType"_s << u"Đại lý"_s;
    QTest::newRow("invoice") << QByteArray(R"(, "paloraquenta_invoice_id": 812)")
                             << u"infoInvoice"_s << u"#812"_s;
}

void BookingGroupDetailTest::infoLines()
{
    QFETCH(QByteArray, extra);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    Desk d;
    d.open(detail(extra.constData()));
    QTRY_VERIFY(d.loaded());
    QCOMPARE(d.label(name), expected);
}

// The last column says whether bookings carry an unlink button. It follows the manage permission,
// so the right to delete the group does not bring it.
void BookingGroupDetailTest::actionsFollowPermissions_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("unlink");
    QTest::newRow("manage and delete")
        << QStringList{kManage, kDelete} << QByteArray()
        << kManageButtons + kEveryoneButtons + QStringList{u"deleteButton"_s} << true;
    QTest::newRow("view only") << QStringList{u"pms.groups.view"_s} << QByteArray()
                               << kEveryoneButtons << false;
    QTest::newRow("delete only") << QStringList{kDelete} << QByteArray()
                                 << kEveryoneButtons + QStringList{u"deleteButton"_s} << false;
    QStringList invoiced = kManageButtons + kEveryoneButtons;
    // A group that already has an invoice offers no way to make a second one, even to a manager.
    invoiced.removeOne(u"invoiceButton"_s);
    QTest::newRow("invoice made") << QStringList{kManage}
                                  << QByteArray(R"(, "paloraquenta_invoice_id": 812)") << invoiced
                                  << true;
}

// Compares the whole set of names, so a button too many fails just like one that is missing.
void BookingGroupDetailTest::actionsFollowPermissions()
{
    QFETCH(QStringList, permissions);
    QFETCH(QByteArray, extra);
    QFETCH(QStringList, buttons);
    QFETCH(bool, unlink);
    Desk d(permissions);
    d.open(detail(extra.constData()));
    QTRY_VERIFY(d.loaded());
    QStringList shown;
    for (QAbstractButton *b : d.find(u"groupActions"_s)->findChildren<QAbstractButton *>())
        shown << b->objectName();
    shown.sort();
    buttons.sort();
    QCOMPARE(shown, buttons);
    // Unlink buttons sit outside the action bar, one for each booking, and the default answer has
    // two bookings.
    QCOMPARE(d.page->findChildren<QToolButton *>(u"unlinkButton"_s).size(), unlink ? 2 : 0);
}

// The server's own message replaces the content, and without an action bar there is nothing to
// press on a group that did not load.
void BookingGroupDetailTest::failedLoadShowsTheMessage()
{
    Desk d;
    d.server.on("GET", kGroup, Reply::fail(u"Không tìm thấy nhóm"_s, 404));
    d.openAsScripted();
    QTRY_COMPARE(d.label(u"errorText"_s), u"Không tìm thấy nhóm"_s);
    QVERIFY(!d.find(u"groupActions"_s));
}

// These rows fix when a notice counts as an error. Anything in "failed" makes it one; a "skipped"
// above 0 does so for room assignment but not for check-in.
void BookingGroupDetailTest::workedAnswers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("error");
    const QString assign = kGroup + u"/auto-assign"_s;
    const QString in = kGroup + u"/check-in"_s;
    const QString out = kGroup + u"/check-out"_s;
    QTest::newRow("assign, all placed")
        << u"autoAssignButton"_s << assign << false
        << QByteArray(R"({"message": "Đã gán 5 phòng", "failed": [], "skipped": 0})") << false;
    QTest::newRow("assign, some skipped")
        << u"autoAssignButton"_s << assign << false
        << QByteArray(R"({"message": "Đã gán 3 phòng, bỏ qua 2", "failed": [], "skipped": 2})")
        << true;
    QTest::newRow("assign, some failed")
        << u"autoAssignButton"_s << assign << false
        << QByteArray(R"({"message": "Lỗi 1 phòng", "failed": [{"id": 9001}], "skipped": 0})")
        << true;
    QTest::newRow("check-in ignores skipped")
        << u"checkInButton"_s << in << true
        << QByteArray(R"({"message": "Đã nhận 3 phòng", "failed": [], "skipped": 2})") << false;
    // The entry in "failed" is a bare number here and an object in the row above; either way, a
    // list that is not empty is enough.
    QTest::newRow("check-out with failures")
        << u"checkOutButton"_s << out << true
        << QByteArray(R"({"message": "Trả 1 phòng lỗi", "failed": [9002], "skipped": 0})") << true;
    // With no message there is no notice, even though 4 rooms were skipped, but the page still
    // fetches the group again.
    QTest::newRow("no message, still reloads")
        << u"autoAssignButton"_s << assign << false << QByteArray(R"({"skipped": 4})") << false;
}

void BookingGroupDetailTest::workedAnswers()
{
    QFETCH(QString, button);
    QFETCH(QString, path);
    QFETCH(bool, asks);
    QFETCH(QByteArray, answer);
    QFETCH(bool, error);
    Desk d;
    d.server.on("POST", path, Reply::ok(parsed(answer.constData())));
    d.open();
    QTRY_VERIFY(d.loaded());
    d.click(button);
    if (asks)
        respond(true);
    // One load from opening and one after the operation. The notice is read straight after this,
    // so it must already be up when the reload request reaches the server.
    QTRY_COMPARE(d.loads(), 2);
    QCOMPARE(d.server.requestsTo("POST", path).size(), 1);
    const QString message = asStr(member(parsed(answer.constData()), "message"));
    if (message.isEmpty()) {
        QVERIFY(!currentSnack());
    } else {
        QCOMPARE(noticeText(), message);
        QCOMPARE(noticeIsError(), error);
    }
    // The reload may still be running at this point, so the flag is waited for rather than checked
    // once.
    QTRY_VERIFY(!d.page->isBusy());
}

void BookingGroupDetailTest::failedOperationKeepsThePage()
{
    Desk d;
    d.server.on("POST", kGroup + u"/auto-assign"_s, Reply::fail(u"Không còn phòng trống"_s, 409));
    d.open();
    QTRY_VERIFY(d.loaded());
    d.click(u"autoAssignButton"_s);
    QTRY_COMPARE(noticeText(), u"Không còn phòng trống"_s);
    QVERIFY(noticeIsError());
    QTRY_VERIFY(!d.page->isBusy());
    // A refused operation changed nothing, so the page keeps its content without a reload and the
    // button can be pressed again.
    QCOMPARE(d.loads(), 1);
    QVERIFY(d.find<QAbstractButton>(u"autoAssignButton"_s)->isEnabled());
}

void BookingGroupDetailTest::busyDisablesEveryAction()
{
    Desk d;
    d.server.on("POST", kGroup + u"/auto-assign"_s,
                Reply::ok(json::object{{"message", "Xong"}}).held());
    d.open();
    QTRY_VERIFY(d.loaded());
    d.click(u"autoAssignButton"_s);
    // Once the server holds an answer, the request has arrived and the page must be in the middle
    // of the operation.
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QVERIFY(d.page->isBusy());
    QVERIFY(d.find<QProgressBar>(u"busyBar"_s)->isVisible());
    const auto buttons = d.find(u"groupActions"_s)->findChildren<QAbstractButton *>();
    QVERIFY(!buttons.isEmpty());
    for (QAbstractButton *b : buttons)
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    for (QToolButton *b : d.page->findChildren<QToolButton *>(u"unlinkButton"_s))
        QVERIFY(!b->isEnabled());
    // A second press while it runs starts nothing.
    QTest::mouseClick(d.find<QAbstractButton>(u"autoAssignButton"_s), Qt::LeftButton);
    d.server.release();
    QTRY_COMPARE(noticeText(), u"Xong"_s);
    QTRY_VERIFY(!d.page->isBusy());
    QCOMPARE(d.server.requestsTo("POST", kGroup + u"/auto-assign"_s).size(), 1);
    QVERIFY(!d.find<QProgressBar>(u"busyBar"_s)->isVisible());
    // The buttons are looked up afresh, because the reload may have rebuilt the bar and left the
    // earlier pointers dangling.
    for (QAbstractButton *b : d.find(u"groupActions"_s)->findChildren<QAbstractButton *>())
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
}

// The questions carry data from the group: the contact email for the confirmation and the name for
// deletion. The unlink row names booking 9001 because a search by name finds the first of the
// equally named buttons.
void BookingGroupDetailTest::declinedQuestionsSendNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question");
    QTest::newRow("check-in") << u"checkInButton"_s
                              << u"Nhận phòng mọi booking đang chờ / đã xác nhận của nhóm?"_s;
    QTest::newRow("check-out") << u"checkOutButton"_s
                               << u"Trả phòng mọi booking đang ở của nhóm?"_s;
    QTest::newRow("invoice") << u"invoiceButton"_s
                             << u"Tạo một hoá đơn cho toàn bộ booking của nhóm?"_s;
    QTest::newRow("confirmation") << u"sendConfirmationButton"_s
                                  << u"Gửi email xác nhận đặt phòng đoàn tới hanh@vietravel.vn?"_s;
    QTest::newRow("delete") << u"deleteButton"_s << u"Xóa nhóm \"Đoàn Vietravel\"?"_s;
    QTest::newRow("unlink") << u"unlinkButton"_s
                            << u"Bỏ booking #9001 khỏi nhóm? (booking vẫn còn)"_s;
}

void BookingGroupDetailTest::declinedQuestionsSendNothing()
{
    QFETCH(QString, button);
    QFETCH(QString, question);
    Desk d;
    d.open();
    QTRY_VERIFY(d.loaded());
    d.click(button);
    QTRY_VERIFY(openDialog<ConfirmDialog>());
    QVERIFY2(questionText().contains(question), qPrintable(questionText()));
    respond(false);
    QTRY_VERIFY(!openDialog<ConfirmDialog>());
    // A check that nothing was sent proves little if made too early. The round trip gives any
    // request the page did send time to arrive before the count is read.
    d.roundTrip();
    QCOMPARE(d.sentBeyond(u"/api/v1/pms/booking-groups"_s), 0);
    QVERIFY(!d.page->isBusy());
    QCOMPARE(d.loads(), 1);
}

void BookingGroupDetailTest::addRoomsSendsTheLines()
{
    Desk d;
    const QString rooms = kGroup + u"/rooms"_s;
    d.server.on("POST", rooms,
                Reply::ok(parsed(R"({"message": "Tạo 2 booking, bỏ qua 1", "failed": [],
                                     "skipped": 1})")));
    d.open();
    QTRY_VERIFY(d.loaded());
    d.click(u"addRoomsButton"_s);
    QTRY_VERIFY(openDialog<BookingGroupAddRoomsDialog>());
    auto *dialog = openDialog<BookingGroupAddRoomsDialog>();
    auto *quantity = dialog->findChild<QLineEdit *>(u"quantity"_s);
    // Clears the preset quantity first; otherwise the typed 3 would be added to it.
    quantity->clear();
    QTest::keyClicks(quantity, u"3"_s);
    auto *discount = dialog->findChild<QCheckBox *>(u"discountApply"_s);
    // Clicks near the left edge at half height, where the box itself is. The middle of a wide
    // check box can lie beyond its label and miss.
    QTest::mouseClick(discount, Qt::LeftButton, {}, QPoint(8, discount->height() / 2));
    QTest::mouseClick(dialog->findChild<QAbstractButton *>(u"addRoomsCreate"_s), Qt::LeftButton);
    QTRY_COMPARE(d.loads(), 2);
    const RecordedRequest sent = d.server.requestsTo("POST", rooms).value(0);
    // Only the quantity was typed. The dates are the group's arrival and departure, the room type
    // is the first in the answer, and 2 adults is the dialog's own preset.
    QCOMPARE(
        testjson::text(member(*sent.json, "items")),
        uR"([{"room_type_id":4,"quantity":3,"checkin_date":"2026-12-30","checkout_date":"2027-01-02","adults":2}])"_s);
    QCOMPARE(testjson::text(member(*sent.json, "discount_apply")), u"true"_s);
    // Skipped rooms after adding rooms are a warning.
    QCOMPARE(noticeText(), u"Tạo 2 booking, bỏ qua 1"_s);
    QVERIFY(noticeIsError());
}

// With no room types to choose from, the page shows a notice instead of an empty dialog. The
// single request is the load from opening.
void BookingGroupDetailTest::addRoomsWithoutRoomTypes()
{
    Desk d;
    json::object noTypes = detail();
    noTypes["room_types"] = json::array();
    d.open(noTypes);
    QTRY_VERIFY(d.loaded());
    d.click(u"addRoomsButton"_s);
    QTRY_COMPARE(noticeText(), u"Khách sạn chưa có loại phòng nào."_s);
    QVERIFY(noticeIsError());
    QVERIFY(!openDialog<BookingGroupAddRoomsDialog>());
    QCOMPARE(d.server.requests().size(), 1);
}

void BookingGroupDetailTest::linkAndUnlink()
{
    Desk d;
    // Both answers are empty objects, so the notices checked below must come from the page itself.
    d.server.on("POST", kGroup + u"/link"_s, Reply::ok(json::object{}));
    d.server.on("DELETE", kGroup + u"/bookings/9002"_s, Reply::ok(json::object{}));
    d.open();
    QTRY_VERIFY(d.loaded());

    d.click(u"linkButton"_s);
    QTRY_VERIFY(openDialog<BookingGroupLinkDialog>());
    // Each booking that can be linked has a button with its id in the name, and pressing it links
    // at once with no further question.
    QTest::mouseClick(
        openDialog<BookingGroupLinkDialog>()->findChild<QPushButton *>(u"linkable_9100"_s),
        Qt::LeftButton);
    QTRY_COMPARE(d.loads(), 2);
    const RecordedRequest link = d.server.requestsTo("POST", kGroup + u"/link"_s).value(0);
    QCOMPARE(asInt(member(*link.json, "booking_id")).value_or(0), qint64(9100));
    QCOMPARE(noticeText(), u"Đã liên kết booking vào nhóm."_s);
    QVERIFY(!noticeIsError());

    // Unlink buttons are disabled while the page is busy and may be replaced by the reload, so
    // wait before looking one up.
    QTRY_VERIFY(!d.page->isBusy());
    QToolButton *second = nullptr;
    // All unlink buttons share one name; only the bookingId property tells them apart.
    for (QToolButton *b : d.page->findChildren<QToolButton *>(u"unlinkButton"_s))
        if (b->property("bookingId").toLongLong() == 9002)
            second = b;
    QVERIFY(second);
    QTest::mouseClick(second, Qt::LeftButton);
    respond(true);
    // The third load: one from opening, one after linking and one after unlinking.
    QTRY_COMPARE(d.loads(), 3);
    QCOMPARE(d.server.requestsTo("DELETE", kGroup + u"/bookings/9002"_s).size(), 1);
    QCOMPARE(noticeText(), u"Đã bỏ liên kết."_s);
}

void BookingGroupDetailTest::pricingSavesOnlyForManagers_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<bool>("editable");
    QTest::newRow("manager") << QStringList{kManage} << true;
    QTest::newRow("viewer") << QStringList{u"pms.groups.view"_s} << false;
    // Only the manage permission makes prices editable; the right to delete opens the dialog
    // read-only.
    QTest::newRow("deleter without manage") << QStringList{kDelete} << false;
}

void BookingGroupDetailTest::pricingSavesOnlyForManagers()
{
    QFETCH(QStringList, permissions);
    QFETCH(bool, editable);
    Desk d(permissions);
    const QString pricing = kGroup + u"/pricing"_s;
    // Rates are keyed by room type id as text. Type 5 has none, so its field must be empty rather
    // than filled with the base price of 3000000.
    d.server.on("GET", pricing, Reply::ok(parsed(R"({"room_types": [{"id": 4, "name": "Deluxe",
                                                      "base_price": 1500000},
                                                     {"id": 5, "name": "Suite",
                                                      "base_price": 3000000}],
                                     "rates": {"4": 1234.6}})")));
    d.server.on("PUT", pricing, Reply::ok(json::object{}));
    d.open();
    QTRY_VERIFY(d.loaded());
    d.click(u"pricingButton"_s);
    QTRY_VERIFY(openDialog<BookingGroupPricingDialog>());
    auto *dialog = openDialog<BookingGroupPricingDialog>();
    QVERIFY(!d.page->isBusy()); // loading the prices is no operation
    auto *deluxe = dialog->findChild<QLineEdit *>(u"rate_4"_s);
    auto *suite = dialog->findChild<QLineEdit *>(u"rate_5"_s);
    QCOMPARE(deluxe->text(), u"1234.6"_s);
    QCOMPARE(suite->text(), QString());
    QCOMPARE(deluxe->isReadOnly(), !editable);
    auto *save = dialog->findChild<QAbstractButton *>(u"pricingSave"_s);
    // A viewer gets no save button at all, not a disabled one.
    QCOMPARE(save != nullptr, editable);
    if (!editable) {
        QTest::keyClicks(suite, u"2.500.000"_s); // refused by the read-only field
        QCOMPARE(suite->text(), QString());
        QTest::mouseClick(dialog->findChild<QAbstractButton *>(u"pricingCancel"_s), Qt::LeftButton);
        QTRY_VERIFY(!openDialog<BookingGroupPricingDialog>());
        d.roundTrip();
        QCOMPARE(d.server.requestsTo("PUT", pricing).size(), 0);
        QCOMPARE(d.loads(), 1);
        return;
    }
    // In typed text the dots group thousands, so "2.500.000" is sent as 2500000.0. The untouched
    // 1234.6 must keep its dot as a decimal point and go back unchanged, not become 12346.
    QTest::keyClicks(suite, u"2.500.000"_s);
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_COMPARE(d.loads(), 2);
    const RecordedRequest put = d.server.requestsTo("PUT", pricing).value(0);
    QCOMPARE(testjson::text(member(*put.json, "rates")), uR"({"4":1234.6,"5":2500000.0})"_s);
    QCOMPARE(noticeText(), u"Đã lưu giá của nhóm."_s);
}

// The prices are fetched before the dialog is made, so a failure shows only the server's message.
void BookingGroupDetailTest::pricingLoadFailureOpensNothing()
{
    Desk d;
    d.server.on("GET", kGroup + u"/pricing"_s, Reply::fail(u"Lỗi máy chủ"_s, 500));
    d.open();
    QTRY_VERIFY(d.loaded());
    d.click(u"pricingButton"_s);
    QTRY_COMPARE(noticeText(), u"Lỗi máy chủ"_s);
    QVERIFY(noticeIsError());
    QVERIFY(!openDialog<BookingGroupPricingDialog>());
}

void BookingGroupDetailTest::roomingCsvLandsInDownloads()
{
    // Must exist before the notice's action is pressed, or the click would open a real file
    // manager.
    FolderSink folders;
    Desk d;
    d.server.on("GET", kGroup + u"/rooming-list"_s,
                Reply::ok(json::object{{"filename", "rooming_GRP-0031.csv"},
                                       {"csv", "Phòng,Khách\n301,Nguyễn Văn An\n"}}));
    d.open();
    QTRY_VERIFY(d.loaded());
    d.click(u"roomingCsvButton"_s);
    QTRY_COMPARE(noticeText(),
                 u"Đã lưu danh sách phòng vào /home/lan/Downloads/rooming_GRP-0031.csv"_s);
    QVERIFY(!noticeIsError());
    QCOMPARE(d.saved->name, u"rooming_GRP-0031.csv"_s);
    QCOMPARE(d.saved->text, u"Phòng,Khách\n301,Nguyễn Văn An\n"_s);
    // The CSV request names no format; only the PDF request adds one.
    QVERIFY(d.server.requestsTo("GET", kGroup + u"/rooming-list"_s)
                .value(0)
                .queryValue(u"format"_s)
                .isEmpty());
    auto *action = currentSnack()->findChild<QAbstractButton *>(u"snackAction"_s);
    QVERIFY(action);
    QCOMPARE(action->text(), u"Mở thư mục"_s);
    QTest::mouseClick(action, Qt::LeftButton);
    // The action opens the folder, not the saved file, so the name is cut off the path.
    QCOMPARE(folders.opened, QList<QUrl>{QUrl::fromLocalFile(u"/home/lan/Downloads"_s)});
    QTRY_VERIFY(!d.page->isBusy());
    QCOMPARE(d.loads(), 1); // saving a list changes nothing to reload
}

void BookingGroupDetailTest::roomingPdfFetchedAsBytes()
{
    Desk d;
    const QByteArray pdf("%PDF-1.4\n\x01\x02 rooming");
    d.server.on(
        "GET", kGroup + u"/rooming-list"_s,
        Reply::raw(pdf, "application/pdf")
            .withHeader("Content-Disposition", "attachment; filename=\"rooming_GRP-0031.pdf\""));
    d.open();
    QTRY_VERIFY(d.loaded());
    d.click(u"roomingPdfButton"_s);
    QTRY_COMPARE(noticeText(),
                 u"Đã lưu danh sách phòng vào /home/lan/Downloads/rooming_GRP-0031.pdf"_s);
    QVERIFY(!noticeIsError());
    // The PDF notice offers no folder action. The notice may leave the button out or keep it
    // hidden, and both are accepted.
    QVERIFY(!currentSnack()->findChild<QAbstractButton *>(u"snackAction"_s) ||
            !currentSnack()->findChild<QAbstractButton *>(u"snackAction"_s)->isVisible());
    const RecordedRequest r = d.server.requestsTo("GET", kGroup + u"/rooming-list"_s).value(0);
    QCOMPARE(r.queryValue(u"format"_s), u"pdf"_s);
    QCOMPARE(d.saved->bytes, pdf);
    QCOMPARE(d.saved->name, u"rooming_GRP-0031.pdf"_s);
    QTRY_VERIFY(!d.page->isBusy());
}

void BookingGroupDetailTest::fileWriteFailureShown_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("csv") << u"roomingCsvButton"_s;
    QTest::newRow("pdf") << u"roomingPdfButton"_s;
}

void BookingGroupDetailTest::fileWriteFailureShown()
{
    QFETCH(QString, button);
    Desk d;
    // Desk and the page share this record, so setting it before the click is enough to make the
    // save fail.
    d.saved->failure = u"/home/lan/Downloads: Permission denied"_s;
    // The two formats need different answers: JSON holding name and text for CSV, raw bytes for
    // PDF.
    if (button == u"roomingCsvButton")
        d.server.on("GET", kGroup + u"/rooming-list"_s,
                    Reply::ok(json::object{{"filename", "r.csv"}, {"csv", "x"}}));
    else
        d.server.on("GET", kGroup + u"/rooming-list"_s, Reply::raw("%PDF", "application/pdf"));
    d.open();
    QTRY_VERIFY(d.loaded());
    d.click(button);
    // The page puts its own words in front of the saver's message. The download itself worked, so
    // this error comes from the saving step alone.
    QTRY_COMPARE(noticeText(), u"Không lưu được file: /home/lan/Downloads: Permission denied"_s);
    QVERIFY(noticeIsError());
    QTRY_VERIFY(!d.page->isBusy());
    QVERIFY(d.find<QAbstractButton>(button)->isEnabled());
}

void BookingGroupDetailTest::invoiceAndConfirmation()
{
    Desk d;
    json::object withoutEmail = detail();
    // With a blank address the question shows a dash in its place, while the final notice simply
    // ends after the space.
    withoutEmail["group"].as_object()["contact_email"] = "";
    d.server.on("POST", kGroup + u"/invoice"_s, Reply::ok(json::object{{"invoice_id", 812}}));
    d.server.on("POST", kGroup + u"/send-confirmation"_s, Reply::ok(json::object{}));
    d.open(withoutEmail);
    QTRY_VERIFY(d.loaded());

    d.click(u"invoiceButton"_s);
    respond(true);
    QTRY_COMPARE(noticeText(), u"Đã tạo hoá đơn #812."_s);
    // The reload gets the same scripted group without an invoice id, so the new number is seen
    // only in the notice, which takes it from the answer to the POST.
    QTRY_COMPARE(d.loads(), 2);
    QTRY_VERIFY(!d.page->isBusy());

    d.click(u"sendConfirmationButton"_s);
    QTRY_VERIFY(openDialog<ConfirmDialog>());
    QVERIFY2(questionText().contains(u"Gửi email xác nhận đặt phòng đoàn tới —?"_s),
             qPrintable(questionText()));
    respond(true);
    QTRY_COMPARE(d.loads(), 3);
    QCOMPARE(d.server.requestsTo("POST", kGroup + u"/send-confirmation"_s).size(), 1);
    QCOMPARE(noticeText(), u"Đã gửi link xác nhận tới "_s);
}

void BookingGroupDetailTest::deleteClosesWithTrue()
{
    Desk d;
    d.server.on("DELETE", kGroup, Reply::ok(json::object{}));
    d.open();
    QTRY_VERIFY(d.loaded());
    d.click(u"deleteButton"_s);
    respond(true);
    // Deleting closes the page by itself with true, which tells whoever pushed it that the group
    // is gone.
    const QVariant result = awaitTask(std::move(*d.pushed));
    QCOMPARE(result, QVariant(true));
    QCOMPARE(noticeText(), u"Đã xóa nhóm."_s);
    QCOMPARE(d.server.requestsTo("DELETE", kGroup).size(), 1);
    // The page object may be deleted a little after its result is delivered, hence the wait.
    QTRY_VERIFY(!d.page);
}

void BookingGroupDetailTest::answerAfterCloseIsDropped()
{
    Desk d;
    d.server.on("POST", kGroup + u"/auto-assign"_s,
                Reply::ok(json::object{{"message", "Xong"}}).held());
    d.open();
    QTRY_VERIFY(d.loaded());
    d.click(u"autoAssignButton"_s);
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    QVERIFY(d.stack.close(d.page));
    // Closing without deleting gives an empty result, not the true that a deletion gives.
    QCOMPARE(awaitTask(std::move(*d.pushed)), QVariant());
    QTRY_VERIFY(!d.page);
    // Released only once the page is gone, so the answer comes back with no page left to receive
    // it. It must then cause neither a notice nor a reload.
    d.server.release();
    d.roundTrip(); // the operation's answer is back by now
    QCOMPARE(d.server.requestsTo("POST", kGroup + u"/auto-assign"_s).size(), 1);
    QVERIFY(!currentSnack());
    QCOMPARE(d.loads(), 1);
}

// Creates the QApplication that the widgets need and runs the slots. The include after it is
// required because classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(BookingGroupDetailTest)
#include "booking_group_detail_test.moc"
