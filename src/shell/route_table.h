#pragma once

// Turns the selected menu entry into the page of the content area. Every route key the console
// knows has one entry; an entry whose page is not built yet has no factory and, like a key the
// table does not hold, opens WebLinkPage. The keys and their pages are listed in
// standard_routes.cpp: a new page only fills in its entry's factory there.
//
//   const RouteTable &routes = RouteTable::standard();
//   QWidget *page = routes.content(selected ? &routeContext : nullptr);

#include <QList>
#include <QString>
#include <functional>

class QWidget;
struct RouteContext;

using RouteFactory = std::function<QWidget *(const RouteContext &)>;

struct RouteEntry {
    QString key;        // the route key, compared by exact text equality
    QString page;       // the class of the page it builds
    RouteFactory build; // empty: the page is not built yet
};

class RouteTable {
public:
    explicit RouteTable(QList<RouteEntry> entries);

    // The console's table (standard_routes.cpp).
    static const RouteTable &standard();

    const QList<RouteEntry> &entries() const { return _entries; }
    // The first entry of the key; null when there is none.
    const RouteEntry *find(const QString &routeKey) const;
    // The page that `selected` opens, or WebLinkPage for it; without a selection the centred
    // empty-menu text. Each call builds a new page.
    QWidget *content(const RouteContext *selected) const;

    // The centred "Không có mục menu nào khả dụng." text.
    static QWidget *emptyMenuPage();

private:
    QList<RouteEntry> _entries;
};
