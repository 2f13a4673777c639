#pragma once

// The notice after a file was saved into Downloads: names the path and offers "Mở thư mục",
// which opens the folder that holds the file in the system's file browser.
//
//   showSavedFileNotice(this, t(u"admin.app.data_control.da_luu_vao"_s, ...), path);

#include <QString>
#include <QUrl>

class QWidget;

// The folder of `savedPath` (native or "/" separators) as a file address.
QUrl savedFileFolderUrl(const QString &savedPath);

// Replaces the notice on screen with `message`, shown 8 seconds and kept while its action
// stands.
void showSavedFileNotice(QWidget *context, const QString &message, const QString &savedPath);

// The red notice when a file could not be written; `reason` is FileSaveError::message().
QString fileNotSavedText(const QString &reason);
