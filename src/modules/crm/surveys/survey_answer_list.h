#pragma once

// The free-text answers of one survey question, numbered and wrapped over as many lines as each
// needs. It is painted, so tens of thousands of answers stay light: only the rows in view are
// drawn, and line breaks are worked out once per width.

#include "core/cell_text.h"

#include <QStringList>
#include <QWidget>
#include <vector>

class SurveyAnswerList : public QWidget {
    Q_OBJECT
public:
    explicit SurveyAnswerList(QStringList answers, QWidget *parent = nullptr);

    qsizetype count() const { return _answers.size(); }
    const QString &answerText(qsizetype i) const { return _answers.at(i); }
    // "n.  ", the number shown before answer i.
    static QString numberText(qsizetype i);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The top of every row at `width`, and the bottom of the last one.
    const std::vector<int> &_tops(int width) const;
    int _textWidth(int width) const;

    QStringList _answers;
    CellText _text;
    int _numberWidth;
    mutable int _laidOutWidth = -1;
    mutable std::vector<int> _rowTops;
};
