/*
 * Drives the documentation page and its four tabs against a test server and checks what it asks
 * for, shows and sends. A test sets replies on the server of a DocDesk, opens the page at a tab,
 * with a list of rights where these matter, and finds widgets by their object names. Replies set
 * for the same method and path are used up in the order they were set, so a failure followed by a
 * success plays out a retry. Answers come through the event loop, so what follows from a request
 * is awaited with the QTRY_ macros before plain checks are made.
 */
#include "doc_test_fixture.h"

#include "support/client_wait.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace doctest;

namespace {

// Untidy on purpose: a bare 7 among the articles, an article with an empty excerpt, and a second
// group whose category is a string and which has no articles. That leaves two groups and two
// readable rows.
json::value docGuides()
{
    return testjson::parsed(R"([
        {"category":{"name":"Lễ tân"},"articles":[
            {"title":"Nhận phòng cho khách đoàn","excerpt":"Các bước nhận phòng","slug":"nhan-phong-doan"},
            7,
            {"title":"Trả phòng","excerpt":"","slug":"tra-phong"}]},
        {"category":"x"}])");
}

json::value docCategories()
{
    return testjson::parsed(R"([{"id":1,"name":"Lễ tân","slug":"le-tan","article_count":4},
                                {"id":2,"name":"Buồng phòng","slug":"buong-phong","article_count":2}])");
}

// The two records differ where the article dialog is sensitive: is_published is the string "1" in
// one and the number 2 in the other, and article 6 has no content, excerpt or sort order.
json::value docArticles()
{
    return testjson::parsed(R"([
        {"id":5,"title":"Quy trình check-in","category_id":1,"category_name":"Lễ tân","views":120,"is_published":"1","content":"A"},
        {"id":6,"title":"Nháp","category_id":2,"category_name":"Buồng phòng","views":0,"is_published":2}])");
}

} // namespace

// Each test makes its own DocDesk, so replies and request counts start afresh and no test depends
// on another.
class DocPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openingLoadsOnlyItsTab_data();
    void openingLoadsOnlyItsTab();
    void tabsLoadOnceAndFailuresStay();
    void guidesTab();
    void guideReader();
    void dashboardFigures();
    void articleRowsFollowRights();
    void categoryDialog();
    void articleDialogAwaitsCategories();
    void deleteArticleAsksThenReloads();
};

void DocPageTest::openingLoadsOnlyItsTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("path");
    // The tabs are 0 to 3. -1 and 9 lie outside and are brought to the nearest end, so they load
    // the guides and the articles.
    QTest::newRow("below") << -1 << kGuidesPath;
    QTest::newRow("dashboard") << 1 << kDashboardPath;
    QTest::newRow("categories") << 2 << kCategoriesPath;
    QTest::newRow("above") << 9 << kArticlesPath;
}

void DocPageTest::openingLoadsOnlyItsTab()
{
    QFETCH(int, tab);
    QFETCH(QString, path);
    DocDesk d;
    // A reply is set for the expected path alone.
    d.server.on("GET", path, Reply::ok());
    d.open(tab);
    QTRY_COMPARE(d.server.requests().size(), 1);
    QTRY_VERIFY(!d.loading());
    QCOMPARE(d.server.requests().first().path, path);
    // qBound gives 0 for -1 and 3 for 9, and leaves 1 and 2 as they are.
    QCOMPARE(d.page->frame()->current(), qBound(0, tab, 3));
}

void DocPageTest::tabsLoadOnceAndFailuresStay()
{
    DocDesk d;
    // For each path the failure is set before the success, so the first visit fails and the next
    // request gets the data.
    d.server.on("GET", kCategoriesPath, Reply::fail(u"Lỗi một"_s, 500));
    d.server.on("GET", kGuidesPath, Reply::fail(u"Lỗi hai"_s, 500));
    d.server.on("GET", kGuidesPath, Reply::ok(docGuides()));
    d.server.on("GET", kCategoriesPath, Reply::ok(docCategories()));
    d.open(2);
    // A list's failure is in its own card with "Thử lại"; its add button stays.
    QTRY_COMPARE(d.text(u"errorText"_s), u"Lỗi một"_s);
    QVERIFY(d.errorLine().isEmpty());
    QVERIFY(d.shown(u"addCategory"_s));
    // Unlike the list, the guides tab reports its failure in the page's own error line, and the
    // page still counts as loading afterwards.
    d.page->frame()->setCurrent(0);
    QTRY_COMPARE(d.errorLine(), u"Lỗi hai"_s);
    QVERIFY(d.loading());
    // Shown again, the list keeps its failure until "Thử lại"; a failed guides tab asks again;
    // a loaded tab does not.
    d.page->frame()->setCurrent(2);
    QTRY_VERIFY(d.shown(u"retryButton"_s));
    // Coming back to the failed list has sent nothing: the count is still the one from the first
    // visit.
    QCOMPARE(d.count("GET", kCategoriesPath), 1);
    d.click(u"retryButton"_s);
    QTRY_VERIFY(d.shown(u"categoriesTable"_s));
    d.page->frame()->setCurrent(0);
    QTRY_VERIFY(d.shown(u"guideGroup"_s));
    d.page->frame()->setCurrent(2);
    QTRY_VERIFY(d.shown(u"categoriesTable"_s));
    // Two requests per path: the failed one and the one that loaded. The last visit to the
    // categories added none.
    QCOMPARE(d.count("GET", kCategoriesPath), 2);
    QCOMPARE(d.count("GET", kGuidesPath), 2);
    // The guides have loaded by now, yet the error line still holds the text of their earlier
    // failure.
    QCOMPARE(d.errorLine(), u"Lỗi hai"_s);
}

void DocPageTest::guidesTab()
{
    {
        DocDesk d;
        d.server.on("GET", kGuidesPath, Reply::ok(docGuides()));
        d.open(0);
        QTRY_COMPARE(d.shownCount(u"guideGroup"_s), 2);
        // The second group has no readable category or articles: a bare card.
        QCOMPARE(d.shownCount(u"guideRow"_s), 2);
        QCOMPARE(d.text(u"guideRowTitle"_s), u"Nhận phòng cho khách đoàn"_s);
        // The second article's excerpt is empty, so its row has no excerpt label at all, not a
        // blank one.
        QCOMPARE(d.shownCount(u"guideRowExcerpt"_s), 1);
        QCOMPARE(d.shown(u"guideRowExcerpt"_s)->accessibleName(), u"Các bước nhận phòng"_s);
    }
    {
        DocDesk d;
        d.server.on("GET", kGuidesPath, Reply::ok(json::array{}));
        d.open(0);
        QTRY_COMPARE(d.text(u"guidesEmpty"_s), u"Chưa có hướng dẫn nào."_s);
    }
    {
        // Without the right: the text, although the guides are still asked for.
        DocDesk d;
        d.server.on("GET", kGuidesPath, Reply::ok(docGuides()));
        // The empty list stands for a user without any rights.
        d.open(0, {});
        QTRY_COMPARE(d.count("GET", kGuidesPath), 1);
        QTRY_COMPARE(d.text(u"noPermission"_s), u"Bạn không có quyền xem tài liệu."_s);
        QCOMPARE(d.shownCount(u"guideRow"_s), 0);
    }
}

// Follows a guide from its row to the reader: the slug of the clicked row makes the path of the
// fetch, and the dialog opens once the answer is in.
void DocPageTest::guideReader()
{
    DocDesk d;
    d.server.on("GET", kGuidesPath, Reply::ok(docGuides()));
    d.server.on(
        "GET", u"/api/v1/doc/guides/nhan-phong-doan"_s,
        Reply::ok(testjson::parsed(
            R"({"title":"Nhận phòng cho khách đoàn","content":"<b>Bước 1</b>\nKiểm tra"})")));
    d.server.on("GET", u"/api/v1/doc/guides/tra-phong"_s, Reply::fail(u"Không tìm thấy"_s, 404));
    d.open(0);
    QTRY_VERIFY(d.shown(u"guideRow"_s));
    QTest::mouseClick(d.shown(u"guideRow"_s), Qt::LeftButton);
    QTRY_VERIFY(d.dialog(u"guideReader"_s));
    auto *content = d.dialog(u"guideReader"_s)->findChild<QLabel *>(u"guideContent"_s);
    // Plain text keeps the "<b>" from the server visible as characters; with a rich or automatic
    // format it would be taken as markup.
    QCOMPARE(content->textFormat(), Qt::PlainText);
    QCOMPARE(content->text(), u"<b>Bước 1</b>\nKiểm tra"_s);
    QCOMPARE(d.dialog(u"guideReader"_s)->findChild<QWidget *>(u"guideScroll"_s)->width(), 640);
    d.click(u"guideClose"_s);
    QTRY_VERIFY(!d.dialog(u"guideReader"_s));
    // A failed fetch: the error notice, no dialog.
    QTest::mouseClick(d.shown(u"guideRow"_s, 1), Qt::LeftButton);
    // Waiting for the notice first shows that the failed answer has been handled, so the missing
    // dialog below is a result and not just early.
    QTRY_COMPARE(noticeText(), u"Không tìm thấy"_s);
    QVERIFY(noticeIsError());
    QVERIFY(!d.dialog(u"guideReader"_s));

    // An answer after the page closed opens nothing.
    DocDesk late;
    late.server.on("GET", kGuidesPath, Reply::ok(docGuides()));
    // The held reply keeps the request open until release(), which leaves time to remove the page
    // in between.
    late.server.on("GET", u"/api/v1/doc/guides/nhan-phong-doan"_s,
                   Reply::ok(json::object{{"title", "X"}}).held());
    late.open(0);
    QTRY_VERIFY(late.shown(u"guideRow"_s));
    QTest::mouseClick(late.shown(u"guideRow"_s), Qt::LeftButton);
    // The request must have reached the server before the page is deleted; otherwise there would
    // be no late answer to test.
    QTRY_COMPARE(late.server.heldAnswers(), 1);
    delete late.page;
    late.server.release();
    // Without this wait the window could have no dialog simply because the answer had not arrived
    // yet. The window outlives the page, so it can still be searched.
    QTRY_VERIFY(noAnswerOut(late.api));
    QVERIFY(late.window.findChildren<QDialog *>().isEmpty());
}

// Covers figures in uneven form: a number is shown as text, the string "3.400" as it came, and the
// missing totalCategories as 0.
void DocPageTest::dashboardFigures()
{
    DocDesk d;
    d.server.on("GET", kDashboardPath,
                Reply::ok(testjson::parsed(R"({"totalArticles":12,"totalViews":"3.400",
                    "recentArticles":[{"title":"Mới","category_name":"Lễ tân"},5],
                    "topViewed":[{"title":"Nhiều","category_name":"Lễ tân","views":900}]})")));
    d.open(1);
    QTRY_COMPARE(d.text(u"totalArticles"_s), u"12"_s);
    QCOMPARE(d.text(u"totalCategories"_s), u"0"_s);
    QCOMPARE(d.text(u"totalViews"_s), u"3.400"_s);
    // One readable title in each list makes two; the 5 among the recent articles is skipped. Just
    // the top-viewed line has a view count.
    QCOMPARE(d.shownCount(u"articleLineTitle"_s), 2);
    QCOMPARE(d.shownCount(u"articleLineViews"_s), 1);
    QCOMPARE(d.text(u"articleLineViews"_s), u"900 lượt xem"_s);
    QCOMPARE(d.shownCount(u"articleListEmpty"_s), 0);
}

void DocPageTest::articleRowsFollowRights()
{
    // edits and deletes are the numbers of such buttons over both rows, and add tells whether the
    // add button is shown.
    struct Case {
        QStringList rights;
        int edits, deletes;
        bool add;
    };
    // With two articles a right gives two buttons or none. The last case has delete without edit,
    // which shows that each button follows its own right.
    const QList<Case> cases{{kAllDocRights, 2, 2, true},
                            {{u"doc.articles.view"_s}, 0, 0, false},
                            {{u"doc.articles.view"_s, u"doc.articles.delete"_s}, 0, 2, false}};
    for (const Case &c : cases) {
        DocDesk d;
        d.server.on("GET", kArticlesPath, Reply::ok(docArticles()));
        d.open(3, c.rights);
        QTRY_VERIFY(d.shown(u"articlesTable"_s));
        QCOMPARE(d.shownCount(u"editArticle"_s), c.edits);
        QCOMPARE(d.shownCount(u"deleteArticle"_s), c.deletes);
        QCOMPARE(d.shown(u"addArticle"_s) != nullptr, c.add);
    }
    // The categories tab needs its right.
    DocDesk none;
    none.server.on("GET", kCategoriesPath, Reply::ok(docCategories()));
    none.open(2, {u"doc.articles.view"_s});
    QTRY_COMPARE(none.text(u"noPermission"_s), u"Bạn không có quyền quản lý danh mục."_s);
}

// Takes the form through a blank name, a refusal by the server and a success, then opens it for a
// record without an id.
void DocPageTest::categoryDialog()
{
    DocDesk d;
    d.server.on("GET", kCategoriesPath, Reply::ok(docCategories()));
    // The first POST is refused and the second accepted. The second GET reply is for the reload
    // after saving.
    d.server.on("POST", kCategoriesPath, Reply::fail(u"Tên đã có"_s));
    d.server.on("POST", kCategoriesPath, Reply::ok());
    d.server.on("GET", kCategoriesPath, Reply::ok(docCategories()));
    d.open(2);
    QTRY_VERIFY(d.shown(u"addCategory"_s));
    d.click(u"addCategory"_s);
    QTRY_VERIFY(d.dialog(u"categoryDialog"_s));
    QDialog *dialog = d.dialog(u"categoryDialog"_s);
    auto *name = dialog->findChild<QLineEdit *>(u"categoryName"_s);
    auto *sort = dialog->findChild<QLineEdit *>(u"sortOrder"_s);
    QCOMPARE(sort->text(), u"0"_s);
    // Blank: refused before any request, input kept.
    typeKeys(name, u"   "_s);
    d.click(u"dialogSave"_s);
    QTRY_VERIFY(d.shown(u"requiredError"_s));
    QCOMPARE(d.shown<QLabel>(u"requiredError"_s)->text(), u"Bắt buộc"_s);
    QCOMPARE(d.count("POST", kCategoriesPath), 0);
    QCOMPARE(name->text(), u"   "_s);
    // Refused by the server: the red line, the values stay, "Lưu" works again.
    name->setText(u"  Kế toán "_s);
    // Text that is no number is sent as sort_order 0.
    sort->setText(u"abc"_s);
    dialog->findChild<QPlainTextEdit *>(u"categoryDescription"_s)->setPlainText(u" Sổ sách \n"_s);
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(d.text(u"formError"_s), u"Tên đã có"_s);
    // The field keeps its spaces although the name was sent trimmed: cleaning is done on what is
    // sent, not on what was typed.
    QCOMPARE(name->text(), u"  Kế toán "_s);
    const RecordedRequest sent = d.server.requestsTo("POST", kCategoriesPath).first();
    // Compared as text, so the order of the members and the number form of sort_order count too.
    QCOMPARE(sent.bodyText(), uR"({"name":"Kế toán","description":"Sổ sách","sort_order":0})"_s);
    d.click(u"dialogSave"_s);
    QTRY_VERIFY(!d.dialog(u"categoryDialog"_s));
    // Saving loads the list anew: one GET from opening the tab and one after the accepted POST.
    QTRY_COMPARE(d.count("GET", kCategoriesPath), 2);

    // An edit whose record has no readable id is refused, nothing is sent.
    runDetached(d.page->_categoryForm(json::object{{"name", "Lễ tân"}}));
    QTRY_VERIFY(d.dialog(u"categoryDialog"_s));
    QCOMPARE(d.dialog(u"categoryDialog"_s)->findChild<QLineEdit *>(u"categoryName"_s)->text(),
             u"Lễ tân"_s);
    d.click(u"dialogSave"_s);
    QTRY_VERIFY(d.shown(u"formError"_s));
    // Still the two saves from above, so the record without an id was not sent as a new category
    // either. The next check rules out an edit under id 0.
    QCOMPARE(d.count("POST", kCategoriesPath), 2);
    QCOMPARE(d.server.requestsTo("PUT", u"/api/v1/doc/categories/0"_s).size(), 0);
}

void DocPageTest::articleDialogAwaitsCategories()
{
    DocDesk d;
    d.server.on("GET", kArticlesPath, Reply::ok(docArticles()));
    d.server.on("GET", kCategoriesPath, Reply::ok(docCategories()).held());
    d.server.on("PUT", u"/api/v1/doc/articles/6"_s, Reply::ok());
    d.server.on("GET", kArticlesPath, Reply::ok(docArticles()));
    d.open(3);
    QTRY_VERIFY(d.shown(u"editArticle"_s, 1));
    // Index 1 is the second row, article 6 in category 2.
    d.click(u"editArticle"_s, 1);
    QTRY_COMPARE(d.server.heldAnswers(), 1);
    // The held categories have not arrived, and the dialog waits for them instead of opening with
    // an empty list.
    QVERIFY(!d.dialog(u"articleDialog"_s));
    d.server.release();
    QTRY_VERIFY(d.dialog(u"articleDialog"_s));
    QCOMPARE(d.count("GET", kCategoriesPath), 1);
    QDialog *dialog = d.dialog(u"articleDialog"_s);
    auto *category = dialog->findChild<QComboBox *>(u"articleCategory"_s);
    // Two categories and one more entry at index 0, which is sent as category_id 0 when chosen
    // below. The article's category 2 is preselected.
    QCOMPARE(category->count(), 3);
    QCOMPARE(category->currentText(), u"Buồng phòng"_s);
    // Published as 2 starts cleared.
    QVERIFY(!dialog->findChild<QCheckBox *>(u"articlePublished"_s)->isChecked());
    category->setCurrentIndex(0);
    dialog->findChild<QLineEdit *>(u"articleTitle"_s)->setText(u"  Dọn phòng  "_s);
    // The line breaks and the leading space come back in the body below: content is sent as typed,
    // while the title is trimmed.
    dialog->findChild<QPlainTextEdit *>(u"articleContent"_s)->setPlainText(u"\n Bước 1\n\n"_s);
    dialog->findChild<QCheckBox *>(u"articlePublished"_s)->setChecked(true);
    d.click(u"dialogSave"_s);
    QTRY_VERIFY(!d.dialog(u"articleDialog"_s));
    const RecordedRequest sent = d.server.requestsTo("PUT", u"/api/v1/doc/articles/6"_s).first();
    QCOMPARE(
        sent.bodyText(),
        uR"({"title":"Dọn phòng","category_id":0,"content":"\u000a Bước 1\u000a\u000a","excerpt":"","sort_order":0,"is_published":1})"_s);
    // Saving reloads the articles but not the categories.
    QTRY_COMPARE(d.count("GET", kArticlesPath), 2);
    QCOMPARE(d.count("GET", kCategoriesPath), 1);
}

void DocPageTest::deleteArticleAsksThenReloads()
{
    DocDesk d;
    d.server.on("GET", kArticlesPath, Reply::ok(docArticles()));
    // The first confirmed delete is refused and the second accepted, so the refusal can be checked
    // with the rows still in place.
    d.server.on("DELETE", u"/api/v1/doc/articles/5"_s, Reply::fail(u"Đang dùng"_s));
    d.server.on("DELETE", u"/api/v1/doc/articles/5"_s, Reply::ok());
    d.server.on("GET", kArticlesPath, Reply::ok(json::array{}));
    d.open(3);
    QTRY_VERIFY(d.shown(u"deleteArticle"_s));
    d.click(u"deleteArticle"_s);
    QTRY_VERIFY(d.dialog(u"confirmDialog"_s));
    d.click(u"confirmNo"_s);
    QTRY_VERIFY(!d.dialog(u"confirmDialog"_s));
    // Answering no closes the dialog and sends nothing, so the refusal set above is still unused.
    QCOMPARE(d.count("DELETE", u"/api/v1/doc/articles/5"_s), 0);
    d.click(u"deleteArticle"_s);
    QTRY_VERIFY(d.dialog(u"confirmDialog"_s));
    d.click(u"confirmYes"_s);
    QTRY_COMPARE(noticeText(), u"Đang dùng"_s);
    // A refused delete shows its notice without a reload, and the row stays there to be tried
    // again.
    QCOMPARE(d.count("GET", kArticlesPath), 1);
    d.click(u"deleteArticle"_s);
    QTRY_VERIFY(d.dialog(u"confirmDialog"_s));
    d.click(u"confirmYes"_s);
    QTRY_COMPARE(d.count("GET", kArticlesPath), 2);
    // Both conditions stand in one wait: the table has to be shown, and with no row left to
    // delete. An empty list still shows the table.
    QTRY_VERIFY(d.shownCount(u"deleteArticle"_s) == 0 && d.shown(u"articlesTable"_s));
}

// The page is made of widgets, so this needs the full application and not the guiless one.
QTEST_MAIN(DocPageTest)
#include "doc_page_test.moc"
