/*
 * Shows the revenue report of a date range as two tables inside a card. The tab keeps its own copy
 * of the range, which the range bar's callbacks update; the bar's action then reloads the answer
 * frame, whose request reads the range at that moment. A successful answer is stored in _report
 * and turned into fresh tables, so the table builders may run only after that store.
 */
#include "modules/pms/reports/revenue_tab.h"

#include "core/base/api_client.h"
#include "core/base/clamped.h"
#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/pms_ui.h"
#include "modules/pms/reports/report_parts.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString revenueText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.reports."_s + key, fallback);
}

QLabel *revenueHeading(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(kitFont(18, QFont::Medium));
    return label;
}

constexpr Qt::Alignment kRevenueRight = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

RevenueTab::RevenueTab(PmsRepository &repo, QWidget *parent) : QWidget(parent), _repo(repo)
{
    setObjectName(u"revenueTab"_s);
    // Set before the bar is built, as the bar takes its starting days from these two fields.
    std::tie(_from, _to) = reports::monthRange(localToday());
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins({});
    column->setSpacing(0);
    auto *strip = new QWidget;
    auto *stripColumn = new QVBoxLayout(strip);
    stripColumn->setContentsMargins(16, 12, 16, 12);
    // Picking a day merely records it; nothing is requested until the action button calls _reload,
    // so both ends can be changed at the cost of one request.
    stripColumn->addWidget(new reports::RangeBar(
        _from, _to, t(u"admin.app.common.loc"_s, u"Lọc"_s), [this](QString d) { _from = d; },
        [this](QString d) { _to = d; }, [this] { _reload(); }));
    column->addWidget(strip);
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(u"background: %1;"_s.arg(AppColor::border.name()));
    column->addWidget(line);
    auto *holder = new QWidget;
    auto *body = new QVBoxLayout(holder);
    body->setContentsMargins(16, 16, 16, 16);
    // The request is built anew on each call from the current _from and _to, so a reload needs no
    // arguments.
    _frame = new AnswerFrame(
        [this] {
            return answerShown(_repo.reportRevenue(_from, _to), [this](const json::object &report) {
                // Stored first, because _tables and its helpers dereference _report without
                // checking it.
                _report = report;
                return _tables();
            });
        },
        reports::frameLook());
    body->addWidget(_frame);
    column->addWidget(holder);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins({});
    outer->addWidget(new WebCard(inner, {.accent = AppColor::border, .padding = {}}));
    // Comes last, since _reload dereferences _frame; this asks for the current month's figures.
    _reload();
}

RevenueTab::~RevenueTab()
{
    _life.end();
}

void RevenueTab::_reload()
{
    _frame->reload();
}

// Returns a new, parentless widget; its tables read _report while being built and keep no link to
// it afterwards.
QWidget *RevenueTab::_tables()
{
    auto *tables = new QWidget;
    tables->setObjectName(u"revenueTables"_s);
    auto *column = new QVBoxLayout(tables);
    column->setContentsMargins({});
    column->setSpacing(12);
    column->addWidget(revenueHeading(revenueText(u"theo_trang_thai"_s, u"Theo trạng thái"_s)));
    column->addWidget(_statusTable());
    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(u"background: %1;"_s.arg(AppColor::border.name()));
    column->addWidget(divider);
    column->addWidget(revenueHeading(revenueText(u"theo_nguon"_s, u"Theo nguồn"_s)));
    column->addWidget(_sourceTable());
    return tables;
}

// Fills the rows and adds up the totals in one pass. The cells show the answer's own values, while
// the sums go through the tolerant readers: totals of 100 and the text "250.5" add up to 350.5,
// and a missing figure adds 0.
QWidget *RevenueTab::_statusTable()
{
    const QString sign = reports::currencySign(asStr(member(*_report, "currency")));
    const QList<json::object> rows = reports::maps(member(*_report, "by_status"));
    QList<WebRow> cells;
    qint64 count = 0;
    double total = 0;
    double deposits = 0;
    for (const json::object &row : rows) {
        const json::value &c = member(row, "count");
        cells.append({WebCell::badge(statusLabel(fieldText(row, "status")), AppColor::info),
                      WebCell(formatMoney(c)),
                      WebCell(reports::amountText(member(row, "total"), sign)),
                      WebCell(reports::amountText(member(row, "deposits"), sign))});
        // Counts are summed as integers through clampedAdd, because overflow of a plain signed
        // addition is undefined in C++.
        count = clampedAdd(count, reports::wholeCount(c));
        total += reports::decimalValue(member(row, "total"));
        deposits += reports::decimalValue(member(row, "deposits"));
    }
    // Without rows there is no totals row either; a line of zeros would keep the table from being
    // empty and so hide its empty text.
    if (!rows.isEmpty()) {
        const QString code = asStr(member(*_report, "currency"));
        cells.append(
            {WebCell::plain(revenueText(u"tong_cong"_s, u"Tổng cộng"_s), {}, QFont::Bold),
             WebCell::plain(formatMoney(double(count)), {}, QFont::Bold),
             WebCell::plain(formatCurrency(json::value(total), code), {}, QFont::Bold),
             WebCell::plain(formatCurrency(json::value(deposits), code), {}, QFont::Bold)});
    }
    auto *table =
        new WebTable({{t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 3},
                      {revenueText(u"so_dat_phong"_s, u"Số đặt phòng"_s), 2, kRevenueRight},
                      {revenueText(u"tong_doanh_thu"_s, u"Tổng doanh thu"_s), 3, kRevenueRight},
                      {revenueText(u"tien_coc"_s, u"Tiền cọc"_s), 3, kRevenueRight}},
                     std::move(cells),
                     {.emptyText = revenueText(u"khong_co_dat_phong_trong_khoang"_s,
                                               u"Không có đặt phòng trong khoảng này."_s)});
    table->setObjectName(u"statusTable"_s);
    return table;
}

// Works like the status table but without a totals row. The figures are formatted straight from
// the answer and nothing is summed.
QWidget *RevenueTab::_sourceTable()
{
    const QString sign = reports::currencySign(asStr(member(*_report, "currency")));
    QList<WebRow> cells;
    for (const json::object &row : reports::maps(member(*_report, "by_source"))) {
        QString source = fieldText(row, "source");
        // A booking without a source still gets its row, under a label that says the source is
        // unknown.
        if (source.isEmpty())
            source = revenueText(u"khong_xac_dinh"_s, u"Không xác định"_s);
        cells.append({WebCell(source), WebCell(formatMoney(member(row, "count"))),
                      WebCell(reports::amountText(member(row, "total"), sign))});
    }
    auto *table =
        new WebTable({{t(u"admin.app.common.nguon"_s, u"Nguồn"_s), 4},
                      {revenueText(u"so_dat_phong"_s, u"Số đặt phòng"_s), 2, kRevenueRight},
                      {revenueText(u"tong_cong"_s, u"Tổng cộng"_s), 3, kRevenueRight}},
                     std::move(cells));
    table->setObjectName(u"sourceTable"_s);
    return table;
}
