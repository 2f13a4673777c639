// Arbitrary JSON through the reading of a CSV import's answer: its message, the refused rows
// and whether anything changed.
#include "core/base/json_utils.h"
#include "modules/pms/data/pms_csv_import_answer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto v = parseJson(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!v || !v->is_object())
        return 0;
    const PmsCsvImportOutcome outcome = readPmsCsvImportAnswer(v->get_object());
    // One line per listed error object, never more.
    const json::value &errors = member(*v, "errors");
    if (outcome.errorLines.size() > qsizetype(errors.is_array() ? errors.get_array().size() : 0))
        std::abort();
    return 0;
}
