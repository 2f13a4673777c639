/*
 * Turns status codes into translated labels and badge colours, and lists the codes in the order
 * used by the form's dropdown and the list's chips. A new status has to be added to the list and
 * to the label function, or it appears under its bare code.
 */
#include "modules/crm/projects/project_status.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"

using namespace Qt::StringLiterals;

QString crmProjectStatusLabel(const QString &code)
{
    const auto label = [](const QString &key, const QString &fallback) {
        return t(u"admin.app.crm_projects."_s + key, fallback);
    };
    if (code == u"open")
        return label(u"dang_mo"_s, u"Đang mở"_s);
    if (code == u"in_progress")
        return label(u"dang_thuc_hien"_s, u"Đang thực hiện"_s);
    if (code == u"completed")
        return label(u"hoan_tat"_s, u"Hoàn tất"_s);
    if (code == u"on_hold")
        return label(u"tam_dung"_s, u"Tạm dừng"_s);
    if (code == u"cancelled")
        return label(u"da_huy"_s, u"Đã hủy"_s);
    return code;
}

QColor crmProjectStatusColor(const QString &code)
{
    if (code == u"completed")
        return AppColor::success;
    if (code == u"on_hold")
        return QColor(0xFD, 0x7E, 0x14);
    if (code == u"cancelled")
        return AppColor::danger;
    // "open" and "in_progress" end here as well as unknown codes.
    return AppColor::secondary;
}

QStringList crmProjectStatuses()
{
    return {u"open"_s, u"in_progress"_s, u"completed"_s, u"on_hold"_s, u"cancelled"_s};
}
