/*
 * Supplies the text lookup and the small widgets the documentation tabs are built from. The elided
 * text does its line breaking in one place, linesAt: the height counts those lines and the
 * painting draws them, so both agree for a given width. Nothing is cached, so each call lays the
 * text out again.
 */
#include "modules/doc/doc_ui.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/kit_label.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QString docText(const QString &key, const QString &fallback)
{
    return t(u"admin.app."_s + key, fallback);
}

QWidget *docCentred(const QString &text, const QString &name)
{
    auto *label = kitLabel(text, 14, AppColor::secondary);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(24, 24, 24, 24);
    return label;
}

// The caller adds its cards to `column` but places the returned scroll area, which owns the inner
// widget and, through it, the layout.
QWidget *docTabColumn(QVBoxLayout *&column)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget;
    column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(12);
    // Set only once the inner widget has its layout, as QScrollArea requires for the content to be
    // sized properly.
    scroll->setWidget(inner);
    return scroll;
}

DocElidedText::DocElidedText(QString text, int maxLines, QFont font, QColor color)
    : _text(std::move(text)), _maxLines(maxLines), _font(std::move(font)), _color(color)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Assistive tools get the whole text, even when the painted one is cut.
    setAccessibleName(_text);
}

QStringList DocElidedText::linesAt(int width) const
{
    QStringList lines;
    if (width <= 0 || _text.isEmpty())
        return lines;
    QString flat = _text;
    // Replaced one for one, so the text flows on as a single paragraph.
    flat.replace(u'\n', u' ');
    QTextLayout layout(flat, _font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text, not just what fits, so that
        // elidedText sees the overflow and adds the ellipsis. With two lines allowed, this happens
        // once one line is stored.
        if (lines.size() == _maxLines - 1) {
            const QString rest = flat.mid(line.textStart());
            lines << QFontMetrics(_font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << flat.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int DocElidedText::heightForWidth(int width) const
{
    return int(linesAt(width).size()) * QFontMetrics(_font).lineSpacing();
}

QSize DocElidedText::sizeHint() const
{
    // Prefers one line, up to 400 wide: a text 1000 wide asks for 400 and the height of its
    // wrapped lines. The lower bound of 1 keeps the width positive for an empty text.
    const int w = qMin(QFontMetrics(_font).horizontalAdvance(_text), 400);
    return {w, heightForWidth(qMax(w, 1))};
}

QSize DocElidedText::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout narrow the text freely; at least one line's height is
    // kept.
    return {0, QFontMetrics(_font).lineSpacing()};
}

void DocElidedText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(_font);
    p.setPen(_color);
    const QFontMetrics fm(_font);
    // drawText takes the baseline, so the first line starts one ascent down: with an ascent of 10
    // and a spacing of 14 the baselines are 10, 24 and so on.
    int y = fm.ascent();
    for (const QString &line : linesAt(width())) {
        p.drawText(0, y, line);
        y += fm.lineSpacing();
    }
}
