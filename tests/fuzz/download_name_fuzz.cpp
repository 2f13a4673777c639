// Arbitrary Content-Disposition values on a downloaded file, through the client's reading of
// the file's name and the cleaning of that name for the Downloads folder: the name written is
// never empty, ".", "..", a path or anything but letters, digits, "_", "." and "-".
#include "answer_bench.h"

#include "core/api_client.h"
#include "core/file_save.h"
#include "core/json_utils.h"
#include "support/test_server.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

bool dotName(const QString &s)
{
    return s.isEmpty() || s == u"."_s || s == u".."_s;
}

void requireClean(const QString &name)
{
    const QString cleaned = cleanDownloadName(name);
    require(!dotName(cleaned));
    for (const QChar c : cleaned)
        require((c.isLetterOrNumber() && c.unicode() < 128) || c == u'_' || c == u'.' || c == u'-');
    // The stem before the extension's dot, which is never the first character.
    const qsizetype dot = cleaned.lastIndexOf(u'.');
    require(dot < 1 || !dotName(cleaned.left(dot)));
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
