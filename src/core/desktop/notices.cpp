#include "core/desktop/notices.h"
#include "core/kit/plain_notice.h"

#include "core/base/i18n.h"
#include "core/desktop/navigation.h"
#include "core/kit/icons.h"

#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The notice on screen: one for the whole program, so a new one always replaces it.
QPointer<QWidget> current;

// Plain notices waiting for the one on screen, with the window each is meant for.
struct QueuedNotice {
    QPointer<QWidget> context;
    QString message;
};
QList<QueuedNotice> queuedNotices;
// Set while showSnack takes down the notice it replaces, so the queue waits for the new one.
bool replacingNotice = false;

void showNextQueuedNotice();

// Where a notice for `context` shows: its window, or the modal dialog open over it. A window
// that is closing hands over to the window it was opened from.
QWidget *hostFor(QWidget *context, const QWidget *leaving = nullptr)
{
    QWidget *w = context ? context->window() : QApplication::activeWindow();
    if (!w)
        return nullptr;
    while ((w == leaving || !w->isVisible()) && w->parentWidget())
        w = w->parentWidget()->window();
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != w && modal != leaving && modal->isVisible())
        return modal;
    return w;
}

class SnackBar : public QFrame {
public:
    SnackBar(QWidget *host, const QString &message, SnackOptions options)
        : QFrame(host), _host(host)
    {
        setObjectName(u"snackBar"_s);
        setProperty("error", options.error);
        setAccessibleName(message);
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(styleFor(options.error, options.background));

        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 6, 6, 6);
        row->setSpacing(8);

        auto *text = new QLabel(message, this);
        text->setObjectName(u"snackText"_s);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setMinimumHeight(36);
        row->addWidget(text, 1);

        if (options.action) {
            auto *action = new QPushButton(options.action->label, this);
            action->setObjectName(u"snackAction"_s);
            action->setAccessibleName(options.action->label);
            action->setFlat(true);
            action->setCursor(Qt::PointingHandCursor);
            row->addWidget(action);
            _onAction = std::move(options.action->onPressed);
            QObject::connect(action, &QPushButton::clicked, this, [this] {
                auto handler = std::move(_onAction);
                dismiss();
                if (handler)
                    handler();
            });
        }

        auto *close = new QToolButton(this);
        close->setObjectName(u"snackClose"_s);
        close->setIcon(faIcon(Glyph::xmark, QColor(0xF5, 0xF5, 0xF5)));
        close->setIconSize(QSize(14, 14));
        const QString closeText = t(u"admin.app.common.close"_s, u"Đóng"_s);
        close->setToolTip(closeText);
        close->setAccessibleName(closeText);
        close->setAutoRaise(true);
        close->setCursor(Qt::PointingHandCursor);
        row->addWidget(close);
        QObject::connect(close, &QToolButton::clicked, this, [this] { dismiss(); });

        // A notice with an action waits for the person.
        if (!options.action) {
            auto *closing = new QTimer(this);
            closing->setObjectName(u"snackClosing"_s);
            closing->setSingleShot(true);
            closing->setTimerType(Qt::PreciseTimer);
            closing->setInterval(options.duration);
            QObject::connect(closing, &QTimer::timeout, this, [this] { dismiss(); });
            closing->start();
        }

        attach(host);
    }

    void dismiss()
    {
        if (current == this) {
            current = nullptr;
            if (!replacingNotice && !queuedNotices.isEmpty())
                QTimer::singleShot(0, qApp, showNextQueuedNotice);
        }
        setObjectName(QString());
        if (_host)
            _host->removeEventFilter(this);
        hide();
        deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != _host)
            return false;
        switch (event->type()) {
        case QEvent::Resize:
            place();
            break;
        case QEvent::ChildAdded:
            // Whatever the window adds later goes below the notice.
            QTimer::singleShot(0, this, [this] { raise(); });
            break;
        case QEvent::Hide:
            // At once: a closing dialog may be deleted before any queued call runs. A hidden
            // opener may be on its way out itself.
            if (_host->parentWidget()) {
                QWidget *next = hostFor(_host->parentWidget(), _host);
                if (next && next != _host && next->isVisible())
                    attach(next);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static QString styleFor(bool error, const std::optional<QColor> &color)
    {
        QString background = error ? u"#D32F2F"_s : u"#323232"_s;
        if (color && color->isValid())
            background = color->name(QColor::HexRgb);
        const QString action = error ? u"#FFFFFF"_s : u"#FFB4AB"_s;
        return uR"(
#snackBar { background: %1; }
#snackBar QLabel { color: #F5F5F5; font-size: 14px; }
#snackBar QPushButton { color: %2; font-weight: 600; font-size: 14px; border: none;
                        padding: 6px 10px; background: transparent; }
#snackBar QPushButton:hover { background: rgba(255, 255, 255, 0.12); border-radius: 4px; }
#snackBar QToolButton { border: none; padding: 8px; background: transparent; }
#snackBar QToolButton:hover { background: rgba(255, 255, 255, 0.12); border-radius: 4px; }
)"_s.arg(background, action);
    }

    void attach(QWidget *host)
    {
        if (_host && _host != host)
            _host->removeEventFilter(this);
        _host = host;
        if (parentWidget() != host)
            setParent(host);
        host->installEventFilter(this);
        place();
        show();
        raise();
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }

    int heightAt(int width) const
    {
        return hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
    }

    // Across the bottom; where that would cover a control of the form or dialog in front, the
    // first place that covers none: the top, then a narrower bar in one of the corners.
    void place()
    {
        const int w = _host->width();
        const int h = _host->height();
        const QRect bottom(0, h - heightAt(w), w, heightAt(w));
        const QList<QRect> controls = controlsInFront();
        const auto clear = [&controls](const QRect &r) {
            return std::none_of(controls.cbegin(), controls.cend(),
                                [&r](const QRect &c) { return c.intersects(r); });
        };
        QList<QRect> places{bottom, QRect(0, 0, w, heightAt(w))};
        const int narrow = qMin(w, qMax(320, w / 3));
        const int nh = heightAt(narrow);
        places << QRect(w - narrow, h - nh, narrow, nh) << QRect(0, h - nh, narrow, nh)
               << QRect(w - narrow, 0, narrow, nh) << QRect(0, 0, narrow, nh);
        const auto free = std::find_if(places.cbegin(), places.cend(), clear);
        setGeometry(free != places.cend() ? *free : bottom);
    }

    // Where the controls a person may use stand in the dialog or the topmost page, as seen.
    QList<QRect> controlsInFront() const
    {
        QWidget *front = _host;
        const PageStack *stack = PageStack::of(_host);
        if (stack && stack->window() == _host && !stack->pushedPages().isEmpty())
            front = stack->currentPage();
        QList<QRect> rects;
        for (QWidget *c : front->findChildren<QWidget *>()) {
            if (c == this || isAncestorOf(c) || c->window() != _host || !c->isVisible() ||
                !(c->focusPolicy() & Qt::TabFocus))
                continue;
            QRect r(c->mapTo(_host, QPoint(0, 0)), c->size());
            for (QWidget *p = c->parentWidget(); p && p != _host; p = p->parentWidget())
                r &= QRect(p->mapTo(_host, QPoint(0, 0)), p->size());
            if (!r.isEmpty())
                rects.append(r);
        }
        return rects;
    }

    QPointer<QWidget> _host;
    std::function<void()> _onAction;
};

void showNextQueuedNotice()
{
    while (!current && !queuedNotices.isEmpty()) {
        const QueuedNotice next = queuedNotices.takeFirst();
        // A notice whose window has gone is dropped with it.
        if (next.context)
            showSnack(next.context, next.message);
    }
}

} // namespace

void showPlainNotice(QWidget *context, const QString &message)
{
    if (!context)
        return;
    if (current) {
        queuedNotices.append({context->window(), message});
        return;
    }
    showSnack(context, message);
}

void showSnack(QWidget *context, const QString &message, SnackOptions options)
{
    replacingNotice = true;
    hideSnack();
    replacingNotice = false;
    QWidget *host = hostFor(context);
    if (!host)
        return;
    current = new SnackBar(host, message, std::move(options));
}

void hideSnack()
{
    if (auto *snack = static_cast<SnackBar *>(current.data()))
        snack->dismiss();
}

QWidget *currentSnack()
{
    return current.data();
}
