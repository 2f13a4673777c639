/*
 * Shows text cut to the label's space while QLabel keeps the whole of it. The breaking and cutting
 * happen in shownLines alone; painting, shownText, isElided and heightForWidth all ask it, so they
 * agree on the same lines for the same width. Nothing is cached: each call works from the current
 * text, font and given width.
 */
#include "core/kit/elided_label.h"

#include "core/kit/app_theme.h"
#include "core/kit/cell_text.h"

#include <QPainter>

ElidedLabel::ElidedLabel(const QString &text, ElidedLabelOptions options, QWidget *parent)
    : QLabel(parent), _lines(qMax(1, options.lines)), _mayCut(options.mayCut)
{
    setTextFormat(Qt::PlainText);
    // Line breaks of the server's text become blanks: the label breaks its lines itself.
    QString line = text;
    // Each character becomes its own blank, so "\r\n" turns into two.
    line.replace(u'\n', u' ').replace(u'\r', u' ');
    setText(line);
    setToolTip(text);
    setFont(kitFont(options.small ? 12 : 14, options.weight));
    if (options.color.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, options.color);
        setPalette(p);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(_lines > 1);
    setSizePolicy(policy);
}

// `elided`, when given, is reset first and then set if at least one shown line had to be cut.
QStringList ElidedLabel::shownLines(int width, bool *elided) const
{
    const QFontMetrics &fm = fontMetrics();
    const QString all = text();
    const auto cut = [&](const QString &part) {
        QString shown = fm.elidedText(part, Qt::ElideRight, width);
        if (elided && shown != part)
            *elided = true;
        return shown;
    };
    if (elided)
        *elided = false;
    if (_lines == 1)
        return {cut(all)};
    const CellText layout(font());
    const QList<CellText::Line> broken = layout.lines(all, width);
    QStringList shown;
    for (qsizetype i = 0; i < qMin<qsizetype>(broken.size(), _lines); ++i) {
        // The last line shown carries the rest of the text.
        const bool last = i == _lines - 1 && broken.size() > _lines;
        // With 2 lines allowed and 5 broken ones, the second takes everything from its start to
        // the end of the text. Its own piece alone would fit, and no ellipsis would tell that more
        // follows.
        const QString part = last ? all.mid(broken.at(i).first).trimmed()
                                  : all.mid(broken.at(i).first, broken.at(i).second);
        shown << cut(part);
    }
    return shown;
}

QString ElidedLabel::shownText() const
{
    return shownLines(contentsRect().width()).join(u'\n');
}

bool ElidedLabel::isElided() const
{
    bool elided = false;
    shownLines(contentsRect().width(), &elided);
    return elided;
}

int ElidedLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    // Empty text still takes the height of one line.
    const qsizetype n = qMax<qsizetype>(1, shownLines(width - m.left() - m.right()).size());
    const QFontMetrics &fm = fontMetrics();
    // The first line counts its height and each further one a line spacing: with 16 and 19, three
    // lines need 16 + 2 * 19 = 54 plus margins. paintEvent computes its block the same way.
    return fm.height() + int(n - 1) * fm.lineSpacing() + m.top() + m.bottom();
}

QSize ElidedLabel::sizeHint() const
{
    const int height = _lines > 1 && width() > 0 ? heightForWidth(width()) : fontMetrics().height();
    // The width asked for stops at 40, so long text does not push a layout wide; the expanding
    // policy lets the label grow from there. Before it has a width, the height is that of one
    // line.
    return {qMin(fontMetrics().horizontalAdvance(text()) + 2, 40), height};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.setFont(font());
    const QRect area = contentsRect();
    const QStringList lines = shownLines(area.width());
    const QFontMetrics &fm = fontMetrics();
    const int block = fm.height() + int(lines.size() - 1) * fm.lineSpacing();
    // The block of lines is centred vertically as a whole; of the label's alignment only the
    // horizontal part is used below.
    QRect line(area.left(), area.top() + (area.height() - block) / 2, area.width(), fm.height());
    for (const QString &part : lines) {
        p.drawText(line, (alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, part);
        line.translate(0, fm.lineSpacing());
    }
}
