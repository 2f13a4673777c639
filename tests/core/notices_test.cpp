/*
 * Drives the snack bar through real widgets: showSnack places a notice on the window or open
 * dialog that holds the asking widget, currentSnack returns it and hideSnack takes it down. Most
 * tests build a Window, ask for a notice from its page and then look up the notice's label and
 * buttons by object name. The notice on screen is state shared between tests, so cleanup hides it
 * and waits until none is visible. Removal is often checked in two steps: currentSnack turns null
 * at once, while the widget itself may be deleted on a later turn of the event loop.
 */
#include "core/desktop/notices.h"
#include "core/frames/scrim_dialog.h"
#include "support/notice_probe.h"
#include "support/notice_timing.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Searches all widgets of the application rather than the children of one window, so an old notice
// that is still visible under another parent is counted too.
QList<QWidget *> visibleNotices()
{
    QList<QWidget *> found;
    for (QWidget *w : QApplication::allWidgets()) {
        if (w->objectName() == u"snackBar" && w->isVisible())
            found << w;
    }
    return found;
}

// A main window with a page inside it, as the shell builds them.
struct Window {
    Window()
    {
        window->resize(640, 480);
        auto *layout = new QVBoxLayout(window.get());
        page = new QWidget(window.get());
        layout->addWidget(page);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Built by the member initializer before the constructor body runs, so the body can size it
    // and put the page inside. The page belongs to this window; its QPointer turns null when
    // outlivesThePageThatAsked deletes it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPointer<QWidget> page;
};

} // namespace

class NoticesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void showsAtTheBottomAsPlainText();
    void followsTheWindowSize();
    void errorStyleIsRed_data();
    void errorStyleIsRed();
    void replacesTheNoticeOnScreen();
    void closesAfterItsDuration();
    void closesAfterFourSecondsByDefault();
    void actionKeepsItUntilPressed();
    void actionMayShowTheNextNotice();
    void dismissCloses();
    void hideSnackCloses();
    void outlivesThePageThatAsked();
    void showsOverAnOpenDialog();
    void returnsToTheOpenerWhenTheDialogCloses_data();
    void returnsToTheOpenerWhenTheDialogCloses();
    void keepsClearOfTheControlsInFront_data();
    void keepsClearOfTheControlsInFront();
};

void NoticesTest::cleanup()
{
    // Runs after every test and data row, often with no notice left, which hideSnack must accept.
    hideSnack();
    QTRY_VERIFY(visibleNotices().isEmpty());
}

void NoticesTest::showsAtTheBottomAsPlainText()
{
    Window w;
    showSnack(w.page, u"<b>Đã lưu</b> & xong"_s);

    QWidget *snack = currentSnack();
    QVERIFY(snack);
    // The parent is the window, not the page that was passed in; this is what lets a notice
    // survive its page.
    QCOMPARE(snack->parentWidget(), w.window.get());
    QVERIFY(snack->isVisible());
    // QRect::bottom() is top + height - 1, so in a window 480 high both sides are 479.
    QCOMPARE(snack->geometry().bottom(), w.window->rect().bottom());
    QCOMPARE(snack->width(), w.window->width());

    auto *label = snack->findChild<QLabel *>(u"snackText"_s);
    // The tags and the ampersand must come back unchanged. PlainText matters because a QLabel left
    // to detect the format could render the tags as bold text.
    QCOMPARE(label->text(), u"<b>Đã lưu</b> & xong"_s);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(snack->accessibleName(), u"<b>Đã lưu</b> & xong"_s);

    auto *close = snack->findChild<QToolButton *>(u"snackClose"_s);
    QCOMPARE(close->accessibleName(), u"Đóng"_s);
    // The options held no action, so the button must not exist at all, not merely be hidden.
    QVERIFY(!snack->findChild<QPushButton *>(u"snackAction"_s));
}

void NoticesTest::followsTheWindowSize()
{
    Window w;
    showSnack(w.page, u"Một thông báo"_s);
    w.window->resize(900, 700);
    QWidget *snack = currentSnack();
    // Retried because the notice may follow the resize on a later event. The next check runs once,
    // so the position must already be right when the width is: 700 - 1 = 699.
    QTRY_COMPARE(snack->width(), 900);
    QCOMPARE(snack->geometry().bottom(), 699);
}

void NoticesTest::errorStyleIsRed_data()
{
    QTest::addColumn<bool>("error");
    QTest::newRow("error") << true;
    QTest::newRow("normal") << false;
}

void NoticesTest::errorStyleIsRed()
{
    QFETCH(bool, error);
    Window w;
    showSnack(w.page, u"Lỗi"_s, {.error = error});
    QWidget *snack = currentSnack();
    QCOMPARE(snack->property("error").toBool(), error);

    // Reads a background pixel near the top left corner. QRgb stores alpha, red, green and blue,
    // so 0xFFD32F2F is opaque with red 211 and green and blue 47. Comparing the match with the
    // flag also proves that the normal row is not this red.
    const QRgb corner = snack->grab().toImage().pixel(2, 2);
    QCOMPARE(corner == 0xFFD32F2F, error);

    // Leaving the flag out looks like passing false.
    if (!error) {
        showSnack(w.page, u"Lỗi"_s);
        QCOMPARE(currentSnack()->grab().toImage().pixel(2, 2), corner);
    }
}

void NoticesTest::replacesTheNoticeOnScreen()
{
    Window w;
    showSnack(w.page, u"Thứ nhất"_s, {.action = SnackAction{u"Xem"_s, [] {}}});
    // The second showSnack may delete this widget at once or later, and a QPointer stays valid to
    // test either way. Right after the call it must be gone or hidden; the retry at the end
    // demands that it is really deleted.
    QPointer<QWidget> first = currentSnack();
    showSnack(w.page, u"Thứ hai"_s);

    QVERIFY(!first || !first->isVisible());
    QCOMPARE(visibleNotices().size(), 1);
    QCOMPARE(noticeText(), u"Thứ hai"_s);
    QTRY_VERIFY(!first);
}

void NoticesTest::closesAfterItsDuration()
{
    Window w;
    showSnack(w.page, u"Ngắn"_s, {.duration = 50ms});
    QPointer<QWidget> snack = currentSnack();
    QVERIFY(snack && snack->isVisible());
    // The pointer turns null only on destruction, so this waits for the widget to be deleted and
    // not just hidden.
    QTRY_VERIFY(!snack);
    QVERIFY(!currentSnack());
    QVERIFY(visibleNotices().isEmpty());
}

void NoticesTest::closesAfterFourSecondsByDefault()
{
    Window w;
    showSnack(w.page, u"Mặc định"_s);
    QPointer<QWidget> snack = currentSnack();
    // An exact check of the planned time: 4s converts to 4000 ms. Running the time-out by helper
    // then shows that it really removes the notice.
    QCOMPARE(noticeClosesAfter(), std::optional(std::chrono::milliseconds(4s)));
    runNoticeTimeOut();
    QTRY_VERIFY(!snack);
}

void NoticesTest::actionKeepsItUntilPressed()
{
    Window w;
    int pressed = 0;
    // Gives both an action and a 50 ms duration to show that the action wins: noticeClosesAfter is
    // empty below, so the notice has no time-out and waits for a press.
    showSnack(w.page, u"Đặt phòng mới"_s,
              {.action = SnackAction{u"Xem"_s, [&] { ++pressed; }}, .duration = 50ms});
    QPointer<QWidget> snack = currentSnack();

    QVERIFY(snack && snack->isVisible());
    QVERIFY(!noticeClosesAfter());

    auto *action = snack->findChild<QPushButton *>(u"snackAction"_s);
    QCOMPARE(action->text(), u"Xem"_s);
    QCOMPARE(action->accessibleName(), u"Xem"_s);
    QTest::mouseClick(action, Qt::LeftButton);
    QCOMPARE(pressed, 1);
    QVERIFY(!currentSnack());
    QTRY_VERIFY(!snack);
    // Counted again after the widget is destroyed, since tearing the notice down must not run the
    // action a second time.
    QCOMPARE(pressed, 1);
}

void NoticesTest::actionMayShowTheNextNotice()
{
    Window w;
    // The lambda copies this plain pointer, so it does not depend on the Window struct's member.
    // The page must still exist when the action runs, which it does here.
    QWidget *page = w.page;
    showSnack(page, u"Đã lưu"_s,
              {.action = SnackAction{u"Mở thư mục"_s, [page] { showSnack(page, u"Tiếp"_s); }}});
    QTest::mouseClick(currentSnack()->findChild<QPushButton *>(u"snackAction"_s), Qt::LeftButton);
    // The action opens a new notice from within the click that closes the old one. Closing must
    // therefore apply to the old notice only, or "Tiếp" would vanish as soon as it appeared.
    QCOMPARE(noticeText(), u"Tiếp"_s);
    QTRY_COMPARE(visibleNotices().size(), 1);
}

void NoticesTest::dismissCloses()
{
    Window w;
    int pressed = 0;
    showSnack(w.page, u"Đặt phòng mới"_s, {.action = SnackAction{u"Xem"_s, [&] { ++pressed; }}});
    QPointer<QWidget> snack = currentSnack();
    // The close button and the action button are separate ways out: this one ends the notice and
    // leaves the counter at 0.
    QTest::mouseClick(snack->findChild<QToolButton *>(u"snackClose"_s), Qt::LeftButton);
    QVERIFY(!currentSnack());
    QTRY_VERIFY(!snack);
    QCOMPARE(pressed, 0);
}

void NoticesTest::hideSnackCloses()
{
    Window w;
    // A notice with an action does not time out, so its disappearance below can only come from
    // hideSnack.
    showSnack(w.page, u"Đặt phòng mới"_s, {.action = SnackAction{u"Xem"_s, [] {}}});
    hideSnack();
    QVERIFY(!currentSnack());
    QVERIFY(visibleNotices().isEmpty());
    hideSnack(); // nothing on screen: nothing happens
}

void NoticesTest::outlivesThePageThatAsked()
{
    Window w;
    showSnack(w.page, u"Đã lưu đặt phòng."_s);
    // Were the notice a child of the page, it would be destroyed here along with it.
    delete w.page;

    QWidget *snack = currentSnack();
    QVERIFY(snack && snack->isVisible());
    QCOMPARE(snack->parentWidget(), w.window.get());
    QCOMPARE(noticeText(), u"Đã lưu đặt phòng."_s);
}

void NoticesTest::showsOverAnOpenDialog()
{
    Window w;
    auto *dialog = new QDialog(w.window.get());
    dialog->resize(300, 200);
    dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    // The page behind the dialog reports; the person sees it over the dialog.
    showSnack(w.page, u"Lỗi"_s, {.error = true});
    QWidget *snack = currentSnack();
    // The asking page lies in the main window, yet the notice must be a child of the dialog. Width
    // and bottom edge are then measured against the dialog, not the 640 by 480 window.
    QCOMPARE(snack->parentWidget(), dialog);
    QCOMPARE(snack->width(), dialog->width());
    QCOMPARE(snack->geometry().bottom(), dialog->rect().bottom());
}

void NoticesTest::returnsToTheOpenerWhenTheDialogCloses_data()
{
    // The two rows differ in whether the dialog finishes normally before its deletion, so the move
    // back to the window cannot depend on accept() having been called.
    QTest::addColumn<bool>("acceptFirst");
    QTest::newRow("accepted, then deleted") << true;
    QTest::newRow("deleted while open") << false;
}

void NoticesTest::returnsToTheOpenerWhenTheDialogCloses()
{
    QFETCH(bool, acceptFirst);
    Window w;
    auto *dialog = new QDialog(w.window.get());
    auto *form = new QWidget(dialog);
    dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    // Ten seconds keeps the time-out from removing the notice while the dialog is being closed.
    showSnack(form, u"Đã tạo đặt phòng #7."_s, {.duration = 10s});
    QPointer<QWidget> snack = currentSnack();
    QCOMPARE(snack->parentWidget(), dialog);

    if (acceptFirst)
        dialog->accept();
    // Qt deletes children with their parent, so the notice has to leave the dialog before that
    // happens. The QPointer below proves that the same widget moved to the window, not that a new
    // one replaced it.
    delete dialog;
    QTRY_VERIFY(snack && snack->parentWidget() == w.window.get());
    QVERIFY(snack->isVisible());
    QCOMPARE(snack->width(), w.window->width());
}

// The moc output is included because the Q_OBJECT class is declared in a .cpp. Slots defined
// further down still work, as the generated code needs only their declarations.
QTEST_MAIN(NoticesTest)
#include "notices_test.moc"

void NoticesTest::keepsClearOfTheControlsInFront_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("form buttons at the bottom") << u"bottom"_s;
    QTest::newRow("buttons at the bottom, back arrow at the top") << u"both"_s;
    QTest::newRow("dialog card as tall as the window") << u"dialog"_s;
}

// A check's notice never hides "Lưu" or "Hủy" of the form or dialog in front.
void NoticesTest::keepsClearOfTheControlsInFront()
{
    QFETCH(QString, layout);
    Window w;
    QWidget *front = w.page;
    // Declared after the Window so that it is destroyed first. In the other order the parent
    // window would delete the dialog and this pointer would delete it again.
    std::unique_ptr<ScrimDialog> dialog;
    if (layout == u"dialog"_s) {
        dialog = std::make_unique<ScrimDialog>(u"tallPanel"_s, 300, w.window.get());
        front = dialog->panel();
        // 480 - 60 = 420 pixels, so the card leaves little free height above and below it.
        front->setFixedHeight(w.window->height() - 60);
    }
    auto *column = new QVBoxLayout(front);
    column->setContentsMargins(0, 0, 0, 0);
    if (layout == u"both"_s)
        column->addWidget(new QPushButton(u"←"_s), 0, Qt::AlignLeft);
    column->addWidget(new QLabel(u"Tên khách"_s));
    // The stretch and the zero margins push the button row right down to the bottom edge of the
    // front widget, where a notice would normally sit.
    column->addStretch(1);
    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(u"Lưu"_s);
    auto *cancel = new QPushButton(u"Hủy"_s);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // The widget expected to hold the notice: the main window, or the dialog once it is open.
    QWidget *window = w.window.get();
    if (dialog) {
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        window = dialog.get();
    }
    QTRY_VERIFY(save->isVisible());

    showSnack(front, u"Vui lòng nhập Tên và Họ của khách."_s, {.error = true});
    QWidget *snack = currentSnack();
    QVERIFY(snack);
    QCOMPARE(snack->parentWidget(), window);
    // Keeps the notice from dodging the buttons by sliding partly out of the window.
    QVERIFY(window->rect().contains(snack->geometry()));
    for (QPushButton *control : window->findChildren<QPushButton *>()) {
        // findChildren also descends into the notice, and a button of its own would always overlap
        // it.
        if (snack->isAncestorOf(control))
            continue;
        // A button's own position is relative to its parent. Mapping it to the window gives the
        // same coordinates as the notice's geometry, whose parent is that window.
        const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
        QVERIFY2(!at.intersects(snack->geometry()), qPrintable(control->text()));
    }
}
