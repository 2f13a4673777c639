#include "modules/crm/pipeline/pipeline_card_page.h"

#include "core/api_client.h"
#include "core/list_parts.h"
#include "core/notices.h"
#include "core/page_header.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/pipeline/pipeline_controls.h"

#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<json::value> pipelineObjectAsValue(QCoro::Task<json::object> request)
{
    json::object answer = co_await std::move(request);
    co_return json::value(std::move(answer));
}

} // namespace

PipelineCardPage::PipelineCardPage(QString key, CrmRepository &repo, QWidget *parent)
    : QWidget(parent), _key(std::move(key)), _repo(&repo)
{
}

void PipelineCardPage::setUp(const QString &title, QList<QWidget *> actions)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addWidget(new PageHeader(title, std::move(actions)));
    _list = new QVBoxLayout;
    column->addLayout(_list);
    column->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageScroll(page));
    _render();
    reload();
}

void PipelineCardPage::reload()
{
    runDetached(_load(), {}, &_life);
}

QCoro::Task<> PipelineCardPage::_load()
{
    auto alive = _life.watch();
    std::optional<json::object> answer;
    QString error;
    try {
        QCoro::Task<json::object> request = fetch();
        answer = co_await std::move(request);
    } catch (const ApiException &e) {
        error = e.message();
    }
    if (alive.expired())
        co_return;
    if (answer) {
        _answer = std::move(answer);
        _error.reset();
    } else {
        _error = error;
    }
    _render();
}

void PipelineCardPage::_render()
{
    if (_shown) {
        _shown->hide();
        _shown->deleteLater();
    }
    if (_error)
        _shown = pipelineErrorCard(*_error);
    else if (!_answer)
        _shown = loadingSpinnerRow(40);
    else
        _shown = content(*_answer);
    _list->addWidget(_shown);
    if (_writing)
        pipelineHoldButtons(_shown, true);
}

void PipelineCardPage::_setWriting(bool on)
{
    _writing = on;
    pipelineHoldButtons(_shown, on);
    for (QWidget *w : std::as_const(_held))
        w->setEnabled(!on);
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
    if (_writing)
        co_return std::nullopt;
    auto alive = _life.watch();
    const BusyScope busy(alive, [this](bool on) { _setWriting(on); });
    std::optional<json::value> answer;
    try {
        QCoro::Task<json::value> sent = request();
        answer = co_await std::move(sent);
    } catch (const ApiException &e) {
        if (!alive.expired())
            showSnack(this, e.message(), {.error = true});
        co_return std::nullopt;
    }
    if (alive.expired())
        co_return std::nullopt;
    co_return answer;
}
