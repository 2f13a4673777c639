/*
 * Checks the shape of a translation answer and turns it into a bundle, and fills parameters into
 * texts. A missing part reads as empty, while a part of the wrong type rejects the answer.
 */
#include "core/base/i18n_bundle.h"

#include "core/base/json_utils.h"

#include <algorithm>

using namespace Qt::StringLiterals;

std::optional<QList<AppLanguage>> readOfferedLanguages(const json::object &answer)
{
    // One entry that is no object rejects the whole list.
    const json::value &locales = member(answer, "locales");
    if (!locales.is_null() && !locales.is_array())
        return std::nullopt;
    QList<AppLanguage> languages;
    if (locales.is_array()) {
        for (const json::value &e : locales.get_array()) {
            if (!e.is_object())
                return std::nullopt;
            languages.append({asStr(member(e, "locale")), asStr(member(e, "name"))});
        }
    }
    return languages;
}

std::optional<TranslationBundle> readTranslationBundle(const json::value &data, const QString &code)
{
    if (!data.is_object())
        return std::nullopt;
    const json::object &o = data.get_object();
    TranslationBundle bundle;
    bundle.version = asStr(member(o, "version"));

    std::optional<QList<AppLanguage>> languages = readOfferedLanguages(o);
    if (!languages)
        return std::nullopt;
    bundle.languages = std::move(*languages);
    // If "en" was asked for but is not listed, the bundle is marked "vi" whatever the answer's own
    // "locale" says.
    const bool listed = std::any_of(bundle.languages.cbegin(), bundle.languages.cend(),
                                    [&code](const AppLanguage &l) { return l.code == code; });
    bundle.locale = listed ? asStr(member(o, "locale")) : QString();
    if (bundle.locale.isEmpty())
        bundle.locale = u"vi"_s;

    const json::value &strings = member(o, "strings");
    if (!strings.is_null() && !strings.is_object())
        return std::nullopt;
    if (strings.is_object()) {
        for (const auto &entry : strings.get_object()) {
            const json::value &text = entry.value();
            // A null text is stored as the word "null", so its key counts as present and the
            // caller's fallback is not used.
            bundle.strings.insert(toQString(entry.key()), text.is_null() ? u"null"_s : asStr(text));
        }
    }
    return bundle;
}

QString fillTextParams(const QString &text, const TParams &params)
{
    QString out = text;
    // Order matters: with a = "{b}" and then b = "x", the text "{a}" ends as "x".
    for (const auto &[name, value] : params)
        out.replace(QLatin1Char('{') + name + QLatin1Char('}'), asStr(value));
    return out;
}
