/*
 * Turns each request of the electronic invoice page into one call under /api/v1/einvoice and
 * passes the answer through strictObject, so callers receive an object or an exception.
 */
#include "modules/einvoice/einvoice_repository.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/base/strict_json.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace {

QString einvoicePath(const QString &tail)
{
    return u"/api/v1/einvoice"_s + tail;
}

} // namespace

EinvoiceRepository::EinvoiceRepository(ApiClient &api) : _api(&api) {}

QCoro::Task<EinvoiceRepository::Object> EinvoiceRepository::dashboard()
{
    // Held in a local because it is used again after the await, when the answer is checked.
    const QString path = einvoicePath(u"/dashboard"_s);
    const json::value data = co_await _api->get(path);
    co_return strictObject(data, path.toStdString());
}

QCoro::Task<EinvoiceRepository::Object> EinvoiceRepository::settings()
{
    // Reading and saving share this path; GET reads and the POST in saveSettings writes.
    const QString path = einvoicePath(u"/settings"_s);
    const json::value data = co_await _api->get(path);
    co_return strictObject(data, path.toStdString());
}

// The body holds provider secrets: it goes to the server only and is never logged.
QCoro::Task<EinvoiceRepository::Object> EinvoiceRepository::saveSettings(Object body)
{
    const QString path = einvoicePath(u"/settings"_s);
    // The body was taken by value, so the coroutine owns it and can move it on.
    const json::value data = co_await _api->post(path, std::move(body));
    co_return strictObject(data, path.toStdString());
}

QCoro::Task<EinvoiceRepository::Object> EinvoiceRepository::logs()
{
    const QString path = einvoicePath(u"/logs"_s);
    const json::value data = co_await _api->get(path);
    co_return strictObject(data, path.toStdString());
}
