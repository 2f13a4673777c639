#pragma once

// Reading the server's translation table, apart from its download, so that it can be tried
// with any answer.
//
//   if (const auto bundle = readTranslationBundle(data, u"en"_s)) use(bundle->strings);

#include "core/base/i18n.h"

#include <QHash>
#include <QList>
#include <QString>
#include <boost/json/value.hpp>
#include <optional>

struct TranslationBundle {
    QString version;
    // The language the table is in: the answer's "locale" when `code` is offered, else "vi".
    QString locale;
    // The languages offered; empty when the answer lists none.
    QList<AppLanguage> languages;
    QHash<QString, QString> strings;
};

// The languages a table answer offers (empty when it lists none); nullopt when its list is
// malformed.
std::optional<QList<AppLanguage>> readOfferedLanguages(const boost::json::object &answer);

// The table in `data` asked for as `code`; nullopt when the answer is no such table.
std::optional<TranslationBundle> readTranslationBundle(const boost::json::value &data,
                                                       const QString &code);

// `text` with every "{name}" replaced by its value, parameter by parameter in their order, each
// on the text so far.
QString fillTextParams(const QString &text, const TParams &params);
