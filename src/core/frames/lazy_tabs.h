#pragma once

// The frame of a tabbed page whose tabs load their data when first shown: a tab bar that
// scrolls sideways when it does not fit, the red line of the last failed load under it, and the
// shown tab's content, which is the centred loading text while its data is absent.
//
//   _frame = new LazyTabFrame({{t(u"admin.app.ticket.tab_dashboard"_s, u"Dashboard"_s),
//                               [this] { return _dashboard.has_value(); },
//                               [this] { _loadDashboard(); },
//                               [this] { return _dashTab(); }}, ...},
//                             initialTab, {.clampFirst = true});
//   _frame->start();                // the first tab's load
//   _frame->run(_fetchDashboard()); // a tab's load: it stores its answer, then redraw()s
//   _frame->redraw();               // after a load stored its answer
//   _frame->setError(message);      // stays until the page is built anew
//
// The frame owns no data: the page keeps it and says through `present` whether a tab has it.

#include "core/base/async.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class ListFrame;
class QLabel;
class QTabBar;
class QVBoxLayout;

struct LazyTab {
    QString label;
    std::function<bool()> present; // the tab's data is there
    std::function<void()> load;    // starts its load (not awaited)
    std::function<QWidget *()> build;
};

struct LazyTabOptions {
    // Limits the first tab to the tabs there are; otherwise an index outside them shows the
    // first tab and loads nothing.
    bool clampFirst = true;
};

class LazyTabFrame : public QWidget {
    Q_OBJECT
public:
    LazyTabFrame(QList<LazyTab> tabs, int firstTab, LazyTabOptions options = {},
                 QWidget *parent = nullptr);
    ~LazyTabFrame() override;

    // Loads the first tab's data; once the page can take the answer.
    void start();

    QTabBar *tabBar() const { return _bar; }
    int current() const;
    // Shows tab `index` as a person's choice would (its data loads when absent).
    void setCurrent(int index);
    // Starts the load of tab `index` when its data is absent; nothing outside the tabs.
    void loadTab(int index);
    // Builds the shown tab's content afresh from the page's data.
    void redraw();
    // The red line under the tab bar; a later successful load leaves it.
    void setError(const QString &message);
    QString error() const;

    // Awaits a tab's load; the text of any failure (an ApiException's message, the
    // unreadable-answer text for anything else) goes to the red line while the frame stands.
    // `run` starts it unawaited.
    QCoro::Task<> guarded(QCoro::Task<> load);
    void run(QCoro::Task<> load);

private:
    void _settled(int index);

    QList<LazyTab> _tabs;
    QTabBar *_bar;
    QLabel *_error;
    QVBoxLayout *_contentLayout;
    QWidget *_content = nullptr;
    int _first = 0;
    PageLifetime _life;
};

// "Đang tải…" centred with 24 around it, named "loadingText".
QWidget *lazyLoadingText();

// A tab's holder of `kept`, a widget that outlives the tab's content (a list frame that keeps its
// rows and its running load when the person looks at another tab): when the content goes,
// `kept` goes back to `owner`, hidden, instead of with it.
QWidget *keptInTab(QWidget *kept, QWidget *owner);

// The tab of a list frame kept in it (keptInTab): there once the list has answered, is loading
// or failed (its own card offers "Thử lại"), so showing the tab again loads nothing; its load
// starts the list's, then `shown` redraws the tab on the page.
LazyTab listFrameTab(QString label, ListFrame *list, std::function<void()> shown,
                     std::function<QWidget *()> build);
