/*
 * Lays out a page's title row, which becomes a column in a narrow window, and builds the reload
 * button, link and scroll area that pages use. arrange picks the form from the width of the
 * window, not of the header, so the header filters its window's events to hear of resizes. It
 * looks for that window again when shown or resized. arrange returns early while the form is
 * unchanged, so addAside and setInset clear _arranged first.
 */
#include "core/kit/page_header.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/scroll_content.h"
#include "core/kit/web_button.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

PageHeader::PageHeader(const QString &title, QList<QWidget *> actions, QWidget *parent)
    : QWidget(parent)
{
    _title = new QLabel(title, this);
    _title->setObjectName(QStringLiteral("pageHeaderTitle"));
    _title->setTextFormat(Qt::PlainText);
    _title->setWordWrap(true);
    _title->setAccessibleName(title);

    _actions = new QWidget(this);
    _actions->setObjectName(QStringLiteral("pageHeaderActions"));
    _flow = new FlowLayout(8, 0, _actions);
    for (QWidget *a : actions)
        _flow->addWidget(a);
    _actions->setVisible(!actions.isEmpty());
    _actions->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    _box = new QBoxLayout(QBoxLayout::LeftToRight, this);
    _box->setSpacing(0);
    _box->addWidget(_title, 1);
    _box->addWidget(_actions, 0);
    // A first guess, as the header may not be in its final window yet; showEvent arranges again.
    arrange();
}

bool PageHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window && event->type() == QEvent::Resize)
        arrange();
    return QWidget::eventFilter(watched, event);
}

void PageHeader::showEvent(QShowEvent *event)
{
    watchWindow();
    arrange();
    QWidget::showEvent(event);
}

void PageHeader::resizeEvent(QResizeEvent *event)
{
    // The page may have been moved into another window since it was shown.
    if (window() != _window)
        watchWindow();
    arrange();
    QWidget::resizeEvent(event);
}

// Moves the event filter from the old window to the new one. _window is a QPointer and turns null
// when that window is destroyed, so no filter is removed from a dead object. A header that is its
// own window needs no filter, since its resizeEvent already arranges.
void PageHeader::watchWindow()
{
    QWidget *w = window();
    if (w == _window)
        return;
    if (_window)
        _window->removeEventFilter(this);
    _window = w;
    if (w != this)
        w->installEventFilter(this);
}

void PageHeader::addAside(QWidget *aside)
{
    // The box holds the title at 0, the asides from 1 to _asides, and the actions last. The first
    // aside goes in at 1, the second at 2.
    _box->insertWidget(1 + _asides++, aside);
    _arranged = false;
    arrange();
}

void PageHeader::setInset(bool inset)
{
    _inset = inset;
    _arranged = false;
    arrange();
}

void PageHeader::arrange()
{
    const bool stacked = window()->width() < kStackBelow;
    // Without this, each resize would set the layout up again and ask for a new geometry.
    if (_arranged && stacked == _stacked)
        return;
    _arranged = true;
    _stacked = stacked;
    _title->setFont(kitFont(stacked ? 22 : 26));
    // The title takes the rest of the row, or the last aside does, so that the asides follow it.
    QWidget *rest = _asides > 0 ? _box->itemAt(_asides)->widget() : _title;
    // With two asides in a row, items 0 and 1 get stretch 0 and item 2 gets 1. Stacked, none of
    // them stretches.
    for (int i = 0; i <= _asides; ++i) {
        QWidget *w = _box->itemAt(i)->widget();
        _box->setStretchFactor(w, !stacked && w == rest ? 1 : 0);
        if (w != _title)
            _box->setAlignment(w, stacked ? Qt::AlignLeft : Qt::AlignBottom);
    }
    const int edge = _inset ? kPageMargin : 0;
    if (stacked) {
        _box->setDirection(QBoxLayout::TopToBottom);
        _box->setSpacing(0);
        // An alignment would hold the actions to their preferred width; without one they get the
        // full width of the column.
        _box->setAlignment(_actions, Qt::Alignment());
        _flow->setSpacings(8, 4);
        _box->setContentsMargins(edge, edge, edge, 8);
    } else {
        _box->setDirection(QBoxLayout::LeftToRight);
        _box->setSpacing(_asides > 0 ? 8 : 0);
        _box->setAlignment(_actions, Qt::AlignVCenter);
        _flow->setSpacings(8, 0);
        _box->setContentsMargins(edge, edge, edge, 14);
    }
    updateGeometry();
}

WebButton *reloadButton(std::function<void()> reload)
{
    const QString reloadText =
        t(QStringLiteral("admin.app.common.tai_lai"), QStringLiteral("Tải lại"));
    auto *refresh =
        new WebButton(QString(), std::move(reload),
                      {.icon = Glyph::rotate, .color = AppColor::secondary, .outlined = true});
    // The button shows no text, so its meaning has to come from the tooltip and the accessible
    // name.
    refresh->setToolTip(reloadText);
    refresh->setAccessibleName(reloadText);
    return refresh;
}

QPushButton *arrowLink(const QString &text)
{
    // The leading blank keeps the text off the icon.
    auto *link = new QPushButton(faIcon(Glyph::arrowCircleRight, AppColor::primary), u' ' + text);
    // Set apart from the shown text, which has the leading blank.
    link->setAccessibleName(text);
    link->setIconSize(QSize(16, 16));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral(
        "QPushButton { color: #007BFF; border: none; padding: 6px 10px; font-size: 14px; } "
        "QPushButton:hover { background: #E9F2FF; }"));
    return link;
}

QScrollArea *pageScroll(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the content.
    scroll->setWidget(content);
    scrollToContentEnd(scroll);
    QPalette palette = scroll->palette();
    palette.setColor(QPalette::Window, AppColor::page);
    scroll->setPalette(palette);
    // A child widget does not paint its palette's window colour unless it fills its background.
    content->setAutoFillBackground(true);
    content->setPalette(palette);
    return scroll;
}
