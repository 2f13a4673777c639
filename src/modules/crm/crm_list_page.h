#pragma once

// The frame of the CRM's paged list pages: the header with its reload button and actions, one
// card holding the page's filter bar, then the spinner of the first load, the table and the
// pager, on the shared list frame. A failed load shows its message above the card, which keeps
// the filters. Loads may overlap: an answer overtaken by a later load is dropped.
//
//   class ContactsPage : public CrmListPage {
//       QCoro::Task<CrmPage> fetch(qint64 page) override { return repo().contacts(page, ...); }
//       QWidget *buildTable(const CrmPage &page) override { ... }
//   };   // its constructor ends with setUp(title, actions, filters) and reload()

#include "core/base/async.h"
#include "modules/crm/crm_repository.h"
#include "tenant/module_context.h"

#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ListFrame;
class QLineEdit;

struct CrmListLayout {
    QMargins cardPadding{16, 16, 16, 16};
    QMargins bodyMargins{0, 8, 0, 0}; // around the table and pager, inside the card
};

class CrmListPage : public QWidget {
    Q_OBJECT
public:
    CrmListPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent = nullptr);

    qint64 pageNumber() const;

protected:
    virtual QCoro::Task<CrmPage> fetch(qint64 page) = 0;
    virtual QWidget *buildTable(const CrmPage &page) = 0;

    // Builds the page; `actions` follow the reload button ("reloadButton") in the header.
    void setUp(const QString &title, QList<QWidget *> actions, QWidget *filters,
               CrmListLayout layout = {});
    // The search box named `name` (its icon `name` + "Icon"), `width` wide with `hint`: Enter
    // or the icon take its trimmed text as the term and load page 1.
    QLineEdit *searchBox(const QString &name, int width, const QString &hint);
    const QString &term() const { return _term; }

    // Loads the current page number again, or `page` from now on.
    void reload();
    // The same, awaited (a write that answers once the list shows it).
    QCoro::Task<> load();
    void goToPage(qint64 page);
    // Loads again when `task` yields yes and the page still stands.
    void reloadWhen(QCoro::Task<bool> task);
    // Asks, deletes the row `id` and on success shows `done` and loads again (the page before,
    // when the delete emptied this one). Without an id nothing is asked or sent.
    QCoro::Task<> deleteAndReload(QString title, QString message, std::optional<qint64> id,
                                  std::function<QCoro::Task<boost::json::value>(qint64)> remove,
                                  QString done);
    // Shows `message` above the list, as a failed load does, until a load succeeds.
    void showError(const QString &message);

    bool can(const QString &key) const { return _ctx.can(key); }
    const ModuleContext &ctx() const { return _ctx; }
    CrmRepository &repo() const { return *_repo; }

    // Reset first thing in the subclass's destructor.
    PageLifetime _life;

private:
    ModuleContext _ctx;
    QString _key;
    CrmRepository *_repo;
    QString _term;
    ListFrame *_list = nullptr;
};
