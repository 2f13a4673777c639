// The survey results page with 20 questions and 20,000 free-text answers of one to five lines,
// in a 1366 × 768 window: the answer's bytes over loopback to the first painted frame, one
// repaint while scrolling, and the resident memory it takes beyond the same page without
// answers.
//
//   build/default/bench/survey_results_bench

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/surveys/survey_answer_list.h"
#include "modules/crm/surveys/survey_results_page.h"
#include "support/test_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kResultsBenchQuestions = 20;
constexpr int kResultsBenchAnswers = 20000;

json::object surveyResultsBenchAnswer(bool withAnswers)
{
    const char *const lines[] = {
        "Phòng sạch sẽ, nhân viên lễ tân thân thiện và hỗ trợ nhiệt tình khi tôi cần đổi phòng.",
        "Bữa sáng phong phú nhưng khu vực buffet hơi đông vào lúc 8 giờ sáng cuối tuần.",
        "Hồ bơi trên tầng thượng có view đẹp, tuy nhiên khăn tắm hết sớm vào buổi chiều.",
        "Wifi ở các phòng cuối hành lang tầng 7 yếu, tôi phải ra sảnh để họp trực tuyến.",
        "Rất hài lòng, gia đình tôi sẽ quay lại vào mùa hè năm sau và giới thiệu bạn bè."};
    json::array questions;
    json::array results;
    for (int q = 0; q < kResultsBenchQuestions; ++q) {
        json::object question{{"question_type", "textarea"},
                              {"question_text", "Góp ý số " + std::to_string(q + 1) +
                                                    " để chúng tôi phục vụ tốt hơn?"},
                              {"is_required", q % 3 == 0 ? 1 : 0}};
        json::array answers;
        if (withAnswers)
            for (int a = 0; a < kResultsBenchAnswers / kResultsBenchQuestions; ++a) {
                std::string text;
                for (int l = 0; l <= (a + q) % 5; ++l) {
                    if (l)
                        text += '\n';
                    text += lines[(a + l) % 5];
                }
                answers.push_back(json::string(text));
            }
        questions.push_back(question);
        results.push_back(json::object{
            {"question", question}, {"counts", json::array()}, {"answers", std::move(answers)}});
    }
    return {{"survey", json::object{{"title", "Khảo sát hài lòng khách lưu trú"},
                                    {"status", "active"},
                                    {"is_anonymous", 1}}},
            {"response_count", kResultsBenchAnswers},
            {"questions", std::move(questions)},
            {"results", std::move(results)}};
}

QCoro::Task<bool> surveyResultsBenchNoRefresh()
{
    co_return false;
}

QCoro::Task<> surveyResultsBenchPush(QWidget *from, QWidget *page)
{
    co_await pushPage(from, page);
}

void surveyResultsBenchWait(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
}

double surveyResultsBenchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double surveyResultsBenchRssMiB()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0
                             : 0;
}

struct SurveyResultsBenchRun {
    double firstPaintMs = 0;
    double rssMiB = 0;
    std::vector<double> scrollMs;
};

SurveyResultsBenchRun surveyResultsBenchOnce(PageStack &stack, QWidget *first, CrmRepository &repo,
                                             bool withAnswers)
{
    SurveyResultsBenchRun run;
    QElapsedTimer clock;
    clock.start();
    auto *page = new SurveyResultsPage(repo, withAnswers ? 1 : 2);
    runDetached(surveyResultsBenchPush(first, page));
    surveyResultsBenchWait([&] {
        return page->findChildren<QWidget *>(u"questionCard"_s).size() == kResultsBenchQuestions;
    });
    stack.window()->repaint();
    run.firstPaintMs = double(clock.nsecsElapsed()) / 1e6;
    run.rssMiB = surveyResultsBenchRssMiB();
    auto *scroll = page->findChild<QScrollArea *>(u"detailScroll"_s);
    QScrollBar *bar = scroll->verticalScrollBar();
    for (int step = 1; step <= 40; ++step) {
        QElapsedTimer frame;
        frame.start();
        bar->setValue(bar->maximum() * step / 41);
        stack.window()->repaint();
        run.scrollMs.push_back(double(frame.nsecsElapsed()) / 1e6);
    }
    closePage(page);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestServer server;
    server.on("GET", u"/api/v1/crm/surveys/1/results"_s, Reply::ok(surveyResultsBenchAnswer(true)));
    server.on("GET", u"/api/v1/crm/surveys/2/results"_s,
              Reply::ok(surveyResultsBenchAnswer(false)));
    ApiClient api(
        server.baseUrl(), [] { return QString(); }, [] { return surveyResultsBenchNoRefresh(); });
    CrmRepository repo(api);
    PageStack stack;
    stack.resize(1366, 768);
    stack.show();
    auto *first = new QWidget;
    stack.setFirstPage(first);

    // The page without answers first: what the answers add is measured beyond it.
    const SurveyResultsBenchRun empty = surveyResultsBenchOnce(stack, first, repo, false);
    std::vector<double> firstPaint, scroll;
    double rss = 0;
    for (int run = 0; run < 5; ++run) {
        const SurveyResultsBenchRun full = surveyResultsBenchOnce(stack, first, repo, true);
        firstPaint.push_back(full.firstPaintMs);
        scroll.insert(scroll.end(), full.scrollMs.begin(), full.scrollMs.end());
        rss = std::max(rss, full.rssMiB);
    }
    std::printf("survey results, %d questions, %d answers: first paint median %.1f ms (worst "
                "%.1f); scroll repaint median %.2f ms (worst %.2f); resident %.1f MiB, %.1f MiB "
                "beyond the page without answers (%.1f MiB)\n",
                kResultsBenchQuestions, kResultsBenchAnswers, surveyResultsBenchMedian(firstPaint),
                *std::max_element(firstPaint.begin(), firstPaint.end()),
                surveyResultsBenchMedian(scroll), *std::max_element(scroll.begin(), scroll.end()),
                rss, rss - empty.rssMiB, empty.rssMiB);
    return 0;
}
