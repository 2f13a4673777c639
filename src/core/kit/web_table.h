#pragma once

// A table of flex-weighted columns. In a window narrower than 600, when the columns need more at
// 110 per flex unit, it is laid out at that width and scrolls sideways; in a wider window it fits
// its place (two tables side by side too). It never scrolls vertically: the page around it does.
//
//   QList<WebRow> rows;
//   for (const json::object &b : bookings)
//       rows.append({asStr(member(b, "code")),                            // painted text
//                    WebCell::badge(statusLabel(s), statusColor(s)),      // painted badge
//                    WebCell::plain(formatMoney(member(b, "total")), AppColor::success),
//                    WebCell::widget(new WebButton(u"Xem"_s, open))});    // a real widget
//   auto *table = new WebTable({{u"Mã"_s, 1}, {u"Trạng thái"_s, 1},
//                               {u"Tổng"_s, 1, Qt::AlignRight | Qt::AlignVCenter}, {{}, 1}},
//                              std::move(rows), {.onRowTap = [this](int i) { open(i); }});
//   table->setRows(std::move(newRows));   // after a reload
//
// Text and badge cells are painted, so a list of thousands of rows stays light; keep widget
// cells for controls: a code in its own font, an icon, a name with a warning glyph or a small
// badge after it are painted too (WebCell::inFont, icon, withGlyph, withBadge). Cell text is
// plain text and wraps within its column, between words only.
// A value (an amount, a date, a code, an e-mail address, a badge) is never broken: its column
// keeps it whole, up to a cap beyond which it is cut with an ellipsis, its whole text then in
// the tooltip and the accessible name; a control's column keeps it whole. With onRowTap the
// rows also answer the keyboard (arrows, Home, End, Enter); the focusable body is named by the
// column headings.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QScrollArea;
class WebTableBody;

struct WebCol {
    QString label;
    int flex = 1;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

struct WebCell {
    enum class Kind : quint8 { Empty, Text, Badge, Widget };

    WebCell() = default;
    WebCell(QString text) : text(std::move(text)), kind(Kind::Text) {}

    // Text in `color` (the dark text colour when invalid).
    static WebCell plain(QString text, QColor color = {}, QFont::Weight weight = QFont::Normal);
    // Text in a font of its own (a code font).
    static WebCell inFont(QString text, QFont font, QColor color = {});
    // An icon-font glyph, read by a screen reader as `name`.
    static WebCell icon(char32_t glyph, QColor color, QString name, int pixelSize = 14);
    // The text followed, at the cell's end, by a small glyph that a screen reader reads as
    // `name`, or by a small badge.
    WebCell withGlyph(char32_t glyph, QColor color, QString name) &&;
    WebCell withBadge(QString text, QColor color) &&;
    static WebCell badge(QString text, QColor color, QColor textColor = Qt::white,
                         bool bordered = false);
    // Any widget; the table takes it over and deletes it with its row.
    static WebCell widget(QWidget *widget);
    // A widget made by `make` only when its row first shows, or when the keyboard, a screen
    // reader or cellWidget() reaches it; until then the row is laid out as if the cell held a
    // widget of `size`. The table takes the widget over and deletes it with its row. For row
    // controls of long lists: a list of thousands of rows makes widgets only for those seen.
    static WebCell lazyWidget(std::function<QWidget *()> make, QSize size);

    // A badge's text colour.
    QColor textColor() const;
    // A painted text's own font; none: the table's at `weight`.
    const QFont *font() const { return _extra && _extra->font ? &*_extra->font : nullptr; }
    // What a screen reader reads instead of the text (an icon's name).
    QString name() const { return _extra ? _extra->name : QString(); }
    // The mark after a painted text: a glyph (its name in markText) or a badge (its text).
    char32_t markGlyph() const { return _extra ? _extra->markGlyph : 0; }
    QString markText() const { return _extra ? _extra->markText : QString(); }
    QColor markColor() const { return _extra ? _extra->markColor : QColor(); }
    bool hasMark() const { return _extra && (_extra->markGlyph || !_extra->markText.isEmpty()); }
    // The widget, once given or made; guarded: the accessibility layer may ask for a cell after
    // its widget has gone.
    QWidget *content() const { return _extra ? _extra->content.data() : nullptr; }
    void setContent(QWidget *widget) { extra().content = widget; }
    // A lazily made widget: its maker (none once it has been called) and its size hint.
    bool hasMaker() const { return _extra && _extra->make; }
    const std::function<QWidget *()> &maker() const;
    std::function<QWidget *()> takeMaker();
    QSize lazySize() const { return _extra ? _extra->lazySize : QSize(); }

    QString text;
    // A painted text's colour or a badge's; invalid: the dark text colour.
    QColor color;

private:
    // What few cells have, made only for those that set it: a list of thousands of rows of
    // plain texts and badges holds none.
    struct Extra : QSharedData {
        std::optional<QFont> font;
        QString name;
        char32_t markGlyph = 0;
        QString markText;
        QColor markColor;
        QPointer<QWidget> content;
        std::function<QWidget *()> make;
        QSize lazySize;
        std::optional<QColor> textColor; // a badge's text colour that a QRgb does not hold
    };
    Extra &extra();

    QSharedDataPointer<Extra> _extra;
    QRgb _textRgb = 0xffffffff;

public:
    Kind kind = Kind::Empty;
    bool bordered = false;
    QFont::Weight weight = QFont::Normal;
};

using WebRow = QList<WebCell>;

// How a cell's content fits its column as laid out now.
struct WebCellFit {
    int lines = 1;         // lines of text; 1 for a badge or a control
    bool elided = false;   // cut with an ellipsis; the whole text is its tooltip and name
    bool clipped = false;  // a control or a text cut without an ellipsis
    bool valueCut = false; // a value (the cell's text or one of its lines) broken or elided
};

struct WebTableOptions {
    std::function<void(int row)> onRowTap;                  // none: rows do not react
    QString emptyText;                                      // empty: "Không có dữ liệu."
    std::function<std::optional<QColor>(int row)> rowColor; // none or no colour: the stripe
};

class WebTable : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFlexUnit = 110;
    static constexpr int kScrollBelow = 600;

    explicit WebTable(QList<WebCol> cols, QList<WebRow> rows = {}, WebTableOptions options = {},
                      QWidget *parent = nullptr);
    ~WebTable() override;

    void setRows(QList<WebRow> rows);
    int rowCount() const;
    const QList<WebCol> &columns() const;
    // The text of a painted cell, or of a label or button given as a widget cell.
    QString cellText(int row, int col) const;
    // A cell as given (a painted one's text, font and colour); none outside the rows.
    const WebCell *cellAt(int row, int col) const;
    // A lazily made widget cell makes its widget when asked for it.
    QWidget *cellWidget(int row, int col) const;
    // A value is a badge, or a text (painted or a label's) that reads as one: an amount, a date,
    // a code, an e-mail address, a status.
    WebCellFit cellFit(int row, int col) const;
    // A row's area in the table's own coordinates.
    QRect rowRect(int row) const;
    // The background a row has without the pointer over it; transparent for none.
    QColor rowBackground(int row) const;

    bool scrollsSideways() const;
    int contentWidth() const;
    QScrollArea *scrollArea() const { return _scroll; }
    QWidget *body() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class WebTableBody;
    int bodyWidthFor(int width) const;
    void relayout();

    QScrollArea *_scroll;
    WebTableBody *_body;
};
