#pragma once

// Lets the user choose local files in the system's file-open dialog and yields their contents.
//
//   auto file = co_await _pick({u"csv"_s});        // defaults to pickLocalFile
//   if (alive.expired() || !file) co_return;       // cancelled
//   co_await _repo->importCsv(file->bytes, file->name);

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// One picked file: its name without the folder, and its whole content.
struct PickedFile {
    QString name;
    QByteArray bytes;
};

struct PickOptions {
    std::optional<QStringList> extensions; // without the dot; none offers every file
    bool multiple = false;
};

// One file limited to `extensions` (without the dot; an empty list offers every file), or none
// when the user cancels or the file cannot be read.
QCoro::Task<std::optional<PickedFile>> pickLocalFile(QStringList extensions);

// The files chosen, in the dialog's order; unreadable ones are skipped; empty when cancelled.
// Replaceable (tests, other front ends); callers call whatever it holds.
//   auto files = co_await pickLocalFiles({.extensions = QStringList{u"jpg"_s}, .multiple = true});
using PickFilesFunction = std::function<QCoro::Task<QList<PickedFile>>(PickOptions options)>;
extern PickFilesFunction pickLocalFiles;

// What pages take as constructor inputs, defaulting to pickLocalFile.
using PickFileFunction = std::function<QCoro::Task<std::optional<PickedFile>>(QStringList)>;
