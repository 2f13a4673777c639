/*
 * Puts four tabs behind one tab bar and decides when each asks for its data. The bar's index
 * selects the page in the stack, and once the change has settled `_onTab` loads the tab if it has
 * no answer yet. Failures come back through one shared sink into the red line, and the tabs are
 * then told that the error changed.
 */
#include "modules/ai/ai_page.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/page_header.h"
#include "modules/ai/ai_chat_tab.h"
#include "modules/ai/ai_dashboard_tab.h"
#include "modules/ai/ai_settings_tab.h"
#include "modules/ai/ai_ui.h"
#include "modules/ai/ai_usage_tab.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

using namespace Qt::StringLiterals;

// The initial tab is clamped to the existing ones: 7 opens tab 3, and -1 opens tab 0.
AiPage::AiPage(ModuleContext ctx, QString key, AiRepository &repo, int initialTab, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _tab(qBound(0, initialTab, kTabCount - 1))
{
    setObjectName(u"aiPage"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(8);
    column->addWidget(new PageHeader(aiText("title", u"Trợ lý AI"_s)));

    _bar = new QTabBar;
    _bar->setObjectName(u"aiTabBar"_s);
    _bar->setUsesScrollButtons(true);
    _bar->setExpanding(false);
    _bar->setDrawBase(true);
    _bar->setElideMode(Qt::ElideNone);
    const QStringList labels{aiText("tong_quan", u"Tổng quan"_s), aiText("hoi_ai", u"Hỏi AI"_s),
                             aiText("cai_dat", u"Cài đặt"_s),
                             aiText("luot_su_dung", u"Lượt sử dụng"_s)};
    for (const QString &label : labels)
        _bar->addTab(label);
    _bar->setAccessibleName(labels.join(u", "_s));
    column->addWidget(_bar);

    _error = new QLabel;
    _error->setObjectName(u"tabErrorLine"_s);
    _error->setTextFormat(Qt::PlainText);
    _error->setWordWrap(true);
    QPalette red = _error->palette();
    red.setColor(QPalette::WindowText, AppColor::danger);
    _error->setPalette(red);
    _error->hide();
    column->addWidget(_error);

    // A tab's failure reaches the red line only while the page stands.
    const std::weak_ptr<void> alive = _life.watch();
    AiErrorSink report = [this, alive](const QString &message) {
        if (!alive.expired())
            _setError(message);
    };
    auto *dashboard = new AiDashboardTab(repo, report);
    auto *chat = new AiChatTab(_ctx, repo, report);
    // The settings tab asks through this callback whether the red line holds text; it answers
    // false once the page has ended.
    auto *settings = new AiSettingsTab(
        _ctx, repo, report, [this, alive] { return !alive.expired() && !_errorText.isEmpty(); });
    auto *usage = new AiUsageTab(_ctx, repo, report);
    // The order must match `labels`, since one index serves the bar, the stack and this list. The
    // list must also be filled before the first load, because `_setError` walks it.
    _tabs = {dashboard, chat, settings, usage};
    _stack = new QStackedWidget;
    _stack->setObjectName(u"aiTabs"_s);
    for (AiTab *tab : _tabs)
        _stack->addWidget(tab);
    column->addWidget(_stack, 1);

    // Set before the signal is connected, so choosing the first tab does not also run `_onTab`.
    _bar->setCurrentIndex(_tab);
    _stack->setCurrentIndex(_tab);
    connect(_bar, &QTabBar::currentChanged, this, [this](int index) {
        _stack->setCurrentIndex(index);
        // Once the change has settled: a quick run over the tabs loads only where it stops.
        QTimer::singleShot(0, this, [this, index] {
            if (_bar->currentIndex() == index)
                _onTab();
        });
    });

    dashboard->load();
    // Tab 0 has just been loaded, so only another opening tab needs its own request.
    if (_tab != 0)
        _tabs.at(_tab)->load();
}

AiPage::~AiPage()
{
    _life.end();
}

void AiPage::_onTab()
{
    _tab = _bar->currentIndex();
    // The dashboard is asked for only when the page opens.
    if (_tab < 1 || _tab >= _tabs.size())
        return;
    AiTab *tab = _tabs.at(_tab);
    if (!tab->present())
        tab->load();
}

// `_errorText` is set before the tabs are told, because the settings tab reads it back through its
// callback to choose its view. An empty message hides the line.
void AiPage::_setError(const QString &message)
{
    _errorText = message;
    _error->setText(message);
    _error->setAccessibleName(message);
    _error->setVisible(!message.isEmpty());
    for (AiTab *tab : _tabs)
        tab->errorChanged();
}
