/*
 * Draws one survey's results from a single answer of the repository. The constructor starts
 * load(), fetch() supplies the request and render() turns the answer into a title bar, summary
 * tiles and one card per entry of "results". A card picks its content from the data: rating stars,
 * count rows with bars, a list of free texts, or a line saying there are none. percents() and
 * filledStars() hold the rounding, apart from any widget, and the stars are painted by a small
 * widget of their own.
 */
#include "modules/crm/surveys/survey_results_page.h"

#include "core/base/clamped.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_card.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/leads/lead_form.h"
#include "modules/crm/records/crm_figures.h"
#include "modules/crm/records/crm_progress_bar.h"
#include "modules/crm/records/crm_title_bar.h"
#include "modules/crm/surveys/survey_answer_list.h"
#include "modules/crm/surveys/survey_status.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor kResultsGrey(0x6C, 0x75, 0x7D);
constexpr QColor kResultsOrange(0xFF, 0x91, 0x4D);
constexpr QColor kResultsBlue(0x00, 0x7B, 0xFF);
constexpr QColor kResultsRed(0xDC, 0x35, 0x45);
constexpr int kStarSize = 22;

QString resultsText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.surveys."_s + key, fallback);
}

// A free-text answer as shown: a text unchanged, any other value in its plain text form.
QString resultsAnswerText(const json::value &v)
{
    if (v.is_string())
        return asStr(v);
    // Objects and arrays are written out as JSON; numbers, booleans and null fall to asStr()
    // below.
    if (v.is_object() || v.is_array())
        return QString::fromUtf8(jsonText(v));
    return asStr(v);
}

// One answer of the spread: its text and count with share, over a thin bar.
QWidget *resultsCountRow(const json::object &entry, qint64 percent, double share)
{
    auto *row = new QWidget;
    row->setObjectName(u"surveyCountRow"_s);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *line = new QHBoxLayout;
    auto *answer = new ElidedLabel(asStr(member(entry, "answer")));
    answer->setObjectName(u"surveyCountAnswer"_s);
    line->addWidget(answer, 1);
    const qint64 count = asInt(member(entry, "count")).value_or(0);
    line->addWidget(kitLabel(QString::number(count) + u" ("_s + QString::number(percent) + u"%)"_s,
                             12, kResultsGrey, QFont::Normal,
                             {.name = u"surveyCountFigure"_s, .wrap = true}));
    column->addLayout(line);
    // The bar takes the exact share, not the rounded percent: 1 of 3 prints 33% but fills a third.
    auto *bar = new CrmProgressBar(
        share, {.height = 6, .radius = 3, .track = QColor(0xE9, 0xEC, 0xEF), .fill = kResultsGrey});
    bar->setObjectName(u"surveyCountBar"_s);
    column->addWidget(bar);
    return row;
}

} // namespace

SurveyStars::SurveyStars(int filled, QWidget *parent) : QWidget(parent), _filled(filled)
{
    setObjectName(u"surveyStars"_s);
    // Fixed at the hint, so paintEvent() can use constant offsets without looking at the widget's
    // size.
    setFixedSize(sizeHint());
    // The stars are painted, so a screen reader needs this text, for example "4 / 5".
    setAccessibleName(QString::number(filled) + u" / 5"_s);
}

QSize SurveyStars::sizeHint() const
{
    // Five squares and four gaps of 4 pixels: 5 * 22 + 16 = 126 wide, 22 high.
    return {5 * kStarSize + 4 * 4, kStarSize};
}

void SurveyStars::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A five-pointed star inside one square.
    QPainterPath star;
    // Ten corners, 36 degrees apart, alternate between tips and notches. The outer radius is 22 /
    // 2 - 1 = 10, which leaves a pixel for the outline, and the inner one is 4. Starting at -90
    // degrees puts the first tip at the top, at (11, 1).
    for (int k = 0; k < 10; ++k) {
        const double r = (k % 2 ? 0.4 : 1.0) * (kStarSize / 2.0 - 1);
        const double a = -M_PI / 2 + k * M_PI / 5;
        const QPointF at(kStarSize / 2.0 + r * std::cos(a), kStarSize / 2.0 + r * std::sin(a));
        k == 0 ? star.moveTo(at) : star.lineTo(at);
    }
    star.closeSubpath();
    for (int k = 0; k < 5; ++k) {
        // Each star moves right by 22 + 4 = 26 pixels, so the fifth starts at 104 and ends at 126,
        // the widget's width.
        QPainterPath placed = star.translated(k * (kStarSize + 4), 0);
        if (k < _filled)
            p.fillPath(placed, kResultsOrange);
        else
            p.strokePath(placed, QPen(kResultsOrange, 1.5));
    }
}

SurveyResultsPage::SurveyResultsPage(CrmRepository &repo, qint64 surveyId, QWidget *parent)
    : CrmDetailPage(resultsText(u"ket_qua"_s, u"Kết quả"_s), repo, ModuleContext(), parent),
      _surveyId(surveyId)
{
    setObjectName(u"surveyResultsPage"_s);
    // Started in the body, when _surveyId is already set, since fetch() needs it.
    start(load());
}

SurveyResultsPage::~SurveyResultsPage()
{
    // Ends _life while this class's members still exist; the base destructor runs only later.
    _life.end();
}

QString SurveyResultsPage::typeLabel(const QString &type)
{
    // Code and fallback label; the code also forms the translation key, so "rating" is looked up
    // as admin.app.surveys.type_rating.
    static const QList<std::pair<QString, QString>> kTypes{
        {u"text"_s, u"Văn bản ngắn"_s},     {u"textarea"_s, u"Văn bản dài"_s},
        {u"radio"_s, u"Chọn 1 đáp án"_s},   {u"checkbox"_s, u"Chọn nhiều đáp án"_s},
        {u"select"_s, u"Danh sách chọn"_s}, {u"rating"_s, u"Đánh giá (1-5)"_s}};
    for (const auto &[code, fallback] : kTypes)
        if (code == type)
            return resultsText(u"type_"_s + code, fallback);
    return type;
}

QList<qint64> SurveyResultsPage::percents(const QList<json::object> &counts)
{
    // Missing counts add 0, and the sum is clamped rather than left to overflow.
    qint64 total = 0;
    for (const json::object &c : counts)
        total = clampedAdd(total, asInt(member(c, "count")).value_or(0));
    QList<qint64> out;
    out.reserve(counts.size());
    // Each share is rounded alone, so the percents need not add up to 100: counts 1, 1, 1 give 33,
    // 33, 33, while 1 and 7 give 13 and 88. The result keeps the order and length of `counts`,
    // which _questionCard() relies on when it pairs them by index.
    for (const json::object &c : counts) {
        const double share =
            total >= 1 ? double(asInt(member(c, "count")).value_or(0)) / double(total) : 0.0;
        out << crmRounded(share * 100.0);
    }
    return out;
}

int SurveyResultsPage::filledStars(double average)
{
    // Rounds first, then clamps to the five stars there are: 4.5 gives 5, 4.4 gives 4, and an
    // average of 7 still gives 5.
    return int(std::clamp<qint64>(crmRounded(average), 0, 5));
}

QCoro::Task<json::object> SurveyResultsPage::fetch()
{
    return repo().surveyResults(_surveyId);
}

void SurveyResultsPage::render()
{
    const json::object survey = part("survey");
    const QString status = asStr(member(survey, "status"));
    auto *badge = new WebBadge(surveyStatusLabel(status), surveyStatusColor(status));
    badge->setObjectName(u"surveyStatusBadge"_s);
    // The previous bar content goes in and the new one is kept, so a later render() hands over
    // what this one made.
    _barExtras = crmTitleBarContent(this, _barExtras,
                                    resultsText(u"ket_qua"_s, u"Kết quả"_s) + u": "_s +
                                        asStr(member(survey, "title")),
                                    {badge}, {});

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const qint64 responses = asInt(member(answer(), "response_count")).value_or(0);
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    tiles->addWidget(_stat(resultsText(u"tong_phan_hoi"_s, u"Tổng phản hồi"_s),
                           QString::number(responses), kResultsGrey),
                     1);
    // Counts "questions", whereas the cards below follow "results"; the two lists are read
    // separately.
    tiles->addWidget(_stat(resultsText(u"cau_hoi"_s, u"Câu hỏi"_s),
                           QString::number(leadMapList(member(answer(), "questions")).size()),
                           kResultsOrange),
                     1);
    // The flag as the survey form itself sends it (true) counts, like 1 and "1".
    tiles->addWidget(_stat(resultsText(u"an_danh"_s, u"Ẩn danh"_s),
                           asFlag(member(survey, "is_anonymous"))
                               ? resultsText(u"co"_s, u"Có"_s)
                               : resultsText(u"khong"_s, u"Không"_s),
                           kResultsGrey),
                     1);
    column->addLayout(tiles);
    // The notice does not replace the cards: the questions in "results" still follow it.
    if (responses == 0) {
        auto *none =
            kitLabel(resultsText(u"chua_co_phan_hoi"_s, u"Chưa có phản hồi nào được gửi."_s), 14,
                     kResultsGrey, QFont::Normal, {.name = u"noResponsesText"_s, .wrap = true});
        column->addWidget(new WebCard(none, {.accent = kResultsGrey}));
    }
    const QList<json::object> results = leadMapList(member(answer(), "results"));
    for (qsizetype i = 0; i < results.size(); ++i)
        column->addWidget(_questionCard(int(i), results.at(i)));
    showBody(content);
}

QWidget *SurveyResultsPage::_stat(const QString &label, const QString &value, const QColor &color)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(
        kitLabel(value, 24, color, QFont::Bold, {.name = u"statValue"_s, .wrap = true}));
    column->addWidget(
        kitLabel(label, 12, kResultsGrey, QFont::Normal, {.name = u"statLabel"_s, .wrap = true}));
    auto *card = new WebCard(body, {.accent = color});
    card->setObjectName(u"surveyStat"_s);
    return card;
}

// Builds the card top down: header, type, then whatever the entry holds. The rating block goes by
// the question type, while count rows and free texts go by the data alone, so a rating question
// can show its stars and its spread together.
QWidget *SurveyResultsPage::_questionCard(int index, const json::object &entry)
{
    const json::object question = asMap(member(entry, "question"));
    const QString type = asStr(member(question, "question_type"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *number = new WebBadge(u"Q"_s + QString::number(index + 1), kResultsBlue);
    number->setObjectName(u"questionNumber"_s);
    header->addWidget(number, 0, Qt::AlignTop);
    header->addWidget(kitLabel(asStr(member(question, "question_text")), 14, {}, QFont::Bold,
                               {.name = u"questionText"_s, .wrap = true}),
                      1);
    if (readsAsOne(member(question, "is_required"))) {
        auto *required = new WebBadge(resultsText(u"bat_buoc"_s, u"Bắt buộc"_s), kResultsRed);
        required->setObjectName(u"questionRequired"_s);
        header->addWidget(required, 0, Qt::AlignTop);
    }
    column->addLayout(header);
    column->addWidget(kitLabel(typeLabel(type), 12, kResultsGrey, QFont::Normal,
                               {.name = u"questionType"_s, .wrap = true}));

    if (type == u"rating") {
        const double average = asDouble(member(entry, "avg_rating"));
        auto *rating = new QVBoxLayout;
        rating->setSpacing(6);
        rating->addWidget(kitLabel(realText(average) + u" / 5"_s, 24, kResultsOrange, QFont::Bold,
                                   {.name = u"ratingAverage"_s, .wrap = true}),
                          0, Qt::AlignHCenter);
        rating->addWidget(new SurveyStars(filledStars(average)), 0, Qt::AlignHCenter);
        column->addLayout(rating);
    }
    const QList<json::object> counts = leadMapList(member(entry, "counts"));
    const QList<qint64> shares = percents(counts);
    // The same clamped sum that percents() forms, taken again because that function returns only
    // rounded values and the bars need exact shares.
    qint64 total = 0;
    for (const json::object &c : counts)
        total = clampedAdd(total, asInt(member(c, "count")).value_or(0));
    for (qsizetype i = 0; i < counts.size(); ++i) {
        const qint64 count = asInt(member(counts.at(i), "count")).value_or(0);
        column->addWidget(resultsCountRow(counts.at(i), shares.at(i),
                                          total >= 1 ? double(count) / double(total) : 0.0));
    }
    const json::value &answers = member(entry, "answers");
    const bool hasAnswers = answers.is_array() && !answers.as_array().empty();
    // Count rows win: free texts are listed only without them. The empty text appears when there
    // is neither, except for a rating question, whose stars already fill the card.
    if (counts.isEmpty() && hasAnswers) {
        QStringList texts;
        texts.reserve(qsizetype(answers.as_array().size()));
        for (const json::value &a : answers.as_array())
            texts << resultsAnswerText(a);
        column->addWidget(new SurveyAnswerList(std::move(texts)));
    } else if (counts.isEmpty() && type != u"rating") {
        column->addWidget(kitLabel(resultsText(u"chua_co_tra_loi"_s, u"Chưa có câu trả lời"_s), 14,
                                   kResultsGrey, QFont::Normal,
                                   {.name = u"noAnswersText"_s, .wrap = true}));
    }
    auto *card = new WebCard(body, {.accent = kResultsBlue});
    card->setObjectName(u"questionCard"_s);
    return card;
}
