#pragma once

// The frame of the CRM's pushed detail pages: the title bar with its back arrow, then a
// progress indicator, the load failure with "Thử lại" or the scrolling body. Every request to close
// it (back arrow, Escape, the mouse's back button through the page stack) closes it with the
// changed flag. A subclass names its record's request and draws the answer:
//
//   class CompanyDetailPage : public CrmDetailPage {
//       QCoro::Task<boost::json::object> fetch() override { return repo().company(_id); }
//       void render() override { ... showBody(content); }
//   };   // its constructor ends with start(load())

#include "core/base/async.h"
#include "core/desktop/navigation.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class AnswerFrame;
class CrmRepository;
class QScrollArea;

class CrmDetailPage : public QWidget, public ClosablePage {
    Q_OBJECT
public:
    CrmDetailPage(const QString &title, CrmRepository &repo, ModuleContext ctx,
                  QWidget *parent = nullptr);

    void requestClose() override;
    bool changed() const { return _changed; }

protected:
    virtual QCoro::Task<boost::json::object> fetch() = 0;
    // Draws answer() through showBody.
    virtual void render() = 0;

    void start(QCoro::Task<> task);
    // Loads the record again; an answer overtaken by a later load is dropped.
    QCoro::Task<> load();
    const boost::json::object &answer() const { return *_answer; }
    // The object under `key` of the answer; empty when missing or of another kind.
    boost::json::object part(const char *key) const;
    CrmRepository &repo() const { return *_repo; }
    const ModuleContext &ctx() const { return _ctx; }

    void markChanged() { _changed = true; }
    // Marks the change and loads again when `change` yields true.
    QCoro::Task<> reloadAfter(QCoro::Task<bool> change);
    // Starts `action` (a write and the reload it awaits) through the page's action runner unless
    // another one still runs; meanwhile every control given to guarded() is disabled, so a write
    // cannot be sent twice. The runner tells a failure; after one that may have been done it
    // runs `whenMaybeDone` (a create clears what was typed) and loads the record again.
    void runExclusive(std::function<QCoro::Task<>()> action,
                      std::function<void()> whenMaybeDone = {});
    // `control`, disabled while an exclusive action runs; call it wherever it is drawn.
    QWidget *guarded(QWidget *control);
    bool actionRunning() const;

    // Asks, then runs `remove`; on success shows `done` and closes the page with true. Run it
    // through runExclusive.
    QCoro::Task<> confirmDelete(QString title, QString message,
                                std::function<QCoro::Task<boost::json::value>()> remove,
                                QString done);
    // Opens the activity form fixed on the answer's `relType` object ("company", "contact").
    QCoro::Task<> logActivity(QString relType);
    // The body's content, inside the 16 margin; the reading position is kept over a reload.
    void showBody(QWidget *content);

    // Reset first thing in the subclass's destructor.
    PageLifetime _life;

private:
    CrmRepository *_repo;
    const ModuleContext _ctx;
    std::optional<boost::json::object> _answer;
    bool _changed = false;
    ActionRunner *_actions;
    QScrollArea *_scroll = nullptr;
    AnswerFrame *_frame = nullptr;
};
