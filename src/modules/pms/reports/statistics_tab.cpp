/*
 * Builds a page of two panes behind two sub-tabs: guest figures for one month, and figures for a
 * date range that can be exported. The constructor takes month, year and range from today's local
 * date, then builds and loads the month pane; the range pane is built and loaded when it is first
 * shown. The choosers only store their values in fields, which the frames' fetch functions read at
 * each reload, so a changed choice takes effect when its button is pressed. Exports run as
 * coroutines and check the page's lifetime after waiting, before they use the widget again.
 */
#include "modules/pms/reports/statistics_tab.h"

#include "core/base/api_client.h"
#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/reports/report_parts.h"
#include "modules/pms/reports/statistics_sections.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kStatsUsers = 0xF0C0;
constexpr char32_t kStatsBars = 0xF080;
constexpr char32_t kStatsPdf = 0xF1C1;

// The code point stays on the button as the "glyph" property, because _restyleSubTabs draws the
// icon anew in another colour at each switch and reads it back from there.
QPushButton *statsSubTab(const QString &name, const QString &label, char32_t icon)
{
    auto *button = new QPushButton(label);
    button->setObjectName(name);
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("glyph", quint32(icon));
    return button;
}

} // namespace

StatisticsTab::StatisticsTab(PmsRepository &repo, SaveTextFunction saveText,
                             SaveBytesFunction saveBytes, QWidget *parent)
    : QWidget(parent), _repo(repo), _saveText(std::move(saveText)), _saveBytes(std::move(saveBytes))
{
    setObjectName(u"statisticsTab"_s);
    // One reading of the date serves all three defaults, so month, year and range agree even when
    // the page opens at midnight.
    const QDate today = localToday();
    // Padded to two digits, so March is "03": the same form as the options in _sourceTab, which
    // makes the starting month one of them.
    _month = u"%1"_s.arg(today.month(), 2, 10, QChar(u'0'));
    _year = today.year();
    std::tie(_from, _to) = reports::monthRange(today);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(12);
    auto *strip = new QWidget;
    auto *stripColumn = new QVBoxLayout(strip);
    stripColumn->setContentsMargins({});
    stripColumn->setSpacing(0);
    auto *labels = new QHBoxLayout;
    labels->setContentsMargins({});
    labels->setSpacing(8);
    _sourceLabel = statsSubTab(
        u"subTabSources"_s, t(u"admin.app.reports.nguon_khach"_s, u"Nguồn khách"_s), kStatsUsers);
    _rangeLabel =
        statsSubTab(u"subTabRange"_s,
                    t(u"admin.app.common.theo_khoang_ngay"_s, u"Theo khoảng ngày"_s), kStatsBars);
    connect(_sourceLabel, &QPushButton::clicked, this, [this] { _setRangeMode(false); });
    connect(_rangeLabel, &QPushButton::clicked, this, [this] { _setRangeMode(true); });
    labels->addWidget(_sourceLabel);
    labels->addWidget(_rangeLabel);
    labels->addStretch(1);
    stripColumn->addLayout(labels);
    auto *line = new QFrame;
    line->setFixedHeight(2);
    line->setStyleSheet(u"background: #E8E8E8;"_s);
    stripColumn->addWidget(line);
    column->addWidget(strip);
    // _sourceTab creates _breakdownFrame, which _loadBreakdown dereferences without a check, so
    // the pane comes before the load.
    _sourcePane = _sourceTab();
    column->addWidget(_sourcePane);
    _restyleSubTabs();
    _loadBreakdown();
}

// Ends the lifetime that _start and _export hold on to while the page is going away; an export
// that resumes afterwards finds its watch expired and returns without using the widget.
StatisticsTab::~StatisticsTab()
{
    _life.end();
}

// Offers the five years around currentYear and adds the chosen one if it falls outside them, so
// the chooser can show its own value. For 2025 with 2030 chosen the list is 2023 to 2027, then
// 2030.
QList<int> StatisticsTab::yearChoices(int currentYear, int chosen)
{
    QList<int> years;
    for (int y = currentYear - 2; y <= currentYear + 2; ++y)
        years << y;
    if (!years.contains(chosen))
        years << chosen;
    return years;
}

// Runs a task that no caller awaits. The error callback captures this, so the page's lifetime is
// passed along with it.
void StatisticsTab::_start(QCoro::Task<> task)
{
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

void StatisticsTab::_restyleSubTabs()
{
    for (QPushButton *b : {_sourceLabel, _rangeLabel}) {
        // The range label is on in range mode and the source label outside it: with _rangeMode
        // false, the source label compares false with false and is on.
        const bool on = (b == _rangeLabel) == _rangeMode;
        const QColor colour = on ? argb(0xFF1565C0) : argb(0xFF888888);
        b->setIcon(faIcon(char32_t(b->property("glyph").toUInt()), colour));
        // The label that is off keeps a transparent border of the same 3 px, so the text does not
        // move when the tabs switch.
        b->setStyleSheet(u"QPushButton { background: transparent; border: none; padding: 8px 12px;"
                         u" color: %1; border-bottom: 3px solid %2; }"_s.arg(
                             colour.name(), on ? colour.name() : u"transparent"_s));
    }
}

void StatisticsTab::_setRangeMode(bool on)
{
    _rangeMode = on;
    // Built on the first visit only. It must exist before _loadRange below, which uses the
    // _rangeFrame that _rangeTab creates.
    if (on && !_rangePane) {
        _rangePane = _rangeTab();
        layout()->addWidget(_rangePane);
    }
    _sourcePane->setVisible(!on);
    if (_rangePane)
        _rangePane->setVisible(on);
    _restyleSubTabs();
    // Fetches on the first showing only; coming back to the pane keeps the answer it already has.
    // The apply button calls _loadRange directly and is not held back by this flag.
    if (on && !_rangeRequested)
        _loadRange();
}

QWidget *StatisticsTab::_sourceTab()
{
    auto *pane = new QWidget;
    pane->setObjectName(u"sourcePane"_s);
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins({});
    column->setSpacing(12);
    auto *choosers = new QWidget;
    auto *row = new QHBoxLayout(choosers);
    row->setContentsMargins({});
    row->setSpacing(12);
    FormDropdown<QString>::Options months;
    for (int m = 1; m <= 12; ++m) {
        const QString text = u"%1"_s.arg(m, 2, 10, QChar(u'0'));
        months.append({text, text});
    }
    // Choosing stores the value and fetches nothing; the view button does that. A cleared choice
    // leaves the last month in place.
    auto *month = formDropdown<QString>(_month, months, [this](std::optional<QString> v) {
        if (v)
            _month = *v;
    });
    month->setObjectName(u"monthChooser"_s);
    FormDropdown<qint64>::Options years;
    for (int y : yearChoices(localToday().year(), _year))
        years.append({y, QString::number(y)});
    // The dropdown works with qint64 while _year is an int. The cast back loses nothing, since the
    // options come from yearChoices, a list of int.
    auto *year = formDropdown<qint64>(qint64(_year), years, [this](std::optional<qint64> v) {
        if (v)
            _year = int(*v);
    });
    year->setObjectName(u"yearChooser"_s);
    QWidget *monthField = formField(t(u"admin.app.reports.thang"_s, u"Tháng"_s), month);
    monthField->setFixedWidth(130);
    QWidget *yearField = formField(t(u"admin.app.reports.nam"_s, u"Năm"_s), year);
    yearField->setFixedWidth(130);
    auto *view =
        new WebButton(t(u"admin.app.common.view"_s, u"Xem"_s), [this] { _loadBreakdown(); },
                      {.icon = Glyph::rotate, .color = AppColor::primary});
    view->setObjectName(u"viewButton"_s);
    row->addWidget(monthField);
    row->addWidget(yearField);
    row->addWidget(view, 0, Qt::AlignBottom);
    row->addStretch(1);
    column->addWidget(choosers);
    // The frame is given a function, not an answer: _month and _year are read when it runs, so
    // each reload asks for what is chosen at that moment.
    _breakdownFrame = new AnswerFrame(
        [this] {
            return answerShown(
                _repo.reportBreakdown(_month, QString::number(_year)),
                [](const json::object &answer) { return reports::breakdown(answer); });
        },
        reports::frameLook());
    column->addWidget(_breakdownFrame);
    return pane;
}

QWidget *StatisticsTab::_rangeTab()
{
    auto *pane = new QWidget;
    pane->setObjectName(u"rangePane"_s);
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins({});
    column->setSpacing(12);
    auto *bar = new QWidget;
    auto *flow = new FlowLayout(8, 8);
    flow->setContentsMargins({});
    bar->setLayout(flow);
    // The first two callbacks only store the dates; the third one loads the figures for them.
    flow->addWidget(new reports::RangeBar(
        _from, _to, t(u"admin.app.common.ap_dung"_s, u"Áp dụng"_s),
        [this](QString d) { _from = d; }, [this](QString d) { _to = d; },
        [this] { _loadRange(); }));
    auto *csv = new WebButton(u"CSV"_s, [this] { _start(_export(false)); },
                              {.icon = Glyph::download, .color = AppColor::secondary});
    csv->setObjectName(u"exportCsv"_s);
    auto *pdf = new WebButton(u"PDF"_s, [this] { _start(_export(true)); },
                              {.icon = kStatsPdf, .color = AppColor::secondary});
    pdf->setObjectName(u"exportPdf"_s);
    flow->addWidget(csv);
    flow->addWidget(pdf);
    column->addWidget(bar);
    _rangeFrame = new AnswerFrame(
        [this] {
            return answerShown(_repo.reportStatistics(_from, _to), [](const json::object &answer) {
                return reports::rangeFigures(answer);
            });
        },
        reports::frameLook());
    column->addWidget(_rangeFrame);
    return pane;
}

void StatisticsTab::_loadBreakdown()
{
    _breakdownFrame->reload();
}

void StatisticsTab::_loadRange()
{
    _rangeRequested = true;
    _rangeFrame->reload();
}

// Fetches the export and hands it to the matching save function, returning the path that function
// gives. The dates are taken by value because the coroutine may still be suspended after its
// caller's strings have changed. Errors from the request and from the save both pass through to
// _export.
QCoro::Task<QString> StatisticsTab::_save(bool pdf, QString from, QString to)
{
    if (pdf) {
        DownloadedFile file = co_await _repo.exportStatisticsPdf(from, to);
        // A name of nothing but spaces counts as missing and becomes "download.pdf"; any other
        // name is used as received.
        const QString name = file.fileName.trimmed().isEmpty() ? u"download.pdf"_s : file.fileName;
        const QByteArray bytes = std::move(file.bytes);
        co_return co_await _saveBytes(name, bytes);
    }
    // The CSV arrives as text inside a JSON answer with its file name beside it, unlike the PDF,
    // which comes as bytes.
    const json::object answer = co_await _repo.exportStatisticsCsv(from, to);
    QString name = fieldText(answer, "filename").trimmed();
    if (name.isEmpty())
        name = u"download.csv"_s;
    const QString text = fieldText(answer, "csv");
    co_return co_await _saveText(name, text);
}

QCoro::Task<> StatisticsTab::_export(bool pdf)
{
    auto alive = _life.watch();
    // The export keeps the dates of the moment it was started, whatever is chosen while it waits.
    const QString from = _from;
    const QString to = _to;
    QString path;
    try {
        path = co_await _save(pdf, from, to);
    } catch (const ApiException &e) {
        // Checked before anything else in each handler: the page may have been closed during the
        // wait, and the message needs it as its parent.
        if (alive.expired())
            co_return;
        SnackOptions options;
        options.error = true;
        showSnack(this, e.message(), options);
        co_return;
    } catch (const FileSaveError &e) {
        if (alive.expired())
            co_return;
        TParams values;
        values.append(qMakePair(u"message"_s, toJson(e.message())));
        const QString text = t(u"admin.app.data_control.khong_luu_duoc_file"_s,
                               u"Không lưu được file: {message}"_s, values);
        SnackOptions options;
        options.error = true;
        showSnack(this, text, options);
        co_return;
    }
    // The file is already saved here; if the page is gone, only the message is dropped.
    if (alive.expired())
        co_return;
    TParams values;
    values.append(qMakePair(u"path"_s, toJson(path)));
    const QString text =
        t(u"admin.app.reports.da_luu_bao_cao"_s, u"Đã lưu báo cáo vào {path}"_s, values);
    showSnack(this, text);
}
