#pragma once

// The free-text answers of one survey question, numbered and wrapped over as many lines as each
// needs. It is painted, so tens of thousands of answers stay light: each answer's words are
// measured once, a width's line breaks are plain sums over those measures, and only the rows
// in view are drawn.

#include <QFont>
#include <QFontMetrics>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class SurveyAnswerList : public QWidget {
    Q_OBJECT
public:
    explicit SurveyAnswerList(QStringList answers, QWidget *parent = nullptr);

    qsizetype count() const { return _answers.size(); }
    const QString &answerText(qsizetype i) const { return _answers.at(i); }
    // "n.  ", the number shown before answer i.
    static QString numberText(qsizetype i);
    // The lines answer i takes at the list's current width.
    QStringList lines(qsizetype i) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // One word of an answer: where it stands in the text, its length and its advance; the top
    // bit of `length` marks the first word of a paragraph.
    struct Word {
        qint32 start;
        quint16 length;
        quint16 advance;
    };
    using LineSink = std::function<void(int start, int length)>;

    void _measure();
    int _charAdvance(QChar c) const;
    // Calls `sink` for each line of answer i at `textWidth`; yields the number of lines.
    int _breakLines(qsizetype i, int textWidth, const LineSink &sink) const;
    int _textWidth(int width) const;
    const std::vector<int> &_tops(int width) const;

    QStringList _answers;
    QFont _font;
    QFontMetrics _fm;
    int _numberWidth = 0;
    int _space = 0;
    std::vector<Word> _words;
    std::vector<qint32> _firstWord; // per answer, and one past the last
    mutable std::vector<quint16> _charAdvances;
    mutable int _laidOutWidth = -1;
    mutable std::vector<int> _rowTops;
};
