#include "core/base/file_save.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Enough for any real folder; it stops a loop over a folder that refuses every new file.
constexpr int maxCopies = 100000;

bool isDotName(const QString &text)
{
    return text.isEmpty() || text == "."_L1 || text == ".."_L1;
}

// At the last dot, when the dot is not the first character.
std::pair<QString, QString> splitExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 1)
        return {name.left(dot), name.mid(dot)};
    return {name, QString()};
}

// A dangling link counts too: an exclusive create refuses it just the same.
bool occupied(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString describe(const QString &path, const QString &reason)
{
    return u"%1: %2"_s.arg(QDir::toNativeSeparators(path), reason);
}

// Who besides its owner may read a file we write.
enum class Readers { anyone, ownerOnly };

// Creates the first free candidate and writes the bytes; yields the file's path.
QString writeNewFile(const QString &folder, const QString &name, const QByteArray &bytes,
                     Readers readers)
{
    // Owner-only from the create on, so no other user can open it before it is restricted.
    const auto create = [readers](QFile &file) {
        constexpr QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::NewOnly;
        return readers == Readers::ownerOnly
                   ? file.open(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                   : file.open(mode);
    };
    const auto [stem, extension] = splitExtension(name);
    const QDir dir(folder);
    for (int copy = 0; copy <= maxCopies; ++copy) {
        const QString candidate = dir.filePath(
            copy == 0 ? name : u"%1 (%2)%3"_s.arg(stem, QString::number(copy), extension));
        if (occupied(candidate))
            continue;
        QFile file(candidate);
        if (!create(file)) {
            if (occupied(candidate))
                continue; // taken between the test and the create
            throw FileSaveError(describe(candidate, file.errorString()));
        }
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            const QString reason = file.errorString();
            file.close();
            file.remove(); // no half-written file left behind
            throw FileSaveError(describe(candidate, reason));
        }
        file.close();
        return candidate;
    }
    throw FileSaveError(describe(dir.filePath(name), u"no free file name"_s));
}

QCoro::Task<QString> _save(QString name, QByteArray bytes, Readers readers = Readers::anyone)
{
    const QString folder = downloadsFolder();
    if (!QDir().mkpath(folder))
        throw FileSaveError(describe(folder, u"the folder cannot be created"_s));
    co_return QDir::toNativeSeparators(
        writeNewFile(folder, cleanDownloadName(name), bytes, readers));
}

} // namespace

FileSaveError::FileSaveError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString downloadsFolder()
{
    // An empty value counts as unset: it would put the folder at the root of the drive.
    QString base = qEnvironmentVariable("USERPROFILE");
    if (base.isEmpty())
        base = qEnvironmentVariable("HOME");
    if (base.isEmpty())
        base = u"."_s;
    return QDir::cleanPath(QDir(base).absoluteFilePath(u"Downloads"_s));
}

QString cleanDownloadName(const QString &name)
{
    // Only what a file system refuses goes: control characters and <>:"/\|?*. Letters of
    // every language stay, so "Báo cáo pipeline.csv" keeps its name.
    static const QRegularExpression unsafeRun(u"[\\x00-\\x1F\\x7F<>:\"/\\\\|?*]+"_s);
    // Windows gives these names to devices, with or without an extension.
    static const QRegularExpression deviceName(u"^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"_s,
                                               QRegularExpression::CaseInsensitiveOption);
    QString cleaned = name;
    cleaned.replace(unsafeRun, u"_"_s);
    // Windows drops trailing blanks and dots, which would turn "a." into "a".
    while (!cleaned.isEmpty() && (cleaned.back() == u' ' || cleaned.back() == u'.') &&
           !isDotName(cleaned))
        cleaned.chop(1);
    if (isDotName(cleaned.trimmed()))
        return u"download"_s;
    auto [stem, extension] = splitExtension(cleaned);
    if (isDotName(stem.trimmed()))
        return u"download"_s + extension;
    if (deviceName.match(stem.trimmed()).hasMatch())
        stem.prepend(u'_');
    return stem + extension;
}

QCoro::Task<QString> saveToDownloads(QString name, QString text)
{
    return _save(std::move(name), text.toUtf8());
}

QCoro::Task<QString> saveBytesToDownloads(QString name, QByteArray bytes)
{
    return _save(std::move(name), std::move(bytes));
}

QCoro::Task<QString> saveOwnerOnlyToDownloads(QString name, QByteArray bytes)
{
    return _save(std::move(name), std::move(bytes), Readers::ownerOnly);
}
