/*
 * Builds a CRM dashboard from a single repository answer. The constructor makes only a header and
 * an AnswerFrame; the first show event starts the read, and the frame's callback passes the answer
 * to _body, which turns it into a new widget tree. The helpers build its pieces: figure cards in
 * rows, a bar chart scaled to its largest count, and text lists. Nothing of the answer is kept
 * beyond those widgets.
 */
#include "modules/crm/dashboard/crm_dashboard_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/answer_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/color_utils.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/web_card.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/leads/lead_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor kDashBlue = argb(0xFF00A0FD);
constexpr QColor kDashOrange = argb(0xFFFF914D);
constexpr QColor kDashGrey = AppColor::secondary;

namespace DashGlyph {
inline constexpr char32_t users = 0xF0C0;
inline constexpr char32_t chartLine = 0xF201;
inline constexpr char32_t tree = 0xF1BB;
inline constexpr char32_t trophy = 0xF091;
inline constexpr char32_t receipt = 0xF543;
inline constexpr char32_t moneyBill = 0xF53A;
inline constexpr char32_t warning = 0xF071;
inline constexpr char32_t creditCard = 0xF09D;
inline constexpr char32_t quote = 0xF571;
inline constexpr char32_t contract = 0xF56C;
inline constexpr char32_t envelopeOpen = 0xF2B6;
} // namespace DashGlyph

// Callers give just the last part of the key: "con_no" is looked up as
// admin.app.crm_dashboard.con_no.
QString dashText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_dashboard."_s + key, fallback);
}

QString dashNoData()
{
    return t(u"admin.app.common.khong_co_du_lieu"_s, u"Không có dữ liệu."_s);
}

// A one-line label that cuts its text with an ellipsis to the width it gets.
class DashElidedLabel : public QLabel {
public:
    explicit DashElidedLabel(const QString &text) : _full(text)
    {
        // Names and subjects come from the answer, and plain text keeps markup characters in them
        // from being read as formatting.
        setTextFormat(Qt::PlainText);
        setToolTip(text);
        // The minimum of 1 and the Ignored policy let the layout make the label narrower than its
        // text. Otherwise a long name would push its card or column wider instead of being cut.
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(text);
    }
    const QString &fullText() const { return _full; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Cuts from _full and not from text(), which may already be shortened, so a label that
        // grows again gets its words back. Setting the text here doesn't disturb the width,
        // because the horizontal policy ignores the size hint.
        setText(fontMetrics().elidedText(_full, Qt::ElideRight, event->size().width()));
    }

private:
    QString _full;
};

// A value that asInt can't read shows as "0", so a count is not left blank.
QString dashCount(const json::value &v)
{
    return QString::number(asInt(v).value_or(0));
}

// Stacks an icon and caption row over the large value. The value arrives as ready text, so counts,
// money and mixed figures can share this one builder.
QWidget *figureCard(const QString &label, const QString &value, const QColor &color, char32_t icon,
                    const QString &name)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    auto *glyph = new QLabel;
    glyph->setPixmap(faIcon(icon, color).pixmap(16, 16));
    row->addWidget(glyph);
    auto *caption = new DashElidedLabel(label);
    caption->setObjectName(u"figureLabel"_s);
    caption->setFont(kitFont(12));
    caption->setStyleSheet(colorSheet(AppColor::secondary));
    row->addWidget(caption, 1);
    column->addLayout(row);
    QLabel *figure = fontLabel(value, kitFont(15, QFont::Bold), color);
    figure->setObjectName(u"figureValue"_s);
    column->addWidget(figure);
    auto *card = new WebCard(body, {.padding = {10, 10, 10, 10}});
    card->setObjectName(name);
    // Caption and value are separate labels, so the card joins them into one name for screen
    // readers, such as "Quá hạn: 3".
    card->setAccessibleName(label + u": "_s + value);
    return card;
}

// Equal stretch factors share the width evenly, whether the row holds four cards or three. The
// layout makes the row the cards' parent, so they are deleted with it.
QWidget *cardRow(const QList<QWidget *> &cards)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget *card : cards)
        layout->addWidget(card, 1);
    return row;
}

// The lines come in already joined. An empty list keeps its heading and shows the no-data text
// below it, so the card doesn't vanish.
QWidget *listCard(const QString &title, const QStringList &lines, const QString &name)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel *heading = fontLabel(title, kitFont(14, QFont::Bold), AppColor::text);
    column->addWidget(heading);
    column->addSpacing(6);
    if (lines.isEmpty()) {
        QLabel *none = fontLabel(dashNoData(), kitFont(13), kDashGrey);
        none->setObjectName(u"dashEmpty"_s);
        column->addWidget(none);
    }
    for (const QString &line : lines) {
        auto *label = new DashElidedLabel(line);
        label->setObjectName(u"dashLine"_s);
        label->setFont(kitFont(12.5));
        // The margins are vertical only, since DashElidedLabel cuts to its full width and takes
        // nothing off for side margins.
        label->setContentsMargins(0, 3, 0, 3);
        column->addWidget(label);
    }
    auto *card = new WebCard(body);
    card->setObjectName(name);
    return card;
}

// Draws one column per status row, in the order of the answer: count, bar, name. A first pass
// finds the largest count and a second builds the columns against it. With no rows it returns a
// label, so the caller gets a widget either way.
QWidget *leadChart(const QList<json::object> &rows)
{
    if (rows.isEmpty()) {
        QLabel *none = fontLabel(dashNoData(), kitFont(13), kDashGrey);
        none->setObjectName(u"dashEmpty"_s);
        return none;
    }
    // Starting at 1 keeps the scale usable as a divisor when every count is zero. With counts 2, 5
    // and 8 it ends at 8, and the bars come out 25, 63 and 100 high.
    double scale = 1;
    for (const json::object &row : rows)
        scale = std::max(scale, asDouble(member(row, "count")));
    auto *chart = new QWidget;
    chart->setObjectName(u"leadChart"_s);
    // The tallest bar takes 100 of these pixels and the two gaps 6, which leaves 44 for the count
    // and the name.
    chart->setFixedHeight(150);
    auto *layout = new QHBoxLayout(chart);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const json::object &row : rows) {
        auto *cell = new QWidget;
        auto *column = new QVBoxLayout(cell);
        column->setContentsMargins(2, 0, 2, 0);
        column->setSpacing(0);
        // The stretch takes up the free height above, so bars of different heights stand on one
        // base.
        column->addStretch(1);
        QLabel *count = fontLabel(dashCount(member(row, "count")), kitFont(11), kDashGrey);
        count->setObjectName(u"leadBarCount"_s);
        column->addWidget(count, 0, Qt::AlignHCenter);
        column->addSpacing(2);
        const QColor color = hexColorOr(asStr(member(row, "color")), kDashBlue);
        auto *bar = new QWidget;
        bar->setObjectName(u"leadBar"_s);
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setStyleSheet(
            u"background: %1; border-radius: 3px;"_s.arg(color.name(QColor::HexArgb)));
        // Keeps the colour as a value that can be read back without parsing the style sheet.
        bar->setProperty("barColor", color);
        bar->setFixedSize(22, crmLeadBarHeight(asDouble(member(row, "count")), scale));
        const QString name = asStr(member(row, "name"));
        bar->setAccessibleName(name + u": "_s + count->text());
        column->addWidget(bar, 0, Qt::AlignHCenter);
        column->addSpacing(4);
        auto *caption = new DashElidedLabel(name);
        caption->setObjectName(u"leadBarName"_s);
        caption->setFont(kitFont(10));
        caption->setStyleSheet(colorSheet(AppColor::secondary));
        caption->setAlignment(Qt::AlignHCenter);
        column->addWidget(caption);
        layout->addWidget(cell, 1);
    }
    return chart;
}

} // namespace

// Turns a count into pixels as its share of scale. 3 of 12 gives 25; 1 of 200 gives 0.5, which is
// raised to 2, so a tiny or zero count still leaves a visible stub. A count above the scale stops
// at 100.
int crmLeadBarHeight(double count, double scale)
{
    // The negated test also catches NaN, which fails every comparison; scale >= 1 is false for it,
    // so it becomes 1 like zero or a negative scale.
    if (!(scale >= 1))
        scale = 1;
    double height = count / scale * 100.0;
    // Clamping can't be relied on for NaN, and std::lround has no usable result for it. Such a
    // height becomes 0 first and ends as the 2 pixel stub.
    if (!std::isfinite(height))
        height = 0;
    return int(std::lround(std::clamp(height, 2.0, 100.0)));
}

// Sets up the frame but asks for nothing yet. The repository is kept as a plain pointer, so it
// must outlive the page.
CrmDashboardPage::CrmDashboardPage(QString key, CrmRepository &repo, QWidget *parent)
    : QWidget(parent), _key(std::move(key)), _repo(&repo)
{
    setObjectName(u"crmDashboardPage"_s);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addWidget(new PageHeader(dashText(u"bang_dieu_khien"_s, u"Bảng điều khiển CRM"_s)));
    _frame = new AnswerFrame([this] {
        return answerShown(_repo->dashboard(),
                           [this](const json::object &data) { return _body(data); });
    });
    column->addWidget(_frame);
    column->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageScroll(content));
}

CrmDashboardPage::~CrmDashboardPage() = default;

// A page that is built but not shown costs no request. Later shows keep what the frame already
// has.
void CrmDashboardPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    // Set before the reload, so a show event that arrives during it can't start a second one.
    _started = true;
    _frame->reload();
}

// Builds the dashboard for one answer from top to bottom and returns it without a parent. All
// texts are worked out here, so the widgets keep no reference to data after the call.
QWidget *CrmDashboardPage::_body(const json::object &data)
{
    const json::object invoice = asMap(member(data, "invoice"));
    const json::object estimate = asMap(member(data, "estimate"));
    const json::object contract = asMap(member(data, "contract"));
    const json::object proposal = asMap(member(data, "proposal"));
    // Puts a count and its money value in one figure: a pending_count of 5 gives "5 · " followed
    // by the formatted pending_value.
    const auto pair = [](const json::object &o, const char *count, const char *amount) {
        return dashCount(member(o, count)) + u" · "_s + formatMoney(member(o, amount));
    };

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(cardRow({figureCard(dashText(u"khach_hang"_s, u"Khách hàng"_s),
                                          dashCount(member(data, "total_contacts")), kDashBlue,
                                          DashGlyph::users, u"figureContacts"_s),
                               figureCard(dashText(u"lead_dang_mo"_s, u"Lead đang mở"_s),
                                          dashCount(member(data, "active_leads")), kDashOrange,
                                          DashGlyph::chartLine, u"figureLeads"_s),
                               figureCard(dashText(u"gia_tri_pipeline"_s, u"Giá trị pipeline"_s),
                                          formatMoney(member(data, "pipeline_value")),
                                          AppColor::success, DashGlyph::tree, u"figurePipeline"_s),
                               figureCard(dashText(u"deal_thang"_s, u"Deal thắng"_s),
                                          dashCount(member(data, "deals_won")), AppColor::brand,
                                          DashGlyph::trophy, u"figureWon"_s)}));

    auto *chartBody = new QWidget;
    auto *chartColumn = new QVBoxLayout(chartBody);
    chartColumn->setContentsMargins(0, 0, 0, 0);
    chartColumn->setSpacing(8);
    chartColumn->addWidget(fontLabel(dashText(u"lead_theo_trang_thai"_s, u"Lead theo trạng thái"_s),
                                     kitFont(14, QFont::Bold), AppColor::text));
    chartColumn->addWidget(leadChart(leadMapList(member(data, "lead_by_status"))));
    column->addWidget(new WebCard(chartBody));

    column->addWidget(cardRow(
        {figureCard(dashText(u"hoa_don"_s, u"Hóa đơn"_s), dashCount(member(invoice, "total_count")),
                    kDashBlue, DashGlyph::receipt, u"figureInvoices"_s),
         figureCard(dashText(u"con_no"_s, u"Còn nợ"_s), formatMoney(member(invoice, "outstanding")),
                    AppColor::danger, DashGlyph::moneyBill, u"figureOutstanding"_s),
         figureCard(dashText(u"qua_han"_s, u"Quá hạn"_s),
                    dashCount(member(invoice, "overdue_count")), kDashOrange, DashGlyph::warning,
                    u"figureOverdue"_s),
         figureCard(dashText(u"doanh_thu_thang"_s, u"Doanh thu tháng"_s),
                    formatMoney(member(data, "revenue_this_month")), AppColor::success,
                    DashGlyph::creditCard, u"figureRevenue"_s)}));
    column->addWidget(
        cardRow({figureCard(dashText(u"bao_gia_cho"_s, u"Báo giá chờ"_s),
                            pair(estimate, "pending_count", "pending_value"), kDashBlue,
                            DashGlyph::quote, u"figureEstimates"_s),
                 figureCard(dashText(u"hop_dong_hieu_luc"_s, u"Hợp đồng hiệu lực"_s),
                            pair(contract, "active_count", "active_value"), AppColor::success,
                            DashGlyph::contract, u"figureContracts"_s),
                 figureCard(dashText(u"de_xuat_mo"_s, u"Đề xuất mở"_s),
                            pair(proposal, "open_count", "open_value"), kDashOrange,
                            DashGlyph::envelopeOpen, u"figureProposals"_s)}));

    // Lines are joined here and not in listCard, because the lists differ in their fields. Dates
    // are shown as the answer gives them.
    QStringList upcoming;
    for (const json::object &a : leadMapList(member(data, "upcoming_activities")))
        upcoming << asStr(member(a, "subject")) + u" · "_s + asStr(member(a, "date"));
    QStringList invoices;
    for (const json::object &i : leadMapList(member(data, "recent_invoices")))
        invoices << asStr(member(i, "number")) + u" · "_s + asStr(member(i, "client_firstname")) +
                        u' ' + asStr(member(i, "client_lastname")) + u" · "_s +
                        formatMoney(member(i, "total"));
    QStringList expiring;
    for (const json::object &c : leadMapList(member(data, "contracts_expiring_soon")))
        expiring << asStr(member(c, "subject")) + u" · "_s + asStr(member(c, "dateend"));
    QStringList recent;
    for (const json::object &a : leadMapList(member(data, "recent_activities")))
        recent << asStr(member(a, "subject")) + u" · "_s + asStr(member(a, "date")) +
                      (asFlag(member(a, "completed")) ? u" ✓"_s : QString());
    column->addWidget(listCard(dashText(u"hoat_dong_sap_toi"_s, u"Hoạt động sắp tới"_s), upcoming,
                               u"listUpcoming"_s));
    column->addWidget(listCard(dashText(u"hoa_don_gan_day"_s, u"Hóa đơn gần đây"_s), invoices,
                               u"listInvoices"_s));
    column->addWidget(listCard(dashText(u"hop_dong_het_han"_s, u"Hợp đồng sắp hết hạn"_s), expiring,
                               u"listExpiring"_s));
    column->addWidget(listCard(dashText(u"hoat_dong_gan_day"_s, u"Hoạt động gần đây"_s), recent,
                               u"listRecent"_s));
    return body;
}
