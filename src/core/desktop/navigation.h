#pragma once

// The window's pages: the first page (waiting, sign-in or the home shell) and the pages pushed
// over it, topmost shown. Dialogs opened over the window count as above every page.
//
//   // a list opening its form; the form closes with true when it saved
//   const QVariant saved = co_await pushPage(this, new BookingFormPage(_repo, id));
//   if (alive.expired() || !saved.toBool()) co_return;
//
//   // inside the form: the save button, the back arrow and "Huỷ" all leave through closePage
//   closePage(this, true);
//
// Escape and the mouse's back button call closeTopmost(): a dialog carrying the dynamic
// property "refusesClose" = true stays open, a ClosablePage decides itself (a dialog holding one
// is asked through it), any other page or dialog is closed with no result (a dialog rejected).

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>

class QDialog;
class QStackedLayout;

// A page (or dialog) that handles its own closing: asked to close, it closes itself through
// closePage when and with what result it sees fit, or stays.
class ClosablePage {
public:
    virtual ~ClosablePage() = default;
    virtual void requestClose() = 0;
};

class PageStack : public QWidget {
    Q_OBJECT
public:
    explicit PageStack(QWidget *parent = nullptr);
    // Pages still pushed resume their openers with no result.
    ~PageStack() override;

    // The stack of the window `widget` is in (dialogs over the window included); null if none.
    static PageStack *of(QWidget *widget);

    // Takes the page; the earlier first page is hidden at once and deleted later. Before that,
    // every dialog over the window is deleted (those that refuse to close too; their waits
    // end as rejected) and the pages above are closed with no result.
    void setFirstPage(QWidget *page);
    QWidget *firstPage() const { return _first; }
    // Pushed pages, bottom to top.
    QList<QWidget *> pushedPages() const;
    // The page on screen: the topmost pushed page, else the first page.
    QWidget *currentPage() const;
    // The dialog open over the window that a close would reach first; null if none.
    QDialog *topDialog() const;
    // A page or dialog stands above the first page.
    bool hasOverlay() const;
    // `widget` is in this stack's window or in a dialog over it.
    bool holds(const QWidget *widget) const;

    // Shows `page` over everything (the stack takes it) and yields the result it closes with;
    // no result when it is closed otherwise or the stack goes first.
    QCoro::Task<QVariant> push(QWidget *page);
    // Takes a pushed page off; its opener resumes with `result` and the page is deleted later.
    // False when `page` is not pushed here.
    bool close(QWidget *page, QVariant result = {});
    // Asks the topmost dialog or pushed page to close, as its own back arrow would. True when
    // something stood above the first page (closed or not), so a key meant for it is used up.
    bool closeTopmost();

    // One pushed page and its waiting opener (internal).
    struct Entry;

Q_SIGNALS:
    void pagesChanged();

private:
    void _pop(qsizetype index, QVariant result);
    void _closeAbove();

    QStackedLayout *_layout;
    QPointer<QWidget> _first;
    QList<std::shared_ptr<Entry>> _entries;
    bool _ending = false;
};

// PageStack::of(from)->push(page); without a stack the page is deleted and no result comes.
QCoro::Task<QVariant> pushPage(QWidget *from, QWidget *page);

// Closes the page that holds `page`: a pushed page of its stack (`page` or the pushed page it is
// inside), else the dialog it is shown in (accepted when `result` is true, else rejected).
void closePage(QWidget *page, QVariant result = {});
