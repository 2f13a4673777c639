/*
 * Draws the menu as a flat column of rows inside a scroll area, between a fixed title and the
 * version line. setRows() throws the old rows away and builds new ones from the menu, the selected
 * path and the set of open groups; the sidebar keeps none of these itself. A tap goes to the
 * handler, and nothing changes on screen until the owner calls setRows() again.
 */
#include "shell/sidebar.h"

#include "core/base/app_version.h"
#include "core/kit/app_theme.h"
#include "core/kit/menu.h"
#include "shell/sidebar_row.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shared by _addRows() and row(), which must agree on the name for the lookup to work.
const QString rowPrefix = u"sidebarRow:"_s;

} // namespace

Sidebar::Sidebar(TapHandler onTap, QWidget *parent) : QWidget(parent), _onTap(std::move(onTap))
{
    setObjectName(u"sidebar"_s);
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *title = new QLabel(u"PALORA QUENTA"_s);
    title->setObjectName(u"sidebarTitle"_s);
    title->setFixedHeight(56);
    title->setContentsMargins(16, 0, 16, 0);
    title->setFont(kitFont(21, QFont::Light));
    title->setStyleSheet(u"color: white;"_s);
    column->addWidget(title);

    _scroll = new QScrollArea;
    _scroll->setObjectName(u"sidebarScroll"_s);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setStyleSheet(
        u"QScrollArea { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 0.25); border-radius: 4px;"
        " min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"_s);
    // The stretch factor gives the scroll area all height left over by the title and the version
    // line.
    column->addWidget(_scroll, 1);

    auto *version = new QLabel(u"v"_s + appVersion());
    version->setObjectName(u"sidebarVersion"_s);
    version->setContentsMargins(16, 8, 16, 10);
    version->setFont(kitFont(12));
    version->setStyleSheet(u"color: #C2C7D0;"_s);
    column->addWidget(version);
}

void Sidebar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AppColor::frame);
}

void Sidebar::setRows(const QList<MenuNode> &menu, const std::optional<QString> &selectedPath,
                      const QSet<QString> &expanded)
{
    // Read before the old list is taken out, because the bar's range changes with its widget.
    const int scrolled = _scroll->verticalScrollBar()->value();
    // The old rows may be in the middle of handling the tap that asked for new ones.
    if (QWidget *old = _scroll->takeWidget()) {
        // The old rows live on until the event loop deletes them; without their names, a search by
        // name cannot return one of them.
        for (QWidget *row : old->findChildren<SidebarRow *>())
            row->setObjectName(QString());
        old->hide();
        // Deferred deletion lets a row's click handler return before the row is destroyed.
        old->deleteLater();
    }
    _list = new QWidget;
    _list->setAutoFillBackground(false);
    auto *rows = new QVBoxLayout(_list);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    _addRows(_list, menu, {}, 0, selectedPath, expanded);
    // Keeps a short menu at the top instead of spreading the rows over the height.
    rows->addStretch(1);
    _scroll->setWidget(_list);
    // Needed a second time: QScrollArea::setWidget() turns the background fill on, which would
    // cover the dark frame colour.
    _list->setAutoFillBackground(false);
    // Puts the list back where the user had scrolled to; setValue() limits it to the bar's current
    // range.
    _scroll->verticalScrollBar()->setValue(scrolled);
}

void Sidebar::_addRows(QWidget *list, const QList<MenuNode> &nodes, const QString &prefix,
                       int depth, const std::optional<QString> &selectedPath,
                       const QSet<QString> &expanded)
{
    // Adds each row and then, if it is an open group, its children, so they stand directly beneath
    // it. Children of a closed group get no row at all.
    for (const MenuNode &node : nodes) {
        const QString path = prefix.isEmpty() ? node.key : prefix + u'/' + node.key;
        const bool open = node.isGroup() && expanded.contains(path);
        // A group is never marked as selected, even when its path equals the selected one.
        const SidebarRowState state{.selected = !node.isGroup() && selectedPath == path,
                                    .expanded = open};
        auto *row = new SidebarRow(node, depth, state, list);
        row->setObjectName(rowPrefix + path);
        // Points at the caller's node, not at a copy, so the handler receives the very node of the
        // menu tree.
        const MenuNode *tapped = &node;
        connect(row, &QAbstractButton::clicked, this, [this, tapped, path] {
            if (_onTap)
                _onTap(*tapped, path);
        });
        list->layout()->addWidget(row);
        if (open)
            _addRows(list, node.children, path, depth + 1, selectedPath, expanded);
    }
}

SidebarRow *Sidebar::row(const QString &path) const
{
    // Null before the first setRows(), for an unknown path and for an entry inside a closed group.
    return _list ? _list->findChild<SidebarRow *>(rowPrefix + path) : nullptr;
}
