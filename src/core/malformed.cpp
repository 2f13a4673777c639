#include "core/malformed.h"

#include "core/i18n.h"

MalformedAnswer::MalformedAnswer(std::string detail)
    : ApiException(t(QStringLiteral("admin.app.error.no_connection"),
                     QStringLiteral("Không kết nối được máy chủ."))),
      _detail(std::move(detail))
{
}
