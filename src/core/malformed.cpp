/*
 * Keeps the diagnostic detail apart from the text shown to users.
 */
#include "core/malformed.h"

MalformedAnswer::MalformedAnswer(std::string detail)
    : ApiException(noConnectionText()), _detail(std::move(detail))
{
}
