// Arbitrary Content-Disposition values on a downloaded file, through the client's reading of
// the file's name and the cleaning of that name for the Downloads folder: the name written is
// never empty, ".", "..", a path, a device name of Windows, nor holds a character a file system
// refuses or ends in a blank or a dot. Letters of every language and blanks stay.
#include "answer_bench.h"

#include "core/base/api_client.h"
#include "core/base/file_save.h"
#include "core/base/json_utils.h"
#include "support/test_server.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

bool dotName(const QString &s)
{
    return s.isEmpty() || s == u"."_s || s == u".."_s;
}

void requireClean(const QString &name)
{
    static const QRegularExpression refused(u"[\\x00-\\x1F\\x7F<>:\"/\\\\|?*]"_s);
    static const QRegularExpression device(u"^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    const QString cleaned = cleanDownloadName(name);
    require(!dotName(cleaned.trimmed()));
    require(!cleaned.contains(refused));
    require(!cleaned.endsWith(u' ') && !cleaned.endsWith(u'.'));
    // The stem before the extension's dot, which is never the first character.
    const qsizetype dot = cleaned.lastIndexOf(u'.');
    const QString stem = (dot < 1 ? cleaned : cleaned.left(dot)).trimmed();
    require(!dotName(stem) && !device.match(stem).hasMatch());
    // Cleaning twice changes nothing more.
    require(cleanDownloadName(cleaned) == cleaned);
}

QCoro::Task<> download(QString *name)
{
    const DownloadedFile file = co_await bench().api().getBytes(u"/api/v1/file"_s);
    *name = file.fileName;
}

// The names the demo's downloads give, as a server sends them.
void writeSeeds(const QString &folder)
{
    QDirIterator it(demoFixturesFolder(), {u"*.json"_s}, QDir::Files, QDirIterator::Subdirectories);
    int n = 0;
    while (it.hasNext()) {
        QFile in(it.next());
        if (!in.open(QIODevice::ReadOnly) || !in.peek(64).contains("\"download\""))
            continue;
        const std::optional<json::value> v = parseJson(in.readAll());
        const QString name = v ? asStr(member(member(*v, "download"), "filename")) : QString();
        if (name.isEmpty())
            continue;
        QFile out(folder + u"/seed_"_s + QString::number(++n));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write("attachment; filename=\"" + name.toUtf8() + '"');
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return initialiseBench(writeSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray disposition(reinterpret_cast<const char *>(data), qsizetype(size));
    requireClean(QString::fromUtf8(disposition));
    // A header holds no line breaks.
    disposition.replace('\r', "").replace('\n', "");
    bench().server().clearLog();
    bench().server().setFallback([disposition](const RecordedRequest &) {
        return Reply::raw("%PDF", "application/pdf").withHeader("Content-Disposition", disposition);
    });
    QString name;
    bench().run(download(&name));
    requireClean(name);
    return 0;
}
