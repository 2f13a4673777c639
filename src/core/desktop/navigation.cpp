/*
 * Keeps a list of pushed pages whose openers are suspended coroutines. push() appends an entry,
 * shows the page and waits on the entry; _pop() takes the entry out, removes the page, restores
 * the focus and lastly resumes the opener through finish(). The opener's code therefore runs
 * inside the closing call and may change the stack again, so the list has to be consistent before
 * finish(). Once _ending is set, the stack takes no further pages and closes none on request.
 */
#include "core/desktop/navigation.h"

#include "core/frames/back_press.h"
#include "core/frames/first_focus.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QStackedLayout>
#include <algorithm>
#include <coroutine>
#include <utility>

// Shared by the stack's list and the opener's awaiter, so it outlives its removal from the list.
// The waiter is null before the opener suspends and again once it is resumed.
struct PageStack::Entry {
    QPointer<QWidget> page;
    QPointer<QWidget> focusBefore;
    QMetaObject::Connection destroyedWatch;
    QVariant result;
    bool done = false;
    std::coroutine_handle<> waiter;
};

namespace {

// Resumes the opener of one pushed page with the result it closed with.
class EntryAwaiter {
public:
    explicit EntryAwaiter(std::shared_ptr<PageStack::Entry> entry) : _entry(std::move(entry)) {}
    // Moving empties the source's pointer, which is why the destructor tests it: a moved-from
    // awaiter must not clear the waiter.
    EntryAwaiter(EntryAwaiter &&other) noexcept = default;
    EntryAwaiter(const EntryAwaiter &) = delete;
    EntryAwaiter &operator=(const EntryAwaiter &) = delete;
    ~EntryAwaiter()
    {
        // A frame destroyed while waiting must not be resumed later.
        if (_entry && !_entry->done)
            _entry->waiter = nullptr;
    }

    // Already done when the page was closed before the wait began, for instance by a pagesChanged
    // listener; the opener then goes on without suspending.
    bool await_ready() const noexcept { return _entry->done; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { _entry->waiter = waiter; }
    QVariant await_resume() const { return _entry->result; }

private:
    std::shared_ptr<PageStack::Entry> _entry;
};

// Stores the result before resuming, since await_resume reads it at once. The handle is taken out
// first, so an entry can resume its opener no more than once.
void finish(PageStack::Entry &entry, QVariant result)
{
    entry.result = std::move(result);
    entry.done = true;
    if (auto waiter = std::exchange(entry.waiter, nullptr))
        waiter.resume();
}

bool refusesClose(const QWidget *w)
{
    return w->property("refusesClose").toBool();
}

ClosablePage *closableIn(QWidget *dialog)
{
    // The dialog itself has precedence, then the first match among its descendants at any depth.
    // The cast is dynamic because ClosablePage is not a QObject.
    if (auto *own = dynamic_cast<ClosablePage *>(dialog))
        return own;
    for (QWidget *child : dialog->findChildren<QWidget *>()) {
        if (auto *page = dynamic_cast<ClosablePage *>(child))
            return page;
    }
    return nullptr;
}

// A window over `window`: its parent chain, through other dialogs, leads there.
bool isOver(const QWidget *dialog, const QWidget *window)
{
    // Climbs window by window: for dialog B over dialog A over the main window, it goes from B to
    // A, then finds the main window. A window does not count as over itself.
    for (const QWidget *w = dialog; w;) {
        const QWidget *parent = w->parentWidget();
        if (!parent)
            return false;
        const QWidget *next = parent->window();
        if (next == window)
            return true;
        w = next;
    }
    return false;
}

// How many windows stand between `dialog` and the top.
int windowDepth(const QWidget *dialog)
{
    int depth = 0;
    // A dialog directly over the main window has depth 1, a dialog over that one 2.
    for (const QWidget *w = dialog->parentWidget(); w; w = w->window()->parentWidget())
        ++depth;
    return depth;
}

} // namespace

PageStack::PageStack(QWidget *parent) : QWidget(parent), _layout(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("pageStack"));
    _layout->setContentsMargins(0, 0, 0, 0);
}

PageStack::~PageStack()
{
    _ending = true;
    // Moved out first, so openers resumed below find an empty stack. They resume from the topmost
    // page down.
    const auto entries = std::exchange(_entries, {});
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        disconnect((*it)->destroyedWatch);
        finish(**it, {});
    }
}

PageStack *PageStack::of(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *stack = qobject_cast<PageStack *>(w))
            return stack;
        // At the top window the search turns downwards, which finds the stack for widgets beside
        // it and for dialogs, whose parent chain leads to that window.
        if (!w->parentWidget())
            return w->findChild<PageStack *>();
    }
    return nullptr;
}

void PageStack::setFirstPage(QWidget *page)
{
    if (!page || page == _first || _ending)
        return;
    // Openers above resume here, while the old first page still stands.
    _closeAbove();
    QPointer<QWidget> old = _first;
    _first = page;
    _layout->insertWidget(0, page);
    _layout->setCurrentWidget(page);
    if (old) {
        _layout->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    Q_EMIT pagesChanged();
}

QList<QWidget *> PageStack::pushedPages() const
{
    QList<QWidget *> pages;
    for (const auto &entry : _entries) {
        if (entry->page)
            pages.append(entry->page);
    }
    return pages;
}

QWidget *PageStack::currentPage() const
{
    for (auto it = _entries.crbegin(); it != _entries.crend(); ++it) {
        if ((*it)->page)
            return (*it)->page;
    }
    return _first;
}

QDialog *PageStack::topDialog() const
{
    const QWidget *win = window();
    auto open = [win](QWidget *w) -> QDialog * {
        auto *dialog = qobject_cast<QDialog *>(w);
        if (dialog && dialog->isWindow() && dialog->isVisible() && isOver(dialog, win))
            return dialog;
        return nullptr;
    };
    // The order of preference is the active modal dialog, then the active window, then the last
    // visible dialog found.
    if (QDialog *modal = open(QApplication::activeModalWidget()))
        return modal;
    QDialog *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (QDialog *dialog = open(w)) {
            if (dialog->isActiveWindow())
                return dialog;
            found = dialog;
        }
    }
    return found;
}

bool PageStack::hasOverlay() const
{
    return !_entries.isEmpty() || topDialog();
}

bool PageStack::holds(const QWidget *widget) const
{
    if (!widget)
        return false;
    const QWidget *win = widget->window();
    return win == window() || isOver(win, window());
}

QCoro::Task<QVariant> PageStack::push(QWidget *page)
{
    if (!page)
        co_return QVariant();
    if (_ending) {
        page->deleteLater();
        co_return QVariant();
    }
    auto entry = std::make_shared<Entry>();
    entry->page = page;
    // Noted before the page is shown, as showing it moves the focus. A focus outside the stack is
    // not remembered.
    QWidget *focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        entry->focusBefore = focused;
    _entries.append(entry);
    const bool focusInPage = page->isAncestorOf(QApplication::focusWidget());
    _layout->addWidget(page);
    _layout->setCurrentWidget(page);
    // The page under it went out of sight with the focus, which the toolkit then moved to the
    // new page's first control (its back button): the page holds it until its first field shows.
    if (!focusInPage) {
        page->setFocus(Qt::OtherFocusReason);
        focusFirst(page, FirstFocus::field);
    }
    // A page deleted by someone else counts as closed without a result.
    entry->destroyedWatch = connect(page, &QObject::destroyed, this, [this, raw = entry.get()] {
        for (qsizetype i = 0; i < _entries.size(); ++i) {
            if (_entries[i].get() == raw) {
                _pop(i, {});
                return;
            }
        }
    });
    Q_EMIT pagesChanged();
    co_return co_await EntryAwaiter(std::move(entry));
}

bool PageStack::close(QWidget *page, QVariant result)
{
    if (!page || _ending)
        return false;
    for (qsizetype i = 0; i < _entries.size(); ++i) {
        if (_entries[i]->page == page) {
            _pop(i, std::move(result));
            return true;
        }
    }
    return false;
}

bool PageStack::closeTopmost()
{
    if (_ending)
        return false;
    if (QDialog *dialog = topDialog()) {
        // A refusal still returns true, so the key press does not reach a page below the dialog.
        if (refusesClose(dialog))
            return true;
        if (ClosablePage *page = closableIn(dialog))
            page->requestClose();
        else
            dialog->reject();
        return true;
    }
    QWidget *page = _entries.isEmpty() ? nullptr : currentPage();
    if (!page || page == _first)
        return false;
    if (refusesClose(page))
        return true;
    if (auto *closable = dynamic_cast<ClosablePage *>(page))
        closable->requestClose();
    else
        close(page);
    return true;
}

void PageStack::_pop(qsizetype index, QVariant result)
{
    // Taken out before anything else, so listeners and the resumed opener no longer see it; the
    // local pointer keeps it alive until finish().
    const std::shared_ptr<Entry> entry = _entries.takeAt(index);
    disconnect(entry->destroyedWatch);
    if (QWidget *page = entry->page) {
        _layout->removeWidget(page);
        page->hide();
        page->deleteLater();
    }
    // The popped page need not be the top one: removing the lower of two leaves the upper on
    // screen.
    if (QWidget *top = currentPage())
        _layout->setCurrentWidget(top);
    // When a covered page is closed, its remembered widget lies on a hidden page, and the focus
    // stays where it is.
    if (entry->focusBefore && entry->focusBefore->isVisible())
        entry->focusBefore->setFocus(Qt::OtherFocusReason);
    Q_EMIT pagesChanged();
    // Last: the opener may push or close pages before this returns.
    finish(*entry, std::move(result));
}

void PageStack::_closeAbove()
{
    // Dialogs first, those over other dialogs first: they may stand over a pushed page or over
    // one another. They go whether or not they would refuse to close, and at once, so their
    // waits end (as rejected) while everything they use still stands.
    const QWidget *win = window();
    QList<std::pair<int, QPointer<QDialog>>> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(w);
        if (dialog && dialog->isVisible() && isOver(dialog, win))
            found.append({windowDepth(dialog), dialog});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<QPointer<QDialog>> dialogs;
    for (const auto &entry : std::as_const(found))
        dialogs.append(entry.second);
    // Guarded pointers, because deleting one dialog may resume code that deletes others in the
    // list. Depths 1, 2 and 2 go as 2, 2, 1.
    for (const QPointer<QDialog> &dialog : std::as_const(dialogs)) {
        if (dialog) {
            dialog->hide();
            delete dialog.data();
        }
    }
    // The list is read again each round, so pages pushed by a resumed opener are closed too.
    while (!_entries.isEmpty())
        _pop(_entries.size() - 1, {});
}

QCoro::Task<QVariant> pushPage(QWidget *from, QWidget *page)
{
    PageStack *stack = PageStack::of(from);
    if (!stack) {
        if (page)
            page->deleteLater();
        co_return QVariant();
    }
    co_return co_await stack->push(page);
}

void closePage(QWidget *page, QVariant result)
{
    if (!page)
        return;
    if (PageStack *stack = PageStack::of(page)) {
        // Climbs from the given widget to the pushed page around it, but stops at the window's
        // edge; otherwise closing a dialog's content could pop the page beneath the dialog.
        for (QWidget *w = page; w; w = w->parentWidget()) {
            if (stack->close(w, result))
                return;
            if (w->isWindow())
                break;
        }
    }
    if (auto *dialog = qobject_cast<QDialog *>(page->window())) {
        // The value only selects accept or reject, and an empty one rejects; it is not handed to
        // the dialog.
        if (result.toBool())
            dialog->accept();
        else
            dialog->reject();
    }
}

bool claimBackPress(const QMouseEvent &press)
{
    // A press passed on from a widget to its parents keeps its timestamp, so the first handler to
    // ask gets true and later ones get false.
    static quint64 lastClaimed = 0;
    if (press.timestamp() == lastClaimed)
        return false;
    lastClaimed = press.timestamp();
    return true;
}
