/*
 * Builds a page whose tabs fetch their data lazily and draws the content of the tab being shown. A
 * change of the tab bar goes through a zero timer to _settled, which redraws first and then starts
 * the load if `present` says the data is absent. The load is the page's own: it stores its answer
 * and calls redraw() again, which swaps the loading text for the built content. Loads passed to
 * run() go through guarded(), which puts a failure on the red line unless _life has ended.
 * KeptHolder and listFrameTab let a list frame survive the tab content that is deleted at each
 * redraw.
 */
#include "core/frames/lazy_tabs.h"

#include "core/base/i18n.h"
#include "core/base/latest_load.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"

#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Tabs that do not all fit their strip give up some of their padding before the strip scrolls
// (the bar lays its tabs out again at every resize, from these hints).
class CompactTabBar : public QTabBar {
public:
    // Pixels a tab keeps beside its text when the strip is too narrow; what lies above this counts
    // as padding that can be given up.
    static constexpr int kLeastPadding = 10;

protected:
    QSize tabSizeHint(int index) const override
    {
        // The base hint is the width a tab wants. The missing width is shared out in proportion to
        // the padding each tab can spare: 60 missing, 120 spare in all and 30 spare here takes 60
        // * 30 / 120 = 15 off this tab. The extra 1 covers the fraction lost in the integer
        // division, so that the sum does not end a few pixels too wide.
        QSize hint = QTabBar::tabSizeHint(index);
        int natural = 0;
        int padding = 0;
        for (int i = 0; i < count(); ++i) {
            const int w = QTabBar::tabSizeHint(i).width();
            natural += w;
            padding += qMax(0, w - textWidth(i) - kLeastPadding);
        }
        const int over = natural - width();
        if (over <= 0 || padding <= 0 || width() <= 0)
            return hint;
        const int own = qMax(0, hint.width() - textWidth(index) - kLeastPadding);
        // Capping `over` at `padding` stops a tab from giving up more than its own share; the
        // product is taken in 64 bits before the division.
        hint.setWidth(hint.width() - int(qint64(qMin(over, padding)) * own / padding) - 1);
        return hint;
    }

private:
    int textWidth(int index) const { return fontMetrics().horizontalAdvance(tabText(index)); }
};

class KeptHolder : public QWidget {
public:
    KeptHolder(QWidget *kept, QWidget *owner) : _kept(kept), _owner(owner)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(kept);
        // The previous holder hid `kept` explicitly, and such a widget does not reappear along
        // with its new parent.
        kept->show();
    }
    ~KeptHolder() override
    {
        // Must happen here, before the QWidget destructor deletes the children. The parent check
        // matters when the same tab is redrawn: the new holder has taken `kept` before the old one
        // is deleted, and must not lose it again.
        if (_kept && _owner && _kept->parentWidget() == this) {
            _kept->hide();
            _kept->setParent(_owner);
        }
    }

private:
    QPointer<QWidget> _kept;
    QPointer<QWidget> _owner;
};

} // namespace

LazyTabFrame::LazyTabFrame(QList<LazyTab> tabs, int firstTab, LazyTabOptions options,
                           QWidget *parent)
    : QWidget(parent), _tabs(std::move(tabs)), _bar(new CompactTabBar), _error(new QLabel)
{
    _bar->setObjectName(u"lazyTabBar"_s);
    _bar->setUsesScrollButtons(true);
    _bar->setExpanding(false);
    _bar->setDrawBase(true);
    _bar->setElideMode(Qt::ElideNone);
    QStringList names;
    for (const LazyTab &tab : _tabs) {
        _bar->addTab(tab.label);
        names << tab.label;
    }
    _bar->setAccessibleName(names.join(u", "_s));

    _error->setObjectName(u"tabErrorLine"_s);
    // A failure's text is shown literally, even when it holds something that looks like markup.
    _error->setTextFormat(Qt::PlainText);
    _error->setWordWrap(true);
    _error->setContentsMargins(8, 8, 8, 8);
    QPalette red = _error->palette();
    red.setColor(QPalette::WindowText, AppColor::danger);
    _error->setPalette(red);
    _error->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_bar);
    column->addWidget(_error);
    _contentLayout = new QVBoxLayout;
    _contentLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_contentLayout, 1);

    const int count = int(_tabs.size());
    int shown = firstTab;
    if (options.clampFirst)
        shown = qBound(0, firstTab, count - 1);
    if (shown >= 0 && shown < count)
        _bar->setCurrentIndex(shown);
    // Connected after the tabs are added and the first is chosen, so neither step starts a load;
    // start() does that once the page is ready.
    connect(_bar, &QTabBar::currentChanged, this, [this](int index) {
        // Once the change has settled: a quick run over the tabs loads only where it stops.
        QTimer::singleShot(0, this, [this, index] {
            if (_bar->currentIndex() == index)
                _settled(index);
        });
    });
    // With three tabs and firstTab 7, clamping gives 2. Without it the bar stays on tab 0 while 7
    // is kept here, and loadTab ignores it.
    _first = shown;
    redraw();
}

LazyTabFrame::~LazyTabFrame()
{
    _life.end();
}

void LazyTabFrame::start()
{
    loadTab(_first);
}

int LazyTabFrame::current() const
{
    return _bar->currentIndex();
}

void LazyTabFrame::setCurrent(int index)
{
    _bar->setCurrentIndex(index);
}

void LazyTabFrame::loadTab(int index)
{
    if (index < 0 || index >= _tabs.size())
        return;
    const LazyTab &tab = _tabs.at(index);
    if (!tab.present())
        tab.load();
}

void LazyTabFrame::_settled(int index)
{
    // Drawn before the load starts, so that a load which answers at once has its own redraw come
    // last.
    redraw();
    loadTab(index);
}

void LazyTabFrame::redraw()
{
    if (_content) {
        // The old content may hold the control whose click got us here.
        _content->hide();
        _content->deleteLater();
        _content = nullptr;
    }
    const int index = current();
    if (index < 0 || index >= _tabs.size())
        return;
    const LazyTab &tab = _tabs.at(index);
    _content = tab.present() ? tab.build() : lazyLoadingText();
    _contentLayout->addWidget(_content);
}

void LazyTabFrame::setError(const QString &message)
{
    _error->setText(message);
    _error->setAccessibleName(message);
    _error->show();
}

QString LazyTabFrame::error() const
{
    return _error->isVisible() || !_error->text().isEmpty() ? _error->text() : QString();
}

QCoro::Task<> LazyTabFrame::guarded(QCoro::Task<> load)
{
    // Taken before the wait, because `this` may be gone when the load answers.
    const std::weak_ptr<void> alive = _life.watch();
    std::exception_ptr failure;
    try {
        co_await std::move(load);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !alive.expired())
        setError(failureText(failure));
}

void LazyTabFrame::run(QCoro::Task<> load)
{
    // No failure handler is needed, as guarded() already takes what the load throws.
    runDetached(guarded(std::move(load)), {}, &_life);
}

QWidget *lazyLoadingText()
{
    auto *label = new QLabel(t(u"admin.app.common.dang_tai"_s, u"Đang tải…"_s));
    label->setObjectName(u"loadingText"_s);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(24, 24, 24, 24);
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(label, 0, Qt::AlignHCenter | Qt::AlignTop);
    column->addStretch(1);
    return box;
}

QWidget *keptInTab(QWidget *kept, QWidget *owner)
{
    return new KeptHolder(kept, owner);
}

LazyTab listFrameTab(QString label, ListFrame *list, std::function<void()> shown,
                     std::function<QWidget *()> build)
{
    return {std::move(label), [list] { return list->shown() || list->loading() || list->error(); },
            [list, shown = std::move(shown)] {
                // The list starts loading before `shown` redraws the tab, so that `present` can
                // already hold and the list itself is built in place of the loading text.
                list->reload();
                if (shown)
                    shown();
            },
            std::move(build)};
}
