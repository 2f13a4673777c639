/*
 * Builds the body of a pipeline page from one JSON answer: a row of four stat cards, then stage
 * bars beside a funnel, then recent activities. fetch() supplies the request and content()
 * assembles the sections. The section builders take no arguments and share the answer through
 * answer(), which they dereference unchecked, so it must be set before content() runs. Stages and
 * activities each fall back to a card with a no-data text when their list is empty. The widgets
 * are filled once from that answer and keep no link to it.
 */
#include "modules/crm/pipeline/dashboard/pipeline_dashboard_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_card.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/leads/lead_form.h"
#include "modules/crm/pipeline/pipeline_bars.h"
#include "modules/crm/pipeline/pipeline_controls.h"
#include "modules/crm/pipeline/pipeline_parts.h"
#include "modules/crm/pipeline/pipelines_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor kDashTeal = AppColor::info;
constexpr QColor kDashGreen = AppColor::success;
constexpr QColor kDashOrange = argb(0xFFFF914D);
constexpr QColor kDashBlue = argb(0xFF00A0FD);
constexpr QColor kDashGrey = AppColor::secondary;
// These code points lie in Unicode's private use area, so they need the icon font that _stats()
// pairs them with through faFont(); an ordinary text font has no such glyphs.
constexpr char32_t kDashUsersGlyph = 0xF0C0;
constexpr char32_t kDashMoneyGlyph = 0xF0D6;
constexpr char32_t kDashTrophyGlyph = 0xF091;
constexpr char32_t kDashChartGlyph = 0xF201;

// The full translation key is put together here at run time, so searching the sources for a
// complete key finds no call; search for its last part instead.
QString dashText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.pipeline_dashboard."_s + key, fallback, params);
}

// A value that asInt() cannot read counts as 0, so a card or bar still shows a number.
qint64 dashInt(const json::object &o, const char *key)
{
    return asInt(member(o, key)).value_or(0);
}

// NaN and infinity become 0.0, which keeps "nan" and "inf" out of the page. A whole number keeps
// its decimal: 7 gives "7.0".
QString dashOneDecimal(double v)
{
    return QString::number(std::isfinite(v) ? v : 0.0, 'f', 1);
}

} // namespace

// Share of the track to fill, between 0.03 and 1.0. The lower bound leaves a sliver visible for a
// stage with no leads. With scale 8, counts of 8, 4 and 0 give 1.0, 0.5 and 0.03.
double pipelineStageBarFraction(double count, double scale)
{
    // Written as !(scale > 0) and not scale <= 0 so that a NaN scale is caught too. The count
    // needs its own test because std::clamp would pass NaN through.
    if (!(scale > 0) || !std::isfinite(count))
        return 0.03;
    return std::clamp(count / scale, 0.03, 1.0);
}

PipelineDashboardPage::PipelineDashboardPage(QString key, CrmRepository &repo, QWidget *parent)
    : PipelineCardPage(std::move(key), repo, parent)
{
    setObjectName(u"pipelineDashboardPage"_s);
    setUp(dashText(u"bang_dieu_khien"_s, u"Pipeline Dashboard"_s), {});
}

PipelineDashboardPage::~PipelineDashboardPage()
{
    // Runs before the base class destructor, while this object's own members still exist.
    _life.end();
}

// Hands on the repository's task without awaiting it, so this function is not a coroutine and has
// no frame of its own.
QCoro::Task<json::object> PipelineDashboardPage::fetch()
{
    return repo().pipelineDashboard();
}

// The parameter stays unnamed because the builders read answer() themselves. Widgets are made
// without a parent; adding them to a layout installed on body gives them one, and with it their
// owner.
QWidget *PipelineDashboardPage::content(const json::object &)
{
    auto *body = new QWidget;
    body->setObjectName(u"dashboardBody"_s);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_stats());
    auto *middle = new QHBoxLayout;
    middle->setSpacing(12);
    // Stretch 2 to 1: of 900 pixels left after the gap, the stages get about 600 and the funnel
    // 300, as far as their minimum widths allow.
    middle->addWidget(_stages(), 2);
    middle->addWidget(_funnel(), 1);
    column->addLayout(middle);
    column->addWidget(_activities());
    return body;
}

QWidget *PipelineDashboardPage::_stats()
{
    const json::object &a = *answer();
    auto *row = new QWidget;
    row->setObjectName(u"dashboardStats"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    // One colour serves the glyph, the number and the card's accent. The lambda adds the card to
    // the row itself, so the order of the calls below is the order on screen.
    const auto card = [&](const QString &label, const QString &value, const QColor &color,
                          char32_t glyph) {
        auto *inner = new QWidget;
        auto *column = new QVBoxLayout(inner);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        auto *head = new QHBoxLayout;
        head->setSpacing(6);
        head->addWidget(fontLabel(faGlyph(glyph), faFont(13), color));
        auto *caption = new ElidedLabel(label, {.color = kDashGrey, .small = true});
        caption->setObjectName(u"statLabel"_s);
        head->addWidget(caption, 1);
        column->addLayout(head);
        QLabel *number = fontLabel(value, kitFont(20, QFont::Bold), color);
        number->setObjectName(u"statValue"_s);
        column->addWidget(number);
        auto *c = new WebCard(inner, {.accent = color});
        c->setObjectName(u"statCard"_s);
        // Joins caption and figure into one name, such as "Tổng lead: 12", so a screen reader gets
        // both from the card.
        c->setAccessibleName(label + u": "_s + value);
        line->addWidget(c, 1);
    };
    card(dashText(u"tong_lead"_s, u"Tổng lead"_s), QString::number(dashInt(a, "total_leads")),
         kDashTeal, kDashUsersGlyph);
    card(dashText(u"gia_tri_pipeline"_s, u"Giá trị pipeline"_s),
         formatMoney(member(a, "pipeline_value")), kDashGreen, kDashMoneyGlyph);
    card(dashText(u"thang_thang_nay"_s, u"Thắng tháng này"_s),
         formatMoney(member(a, "won_value_month")), kDashOrange, kDashTrophyGlyph);
    // The rate is printed as it comes, without multiplying by 100: 12.5 shows as "12.5%", and 0.5
    // as "0.5%".
    card(dashText(u"ti_le_chuyen_doi"_s, u"Tỉ lệ chuyển đổi"_s),
         dashOneDecimal(asDouble(member(a, "conversion_rate"))) + u'%', AppColor::brand,
         kDashChartGlyph);
    return row;
}

QWidget *PipelineDashboardPage::_stages()
{
    const QList<json::object> stages = leadMapList(member(*answer(), "leads_by_stage"));
    const QString title = dashText(u"lead_theo_giai_doan"_s, u"Lead theo giai đoạn"_s);
    if (stages.isEmpty())
        return pipelineTitledCard(title, pipelineNoDataText(), u"stagesCard"_s);
    // The largest count sets the scale, so the list is walked once before any bar is made.
    // Starting at 1 avoids dividing by zero when no stage has leads; those bars then get the 0.03
    // minimum.
    double scale = 1;
    for (const json::object &s : stages)
        scale = std::max(scale, asDouble(member(s, "count")));
    auto *lines = new QWidget;
    auto *column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const json::object &s : stages) {
        const QColor color = pipelineStageDotColor(asStr(member(s, "color")));
        auto *head = new QHBoxLayout;
        QLabel *name = fontLabel(asStr(member(s, "name")), kitFont(14, QFont::DemiBold), color);
        name->setObjectName(u"stageName"_s);
        head->addWidget(name, 1);
        QLabel *figures = fontLabel(QString::number(dashInt(s, "count")) + u" | "_s +
                                        formatMoney(member(s, "total_value")),
                                    kitFont(12), kDashGrey);
        figures->setObjectName(u"stageFigures"_s);
        head->addWidget(figures);
        // The labels get their parent widget here, when the row joins a layout that is already
        // installed on lines.
        column->addLayout(head);
        auto *track =
            new PipelineTrack(pipelineStageBarFraction(asDouble(member(s, "count")), scale), color,
                              argb(0xFFF1F3F5), 10);
        track->setObjectName(u"stageBar"_s);
        column->addWidget(track);
        column->addSpacing(6);
    }
    return pipelineTitledCard(title, lines, u"stagesCard"_s);
}

QWidget *PipelineDashboardPage::_funnel()
{
    const json::object &a = *answer();
    auto *bars = new QWidget;
    auto *column = new QVBoxLayout(bars);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const auto bar = [&](const QString &text, const QColor &color, double fraction) {
        auto *b = new PipelineFunnelBar(text, color, fraction);
        b->setObjectName(u"funnelBar"_s);
        column->addWidget(b);
    };
    // The three fractions are fixed and do not follow the counts: 3 open and 40 lost still pass
    // 1.0 and 0.5. The figures are in the text alone.
    bar(dashText(u"dang_mo"_s, u"Đang mở"_s) + u": "_s + QString::number(dashInt(a, "open_count")),
        kDashBlue, 1.0);
    bar(dashText(u"thang"_s, u"Thắng"_s) + u": "_s + QString::number(dashInt(a, "won_count")),
        kDashGreen, 0.75);
    bar(dashText(u"thua"_s, u"Thua"_s) + u": "_s + QString::number(dashInt(a, "lost_count")),
        AppColor::brand, 0.5);
    TParams params;
    // Passed as ready text, so the {days} placeholder receives the rounded form: 12.34 becomes
    // "12.3".
    params.append({u"days"_s, toJson(dashOneDecimal(asDouble(member(a, "avg_conversion_days"))))});
    QLabel *average =
        fontLabel(dashText(u"trung_binh_ngay"_s, u"Trung bình {days} ngày để chốt"_s, params),
                  kitFont(12), kDashGrey);
    average->setObjectName(u"averageDays"_s);
    column->addSpacing(4);
    column->addWidget(average);
    return pipelineTitledCard(dashText(u"pheu_chuyen_doi"_s, u"Phễu chuyển đổi"_s), bars,
                              u"funnelCard"_s);
}

QWidget *PipelineDashboardPage::_activities()
{
    const QList<json::object> activities = leadMapList(member(*answer(), "recent_activities"));
    const QString title = dashText(u"hoat_dong_gan_day"_s, u"Hoạt động gần đây"_s);
    if (activities.isEmpty())
        return pipelineTitledCard(title, pipelineNoDataText(), u"activitiesCard"_s);
    auto *lines = new QWidget;
    auto *column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const json::object &a : activities) {
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        WebBadge *type = pipelineTintBadge(asStr(member(a, "type")), kDashTeal);
        type->setObjectName(u"activityType"_s);
        line->addWidget(type);
        QString text = asStr(member(a, "subject"));
        const QString lead = asStr(member(a, "lead_name"));
        // The separator is added together with the lead's name, so an activity without one does
        // not end in a dangling dot.
        if (!lead.isEmpty())
            text += u" · "_s + lead;
        auto *subject = new ElidedLabel(text);
        subject->setObjectName(u"activitySubject"_s);
        // The subject takes the spare width, which leaves the badge at the left edge and the date
        // at the right.
        line->addWidget(subject, 1);
        QLabel *when = fontLabel(fmtDate(member(a, "created_at")), kitFont(12), kDashGrey);
        when->setObjectName(u"activityDate"_s);
        line->addWidget(when);
        column->addLayout(line);
    }
    return pipelineTitledCard(title, lines, u"activitiesCard"_s);
}
