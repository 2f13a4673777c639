/*
 * Builds the small widgets and text conversions that the transport screens share. The text helpers
 * put their key prefix before the caller's key and leave the lookup to t(). The widget helpers
 * create their widgets without giving them a parent, so the caller has to place them in a layout
 * or otherwise own them. The converters work on their argument alone.
 */
#include "modules/transport/transport_ui.h"

#include "core/base/i18n.h"
#include "core/base/json_take.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QToolButton>
#include <cmath>

using namespace Qt::StringLiterals;

namespace transport {

QString commonText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

QString bookingsText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.transport_bookings."_s + key, fallback);
}

QString vehiclesText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.transport_vehicles."_s + key, fallback);
}

void toast(QWidget *context, const QString &text)
{
    showSnack(context, text);
}

QToolButton *rowIconButton(char32_t glyph, const QColor &color, const QString &tip,
                           const QString &objectName, std::function<void()> onPressed)
{
    auto *b = new QToolButton;
    b->setObjectName(objectName);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setIcon(faIcon(glyph, color));
    b->setIconSize(QSize(18, 18));
    b->setFixedSize(30, 28);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    // The button is sender and context at once, so the handler goes when the button goes. Whatever
    // onPressed captures must live as long as the button can be clicked.
    QObject::connect(b, &QToolButton::clicked, b, std::move(onPressed));
    return b;
}

QSize rowIconButtonsSize(int count)
{
    // Follows the fixed 30 by 28 size of rowIconButton(): 3 buttons need 3 * 30 + 2 * 2 = 94 by
    // 28. A count of zero or less has no width but keeps the height.
    return count > 0 ? QSize(count * 30 + (count - 1) * 2, 28) : QSize(0, 28);
}

QList<json::object> takeRecords(json::object &answer, const char *key)
{
    // The leading :: picks the global function; without it this one would call itself without end.
    return ::takeRecords(answer, key);
}

QFont codeFont()
{
    // Searched once and kept, since the loop may go through every installed family. The first call
    // needs the application object to exist.
    static const QFont font = [] {
        QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // QFontInfo tells of the font really found, which may be proportional although a fixed one
        // was asked for.
        if (QFontInfo(f).fixedPitch())
            return f;
        for (const QString &family : QFontDatabase::families())
            if (QFontDatabase::isFixedPitch(family))
                return QFont(family, f.pointSize());
        f.setStyleHint(QFont::TypeWriter);
        return f;
    }();
    return font;
}

QWidget *transportHeader(const QString &title, QList<QWidget *> actions)
{
    auto *header = new PageHeader(title, std::move(actions));
    header->setObjectName(u"transportHeader"_s);
    return header;
}

QLabel *redText(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(colorSheet(AppColor::danger));
    return label;
}

std::optional<qint64> wholeNumber(const QString &text)
{
    // "+7", "2.0" and "-3.00" match; "2.5", "2." and an empty text do not.
    static const QRegularExpression whole(u"^[+-]?\\d+(\\.0+)?$"_s);
    const QString s = text.trimmed();
    if (!whole.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The part before the point is converted, and a number too long for 64 bits clears ok and
    // gives none.
    const qint64 n = s.section(u'.', 0, 0).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString typingDateTime(const QString &stored)
{
    // 16 is the length up to the minutes, so the seconds are cut off and sentDateTime() does not
    // bring them back.
    if (stored.size() < 16)
        return stored;
    QString s = stored.left(16);
    const qsizetype blank = s.indexOf(u' ');
    if (blank >= 0)
        s[blank] = u'T';
    return s;
}

QString sentDateTime(const QString &typed)
{
    QString s = typed.trimmed();
    const qsizetype tee = s.indexOf(u'T');
    if (tee >= 0)
        s[tee] = u' ';
    return s;
}

} // namespace transport

namespace transport {

QWidget *equalRow(const QList<QWidget *> &fields)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // The same stretch for each field shares out the width, and the top alignment keeps fields of
    // different heights level at their upper edge.
    for (QWidget *f : fields)
        line->addWidget(f, 1, Qt::AlignTop);
    return row;
}

void nameInput(QWidget *input, const QString &label)
{
    input->setAccessibleName(label);
    input->setToolTip(label);
}

} // namespace transport
