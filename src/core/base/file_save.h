#pragma once

// Writes server-made content into the user's Downloads folder under a cleaned, unique name.
//
//   try {
//       const QString path = co_await _save(fileName, csvText);     // defaults to saveToDownloads
//       if (alive.expired()) co_return;
//       showSnack(...path...);
//   } catch (const FileSaveError &e) {
//       showSnack(t(u"admin.app.data_control.khong_luu_duoc_file"_s,
//                   u"Không lưu được file: {message}"_s, {{u"message"_s, e.message()}}), ...);
//   }

#include <QByteArray>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

// A folder or file that could not be created or written; `message` names the path and cause.
class FileSaveError : public std::runtime_error {
public:
    explicit FileSaveError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// "Downloads" under USERPROFILE, else HOME, else the current folder (absolute).
QString downloadsFolder();

// The name as it is written: runs of characters a file system refuses (control characters and
// <>:"/\|?*) become one "_", trailing blanks and dots go, a device name of Windows ("CON",
// "NUL", "COM1") gets a "_" in front; a name left empty, "." or ".." (or whose stem is)
// becomes "download". Letters of every language are kept.
QString cleanDownloadName(const QString &name);

// Both create a new file (never overwriting one) and yield its full path; a failure of the
// file system throws FileSaveError.
QCoro::Task<QString> saveToDownloads(QString name, QString text);
QCoro::Task<QString> saveBytesToDownloads(QString name, QByteArray bytes);
// The same for a file only its owner may read or write (0600), as the local store is: a backup
// of the whole system.
QCoro::Task<QString> saveOwnerOnlyToDownloads(QString name, QByteArray bytes);

// What pages take as constructor inputs, defaulting to the routines above.
using SaveTextFunction = std::function<QCoro::Task<QString>(QString name, QString text)>;
using SaveBytesFunction = std::function<QCoro::Task<QString>(QString name, QByteArray bytes)>;
