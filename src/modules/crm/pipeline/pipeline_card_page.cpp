/*
 * Gives card pages a shared frame: a header, a list frame that loads through fetch() and draws
 * through content(), and a runner for writes. A subclass calls setUp() first, as it creates the
 * _frame that reload() and load() use. A write passes from runWrite() to the subclass's coroutine,
 * which awaits write() for the answer.
 */
#include "modules/crm/pipeline/pipeline_card_page.h"

#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/page_header.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/pipeline/pipeline_controls.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Wraps an object answer as a plain value, so requests of both kinds fit the one Request type that
// write() takes.
QCoro::Task<json::value> pipelineObjectAsValue(QCoro::Task<json::object> request)
{
    json::object answer = co_await std::move(request);
    co_return json::value(std::move(answer));
}

} // namespace

PipelineCardPage::PipelineCardPage(QString key, CrmRepository &repo, QWidget *parent)
    : QWidget(parent), _key(std::move(key)), _repo(&repo),
      _actions(new ActionRunner(this, [this] { return _frame->load(); }))
{
}

void PipelineCardPage::setUp(const QString &title, QList<QWidget *> actions)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addWidget(new PageHeader(title, std::move(actions)));
    _frame = new ListFrame(
        [this](qint64) {
            // The rows are left empty: the page draws from the answer object alone, and the
            // frame's number is ignored.
            return readAs<json::object>(
                fetch(), [](json::object answer) { return wholeList({}, std::move(answer)); });
        },
        [this](const ListPage &shown) {
            _shown = content(shown.answer);
            // Each load builds new buttons, so they are handed to the runner again each time.
            // Header buttons are not among them.
            for (QAbstractButton *b : _shown->findChildren<QAbstractButton *>())
                _actions->hold(b);
            return _shown;
        });
    // Keeps the answer for answer(), which subclasses read after the load.
    _frame->setOnLoaded([this](const ListPage &shown) { _answer = shown.answer; });
    column->addWidget(_frame);
    column->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageScroll(page));
    reload();
}

void PipelineCardPage::reload()
{
    _frame->reload();
}

QCoro::Task<> PipelineCardPage::load()
{
    return _frame->load();
}

bool PipelineCardPage::writing() const
{
    return _actions->busy();
}

void PipelineCardPage::holdWhileWriting(QWidget *button)
{
    _actions->hold(button);
}

void PipelineCardPage::runWrite(std::function<QCoro::Task<>()> action)
{
    _actions->run(std::move(action));
}

PipelineCardPage::Request
PipelineCardPage::objectRequest(std::function<QCoro::Task<json::object>()> request)
{
    return [request = std::move(request)] {
        QCoro::Task<json::object> sent = request();
        return pipelineObjectAsValue(std::move(sent));
    };
}

QCoro::Task<std::optional<json::value>> PipelineCardPage::write(Request request)
{
    auto alive = _life.watch();
    // A failure goes on to the action runner: it tells it and, when the server may have acted
    // all the same, loads the page again before its buttons come back.
    QCoro::Task<json::value> sent = request();
    json::value answer = co_await std::move(sent);
    // An empty result means only that the page is gone; a failed request never gets here, since it
    // throws at the await above.
    if (alive.expired())
        co_return std::nullopt;
    co_return answer;
}
