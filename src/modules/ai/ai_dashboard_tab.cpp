/*
 * Shows the usage figures of one server answer. A load fetches a JSON object, keeps it in
 * `_answer` and has the whole content widget built anew from it; until the first answer a loading
 * text stands there. A failed load hands its message to the sink and leaves what is shown as it
 * was. The load may resume after the tab is gone, so it checks a weak copy of `_alive` after the
 * wait, before it touches a member.
 */
#include "modules/ai/ai_dashboard_tab.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/frames/lazy_tabs.h"
#include "core/kit/app_theme.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_card.h"
#include "modules/ai/ai_repository.h"

#include <QBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// A JSON null is shown as "0"; other values are shown as `asStr` renders them. The accessible name
// is put together from label and figure, for example "Tổng token: 0" for a null.
QWidget *aiFigureBox(const QString &label, const json::value &value, const QColor &color,
                     const QString &name)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel *figure = kitLabel(value.is_null() ? u"0"_s : asStr(value), 24, color, true);
    figure->setObjectName(name);
    column->addWidget(figure);
    column->addWidget(kitLabel(label, 13, AppColor::secondary));
    auto *card = new WebCard(body, {.accent = color});
    card->setAccessibleName(label + u": "_s + figure->text());
    return card;
}

// One card with a title over its lines, or `empty` in grey when there are none.
QWidget *aiListCard(const QString &title, const QString &name, QList<QWidget *> lines,
                    const QString &empty)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (lines.isEmpty())
        column->addWidget(kitLabel(empty, 14, AppColor::secondary));
    // The layout makes `body` the parent of each line, so callers pass newly made widgets that
    // have no other owner.
    for (QWidget *line : lines)
        column->addWidget(line);
    auto *card = new WebCard(body, {.title = title});
    card->setObjectName(name);
    return card;
}

} // namespace

AiDashboardTab::AiDashboardTab(AiRepository &repo, AiErrorSink report, QWidget *parent)
    : AiTab(parent), _repo(&repo), _report(std::move(report))
{
    setObjectName(u"aiDashboardTab"_s);
    _slot = new QVBoxLayout(this);
    _slot->setContentsMargins(0, 0, 0, 0);
    // `_answer` is still empty here, so this first call puts up the loading text.
    _redraw();
}

AiDashboardTab::~AiDashboardTab()
{
    _alive.reset();
}

void AiDashboardTab::load()
{
    runDetached(_loadDashboard());
}

QCoro::Task<> AiDashboardTab::_loadDashboard()
{
    // Taken before the wait: afterwards `this` may be gone, and reading `_alive` itself would then
    // touch a dead object.
    const std::weak_ptr<void> alive = _alive;
    json::object answer;
    try {
        answer = co_await _repo->dashboard();
    } catch (const ApiException &e) {
        if (!alive.expired())
            _report(e.message());
        co_return;
    }
    if (alive.expired())
        co_return;
    // Stored before the redraw, which picks its content by whether `_answer` is set.
    _answer = std::move(answer);
    _redraw();
}

void AiDashboardTab::_redraw()
{
    // Hidden at once so that old and new content are not seen together; the deletion itself waits
    // for the event loop.
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _content = _answer ? _buildDashboard() : lazyLoadingText();
    _slot->addWidget(_content);
}

// Needs `_answer` to be set, which `_redraw` checks before the call. The caller puts the returned
// widget into the layout.
QWidget *AiDashboardTab::_buildDashboard()
{
    const json::object &a = *_answer;
    QVBoxLayout *column = nullptr;
    QWidget *tab = aiTabColumn(column);
    auto *figures = new QHBoxLayout;
    figures->setSpacing(16);
    // The four boxes share the stretch factor 1, so the row's spare width is split evenly among
    // them.
    figures->addWidget(aiFigureBox(aiText("tong_request", u"Tổng request"_s),
                                   member(a, "total_requests"), AppColor::secondary,
                                   u"aiTotalRequests"_s),
                       1);
    figures->addWidget(aiFigureBox(aiText("tong_token", u"Tổng token"_s), member(a, "total_tokens"),
                                   AppColor::primary, u"aiTotalTokens"_s),
                       1);
    figures->addWidget(aiFigureBox(aiText("chi_phi", u"Chi phí (USD)"_s), member(a, "total_cost"),
                                   AppColor::warning, u"aiTotalCost"_s),
                       1);
    figures->addWidget(aiFigureBox(aiText("tg_trung_binh", u"TB (ms)"_s), member(a, "avg_duration"),
                                   AppColor::success, u"aiAvgDuration"_s),
                       1);
    column->addLayout(figures);

    QList<QWidget *> features;
    for (const json::object &f : asList(member(a, "usage_by_feature"))) {
        auto *line = new QWidget;
        line->setObjectName(u"aiFeatureLine"_s);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 2, 0, 2);
        QLabel *name = kitLabel(asStr(member(f, "feature")));
        name->setWordWrap(true);
        // The name takes the spare width and wraps, which keeps the count at the right edge.
        row->addWidget(name, 1);
        row->addWidget(kitLabel(asStr(member(f, "requests")), 14, {}, true));
        features.append(line);
    }
    column->addWidget(aiListCard(aiText("theo_tinh_nang", u"Theo tính năng"_s), u"aiFeatureCard"_s,
                                 features, aiText("chua_co", u"Chưa có dữ liệu."_s)));
    QList<QWidget *> logs;
    for (const json::object &entry : asList(member(a, "recent_logs")))
        logs.append(aiLogRow(entry));
    column->addWidget(aiListCard(aiText("log_gan_day", u"Log gần đây"_s), u"aiRecentLogs"_s, logs,
                                 aiText("chua_co_log", u"Chưa có log nào."_s)));
    // Takes the height left over, so the cards stay together at the top.
    column->addStretch(1);
    return tab;
}
