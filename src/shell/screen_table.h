#pragma once

// The screens pages push over the window: the record and detail pages a list opens, and the
// full-window forms. Each entry builds its screen from the route context and the id of the
// record it shows (ignored by a screen that shows none, a new record's form among them); the
// pages push the same screens through their module's opener. The whole-program walk opens every
// entry as it opens every route.
//
//   const ScreenEntry *entry = ScreenTable::standard().find(u"crm/invoice"_s);
//   QWidget *screen = entry->build(routeContext, invoiceId);

#include <QList>
#include <QString>
#include <functional>

class QWidget;
struct RouteContext;

using ScreenFactory = std::function<QWidget *(const RouteContext &, qint64 id)>;

struct ScreenEntry {
    QString key;      // "<module>/<screen>", compared by exact text equality
    QString page;     // the class of the page it shows (for a few, under a top bar of its own)
    bool takesRecord; // the id names the record it shows
    ScreenFactory build;
};

class ScreenTable {
public:
    explicit ScreenTable(QList<ScreenEntry> entries);

    // The console's screens (standard_screens.cpp).
    static const ScreenTable &standard();

    const QList<ScreenEntry> &entries() const { return _entries; }
    // The entry of the key; null when there is none.
    const ScreenEntry *find(const QString &key) const;

private:
    QList<ScreenEntry> _entries;
};
