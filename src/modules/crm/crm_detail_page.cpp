/*
 * Loads one record, keeps the answer and lets a subclass draw it in a scrolling body. A load runs
 * through `_frame`, which calls fetch, stores the result in `_answer` and calls render; render
 * passes its widget to showBody. Writes set `_changed`, and requestClose hands that flag to
 * whoever opened the page. Coroutines here watch `_life` and stop once the page is gone.
 */
#include "modules/crm/crm_detail_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/frames/form_header.h"
#include "modules/crm/activities/activity_form.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_repository.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The lambdas call the pure virtual fetch and render, so they are only stored here. The first load
// has to be started from the subclass's constructor, when those overrides are in place.
CrmDetailPage::CrmDetailPage(const QString &title, CrmRepository &repo, ModuleContext ctx,
                             QWidget *parent)
    : QWidget(parent), _repo(&repo), _ctx(std::move(ctx)),
      // After a write that may have been done the record is loaded again, and the list behind
      // learns that it changed.
      _actions(new ActionRunner(this, [this] {
          _changed = true;
          return load();
      }))
{
    setFocusPolicy(Qt::ClickFocus);
    // Built before `_frame`, which takes it as its body.
    _scroll = new QScrollArea;
    _scroll->setObjectName(u"detailScroll"_s);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);

    // Only the latest load's answer or failure shows.
    _frame = new AnswerFrame(
        [this] {
            return answerShown(fetch(), [this](const json::object &answer) -> QWidget * {
                // Stored before render, since answer() and part() read it while the body is drawn.
                _answer = answer;
                render();
                return _scroll;
            });
        },
        {.body = _scroll});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new FormHeader(title, [this] { requestClose(); }));
    column->addWidget(_frame, 1);
}

void CrmDetailPage::requestClose()
{
    closePage(this, _changed);
}

void CrmDetailPage::start(QCoro::Task<> task)
{
    runDetached(std::move(task), {}, &_life);
}

QCoro::Task<> CrmDetailPage::load()
{
    return _frame->load();
}

json::object CrmDetailPage::part(const char *key) const
{
    // Before the first answer this gives an empty object, whereas answer() dereferences `_answer`
    // and may be used only after a load has succeeded.
    return _answer ? asMap(member(*_answer, key)) : json::object();
}

QCoro::Task<> CrmDetailPage::reloadAfter(QCoro::Task<bool> change)
{
    auto alive = _life.watch();
    const bool changed = co_await std::move(change);
    // The order of the wait and this test matters: the page may have closed meanwhile. If `change`
    // throws, the exception leaves above, with nothing marked or reloaded.
    if (!changed || alive.expired())
        co_return;
    markChanged();
    co_await load();
}

void CrmDetailPage::runExclusive(std::function<QCoro::Task<>()> action,
                                 std::function<void()> whenMaybeDone)
{
    _actions->run(std::move(action), {.whenMaybeDone = std::move(whenMaybeDone)});
}

QWidget *CrmDetailPage::guarded(QWidget *control)
{
    _actions->hold(control);
    return control;
}

bool CrmDetailPage::actionRunning() const
{
    return _actions->busy();
}

QCoro::Task<> CrmDetailPage::confirmDelete(QString title, QString message,
                                           std::function<QCoro::Task<json::value>()> remove,
                                           QString done)
{
    auto alive = _life.watch();
    const bool deleted = co_await crmConfirmedDelete(
        this, alive, std::move(title), std::move(message), std::move(remove), std::move(done));
    // False means either a refusal or that the page is gone, so no member may be touched here.
    if (!deleted)
        co_return;
    _changed = true;
    closePage(this, true);
}

QCoro::Task<> CrmDetailPage::logActivity(QString relType)
{
    auto alive = _life.watch();
    // `record` is a copy of the answer's object. With relType "contact" the preset becomes
    // {"type": "contact", "id": ..., "name": ...} from the answer's "contact" part.
    const json::object record = part(relType.toUtf8().constData());
    json::object preset{
        {"type", toJson(relType)}, {"id", member(record, "id")}, {"name", member(record, "name")}};
    const RecordFormEnd closed = co_await showActivityForm(this, *_repo, std::move(preset));
    if (!closed.end.changedServer() || alive.expired())
        co_return;
    // A form that may have been saved still leads to the reload below, but only a certain save
    // gets the message.
    if (closed.end)
        showSnack(this, t(u"admin.app.crm_activities.da_ghi"_s, u"Đã ghi hoạt động."_s));
    co_await load();
}

void CrmDetailPage::showBody(QWidget *content)
{
    // Read before the old body is taken out, because the scroll bar's range depends on that body.
    const int at = _scroll->verticalScrollBar()->value();
    auto *padded = new QWidget;
    auto *column = new QVBoxLayout(padded);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(content);
    column->addStretch(1);
    // The old body may hold the button whose click got us here.
    if (QWidget *old = _scroll->takeWidget()) {
        // takeWidget passes ownership to this method, so the old body must be deleted here.
        // Leaving it to setWidget would delete it at once, under a click handler that may still be
        // running.
        old->hide();
        old->deleteLater();
    }
    _scroll->setWidget(padded);
    _scroll->verticalScrollBar()->setValue(at);
}
