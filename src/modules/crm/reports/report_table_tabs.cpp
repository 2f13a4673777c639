/*
 * Builds the clients and projects report tabs, each a table inside an accented card. Both follow
 * the same path: every JSON object becomes one row of cells, the rows are moved into a WebTable
 * together with the headings, and the card around the table is returned without a parent. Cells
 * and headings are matched by position, so a column has to be added, removed or moved in both
 * places.
 */
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/crm/projects/project_status.h"
#include "modules/crm/records/crm_figures.h"
#include "modules/crm/records/crm_progress_bar.h"
#include "modules/crm/reports/report_parts.h"
#include "modules/crm/reports/report_tabs.h"

using namespace Qt::StringLiterals;

namespace {

QString tableTabText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_reports."_s + key, fallback);
}

// Stands in for optional text, so that a missing company, client or deadline shows as a dash
// instead of a blank cell.
QString tableTabDash(const QString &text)
{
    return text.isEmpty() ? u"-"_s : text;
}

// An empty list shows the heading row alone.
const QString kReportNoRows = u" "_s;

} // namespace

QWidget *crmReportClientsTab(const QList<json::object> &clients)
{
    QList<WebRow> rows;
    rows.reserve(clients.size());
    // Names go in as they are, and an invoice count that is not an integer shows as 0. The total
    // is the one bold cell, rounded to a whole number.
    for (const json::object &c : clients)
        rows << WebRow{
            WebCell(asStr(member(c, "client_name"))),
            WebCell(tableTabDash(asStr(member(c, "company_name")))),
            WebCell(QString::number(asInt(member(c, "invoice_count")).value_or(0))),
            WebCell::plain(crmRoundedText(asDouble(member(c, "total_revenue"))), {}, QFont::Bold)};
    // Used for the two number columns, so their digits line up at the right edge.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    auto *table = new WebTable({{t(u"admin.app.crm_invoices.khach_hang"_s, u"Khách hàng"_s), 3},
                                {tableTabText(u"cong_ty"_s, u"Công ty"_s), 3},
                                {tableTabText(u"hoa_don"_s, u"Hóa đơn"_s), 1, right},
                                {tableTabText(u"tong_doanh_thu"_s, u"Tổng doanh thu"_s), 2, right}},
                               std::move(rows), {.emptyText = kReportNoRows});
    table->setObjectName(u"clientsTable"_s);
    auto *card = new WebCard(table, {.accent = kReportBlue});
    card->setObjectName(u"reportClients"_s);
    return card;
}

QWidget *crmReportProjectsTab(const json::object &data)
{
    // This tab gets the whole answer and takes its list from it, whereas the clients tab is handed
    // the list itself.
    const QList<json::object> projects = asList(member(data, "projects"));
    QList<WebRow> rows;
    rows.reserve(projects.size());
    for (const json::object &p : projects) {
        const QString status = asStr(member(p, "status"));
        // Progress that is missing or not an integer counts as 0, so the row still gets a bar.
        const qint64 progress = asInt(member(p, "progress")).value_or(0);
        // Each row needs a bar of its own. It is created without a parent and handed to the table
        // through WebCell::widget.
        auto *bar =
            new CrmProgressBar(crmPercentShare(progress), {.height = 6, .radius = 3, .width = 100});
        bar->setObjectName(u"reportProjectBar"_s);
        // The raw status picks both the badge's text and its colour. The last cell joins two
        // counts: 3 completed of 8 reads "3 / 8", and when neither is given it reads "0 / 0".
        rows << WebRow{WebCell(asStr(member(p, "name"))),
                       WebCell(tableTabDash(asStr(member(p, "client_name")))),
                       WebCell::badge(crmProjectStatusLabel(status), crmProjectStatusColor(status)),
                       WebCell::widget(bar),
                       WebCell(tableTabDash(asStr(member(p, "deadline")))),
                       WebCell(QString::number(asInt(member(p, "completed_tasks")).value_or(0)) +
                               u" / "_s +
                               QString::number(asInt(member(p, "total_tasks")).value_or(0)))};
    }
    auto *table = new WebTable({{t(u"admin.app.crm_projects.du_an"_s, u"Dự án"_s), 3},
                                {t(u"admin.app.crm_invoices.khach_hang"_s, u"Khách hàng"_s), 3},
                                {t(u"admin.app.crm_projects.trang_thai"_s, u"Trạng thái"_s), 2},
                                {t(u"admin.app.crm_projects.tien_do"_s, u"Tiến độ"_s), 2},
                                {t(u"admin.app.crm_projects.han_chot"_s, u"Hạn chót"_s), 2},
                                {tableTabText(u"cong_viec"_s, u"Công việc"_s), 1}},
                               std::move(rows), {.emptyText = kReportNoRows});
    table->setObjectName(u"projectsReportTable"_s);
    auto *card = new WebCard(table, {.accent = kReportBlue});
    card->setObjectName(u"reportProjects"_s);
    return card;
}
