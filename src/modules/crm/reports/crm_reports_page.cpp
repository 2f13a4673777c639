/*
 * Shows one report tab at a time, each in an AnswerFrame of its own that is created on the first
 * visit and then kept. Choosing a tab sets _tab, updates chips and visibility, and reloads that
 * tab's frame; the frame asks _fetch for the data and _tabContent for the widget that shows it.
 * Choosing a year throws away the two yearly frames, so they are built again for the new year. The
 * tab keys link the chips, the frames, the requests and the contents, and have to match in all of
 * them.
 */
#include "modules/crm/reports/crm_reports_page.h"

#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/answer_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/choice_chip.h"
#include "core/kit/flow_layout.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "modules/crm/reports/report_parts.h"
#include "modules/crm/reports/report_tabs.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString reportsText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_reports."_s + key, fallback);
}

} // namespace

CrmReportsPage::CrmReportsPage(QString key, CrmRepository &repo, QWidget *parent)
    : QWidget(parent), _key(std::move(key)), _repo(&repo), _year(localToday().year())
{
    setObjectName(u"crmReportsPage"_s);
    // Reloads just the tab on screen; the others load again when they are chosen.
    WebButton *refresh = reloadButton([this] { _loadTab(); });
    refresh->setObjectName(u"reloadButton"_s);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    column->addWidget(new PageHeader(reportsText(u"bao_cao"_s, u"Báo cáo"_s), {refresh}));

    auto *chipRow = new QWidget;
    auto *flow = new FlowLayout(8, 8, chipRow);
    flow->setContentsMargins(0, 0, 0, 0);
    const QList<std::pair<QString, QString>> tabs{
        {u"overview"_s, reportsText(u"tong_quan"_s, u"Tổng quan"_s)},
        {u"revenue"_s, reportsText(u"doanh_thu"_s, u"Doanh thu"_s)},
        {u"expenses"_s, reportsText(u"chi_phi"_s, u"Chi phí"_s)},
        {u"clients"_s, reportsText(u"khach_hang"_s, u"Khách hàng"_s)},
        {u"projects"_s, t(u"admin.app.crm_projects.du_an"_s, u"Dự án"_s)}};
    for (const auto &[value, label] : tabs) {
        // The chip's handler outlives the loop, so it captures a copy of the key.
        const QString chosen = value;
        auto *chip = new ChoiceChip(label, chosen == _tab, [this, chosen] { _switchTab(chosen); });
        chip->setObjectName(u"reportChip"_s);
        flow->addWidget(chip);
        _chips.append({value, chip});
    }
    column->addWidget(chipRow);
    _contentLayout = new QVBoxLayout;
    _contentLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_contentLayout);
    column->addStretch(1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageScroll(content));
    // Marks the chosen chip; there is no frame yet, and _loadTab creates the first one already
    // visible.
    _render();
    _loadTab();
}

CrmReportsPage::~CrmReportsPage() = default;

void CrmReportsPage::_switchTab(const QString &key)
{
    // Clicking the chosen chip again loads nothing; the reload button is there for that.
    if (key == _tab)
        return;
    _tab = key;
    // Shows the tab's kept frame before its reload starts, so earlier data is on screen during the
    // wait. On a first visit there is no frame until _loadTab makes one.
    _render();
    _loadTab();
}

void CrmReportsPage::_loadTab()
{
    _frameFor(_tab)->reload();
}

AnswerFrame *CrmReportsPage::_frameFor(const QString &tab)
{
    // A reference into the map: a missing key gets a null slot, and the assignment below fills it
    // in place.
    AnswerFrame *&frame = _frames[tab];
    if (!frame) {
        frame = new AnswerFrame(
            [this, tab] {
                // The year is read each time the frame loads, not when it is created. The frame is
                // a child of the page, so the captured `this` outlasts it.
                return answerShown(_fetch(tab, _year), [this, tab](const json::value &data) {
                    return _tabContent(tab, data);
                });
            },
            {.retry = false});
        // Into the page first: a widget shown before it has a parent opens as a window of its
        // own, which takes the desktop's focus from the console as it goes.
        _contentLayout->addWidget(frame);
        // A new frame follows the same rule as _render, which ran before this frame existed.
        frame->setVisible(tab == _tab);
    }
    return frame;
}

QCoro::Task<json::value> CrmReportsPage::_fetch(QString tab, int year)
{
    CrmRepository *repo = _repo;
    if (tab == u"overview") {
        QCoro::Task<json::object> request = repo->reportOverview();
        co_return json::value(co_await std::move(request));
    }
    if (tab == u"revenue") {
        QCoro::Task<json::object> request = repo->reportRevenue(year);
        co_return json::value(co_await std::move(request));
    }
    if (tab == u"expenses") {
        QCoro::Task<json::object> request = repo->reportExpenses(year);
        co_return json::value(co_await std::move(request));
    }
    if (tab == u"clients") {
        QCoro::Task<QList<json::object>> request = repo->reportClients();
        const QList<json::object> rows = co_await std::move(request);
        // The client report comes as a list of rows, the others as one object. Packing the rows
        // into an array lets all tabs share one value type; _tabContent unpacks it with asList.
        json::array list;
        for (const json::object &row : rows)
            list.push_back(row);
        co_return json::value(std::move(list));
    }
    // Any key not handled above means projects, as in _tabContent; a new tab needs a branch in
    // both.
    QCoro::Task<json::object> request = repo->reportProjects();
    co_return json::value(co_await std::move(request));
}

QWidget *CrmReportsPage::_yearPicker()
{
    auto *picker = new QWidget;
    picker->setObjectName(u"reportYearPicker"_s);
    auto *line = new QHBoxLayout(picker);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    const QString label = reportsText(u"nam"_s, u"Năm"_s);
    line->addWidget(
        kitLabel(label + u": "_s, 14, kReportGrey, QFont::Normal, {.name = u"reportYearLabel"_s}));
    auto *years = new QComboBox;
    years->setObjectName(u"reportYear"_s);
    years->setAccessibleName(label);
    const int now = localToday().year();
    // Four years, newest first: in 2025 the list holds 2025, 2024, 2023 and 2022.
    for (int y = now; y > now - 4; --y)
        years->addItem(QString::number(y), y);
    years->setCurrentIndex(years->findData(_year));
    // `activated` comes from the user's choice only, so setting the index in code does not start a
    // load. It also comes when the same year is picked again, which loads that year anew.
    connect(years, &QComboBox::activated, this,
            [this, years](int index) { _chooseYear(years->itemData(index).toInt()); });
    line->addWidget(years);
    return picker;
}

void CrmReportsPage::_chooseYear(int year)
{
    // Set before the reload below, since the new frame's request and year picker both read _year.
    // Revenue and expenses share the year, so both frames go even though one is on screen; the
    // other is built when its tab is next chosen.
    _year = year;
    // Answers on screen or still on the way are for the year left behind. The old frame may
    // hold the control whose choice got us here.
    for (const QString &tab : {u"revenue"_s, u"expenses"_s}) {
        if (const auto found = _frames.find(tab); found != _frames.end()) {
            found->second->hide();
            found->second->deleteLater();
            // Taken out of the map now, so _frameFor builds a new frame instead of returning the
            // one waiting to be deleted.
            _frames.erase(found);
        }
    }
    _render();
    _loadTab();
}

QWidget *CrmReportsPage::_tabContent(const QString &tab, const json::value &data)
{
    if (tab == u"overview")
        return crmReportOverviewTab(asMap(data));
    // The year picker is part of the tab's content, so each answer brings a new one, set to the
    // current _year.
    if (tab == u"revenue")
        return crmReportRevenueTab(asMap(data), _yearPicker());
    if (tab == u"expenses")
        return crmReportExpensesTab(asMap(data), _yearPicker());
    if (tab == u"clients")
        return crmReportClientsTab(asList(data));
    return crmReportProjectsTab(asMap(data));
}

void CrmReportsPage::_render()
{
    for (const auto &[value, chip] : std::as_const(_chips))
        chip->setChosen(value == _tab);
    for (const auto &[tab, frame] : _frames)
        frame->setVisible(tab == _tab);
}
