/*
 * Holds the screen entries and finds one by its key, taking the first match in list order.
 */
#include "shell/screen_table.h"

ScreenTable::ScreenTable(QList<ScreenEntry> entries) : _entries(std::move(entries)) {}

const ScreenEntry *ScreenTable::find(const QString &key) const
{
    for (const ScreenEntry &entry : _entries) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}
