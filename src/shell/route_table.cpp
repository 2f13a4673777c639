/*
 * Looks route keys up in a list and builds the page for the current selection. content() tries the
 * entry's factory first and falls back to the web link page, so a selected entry always leads to
 * some page.
 */
#include "shell/route_table.h"

#include "core/base/i18n.h"
#include "shell/route_context.h"
#include "shell/web_link_page.h"

#include <QLabel>

using namespace Qt::StringLiterals;

RouteTable::RouteTable(QList<RouteEntry> entries) : _entries(std::move(entries)) {}

const RouteEntry *RouteTable::find(const QString &routeKey) const
{
    // Linear search: with duplicate keys the earlier entry hides the later one.
    for (const RouteEntry &entry : _entries) {
        if (entry.key == routeKey)
            return &entry;
    }
    return nullptr;
}

QWidget *RouteTable::content(const RouteContext *selected) const
{
    if (!selected)
        return emptyMenuPage();
    if (selected->node.route) {
        const RouteEntry *entry = find(*selected->node.route);
        if (entry && entry->build)
            return entry->build(*selected);
    }
    return new WebLinkPage(selected->node);
}

QWidget *RouteTable::emptyMenuPage()
{
    auto *label = new QLabel;
    label->setObjectName(u"emptyMenuText"_s);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    const auto retranslate = [label] {
        label->setText(t(u"admin.app.shell.no_menu"_s, u"Không có mục menu nào khả dụng."_s));
    };
    retranslate();
    // The label is the connection's context, so the connection ends when the label is destroyed
    // and the lambda never touches a dead pointer.
    QObject::connect(&AppI18n::instance(), &AppI18n::changed, label, retranslate);
    return label;
}
