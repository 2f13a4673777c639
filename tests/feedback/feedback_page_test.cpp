/*
 * Tests the feedback page in a window over a scripted server: the list, the detail dialog, the
 * form for new feedback, and the id the repository reads after sending. FeedbackDesk holds the
 * whole chain from server to page. Tests script the routes, call open, wait for a named widget to
 * become visible and then act through buttons, keys or fields. Results are read from the widgets,
 * from the notice text and from the requests the server recorded. The label functions are called
 * directly, without a page.
 */
#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/kit/web_table.h"
#include "modules/feedback/feedback_page.h"
#include "modules/feedback/feedback_repository.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

const QString kFeedback = u"/api/v1/feedback"_s;
const QString kFeedbackModules = u"/api/v1/feedback/modules"_s;

QCoro::Task<bool> feedbackNoRefresh()
{
    co_return false;
}

// The server comes before the client and the client before the repository, because each is handed
// to the next. The window comes after them, so the page it owns is destroyed while the repository
// still exists.
struct FeedbackDesk {
    FeedbackDesk()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return feedbackNoRefresh(); }),
          repo(api)
    {
        window.resize(1200, 800);
    }
    ~FeedbackDesk()
    {
        // Dialogs still open at the end of a test are closed as rejected, so whatever waits for
        // their result can finish before the page goes.
        for (QDialog *d : window.findChildren<QDialog *>())
            d->done(QDialog::Rejected);
        QCoreApplication::sendPostedEvents();
    }
    // To be called after the replies are scripted, and once per desk, since the window takes one
    // layout.
    void open()
    {
        auto *layout = new QVBoxLayout(&window);
        page = new FeedbackPage(u"admin/feedback"_s, repo);
        layout->addWidget(page);
        window.show();
    }
    template<typename W = QWidget>
    W *shown(const QString &name, int index = 0) const
    {
        int seen = 0;
        // Dialogs are found too, as findChildren searches all levels below the window and the
        // page's dialogs are its descendants.
        for (W *w : window.findChildren<W *>(name))
            if (w->isVisible() && seen++ == index)
                return w;
        return nullptr;
    }
    void click(const QString &name, int index = 0) const
    {
        pressButton(shown<QAbstractButton>(name, index), name);
    }

    TestServer server;
    ApiClient api;
    FeedbackRepository repo;
    QWidget window;
    FeedbackPage *page = nullptr;
};

// The first row is complete. The second has a string for its id, no type, priority or module, and
// a status the page has no label for, so it exercises the fallbacks.
json::array feedbackRows()
{
    return {json::object{{"id", 5},
                         {"subject", "Không in được hóa đơn"},
                         {"type", "bug"},
                         {"priority", "high"},
                         {"module_slug", "pms"},
                         {"status", "resolved"},
                         {"created_at", "2026-12-10 09:15"}},
            json::object{{"id", "6"}, {"subject", "Thêm báo cáo"}, {"status", "waiting"}}};
}

} // namespace

class FeedbackPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void vocabularies();
    void listAndFailedLoad();
    void detailWithReply();
    void detailThatCannotBeFetched();
    void untouchedFormSendsDefaults();
    void chosenModuleAndTrimmedTexts();
    void refusedSendKeepsTheForm();
    void storeReadsTheId();
};

// Puts every value through all four functions, so the fallbacks are checked as well as the known
// words. "low", for example, has a priority label, but as a type it gives "Khác", as a status it
// comes back unchanged, and its colour is the default amber. An empty value gives an empty status
// label.
void FeedbackPageTest::vocabularies()
{
    struct Case {
        QString value, type, prio, status;
        QColor colour;
    };
    const QList<Case> cases{
        {u"bug"_s, u"Báo lỗi"_s, u"Bình thường"_s, u"bug"_s, QColor(0xFF, 0xC1, 0x07)},
        {u"feature"_s, u"Đề xuất tính năng"_s, u"Bình thường"_s, u"feature"_s,
         QColor(0xFF, 0xC1, 0x07)},
        {u"question"_s, u"Câu hỏi"_s, u"Bình thường"_s, u"question"_s, QColor(0xFF, 0xC1, 0x07)},
        {u"low"_s, u"Khác"_s, u"Thấp"_s, u"low"_s, QColor(0xFF, 0xC1, 0x07)},
        {u"high"_s, u"Khác"_s, u"Cao"_s, u"high"_s, QColor(0xFF, 0xC1, 0x07)},
        {u"urgent"_s, u"Khác"_s, u"Khẩn cấp"_s, u"urgent"_s, QColor(0xFF, 0xC1, 0x07)},
        {u"open"_s, u"Khác"_s, u"Bình thường"_s, u"Mới"_s, QColor(0xFF, 0xC1, 0x07)},
        {u"in_progress"_s, u"Khác"_s, u"Bình thường"_s, u"Đang xử lý"_s, QColor(0x17, 0xA2, 0xB8)},
        {u"resolved"_s, u"Khác"_s, u"Bình thường"_s, u"Đã xử lý"_s, QColor(0x28, 0xA7, 0x45)},
        {u"closed"_s, u"Khác"_s, u"Bình thường"_s, u"Đã đóng"_s, QColor(0x6C, 0x75, 0x7D)},
        {QString(), u"Khác"_s, u"Bình thường"_s, QString(), QColor(0xFF, 0xC1, 0x07)}};
    for (const Case &c : cases) {
        QCOMPARE(FeedbackPage::_typeLabel(c.value), c.type);
        QCOMPARE(FeedbackPage::_prioLabel(c.value), c.prio);
        QCOMPARE(FeedbackPage::_statusLabel(c.value), c.status);
        QCOMPARE(FeedbackPage::_statusColor(c.value), c.colour);
    }
}

void FeedbackPageTest::listAndFailedLoad()
{
    {
        FeedbackDesk d;
        d.server.on("GET", kFeedback, Reply::ok(feedbackRows()));
        // The list must appear even though the modules cannot be loaded.
        d.server.on("GET", kFeedbackModules, Reply::fail(u"x"_s, 500));
        d.open();
        QTRY_VERIFY(d.shown(u"feedbackTable"_s));
        auto *table = d.shown<WebTable>(u"feedbackTable"_s);
        QCOMPARE(table->rowCount(), 2);
        // Columns 1 to 4 hold type, priority, module and status.
        QCOMPARE(table->cellText(0, 1), u"Báo lỗi"_s);
        QCOMPARE(table->cellText(0, 2), u"Cao"_s);
        QCOMPARE(table->cellText(0, 3), u"pms"_s);
        QCOMPARE(table->cellText(0, 4), u"Đã xử lý"_s);
        QCOMPARE(table->cellText(1, 1), u"Khác"_s);
        QCOMPARE(table->cellText(1, 2), u"Bình thường"_s);
        // An unknown status is shown as the server sent it, not hidden or replaced.
        QCOMPARE(table->cellText(1, 4), u"waiting"_s);
    }
    {
        FeedbackDesk d;
        // A failed list shows the server's message in place of the spinner, and new feedback can
        // still be written.
        d.server.on("GET", kFeedback, Reply::fail(u"Máy chủ bận"_s, 500));
        d.server.on("GET", kFeedbackModules, Reply::ok(json::array{}));
        d.open();
        QTRY_VERIFY(d.shown<QLabel>(u"errorText"_s));
        QCOMPARE(d.shown<QLabel>(u"errorText"_s)->text(), u"Máy chủ bận"_s);
        QVERIFY(!d.shown(u"loadingSpinner"_s));
        QVERIFY(d.shown(u"newFeedback"_s));
    }
}

void FeedbackPageTest::detailWithReply()
{
    FeedbackDesk d;
    d.server.on("GET", kFeedback, Reply::ok(feedbackRows()));
    d.server.on("GET", kFeedbackModules, Reply::ok(json::array{}));
    d.server.on("GET", u"/api/v1/feedback/5"_s,
                Reply::ok(json::object{{"subject", "Không in được hóa đơn"},
                                       {"type", "bug"},
                                       {"priority", "high"},
                                       {"status", "resolved"},
                                       {"message", "Bấm In thì treo"},
                                       {"reply", "Đã sửa ở bản 2.3"}}));
    // The list gave this id as the string "6", and it must still lead to this path. The empty
    // reply is the case in which neither divider nor reply may appear.
    d.server.on("GET", u"/api/v1/feedback/6"_s,
                Reply::ok(json::object{{"subject", "Thêm báo cáo"}, {"reply", ""}}));
    d.open();
    QTRY_VERIFY(d.shown(u"feedbackTable"_s));
    auto *table = d.shown<WebTable>(u"feedbackTable"_s);
    // The keys go to the table's body, so it needs the focus. Return without any arrow key opens
    // the first row.
    table->body()->setFocus();
    QTest::keyClick(table->body(), Qt::Key_Return);
    QTRY_VERIFY(d.shown(u"feedbackReply"_s));
    QCOMPARE(d.shown<QLabel>(u"feedbackReply"_s)->text(), u"Đã sửa ở bản 2.3"_s);
    QCOMPARE(d.shown<QLabel>(u"feedbackDetailMessage"_s)->text(), u"Bấm In thì treo"_s);
    QCOMPARE(d.shown<QLabel>(u"feedbackDetailKinds"_s)->text(), u"Báo lỗi · Cao"_s);
    d.click(u"feedbackDetailClose"_s);
    // The first dialog must be gone before the keys below, or the lookup by name could find it
    // instead of the second.
    QTRY_VERIFY(!d.shown(u"feedbackDetailDialog"_s));

    table->body()->setFocus();
    // Moves from the first row to the second, so the earlier row was still the current one after
    // the dialog closed.
    QTest::keyClick(table->body(), Qt::Key_Down);
    QTest::keyClick(table->body(), Qt::Key_Return);
    QTRY_VERIFY(d.shown(u"feedbackDetailDialog"_s));
    QVERIFY(!d.shown(u"feedbackReplyDivider"_s));
    QVERIFY(!d.shown(u"feedbackReply"_s));
}

void FeedbackPageTest::detailThatCannotBeFetched()
{
    FeedbackDesk d;
    d.server.on("GET", kFeedback, Reply::ok(feedbackRows()));
    d.server.on("GET", kFeedbackModules, Reply::ok(json::array{}));
    d.server.on("GET", u"/api/v1/feedback/5"_s, Reply::fail(u"Không tìm thấy"_s, 404));
    d.open();
    QTRY_VERIFY(d.shown(u"feedbackTable"_s));
    auto *table = d.shown<WebTable>(u"feedbackTable"_s);
    table->body()->setFocus();
    QTest::keyClick(table->body(), Qt::Key_Return);
    QTRY_VERIFY(d.shown(u"feedbackDetailDialog"_s));
    // The title comes from the list row, as the detail request fails; the dialog opens anyway and
    // the failure appears as a notice.
    QCOMPARE(d.shown<QLabel>(u"feedbackDetailTitle"_s)->text(), u"Không in được hóa đơn"_s);
    QTRY_COMPARE(noticeText(), u"Không tìm thấy"_s);
}

void FeedbackPageTest::untouchedFormSendsDefaults()
{
    FeedbackDesk d;
    d.server.on("GET", kFeedback, Reply::ok(json::array{}));
    d.server.on("GET", kFeedbackModules, Reply::ok(json::array{}));
    d.server.on("POST", kFeedback, Reply::ok(json::object{{"id", 9}}));
    d.open();
    QTRY_VERIFY(d.shown(u"feedbackTable"_s));
    d.click(u"newFeedback"_s);
    QTRY_VERIFY(d.shown(u"feedbackForm"_s));
    d.click(u"dialogCancel"_s);
    QTRY_VERIFY(!d.shown(u"feedbackForm"_s));
    // Lets pending events run once, so that a request wrongly started by the cancel would have a
    // chance to go out before the check.
    QTest::qWait(0);
    QVERIFY(d.server.requestsTo("POST", kFeedback).isEmpty());

    d.click(u"newFeedback"_s);
    QTRY_VERIFY(d.shown(u"feedbackForm"_s));
    // Saves without any input. The empty subject is sent as it is, so the form leaves it to the
    // server to refuse one.
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Đã gửi góp ý. Cảm ơn bạn — chúng tôi sẽ phản hồi sớm."_s);
    // The second request is the list being loaded again after the successful send.
    QTRY_COMPARE(d.server.requestsTo("GET", kFeedback).size(), 2);
    // The text as sent: the keys in their fixed order.
    QCOMPARE(d.server.requestsTo("POST", kFeedback)[0].bodyText(),
             uR"({"type":"bug","priority":"normal","module_slug":"","subject":"","message":"",)"
             uR"("page_url":""})"_s);
}

void FeedbackPageTest::chosenModuleAndTrimmedTexts()
{
    FeedbackDesk d;
    d.server.on("GET", kFeedback, Reply::ok(json::array{}));
    d.server.on("GET", kFeedbackModules,
                Reply::ok(json::array{json::object{{"slug", "pms"}, {"name", "Khách sạn"}},
                                      json::object{{"slug", "tour"}, {"name", "Tour"}}}));
    // The id cannot be read as a number, yet the send still counts as successful and the thank-you
    // notice appears.
    d.server.on("POST", kFeedback, Reply::ok(json::object{{"id", "x"}}));
    d.open();
    QTRY_VERIFY(d.shown(u"feedbackTable"_s));
    QTRY_COMPARE(d.server.requestsTo("GET", kFeedbackModules).size(), 1);
    // A recorded request does not mean its answer has been handled. The form is opened only after
    // that, so that its module box has both entries.
    QTRY_VERIFY(noAnswerOut(d.api));
    d.click(u"newFeedback"_s);
    QTRY_VERIFY(d.shown(u"feedbackModule"_s));
    auto *module = d.shown<QComboBox>(u"feedbackModule"_s);
    // The two modules and the general entry, which comes first and stands for no module.
    QCOMPARE(module->count(), 3);
    QCOMPARE(module->itemText(0), u"-- Chung (không thuộc module nào) --"_s);
    // An entry is labelled with name and slug, while the body below carries the slug alone.
    QCOMPARE(module->itemText(2), u"Tour (tour)"_s);
    chooseText(module, u"feedbackModule"_s, u"Tour (tour)"_s);
    chooseText(d.shown<QComboBox>(u"feedbackType"_s), u"feedbackType"_s, u"Câu hỏi"_s);
    chooseText(d.shown<QComboBox>(u"feedbackPriority"_s), u"feedbackPriority"_s, u"Khẩn cấp"_s);
    // The three texts have blanks or line breaks around them, and the body must carry them
    // trimmed: "  Giá tour " goes out as "Giá tour". The space inside stays.
    d.shown<QLineEdit>(u"feedbackSubject"_s)->setText(u"  Giá tour "_s);
    d.shown<QPlainTextEdit>(u"feedbackMessage"_s)->setPlainText(u"\n Sai giá \n"_s);
    d.shown<QLineEdit>(u"feedbackPageUrl"_s)->setText(u" /admin/tour "_s);
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(d.server.requestsTo("POST", kFeedback).size(), 1);
    QCOMPARE(d.server.requestsTo("POST", kFeedback)[0].bodyText(),
             uR"({"type":"question","priority":"urgent","module_slug":"tour",)"
             uR"("subject":"Giá tour","message":"Sai giá","page_url":"/admin/tour"})"_s);
    QTRY_COMPARE(noticeText(), u"Đã gửi góp ý. Cảm ơn bạn — chúng tôi sẽ phản hồi sớm."_s);
}

void FeedbackPageTest::refusedSendKeepsTheForm()
{
    FeedbackDesk d;
    d.server.on("GET", kFeedback, Reply::ok(json::array{}));
    d.server.on("GET", kFeedbackModules, Reply::ok(json::array{}));
    // The refusal comes from the server, so the form has already sent its request when it learns
    // of it.
    d.server.on("POST", kFeedback, Reply::fail(u"Tiêu đề là bắt buộc"_s));
    d.open();
    QTRY_VERIFY(d.shown(u"feedbackTable"_s));
    d.click(u"newFeedback"_s);
    QTRY_VERIFY(d.shown(u"feedbackSubject"_s));
    d.shown<QPlainTextEdit>(u"feedbackMessage"_s)->setPlainText(u"Nội dung"_s);
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Tiêu đề là bắt buộc"_s);
    // The form stays open with the typed message, so the user can correct it and send again.
    QVERIFY(d.shown(u"feedbackForm"_s));
    QCOMPARE(d.shown<QPlainTextEdit>(u"feedbackMessage"_s)->toPlainText(), u"Nội dung"_s);
    // Still only the opening request: the list is loaded again after a success, not after a
    // refusal.
    QCOMPARE(d.server.requestsTo("GET", kFeedback).size(), 1);
}

// The id may come as a number or as digits in a string, and both 42 and "42" give 42. A word or
// null gives nullopt and no exception, so a send that worked is not reported as failed because of
// its id.
void FeedbackPageTest::storeReadsTheId()
{
    struct Case {
        json::value id;
        std::optional<qint64> expected;
    };
    const QList<Case> cases{{json::value(42), 42},
                            {json::value("42"), 42},
                            {json::value("bốn"), std::nullopt},
                            {json::value(nullptr), std::nullopt}};
    for (const Case &c : cases) {
        // A fresh desk for each case keeps the scripted replies apart. The page is not opened, as
        // only the repository is used.
        FeedbackDesk d;
        d.server.on("POST", kFeedback, Reply::ok(json::object{{"id", c.id}}));
        json::object body;
        const std::optional<qint64> id = awaitTask(d.repo.store(body));
        QCOMPARE(id, c.expected);
    }
}

QTEST_MAIN(FeedbackPageTest)
#include "feedback_page_test.moc"
