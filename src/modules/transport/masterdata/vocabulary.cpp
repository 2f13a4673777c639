/*
 * Finds the label of a stored value by exact, case-sensitive comparison; the first match wins.
 */
#include "modules/transport/masterdata/vocabulary.h"

namespace transport {

QString vocabularyLabel(const Vocabulary &vocabulary, const QString &value)
{
    for (const auto &[stored, label] : vocabulary)
        if (stored == value)
            return label;
    return value;
}

} // namespace transport
