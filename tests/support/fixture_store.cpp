#include "support/fixture_store.h"

#include "support/http_request_parser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>

using namespace Qt::StringLiterals;

namespace {

bool isNumber(const QString &s)
{
    return !s.isEmpty() &&
           std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A segment that stays inside its folder: no "." or "..", no separators, no hidden names.
bool isSafeSegment(const QString &s)
{
    return !s.isEmpty() && !s.startsWith(u'.') && !s.contains(u'\\') && !s.contains(u':') &&
           !s.contains(QChar(0));
}

// The query pairs a file name asks for ("i18n@locale=en&v=2.json"); nullopt when the name is
// not a file of `base`.
std::optional<QList<QPair<QString, QString>>> variantOf(const QString &fileName,
                                                        const QString &base)
{
    if (!fileName.endsWith(u".json"_s))
        return std::nullopt;
    const QString stem = fileName.chopped(5);
    if (stem == base)
        return QList<QPair<QString, QString>>{};
    if (!stem.startsWith(base + u'@'))
        return std::nullopt;
    return testhttp::decodeQuery(stem.mid(base.size() + 1).toUtf8());
}

// The most specific file of `base` in `dir` whose query pairs the request all carries.
QString bestVariant(const QDir &dir, const QString &base, const RecordedRequest &request)
{
    QString best;
    qsizetype bestCount = -1;
    QStringList names = dir.entryList(QDir::Files);
    names.sort();
    for (const QString &name : std::as_const(names)) {
        const auto pairs = variantOf(name, base);
        if (!pairs || pairs->size() <= bestCount)
            continue;
        const bool matches = std::all_of(pairs->begin(), pairs->end(),
                                         [&](const auto &p) { return request.query.contains(p); });
        if (matches) {
            best = dir.filePath(name);
            bestCount = pairs->size();
        }
    }
    return best;
}

} // namespace

FixtureStore::FixtureStore(const QString &root)
    : _root(QFileInfo(root).isDir() ? QFileInfo(root).canonicalFilePath() : QString())
{
}

bool FixtureStore::isWrite(const QByteArray &method)
{
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

QString FixtureStore::fileFor(const RecordedRequest &request) const
{
    if (_root.isEmpty() || request.method.isEmpty() ||
        !std::all_of(request.method.begin(), request.method.end(),
                     [](char c) { return c >= 'A' && c <= 'Z'; }))
        return {};
    const QStringList segments = request.path.split(u'/', Qt::SkipEmptyParts);
    if (segments.isEmpty() || !std::all_of(segments.begin(), segments.end(), isSafeSegment))
        return {};

    QDir dir(_root + u'/' + QString::fromLatin1(request.method));
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
        if (dir.exists(segments[i]) && QFileInfo(dir.filePath(segments[i])).isDir())
            dir.setPath(dir.filePath(segments[i]));
        else if (isNumber(segments[i]) && QFileInfo(dir.filePath(u"_"_s)).isDir())
            dir.setPath(dir.filePath(u"_"_s));
        else
            return {};
    }
    QString file = bestVariant(dir, segments.last(), request);
    if (file.isEmpty() && isNumber(segments.last()))
        file = bestVariant(dir, u"_"_s, request);
    if (file.isEmpty())
        return {};
    // Links inside the folder could still point out of it.
    const QString canonical = QFileInfo(file).canonicalFilePath();
    return canonical.startsWith(_root + u'/') ? canonical : QString();
}

Reply FixtureStore::answer(const RecordedRequest &request) const
{
    const QString file = fileFor(request);
    if (!file.isEmpty())
        return replyFromFile(file);
    if (isWrite(request.method))
        return Reply::ok(boost::json::object{});
    return Reply::fail(u"Chưa có dữ liệu mẫu cho "_s + request.path, 404);
}

Reply FixtureStore::replyFromFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("fixture unreadable: %s", qPrintable(file));
        return Reply::fail(u"Không đọc được dữ liệu mẫu "_s + QFileInfo(file).fileName(), 500);
    }
    QByteArray text = f.readAll().trimmed();
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    boost::json::error_code ec;
    const boost::json::value v = boost::json::parse(
        boost::json::string_view(text.constData(), std::size_t(text.size())), ec);
    if (ec) {
        qWarning("fixture is not JSON: %s", qPrintable(file));
        return Reply::fail(u"Dữ liệu mẫu hỏng: "_s + QFileInfo(file).fileName(), 500);
    }
    // A file download: {"download": {"content_type", "filename", "base64"}} is sent as those
    // bytes, named in a content disposition.
    if (const auto *o = v.if_object(); o && o->contains("download")) {
        const boost::json::value &d = o->at("download");
        auto text = [&d](const char *key) {
            const auto *s = d.is_object() ? d.as_object().if_contains(key) : nullptr;
            return s && s->is_string()
                       ? QByteArray(s->as_string().data(), qsizetype(s->as_string().size()))
                       : QByteArray();
        };
        Reply reply = Reply::raw(QByteArray::fromBase64(text("base64")), text("content_type"));
        if (const QByteArray name = text("filename"); !name.isEmpty())
            reply.withHeader("Content-Disposition", "attachment; filename=\"" + name + '"');
        return reply;
    }
    if (const auto *o = v.if_object(); o && o->contains("envelope")) {
        int status = 200;
        if (const auto *s = o->if_contains("status");
            s && s->is_int64() && s->as_int64() >= 200 && s->as_int64() <= 599)
            status = int(s->as_int64());
        return Reply::json(o->at("envelope"), status);
    }
    // The file's own text goes out unchanged, so numbers keep the form they are written in.
    return Reply::raw("{\"success\":true,\"data\":" + text + '}',
                      "application/json; charset=utf-8");
}

QString FixtureStore::demoFixturesDir()
{
    return qEnvironmentVariable("PALORA_FIXTURES_DIR");
}
