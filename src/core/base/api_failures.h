#pragma once

// What a failed request tells beyond its message: whether a write may have been done all the
// same, and the status of an answer that refused it. Pages do not read these themselves: the
// frames that run their writes (the action runner, the dialog and form frames, through
// settleWrite) turn a failure into its outcome once, say its text and load again:
//
//   const WriteOutcome outcome = writeOutcome(failure);
//   if (outcome.end != WriteOutcome::done)
//       say(outcome.text);                            // refused, or "may have been saved"
//   if (outcome.maybeDoneAnyway())
//       co_await reload();                            // show what the server holds now

#include "core/base/api_client.h"

#include <exception>

// A write (POST, PUT, PATCH, DELETE, an upload) that went out and got no answer: the connection
// closed or the time limit ran out first. The server may have carried it out.
class UnansweredWrite : public ApiException {
public:
    UnansweredWrite();
};

// An answer that says the request failed: the envelope's message (or the request-failed text)
// and the HTTP status it came with.
class RefusedRequest : public ApiException {
public:
    RefusedRequest(QString message, int status);
    int status() const { return _status; }

private:
    int _status;
};

// Whether a failed write may all the same have been carried out: no answer came after it went
// out, or the answer could not be read. Sending it again could then do it twice.
bool mayHaveBeenApplied(const ApiException &e);
// The same for any failure of a write: one that is no ApiException is an answer of the wrong
// shape, read after the server acted.
bool mayHaveBeenApplied(const std::exception_ptr &failure);

// What a page says when a write failed: the failure's message; for a write that may have been
// carried out, why no answer could be read followed by `savedWords`, the page's own words for
// what may have been saved ("Đặt phòng có thể đã được lưu."), or the shared "Thay đổi có thể đã
// được lưu." when none are given.
QString writeFailureText(const ApiException &e, const QString &savedWords = {});
// The same for any failure of a write: one that is no ApiException is an unreadable answer.
QString writeFailureText(const std::exception_ptr &failure, const QString &savedWords = {});

// How a write ended, the one reading every frame and page goes by: done; refused (nothing was
// done, the form may send again); or sent without a readable answer, when the server may have
// carried it out, so the page loads again what it changed and does not offer it again.
struct WriteOutcome {
    enum End { done, refused, maybeDone };
    End end = done;
    // What the page says for a failure (writeFailureText); empty when done.
    QString text;
    bool maybeDoneAnyway() const { return end == maybeDone; }
};
// What a request sent as a write is for. Most change something; a check (a connection test, a
// recalculation previewed before it is saved) changes nothing, so however its answer was lost
// it failed, nothing may have been saved and nothing needs loading again.
enum class Purpose { change, check };
// The outcome of a write that failed with `failure` (none: it was done). A check's failure is a
// refusal, told as checkFailureText tells it.
WriteOutcome writeOutcome(const std::exception_ptr &failure, const QString &savedWords = {},
                          Purpose purpose = Purpose::change);
