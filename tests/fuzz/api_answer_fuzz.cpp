// Arbitrary bodies, content types and statuses through the reading of the server's answers:
// every outcome is the envelope's data or an ApiException with a message to show.
#include "core/base/api_client.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    // The first two bytes pick the status, the third the content type; the rest is the body.
    const int status = 100 + (data[0] << 8 | data[1]) % 500;
    static const QByteArray types[] = {"application/json", "application/json; charset=utf-8",
                                       "text/html; charset=\"latin1\"",
                                       "text/plain; charset=system", QByteArray()};
    const QByteArray &type = types[data[2] % std::size(types)];
    const QByteArray body(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));
    try {
        decodeEnvelope(body, type, status);
    } catch (const ApiException &e) {
        if (e.message().isEmpty() && !body.contains("message"))
            std::abort();
    }
    downloadFailureText(body, status);
    return 0;
}
