// The notification panel over a window, driven with the mouse: the unread and all views, marks
// for one and for all, events arriving while it is open, the sheet chosen by the window's
// width, and the booking it opens over itself (which can push pages of its own).

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/frames/back_press.h"
#include "modules/pms/bookings/booking_detail_page.h"
#include "modules/pms/pms_repository.h"
#include "notifications/booking_overlay.h"
#include "notifications/notification_panel.h"
#include "notifications/notification_panel_row.h"
#include "notifications/notification_panel_sheet.h"
#include "notifications/notifications_feed.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString feedPath = u"/api/v1/notifications"_s;
const QString readAllPath = u"/api/v1/notifications/read-all"_s;
// Both colours are written as ARGB with full alpha, so they compare directly with what
// QColor::rgba() returns in iconColor().
constexpr QRgb red = 0xFFFF0000;
constexpr QRgb grey = 0xFF6C757D;

QString readPath(qint64 id)
{
    return u"/api/v1/notifications/%1/read"_s.arg(id);
}

// A new booking as the server sends it; `read` left out when none.
json::object ev(qint64 id, std::optional<bool> read, std::string_view type = "pms.booking.created",
                std::string_view entityType = "pms_booking")
{
    // The test values follow from the id: event 3 is about entity 103, was created at 08:03 and
    // has the guest "Khách 3". Tests further down rely on these sums, for example when event 5
    // must request booking 105.
    json::object e{{"id", id},
                   {"type", type},
                   {"entity_type", entityType},
                   {"entity_id", 100 + id},
                   {"created_at", "2026-12-15 08:0" + std::to_string(id)},
                   {"data", json::object{{"guest", "Khách " + std::to_string(id)}}}};
    // A missing key is not the same as false: the feed counts an unmarked event as read on its
    // first poll and as unread on later ones.
    if (read)
        e["read"] = *read;
    return e;
}

// The events go out in the order given, which stands for the server's ascending order. The panel
// shows them the other way round.
Reply answer(const QList<json::object> &events, qint64 next)
{
    json::array list;
    for (const json::object &e : events)
        list.push_back(e);
    return Reply::ok(json::object{{"events", list}, {"next_after_id", next}});
}

// Finishes at once with false, so the client never gets a refreshed session in these tests.
QCoro::Task<bool> noRefresh()
{
    co_return false;
}

// Stands in for the main window's handling of the back button and counts how many levels it
// closed. It does not own the stack, which must outlive it.
class BackFilter : public QObject {
public:
    explicit BackFilter(PageStack *stack) : _stack(stack) {}
    int closed = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // An application-wide filter sees the same press again for each parent it propagates
            // to. The claim is therefore tested before closeTopmost(), so that a press that was
            // not claimed here closes nothing.
            if (mouse->button() == Qt::BackButton && claimBackPress(*mouse) &&
                _stack->closeTopmost())
                ++closed;
        }
        // False lets the event travel on to its receiver, so the widgets under the pointer get the
        // press as well.
        return false;
    }

private:
    PageStack *_stack;
};

// Holds a server, a client, a feed and a window with one page. Tests open the panel or the booking
// over that page and look widgets up by object name, counting only visible ones. The feed's timer
// is not started here, so polls happen only when a test asks for one and request counts can be
// exact.
struct Fixture {
    // The default width of 1000 is above the limit of 720, so tests that don't choose a size get
    // the side sheet.
    explicit Fixture(QSize size = {1000, 700})
        : api(
              server.baseUrl(), [] { return u"tok"_s; }, [] { return noRefresh(); }),
          feed(api), repo(api)
    {
        repo.setHotelId(3);
        window->resize(size);
        auto *column = new QVBoxLayout(window.get());
        // Without margins the stack fills the window, so the window's size is also the space the
        // page has.
        column->setContentsMargins(0, 0, 0, 0);
        stack = new PageStack(window.get());
        column->addWidget(stack);
        page = new QWidget;
        page->setObjectName(u"currentPage"_s);
        stack->setFirstPage(page);
        window->show();
        // The tests depend on isVisible(), modality and focus, so the window has to be really on
        // screen before they start.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    ~Fixture()
    {
        // Read marks under way finish before the client goes.
        QVERIFY(QTest::qWaitFor([this] { return feed.pendingReadMarks() == 0; }, 5000));
    }

    // One poll of the feed answering `events` (in the server's ascending order). Only for the
    // first poll: the server keeps answering with its last script.
    void poll(const QList<json::object> &events, qint64 next)
    {
        server.on("GET", feedPath, answer(events, next));
        // Runs the poll to its end, so the caller can check the feed or open the panel straight
        // away.
        awaitTask(feed._poll());
    }

    // A back-button press as the main window handles it: its application-wide filter closes
    // the topmost level, then the press goes on to the widgets under the pointer.
    void pressBackOverWindow(QWidget *target)
    {
        // The filter lives only for this one click and is taken off again before it goes out of
        // scope.
        BackFilter filter(stack);
        qApp->installEventFilter(&filter);
        QTest::mouseClick(target, Qt::BackButton);
        qApp->removeEventFilter(&filter);
        // Exactly one level may close: 0 would mean that the press was lost, 2 that it was handled
        // twice on its way through the widgets.
        QCOMPARE(filter.closed, 1);
    }

    void openPanel()
    {
        // The call runs as far as its first wait, so the sheet can be looked up right after
        // openPanel(). The task is kept because its end is how a test learns that the panel has
        // closed.
        panelTask.emplace(showNotificationPanel(page, ModuleContext(), feed, repo));
    }

    // Closes the panel with its close button and waits for the task to end.
    void closePanel()
    {
        auto *close = find<QAbstractButton>(u"notificationClose"_s);
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        // The task can be awaited only once, so it is moved out and the optional is emptied;
        // openPanel() can then fill it again. Call this only while a panel is open.
        awaitTask(std::move(*panelTask));
        panelTask.reset();
    }

    NotificationPanelSheet *sheet() const
    {
        // A closed sheet may still exist as a hidden child until it is deleted, so the first
        // visible one counts. Null means that no panel is open.
        for (auto *s : window->findChildren<NotificationPanelSheet *>()) {
            if (s->isVisible())
                return s;
        }
        return nullptr;
    }

    BookingOverlay *overlay() const
    {
        // The search goes through all levels below the window, so it finds the overlay both as a
        // child of the window and as a child of the panel's sheet.
        for (auto *o : window->findChildren<BookingOverlay *>()) {
            if (o->isVisible())
                return o;
        }
        return nullptr;
    }

    // A widget of the open panel; old lists wait hidden for their deletion, so only what is
    // on screen counts.
    template<typename T>
    T *find(const QString &name) const
    {
        // With no open panel there is nothing to search, and null is returned just as for a widget
        // that is hidden or absent.
        NotificationPanelSheet *s = sheet();
        if (!s)
            return nullptr;
        for (T *w : s->findChildren<T *>(name)) {
            if (w->isVisible())
                return w;
        }
        return nullptr;
    }

    // The rows on screen from top to bottom. A row scrolled out of the viewport still counts,
    // because isVisible() asks whether a widget is hidden, not whether it can be seen.
    QList<NotificationPanelRow *> rows() const
    {
        QList<NotificationPanelRow *> out;
        if (NotificationPanelSheet *s = sheet()) {
            for (auto *row : s->findChildren<NotificationPanelRow *>()) {
                if (row->isVisible())
                    out.append(row);
            }
        }
        // findChildren() follows the object tree, which need not match the layout, so the rows are
        // put in order by their position. y() is relative to the parent, so this works for rows
        // that share one.
        std::sort(out.begin(), out.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        return out;
    }

    QStringList rowNames() const
    {
        QStringList names;
        // The id is what follows the underscore in the object name: "notificationRow_3" gives "3".
        for (auto *row : rows())
            names << row->objectName().section(u'_', 1);
        return names;
    }

    NotificationPanelRow *row(qint64 id) const
    {
        // Null when the row is not on show, which the tests use to check that a marked row has
        // gone.
        return find<NotificationPanelRow>(u"notificationRow_%1"_s.arg(id));
    }

    QString emptyText() const
    {
        auto *label = find<QLabel>(u"notificationEmpty"_s);
        // A hidden label gives an empty string, so an empty result means that no empty-list text
        // is on screen.
        return label ? label->text() : QString();
    }

    QString badgeText() const
    {
        auto *badge = find<QLabel>(u"notificationUnreadBadge"_s);
        return badge ? badge->text() : QString();
    }

    void click(const QString &name) { pressButton(find<QAbstractButton>(name), name); }

    // The order of these members matters. The client needs the server's address when it is built,
    // and the feed and the repository need the client. Destruction runs backwards, so the window
    // and its widgets go first, while the feed and the repository they use still exist.
    TestServer server;
    ApiClient api;
    NotificationsFeed feed;
    PmsRepository repo;
    // Empty until openPanel() fills it. Tests that close the panel in their own way await it
    // themselves instead of calling closePanel().
    std::optional<QCoro::Task<>> panelTask;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // A plain pointer is enough: the stack is a child of the window and is deleted with it.
    PageStack *stack = nullptr;
    QWidget *page = nullptr;
};

QLabel *child(QWidget *row, const QString &name)
{
    // Accepts a null row, so the helpers below can be given the result of a lookup that found
    // nothing.
    return row ? row->findChild<QLabel *>(name) : nullptr;
}

bool isBold(QWidget *row)
{
    QLabel *title = child(row, u"notificationTitle"_s);
    // Also false when the row or its title is missing.
    return title && title->font().bold();
}

QRgb iconColor(QWidget *row)
{
    QLabel *icon = child(row, u"notificationIcon"_s);
    // 0 stands for a missing icon. It is fully transparent, so it equals neither red nor grey,
    // which are both opaque.
    return icon ? icon->property("glyphColor").value<QColor>().rgba() : 0;
}

} // namespace

// Qt Test runs the private slots one after another, and a slot ending in _data supplies the rows
// for the test of the same name. Each test builds its own Fixture, so no server script or feed
// state passes from one to the next.
class NotificationPanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void unreadAndAllViews();
    void markOne();
    void markAll();
    void emptyTexts_data();
    void emptyTexts();
    void eventsArrivingWhileOpen();
    void changesKeepScrollAndFocus();
    void everyOpeningStartsWithUnreadOnly();
    void closing_data();
    void closing();
    void sheetByWindowWidth_data();
    void sheetByWindowWidth();
    void translatedTexts();

    void bookingEventOpensOverlayOverPanel_data();
    void bookingEventOpensOverlayOverPanel();
    void eventsThatOpenNothing_data();
    void eventsThatOpenNothing();
    void overlayContentSize_data();
    void overlayContentSize();
    void overlayHostsPushedPages_data();
    void overlayHostsPushedPages();
    void overlayClosesWithItsPage();
};

void NotificationPanelTest::cleanup()
{
    // The translation table belongs to the whole process. Without this reset the English texts of
    // translatedTexts() would stay and break later tests that compare Vietnamese ones. Qt Test
    // calls cleanup() after every test run, also after a failed one.
    AppI18n::instance().reset();
}

void NotificationPanelTest::unreadAndAllViews()
{
    Fixture f;
    // One read and two unread events: the badge must say 2, and the unread view must leave out
    // event 1.
    f.poll({ev(1, true), ev(2, false), ev(3, false)}, 3);
    f.openPanel();
    QVERIFY(f.sheet());
    // The sheet is modal, so the page behind it gets no input while the panel is open.
    QCOMPARE(QApplication::activeModalWidget(), f.sheet());

    QCOMPARE(f.find<QLabel>(u"notificationPanelTitle"_s)->text(), u"Thông báo"_s);
    QCOMPARE(f.badgeText(), u"2"_s);
    QVERIFY(f.find<QAbstractButton>(u"notificationUnreadOnly"_s)->isChecked());
    QVERIFY(!f.find<QAbstractButton>(u"notificationAll"_s)->isChecked());
    QVERIFY(f.find<QAbstractButton>(u"notificationMarkAll"_s)->isEnabled());
    QCOMPARE(f.rowNames(), (QStringList{u"3"_s, u"2"_s})); // newest first, unread only

    NotificationPanelRow *unread = f.row(3);
    QVERIFY(isBold(unread));
    QCOMPARE(iconColor(unread), red);
    QCOMPARE(child(unread, u"notificationTitle"_s)->text(), u"Booking mới: Khách 3"_s);
    QCOMPARE(child(unread, u"notificationSubtitle"_s)->text(), u"#103"_s);
    QCOMPARE(child(unread, u"notificationTime"_s)->text(), u"2026-12-15 08:03"_s);
    // The title contains a guest's name, which is data. As plain text, any markup in it is shown
    // as typed and not rendered.
    QCOMPARE(child(unread, u"notificationTitle"_s)->textFormat(), Qt::PlainText);
    auto *tick = unread->findChild<QAbstractButton *>(u"notificationMarkRead"_s);
    QVERIFY(tick);
    QCOMPARE(tick->toolTip(), u"Đánh dấu đã đọc"_s);
    QCOMPARE(tick->accessibleName(), u"Đánh dấu đã đọc"_s);
    // The row has the same accessible name as its title, so a screen reader tells rows apart by
    // their event.
    QCOMPARE(unread->accessibleName(), u"Booking mới: Khách 3"_s);

    f.click(u"notificationAll"_s);
    QCOMPARE(f.rowNames(), (QStringList{u"3"_s, u"2"_s, u"1"_s}));
    QVERIFY(f.find<QAbstractButton>(u"notificationAll"_s)->isChecked());
    QVERIFY(!f.find<QAbstractButton>(u"notificationUnreadOnly"_s)->isChecked());
    NotificationPanelRow *read = f.row(1);
    QVERIFY(!isBold(read));
    QCOMPARE(iconColor(read), grey);
    auto *readTick = read->findChild<QAbstractButton *>(u"notificationMarkRead"_s);
    // A read row has nothing left to mark. Having no tick and having a hidden one are both
    // accepted.
    QVERIFY(!readTick || !readTick->isVisible());
    QVERIFY(isBold(f.row(2)));

    f.click(u"notificationUnreadOnly"_s);
    QCOMPARE(f.rowNames(), (QStringList{u"3"_s, u"2"_s}));
    // Nothing was marked by looking.
    QCOMPARE(f.server.requests().size(), 1);
    f.closePanel();
}

void NotificationPanelTest::markOne()
{
    Fixture f;
    f.poll({ev(1, true), ev(2, false), ev(3, false)}, 3);
    f.server.on("POST", readPath(3), Reply::ok());
    f.openPanel();

    // The click goes to the tick inside the row and not to the row itself, which would also open
    // the booking.
    QTest::mouseClick(f.row(3)->findChild<QAbstractButton *>(u"notificationMarkRead"_s),
                      Qt::LeftButton);
    // Gone from the unread view at once, the count with it.
    QCOMPARE(f.rowNames(), (QStringList{u"2"_s}));
    QCOMPARE(f.badgeText(), u"1"_s);
    QVERIFY(!f.overlay()); // the tick only marks
    // The mark is made locally before the server hears of it, so the checks above need no waiting.
    // Only the request has to be waited for.
    QTRY_COMPARE(f.server.requestsTo("POST", readPath(3)).size(), 1);

    f.click(u"notificationAll"_s);
    // Marking hides a row from the unread view only; the full list still has it, now drawn as
    // read.
    QCOMPARE(f.rowNames(), (QStringList{u"3"_s, u"2"_s, u"1"_s}));
    QVERIFY(!isBold(f.row(3)));
    QCOMPARE(iconColor(f.row(3)), grey);
    f.closePanel();
}

void NotificationPanelTest::markAll()
{
    Fixture f;
    // Event 5 comes before event 4 on purpose. The request must carry the highest unread id, 5,
    // and not that of the last event, 4. The full list below shows 4 above 5, so rows follow
    // reversed arrival and are not sorted by id.
    f.poll({ev(1, true), ev(2, false), ev(5, false), ev(4, false)}, 5);
    f.server.on("POST", readAllPath, Reply::ok());
    f.openPanel();
    QCOMPARE(f.badgeText(), u"3"_s);

    f.click(u"notificationMarkAll"_s);
    QCOMPARE(f.rowNames(), QStringList());
    QCOMPARE(f.emptyText(), u"Không có thông báo chưa đọc."_s);
    QVERIFY(!f.find<QAbstractButton>(u"notificationMarkAll"_s)->isEnabled());
    QVERIFY(!f.find<QLabel>(u"notificationUnreadBadge"_s)); // hidden at zero
    QTRY_COMPARE(f.server.requestsTo("POST", readAllPath).size(), 1);
    const RecordedRequest post = f.server.requestsTo("POST", readAllPath).first();
    // The parsed body is optional, so it is checked before it is dereferenced on the next line.
    QVERIFY(post.json);
    QCOMPARE(*post.json, json::value(json::object{{"up_to_id", 5}}));

    f.click(u"notificationAll"_s);
    QCOMPARE(f.rowNames(), (QStringList{u"4"_s, u"5"_s, u"2"_s, u"1"_s}));
    for (auto *row : f.rows())
        QVERIFY2(!row->isUnread(), qPrintable(row->objectName()));
    f.closePanel();
}

void NotificationPanelTest::emptyTexts_data()
{
    QTest::addColumn<bool>("withReadEvents");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("text");
    // The text depends on the view and not on why it is empty: the unread view says the same with
    // no events as with read ones. There is no row for the full view with read events, because it
    // would list them.
    QTest::newRow("unread view, no events") << false << false << u"Không có thông báo chưa đọc."_s;
    QTest::newRow("unread view, only read events")
        << true << false << u"Không có thông báo chưa đọc."_s;
    QTest::newRow("all view, no events") << false << true << u"Chưa có thông báo nào."_s;
}

void NotificationPanelTest::emptyTexts()
{
    QFETCH(bool, withReadEvents);
    QFETCH(bool, all);
    QFETCH(QString, text);

    Fixture f;
    if (withReadEvents)
        f.poll({ev(1, true), ev(2, std::nullopt)}, 2); // none counts as read at first
    f.openPanel();
    if (all)
        f.click(u"notificationAll"_s);
    QCOMPARE(f.rowNames(), QStringList());
    QCOMPARE(f.emptyText(), text);
    QCOMPARE(f.find<QLabel>(u"notificationEmpty"_s)->alignment(), Qt::AlignCenter);
    // With nothing unread there is nothing to mark, so the button is disabled and the badge hidden
    // in both views.
    QVERIFY(!f.find<QAbstractButton>(u"notificationMarkAll"_s)->isEnabled());
    QVERIFY(!f.find<QLabel>(u"notificationUnreadBadge"_s));
    f.closePanel();
}

void NotificationPanelTest::changesKeepScrollAndFocus()
{
    Fixture f;
    QList<json::object> many;
    // Enough rows to make the list taller than the window, since a list without a scroll range
    // could not show whether the position is kept.
    for (qint64 id = 1; id <= 24; ++id)
        many.append(ev(id, false));
    f.poll(many, 24);
    f.server.on("POST", readPath(20), Reply::ok());
    f.openPanel();
    QScrollBar *bar = f.find<QScrollArea>(u"notificationList"_s)->verticalScrollBar();
    // The scroll range is known only after the list has been laid out, so this waits for it before
    // a value is set.
    QTRY_VERIFY(bar->maximum() > 0);
    // Scrolled down to the row about to be marked.
    bar->setValue(f.row(20)->y() - 10);
    const int scrolled = bar->value();
    QVERIFY(scrolled > 0);

    // Marked from the keyboard in the unread view: the row goes and the next one takes the focus.
    QPointer<NotificationPanelRow> next = f.row(19);
    auto *tick = f.row(20)->findChild<QAbstractButton *>(u"notificationMarkRead"_s);
    tick->setFocus();
    QTRY_VERIFY(tick->hasFocus());
    // A button clicks when Space is released, and keyClick() sends both the press and the release.
    QTest::keyClick(tick, Qt::Key_Space);
    QVERIFY(!f.row(20));
    QCOMPARE(bar->value(), scrolled);
    QTRY_VERIFY(next && next->hasFocus());

    // Another row marked with the mouse: the rows still shown stay the same rows.
    f.server.on("POST", readPath(2), Reply::ok());
    QTest::mouseClick(f.row(2)->findChild<QAbstractButton *>(u"notificationMarkRead"_s),
                      Qt::LeftButton);
    QVERIFY(!f.row(2));
    // Compares the widget itself, not just its id: a new row for event 19 would fail here.
    QCOMPARE(f.row(19), next.data());

    // In the whole list a mark changes the row where it stands.
    f.click(u"notificationAll"_s);
    f.server.on("POST", readPath(19), Reply::ok());
    // The tick is pressed by key in a list that keeps read rows, so the same widget must stay and
    // only lose its bold title.
    next->setFocus();
    QTest::keyClick(next->findChild<QAbstractButton *>(u"notificationMarkRead"_s), Qt::Key_Space);
    QCOMPARE(f.row(19), next.data());
    QVERIFY(!isBold(next));
    f.closePanel();
}

void NotificationPanelTest::eventsArrivingWhileOpen()
{
    Fixture f;
    // The answers are used in the order they were scripted, one for each poll. The empty first one
    // completes the feed's start, so the unmarked event 6 in the second already counts as unread.
    f.server.on("GET", feedPath, answer({}, 0));
    f.server.on("GET", feedPath, answer({ev(6, std::nullopt), ev(7, false), ev(8, true)}, 8));
    f.server.on("GET", feedPath, answer({ev(9, false)}, 9));
    awaitTask(f.feed._poll());
    f.openPanel();
    QCOMPARE(f.emptyText(), u"Không có thông báo chưa đọc."_s);
    QVERIFY(!f.find<QAbstractButton>(u"notificationMarkAll"_s)->isEnabled());

    awaitTask(f.feed._poll());
    // Events 6 and 7 are unread and 8 is read, so the view shows two rows and the badge says 2.
    // Event 9 later makes it 3.
    QCOMPARE(f.rowNames(), (QStringList{u"7"_s, u"6"_s}));
    QCOMPARE(f.badgeText(), u"2"_s);
    QVERIFY(f.find<QAbstractButton>(u"notificationMarkAll"_s)->isEnabled());
    QVERIFY(f.emptyText().isEmpty());

    f.click(u"notificationAll"_s);
    awaitTask(f.feed._poll());
    // The panel draws what arrived once the feed has told it.
    QTRY_COMPARE(f.rowNames(), (QStringList{u"9"_s, u"8"_s, u"7"_s, u"6"_s}));
    QTRY_COMPARE(f.badgeText(), u"3"_s);
    f.closePanel();
}

void NotificationPanelTest::everyOpeningStartsWithUnreadOnly()
{
    Fixture f;
    // The only event is read, so the two views differ clearly: one row in the full list and none
    // in the unread view.
    f.poll({ev(1, true)}, 1);
    f.openPanel();
    f.click(u"notificationAll"_s);
    QCOMPARE(f.rowNames(), QStringList{u"1"_s});
    f.closePanel();
    QTRY_VERIFY(!f.sheet());

    f.openPanel();
    // The choice of view is not carried over from the panel closed before, which was showing the
    // full list.
    QVERIFY(f.find<QAbstractButton>(u"notificationUnreadOnly"_s)->isChecked());
    QCOMPARE(f.rowNames(), QStringList());
    f.closePanel();
}

void NotificationPanelTest::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close button") << u"button"_s;
    QTest::newRow("click on the dim layer") << u"barrier"_s;
    QTest::newRow("Escape") << u"escape"_s;
}

void NotificationPanelTest::closing()
{
    QFETCH(QString, how);
    Fixture f;
    f.openPanel();
    NotificationPanelSheet *sheet = f.sheet();
    QVERIFY(sheet);
    auto *close = f.find<QAbstractButton>(u"notificationClose"_s);
    QCOMPARE(close->toolTip(), u"Đóng"_s);
    QCOMPARE(close->accessibleName(), u"Đóng"_s);

    // The side panel takes the right 430 of 1000 pixels and so begins at x = 570, which puts a
    // click at x = 20 on the dim layer. Escape is sent to a button inside the panel and has to
    // work from there too.
    if (how == u"button")
        QTest::mouseClick(close, Qt::LeftButton);
    else if (how == u"barrier")
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(20, 300));
    else
        QTest::keyClick(f.find<QAbstractButton>(u"notificationAll"_s), Qt::Key_Escape);
    // The task ends whichever way the panel was closed, so whoever opened it always gets to go on.
    awaitTask(std::move(*f.panelTask));
    QVERIFY(!f.sheet());
}

void NotificationPanelTest::sheetByWindowWidth_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("side");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QRect>("rest");
    // The side panel is 430 wide and as high as the window. At 720 it rests at 720 - 430 = 290 and
    // starts at x = 720, just past the right edge.
    QTest::newRow("720 wide: side sheet")
        << QSize(720, 600) << true << QPoint(720, 0) << QRect(290, 0, 430, 600);
    QTest::newRow("wide window: side sheet")
        << QSize(1280, 800) << true << QPoint(1280, 0) << QRect(850, 0, 430, 800);
    // 92 % of nine sixteenths of 600 is 310.5.
    QTest::newRow("719 wide: bottom sheet")
        << QSize(719, 600) << false << QPoint(0, 600) << QRect(0, 289, 719, 311);
    // Nine sixteenths of 800 is 450, and 92 % of that is 414, so the panel's top rests at 800 -
    // 414 = 386. In the row before, 310.5 becomes 311 and the top 600 - 311 = 289. Both start at
    // the window's bottom edge.
    QTest::newRow("narrow and tall: bottom sheet")
        << QSize(400, 800) << false << QPoint(0, 800) << QRect(0, 386, 400, 414);
}

void NotificationPanelTest::sheetByWindowWidth()
{
    QFETCH(QSize, window);
    QFETCH(bool, side);
    QFETCH(QPoint, start);
    QFETCH(QRect, rest);

    Fixture f(window);
    f.poll({ev(1, false)}, 1);
    f.openPanel();
    NotificationPanelSheet *sheet = f.sheet();
    QVERIFY(sheet);
    QCOMPARE(sheet->isSideSheet(), side);
    QCOMPARE(sheet->size(), window); // the dim layer covers the whole window
    auto *card = sheet->findChild<QFrame *>(u"notificationSheetPanel"_s);
    QVERIFY(card);
    // It slides in from beyond the window's edge to its place.
    QCOMPARE(card->pos(), start);
    // The size is final from the start and only the position is animated. The start is checked
    // without waiting, the resting place with retries.
    QCOMPARE(card->size(), rest.size());
    QTRY_COMPARE(card->geometry(), rest);
    QVERIFY(card->isAncestorOf(f.find<NotificationPanel>(u"notificationPanel"_s)));
    QVERIFY(f.row(1));

    auto *barrier = sheet->findChild<QWidget *>(u"notificationBarrier"_s);
    QVERIFY(barrier);
    QCOMPARE(barrier->accessibleName(), u"Đóng thông báo"_s);
    // A click on the panel itself keeps it open; beside it closes.
    QTest::mouseClick(f.find<QLabel>(u"notificationPanelTitle"_s), Qt::LeftButton);
    QVERIFY(f.sheet());
    // Picks a point on the dim layer for either shape: x = 10 is left of a side panel, which
    // starts at 290 or further right, and y = 10 is above a bottom panel, whose top is at 289 or
    // lower.
    const QPoint beside = side ? QPoint(10, window.height() / 2) : QPoint(window.width() / 2, 10);
    QTest::mouseClick(barrier, Qt::LeftButton, {}, beside);
    awaitTask(std::move(*f.panelTask));
    QVERIFY(!f.sheet());
}

void NotificationPanelTest::translatedTexts()
{
    // The table is set before the panel is built, so the panel reads its texts from it. cleanup()
    // removes it afterwards.
    AppI18n::instance().setTable(u"en"_s,
                                 {{u"admin.app.notif.title"_s, u"Notifications"_s},
                                  {u"admin.app.notif.unread"_s, u"Unread"_s},
                                  {u"admin.app.notif.all"_s, u"All"_s},
                                  {u"admin.app.notif.mark_all"_s, u"Mark all read"_s},
                                  {u"admin.app.notif.none"_s, u"No notifications yet."_s},
                                  {u"admin.app.notif.close_panel"_s, u"Close notifications"_s},
                                  {u"admin.app.common.close"_s, u"Close"_s}});
    Fixture f;
    f.openPanel();
    QCOMPARE(f.find<QLabel>(u"notificationPanelTitle"_s)->text(), u"Notifications"_s);
    QCOMPARE(f.find<QAbstractButton>(u"notificationUnreadOnly"_s)->accessibleName(), u"Unread"_s);
    QCOMPARE(f.find<QAbstractButton>(u"notificationAll"_s)->text(), u"All"_s);
    QCOMPARE(f.find<QAbstractButton>(u"notificationMarkAll"_s)->text(), u"Mark all read"_s);
    QCOMPARE(f.find<QAbstractButton>(u"notificationMarkAll"_s)->accessibleName(),
             u"Mark all read"_s);
    QCOMPARE(f.find<QAbstractButton>(u"notificationClose"_s)->accessibleName(), u"Close"_s);
    QCOMPARE(f.sheet()->findChild<QWidget *>(u"notificationBarrier"_s)->accessibleName(),
             u"Close notifications"_s);
    f.click(u"notificationAll"_s);
    QCOMPARE(f.emptyText(), u"No notifications yet."_s);
    f.closePanel();
}

void NotificationPanelTest::bookingEventOpensOverlayOverPanel_data()
{
    QTest::addColumn<int>("key"); // 0: a mouse click
    QTest::newRow("mouse click") << 0;
    QTest::newRow("Enter on the focused row") << int(Qt::Key_Return);
    QTest::newRow("Space on the focused row") << int(Qt::Key_Space);
}

void NotificationPanelTest::bookingEventOpensOverlayOverPanel()
{
    QFETCH(int, key);
    Fixture f;
    // The detail page's own requests are for its own tests.
    f.server.expectUnscripted();
    // Two unread events, so that one row remains in the panel when event 5 is opened and marked.
    f.poll({ev(4, false), ev(5, false)}, 5);
    f.server.on("POST", readPath(5), Reply::ok());
    f.openPanel();
    NotificationPanelSheet *sheet = f.sheet();

    if (key)
        QTest::keyClick(f.row(5), Qt::Key(key));
    else
        QTest::mouseClick(f.row(5), Qt::LeftButton);
    BookingOverlay *overlay = f.overlay();
    QVERIFY(overlay);
    QCOMPARE(QApplication::activeModalWidget(), overlay);
    // The sheet is the overlay's parent, so the panel stays alive behind the booking and is there
    // again once it closes.
    QCOMPARE(overlay->parentWidget(), sheet); // over the panel, which stays open
    QVERIFY(sheet->isVisible());
    QVERIFY(overlay->detailPage());
    QVERIFY(overlay->detailPage()->isVisible());
    QTRY_COMPARE(f.server.requestsTo("POST", readPath(5)).size(), 1);
    // The overlay loads the event's entity and not the event: event 5 carries entity id 100 + 5 =
    // 105.
    QTRY_VERIFY(!f.server.requestsTo("GET", u"/api/v1/pms/bookings/105"_s).isEmpty());
    // Marked read at once: the panel behind lost the row.
    QCOMPARE(f.rowNames(), QStringList{u"4"_s});

    closePage(overlay->detailPage());
    QTRY_VERIFY(!f.overlay());
    // With the overlay gone, the sheet is the active modal widget again, so the panel takes input
    // as before.
    QCOMPARE(QApplication::activeModalWidget(), sheet);
    QVERIFY(f.sheet());
    f.closePanel();
}

void NotificationPanelTest::eventsThatOpenNothing_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("entityType");
    QTest::addColumn<bool>("withId");
    // Each row differs in one respect from an event that opens a booking: the type says it was
    // deleted, it belongs to another module, the entity type is not "pms_booking", or there is no
    // id to open.
    QTest::newRow("deleted booking") << u"pms.booking.deleted"_s << u"pms_booking"_s << true;
    QTest::newRow("not a booking") << u"crm.lead.created"_s << u"crm_lead"_s << true;
    QTest::newRow("booking type on another entity")
        << u"pms.booking.updated"_s << u"booking"_s << true;
    QTest::newRow("no entity id") << u"pms.booking.updated"_s << u"pms_booking"_s << false;
}

void NotificationPanelTest::eventsThatOpenNothing()
{
    QFETCH(QString, type);
    QFETCH(QString, entityType);
    QFETCH(bool, withId);

    Fixture f;
    json::object e = ev(5, false, type.toStdString(), entityType.toStdString());
    if (!withId)
        e.erase("entity_id");
    f.poll({e}, 5);
    f.server.on("POST", readPath(5), Reply::ok());
    f.openPanel();

    QTest::mouseClick(f.row(5), Qt::LeftButton);
    // An event that opens nothing is still marked read by the click, here and on the server.
    QCOMPARE(f.rowNames(), QStringList()); // marked read
    QTRY_COMPARE(f.server.requestsTo("POST", readPath(5)).size(), 1);
    // Searches without asking for visibility, unlike overlay(), so even a hidden overlay would
    // fail the test.
    QVERIFY(!f.window->findChild<BookingOverlay *>());
    QCOMPARE(QApplication::activeModalWidget(), f.sheet());
    f.closePanel();
}

void NotificationPanelTest::overlayContentSize_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("content");
    // The card leaves 24 above and below and, from a width of 720, 40 on each side: 900 - 80 = 820
    // and 600 - 48 = 552. Below 720 the sides shrink to 8, so 719 gives 719 - 16 = 703. At 1180 by
    // 868 the result meets the caps of 1100 by 820 exactly.
    QTest::newRow("margins win over the window's size") << QSize(900, 600) << QSize(820, 552);
    QTest::newRow("capped at 1100 by 820") << QSize(1400, 1000) << QSize(1100, 820);
    QTest::newRow("720 wide keeps 40 each side") << QSize(720, 500) << QSize(640, 452);
    QTest::newRow("719 wide keeps 8 each side") << QSize(719, 500) << QSize(703, 452);
    QTest::newRow("exactly at the caps") << QSize(1180, 868) << QSize(1100, 820);
}

void NotificationPanelTest::overlayContentSize()
{
    QFETCH(QSize, window);
    QFETCH(QSize, content);
    QCOMPARE(BookingOverlay::contentSize(window), content);

    Fixture f(window);
    f.server.expectUnscripted();
    auto task = showBookingOverlay(f.page, 41, ModuleContext(), f.repo);
    BookingOverlay *overlay = f.overlay();
    QVERIFY(overlay);
    // Opened from a page and not from the panel, the overlay has the window itself as its parent.
    QCOMPARE(overlay->parentWidget(), f.window.get());
    QCOMPARE(overlay->size(), window);
    auto *card = overlay->findChild<QFrame *>(u"bookingOverlayPanel"_s);
    QVERIFY(card);
    QTRY_COMPARE(card->size(), content);
    // Centred: the margins left and right (and top and bottom) are equal.
    QCOMPARE(card->x(), (window.width() - content.width()) / 2);
    QCOMPARE(card->y(), (window.height() - content.height()) / 2);
    QVERIFY(card->isAncestorOf(overlay->detailPage()));
    // Clipped to the rounded shape: the corner pixel is outside, the middle inside.
    QVERIFY(!card->mask().isEmpty());
    QVERIFY(!card->mask().contains(QPoint(0, 0)));
    QVERIFY(card->mask().contains(QPoint(content.width() / 2, content.height() / 2)));

    // Follows the window.
    f.window->resize(window + QSize(200, 200));
    // The larger window may fall under another rule: 719 wide becomes 919, which now leaves 40 on
    // each side and gives 839. The capped rows must keep their 1100 by 820.
    const QSize grown = BookingOverlay::contentSize(window + QSize(200, 200));
    QTRY_COMPARE(card->size(), grown);

    closePage(overlay->detailPage());
    awaitTask(std::move(task));
    // Waits for the overlay to be deleted, not merely hidden.
    QTRY_VERIFY(!f.window->findChild<BookingOverlay *>());
}

void NotificationPanelTest::overlayHostsPushedPages_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << u"escape"_s;
    QTest::newRow("the window's close of the topmost") << u"topmost"_s;
    QTest::newRow("click on the dim layer") << u"barrier"_s;
    QTest::newRow("back button, also seen by the window") << u"back"_s;
}

void NotificationPanelTest::overlayHostsPushedPages()
{
    QFETCH(QString, how);
    Fixture f;
    f.server.expectUnscripted();
    auto task = showBookingOverlay(f.page, 41, ModuleContext(), f.repo);
    BookingOverlay *overlay = f.overlay();
    QVERIFY(overlay);
    QPointer<BookingDetailPage> detail = overlay->detailPage();
    QVERIFY(detail);

    // What the detail page does to open the booking form.
    auto *form = new QWidget;
    form->setObjectName(u"pushedForm"_s);
    auto *field = new QLineEdit(form);
    // The detail page is the opener, and its place decides which stack receives the form: the
    // overlay's own and not the window's. The task returns the form's result once it closes.
    auto pushed = pushPage(detail, form);
    QCOMPARE(form->window(), overlay); // above the detail page, inside the overlay
    QVERIFY(form->isVisible());
    QVERIFY(!detail->isVisible());
    QVERIFY(f.stack->pushedPages().isEmpty()); // not under the overlay in the window
    QCOMPARE(overlay->pages()->currentPage(), form);
    QTest::keyClicks(field, u"Lan"_s);
    QCOMPARE(field->text(), u"Lan"_s); // it takes input

    // Closing from inside the form gives its result to the detail page.
    closePage(field, true);
    // The value given to closePage() inside the form arrives as the result of the push.
    QCOMPARE(awaitTask(std::move(pushed)), QVariant(true));
    QVERIFY(detail->isVisible());
    QVERIFY(overlay->isVisible());

    // Closing from outside takes the pushed page first; the overlay stays.
    auto *again = new QWidget;
    auto pushedAgain = pushPage(detail, again);
    QVERIFY(again->isVisible());
    // The four ways reach the pushed page along different routes. closeTopmost() is called on the
    // window's stack, although the page is in the overlay's. The click at (5, 5) hits the dim
    // layer, since the card leaves 40 at the sides and 24 at the top. The back press is seen by
    // the window's filter and by the overlay, yet may close just one level.
    if (how == u"escape")
        QTest::keyClick(again, Qt::Key_Escape);
    else if (how == u"topmost")
        QVERIFY(f.stack->closeTopmost());
    else if (how == u"back")
        f.pressBackOverWindow(again);
    else
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
    // An empty result tells the opener that the page was dismissed, unlike the true that the form
    // returned above.
    QCOMPARE(awaitTask(std::move(pushedAgain)), QVariant());
    QVERIFY(overlay->isVisible());
    QVERIFY(detail->isVisible());
    QCOMPARE(overlay->pages()->currentPage(), detail.data());

    // With nothing pushed any more, closing the detail page ends the overlay and its task.
    closePage(detail);
    awaitTask(std::move(task));
    QVERIFY(!f.overlay());
}

void NotificationPanelTest::overlayClosesWithItsPage()
{
    Fixture f;
    f.server.expectUnscripted();
    auto task = showBookingOverlay(f.page, 41, ModuleContext(), f.repo);
    BookingOverlay *overlay = f.overlay();
    QVERIFY(overlay);
    QPointer<BookingDetailPage> detail = overlay->detailPage();

    // A page pushed over the detail page when the overlay goes: its opener resumes with the
    // detail page already gone.
    auto *form = new QWidget;
    QPointer<QWidget> formWatch = form;
    auto pushed = pushPage(detail, form);
    // Rejecting the overlay takes away everything inside it, although the push is still waiting
    // for its form.
    overlay->reject();
    awaitTask(std::move(task));
    // The waiting push must still finish, with an empty result. Otherwise its opener would stay
    // suspended for good.
    QCOMPARE(awaitTask(std::move(pushed)), QVariant());
    // The form may be deleted a little later through the event loop, so this check retries.
    QTRY_VERIFY(formWatch.isNull());
    QVERIFY(detail.isNull());
    QVERIFY(f.stack->pushedPages().isEmpty());
}

QTEST_MAIN(NotificationPanelTest)
#include "notification_panel_test.moc"
