#pragma once

// The tenant's content pages: public text pages with their search-engine texts, order, active
// flag and the modules whose public side shows them. The server keeps them and makes the slugs.
//
//   new TermPagesPage(ctx, u"admin/term-pages"_s, repos.termPages);

#include "core/async.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class TermPagesRepository;
class QVBoxLayout;

class TermPagesPage : public QWidget {
    Q_OBJECT
public:
    TermPagesPage(ModuleContext ctx, QString key, TermPagesRepository &repo,
                  QWidget *parent = nullptr);
    ~TermPagesPage() override;

    // The list labels of the modules that show the page, "—" for none.
    static QString _visibilityLabel(const boost::json::object &page);

private:
    void _build();
    QCoro::Task<> _load();
    QCoro::Task<> _toggle(boost::json::object row);
    QCoro::Task<> _delete(boost::json::object row);
    QCoro::Task<> _form(std::optional<boost::json::object> row);
    void _notice(const QString &text);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TermPagesRepository *_repo;
    ActionRunner *_actions;
    QVBoxLayout *_layout = nullptr;
    QWidget *_content = nullptr;

    std::optional<QList<boost::json::object>> _pages;
    boost::json::object _visibility;
    std::optional<QString> _error;
};
