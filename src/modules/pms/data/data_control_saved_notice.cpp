/*
 * Turns the path of a saved file into a notice whose action opens the containing folder, and words
 * the message for a save that failed.
 */
#include "modules/pms/data/data_control_saved_notice.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

QUrl savedFileFolderUrl(const QString &savedPath)
{
    const QFileInfo info(QDir::fromNativeSeparators(savedPath));
    return QUrl::fromLocalFile(info.absolutePath());
}

void showSavedFileNotice(QWidget *context, const QString &message, const QString &savedPath)
{
    // Computed now and captured by value: the click comes later, when the caller's `savedPath`
    // reference may no longer be valid.
    const QUrl folder = savedFileFolderUrl(savedPath);
    hideSnack();
    showSnack(context, message,
              {.action = SnackAction{t(u"admin.app.data_control.mo_thu_muc"_s, u"Mở thư mục"_s),
                                     [folder] { QDesktopServices::openUrl(folder); }},
               .duration = 8s});
}

QString fileNotSavedText(const QString &reason)
{
    return t(u"admin.app.data_control.khong_luu_duoc_file"_s, u"Không lưu được file: {message}"_s,
             {{u"message"_s, toJson(reason)}});
}
