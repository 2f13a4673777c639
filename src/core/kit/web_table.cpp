#include "core/kit/web_table.h"

#include "core/kit/icons.h"
#include "core/kit/web_table_body.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace Qt::StringLiterals;

WebCell WebCell::plain(QString text, QColor color, QFont::Weight weight)
{
    WebCell c(std::move(text));
    c.color = color;
    c.weight = weight;
    return c;
}

WebCell WebCell::inFont(QString text, QFont font, QColor color)
{
    WebCell c(std::move(text));
    c.color = color;
    c.extra().font = std::move(font);
    return c;
}

WebCell WebCell::icon(char32_t glyph, QColor color, QString name, int pixelSize)
{
    WebCell c(faGlyph(glyph));
    c.color = color;
    Extra &x = c.extra();
    x.font = faFont(pixelSize);
    x.name = std::move(name);
    return c;
}

WebCell WebCell::withGlyph(char32_t glyph, QColor color, QString name) &&
{
    Extra &x = extra();
    x.markGlyph = glyph;
    x.markColor = color;
    x.markText = std::move(name);
    return std::move(*this);
}

WebCell WebCell::withBadge(QString text, QColor color) &&
{
    Extra &x = extra();
    x.markGlyph = 0;
    x.markColor = color;
    x.markText = std::move(text);
    return std::move(*this);
}

WebCell WebCell::badge(QString text, QColor color, QColor textColor, bool bordered)
{
    WebCell c(std::move(text));
    c.kind = Kind::Badge;
    c.color = color;
    c.bordered = bordered;
    // Nearly every badge's text colour is a plain one, held in the cell itself.
    if (textColor.isValid() && QColor::fromRgba(textColor.rgba()) == textColor)
        c._textRgb = textColor.rgba();
    else
        c.extra().textColor = textColor;
    return c;
}

WebCell WebCell::widget(QWidget *widget)
{
    WebCell c;
    if (!widget)
        return c;
    c.kind = Kind::Widget;
    c.extra().content = widget;
    return c;
}

WebCell WebCell::lazyWidget(std::function<QWidget *()> make, QSize size)
{
    WebCell c;
    if (!make)
        return c;
    c.kind = Kind::Widget;
    Extra &x = c.extra();
    x.make = std::move(make);
    x.lazySize = size.expandedTo({0, 0});
    return c;
}

QColor WebCell::textColor() const
{
    if (_extra && _extra->textColor)
        return *_extra->textColor;
    return QColor::fromRgba(_textRgb);
}

const std::function<QWidget *()> &WebCell::maker() const
{
    static const std::function<QWidget *()> none;
    return _extra ? _extra->make : none;
}

std::function<QWidget *()> WebCell::takeMaker()
{
    if (!hasMaker())
        return {};
    return std::exchange(extra().make, {});
}

WebCell::Extra &WebCell::extra()
{
    if (!_extra)
        _extra = new Extra;
    return *_extra; // detached from the cells it was copied to
}

WebTable::WebTable(QList<WebCol> cols, QList<WebRow> rows, WebTableOptions options, QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(u"webTableScroll"_s);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(false);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _body = new WebTableBody(std::move(cols), std::move(options), nullptr);
    _body->setObjectName(u"webTableBody"_s);
    _body->setAutoFillBackground(false);
    QStringList headings;
    for (const WebCol &c : _body->cols())
        if (!c.label.isEmpty())
            headings << c.label;
    _body->setAccessibleName(headings.join(u", "_s));
    // The sideways scroller is a Tab stop of its own: a screen reader names it as the table.
    _scroll->setAccessibleName(_body->accessibleName());
    _scroll->setWidget(_body);
    _body->setRows(std::move(rows));
}

WebTable::~WebTable() = default;

void WebTable::setRows(QList<WebRow> rows)
{
    _body->setRows(std::move(rows));
    if (isVisible())
        relayout();
    updateGeometry();
}

int WebTable::rowCount() const
{
    return int(_body->rows().size());
}

const QList<WebCol> &WebTable::columns() const
{
    return _body->cols();
}

QString WebTable::cellText(int row, int col) const
{
    return _body->cellText(row, col);
}

const WebCell *WebTable::cellAt(int row, int col) const
{
    return _body->cellAt(row, col);
}

QWidget *WebTable::cellWidget(int row, int col) const
{
    return _body->cellWidget(row, col);
}

WebCellFit WebTable::cellFit(int row, int col) const
{
    return _body->cellFit(row, col);
}

QRect WebTable::rowRect(int row) const
{
    const QRect r = _body->rowRect(row);
    return r.isNull() ? r : QRect(_body->mapTo(this, r.topLeft()), r.size());
}

QColor WebTable::rowBackground(int row) const
{
    return _body->rowBackground(row);
}

bool WebTable::scrollsSideways() const
{
    return bodyWidthFor(width()) > width();
}

int WebTable::contentWidth() const
{
    return _body->width();
}

QWidget *WebTable::body() const
{
    return _body;
}

int WebTable::bodyWidthFor(int width) const
{
    // A narrow window, not a narrow place in a wide one (two tables side by side): those fit.
    const int needed = _body->flexSum() * kFlexUnit;
    const int laidOut = window()->width() < kScrollBelow && needed > width ? needed : width;
    // Scrolled sideways rather than a value broken or cut.
    return qMax(laidOut, _body->minContentWidth());
}

int WebTable::heightForWidth(int width) const
{
    const int bodyWidth = bodyWidthFor(width);
    int h = _body->heightFor(bodyWidth);
    if (bodyWidth > width)
        h += _scroll->horizontalScrollBar()->sizeHint().height();
    return h;
}

namespace {

// The width a table's hints measure its rows at: the present one once a layout has given it
// one; before that, the width its columns ask for, not the few pixels a new widget has. Measuring
// thousands of rows at a width they are never shown at is costly, the more so a narrow one.
int webTableHintWidth(const WebTable *table, int natural)
{
    return table->testAttribute(Qt::WA_Resized) && table->width() > 0 ? table->width() : natural;
}

} // namespace

QSize WebTable::sizeHint() const
{
    // The height at the present width: measuring thousands of rows at another width is costly.
    const int w = _body->flexSum() * kFlexUnit;
    return {w, heightForWidth(webTableHintWidth(this, w))};
}

QSize WebTable::minimumSizeHint() const
{
    return {0, heightForWidth(qMax(1, webTableHintWidth(this, _body->flexSum() * kFlexUnit)))};
}

void WebTable::resizeEvent(QResizeEvent *)
{
    relayout();
}

void WebTable::showEvent(QShowEvent *)
{
    relayout();
}

void WebTable::relayout()
{
    const int bodyWidth = bodyWidthFor(width());
    const bool sideways = bodyWidth > width();
    _scroll->setHorizontalScrollBarPolicy(sideways ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
    _body->resize(bodyWidth, _body->heightFor(bodyWidth));
    _scroll->setGeometry(rect());
    if (heightForWidth(width()) != height())
        updateGeometry();
}
