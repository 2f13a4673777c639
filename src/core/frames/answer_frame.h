#pragma once

// The body of a page that shows one answer (a dashboard, a report, a board): the progress
// indicator until the answer, then the page's content built from it, or the error card with
// "Thử lại". The page keeps its own header and filters around it.
//
//   _frame = new AnswerFrame([this] { return answerShown(_repo->dashboard(), _shown()); });
//   column->addWidget(_frame);
//   _frame->reload();
//
// Loads may overlap (a filter changed, a hotel event came in): only the latest one's answer or
// failure is shown, and only while the frame stands. A failure of any kind is shown (an
// ApiException with its message, anything else as an unreadable answer).

#include "core/base/async.h"
#include "core/base/latest_load.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

struct AnswerFrameSetup {
    // A reload puts the progress indicator in place of the content until it ends; otherwise
    // what is on screen stays until the answer.
    bool spinnerOnReload = false;
    // The content of the answer before stays under the error of a failed load.
    bool contentUnderError = false;
    // A "Thử lại" button in the error card.
    bool retry = true;
    // The page's own look of a failure, in place of the error card.
    std::function<QWidget *(const QString &message)> errorView;
    // The page's own look of the wait, in place of the centred progress bar.
    std::function<QWidget *()> spinnerView;
    // The page's own content, kept across answers (a board whose columns keep their place):
    // each answer's Content updates it and returns it; a failure or the wait only hides it. The
    // frame owns it and gives it the room left.
    QWidget *body = nullptr;
    // Between the error, the progress indicator and the content.
    int spacing = 0;
};

// The look of a page or panel whose failure stands alone: the message centred in red
// (`name` + "Error") with no button of its own (the person leaves, or the next reload clears
// it), the wait a centred bar (`name` + "Spinner").
AnswerFrameSetup messageLook(const QString &name);

class AnswerFrame : public QWidget {
    Q_OBJECT
public:
    // Builds the content of one answer (and may keep the answer on the page). It is called only
    // while the frame stands and for the latest answer, again by redraw(); what it throws is
    // shown as an unreadable answer.
    using Content = std::function<QWidget *()>;
    // Starts one load: its request, and then how its answer is shown (answerShown).
    using Fetch = std::function<QCoro::Task<Content>()>;

    explicit AnswerFrame(Fetch fetch, AnswerFrameSetup setup = {}, QWidget *parent = nullptr);
    ~AnswerFrame() override;

    // Loads again, as the setup says the wait is shown.
    void reload();
    // A load the caller awaits (a write that answers once the page shows its result).
    QCoro::Task<> load();
    // Builds the content again from the answer on screen (the page's own state changed).
    void redraw();

    bool loading() const { return _waiting; }
    const std::optional<QString> &error() const { return _error; }
    // The content on screen; none while the progress indicator or an error stands in its place.
    QWidget *content() const { return _content; }

Q_SIGNALS:
    // An answer or a failure is on screen.
    void settled();

private:
    void _take(Content shown);
    void _fail(const QString &message);
    void _render();
    void _showError();
    void _setContent(QWidget *content);
    void _drop(QWidget *&widget);
    void _setSpinner(bool on);

    Fetch _fetch;
    AnswerFrameSetup _setup;
    Content _shown;
    std::optional<QString> _error;
    LatestLoad _loads;
    // The latest load has not ended: only its own answer or failure clears this.
    bool _waiting = false;

    QVBoxLayout *_column;
    QWidget *_errorView = nullptr;
    QWidget *_spinner = nullptr;
    QWidget *_content = nullptr;

    PageLifetime _life;
};

// The content `show` builds from `request`'s answer. `show` is called only once the frame takes
// the answer, so it may touch the page; nothing here does after the wait.
template<typename T, typename Show>
QCoro::Task<AnswerFrame::Content> answerShown(QCoro::Task<T> request, Show show)
{
    auto answer = std::make_shared<T>(co_await std::move(request));
    co_return [answer, show = std::move(show)]() -> QWidget * { return show(*answer); };
}
