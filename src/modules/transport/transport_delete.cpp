/*
 * Asks first and then sends the delete, checking after each wait that the page behind `alive`
 * still stands, since `page` may have been destroyed meanwhile.
 */
#include "modules/transport/transport_delete.h"

#include "core/api_client.h"
#include "core/question_dialog.h"
#include "modules/transport/transport_ui.h"

using namespace Qt::StringLiterals;

namespace transport {

QCoro::Task<bool> confirmAndDelete(QWidget *page, std::weak_ptr<void> alive, QString title,
                                   QString content, DeleteRequest request)
{
    const QString yesText = commonText(u"dong_y"_s, u"Đồng ý"_s);
    const QString noText = commonText(u"huy"_s, u"Hủy"_s);
    const bool yes = co_await askYesNo(page, title, content, yesText, noText);
    if (!yes || alive.expired())
        co_return false;
    try {
        co_await request();
    } catch (const ApiException &e) {
        if (!alive.expired())
            toast(page, e.message());
        co_return false;
    }
    // The request has succeeded by now; false here only says that no page is left to reload.
    co_return !alive.expired();
}

} // namespace transport
