/*
 * Collects key and value pairs in the order of the calls; each method returns the builder itself,
 * so calls chain. The optional ones test their value and leave the appending to always(), which
 * does not look for an earlier pair, so a key named twice is kept twice.
 */
#include "core/base/api_query.h"

using namespace Qt::StringLiterals;

ApiQueryBuilder &ApiQueryBuilder::page(qint64 n)
{
    return always(u"page", QString::number(n));
}

ApiQueryBuilder &ApiQueryBuilder::number(QAnyStringView key, qint64 n)
{
    if (n > 0)
        always(key, QString::number(n));
    return *this;
}

ApiQueryBuilder &ApiQueryBuilder::text(QAnyStringView key, const QString &value)
{
    if (!value.isEmpty())
        always(key, value);
    return *this;
}

ApiQueryBuilder &ApiQueryBuilder::always(QAnyStringView key, const QString &value)
{
    _pairs.append({key.toString(), value});
    return *this;
}

ApiQueryBuilder &ApiQueryBuilder::flag(QAnyStringView key, bool on)
{
    if (on)
        always(key, u"1"_s);
    return *this;
}

ApiQueryBuilder &ApiQueryBuilder::given(QAnyStringView key, const std::optional<QString> &value)
{
    if (value)
        always(key, *value);
    return *this;
}

ApiQueryBuilder &ApiQueryBuilder::given(QAnyStringView key, std::optional<qint64> n)
{
    if (n)
        always(key, QString::number(*n));
    return *this;
}

ApiQueryBuilder &ApiQueryBuilder::replacing(QAnyStringView key, const QString &value)
{
    // The loop goes on after a match: with status=1 and status=2 in the list, replacing status
    // with 3 leaves two pairs status=3, each in its old place.
    bool replaced = false;
    for (auto &[name, old] : _pairs) {
        if (QAnyStringView::equal(key, name)) {
            old = value;
            replaced = true;
        }
    }
    if (!replaced)
        always(key, value);
    return *this;
}
