/*
 * Breaks text into lines for a given width, then measures and paints those lines with one font.
 * Word widths go through a cache shared by all calls on the object, so laying out the same words
 * at another width needs no new shaping. Lines are index ranges into the caller's text, so they
 * only make sense together with that same string.
 */
#include "core/cell_text.h"

#include <QPainter>
#include <limits>

CellText::CellText(const QFont &font)
    : _font(font), _fm(font), _space(_fm.horizontalAdvance(QLatin1Char(' '))),
      _narrow(2 * _fm.averageCharWidth())
{
}

int CellText::advance(const QString &text) const
{
    // The cache is keyed by text alone, which holds because the font is fixed at construction.
    auto it = _advances.constFind(text);
    if (it == _advances.constEnd())
        it = _advances.insert(text, _fm.horizontalAdvance(text));
    return *it;
}

int CellText::height(qsizetype lineCount) const
{
    // Only the first line counts a full height; each further one adds the line spacing. With
    // height 17 and spacing 18, three lines take 17 + 2 * 18 = 53.
    return lineCount <= 0 ? 0 : _fm.height() + int(lineCount - 1) * _fm.lineSpacing();
}

QList<CellText::Line> CellText::lines(const QString &text, int width) const
{
    // A column too narrow for two letters is not laid out yet, or cannot be read anyway:
    // words are not cut there.
    if (width < _narrow)
        width = std::numeric_limits<int>::max() / 2;
    QList<Line> out;
    const int n = int(text.size());
    int para = 0;
    // With `<=`, empty text still yields one empty line and a trailing line feed yields an empty
    // last line.
    while (para <= n) {
        int paraEnd = int(text.indexOf(QLatin1Char('\n'), para));
        if (paraEnd < 0)
            paraEnd = n;
        Line current{para, 0};
        int currentWidth = -1; // no word on the line yet
        int pos = para;
        while (pos < paraEnd) {
            while (pos < paraEnd && text.at(pos) == QLatin1Char(' '))
                ++pos;
            if (pos >= paraEnd)
                break;
            int end = pos;
            while (end < paraEnd && text.at(end) != QLatin1Char(' '))
                ++end;
            const int w = advance(text.mid(pos, end - pos));
            // The gap covers all the spaces since the line's end, so runs of spaces keep their
            // width inside a line. Spaces before the first word of a line are dropped.
            const int gap =
                currentWidth < 0 ? 0 : (pos - (current.first + current.second)) * _space;
            // At width 50 with a space of 5, a word of 20 after one of 30 needs 55 and starts a
            // new line.
            if (currentWidth >= 0 && currentWidth + gap + w <= width) {
                current.second = end - current.first;
                currentWidth += gap + w;
            } else {
                if (currentWidth >= 0)
                    out.append(current);
                if (w <= width) {
                    current = {pos, end - pos};
                    currentWidth = w;
                } else {
                    cutWord(text, pos, end, width, out, current, currentWidth);
                }
            }
            pos = end;
        }
        out.append(currentWidth < 0 ? Line{para, 0} : current);
        para = paraEnd + 1;
    }
    return out;
}

void CellText::cutWord(const QString &text, int start, int end, int width, QList<Line> &out,
                       Line &current, int &currentWidth) const
{
    // Letters are measured one by one (and remembered), which is close enough for a cut.
    int from = start;
    int used = 0;
    for (int i = start; i < end;) {
        // A surrogate pair is measured and kept as one letter, so a cut never splits it.
        const int size = text.at(i).isHighSurrogate() && i + 1 < end ? 2 : 1;
        const int w = advance(text.mid(i, size));
        // `i > from` leaves at least one letter on each piece, even one wider than the column.
        // Five letters of 10 at width 25 give two pieces of two letters; the fifth is left over.
        if (i > from && used + w > width) {
            out.append({from, i - from});
            from = i;
            used = 0;
        }
        used += w;
        i += size;
    }
    // The remainder becomes the open line, so the next word can still join it.
    current = {from, end - from};
    currentWidth = used;
}

void CellText::paint(QPainter &painter, const QRect &rect, Qt::Alignment align,
                     const QString &text) const
{
    const QList<Line> broken = lines(text, rect.width());
    const int block = height(broken.size());
    int top = rect.top();
    // QRect::bottom() is top + height - 1, hence the + 1, as with right() below.
    if (align & Qt::AlignBottom)
        top = rect.bottom() + 1 - block;
    else if (align & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - block) / 2;
    painter.setFont(_font);
    int baseline = top + _fm.ascent();
    for (const Line &line : broken) {
        const QString part = text.mid(line.first, line.second);
        int x = rect.left();
        if (align & (Qt::AlignRight | Qt::AlignHCenter)) {
            // Pieces of a wrapped text are measured directly and stay out of the cache.
            const int w = broken.size() == 1 ? advance(part) : _fm.horizontalAdvance(part);
            x = align & Qt::AlignRight ? rect.right() + 1 - w
                                       : rect.left() + (rect.width() - w) / 2;
        }
        painter.drawText(QPoint(x, baseline), part);
        baseline += _fm.lineSpacing();
    }
}
