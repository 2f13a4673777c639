/*
 * Paints text broken into a limited number of lines, and builds the table cell that puts one such
 * line under a name. Measuring the height, painting and shownLines() all go through clippedLines()
 * with the widget's font, so the height given for a width fits the lines painted at it. No result
 * is cached: the text is broken afresh on each call.
 */
#include "modules/transport/content/clipped_text.h"

#include "core/kit/app_theme.h"
#include "core/kit/web_table.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

// A limit below 1 is raised to 1, so the widget has at least one line to paint.
ClippedText::ClippedText(const QString &text, int maxLines, QWidget *parent)
    : QWidget(parent), _text(text), _maxLines(qMax(1, maxLines))
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ClippedText::setColor(const QColor &color)
{
    _color = color;
    update();
}

QStringList ClippedText::clippedLines(const QString &text, const QFont &font, int width,
                                      int maxLines)
{
    QString flat = text;
    // Each replacement is one character for one, and both the layout and the cuts below use flat,
    // so the positions of the layout fit the string.
    flat.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
    // Blank text gives one empty line. A width of 0 or less gives the whole text as one uncut
    // line.
    if (flat.trimmed().isEmpty() || width <= 0)
        return {flat.trimmed()};
    const QFontMetrics fm(font);
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides how many characters the line takes, so it has to be set before
        // textLength() is read.
        line.setLineWidth(width);
        // With maxLines 3 the layout breaks two lines and the third gets all remaining text,
        // elided. With maxLines 1 this branch is taken at once, for the whole text.
        if (lines.size() == maxLines - 1) {
            // The last line allowed takes the rest, cut where the width ends.
            lines << fm.elidedText(flat.mid(line.textStart()).trimmed(), Qt::ElideRight, width);
            break;
        }
        lines << flat.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QStringList ClippedText::_linesFor(int width) const
{
    return clippedLines(_text, font(), width, _maxLines);
}

int ClippedText::heightForWidth(int width) const
{
    // Three lines at a spacing of 17 give 51 pixels.
    return int(qMax<qsizetype>(1, _linesFor(width).size())) * fontMetrics().lineSpacing();
}

QSize ClippedText::sizeHint() const
{
    // Asks for at most 240 pixels, so a text 900 wide doesn't stretch its column; the height for
    // several lines comes from heightForWidth().
    const int natural = fontMetrics().horizontalAdvance(_text.simplified());
    return {qMin(natural, 240), fontMetrics().lineSpacing()};
}

QSize ClippedText::minimumSizeHint() const
{
    // A minimum width of 0 lets the column become narrower than the text, which is then cut.
    return {0, fontMetrics().lineSpacing()};
}

void ClippedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(_color.isValid() ? _color : palette().color(QPalette::WindowText));
    const int step = fontMetrics().lineSpacing();
    int y = 0;
    for (const QString &line : shownLines()) {
        painter.drawText(QRect(0, y, width(), step), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += step;
    }
}

void ClippedText::changeEvent(QEvent *event)
{
    // A new font changes both the line breaks and the line height, so the layout has to ask for
    // the size again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

WebCell nameWithClippedLine(const QString &name, const QString &second)
{
    if (second.isEmpty())
        return WebCell(name);
    auto *cell = new QWidget;
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *first = new QLabel(name);
    first->setTextFormat(Qt::PlainText);
    first->setWordWrap(true);
    first->setFont(kitFont(14));
    auto *under = new ClippedText(second, 1);
    under->setObjectName(u"transportClippedLine"_s);
    under->setFont(kitFont(12));
    under->setColor(AppColor::secondary);
    column->addWidget(first);
    column->addWidget(under);
    cell->setAccessibleName(name + u", "_s + second);
    return WebCell::widget(cell);
}

} // namespace transport
