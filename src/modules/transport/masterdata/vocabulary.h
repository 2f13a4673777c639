#pragma once

// A fixed vocabulary of a master-data form: stored values with their labels, in the order the
// form offers them.

#include <QList>
#include <QString>
#include <utility>

namespace transport {

using Vocabulary = QList<std::pair<QString, QString>>;

// The label of `value`; the value itself when the vocabulary has none.
QString vocabularyLabel(const Vocabulary &vocabulary, const QString &value);

} // namespace transport
