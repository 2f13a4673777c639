#pragma once

// The content types of the translations page, in the order of its tabs, columns and AI jobs.

#include <QList>
#include <QString>

struct TranslationType {
    QString key;          // coverage and AI calls: "room_types", "facilities", "addon_services"
    const char *labelKey; // its label's translation key and fallback
    const char *fallback;
    const char *listKey; // the content list, stored translations and save body
    QString prefix;      // of its editor keys
};

const QList<TranslationType> &translationTypes();
QString translationTypeLabel(const QString &type);
