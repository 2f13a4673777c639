/*
 * Answers recorded requests from a folder tree laid out as method, path segments, then a JSON file
 * whose name may also ask for query pairs. The constructor fixes the root and learns which token
 * belongs to which demo user. For a request, answer() gets a file from fileFor(), which tries the
 * signed-in user's folder before the shared one, and replyFromFile() turns it into a reply. Date
 * marks in file names and contents are filled in from one day, a fixed one if given, else the
 * local today. Fixtures are read anew for each request, but tokens only at construction, so a
 * changed token needs a new store.
 */
#include "support/fixture_store.h"

#include "core/base/clock.h"
#include "support/http_request_parser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>

using namespace Qt::StringLiterals;

namespace {

// ASCII digits only, so "-1" or "1.5" is no number and does not fall back to "_". The empty check
// is needed because all_of over nothing is true.
bool isNumber(const QString &s)
{
    return !s.isEmpty() &&
           std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A segment that stays inside its folder: no "." or "..", no separators, no hidden names.
bool isSafeSegment(const QString &s)
{
    // The leading dot test covers "." and ".." as well as hidden names. A forward slash is not
    // tested here: _fileUnder() has already split on it, and userOf() tests for it itself.
    return !s.isEmpty() && !s.startsWith(u'.') && !s.contains(u'\\') && !s.contains(u':') &&
           !s.contains(QChar(0));
}

// The query pairs a file name asks for ("i18n@locale=en&v=2.json"); nullopt when the name is
// not a file of `base`.
std::optional<QList<QPair<QString, QString>>> variantOf(const QString &fileName,
                                                        const QString &base, QDate today)
{
    if (!fileName.endsWith(u".json"_s))
        return std::nullopt;
    const QString stem = fileName.chopped(5);
    // An empty list is not the same as nullopt: it asks for nothing, so the plain file matches
    // every request and serves as the fallback.
    if (stem == base)
        return QList<QPair<QString, QString>>{};
    // The "@" must follow the base directly, so "rooms-old@v=2.json" is no variant of "rooms".
    if (!stem.startsWith(base + u'@'))
        return std::nullopt;
    QList<QPair<QString, QString>> pairs =
        testhttp::decodeQuery(stem.mid(base.size() + 1).toUtf8());
    // Only the values take date marks, after decoding: with today at 2024-03-10,
    // "from={{today-1}}" asks for from=2024-03-09.
    for (auto &pair : pairs)
        pair.second = QString::fromUtf8(FixtureStore::withDates(pair.second.toUtf8(), today));
    return pairs;
}

// What a variant's pairs are matched against: the query, then the top-level text, number and
// flag members of a JSON body, so that a write can answer by what it names.
QList<QPair<QString, QString>> requestPairs(const RecordedRequest &request)
{
    QList<QPair<QString, QString>> pairs = request.query;
    const auto *body = request.json ? request.json->if_object() : nullptr;
    if (!body)
        return pairs;
    // Doubles, nulls, arrays and nested objects add no pair. A key given in both the query and the
    // body is listed twice, and a variant may match either value.
    for (const auto &member : *body) {
        const QString key = QString::fromUtf8(member.key().data(), qsizetype(member.key().size()));
        const boost::json::value &v = member.value();
        if (v.is_string())
            pairs.append(
                {key, QString::fromUtf8(v.get_string().data(), qsizetype(v.get_string().size()))});
        else if (v.is_int64())
            pairs.append({key, QString::number(v.get_int64())});
        else if (v.is_uint64())
            pairs.append({key, QString::number(v.get_uint64())});
        else if (v.is_bool())
            pairs.append({key, v.get_bool() ? u"true"_s : u"false"_s});
    }
    return pairs;
}

// The most specific file of `base` in `dir` whose query pairs the request all carries.
QString bestVariant(const QDir &dir, const QString &base, const RecordedRequest &request,
                    QDate today)
{
    const QList<QPair<QString, QString>> carried = requestPairs(request);
    QString best;
    // Starts below zero so that the plain file, with no pairs, can still be chosen.
    qsizetype bestCount = -1;
    QStringList names = dir.entryList(QDir::Files);
    // The sort settles ties: only a larger pair count replaces the best so far, so of two matching
    // files with one pair each the first by name wins. For "page=1&status=new",
    // "list@page=1&status=new.json" (2 pairs) beats "list@page=1.json" (1), which beats
    // "list.json" (0).
    names.sort();
    for (const QString &name : std::as_const(names)) {
        const auto pairs = variantOf(name, base, today);
        if (!pairs || pairs->size() <= bestCount)
            continue;
        const bool matches = std::all_of(pairs->begin(), pairs->end(),
                                         [&](const auto &p) { return carried.contains(p); });
        if (matches) {
            best = dir.filePath(name);
            bestCount = pairs->size();
        }
    }
    return best;
}

// The address the request reached the demo at, from its Host header: "{{base}}" in a file, so
// that pictures the demo names are found on whatever port it runs.
QByteArray baseOf(const RecordedRequest &request)
{
    // The host is pasted into JSON text that is not parsed again, so a quote or backslash in it
    // would break the body. Any character outside this set drops the whole header in favour of the
    // loopback address.
    const QByteArray host = request.header("host");
    const bool plain = !host.isEmpty() && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == ':' || c == '-' || c == '[' || c == ']';
    });
    return "http://" + (plain ? host : QByteArray("127.0.0.1"));
}

} // namespace

// The root is kept in canonical form because _fileUnder() compares canonical file paths with it; a
// root reached through a link would otherwise match none of them. A root that is no folder stays
// empty, and then no file is found.
FixtureStore::FixtureStore(const QString &root, QDate today)
    : _root(QFileInfo(root).isDir() ? QFileInfo(root).canonicalFilePath() : QString()),
      _today(today)
{
    _readUsers();
}

// Asked for each request rather than stored, so a store without a fixed day follows the clock past
// midnight.
QDate FixtureStore::_todayNow() const
{
    return _today.isValid() ? _today : localToday();
}

// Each demo user's tokens, as its own sign-in and refresh files hand them out.
void FixtureStore::_readUsers()
{
    // With an empty root the path below would be "/users" at the top of the file system.
    if (_root.isEmpty())
        return;
    const QDir users(_root + u"/users"_s);
    for (const QString &user : users.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const char *file : {"login", "refresh"}) {
            QFile f(users.filePath(user) + u"/POST/api/v1/auth/"_s + QLatin1String(file) +
                    u".json"_s);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = f.readAll();
            boost::json::error_code ec;
            const boost::json::value v = boost::json::parse(
                boost::json::string_view(text.constData(), std::size_t(text.size())), ec);
            const auto *o = ec ? nullptr : v.if_object();
            // Both kinds of token go into one map, since userOf() looks up either, so a token must
            // belong to one user only. They are read from the top level: a file that is not JSON,
            // or that wraps its answer in "envelope", adds none.
            for (const char *key : {"access_token", "refresh_token"}) {
                const auto *token = o ? o->if_contains(key) : nullptr;
                if (token && token->is_string())
                    _userOfToken.insert(QString::fromUtf8(token->as_string().data(),
                                                          qsizetype(token->as_string().size())),
                                        user);
            }
        }
    }
}

// Sign-in carries no token yet, so the email names the user; a refresh is known by the token in
// its body, and other requests by their bearer token. An empty result means no known user, and
// fileFor() then uses the shared files alone.
QString FixtureStore::userOf(const RecordedRequest &request) const
{
    const auto bodyText = [&request](const char *key) {
        const auto *o = request.json ? request.json->if_object() : nullptr;
        const auto *v = o ? o->if_contains(key) : nullptr;
        return v && v->is_string()
                   ? QString::fromUtf8(v->as_string().data(), qsizetype(v->as_string().size()))
                   : QString();
    };
    if (request.method == "POST" && request.path == u"/api/v1/auth/login") {
        const QString email = bodyText("email").trimmed().toLower();
        // The email becomes a folder name, so it must be a single segment that cannot lead out of
        // "users". It was lowered above, so the folders need lower-case names where the file
        // system tells case apart.
        return isSafeSegment(email) && !email.contains(u'/') &&
                       QFileInfo(_root + u"/users/"_s + email).isDir()
                   ? email
                   : QString();
    }
    if (request.method == "POST" && request.path == u"/api/v1/auth/refresh")
        return _userOfToken.value(bodyText("refresh_token"));
    const QByteArray auth = request.header("authorization");
    return auth.startsWith("Bearer ") ? _userOfToken.value(QString::fromUtf8(auth.mid(7)))
                                      : QString();
}

bool FixtureStore::isWrite(const QByteArray &method)
{
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

QString FixtureStore::fileFor(const RecordedRequest &request) const
{
    // The method becomes a folder name too, hence capital letters only.
    if (_root.isEmpty() || request.method.isEmpty() ||
        !std::all_of(request.method.begin(), request.method.end(),
                     [](char c) { return c >= 'A' && c <= 'Z'; }))
        return {};
    const QString method = QString::fromLatin1(request.method);
    // A user's folder need hold only what differs from the shared files. Any match in it wins,
    // even a plain file over a shared variant that fits more pairs.
    if (const QString user = userOf(request); !user.isEmpty()) {
        if (QString file = _fileUnder(_root + u"/users/"_s + user + u'/' + method, request);
            !file.isEmpty())
            return file;
    }
    return _fileUnder(_root + u'/' + method, request);
}

QString FixtureStore::_fileUnder(const QString &methodDir, const RecordedRequest &request) const
{
    const QStringList segments = request.path.split(u'/', Qt::SkipEmptyParts);
    if (segments.isEmpty() || !std::all_of(segments.begin(), segments.end(), isSafeSegment))
        return {};

    QDir dir(methodDir);
    // The last segment is left out because it names the file. A folder with the segment's own name
    // goes before "_", and the choice is not taken back: "rooms/12/rates" is looked for in
    // "rooms/_" only when there is no folder "rooms/12".
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
        if (dir.exists(segments[i]) && QFileInfo(dir.filePath(segments[i])).isDir())
            dir.setPath(dir.filePath(segments[i]));
        else if (isNumber(segments[i]) && QFileInfo(dir.filePath(u"_"_s)).isDir())
            dir.setPath(dir.filePath(u"_"_s));
        else
            return {};
    }
    const QDate today = _todayNow();
    QString file = bestVariant(dir, segments.last(), request, today);
    // Any match under the number itself, even the plain "12.json", goes before the variants of
    // "_".
    if (file.isEmpty() && isNumber(segments.last()))
        file = bestVariant(dir, u"_"_s, request, today);
    if (file.isEmpty())
        return {};
    // Links inside the folder could still point out of it.
    const QString canonical = QFileInfo(file).canonicalFilePath();
    // The slash matters: without it a sibling such as "fixtures-old" would pass as being inside
    // "fixtures".
    return canonical.startsWith(_root + u'/') ? canonical : QString();
}

Reply FixtureStore::answer(const RecordedRequest &request) const
{
    const QString file = fileFor(request);
    if (!file.isEmpty()) {
        Reply reply = replyFromFile(file, _todayNow());
        // Filled in here because replyFromFile() does not know the request.
        reply.body.replace("{{base}}", baseOf(request));
        return reply;
    }
    // A write without a file succeeds but stores nothing, so later reads still give the same
    // fixtures. Other methods get a 404 naming the path.
    if (isWrite(request.method))
        return Reply::ok(boost::json::object{});
    return Reply::fail(u"Chưa có dữ liệu mẫu cho "_s + request.path, 404);
}

QByteArray FixtureStore::withDates(QByteArray text, QDate today)
{
    // Sign and digits come together or not at all, so "{{today+}}" stays as written. Five digits
    // at most keep the number within an int. On 2024-03-01 "{{today-3}}" becomes 2024-02-27; a
    // bare "{{today}}" captures no digits, which count as 0 days.
    static const QRegularExpression mark(u"\\{\\{today(?:([+-])(\\d{1,5}))?\\}\\}"_s);
    if (!text.contains("{{today"))
        return text;
    QString s = QString::fromUtf8(text);
    QString out;
    qsizetype from = 0;
    for (auto it = mark.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int days = m.captured(2).toInt() * (m.captured(1) == u"-" ? -1 : 1);
        out += QStringView(s).mid(from, m.capturedStart() - from);
        out += today.addDays(days).toString(Qt::ISODate);
        from = m.capturedEnd();
    }
    out += QStringView(s).mid(from);
    return out.toUtf8();
}

Reply FixtureStore::replyFromFile(const QString &file, QDate today)
{
    if (!today.isValid())
        today = localToday();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("fixture unreadable: %s", qPrintable(file));
        return Reply::fail(u"Không đọc được dữ liệu mẫu "_s + QFileInfo(file).fileName(), 500);
    }
    QByteArray text = f.readAll().trimmed();
    // The JSON parser rejects a byte order mark, and the text may be placed inside an envelope
    // below, where a mark would be invalid as well.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    text = withDates(std::move(text), today);
    boost::json::error_code ec;
    // Parsed to prove the text is JSON and to spot the two special forms. Any other file is
    // wrapped as it stands: [1.50] goes out as {"success":true,"data":[1.50]}.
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
    // The envelope is sent as the whole body, so a fixture can show a failure: a "status" of 409
    // answers with 409. A status that is missing, not an integer or outside 200 to 599 counts as
    // 200.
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
    // Empty when the variable is unset; a store built on that has no root and finds no file.
    return qEnvironmentVariable("PALORA_FIXTURES_DIR");
}
