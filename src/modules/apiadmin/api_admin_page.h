#pragma once

// The API page: the usage dashboard, the access tokens and the request log, three tabs over
// one ApiAdminRepository. A tab's data loads the first time the tab is shown; a failed load
// shows in the red line under the tab bar, a failed token action as the plain notice.
//
//   new ApiAdminPage(ctx, u"admin/api/tokens"_s, repos.apiAdmin, 1);

#include "core/base/async.h"
#include "core/base/latest_load.h"
#include "tenant/module_context.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class ActionRunner;
class ApiAdminRepository;
class LazyTabFrame;
class ListFrame;
class QLineEdit;
class WebBadge;

class ApiAdminPage : public QWidget {
    Q_OBJECT
public:
    // initialTab is 0, 1 or 2 and used as given.
    ApiAdminPage(ModuleContext ctx, QString key, ApiAdminRepository &repo, int initialTab = 0,
                 QWidget *parent = nullptr);
    ~ApiAdminPage() override;

    LazyTabFrame *frame() const { return _frame; }

    static WebBadge *_methodBadge(const QString &method);
    static WebBadge *_statusBadge(const QString &code);

private:
    using Object = boost::json::object;
    using Rows = QList<boost::json::object>;

    // ---- Frame (api_admin_page.cpp) ----
    void _ensure(int index);
    void _redraw(int tab);
    QCoro::Task<> _loadDash();
    void _toast(const QString &text);

    // ---- Dashboard and log (api_admin_usage.cpp) ----
    QWidget *_dashboardTab();
    QWidget *_logsTab();

    // ---- Tokens (api_admin_tokens.cpp) ----
    QWidget *_tokensTab();
    QWidget *_tokensTable(const Rows &tokens);
    // The list again from the server, after a write.
    QCoro::Task<> _reloadTokens();
    QCoro::Task<> _showTokenForm();
    void _showNewToken(const QString &token);
    QCoro::Task<> _toggleToken(Object row);
    QCoro::Task<> _deleteToken(Object row);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    ApiAdminRepository *_repo;
    LazyTabFrame *_frame = nullptr;
    ActionRunner *_actions;

    std::optional<Object> _dash;
    // The token list as last answered, shared with its loads; empty until one answered.
    std::shared_ptr<std::optional<Rows>> _tokens = std::make_shared<std::optional<Rows>>();
    QPointer<ListFrame> _tokenList;
    // The log page last answered and its number, shared with its loads.
    std::shared_ptr<std::optional<std::pair<qint64, Object>>> _logs =
        std::make_shared<std::optional<std::pair<qint64, Object>>>();
    QPointer<ListFrame> _logList;
    LatestLoad _dashLoads;

    QString _method;
    QString _searchText;
    QPointer<QLineEdit> _search;
};
