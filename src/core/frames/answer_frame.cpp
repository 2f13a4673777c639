/*
 * Shows one answer at a time as an error view, a wait indicator and a content widget stacked in
 * one column. A load stores its outcome in the shared state (the waiting flag, the last builder,
 * the error text), and one render step derives from that state which of the three stand on screen.
 * The builder of the last answer is kept, so content that was taken down can be made again without
 * another request. Every removal goes through one helper, which hides the page's own body and
 * discards other widgets.
 */
#include "core/frames/answer_frame.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/empty_layout.h"
#include "core/kit/error_card.h"
#include "core/kit/loading_spinner.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// The page's fetch called inside a task, so that what it throws before its request is under
// way is shown as the request's own failure.
QCoro::Task<AnswerFrame::Content> fetched(AnswerFrame::Fetch fetch)
{
    co_return co_await fetch();
}

QWidget *centredMessage(const QString &text, const QString &name)
{
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    auto *message = new QLabel(text);
    message->setObjectName(name + u"Error"_s);
    // Plain text keeps a message that happens to contain markup from being rendered as rich text.
    message->setTextFormat(Qt::PlainText);
    message->setFont(kitFont(14));
    QPalette palette = message->palette();
    palette.setColor(QPalette::WindowText, AppColor::danger);
    message->setPalette(palette);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    column->addWidget(message);
    column->addStretch(1);
    return view;
}

QWidget *centredSpinner(const QString &name)
{
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    auto *spinner = new QProgressBar;
    spinner->setObjectName(name + u"Spinner"_s);
    // An equal minimum and maximum put the bar in its busy state, which moves without a
    // percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(160, 6);
    spinner->setAccessibleName(t(u"admin.app.common.dang_tai"_s, u"Đang tải..."_s));
    column->addWidget(spinner, 0, Qt::AlignCenter);
    return view;
}

} // namespace

AnswerFrameSetup messageLook(const QString &name)
{
    // Both lambdas copy `name`, because the frame calls them long after this function has
    // returned.
    return {.retry = false,
            .errorView = [name](const QString &text) { return centredMessage(text, name); },
            .spinnerView = [name] { return centredSpinner(name); }};
}

AnswerFrame::AnswerFrame(Fetch fetch, AnswerFrameSetup setup, QWidget *parent)
    : QWidget(parent), _fetch(std::move(fetch)), _setup(std::move(setup)),
      _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(_setup.spacing);
    // The body joins the layout once and stays there; from then on it is only shown or hidden.
    // Error and spinner are inserted at index 0 or 1, so they land above it.
    if (_setup.body) {
        _column->addWidget(_setup.body, 1);
        _setup.body->hide();
    }
    _render();
}

AnswerFrame::~AnswerFrame()
{
    _life.end();
}

void AnswerFrame::reload()
{
    runDetached(
        load(), [this](const QString &message) { _fail(message); }, &_life);
}

QCoro::Task<> AnswerFrame::load()
{
    // `_waiting` is set before the load starts, since an answer or failure that is at hand runs
    // `_take` or `_fail` inside `run` and clears it. Setting it afterwards would leave the frame
    // waiting for a load that had already ended. The old error is not cleared here, so it stays
    // visible until this load ends.
    const std::weak_ptr<void> alive = _life.watch();
    const std::function<void(Content)> take = [this](Content shown) { _take(std::move(shown)); };
    const std::function<void(const QString &)> fail = [this](const QString &m) { _fail(m); };
    _waiting = true;
    QCoro::Task<bool> run = _loads.run(fetched(_fetch), alive, take, fail);
    // An answer at hand has been shown already; otherwise the wait is.
    if (_waiting)
        _render();
    co_await std::move(run);
}

void AnswerFrame::redraw()
{
    // Without content on screen there is nothing to replace: the next render that may show content
    // calls the builder anyway. Otherwise the content has to be dropped first, because `_render`
    // leaves a standing one alone.
    if (!_shown || !_content)
        return;
    _drop(_content);
    _render();
}

void AnswerFrame::_take(Content shown)
{
    // Built before anything changes, so that an answer the page cannot read leaves the last
    // one as it was, under the error.
    QWidget *content = shown ? shown() : nullptr;
    _waiting = false;
    _shown = std::move(shown);
    _error.reset();
    // When the builder returned the body again, this hides it and `_setContent` shows it once
    // more, so old and new may be the same widget.
    _drop(_content);
    _setContent(content);
    _render();
    emit settled();
}

void AnswerFrame::_fail(const QString &message)
{
    // `_shown` is kept, so a failed reload can still put the last answer under the error if the
    // setup asks for that.
    _waiting = false;
    _error = message;
    _render();
    emit settled();
}

void AnswerFrame::_render()
{
    _showError();
    // With the default setup, a reload over a shown answer gives true && (false || false), so the
    // content stays; a first load gives true && (false || true), and the spinner appears.
    const bool waiting = _waiting && (_setup.spinnerOnReload || !_shown);
    const bool hiddenByError = _error && !_setup.contentUnderError;
    if (waiting || hiddenByError || !_shown) {
        _drop(_content);
        // Before the first load, too, the page shows that its answer is on its way.
        _setSpinner(waiting || (!_shown && !_error));
        return;
    }
    _setSpinner(false);
    if (_content)
        return;
    // Reached when content was dropped but its builder remains, for example when `spinnerOnReload`
    // took it down and the load then failed with `contentUnderError` set. A builder that throws is
    // forgotten, so later renders do not call it again.
    try {
        _setContent(_shown());
    } catch (...) {
        _error = failureText(std::current_exception());
        _shown = nullptr;
        _showError();
    }
}

void AnswerFrame::_showError()
{
    const QString shown = _errorView ? _errorView->property("message").toString() : QString();
    // The same message keeps its view, so renders during a retry do not replace the card and its
    // button.
    if (_error && _errorView && shown == *_error)
        return;
    _drop(_errorView);
    if (!_error)
        return;
    if (_setup.errorView) {
        _errorView = _setup.errorView(*_error);
    } else {
        std::function<void()> retry;
        if (_setup.retry)
            retry = [this] { reload(); };
        _errorView = errorCard(*_error, std::move(retry));
    }
    _errorView->setProperty("message", *_error);
    _column->insertWidget(0, _errorView);
}

void AnswerFrame::_setContent(QWidget *content)
{
    _content = content;
    if (!_content)
        return;
    if (_content == _setup.body)
        _content->show();
    else
        _column->addWidget(_content);
}

void AnswerFrame::_drop(QWidget *&widget)
{
    // The pointer is taken by reference so that the member itself becomes null, which the other
    // methods read as "not on screen".
    if (!widget)
        return;
    if (widget == _setup.body)
        widget->hide();
    else
        dropWidget(widget); // the old view may hold the button whose click got here

    widget = nullptr;
}

void AnswerFrame::_setSpinner(bool on)
{
    if (on == (_spinner != nullptr))
        return;
    if (!on) {
        _drop(_spinner);
        return;
    }
    _spinner = _setup.spinnerView ? _setup.spinnerView() : centredLoadingBar();
    // Between the error and the content.
    _column->insertWidget(_errorView ? 1 : 0, _spinner);
}
