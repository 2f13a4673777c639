/*
 * Sets up the page frame: a header above three lazily built tabs, and the runner that carries out
 * token actions. The dashboard's data is loaded and kept here, while the other two tabs report
 * themselves ready and leave loading to their own lists. An answer is stored first and drawn
 * afterwards, because the tab builder reads the stored copy.
 */
#include "modules/apiadmin/api_admin_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/frames/action_runner.h"
#include "core/frames/lazy_tabs.h"
#include "core/frames/list_frame.h"
#include "core/kit/page_header.h"
#include "core/kit/plain_notice.h"
#include "modules/apiadmin/api_admin_repository.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ApiAdminPage::ApiAdminPage(ModuleContext ctx, QString key, ApiAdminRepository &repo, int initialTab,
                           QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _actions(new ActionRunner(
          this, [this] { return _reloadTokens(); }, [this](const QString &m) { _toast(m); }))
{
    setObjectName(u"apiAdminPage"_s);
    // Each entry holds a title, a test for the data being there, the start of its load and the
    // builder. The dashboard's builder reads _dash unchecked, so it must not run before the test
    // gives true.
    QList<LazyTab> tabs{
        {t(u"admin.app.apiadmin.tab_dashboard"_s, u"Dashboard API"_s),
         [this] { return _dash.has_value(); }, [this] { _ensure(0); },
         [this] { return _dashboardTab(); }},
        // The token list shows its own loading and failures.
        {t(u"admin.app.apiadmin.tab_tokens"_s, u"API Tokens"_s), [] { return true; }, [] {},
         [this] { return _tokensTab(); }},
        {t(u"admin.app.apiadmin.tab_logs"_s, u"API Logs"_s), [] { return true; }, [] {},
         [this] { return _logsTab(); }},
    };
    _frame = new LazyTabFrame(std::move(tabs), initialTab, {.clampFirst = false});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *header = new QWidget;
    auto *headerLine = new QVBoxLayout(header);
    headerLine->setContentsMargins(16, 12, 16, 4);
    headerLine->addWidget(new PageHeader(t(u"admin.app.apiadmin.title"_s, u"API"_s)));
    outer->addWidget(header);
    outer->addWidget(_frame, 1);
    // Started last, when _frame is set and in the layout, since the tab callbacks use _frame.
    _frame->start();
}

ApiAdminPage::~ApiAdminPage()
{
    // Ends the lifetime while the members still exist, so that waiting work can see the page is
    // going.
    _life.end();
}

void ApiAdminPage::_ensure(int index)
{
    switch (index) {
    case 0:
        // A dashboard that has answered is not asked for again; after a failure _dash is still
        // empty, so the next call tries again.
        if (!_dash)
            _frame->run(_loadDash());
        break;
    default:
        break;
    }
}

void ApiAdminPage::_redraw(int tab)
{
    // A tab out of view needs no redraw: its builder reads the stored data when it runs.
    if (_frame->current() == tab)
        _frame->redraw();
}

QCoro::Task<> ApiAdminPage::_loadDash()
{
    QCoro::Task<bool> loaded = _dashLoads.run(
        _repo->dashboard(), _life.watch(),
        [this](Object answer) {
            _dash = std::move(answer);
            _redraw(0);
        },
        [this](const QString &message) { _frame->setError(message); });
    co_await std::move(loaded);
}

void ApiAdminPage::_toast(const QString &text)
{
    if (_life.alive())
        showPlainNotice(this, text);
}
