#pragma once

// The import of an OTA statement: an optional connection, an OTA name for a partner without
// one, and the CSV file, sent whole to the server, which stores and matches it.

#include "core/desktop/file_pick.h"

#include <QList>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;
class TourRepository;

struct ReconciliationImport {
    // The server may hold a new statement: it stored one, or the import got no readable answer.
    bool imported = false;
    // The stored statement, when the answer named one.
    std::optional<qint64> statementId;
};

// The dialog "reconciliationImport" with "reconImportConnection", "reconImportProvider",
// "reconImportFileName", "reconImportPick", "reconImportMessage", "reconImportCancel" and
// "reconImportSubmit". Closing it while the import runs yields nothing imported.
QCoro::Task<ReconciliationImport> showReconciliationImport(QWidget *context, TourRepository &repo,
                                                           QList<boost::json::object> connections,
                                                           PickFileFunction pick);
