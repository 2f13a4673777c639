#pragma once

// The delete of a transport page: the question with "Hủy" and "Đồng ý", then the request; a
// refusal shows in the page notice and changes nothing else.
//
//   if (co_await transport::confirmAndDelete(this, alive, title, name, request)) reload();

#include <QString>
#include <boost/json/object.hpp>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QWidget;

namespace transport {

using DeleteRequest = std::function<QCoro::Task<boost::json::object>()>;

// True when the record was deleted and the page behind `alive` still stands.
QCoro::Task<bool> confirmAndDelete(QWidget *page, std::weak_ptr<void> alive, QString title,
                                   QString content, DeleteRequest request);

} // namespace transport
