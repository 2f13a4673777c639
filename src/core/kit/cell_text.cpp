/*
 * Breaks the text of a cell into lines for a given width, and measures and paints it by those same
 * lines. The line breaker is the centre: the ellipsis check and the painting both start from its
 * result, so they cannot disagree about where a line ends. Widths of texts and of single letters
 * are remembered in mutable caches that const calls fill, so one object must not be used from two
 * threads at once. The font is fixed at construction, which is why text alone is enough as a key.
 */
#include "core/kit/cell_text.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

CellText::CellText(const QFont &font)
    : _font(font), _fm(font), _fmf(font), _space(_fm.horizontalAdvance(QLatin1Char(' '))),
      _narrow(2 * _fm.averageCharWidth()), _maxWidth(_fm.maxWidth())
{
}

// "1.250.000 VND" is whole: 13 characters, one blank and a digit. "Nguyen Van An" has few blanks
// but no digit, so it may wrap. A text without blanks is whole at any length; empty text and text
// with a line feed are not.
bool CellText::keepsWhole(const QString &text)
{
    if (text.isEmpty() || text.contains(QLatin1Char('\n')))
        return false;
    const qsizetype blanks = text.count(QLatin1Char(' '));
    if (blanks == 0)
        return true;
    if (text.size() > 32 || blanks > 2)
        return false;
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

int CellText::advance(const QString &text) const
{
    auto it = _advances.constFind(text);
    if (it == _advances.constEnd())
        it = _advances.insert(text, _fm.horizontalAdvance(text));
    return *it;
}

int CellText::roughAdvance(QStringView text) const
{
    constexpr char16_t kLetters = 0x2000; // Latin, Vietnamese and combining marks
    if (_letters.empty())
        _letters.assign(kLetters, -1.f);
    qreal sum = 0;
    for (const QChar c : text) {
        // One character from U+2000 up ends the summing: the whole text is then measured exactly,
        // plus the same spare pixel.
        if (c.unicode() >= kLetters)
            return advance(text.toString()) + 1;
        float &a = _letters[c.unicode()];
        // Negative means not measured yet, so a negative advance is stored as 0; otherwise it
        // would be measured again each time.
        if (a < 0)
            a = float(qMax<qreal>(0, _fmf.horizontalAdvance(c)));
        sum += a;
    }
    // Rounds up before adding the spare pixel: a sum of 21.75 gives 23.
    return int(std::ceil(sum)) + 1;
}

int CellText::lineAdvance(const QString &line, qsizetype lineCount) const
{
    // Only whole one-line texts are remembered: lines of wrapped prose change with the width.
    return lineCount == 1 ? advance(line) : _fm.horizontalAdvance(line);
}

// Splits at any white space, tabs included, whereas lines() breaks only at spaces and line feeds.
int CellText::widestWord(const QString &text) const
{
    int widest = 0;
    const int n = int(text.size());
    for (int pos = 0; pos < n;) {
        while (pos < n && text.at(pos).isSpace())
            ++pos;
        int end = pos;
        while (end < n && !text.at(end).isSpace())
            ++end;
        if (end > pos)
            widest = qMax(widest, roughAdvance(QStringView(text).mid(pos, end - pos)));
        pos = end;
    }
    return widest;
}

int CellText::widestValue(const QString &text) const
{
    int widest = 0;
    for (const QString &para : text.split(QLatin1Char('\n')))
        if (keepsWhole(para))
            widest = qMax(widest, advance(para));
    return widest;
}

int CellText::height(qsizetype lineCount) const
{
    // The last line adds no spacing below itself: with a height of 17 and a line spacing of 20,
    // three lines take 17 + 2 * 20 = 57.
    return lineCount <= 0 ? 0 : _fm.height() + int(lineCount - 1) * _fm.lineSpacing();
}

namespace {
constexpr int kEdgeSlack = 4;
} // namespace

QList<CellText::Line> CellText::lines(const QString &text, int width) const
{
    // A column too narrow for two letters is not laid out yet, or cannot be read anyway.
    if (width < _narrow)
        width = std::numeric_limits<int>::max() / 2;
    QList<Line> out;
    const int n = int(text.size());
    int para = 0;
    // `<=` lets empty text, or a line feed at the end, still give a line of length 0: "a\n" yields
    // {0, 1} and {2, 0}.
    while (para <= n) {
        int paraEnd = int(text.indexOf(QLatin1Char('\n'), para));
        if (paraEnd < 0)
            paraEnd = n;
        if (keepsWhole(text.mid(para, paraEnd - para))) {
            out.append({para, paraEnd - para});
            para = paraEnd + 1;
            continue;
        }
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
            // Counts the blanks skipped since the end of the line, so double spaces keep their
            // width; blanks before a line's first word count for nothing.
            const int gap =
                currentWidth < 0 ? 0 : (pos - (current.first + current.second)) * _space;
            // Words measured one by one can add up to a little less than their line drawn
            // whole (kerning, marks): near the edge the line itself is measured.
            const int estimate = currentWidth + gap + w;
            // At a width of 100 an estimate up to 96 is accepted, 97 to 100 is checked by
            // measuring the line, and 101 or more is refused.
            const bool fits =
                estimate <= width - kEdgeSlack ||
                (estimate <= width &&
                 _fm.horizontalAdvance(text.mid(current.first, end - current.first)) <= width);
            // The first word never enters this branch, so a word wider than the column still gets
            // a line of its own.
            if (currentWidth >= 0 && fits) {
                current.second = end - current.first;
                currentWidth += gap + w;
            } else {
                if (currentWidth >= 0)
                    out.append(current);
                current = {pos, end - pos};
                currentWidth = w;
            }
            pos = end;
        }
        // A paragraph that is empty or all blanks still takes up one line.
        out.append(currentWidth < 0 ? Line{para, 0} : current);
        para = paraEnd + 1;
    }
    return out;
}

bool CellText::elides(const QString &text, int width) const
{
    const QList<Line> broken = lines(text, width);
    return std::any_of(broken.begin(), broken.end(), [&](const Line &line) {
        // Compares with the real width even where lines() treated a very narrow column as
        // unlimited.
        return lineAdvance(text.mid(line.first, line.second), broken.size()) > width;
    });
}

void CellText::paint(QPainter &painter, const QRect &rect, Qt::Alignment align,
                     const QString &text) const
{
    const QList<Line> broken = lines(text, rect.width());
    const int block = height(broken.size());
    int top = rect.top();
    if (align & Qt::AlignBottom)
        top = rect.bottom() + 1 - block;
    else if (align & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - block) / 2;
    // The painter keeps this font afterwards; the text colour is whatever pen the caller set.
    painter.setFont(_font);
    int baseline = top + _fm.ascent();
    for (const Line &line : broken) {
        QString part = text.mid(line.first, line.second);
        int w = lineAdvance(part, broken.size());
        if (w > rect.width()) {
            part = _fm.elidedText(part, Qt::ElideRight, rect.width());
            w = _fm.horizontalAdvance(part);
        }
        int x = rect.left();
        if (align & (Qt::AlignRight | Qt::AlignHCenter))
            x = align & Qt::AlignRight ? rect.right() + 1 - w
                                       : rect.left() + (rect.width() - w) / 2;
        painter.drawText(QPoint(x, baseline), part);
        baseline += _fm.lineSpacing();
    }
}
