#pragma once

// What the server says of a CSV import: its message, one line per refused row, and whether
// anything was created or changed.

#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>

struct PmsCsvImportOutcome {
    QString message;
    QStringList errorLines; // "Dòng 3: …"
    bool changed = false;
};

PmsCsvImportOutcome readPmsCsvImportAnswer(const boost::json::object &reply);
