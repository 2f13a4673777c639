#pragma once

// Word-wrapped text of painted table cells. Each word is shaped once per font, so measuring
// thousands of rows at a new width stays cheap; painting uses the same line breaks.
//
//   CellText text(kitFont(14));
//   int h = text.height(text.lines(name, 180).size());
//   text.paint(painter, cellRect, Qt::AlignRight | Qt::AlignVCenter, name);
//
// Nothing is broken inside a word: a word wider than the width stands on a line of its own and
// is cut there with an ellipsis. A value (keepsWhole), the whole text or one of its lines, is
// never broken at all: it is one line, cut with an ellipsis when it does not fit.

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QString>
#include <utility>
#include <vector>

class QPainter;

class CellText {
public:
    using Line = std::pair<int, int>; // start and length in the text

    explicit CellText(const QFont &font);

    // A text read as one value rather than prose: one word (a code, an e-mail or web address, a
    // status), or a short text with a digit and few blanks (an amount with its currency, a
    // date, a date range, a phone number).
    static bool keepsWhole(const QString &text);

    const QFont &font() const { return _font; }
    const QFontMetrics &metrics() const { return _fm; }
    // The widest letter's advance, asked of the font once.
    int maxWidth() const { return _maxWidth; }
    int advance(const QString &text) const;
    // An advance not short of the text's drawn one (its letters' own advances, kerning left
    // out, plus one pixel), cheap enough for thousands of cells: what a layout needs to know
    // whether a text fits, measured exactly only where it may not.
    int roughAdvance(QStringView text) const;
    // The widest single word, roughly (roughAdvance).
    int widestWord(const QString &text) const;
    // The widest of the text's lines that read as values; 0 for none.
    int widestValue(const QString &text) const;
    // Greedy breaks at spaces and line feeds; a value (the text or one of its lines) is one line.
    QList<Line> lines(const QString &text, int width) const;
    int height(qsizetype lineCount) const;
    // Some of the text would be cut with an ellipsis at `width`.
    bool elides(const QString &text, int width) const;
    void paint(QPainter &painter, const QRect &rect, Qt::Alignment align,
               const QString &text) const;

private:
    int lineAdvance(const QString &line, qsizetype lineCount) const;

    QFont _font;
    QFontMetrics _fm;
    QFontMetricsF _fmf;
    int _space;
    int _narrow;
    int _maxWidth;
    mutable QHash<QString, int> _advances;
    mutable std::vector<float> _letters; // advances of the letters below U+2000; < 0: unknown
};
