/*
 * Moves the detail into the exception; the UnreadableAnswer base never receives it.
 */
#include "core/base/malformed.h"

MalformedAnswer::MalformedAnswer(std::string detail) : _detail(std::move(detail)) {}
