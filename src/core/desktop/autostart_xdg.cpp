/*
 * Keeps a desktop entry in the user's autostart folder and treats that file as the only record of
 * whether autostart is on. setup() supplies the name, from which the file name derives, and the
 * program, so it has to run before the other calls. Reading goes through a small parser of the
 * entry's main group; writing quotes the program path and replaces the file as a whole.
 */
#include "core/desktop/autostart_xdg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString configHome()
{
    // The base directory rules ignore a relative value.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + u"/.config"_s;
}

// The escapes of a desktop entry's string values.
QString escapeValue(const QString &text)
{
    QString out;
    // Characters are escaped in one pass, so a backslash added here is not escaped again.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += u"\\\\"_s;
            break;
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The keys of the entry's [Desktop Entry] group with their values as written; nullopt when
// the file cannot be read.
std::optional<QHash<QString, QString>> readEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QHash<QString, QString> values;
    QTextStream in(&file);
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            // Each group header switches collecting on or off, so keys of other groups, such as
            // actions, are not picked up.
            inEntry = line == "[Desktop Entry]"_L1;
            continue;
        }
        // Only the first "=" separates, so a value may contain more of them.
        const qsizetype eq = line.indexOf(u'=');
        if (inEntry && eq >= 0)
            values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return values;
}

} // namespace

void XdgAutostart::setup(const QString &appName, const QString &executablePath)
{
    _name = appName;
    _program = executablePath;
    // An entry that is absent or hidden is left alone, so setup() never switches autostart on by
    // itself.
    if (_program.isEmpty() || !_runsInstalled() || !isEnabled())
        return;
    const std::optional<QHash<QString, QString>> entry = readEntry(entryPath());
    // The comparison uses the escaped form, because readEntry() returns values as written.
    if (entry && entry->value(u"Exec"_s) != execValue(_program))
        enable();
}

QString XdgAutostart::_stem() const
{
    // "My App!" becomes "my-app-" here, and "my-app" once the outer dashes are trimmed.
    static const QRegularExpression separators(u"[^a-z0-9]+"_s);
    QString stem = _name.toLower().replace(separators, u"-"_s);
    while (stem.startsWith(u'-'))
        stem.remove(0, 1);
    while (stem.endsWith(u'-'))
        stem.chop(1);
    return stem;
}

bool XdgAutostart::_runsInstalled() const
{
    const QDir bin = QFileInfo(_program).absoluteDir();
    // The launcher entry has to share the autostart entry's stem; for /usr/bin/x the folder is
    // /usr/share/applications.
    return QFileInfo::exists(bin.filePath(u"../share/applications/"_s + _stem() + u".desktop"_s));
}

QString XdgAutostart::entryPath() const
{
    return configHome() + u"/autostart/"_s + _stem() + u".desktop"_s;
}

QString XdgAutostart::execValue(const QString &program)
{
    // Inside double quotes the Exec rules escape ", `, $ and \; a literal % is doubled.
    QString argument;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            argument += u'\\';
        else if (c == u'%')
            argument += u'%';
        argument += c;
    }
    // Two layers apply in this order: Exec quoting, then string escaping. A path a$b becomes
    // "a\$b" and is stored as "a\\$b"; one backslash in a path ends up as four.
    return escapeValue(u'"' + argument + u'"');
}

bool XdgAutostart::isEnabled() const
{
    const std::optional<QHash<QString, QString>> entry = readEntry(entryPath());
    // An entry with Hidden=true counts as absent by the desktop entry rules.
    return entry && entry->value(u"Hidden"_s) != "true"_L1;
}

bool XdgAutostart::enable()
{
    if (_program.isEmpty())
        return false;
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the entry only on commit(), so a failed
    // write leaves the old entry intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // The two-argument arg() fills both places at once, so a "%2" inside the name is not replaced.
    const QString entry =
        u"[Desktop Entry]\n"
        u"Type=Application\n"
        u"Name=%1\n"
        u"Exec=%2\n"
        u"Terminal=false\n"
        u"X-GNOME-Autostart-enabled=true\n"_s.arg(escapeValue(_name), execValue(_program));
    file.write(entry.toUtf8());
    return file.commit() && isEnabled();
}

bool XdgAutostart::disable()
{
    const QString path = entryPath();
    // exists() follows links and is false for a dangling one, so the link test lets that be
    // removed too. No entry at all already counts as disabled.
    if (!QFileInfo(path).isSymLink() && !QFileInfo::exists(path))
        return true;
    return QFile::remove(path);
}
