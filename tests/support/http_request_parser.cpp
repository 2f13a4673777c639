/*
 * Turns the bytes collected from a connection into one request, or reports that more are needed.
 * parseRequest keeps nothing between calls: it starts again at the front of the buffer each time,
 * so the caller appends bytes, calls again while the state is Incomplete, and after Done drops
 * `consumed` bytes before the next request. The head is read first and its target split into path
 * and query, then the body is taken by chunks or by length. JSON and multipart parts are read from
 * the finished body.
 */
#include "support/http_request_parser.h"

#include <QUrl>
#include <boost/json/parse.hpp>

namespace testhttp {

namespace {

// Form-style: "+" is a space, %XX are UTF-8 bytes.
QString formDecode(QByteArray text)
{
    // The plus signs go first, so that an escaped one survives: "a%2Bb+c" becomes "a+b c".
    text.replace('+', ' ');
    return QUrl::fromPercentEncoding(text);
}

} // namespace

// Pieces are cut at "&" and at their first "=" before decoding, so escaped separators stay in the
// value: "a=1%262&k=x=y&b" gives a: "1&2", k: "x=y" and b with a null string.
QList<QPair<QString, QString>> decodeQuery(const QByteArray &query)
{
    QList<QPair<QString, QString>> pairs;
    for (const QByteArray &piece : query.split('&')) {
        if (piece.isEmpty())
            continue;
        const qsizetype eq = piece.indexOf('=');
        if (eq < 0)
            pairs.append({formDecode(piece), QString()});
        else
            pairs.append({formDecode(piece.left(eq)), formDecode(piece.mid(eq + 1))});
    }
    return pairs;
}

namespace {

constexpr qsizetype maxHeadBytes = 64 * 1024;

boost::json::string_view utf8View(const QByteArray &bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

// Splits `a; b="x;y"; c` at the semicolons outside quotes.
QList<QByteArray> splitParams(const QByteArray &value)
{
    QList<QByteArray> items;
    QByteArray current;
    bool quoted = false;
    for (char c : value) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            items.append(current.trimmed());
            current.clear();
        } else {
            current.append(c);
        }
    }
    // Added even when empty, so the list has at least one item: the value itself, which
    // headerParam skips by starting at 1.
    items.append(current.trimmed());
    return items;
}

// The parameter `name` of a header value such as `form-data; name="x"`; nullopt when absent.
std::optional<QByteArray> headerParam(const QByteArray &value, QByteArrayView name)
{
    const QList<QByteArray> items = splitParams(value);
    for (qsizetype i = 1; i < items.size(); ++i) {
        const qsizetype eq = items[i].indexOf('=');
        if (eq < 0 || items[i].left(eq).trimmed().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QByteArray v = items[i].mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        return v;
    }
    return std::nullopt;
}

// Parts are gathered until the closing delimiter or the first malformed or cut-off one; what was
// read up to there is returned, with no sign of failure.
QList<MultipartPart> parseMultipart(const QByteArray &body, const QByteArray &boundary)
{
    QList<MultipartPart> parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    if (boundary.isEmpty() || pos < 0)
        return parts;
    pos += delimiter.size();
    while (pos < body.size() && !body.mid(pos, 2).startsWith("--")) {
        if (body.mid(pos, 2) != "\r\n")
            break;
        pos += 2;
        // The line break before a delimiter belongs to the delimiter, so it is kept out of the
        // part's data.
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (next < 0)
            break;
        const QByteArray raw = body.mid(pos, next - pos);
        qsizetype headEnd = raw.startsWith("\r\n") ? 0 : raw.indexOf("\r\n\r\n");
        if (headEnd < 0)
            break;
        MultipartPart part;
        for (const QByteArray &line : raw.left(headEnd).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = QString::fromUtf8(headerParam(value, "name").value_or(QByteArray()));
                part.fileName =
                    QString::fromUtf8(headerParam(value, "filename").value_or(QByteArray()));
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        // A part without headers starts with the blank line itself, two bytes to skip; otherwise
        // there are four: "A: b\r\n\r\nxyz" has headEnd 4 and data from 8.
        part.data = raw.mid(headEnd + (headEnd == 0 ? 2 : 4));
        parts.append(part);
        pos = next + 2 + delimiter.size();
    }
    return parts;
}

// Decodes a chunked body starting at `pos`; sets `end` past its last byte when complete.
Parse decodeChunked(const QByteArray &buf, qsizetype pos, QByteArray &body, qsizetype &end)
{
    body.clear();
    for (;;) {
        // For "5\r\nhello\r\n0\r\n\r\n" from 0: size 5 is read, pos goes to 3, the data is taken
        // and pos moves to 10; the zero chunk takes it to 13, where the empty line sets `end` to
        // 15.
        const qsizetype lineEnd = buf.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return Parse::Incomplete;
        QByteArray sizeText = buf.mid(pos, lineEnd - pos);
        if (const qsizetype semi = sizeText.indexOf(';'); semi >= 0)
            sizeText.truncate(semi);
        bool ok = false;
        const qlonglong size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return Parse::Bad;
        pos = lineEnd + 2;
        if (size == 0) {
            for (;;) { // trailers, up to an empty line
                const qsizetype e = buf.indexOf("\r\n", pos);
                if (e < 0)
                    return Parse::Incomplete;
                const bool last = e == pos;
                pos = e + 2;
                if (last) {
                    end = pos;
                    return Parse::Done;
                }
            }
        }
        if (buf.size() < pos + size + 2)
            return Parse::Incomplete;
        body.append(buf.mid(pos, size));
        if (buf.mid(pos + size, 2) != "\r\n")
            return Parse::Bad;
        pos += size + 2;
    }
}

void decodeTarget(RecordedRequest &r)
{
    QByteArray target = r.rawTarget;
    if (target.startsWith("http://") || target.startsWith("https://")) {
        // Starts past the scheme's two slashes, so the slash found is the one that opens the path.
        const qsizetype slash = target.indexOf('/', target.indexOf("//") + 2);
        target = slash < 0 ? QByteArray("/") : target.mid(slash);
    }
    if (const qsizetype hash = target.indexOf('#'); hash >= 0)
        target.truncate(hash);
    const qsizetype q = target.indexOf('?');
    r.hasQuery = q >= 0;
    // Split before decoding, so an escaped "?" stays in the path; "+" stays a plus here, unlike in
    // the query.
    r.path = QUrl::fromPercentEncoding(q < 0 ? target : target.left(q));
    if (r.hasQuery)
        r.query = decodeQuery(target.mid(q + 1));
}

} // namespace

ParsedHead parseRequest(const QByteArray &buf, RecordedRequest &r)
{
    ParsedHead out;
    const qsizetype headEnd = buf.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        out.state = buf.size() > maxHeadBytes ? Parse::Bad : Parse::Incomplete;
        return out;
    }
    QList<QByteArray> lines = buf.left(headEnd).split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    const QList<QByteArray> requestLine = lines.takeFirst().split(' ');
    if (requestLine.size() != 3 || requestLine[0].isEmpty() || requestLine[1].isEmpty() ||
        !requestLine[2].startsWith("HTTP/1.")) {
        out.state = Parse::Bad;
        return out;
    }
    r = RecordedRequest();
    r.method = requestLine[0];
    r.rawTarget = requestLine[1];
    decodeTarget(r);
    for (const QByteArray &line : std::as_const(lines)) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            out.state = Parse::Bad;
            return out;
        }
        r.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    // Set before the body is looked at, so that the caller can send "100 Continue" while the state
    // is still Incomplete.
    out.headComplete = true;
    out.expectContinue = r.header("expect").compare("100-continue", Qt::CaseInsensitive) == 0;

    const qsizetype bodyStart = headEnd + 4;
    // Chunked encoding wins over a Content-Length sent beside it.
    if (r.header("transfer-encoding").toLower().contains("chunked")) {
        qsizetype end = 0;
        out.state = decodeChunked(buf, bodyStart, r.body, end);
        out.consumed = end;
    } else {
        qlonglong length = 0;
        if (r.hasHeader("content-length")) {
            bool ok = false;
            length = r.header("content-length").toLongLong(&ok);
            if (!ok || length < 0) {
                out.state = Parse::Bad;
                return out;
            }
        }
        // The state is still Incomplete from its default here; without a Content-Length the length
        // is 0 and the request ends with its head.
        if (buf.size() - bodyStart < length)
            return out;
        r.body = buf.mid(bodyStart, length);
        out.consumed = bodyStart + length;
        out.state = Parse::Done;
    }
    if (out.state != Parse::Done)
        return out;

    // Tried whatever the content type says; a body that does not parse leaves `json` as it was
    // made.
    if (!r.body.isEmpty()) {
        boost::json::error_code ec;
        boost::json::value v = boost::json::parse(utf8View(r.body), ec);
        if (!ec)
            r.json = std::move(v);
    }
    const QByteArray type = r.header("content-type");
    // The boundary comes from the header as sent, since lower-casing it would keep it from
    // matching the body.
    if (type.trimmed().toLower().startsWith("multipart/"))
        r.parts = parseMultipart(r.body, headerParam(type, "boundary").value_or(QByteArray()));
    return out;
}

} // namespace testhttp

// --- RecordedRequest ---

QByteArray RecordedRequest::header(QByteArrayView lowerName) const
{
    // The first of repeated headers wins. An absent header and an empty one both read as empty;
    // hasHeader tells them apart.
    for (const auto &[name, value] : headers) {
        if (name.compare(lowerName, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(QByteArrayView lowerName) const
{
    for (const auto &h : headers) {
        if (h.first.compare(lowerName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString RecordedRequest::queryValue(const QString &name) const
{
    for (const auto &[key, value] : query) {
        if (key == name)
            return value;
    }
    return {};
}
