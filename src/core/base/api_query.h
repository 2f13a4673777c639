#pragma once

// A request's query built in the order of its keys. The optional parts are left out when
// unset, so a list reader names every filter and sends only the ones in use.
//
//   api.get(path, ApiQueryBuilder().page(2).text("q", search).number("status", status).pairs());
//   // page=2, then q only when search is not empty, then status only above 0

#include "core/base/api_client.h"

#include <QAnyStringView>
#include <QString>
#include <optional>

class ApiQueryBuilder {
public:
    // "page", always sent.
    ApiQueryBuilder &page(qint64 n);
    // Sent only above 0 (an id or code where 0 means none).
    ApiQueryBuilder &number(QAnyStringView key, qint64 n);
    // Sent only when not empty.
    ApiQueryBuilder &text(QAnyStringView key, const QString &value);
    // Always sent, even empty.
    ApiQueryBuilder &always(QAnyStringView key, const QString &value);
    // "1" when on; nothing when off.
    ApiQueryBuilder &flag(QAnyStringView key, bool on);
    // Sent whenever given, even empty or 0: a filter the caller chose to name.
    ApiQueryBuilder &given(QAnyStringView key, const std::optional<QString> &value);
    ApiQueryBuilder &given(QAnyStringView key, std::optional<qint64> n);
    // Takes the place of every pair of that key already named, or is added when there is none
    // (a caller's filter that overrides a part of the reader's own).
    ApiQueryBuilder &replacing(QAnyStringView key, const QString &value);

    const ApiQuery &pairs() const { return _pairs; }

private:
    ApiQuery _pairs;
};
