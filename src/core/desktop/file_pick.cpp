/*
 * Shows the open dialog without blocking, suspends the caller's coroutine until the dialog ends,
 * then reads the chosen paths whole into memory. A cancelled dialog, one destroyed with its parent
 * and an unreadable file all come out as something absent, an empty list or no value, and never as
 * an error.
 */
#include "core/desktop/file_pick.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <memory>
#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;

namespace {

// Reports the end of a dialog, also when the dialog dies with its parent window, so the
// waiting coroutine always resumes.
class FileDialogEnd : public QObject {
    Q_OBJECT
public:
    explicit FileDialogEnd(QFileDialog *dialog)
    {
        connect(dialog, &QDialog::finished, this,
                [this](int result) { Q_EMIT ended(result == QDialog::Accepted); });
        connect(dialog, &QObject::destroyed, this, [this] { Q_EMIT ended(false); });
    }

Q_SIGNALS:
    void ended(bool accepted);
};

struct DialogDeleter {
    void operator()(QFileDialog *dialog) const
    {
        // Deferred, because the coroutine may resume from within the dialog's own finished signal,
        // while the dialog is still on the call stack.
        if (dialog)
            dialog->deleteLater();
    }
};

QString nameFilter(const std::optional<QStringList> &extensions)
{
    if (!extensions || extensions->isEmpty())
        return {};
    QStringList patterns;
    for (const QString &extension : *extensions)
        patterns.append(u"*."_s + extension);
    // "csv" and "txt" give "*.csv *.txt".
    return patterns.join(u' ');
}

// The chosen paths, empty when cancelled.
QCoro::Task<QStringList> choosePaths(std::optional<QStringList> extensions, bool multiple)
{
    auto *dialog = new QFileDialog(QApplication::activeWindow());
    // Tells after the wait whether the parent has deleted the dialog; the owner's plain pointer
    // cannot show that.
    QPointer<QFileDialog> guard(dialog);
    std::unique_ptr<QFileDialog, DialogDeleter> owner(dialog);
    dialog->setObjectName(u"localFilePicker"_s);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (const QString filter = nameFilter(extensions); !filter.isEmpty())
        dialog->setNameFilter(filter);

    // Connected before the dialog opens, so its end cannot be missed. Declared after the owner, it
    // goes first and does not see the deferred deletion.
    FileDialogEnd end(dialog);
    dialog->open();
    const bool accepted = co_await qCoro(&end, &FileDialogEnd::ended);
    if (!guard) {
        owner.release(); // already gone with its parent
        co_return {};
    }
    if (!accepted)
        co_return {};
    co_return dialog->selectedFiles();
}

std::optional<PickedFile> readPicked(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    PickedFile picked{QFileInfo(path).fileName(), file.readAll()};
    // readAll() returns what it got before a failure, so the error state is what tells a cut-off
    // file from a complete one.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return picked;
}

QCoro::Task<QList<PickedFile>> _pickLocalFiles(PickOptions options)
{
    const QStringList paths = co_await choosePaths(options.extensions, options.multiple);
    QList<PickedFile> files;
    for (const QString &path : paths) {
        if (auto picked = readPicked(path))
            files.append(std::move(*picked));
    }
    co_return files;
}

} // namespace

PickFilesFunction pickLocalFiles = _pickLocalFiles;

QCoro::Task<std::optional<PickedFile>> pickLocalFile(QStringList extensions)
{
    const QStringList paths = co_await choosePaths(std::move(extensions), false);
    if (paths.isEmpty())
        co_return std::nullopt;
    co_return readPicked(paths.first());
}

#include "file_pick.moc"
