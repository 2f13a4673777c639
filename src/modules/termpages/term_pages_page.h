#pragma once

// The tenant's content pages: public text pages with their search-engine texts, order, active
// flag and the modules whose public side shows them. The server keeps them and makes the slugs.
//
//   new TermPagesPage(ctx, u"admin/term-pages"_s, repos.termPages);

#include "core/base/async.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class ListFrame;
class TermPagesRepository;

class TermPagesPage : public QWidget {
    Q_OBJECT
public:
    TermPagesPage(ModuleContext ctx, QString key, TermPagesRepository &repo,
                  QWidget *parent = nullptr);
    ~TermPagesPage() override;

    // The list labels of the modules that show the page, "—" for none.
    static QString _visibilityLabel(const boost::json::object &page);

private:
    QWidget *_table(const QList<boost::json::object> &pages);
    QWidget *_rowActions(const boost::json::object &row);
    QCoro::Task<> _toggle(qint64 id);
    void _delete(const boost::json::object &row);
    QCoro::Task<> _form(std::optional<boost::json::object> row);
    void _notice(const QString &text);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TermPagesRepository *_repo;
    ActionRunner *_actions;
    ListFrame *_list = nullptr;
    boost::json::object _visibility;
};
