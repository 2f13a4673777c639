/*
 * Paints a numbered list of text answers in a single widget and does its own line wrapping. The
 * constructor measures every word once into _words, with _firstWord marking where each answer
 * begins. For a given width _tops() breaks the answers into lines and caches where each row
 * starts; paintEvent() uses that to draw only the rows in the exposed area. Heights, painting and
 * lines() all go through _breakLines(), so they agree on every break.
 */
#include "modules/crm/surveys/survey_answer_list.h"

#include "core/kit/app_theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr int kAnswerRowGap = 6;
constexpr QColor kAnswerNumberGrey(0x6C, 0x75, 0x7D);
// The top bit of a word's length; the lower 15 bits hold the length itself, hence the limit of
// 0x7FFF letters per record.
constexpr quint16 kParagraphStart = 0x8000;
// Cannot be mistaken for a real width, because measured advances are clamped to 0x7FFF.
constexpr quint16 kUnmeasured = 0xFFFF;
// Measured advances are sums of letters: the slack keeps a shaped line inside its column.
constexpr int kAnswerWrapSlack = 2;

bool answerBreak(QChar c)
{
    return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r';
}
} // namespace

SurveyAnswerList::SurveyAnswerList(QStringList answers, QWidget *parent)
    : QWidget(parent), _answers(std::move(answers)), _font(kitFont(14)), _fm(_font)
{
    setObjectName(u"surveyAnswers"_s);
    setFont(_font);
    // Sized for the last number, the widest: 120 answers reserve room for "120.  ". An empty list
    // measures "1.  ".
    _numberWidth = _fm.horizontalAdvance(numberText(std::max<qsizetype>(1, _answers.size()) - 1));
    _space = _fm.horizontalAdvance(u' ');
    // One slot per UTF-16 unit, filled on first use. Must be ready before _measure() asks for
    // advances.
    _charAdvances.assign(0x10000, kUnmeasured);
    _measure();
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(QString::number(_answers.size()));
}

QString SurveyAnswerList::numberText(qsizetype i)
{
    return QString::number(i + 1) + u".  "_s;
}

int SurveyAnswerList::_charAdvance(QChar c) const
{
    quint16 &known = _charAdvances[c.unicode()];
    if (known == kUnmeasured)
        known = quint16(std::clamp(_fm.horizontalAdvance(c), 0, 0x7FFF));
    return known;
}

// Splits the answers into word records that hold for any width. "ab c\n\nd" gives four: "ab"
// starting a paragraph, "c", an empty record for the blank line, and "d" starting a paragraph. An
// empty answer still gets one empty record.
void SurveyAnswerList::_measure()
{
    _firstWord.reserve(size_t(_answers.size()) + 1);
    for (const QString &text : std::as_const(_answers)) {
        _firstWord.push_back(qint32(_words.size()));
        bool paragraph = true; // the next word starts a paragraph
        int start = -1;
        const auto finish = [&](int end) {
            // A word too long for one record goes on in the next.
            while (start >= 0 && end > start) {
                // A run of 40000 letters becomes records of 32767 and 7233; only the first can
                // start a paragraph.
                const int length = std::min(end - start, 0x7FFF);
                int measured = 0;
                for (int k = start; k < start + length; ++k)
                    measured += _charAdvance(text.at(k));
                _words.push_back({start, quint16(length | (paragraph ? kParagraphStart : 0)),
                                  quint16(std::min(measured, 0xFFFF))});
                paragraph = false;
                start += length;
            }
            start = -1;
        };
        for (int k = 0; k < text.size(); ++k) {
            const QChar c = text.at(k);
            if (answerBreak(c)) {
                finish(k);
                if (c == u'\n') {
                    if (paragraph) // a paragraph without words is an empty line
                        _words.push_back({k, kParagraphStart, 0});
                    paragraph = true;
                }
            } else if (start < 0) {
                start = k;
            }
        }
        finish(int(text.size()));
        if (paragraph)
            _words.push_back({int(text.size()), kParagraphStart, 0});
    }
    // A closing entry, so that the words of answer i run from _firstWord[i] up to _firstWord[i +
    // 1], the last answer included.
    _firstWord.push_back(qint32(_words.size()));
}

// Fills lines greedily, passes each line's start and length to `sink` if there is one, and returns
// the line count.
int SurveyAnswerList::_breakLines(qsizetype i, int textWidth, const LineSink &sink) const
{
    const QString &text = _answers.at(i);
    const int width = std::max(1, textWidth - kAnswerWrapSlack);
    int lines = 0;
    int lineStart = -1;
    int lineEnd = 0;
    int x = 0;
    const auto closeLine = [&] {
        // With no line open this does nothing, so closing twice in a row adds no blank line.
        if (lineStart >= 0) {
            ++lines;
            if (sink)
                sink(lineStart, lineEnd - lineStart);
        }
        lineStart = -1;
        x = 0;
    };
    for (qint32 w = _firstWord[size_t(i)]; w < _firstWord[size_t(i) + 1]; ++w) {
        const Word &word = _words[size_t(w)];
        const int length = word.length & ~kParagraphStart;
        const int advance = word.advance;
        // At width 100 with a space of 4, a line of 60 does not take a word of 40: 60 + 4 + 40 is
        // 104, so the word opens a new line.
        if (word.length & kParagraphStart)
            closeLine();
        else if (lineStart >= 0 && x + _space + advance > width)
            closeLine();
        if (advance > width) {
            // Wider than the column: cut by letters.
            closeLine();
            int from = word.start;
            int run = 0;
            for (int k = word.start; k < word.start + length; ++k) {
                const int a = _charAdvance(text.at(k));
                // The test on `run` puts at least one letter on each line, even in a column
                // narrower than a letter.
                if (run > 0 && run + a > width) {
                    lineStart = from;
                    lineEnd = k;
                    closeLine();
                    from = k;
                    run = 0;
                }
                run += a;
            }
            // The rest stays open for the next word. Five letters of 30 at width 100 give a line
            // of three, then two with x at 60.
            lineStart = from;
            lineEnd = word.start + length;
            x = run;
            continue;
        }
        if (lineStart < 0) {
            lineStart = word.start;
            x = advance;
        } else {
            x += _space + advance;
        }
        lineEnd = word.start + length;
    }
    closeLine();
    return std::max(1, lines);
}

int SurveyAnswerList::_textWidth(int width) const
{
    return std::max(1, width - _numberWidth);
}

// Remembers one width only; a call with another width overwrites the vector that earlier callers
// hold by reference.
const std::vector<int> &SurveyAnswerList::_tops(int width) const
{
    if (width == _laidOutWidth)
        return _rowTops;
    _laidOutWidth = width;
    const int textWidth = _textWidth(width);
    const LineSink none;
    _rowTops.assign(size_t(_answers.size()) + 1, 0);
    int y = 0;
    for (qsizetype i = 0; i < _answers.size(); ++i) {
        _rowTops[size_t(i)] = y;
        const int lines = _breakLines(i, textWidth, none);
        // With height 17 and line spacing 18, three lines take 17 + 36 + 6 = 59 pixels.
        y += _fm.height() + (lines - 1) * _fm.lineSpacing() + kAnswerRowGap;
    }
    // The extra last entry is the total height, without the gap after the final row;
    // heightForWidth() returns it.
    _rowTops.back() = std::max(0, y - (_answers.isEmpty() ? 0 : kAnswerRowGap));
    return _rowTops;
}

QStringList SurveyAnswerList::lines(qsizetype i) const
{
    QStringList out;
    const QString &text = _answers.at(i);
    _breakLines(i, _textWidth(width()),
                [&](int start, int length) { out << text.mid(start, length); });
    return out;
}

int SurveyAnswerList::heightForWidth(int width) const
{
    return _tops(width).back();
}

QSize SurveyAnswerList::sizeHint() const
{
    // Before any layout there is no width to go by, so 400 is assumed.
    const int width = _laidOutWidth > 0 ? _laidOutWidth : 400;
    return {width, heightForWidth(width)};
}

QSize SurveyAnswerList::minimumSizeHint() const
{
    return {_numberWidth + 40, 0};
}

void SurveyAnswerList::paintEvent(QPaintEvent *event)
{
    const std::vector<int> &tops = _tops(width());
    if (_answers.isEmpty())
        return;
    QPainter p(this);
    p.setFont(_font);
    const QRect area = event->rect();
    // The first row that reaches into the area, then on until the area ends.
    const auto first = std::upper_bound(tops.begin(), tops.end() - 1, area.top());
    // With tops 0, 30, 60 and an area starting at 45, the search stops at 60 and one step back
    // gives row 1, which reaches into the area.
    qsizetype i = std::max<qsizetype>(0, (first - tops.begin()) - 1);
    const int textWidth = _textWidth(width());
    p.setClipRect(rect());
    for (; i < _answers.size() && tops[size_t(i)] <= area.bottom(); ++i) {
        const int top = tops[size_t(i)];
        p.setPen(kAnswerNumberGrey);
        p.drawText(QPoint(0, top + _fm.ascent()), numberText(i));
        p.setPen(AppColor::text);
        const QString &text = _answers.at(i);
        // Moves down one line spacing per line, blank ones included, matching the height counted
        // in _tops().
        int baseline = top + _fm.ascent();
        _breakLines(i, textWidth, [&](int start, int length) {
            p.drawText(QPoint(_numberWidth, baseline), text.mid(start, length));
            baseline += _fm.lineSpacing();
        });
    }
}
