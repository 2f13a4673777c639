#include "modules/crm/surveys/survey_answer_list.h"

#include "core/app_theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr int kAnswerRowGap = 6;
constexpr QColor kAnswerNumberGrey(0x6C, 0x75, 0x7D);
} // namespace

SurveyAnswerList::SurveyAnswerList(QStringList answers, QWidget *parent)
    : QWidget(parent), _answers(std::move(answers)), _text(kitFont(14))
{
    setObjectName(u"surveyAnswers"_s);
    _numberWidth = _text.advance(numberText(std::max<qsizetype>(1, _answers.size()) - 1));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(QString::number(_answers.size()));
}

QString SurveyAnswerList::numberText(qsizetype i)
{
    return QString::number(i + 1) + u".  "_s;
}

int SurveyAnswerList::_textWidth(int width) const
{
    return std::max(1, width - _numberWidth);
}

const std::vector<int> &SurveyAnswerList::_tops(int width) const
{
    if (width == _laidOutWidth)
        return _rowTops;
    _laidOutWidth = width;
    const int textWidth = _textWidth(width);
    _rowTops.assign(size_t(_answers.size()) + 1, 0);
    int y = 0;
    for (qsizetype i = 0; i < _answers.size(); ++i) {
        _rowTops[size_t(i)] = y;
        const qsizetype lines =
            std::max<qsizetype>(1, _text.lines(_answers.at(i), textWidth).size());
        y += _text.height(lines) + kAnswerRowGap;
    }
    _rowTops.back() = std::max(0, y - (_answers.isEmpty() ? 0 : kAnswerRowGap));
    return _rowTops;
}

int SurveyAnswerList::heightForWidth(int width) const
{
    return _tops(width).back();
}

QSize SurveyAnswerList::sizeHint() const
{
    const int width = std::max(200, _laidOutWidth);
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
    p.setFont(_text.font());
    const QRect area = event->rect();
    // The first row that reaches into the area, then on until the area ends.
    auto first = std::upper_bound(tops.begin(), tops.end() - 1, area.top());
    qsizetype i = std::max<qsizetype>(0, (first - tops.begin()) - 1);
    const int textWidth = _textWidth(width());
    const int lineHeight = _text.metrics().height();
    for (; i < _answers.size() && tops[size_t(i)] <= area.bottom(); ++i) {
        const int top = tops[size_t(i)];
        p.setPen(kAnswerNumberGrey);
        p.drawText(QRect(0, top, _numberWidth, lineHeight), Qt::AlignLeft | Qt::AlignTop,
                   numberText(i));
        p.setPen(AppColor::text);
        _text.paint(p, QRect(_numberWidth, top, textWidth, tops[size_t(i) + 1] - top),
                    Qt::AlignLeft | Qt::AlignTop, _answers.at(i));
    }
}
