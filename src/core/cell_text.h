#pragma once

// Word-wrapped text of painted table cells. Each word is shaped once per font, so measuring
// thousands of rows at a new width stays cheap; painting uses the same line breaks.
//
//   CellText text(kitFont(14));
//   int h = text.height(text.lines(name, 180).size());
//   text.paint(painter, cellRect, Qt::AlignRight | Qt::AlignVCenter, name);

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QString>
#include <utility>

class QPainter;

class CellText {
public:
    using Line = std::pair<int, int>; // start and length in the text

    explicit CellText(const QFont &font);

    const QFont &font() const { return _font; }
    const QFontMetrics &metrics() const { return _fm; }
    int advance(const QString &text) const;
    // Greedy breaks at spaces and line feeds; a word wider than `width` is cut by letters.
    QList<Line> lines(const QString &text, int width) const;
    int height(qsizetype lineCount) const;
    void paint(QPainter &painter, const QRect &rect, Qt::Alignment align,
               const QString &text) const;

private:
    void cutWord(const QString &text, int start, int end, int width, QList<Line> &out,
                 Line &current, int &currentWidth) const;

    QFont _font;
    QFontMetrics _fm;
    int _space;
    int _narrow;
    mutable QHash<QString, int> _advances;
};
