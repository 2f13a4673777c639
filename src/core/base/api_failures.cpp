/*
 * Turns a failed request into an outcome and the words for it, going by the exception's dynamic
 * type. The overloads that take an exception_ptr rethrow it to recover that type, then pass an
 * ApiException on to the overload that takes a reference. writeOutcome joins the verdict and the
 * text, so both have to class a failure the same way.
 */
#include "core/base/api_failures.h"

#include "core/base/check_failures.h"
#include "core/base/i18n.h"

using namespace Qt::StringLiterals;

namespace {

QString noAnswerText()
{
    return t(u"admin.app.error.no_answer"_s, u"Không nhận được câu trả lời của máy chủ."_s);
}

QString changeMayBeSavedText()
{
    return t(u"admin.app.error.may_be_saved"_s, u"Thay đổi có thể đã được lưu."_s);
}

} // namespace

UnansweredWrite::UnansweredWrite() : ApiException(noAnswerText() + u' ' + changeMayBeSavedText()) {}

RefusedRequest::RefusedRequest(QString message, int status)
    : ApiException(std::move(message)), _status(status)
{
}

bool mayHaveBeenApplied(const ApiException &e)
{
    return dynamic_cast<const UnansweredWrite *>(&e) || dynamic_cast<const UnreadableAnswer *>(&e);
}

bool mayHaveBeenApplied(const std::exception_ptr &failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        return mayHaveBeenApplied(e);
    } catch (...) {
        return true;
    }
}

QString writeFailureText(const ApiException &e, const QString &savedWords)
{
    if (!mayHaveBeenApplied(e))
        return e.message();
    // An UnansweredWrite's own message already ends with the shared may-be-saved sentence; the
    // bare no-answer text keeps it from being said twice, or next to savedWords.
    const QString why = dynamic_cast<const UnansweredWrite *>(&e) ? noAnswerText() : e.message();
    return why + u' ' + (savedWords.isEmpty() ? changeMayBeSavedText() : savedWords);
}

QString writeFailureText(const std::exception_ptr &failure, const QString &savedWords)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        return writeFailureText(e, savedWords);
    } catch (...) {
    }
    // Reached for a null pointer as well as for an exception that is no ApiException.
    return writeFailureText(UnreadableAnswer(), savedWords);
}

QString checkFailureText(const std::exception_ptr &failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const UnansweredWrite &) {
        // Has to be caught before ApiException, its base, whose branch would return the message
        // with the may-be-saved words.
        return noAnswerText();
    } catch (const ApiException &e) {
        return e.message();
    } catch (...) {
    }
    return unreadableAnswerText();
}

WriteOutcome writeOutcome(const std::exception_ptr &failure, const QString &savedWords,
                          Purpose purpose)
{
    if (!failure)
        return {};
    // Decided before mayHaveBeenApplied is asked, so a check that got no answer still ends as
    // refused.
    if (purpose == Purpose::check)
        return {WriteOutcome::refused, checkFailureText(failure)};
    return {mayHaveBeenApplied(failure) ? WriteOutcome::maybeDone : WriteOutcome::refused,
            writeFailureText(failure, savedWords)};
}
