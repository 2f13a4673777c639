/*
 * Qt Test cases for the survey results page and the list widget that shows free-text answers.
 * ResultsWindow scripts the results route, pushes the page and waits for it; the tests then
 * compare the visible texts, found by object name, with the JSON they supplied. In that JSON each
 * result pairs a question with optional counts, avg_rating or answers, and what is present decides
 * what its card shows. The last test needs no server and measures the list widget directly.
 */
#include "crm_test_fixture.h"

#include "core/desktop/navigation.h"
#include "modules/crm/records/crm_progress_bar.h"
#include "modules/crm/surveys/survey_answer_list.h"
#include "modules/crm/surveys/survey_results_page.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// The 6 must match the id given to SurveyResultsPage in ResultsWindow::opened, or the page would
// ask for a route that has no answer.
const QString kResults = u"/api/v1/crm/surveys/6/results"_s;

// The default of 0 makes a question optional, so its card must not show the "Bắt buộc" mark.
json::object question(const char *type, const char *text, json::value required = 0)
{
    return {{"question_type", type}, {"question_text", text}, {"is_required", std::move(required)}};
}

// Answers are numbered from one: countsOf({3, 1}) yields "Đáp án 1" with 3 and "Đáp án 2" with 1.
json::array countsOf(std::initializer_list<json::value> counts)
{
    json::array out;
    int n = 0;
    for (const json::value &c : counts) {
        json::object entry{{"answer", "Đáp án " + std::to_string(++n)}};
        // A null stands for a missing count: the key is left out instead of being written as null.
        if (!c.is_null())
            entry["count"] = c;
        out.push_back(std::move(entry));
    }
    return out;
}

struct ResultsWindow : CrmDetailWindow {
    explicit ResultsWindow(Reply reply)
    {
        // The route is scripted before the page is pushed, so the page's request finds its answer.
        server.on("GET", kResults, std::move(reply));
        runDetached(opened(first, repo));
        // When it fails, QTRY_VERIFY returns from the function around it, here just the lambda.
        // Construction then goes on, and page() may still be null.
        [this] { QTRY_VERIFY(page()); }();
    }
    // The coroutine holds repo by reference, so the repository must live for as long as the pushed
    // page is being handled.
    static QCoro::Task<> opened(QWidget *from, CrmRepository &repo)
    {
        co_await pushPage(from, new SurveyResultsPage(repo, 6));
    }
    // Looked up afresh on each call, so it turns null once the page has left the stack.
    // loadingThenTiles relies on that after Escape.
    SurveyResultsPage *page() const { return stack->findChild<SurveyResultsPage *>(); }
    // Searches the whole page unless a card is passed, which narrows the search to that card.
    QStringList texts(const QString &name, QWidget *in = nullptr) const
    {
        return visibleTexts(in ? in : page(), name);
    }
    // findChildren also returns hidden widgets, so the filter keeps the cards on screen.
    // whatEachTypeShows indexes this list in the order of the results.
    QList<QWidget *> cards() const
    {
        QList<QWidget *> out;
        for (QWidget *w : page()->findChildren<QWidget *>(u"questionCard"_s))
            if (w->isVisible())
                out << w;
        return out;
    }
};

} // namespace

class SurveysResultsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadingThenTiles();
    void failedLoadShowsTheMessage();
    void percents_data();
    void percents();
    void stars_data();
    void stars();
    void whatEachTypeShows();
    void serverTextStaysPlain();
    void answersWrapWithinTheColumn();
};

void SurveysResultsTest::loadingThenTiles()
{
    // The parts disagree on purpose: no responses, yet a result with counts, and a questions array
    // with two objects and a stray number. The anonymous flag arrives as the text "1".
    const json::object answer{
        {"survey",
         json::object{{"title", "Khảo sát hài lòng"}, {"status", "closed"}, {"is_anonymous", "1"}}},
        {"response_count", 0},
        {"questions", json::array{json::object{}, json::object{}, 3}},
        {"results", json::array{json::object{{"question", question("radio", "Kênh?", 1)},
                                             {"counts", countsOf({1, 1, 1})}}}}};
    ResultsWindow f(Reply::ok(answer).held());
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTRY_VERIFY(f.page()->findChild<QWidget *>(u"loadingSpinner"_s)->isVisible());
    f.server.release();
    // The middle tile is 2: the objects in the questions array are counted, not the stray 3 and
    // not the single entry in results.
    QTRY_COMPARE(f.texts(u"statValue"_s), (QStringList{u"0"_s, u"2"_s, u"Có"_s}));
    QCOMPARE(f.texts(u"statLabel"_s),
             (QStringList{u"Tổng phản hồi"_s, u"Câu hỏi"_s, u"Ẩn danh"_s}));
    QCOMPARE(f.page()->findChild<QLabel *>(u"recordTitle"_s)->text(),
             u"Kết quả: Khảo sát hài lòng"_s);
    QCOMPARE(f.page()->findChild<QLabel *>(u"surveyStatusBadge"_s)->text(), u"Đã đóng"_s);
    QCOMPARE(f.texts(u"noResponsesText"_s), QStringList{u"Chưa có phản hồi nào được gửi."_s});
    QCOMPARE(f.cards().size(), 1); // the question follows all the same
    QCOMPARE(f.texts(u"questionNumber"_s), QStringList{u"Q1"_s});
    QCOMPARE(f.texts(u"questionRequired"_s), QStringList{u"Bắt buộc"_s});
    // Each share is 1 of 3, or 33.3%, and is rounded by itself, so the figures add up to 99 and
    // are not evened out to 100.
    QCOMPARE(f.texts(u"surveyCountFigure"_s),
             (QStringList{u"1 (33%)"_s, u"1 (33%)"_s, u"1 (33%)"_s}));
    QTest::keyClick(f.page(), Qt::Key_Escape);
    QTRY_VERIFY(!f.page());
}

void SurveysResultsTest::failedLoadShowsTheMessage()
{
    ResultsWindow f(Reply::fail(u"Khảo sát không tồn tại"_s, 404));
    QTRY_COMPARE(f.texts(u"errorText"_s), QStringList{u"Khảo sát không tồn tại"_s});
    // With no survey loaded there is no title to append, so the bar shows the bare word.
    QCOMPARE(f.page()->findChild<QLabel *>(u"appBarTitle"_s)->text(), u"Kết quả"_s);
}

void SurveysResultsTest::percents_data()
{
    // The figures are the rounded texts and the shares the unrounded lengths of the bars, so the
    // two are checked apart.
    QTest::addColumn<QByteArray>("counts");
    QTest::addColumn<QStringList>("figures");
    QTest::addColumn<QList<double>>("shares");
    QTest::newRow("thirds") << QByteArray("[1,1,1]")
                            << QStringList{u"1 (33%)"_s, u"1 (33%)"_s, u"1 (33%)"_s}
                            << QList<double>{1 / 3.0, 1 / 3.0, 1 / 3.0};
    // Of 8 in total, 1 is 12.5% and 7 is 87.5%. Both round up, so the texts add up to 101 while
    // the bars keep 0.125 and 0.875.
    QTest::newRow("halves go up") << QByteArray("[1,7]") << QStringList{u"1 (13%)"_s, u"7 (88%)"_s}
                                  << QList<double>{0.125, 0.875};
    // A total of zero has to give zero shares, not a division by zero.
    QTest::newRow("all zero") << QByteArray("[0,0]") << QStringList{u"0 (0%)"_s, u"0 (0%)"_s}
                              << QList<double>{0, 0};
    QTest::newRow("counts missing") << QByteArray("[null,null]")
                                    << QStringList{u"0 (0%)"_s, u"0 (0%)"_s} << QList<double>{0, 0};
    // Several boxes can be ticked in one response, so the counts add up to 223 for 100 responses.
    // The shares are taken of that sum: 90 / 223 is 40.4%, shown as 40.
    QTest::newRow("checkbox over responses")
        << QByteArray("[90,37,74,22]")
        << QStringList{u"90 (40%)"_s, u"37 (17%)"_s, u"74 (33%)"_s, u"22 (10%)"_s}
        << QList<double>{90 / 223.0, 37 / 223.0, 74 / 223.0, 22 / 223.0};
}

void SurveysResultsTest::percents()
{
    QFETCH(QByteArray, counts);
    QFETCH(QStringList, figures);
    QFETCH(QList<double>, shares);
    json::array list;
    int n = 0;
    // The parsed value gets a name because the loop reads an array inside it; iterating over a
    // temporary could leave the loop with a destroyed array.
    const json::value parsed = parseJson(counts).value_or(json::array());
    for (const json::value &c : parsed.as_array()) {
        json::object entry{{"answer", "A" + std::to_string(++n)}};
        if (!c.is_null())
            entry["count"] = c;
        list.push_back(std::move(entry));
    }
    // The response count stays at 100 in each case, so a percentage taken of responses would be
    // caught: [1,1,1] would read 1% instead of 33%.
    const json::object answer{
        {"survey", json::object{{"title", "S"}}},
        {"response_count", 100},
        {"results", json::array{json::object{{"question", question("checkbox", "Dịch vụ?")},
                                             {"counts", list}}}}};
    ResultsWindow f(Reply::ok(answer));
    QTRY_COMPARE(f.texts(u"surveyCountFigure"_s), figures);
    QList<double> drawn;
    for (CrmProgressBar *bar : f.page()->findChildren<CrmProgressBar *>(u"surveyCountBar"_s))
        drawn << bar->share();
    QCOMPARE(drawn, shares);
}

void SurveysResultsTest::stars_data()
{
    // The text keeps the decimals it was given, with at least one, while the stars round to a
    // whole number: 4.25 reads "4.25 / 5" with 4 stars filled.
    QTest::addColumn<QByteArray>("average");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("filled");
    QTest::newRow("missing") << QByteArray("null") << u"0.0 / 5"_s << 0;
    QTest::newRow("whole") << QByteArray("4") << u"4.0 / 5"_s << 4;
    QTest::newRow("quarter") << QByteArray("4.25") << u"4.25 / 5"_s << 4;
    // The turning point lies at the half: 2.5 fills three stars, and 2.49 in the next row fills
    // two.
    QTest::newRow("half goes up") << QByteArray("2.5") << u"2.5 / 5"_s << 3;
    QTest::newRow("just below") << QByteArray("2.49") << u"2.49 / 5"_s << 2;
    QTest::newRow("as text") << QByteArray(R"("3.5")") << u"3.5 / 5"_s << 4;
    QTest::newRow("unreadable") << QByteArray(R"("n/a")") << u"0.0 / 5"_s << 0;
}

void SurveysResultsTest::stars()
{
    QFETCH(QByteArray, average);
    QFETCH(QString, text);
    QFETCH(int, filled);
    json::object entry{{"question", question("rating", "Hài lòng?")}};
    // The text "null" in the data means that avg_rating is left out, not that a JSON null is sent.
    if (average != "null")
        entry["avg_rating"] = *parseJson(average);
    const json::object answer{{"survey", json::object{{"title", "S"}}},
                              {"response_count", 3},
                              {"results", json::array{entry}}};
    ResultsWindow f(Reply::ok(answer));
    QTRY_COMPARE(f.texts(u"ratingAverage"_s), QStringList{text});
    QCOMPARE(f.page()->findChild<SurveyStars *>(u"surveyStars"_s)->filled(), filled);
    // A rating without counts or answers shows nothing else.
    QVERIFY(f.texts(u"noAnswersText"_s).isEmpty());
    QCOMPARE(f.texts(u"questionType"_s), QStringList{u"Đánh giá (1-5)"_s});
}

void SurveysResultsTest::whatEachTypeShows()
{
    // The number 5 among the strings must be listed as the text "5", and the line break in the
    // last answer must be kept.
    json::array answers{"Phòng sạch sẽ", 5, "Nhiều dòng\nthứ hai"};
    const json::object answer{
        {"survey", json::object{{"title", "S"}, {"is_anonymous", 0}}},
        {"response_count", 12},
        {"results",
         json::array{
             // a rating with counts: the average, then the spread
             json::object{{"question", question("rating", "Điểm?")},
                          {"avg_rating", 4},
                          {"counts", countsOf({3, 1})}},
             // a text question with counts: only the spread
             json::object{{"question", question("text", "Tên?")},
                          {"counts", countsOf({2})},
                          {"answers", json::array{"không hiện"}}},
             // free text
             json::object{{"question", question("textarea", "Góp ý?")}, {"answers", answers}},
             // nothing yet
             json::object{{"question", question("select", "Chọn?")}},
             // a type outside the table
             json::object{{"question", question("date", "Ngày?")}, {"counts", countsOf({4})}}}}};
    ResultsWindow f(Reply::ok(answer));
    QTRY_COMPARE(f.cards().size(), 5);
    const QList<QWidget *> cards = f.cards();
    QCOMPARE(f.texts(u"statValue"_s).last(), u"Không"_s);
    // Known types get a Vietnamese label. The type "date" has none here, so its raw name is shown,
    // and its counts are still drawn.
    QCOMPARE(f.texts(u"questionType"_s),
             (QStringList{u"Đánh giá (1-5)"_s, u"Văn bản ngắn"_s, u"Văn bản dài"_s,
                          u"Danh sách chọn"_s, u"date"_s}));
    QCOMPARE(f.texts(u"ratingAverage"_s, cards[0]), QStringList{u"4.0 / 5"_s});
    // The counts 3 and 1 make 4 in total, hence 75% and 25%.
    QCOMPARE(f.texts(u"surveyCountFigure"_s, cards[0]), (QStringList{u"3 (75%)"_s, u"1 (25%)"_s}));
    QCOMPARE(f.texts(u"surveyCountFigure"_s, cards[1]), QStringList{u"2 (100%)"_s});
    // This question came with both counts and answers. The counts take precedence, so no answer
    // list may exist in its card.
    QVERIFY(!cards[1]->findChild<SurveyAnswerList *>());
    auto *list = cards[2]->findChild<SurveyAnswerList *>();
    QVERIFY(list);
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->answerText(0), u"Phòng sạch sẽ"_s);
    QCOMPARE(list->answerText(1), u"5"_s);
    QCOMPARE(list->answerText(2), u"Nhiều dòng\nthứ hai"_s);
    // The index starts at zero and the number shown at one, with two spaces after the dot.
    QCOMPARE(SurveyAnswerList::numberText(0), u"1.  "_s);
    // Two lines take more room than one.
    QVERIFY(list->height() > 3 * list->fontMetrics().height());
    QCOMPARE(f.texts(u"noAnswersText"_s, cards[3]), QStringList{u"Chưa có câu trả lời"_s});
    QCOMPARE(f.texts(u"surveyCountFigure"_s, cards[4]), QStringList{u"4 (100%)"_s});
    QVERIFY(f.texts(u"noResponsesText"_s).isEmpty());
    QVERIFY(f.texts(u"questionRequired"_s).isEmpty());
}

void SurveysResultsTest::serverTextStaysPlain()
{
    const json::object answer{
        {"survey", json::object{{"title", "<b>Đậm</b>"}, {"is_anonymous", true}}},
        {"response_count", 1},
        {"results",
         json::array{json::object{
             {"question", question("radio", "<i>Câu</i> & hỏi")},
             {"counts", json::array{json::object{{"answer", "<u>A</u>"}, {"count", 1}}}}}}}};
    ResultsWindow f(Reply::ok(answer));
    QTRY_COMPARE(f.texts(u"questionText"_s), QStringList{u"<i>Câu</i> & hỏi"_s});
    // text() returns the tags unchanged whatever the format, so the format is checked as well.
    // With automatic detection a label would render them as markup.
    for (QLabel *l : f.page()->findChildren<QLabel *>(u"questionText"_s))
        QCOMPARE(l->textFormat(), Qt::PlainText);
    QCOMPARE(f.page()->findChild<QLabel *>(u"surveyCountAnswer"_s)->text(), u"<u>A</u>"_s);
    QCOMPARE(f.page()->findChild<QLabel *>(u"surveyCountAnswer"_s)->textFormat(), Qt::PlainText);
    QCOMPARE(f.page()->findChild<QLabel *>(u"recordTitle"_s)->text(), u"Kết quả: <b>Đậm</b>"_s);
    QCOMPARE(f.texts(u"statValue"_s).last(), u"Có"_s); // true as the form sends it
}

void SurveysResultsTest::answersWrapWithinTheColumn()
{
    // With no space to break at, this word can be wrapped only between letters.
    const QString longWord(300, u'x');
    SurveyAnswerList list({u"một hai ba bốn năm sáu bảy tám chín mười"_s, u"dòng một\ndòng hai"_s,
                           QString(), longWord, u"a\n\nb"_s});
    // The width is measured from the font, not fixed in pixels, so that about four words fit
    // beside the number. The ten words of the first answer then need three lines or more.
    list.resize(list.fontMetrics().horizontalAdvance(u"99.  một hai ba bốn"_s) + 8, 10);
    // The height depends on the width, so it is set in a second step; the 10 above is just a
    // placeholder.
    list.resize(list.width(), list.heightForWidth(list.width()));
    const QStringList wrapped = list.lines(0);
    QVERIFY(wrapped.size() >= 3);
    QCOMPARE(wrapped.join(u' '), u"một hai ba bốn năm sáu bảy tám chín mười"_s);
    QCOMPARE(list.lines(1), (QStringList{u"dòng một"_s, u"dòng hai"_s}));
    // An empty answer still takes one empty line, so it keeps its numbered place in the list.
    QCOMPARE(list.lines(2), QStringList{QString()});
    // A word wider than the column is cut by letters, nothing lost.
    const QStringList cut = list.lines(3);
    QVERIFY(cut.size() > 1);
    QCOMPARE(cut.join(QString()), longWord);
    // Two breaks in a row leave a blank line between the letters, and it must not be dropped.
    QCOMPARE(list.lines(4), (QStringList{u"a"_s, QString(), u"b"_s}));
    // Wider, fewer lines and a lower height.
    const int narrow = list.heightForWidth(list.width());
    QVERIFY(list.heightForWidth(list.width() * 4) < narrow);
}

QTEST_MAIN(SurveysResultsTest)
#include "surveys_results_test.moc"
