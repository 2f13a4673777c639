/*
 * Builds one button per menu hit in a wrapping row and passes a press on to the pick handler with
 * the node and its path. The current entry is fixed at construction, so a new selection needs a
 * new bar.
 */
#include "shell/quick_bar.h"

#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/menu.h"
#include "core/kit/web_button.h"

#include <QPainter>

using namespace Qt::StringLiterals;

QuickBar::QuickBar(const QList<MenuHit> &items, const QString &selectedPath, PickHandler onPick,
                   QWidget *parent)
    : QWidget(parent), _onPick(std::move(onPick))
{
    setObjectName(u"quickBar"_s);
    auto *flow = new FlowLayout(8, 8, this);
    flow->setContentsMargins(12, 8, 12, 4);
    for (const MenuHit &item : items) {
        const bool current = item.path == selectedPath;
        const MenuNode *node = item.node;
        // The lambda copies the path but holds only a pointer to the node, so the menu tree must
        // outlive the buttons.
        const QString path = item.path;
        // The current entry's press does nothing; an empty action would grey it out.
        auto onPressed =
            current ? std::function<void()>([] {}) : std::function<void()>([this, node, path] {
                // Checked at the press, so a bar built without a handler simply ignores it.
                if (_onPick)
                    _onPick(*node, path);
            });
        auto *button = new WebButton(node->label, std::move(onPressed),
                                     {.icon = node->icon(),
                                      .color = current ? AppColor::primary : AppColor::secondary,
                                      .outlined = !current});
        button->setObjectName(u"quickNav:"_s + path);
        button->setProperty("current", current);
        flow->addWidget(button);
    }
}

void QuickBar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AppColor::page);
}
