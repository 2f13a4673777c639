#pragma once

// Server text held to a few lines in a table cell, the last line cut with an ellipsis. Line
// breaks of the text count as blanks; the whole text is the widget's accessible name.
//
//   auto *answer = new transport::ClippedText(asStr(member(r, "answer")), 1);
//   answer->setColor(AppColor::secondary);

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

class QFont;
struct WebCell;

namespace transport {

class ClippedText : public QWidget {
    Q_OBJECT
public:
    ClippedText(const QString &text, int maxLines, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    const QString &fullText() const { return _text; }
    // The lines painted at the current width.
    QStringList shownLines() const { return _linesFor(width()); }

    // `text` broken at `width` into at most `maxLines` lines, the last one elided.
    static QStringList clippedLines(const QString &text, const QFont &font, int width,
                                    int maxLines);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QStringList _linesFor(int width) const;

    QString _text;
    int _maxLines;
    QColor _color;
};

// The text of a record's first cell with `second` under it in grey at size 12, on one line cut
// with an ellipsis ("transportClippedLine"), only when `second` is not empty.
WebCell nameWithClippedLine(const QString &name, const QString &second);

} // namespace transport
