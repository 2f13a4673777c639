/*
 * Shows one page of a list with its error card and pager, and runs the deletes and saves that
 * change it. A load asks _fetch for _page; _apply stores the answer in _shown and _render builds
 * the table from it, while _fail stores a message in _error and leaves _shown alone. Deletes and
 * saves pass through settleWrite and then reuse the same load, so the table is drawn from what the
 * server answered. Each coroutine takes a watch on _life before it waits and checks it before
 * touching the frame again.
 */
#include "core/frames/list_frame.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/settle_write.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/list_parts.h"
#include "core/frames/question_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/error_card.h"
#include "core/kit/page_header.h"
#include "core/kit/pagination_bar.h"
#include "core/kit/search_field.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <algorithm>
#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;

ListPage wholeList(QList<boost::json::object> rows, boost::json::object answer)
{
    ListPage page;
    // Counted before the move below empties `rows`. `page` stays 1 and `perPage` 0, which means a
    // single page.
    page.total = rows.size();
    page.rows = std::move(rows);
    page.answer = std::move(answer);
    return page;
}

std::optional<qint64> rowId(const boost::json::object &row, std::string_view key)
{
    const std::optional<qint64> id = asInt(member(row, key));
    if (!id || *id <= 0)
        return std::nullopt;
    return id;
}

QCoro::Task<bool> askDelete(QWidget *context, QString question)
{
    const QString title = t(u"admin.app.common.xac_nhan_xoa"_s, u"Xác nhận xóa"_s);
    const QString yes = t(u"admin.app.common.xoa"_s, u"Xóa"_s);
    const QString no = t(u"admin.app.common.huy"_s, u"Hủy"_s);
    const bool answer = co_await askYesNo(context, title, question, yes, no);
    co_return answer;
}

namespace {

// `write`, keeping its answer in `answer` and its failure in `failure` for the form.
QCoro::Task<> keepingFailure(QCoro::Task<boost::json::object> write,
                             std::shared_ptr<std::optional<boost::json::object>> answer,
                             std::shared_ptr<std::exception_ptr> failure)
{
    try {
        *answer = co_await std::move(write);
    } catch (...) {
        *failure = std::current_exception();
        // Thrown on so that settleWrite still sees the write fail; the stored copy is what
        // saveThenReload later hands to the form.
        throw;
    }
}

} // namespace

// The returned column belongs to the scrolled content, so what the caller adds to it scrolls; the
// page's own layout holds just the scroll area.
QVBoxLayout *listPageColumn(QWidget *page, QMargins margins, int spacing)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageScroll(content));
    return column;
}

ListFrame::ListFrame(Fetch fetch, Table table, ListFrameSetup setup, QWidget *parent)
    : QWidget(parent), _fetch(std::move(fetch)), _table(std::move(table)), _setup(std::move(setup))
{
    setObjectName(u"listFrame"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // The error has a slot of its own above the card, so a card can come and go without the table
    // being rebuilt.
    _errorSlot = new QVBoxLayout;
    _errorSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_errorSlot);

    auto *holder = new QWidget;
    _slot = new QVBoxLayout(holder);
    _slot->setContentsMargins(_setup.tableMargins);
    _slot->setSpacing(0);
    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(10);
    if (_setup.above)
        bodyColumn->addWidget(_setup.above);
    bodyColumn->addWidget(holder);
    if (_setup.card) {
        _card = new WebCard(body, *_setup.card);
        _card->setObjectName(u"listCard"_s);
        column->addWidget(_card);
    } else {
        column->addWidget(body);
    }
    // With neither an answer nor an error yet, this puts up the spinner. Nothing is requested
    // until the page calls reload() or another load.
    _render();
}

ListFrame::~ListFrame()
{
    // Ended first, so that a load, question or write that answers during or after the teardown
    // finds its watch expired.
    _life.end();
}

void ListFrame::reload()
{
    // A failed request is already handled inside _loadTask; the handler shows what escapes it,
    // such as an exception thrown while the table is built.
    runDetached(
        _loadTask(), [this](const QString &m) { _fail(m); }, &_life);
}

void ListFrame::goToPage(qint64 page)
{
    // Just the lower end is bounded here. A page past the last one is asked for as it is, and
    // _apply steps back when it comes back empty.
    _page = std::max<qint64>(1, page);
    reload();
}

void ListFrame::restart()
{
    goToPage(1);
}

QCoro::Task<> ListFrame::load()
{
    return _loadTask();
}

QLineEdit *ListFrame::searchBox(const QString &name, const QString &hint, int width)
{
    // The callback has to exist before searchField returns the box it reads, so it shares a
    // pointer that is filled in afterwards. Being a QPointer, it also turns null when the box is
    // deleted.
    auto field = std::make_shared<QPointer<QLineEdit>>();
    QLineEdit *box = searchField(hint, width, [this, field] {
        if (*field) {
            _term = (*field)->text().trimmed();
            restart();
        }
    });
    *field = box;
    box->setObjectName(name);
    return box;
}

void ListFrame::showError(const QString &message)
{
    // The retry button repeats a load, which would not repeat the page's own failed action, so
    // this error is shown without one.
    _loadFailed = false;
    _fail(message);
}

void ListFrame::clearError()
{
    _error.reset();
    _render();
}

void ListFrame::setOnLoaded(std::function<void(const ListPage &)> onLoaded)
{
    _onLoaded = std::move(onLoaded);
}

void ListFrame::redraw()
{
    if (!_shown)
        return;
    _contentIsSpinner = false;
    // _render keeps content that is already there, so the old table has to go for a new one to be
    // built.
    _showContent(nullptr);
    _render();
}

QCoro::Task<> ListFrame::_loadTask()
{
    const std::weak_ptr<void> alive = _life.watch();
    // Each pass asks for one page; a page found empty past the first asks for the one before.
    for (;;) {
        std::optional<ListPage> answer;
        std::optional<QString> failure;
        // Both callbacks write to locals of this coroutine, which live on across the wait. Members
        // are changed after run() has returned true, when the frame still stands and no later load
        // has replaced this one.
        const std::function<void(ListPage)> took = [&answer](ListPage p) { answer = std::move(p); };
        const std::function<void(const QString &)> failed = [&failure](const QString &m) {
            failure = m;
        };
        QCoro::Task<ListPage> request = _fetch(_page);
        if (!co_await _loads.run(std::move(request), alive, took, failed))
            co_return; // the frame went, or a later load is under way
        if (failure) {
            _loadFailed = true;
            _fail(*failure);
            co_return;
        }
        // False means that _apply lowered _page and the loop asks again. The page drops at every
        // such pass, and page 1 is accepted even when empty, so the loop ends.
        if (_apply(std::move(*answer)))
            co_return;
    }
}

bool ListFrame::_apply(ListPage answer)
{
    // The page size from the setup wins over the one in the answer; 0 in both means there is no
    // size to cut or count by.
    const qint64 size = _setup.pageSize > 0 ? _setup.pageSize : answer.perPage;
    if (answer.rows.isEmpty() && _page > 1) {
        const qint64 last =
            size > 0 ? pagerNumbers(answer.total, _page, size).pageCount : _page - 1;
        // Goes straight to the last page there is, but at least one page back. With page 5 empty,
        // a page count of 2 leads to page 2, while a count of 7 that contradicts the empty answer
        // leads to page 4.
        _page = std::clamp<qint64>(last, 1, _page - 1);
        return false;
    }
    // Drops rows beyond the page size: 25 rows at a size of 20 leave the first 20. The resize can
    // only shrink the list, since this branch needs more rows than `size`.
    if (size > 0 && !_setup.everyRow && answer.rows.size() > size)
        answer.rows.resize(qsizetype(std::min<qint64>(size, kPagerMaxPerPage)));
    _shown = std::move(answer);
    _error.reset();
    if (_onLoaded)
        _onLoaded(*_shown);
    _contentIsSpinner = false;
    // The table on screen belongs to the previous answer; _render would keep it if it were still
    // in place.
    _showContent(nullptr);
    _render();
    emit settled();
    return true;
}

void ListFrame::_fail(const QString &message)
{
    // _shown stays as it is, so a table already on screen remains usable under the error card.
    _error = message;
    _render();
    emit settled();
}

void ListFrame::_render()
{
    _showError();
    if (_shown) {
        // A table that is already up matches _shown, so a call made because the error changed
        // leaves it alone, together with its scroll position and selection.
        if (!_content || _contentIsSpinner) {
            QWidget *content = nullptr;
            if (_shown->rows.isEmpty() && !_setup.emptyText.isEmpty()) {
                content = wrappedLabel(_setup.emptyText, AppColor::secondary);
                content->setObjectName(u"listEmpty"_s);
                static_cast<QLabel *>(content)->setAlignment(Qt::AlignCenter);
            } else {
                content = withPager(_table(*_shown), *_shown, _setup.pager,
                                    [this](qint64 p) { goToPage(p); });
            }
            _contentIsSpinner = false;
            _showContent(content);
        }
    } else if (_error) {
        // A failure before the first answer: the spinner goes and the error card stands alone.
        _showContent(nullptr);
    } else if (!_content) {
        _showContent(loadingSpinnerRow(12));
        // Set after _showContent, which resets the flag for whatever it is given.
        _contentIsSpinner = true;
    }
}

void ListFrame::_showError()
{
    const QString shown = _errorCard ? _errorCard->property("message").toString() : QString();
    // A card that already says the same is kept. It is replaced when its retry property differs
    // from _loadFailed, since the button may have to come or go even though the text is unchanged.
    if (_error && _errorCard && shown == *_error &&
        _errorCard->property("retry").toBool() == _loadFailed)
        return;
    if (_errorCard) {
        _errorCard->hide();
        _errorCard->deleteLater();
        _errorCard = nullptr;
    }
    if (!_error)
        return;
    // Left empty when no retry is offered, which gives a card without the button.
    std::function<void()> retry;
    const bool offered = _setup.retry && _loadFailed;
    if (offered)
        retry = [this] { reload(); };
    _errorCard = errorCard(*_error, std::move(retry));
    // Both properties record what the card was built from, for the comparison at the next call.
    _errorCard->setProperty("message", *_error);
    _errorCard->setProperty("retry", offered);
    _errorSlot->addWidget(_errorCard);
}

// Replaces the table, empty text or spinner; null just clears the place, which is how callers make
// _render build again.
void ListFrame::_showContent(QWidget *content)
{
    if (_content) {
        // The old table may hold the button whose click got here.
        _content->hide();
        _content->deleteLater();
    }
    _content = content;
    _contentIsSpinner = false;
    if (_content) {
        // A table drawn while a delete runs offers nothing until the delete has answered.
        _content->setEnabled(!_deleteRunning);
        // It shows at the width of its place rather than at a new widget's default one: a long
        // table laid out once at a width it never stays at costs as much as its real layout,
        // and more where that narrow width wraps its texts.
        if (QWidget *holder = _slot->parentWidget(); holder->testAttribute(Qt::WA_Resized)) {
            // A holder 800 wide with side margins of 12 gives the content 776.
            const QRect place = holder->contentsRect().marginsRemoved(_slot->contentsMargins());
            if (place.width() > 0)
                _content->resize(place.width(), _content->height());
        }
        _slot->addWidget(_content);
    }
}

QWidget *ListFrame::withPager(QWidget *table, const ListPage &shown, ListPager pager,
                              std::function<void(qint64)> goTo)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (table)
        column->addWidget(table);
    // The range pager is drawn even for a single page. The chevrons need more rows than one page
    // holds: 20 rows at 20 per page get none, 21 do.
    if (pager == ListPager::range) {
        // A page size of 0 puts every row on one page.
        const qint64 perPage = shown.perPage > 0 ? shown.perPage : std::max<qint64>(shown.total, 1);
        column->addWidget(listPager(shown.total, shown.page, perPage, std::move(goTo)));
    } else if (pager == ListPager::chevrons && shown.total > shown.perPage) {
        column->addWidget(new PaginationBar(shown.page, pageCountOf(shown.total, shown.perPage),
                                            std::move(goTo)));
    }
    return content;
}

QCoro::Task<bool> ListFrame::deleteAfterQuestion(ListDelete step)
{
    const std::weak_ptr<void> alive = _life.watch();
    if (!step.id || !step.remove)
        co_return false;
    // A loop rather than a single wait, because several presses may be waiting: after a refusal
    // the first to resume takes the turn, and the others find _deleteRunning set again.
    while (_deleteRunning) {
        const bool deleted = co_await qCoro(this, &ListFrame::deleteEnded);
        if (alive.expired() || deleted)
            co_return false;
    }
    // From the press until the list loaded again its table offers nothing, so no row's action
    // (the same delete above all) is offered on what the list showed before.
    _deleteRunning = true;
    if (_content)
        _content->setEnabled(false);
    // The steps are a coroutine of their own so that each of their early returns comes back here,
    // where the table is enabled again.
    const bool deleted = co_await _deleteSteps(std::move(step));
    if (alive.expired())
        co_return false;
    _deleteRunning = false;
    // This may be a new table: one built by the reload was disabled by _showContent while the flag
    // was still set.
    if (_content)
        _content->setEnabled(true);
    // Comes after the flag and the table are reset, because a waiting press may resume from this
    // signal and set both for its own question.
    emit deleteEnded(deleted);
    co_return deleted;
}

QCoro::Task<bool> ListFrame::_deleteSteps(ListDelete step)
{
    const std::weak_ptr<void> alive = _life.watch();
    const QString title = step.title.isEmpty()
                              ? t(u"admin.app.common.xac_nhan_xoa"_s, u"Xác nhận xóa"_s)
                              : step.title;
    const QString yes = step.yes.isEmpty() ? t(u"admin.app.common.xoa"_s, u"Xóa"_s) : step.yes;
    const QString no = step.no.isEmpty() ? t(u"admin.app.common.huy"_s, u"Hủy"_s) : step.no;
    if (!step.withoutQuestion) {
        const bool confirmed = step.plainQuestion
                                   ? co_await confirmDialog(this, title, step.question)
                                   : co_await askYesNo(this, title, step.question, yes, no);
        if (!confirmed || alive.expired())
            co_return false;
    }
    // Holding `step` by reference works because it is a parameter of this coroutine, which waits
    // until settleWrite has finished.
    const std::function<QCoro::Task<>()> send = [&step] { return step.remove(*step.id); };
    const std::optional<WriteOutcome> outcome = co_await settleWrite(alive, send);
    if (!outcome)
        co_return false;
    // A refusal changed nothing on the server, so the list is not loaded again.
    if (outcome->end == WriteOutcome::refused) {
        tell(outcome->text);
        co_return false;
    }
    if (outcome->maybeDoneAnyway()) {
        // The row may have gone: it is said at once, the list shows what the server holds, and
        // the failure stays over it.
        tell(outcome->text);
        co_await _loadTask();
        if (!alive.expired() && _setup.failuresInCard)
            tell(outcome->text); // the answer shown cleared the card
        // Not counted as deleted, so a press that was waiting is not dropped and asks its own
        // question on the reloaded list.
        co_return false;
    }
    if (!step.done.isEmpty())
        showSnack(this, step.done);
    co_await _loadTask();
    // The frame may have gone during the reload; then the caller gets false even though the row
    // was deleted.
    co_return !alive.expired();
}

void ListFrame::deleteRow(ListDelete step)
{
    // withoutAnswer drops the bool, as nobody waits for it; the delete has already told its result
    // on screen.
    runDetached(withoutAnswer(deleteAfterQuestion(std::move(step))), {}, &_life);
}

QCoro::Task<boost::json::object> ListFrame::saveThenReload(QCoro::Task<boost::json::object> write)
{
    const std::weak_ptr<void> alive = _life.watch();
    auto answer = std::make_shared<std::optional<boost::json::object>>();
    auto failure = std::make_shared<std::exception_ptr>();
    // `write` is moved away at the first call, so `send` can serve just one. The answer and the
    // failure are shared pointers because settleWrite reports an outcome and passes on neither of
    // them.
    const std::function<QCoro::Task<>()> send = [&write, answer, failure] {
        return keepingFailure(std::move(write), answer, failure);
    };
    const std::optional<WriteOutcome> outcome = co_await settleWrite(alive, send);
    if (outcome && outcome->end != WriteOutcome::done) {
        // A write that may have been done all the same: the list shows what the server holds.
        if (outcome->maybeDoneAnyway())
            co_await _loadTask();
        // The form shows the refusal itself; a frame that shows failures keeps it too.
        if (!alive.expired() && _setup.failuresInCard) {
            // A reload would not send the form again, so the card offers no retry.
            _loadFailed = false;
            _fail(outcome->text);
        }
    }
    // The form gets the write's own exception rather than a text, and gets it after the list has
    // been brought up to date.
    if (*failure)
        std::rethrow_exception(*failure);
    if (!alive.expired())
        co_await _loadTask();
    // Relies on keepingFailure having filled `answer`: a write ends with an answer or a failure,
    // and a failure has left above. When the frame has gone, the caller still gets the answer,
    // just without the reload.
    co_return std::move(**answer);
}

QCoro::Task<std::optional<boost::json::object>>
ListFrame::recordFor(QCoro::Task<boost::json::object> fetch)
{
    const std::weak_ptr<void> alive = _life.watch();
    std::optional<boost::json::object> record;
    std::exception_ptr failure;
    try {
        record = co_await std::move(fetch);
    } catch (...) {
        failure = std::current_exception();
    }
    // Checked before the failure, since tell() needs the frame; a read that ends after the frame
    // went is dropped without a word.
    if (alive.expired())
        co_return std::nullopt;
    if (failure)
        tell(failureText(failure));
    co_return record;
}

void ListFrame::tell(const QString &failure)
{
    if (_setup.failuresInCard) {
        // Row actions are not loads, so their card has no retry button, and the next answer shown
        // clears it.
        _loadFailed = false;
        _fail(failure);
    } else {
        showSnack(this, failure, {.error = true});
    }
}
