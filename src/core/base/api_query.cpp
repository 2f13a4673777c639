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
