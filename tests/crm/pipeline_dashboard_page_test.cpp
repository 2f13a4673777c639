/*
 * Shows the pipeline dashboard with scripted server answers and checks the figures, stage bars,
 * funnel and activities it draws from them. DashboardFixture registers the answer, creates the
 * page and waits until cards or an error text appear, so tests can read widgets as soon as it is
 * built. Nothing is written to the server, and a different answer needs a new fixture, which is
 * why some tests build several.
 */
#include "crm_test_fixture.h"

#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "modules/crm/pipeline/dashboard/pipeline_dashboard_page.h"
#include "modules/crm/pipeline/pipeline_bars.h"

using namespace Qt::StringLiterals;
using namespace crmtest;

// Declared ahead of the data: moc does not read escapes inside raw strings.
class PipelineDashboardPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void barFractions_data();
    void barFractions();
    void stageColours_data();
    void stageColours();
    void figuresAndFunnel();
    void activitiesAndEmptyLists();
};

namespace {

const QString kDashboard = u"/api/v1/crm/pipeline/dashboard"_s;

// The gaps are deliberate: one stage has no total_value, another has it as a string and a colour
// without "#", the won value has a fraction, and the second activity has neither a lead nor a time
// of day.
json::object dashboardAnswer()
{
    return parseJson(R"({
      "total_leads": 60, "pipeline_value": 1250000000, "won_value_month": 185000000.4,
      "conversion_rate": 12, "open_count": 41, "won_count": 11, "lost_count": 8,
      "avg_conversion_days": 3.27,
      "leads_by_stage": [{"name": "Mới", "color": "#17a2b8", "count": 5, "total_value": 45000000},
                         {"name": "Báo giá", "color": "#FFC107", "count": 10},
                         {"name": "Chốt", "color": "28a745", "count": 20, "total_value": "1000"}],
      "recent_activities": [
        {"type": "call", "subject": "Gọi điện tư vấn", "lead_name": "Đoàn Sao Việt",
         "created_at": "2026-12-14 16:15:00"},
        {"type": "email", "subject": "Gửi báo giá", "created_at": "2026-12-12"}
      ]
    })")
        ->as_object();
}

struct DashboardFixture : CrmWindow {
    explicit DashboardFixture(Reply answer = Reply::ok(dashboardAnswer()))
    {
        server.on("GET", kDashboard, std::move(answer));
        page = new PipelineDashboardPage(u"admin/crm/pipeline-dashboard"_s, repo, &window);
        page->resize(1200, 800);
        page->show();
        // Either outcome ends the wait, so the same constructor serves failed loads too.
        [this] {
            QTRY_VERIFY(!shown<QWidget>(page, u"statCard"_s).isEmpty() ||
                        !visibleTexts(page, u"errorText"_s).isEmpty());
        }();
    }
    QList<PipelineTrack *> bars() const { return shown<PipelineTrack>(page, u"stageBar"_s); }

    PipelineDashboardPage *page = nullptr;
};

// The other fields are left out, so the page must also cope with an answer that has only stages.
json::object stageAnswer(const char *stages)
{
    json::object a;
    a["leads_by_stage"] = *parseJson(stages);
    return a;
}

} // namespace

// A bar's fraction is its count divided by the largest count in the same answer, but at least
// 0.03. For 5, 10 and 20 that gives 5/20 = 0.25, 10/20 = 0.5 and 1.0.
void PipelineDashboardPageTest::barFractions_data()
{
    QTest::addColumn<QByteArray>("stages");
    QTest::addColumn<QList<double>>("fractions");
    // With every count at 0 there is no largest count to divide by, and the minimum applies.
    QTest::newRow("all empty: the minimum")
        << QByteArray(R"([{"count": 0}, {"count": 0}])") << QList<double>{0.03, 0.03};
    QTest::newRow("5, 10, 20") << QByteArray(R"([{"count": 5}, {"count": 10}, {"count": 20}])")
                               << QList<double>{0.25, 0.5, 1.0};
    QTest::newRow("a single lead fills the track")
        << QByteArray(R"([{"count": 1}])") << QList<double>{1.0};
    // 1/100 would be 0.01 and is raised to 0.03. A count sent as a string still sets the scale,
    // and a stage without a count is treated as 0.
    QTest::newRow("1 of 100 held at the minimum")
        << QByteArray(R"([{"count": 1}, {"count": "100"}, {}])") << QList<double>{0.03, 1.0, 0.03};
}

void PipelineDashboardPageTest::barFractions()
{
    QFETCH(QByteArray, stages);
    QFETCH(QList<double>, fractions);
    DashboardFixture f(Reply::ok(stageAnswer(stages.constData())));
    QList<double> shown;
    for (PipelineTrack *bar : f.bars())
        shown << bar->fraction();
    QCOMPARE(shown, fractions);
    QCOMPARE(f.bars().at(0)->height(), 10);
    // The painted width is retried because it may settle after the page is shown. It is the
    // track's width times the fraction, rounded: 0.03 of 200 pixels gives 6.
    QTRY_COMPARE(f.bars().last()->barWidth(),
                 int(std::lround(f.bars().last()->width() * fractions.last())));
}

// Only "#" with six hexadecimal digits is accepted, in either case. QColor itself would also read
// the three-digit and eight-digit forms, so the page has to be stricter than QColor's own parsing.
void PipelineDashboardPageTest::stageColours_data()
{
    QTest::addColumn<QString>("color");
    QTest::addColumn<QColor>("painted");
    // The first byte is the alpha, so this is an opaque colour with red 0x00, green 0xA0 and blue
    // 0xFD.
    const QColor fallback = QColor::fromRgba(0xFF00A0FD);
    QTest::newRow("lower case") << u"#22c55e"_s << QColor(0x22, 0xc5, 0x5e);
    QTest::newRow("upper case") << u"#22C55E"_s << QColor(0x22, 0xc5, 0x5e);
    QTest::newRow("no #") << u"22c55e"_s << fallback;
    QTest::newRow("three digits") << u"#2c5"_s << fallback;
    QTest::newRow("eight digits") << u"#ff22c55e"_s << fallback;
    QTest::newRow("not hexadecimal") << u"#22c55g"_s << fallback;
    QTest::newRow("missing") << QString() << fallback;
}

void PipelineDashboardPageTest::stageColours()
{
    QFETCH(QString, color);
    QFETCH(QColor, painted);
    json::object stage{{"name", "Mới"}, {"count", 1}};
    // An empty colour in the data means that the key is left out, not sent as an empty string.
    if (!color.isEmpty())
        stage["color"] = toJson(color);
    json::object answer;
    answer["leads_by_stage"] = json::array{stage};
    DashboardFixture f(Reply::ok(answer));
    QCOMPARE(f.bars().at(0)->barColor(), painted);
}

void PipelineDashboardPageTest::figuresAndFunnel()
{
    DashboardFixture f;
    // Thousands are grouped with dots, the .4 of the won value is not shown, and the rate always
    // has one decimal.
    QCOMPARE(visibleTexts(f.page, u"statValue"_s),
             (QStringList{u"60"_s, u"1.250.000.000"_s, u"185.000.000"_s, u"12.0%"_s}));
    QList<int> widths;
    for (QWidget *card : f.shown<QWidget>(f.page, u"statCard"_s))
        widths << card->width();
    QCOMPARE(widths.size(), 4);
    // The cards share the width equally; one pixel is allowed for what the division leaves over.
    QVERIFY(std::abs(widths.first() - widths.last()) <= 1);
    // A missing total reads as 0, and the string "1000" is formatted like a number.
    QCOMPARE(visibleTexts(f.page, u"stageFigures"_s),
             (QStringList{u"5 | 45.000.000"_s, u"10 | 0"_s, u"20 | 1.000"_s}));
    QStringList texts;
    QList<double> fractions;
    for (PipelineFunnelBar *b : f.shown<PipelineFunnelBar>(f.page, u"funnelBar"_s)) {
        texts << b->text();
        fractions << b->fraction();
    }
    QCOMPARE(texts, (QStringList{u"Đang mở: 41"_s, u"Thắng: 11"_s, u"Thua: 8"_s}));
    // The funnel's widths are fixed steps and not proportions: 11 won of 41 open would be about
    // 0.27, yet the second bar is 0.75.
    QCOMPARE(fractions, (QList<double>{1.0, 0.75, 0.5}));
    QCOMPARE(f.shown<PipelineFunnelBar>(f.page, u"funnelBar"_s).at(2)->color(), AppColor::brand);
    // 3.27 is rounded to one decimal.
    QCOMPARE(visibleTexts(f.page, u"averageDays"_s), QStringList{u"Trung bình 3.3 ngày để chốt"_s});

    // A nearly empty answer: missing figures and the rate "x" read as 0, and the whole number 2
    // still gets its decimal.
    DashboardFixture g(
        Reply::ok(json::object{{"avg_conversion_days", 2}, {"conversion_rate", "x"}}));
    QCOMPARE(visibleTexts(g.page, u"statValue"_s).value(0), u"0"_s); // no total_leads
    QCOMPARE(visibleTexts(g.page, u"statValue"_s).value(3), u"0.0%"_s);
    QCOMPARE(visibleTexts(g.page, u"averageDays"_s), QStringList{u"Trung bình 2.0 ngày để chốt"_s});
}

void PipelineDashboardPageTest::activitiesAndEmptyLists()
{
    DashboardFixture f;
    QStringList subjects;
    for (QWidget *w : f.shown<QWidget>(f.page, u"activitySubject"_s))
        subjects << qobject_cast<QLabel *>(w)->text();
    // The separator appears only together with a lead name, so the second activity ends with its
    // subject.
    QCOMPARE(subjects, (QStringList{u"Gọi điện tư vấn · Đoàn Sao Việt"_s, u"Gửi báo giá"_s}));
    QCOMPARE(visibleTexts(f.page, u"activityType"_s), (QStringList{u"call"_s, u"email"_s}));
    // A full timestamp and a bare date each give a date text; only their number is checked, not
    // the format.
    QCOMPARE(visibleTexts(f.page, u"activityDate"_s).size(), 2);

    // Entries that are not objects are skipped, so the activities count as empty and show a
    // placeholder, as the stages do.
    DashboardFixture g(Reply::ok(
        *parseJson(R"({"leads_by_stage": [], "recent_activities": [1, "x"], "won_count": 2})")));
    QCOMPARE(visibleTexts(g.page, u"pipelineNoData"_s).size(), 2);
    // Cards and funnel bars stay even when both lists are empty. The helper searches the page it
    // is given, so f can look into g's page.
    QCOMPARE(f.shown<QWidget>(g.page, u"statCard"_s).size(), 4);
    QCOMPARE(f.shown<QWidget>(g.page, u"funnelBar"_s).size(), 3);

    DashboardFixture h(Reply::fail(u"Không tải được"_s, 500));
    QCOMPARE(visibleTexts(h.page, u"errorText"_s), QStringList{u"Không tải được"_s});
    // A successful answer that is not an object must end in the error text, not in a dashboard of
    // zeros. Its wording is left open.
    DashboardFixture bad(Reply::ok(u"text"_s.toStdString().c_str()));
    QCOMPARE(visibleTexts(bad.page, u"errorText"_s).size(), 1);
}

QTEST_MAIN(PipelineDashboardPageTest)
#include "pipeline_dashboard_page_test.moc"
