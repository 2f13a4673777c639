#pragma once

// The documentation page "Tài liệu": the published guides by category (read in a dialog), the
// documentation dashboard, the tenant's categories and its articles. A tab loads its data the
// first time it is shown. The guides and the dashboard are the page's own, a failed load shows
// in the red line under the tab bar; the categories and the articles are list frames that keep
// their rows across tab changes and show a failed load in their own card; a failed guide fetch
// is an error notice.
//
//   new DocPage(ctx, u"admin/doc/guides"_s, repos.doc, 0);

#include "core/base/async.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DocRepository;
class LazyTabFrame;
class ListFrame;

class DocPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabCount = 4;

    DocPage(ModuleContext ctx, QString key, DocRepository &repo, int initialTab = 0,
            QWidget *parent = nullptr);
    ~DocPage() override;

    LazyTabFrame *frame() const { return _frame; }

    // The loads; each can be awaited and called again. A failure goes to the red line.
    QCoro::Task<> _loadGuides();
    QCoro::Task<> _loadDashboard();

    // Fetches one guide and shows it in the reader; a failure as an error notice.
    QCoro::Task<> _openGuide(QString slug);

    // The add and edit dialogs (no record: a new one) and the delete questions; a change
    // reloads only its own list.
    QCoro::Task<> _categoryForm(std::optional<boost::json::object> record);
    QCoro::Task<> _articleForm(std::optional<boost::json::object> record);
    QCoro::Task<> _deleteCategory(boost::json::object record);
    QCoro::Task<> _deleteArticle(boost::json::object record);

private:
    using Object = boost::json::object;
    using Rows = QList<boost::json::object>;

    void _loadTab(int index);
    void _redraw(int tab);
    QCoro::Task<> _fetchGuides();
    QCoro::Task<> _fetchDashboard();
    bool _canViewArticles() const;
    bool _canManageCat() const;
    bool _canCreate() const;
    bool _canEdit() const;
    bool _canDelete() const;

    QWidget *_buildGuides();
    QWidget *_guideRow(const Object &entry);
    QWidget *_buildDashboard();
    QWidget *_articleList(const QString &title, const QString &name, const Object &dashboard,
                          const char *key);
    QWidget *_buildCategories();
    QWidget *_buildArticles();
    QWidget *_categoriesTable(const Rows &categories);
    QWidget *_articlesTable(const Rows &articles);
    // A list tab's frame, which outlives the tab's content.
    ListFrame *_listFrame(std::function<QCoro::Task<Rows>()> fetch,
                          std::function<QWidget *(const Rows &)> table);
    QWidget *_listTab(ListFrame *list, QWidget *add);
    // The delete of `record` from `list` after the question `title` over `text`.
    QCoro::Task<> _deleteFrom(ListFrame *list, QString title, QString text,
                              std::optional<qint64> id,
                              std::function<QCoro::Task<>(qint64)> remove);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    DocRepository *_repo;
    LazyTabFrame *_frame = nullptr;

    std::optional<Rows> _guides;
    std::optional<Object> _dashboard;
    ListFrame *_categories = nullptr;
    ListFrame *_articles = nullptr;
};
