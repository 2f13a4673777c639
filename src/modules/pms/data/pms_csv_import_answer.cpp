/*
 * Reduces the server's JSON reply to a message, printable lines for refused rows and a changed
 * flag.
 */
#include "modules/pms/data/pms_csv_import_answer.h"

#include "core/base/json_utils.h"

using namespace Qt::StringLiterals;

PmsCsvImportOutcome readPmsCsvImportAnswer(const json::object &reply)
{
    PmsCsvImportOutcome outcome;
    for (const json::object &error : asList(member(reply, "errors")))
        outcome.errorLines << u"Dòng "_s + asStr(member(error, "row")) + u": "_s +
                                  asStr(member(error, "message"));
    outcome.message = asStr(member(reply, "message"));
    const qint64 imported = asInt(member(reply, "imported")).value_or(0);
    const qint64 updated = asInt(member(reply, "updated")).value_or(0);
    // Either count is enough, and an unreadable one counts as 0: imported 0 with updated 2 gives
    // true.
    outcome.changed = imported >= 1 || updated > 0;
    return outcome;
}
