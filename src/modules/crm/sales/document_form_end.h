#pragma once

// How a sales document form ended: the server's answer to its save, none when it closed
// without saving; `unconfirmed` when its save may have been done although no readable answer
// says so. The form has said so then, and sending it again could do it twice: the opener
// shows what the server now holds instead.
//
//   const DocumentFormEnd end = co_await showInvoiceForm(this, repo(), lookups);
//   if (end.saved || end.unconfirmed) _load();

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

struct DocumentFormEnd {
    std::optional<boost::json::object> saved;
    bool unconfirmed = false;
};
