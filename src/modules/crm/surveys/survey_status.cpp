/*
 * Maps a status code to its translated label and badge colour by exact, case-sensitive comparison;
 * both functions test the same two codes, so label and colour agree for an empty status too.
 */
#include "modules/crm/surveys/survey_status.h"

#include "core/base/i18n.h"

using namespace Qt::StringLiterals;

QString surveyStatusLabel(const QString &status)
{
    if (status == u"active")
        return t(u"admin.app.surveys.dang_hoat_dong"_s, u"Đang hoạt động"_s);
    if (status == u"closed")
        return t(u"admin.app.surveys.da_dong"_s, u"Đã đóng"_s);
    return t(u"admin.app.surveys.nhap"_s, u"Nháp"_s);
}

QColor surveyStatusColor(const QString &status)
{
    if (status == u"active")
        return QColor(0x22, 0xC5, 0x5E);
    if (status == u"closed")
        return QColor(0xDC, 0x26, 0x26);
    return QColor(0x64, 0x74, 0x8B);
}
