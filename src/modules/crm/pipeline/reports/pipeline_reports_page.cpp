/*
 * Fetches the pipeline report from the repository and lays it out as six stacked sections, with a
 * button that saves the server's CSV. fetch() supplies the answer and content() builds the
 * sections, which read it back through answer(), so the answer must be held before content() runs.
 * Counts that are missing fall back to 0, and a list without rows shows a no-data text in the same
 * titled card. The export runs apart from this as a detached coroutine: it stays busy across two
 * awaits and checks after each that the page still exists.
 */
#include "modules/crm/pipeline/reports/pipeline_reports_page.h"

#include "core/base/api_client.h"
#include "core/base/clamped.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/leads/lead_form.h"
#include "modules/crm/pipeline/pipeline_bars.h"
#include "modules/crm/pipeline/pipeline_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor kReportBlue = argb(0xFF00A0FD);
constexpr QColor kReportGreen = AppColor::success;
constexpr QColor kReportOrange = argb(0xFFFF914D);
constexpr QColor kReportRed = AppColor::danger;
constexpr QColor kReportGrey = AppColor::secondary;
// _sources() picks a colour with i % 6, so the seventh source is blue again. That 6 has to follow
// the array's size: with fewer colours at() would throw, with more the added ones would not show.
constexpr std::array<QColor, 6> kReportSourcePalette{kReportBlue, kReportGreen, kReportOrange,
                                                     kReportRed,  kReportGrey,  argb(0xFF8B5CF6)};
constexpr char32_t kReportPercentGlyph = 0xF295;
constexpr char32_t kReportTrophyGlyph = 0xF091;
constexpr char32_t kReportCancelGlyph = 0xF057;

// Joins a short key onto the report prefix, so "xuat_csv" is looked up as
// "admin.app.reports.xuat_csv", with the Vietnamese text passed along as the fallback.
QString reportText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.reports."_s + key, fallback, params);
}

// A key that yields no integer counts as 0, so cards, bars and tables show 0 there instead of a
// gap.
qint64 reportInt(const json::object &o, const char *key)
{
    return asInt(member(o, key)).value_or(0);
}

QString reportIntText(const json::object &o, const char *key)
{
    return QString::number(reportInt(o, key));
}

// The metric's bold figure, smaller for a long unrounded value so that it is never cut.
QFont reportValueFont(const QString &value)
{
    // Belongs to the fixed card width in _metrics(): a change to that width, to the icon size or
    // to the spacing needs a new value here.
    constexpr int kReportValueRoom = 120; // a 200 card less its margins and icon
    qreal px = 20;
    QFont font = kitFont(px, QFont::Bold);
    // Measures with the real font at each step and goes down by 1 from 20, ending at the first
    // size that fits or at 9, the floor that ends the loop.
    while (px > 9 && QFontMetrics(font).horizontalAdvance(value) > kReportValueRoom)
        font = kitFont(--px, QFont::Bold);
    return font;
}

// The card gets `name` and the table inside it the same name with "Table" added, so "stageReport"
// holds "stageReportTable"; without rows no table is built. Cells have no keys of their own, so a
// caller must list them in the order of its columns.
QWidget *reportTable(const QString &title, const QString &name, QList<WebCol> cols,
                     QList<WebRow> rows)
{
    if (rows.isEmpty())
        return pipelineTitledCard(title, pipelineNoDataText(), name);
    auto *table = new WebTable(std::move(cols), std::move(rows));
    table->setObjectName(name + u"Table"_s);
    return pipelineTitledCard(title, table, name);
}

} // namespace

QString pipelineReportMoney(double amount)
{
    QString digits;
    // NaN and infinity become 0. Rounding comes before the grouping, so 1499.5 turns into 1500 and
    // then "1.500 ₫".
    const double whole = std::isfinite(amount) ? std::round(amount) : 0.0;
    // The limit lies just under the largest qint64, about 9.22e18. Converting a double beyond that
    // range is undefined, so larger amounts are printed straight from the double, without exponent
    // or decimals.
    if (std::fabs(whole) < 9.0e18)
        digits = QString::number(qint64(whole));
    else
        digits = QString::number(whole, 'f', 0);
    // Matches a digit that has a multiple of three digits after it up to the end of the number. In
    // 25000000 these are the 5, with six after it, and the third zero, with three, which gives
    // 25.000.000. The lookahead consumes nothing, so one pass finds them all. A minus sign is not
    // a digit, so -150 stays as it is.
    static const QRegularExpression groups(u"(\\d)(?=(\\d{3})+(?!\\d))"_s);
    digits.replace(groups, u"\\1."_s);
    return digits + u" ₫"_s;
}

// Used by the funnel and the owner table, so both round alike: 3 of 8 is 37.5 and shows as 38. The
// division is done in double because an integer division would give 0 for a count below the
// divisor.
qint64 pipelineReportPercent(qint64 count, qint64 divisor)
{
    if (divisor < 1)
        return 0;
    return qint64(std::round(double(count) / double(divisor) * 100.0));
}

// An empty `saveText` falls back to saveToDownloads, so _export() can call _saveText without
// testing it. The button has to exist before setUp(), which receives it as an argument.
PipelineReportsPage::PipelineReportsPage(QString key, CrmRepository &repo,
                                         SaveTextFunction saveText, QWidget *parent)
    : PipelineCardPage(std::move(key), repo, parent),
      _saveText(saveText ? std::move(saveText) : SaveTextFunction(saveToDownloads))
{
    setObjectName(u"pipelineReportsPage"_s);
    _exportButton = new WebButton(reportText(u"xuat_csv"_s, u"Xuất CSV"_s),
                                  [this] { runDetached(_export(), {}, &_life); },
                                  {.icon = Glyph::download, .color = kReportGreen});
    _exportButton->setObjectName(u"exportCsvButton"_s);

    setUp(reportText(u"bao_cao_pipeline"_s, u"Báo cáo Pipeline"_s), {_exportButton});
}

PipelineReportsPage::~PipelineReportsPage()
{
    // The destructor body runs before this class's members and the base are destroyed, so the
    // lifetime ends while _saveText and _exportButton still exist.
    _life.end();
}

QCoro::Task<json::object> PipelineReportsPage::fetch()
{
    return repo().pipelineReports();
}

// Keeps the flag and the button in step: the guard in _export() and exporting() read the flag,
// while the user sees the button's busy text.
void PipelineReportsPage::_setExporting(bool on)
{
    _exporting = on;
    _exportButton->setBusy(on, t(u"admin.app.data_control.dang_xuat"_s, u"Đang xuất..."_s));
}

QCoro::Task<> PipelineReportsPage::_export()
{
    // A second start while one export runs sends no request. This returns before the busy scope
    // below is made, so it cannot end the busy state of the running export.
    if (_exporting)
        co_return;
    // Taken before the first await, since the page may be destroyed while the coroutine is
    // suspended; `alive` is a local and can still be asked then.
    auto alive = _life.watch();
    // Lives until the coroutine ends, so the busy state covers both the request and the saving,
    // whichever co_return is taken.
    const BusyScope busy(alive, [this](bool on) { _setExporting(on); });
    json::object answer;
    try {
        QCoro::Task<json::object> request = repo().pipelineReportsCsv();
        answer = co_await std::move(request);
    } catch (const ApiException &e) {
        // The snack needs the page as its context, so an error that arrives after the page is gone
        // is dropped.
        if (!alive.expired())
            showSnack(this, e.message(), {.error = true});
        co_return;
    }
    // _saveText is a member, so the page must be known to exist before the call below; if it
    // closed during the request, no file is written.
    if (alive.expired())
        co_return;
    QString path;
    try {
        QCoro::Task<QString> save =
            _saveText(asStr(member(answer, "filename")), asStr(member(answer, "csv")));
        path = co_await std::move(save);
    } catch (const FileSaveError &e) {
        // A failed save is reported apart from a failed request, with the reason put into the
        // {message} placeholder.
        if (!alive.expired()) {
            TParams params;
            params.append({u"message"_s, toJson(e.message())});
            showSnack(this,
                      t(u"admin.app.data_control.khong_luu_duoc_file"_s,
                        u"Không lưu được file: {message}"_s, params),
                      {.error = true});
        }
        co_return;
    }
    if (alive.expired())
        co_return;
    // The path shown is the one the save function returned, not the file name the server proposed.
    TParams params;
    params.append({u"path"_s, toJson(path)});
    showSnack(this, reportText(u"da_luu_csv"_s, u"Đã lưu {path}"_s, params));
}

// The parameter stays unnamed because the sections take the same data from answer(). The order of
// the calls is the order on screen.
QWidget *PipelineReportsPage::content(const json::object &)
{
    auto *body = new QWidget;
    body->setObjectName(u"reportBody"_s);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_metrics());
    column->addWidget(_funnel());
    column->addWidget(_sources());
    column->addWidget(_stageTable());
    column->addWidget(_timeTable());
    column->addWidget(_ownerTable());
    return body;
}

// Four cards in a flow layout, which wraps them onto further lines when the page is narrow.
QWidget *PipelineReportsPage::_metrics()
{
    const json::object &r = *answer();
    auto *row = new QWidget;
    row->setObjectName(u"reportMetrics"_s);
    auto *flow = new FlowLayout(8, 8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    // Builds one card and adds it to the flow, so the calls below set the order. Value, icon and
    // card accent share one colour.
    const auto card = [&](const QString &value, const QString &label, const QColor &color,
                          char32_t glyph) {
        auto *inner = new QWidget;
        auto *line = new QHBoxLayout(inner);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        QLabel *icon = fontLabel(faGlyph(glyph), faFont(22), color);
        line->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *number = fontLabel(value, reportValueFont(value), color);
        number->setObjectName(u"metricValue"_s);
        texts->addWidget(number);
        QLabel *caption = fontLabel(label, kitFont(12), kReportGrey);
        caption->setObjectName(u"metricLabel"_s);
        caption->setWordWrap(true);
        texts->addWidget(caption);
        line->addLayout(texts, 1);
        auto *c = new WebCard(inner, {.accent = color});
        c->setObjectName(u"metricCard"_s);
        c->setFixedWidth(200);
        // Joins caption and figure for screen readers, for example "Lead thắng: 12".
        c->setAccessibleName(label + u": "_s + value);
        flow->addWidget(c);
    };
    // The rate comes from the answer and only gets its sign here; it is not worked out from the
    // counts as the funnel's percentages are.
    card(realText(asDouble(member(r, "conversion_rate"))) + u'%',
         reportText(u"ty_le_chuyen_doi"_s, u"Tỷ lệ chuyển đổi"_s), kReportBlue,
         kReportPercentGlyph);
    card(realText(asDouble(member(r, "avg_conversion_days"))),
         reportText(u"so_ngay_chot_tb"_s, u"Số ngày chốt TB"_s), kReportGreen, kPipelineClock);
    card(reportIntText(r, "won_count"), reportText(u"lead_thang"_s, u"Lead thắng"_s), kReportOrange,
         kReportTrophyGlyph);
    card(reportIntText(r, "lost_count"), reportText(u"lead_thua"_s, u"Lead thua"_s), kReportRed,
         kReportCancelGlyph);
    return row;
}

// Open leads count towards the total but have no bar. With 3 won, 2 lost and 5 open the bars read
// 10, 3 (30%) and 2 (20%), so the two shares need not add up to 100.
QWidget *PipelineReportsPage::_funnel()
{
    const json::object &r = *answer();
    const qint64 won = reportInt(r, "won_count");
    const qint64 lost = reportInt(r, "lost_count");
    const qint64 open = reportInt(r, "open_count");
    const qint64 leads = won + open + lost;
    const qint64 divisor = std::max<qint64>(1, leads);
    auto *bars = new QWidget;
    auto *column = new QVBoxLayout(bars);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The fractions passed below are constants that give the funnel its shape; they do not follow
    // the counts, which appear in the text alone.
    const auto bar = [&](const QString &text, const QColor &color, double fraction) {
        auto *b = new PipelineFunnelBar(text, color, fraction);
        b->setObjectName(u"funnelBar"_s);
        column->addWidget(b);
    };
    bar(reportText(u"tat_ca_lead"_s, u"Tất cả lead"_s) + u": "_s + QString::number(leads),
        kReportBlue, 1.0);
    bar(reportText(u"thang_won"_s, u"Thắng"_s) + u": "_s + QString::number(won) + u" ("_s +
            QString::number(pipelineReportPercent(won, divisor)) + u"%)"_s,
        kReportGreen, 0.85);
    bar(reportText(u"thua"_s, u"Thua"_s) + u": "_s + QString::number(lost) + u" ("_s +
            QString::number(pipelineReportPercent(lost, divisor)) + u"%)"_s,
        kReportRed, 0.6);
    return pipelineTitledCard(reportText(u"pheu_chuyen_doi"_s, u"Phễu chuyển đổi"_s), bars,
                              u"funnelCard"_s);
}

// Each source gets a name with its count and, below, a bar for its share of all listed sources.
// Counts of 6, 3 and 1 add up to 10 and give bars of 0.6, 0.3 and 0.1.
QWidget *PipelineReportsPage::_sources()
{
    const QList<json::object> sources = leadMapList(member(*answer(), "source_stats"));
    const QString title = reportText(u"nguon_lead"_s, u"Nguồn lead"_s);
    if (sources.isEmpty())
        return pipelineTitledCard(title, pipelineNoDataText(), u"sourcesCard"_s);
    // The total needs a pass of its own, because the first bar already depends on the counts of
    // all sources.
    qint64 sum = 0;
    for (const json::object &s : sources)
        sum = clampedAdd(sum, reportInt(s, "count"));
    auto *lines = new QWidget;
    auto *column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const json::object &s = sources.at(i);
        const qint64 count = reportInt(s, "count");
        auto *head = new QHBoxLayout;
        QLabel *name = fontLabel(asStr(member(s, "source")), kitFont(14, QFont::DemiBold));
        name->setObjectName(u"sourceName"_s);
        head->addWidget(name, 1);
        auto *badge = new WebBadge(QString::number(count), argb(0xFFE9ECEF), kReportGrey);
        badge->setObjectName(u"sourceCount"_s);
        head->addWidget(badge);
        column->addLayout(head);
        // A total below 1, as when each count is 0, gives an empty bar instead of a division by
        // zero.
        auto *track =
            new PipelineTrack(sum < 1 ? 0.0 : double(count) / double(sum),
                              kReportSourcePalette.at(size_t(i % 6)), argb(0xFFEEEEEE), 6);
        track->setObjectName(u"sourceBar"_s);
        column->addWidget(track);
        column->addSpacing(6);
    }
    return pipelineTitledCard(title, lines, u"sourcesCard"_s);
}

// Values go through pipelineReportMoney(), so they keep the report's own pattern in whichever
// language the headings appear.
QWidget *PipelineReportsPage::_stageTable()
{
    QList<WebRow> rows;
    for (const json::object &s : leadMapList(member(*answer(), "leads_by_stage")))
        rows.append({asStr(member(s, "name")), reportIntText(s, "count"),
                     pipelineReportMoney(asDouble(member(s, "total_value")))});
    return reportTable(reportText(u"lead_theo_giai_doan"_s, u"Lead theo giai đoạn"_s),
                       u"stageReport"_s,
                       {{reportText(u"giai_doan"_s, u"Giai đoạn"_s), 3},
                        {reportText(u"dang_mo"_s, u"Đang mở"_s), 1},
                        {reportText(u"gia_tri"_s, u"Giá trị"_s), 2}},
                       std::move(rows));
}

// Hours are averages and keep one decimal, so 12.34 shows as 12.3, while the lead count is a whole
// number.
QWidget *PipelineReportsPage::_timeTable()
{
    QList<WebRow> rows;
    for (const json::object &s : leadMapList(member(*answer(), "time_in_stage")))
        rows.append({asStr(member(s, "stage_name")),
                     QString::number(asDouble(member(s, "avg_hours")), 'f', 1),
                     reportIntText(s, "lead_count")});
    return reportTable(
        reportText(u"thoi_gian_theo_giai_doan"_s, u"Thời gian theo giai đoạn (giờ TB)"_s),
        u"timeReport"_s,
        {{reportText(u"giai_doan"_s, u"Giai đoạn"_s), 3},
         {reportText(u"gio_tb"_s, u"Giờ TB"_s), 1},
         {reportText(u"so_lead"_s, u"Số lead"_s), 1}},
        std::move(rows));
}

QWidget *PipelineReportsPage::_ownerTable()
{
    QList<WebRow> rows;
    for (const json::object &o : leadMapList(member(*answer(), "owner_performance"))) {
        // Taken from the row, not added up from open, won and lost. It is also the divisor of the
        // win rate, so an owner with a total of 0 shows 0%.
        const qint64 total = reportInt(o, "total");
        rows.append({asStr(member(o, "owner_name")), QString::number(total),
                     reportIntText(o, "open_count"), reportIntText(o, "won"),
                     reportIntText(o, "lost"),
                     QString::number(pipelineReportPercent(reportInt(o, "won"), total)) + u'%',
                     pipelineReportMoney(asDouble(member(o, "won_value")))});
    }
    return reportTable(reportText(u"hieu_suat_nguoi_phu_trach"_s, u"Hiệu suất người phụ trách"_s),
                       u"ownerReport"_s,
                       {{reportText(u"nguoi_phu_trach"_s, u"Người phụ trách"_s), 3},
                        {reportText(u"tong"_s, u"Tổng"_s), 1},
                        {reportText(u"dang_mo"_s, u"Đang mở"_s), 1},
                        {reportText(u"thang_won"_s, u"Thắng"_s), 1},
                        {reportText(u"thua"_s, u"Thua"_s), 1},
                        {reportText(u"ty_le_thang"_s, u"Tỷ lệ thắng"_s), 1},
                        {reportText(u"gia_tri_thang"_s, u"Giá trị thắng"_s), 2}},
                       std::move(rows));
}
