/*
 * Rethrows the captured failure to sort it by type; a null pointer gets the unreadable-answer
 * text.
 */
#include "core/base/latest_load.h"

#include "core/base/api_client.h"

QString failureText(const std::exception_ptr &failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        return e.message();
    } catch (...) {
    }
    return unreadableAnswerText();
}
