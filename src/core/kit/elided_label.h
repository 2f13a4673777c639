#pragma once

// Server text on one line (or on at most `lines` lines, broken between words), cut with an
// ellipsis when its space is too small; the whole text stays the label's text (for screen
// readers and for WebTable::cellText) and its tooltip.
//
//   row << WebCell::widget(new ElidedLabel(asStr(member(r, "notes")), {.lines = 2}));

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QStringList>

struct ElidedLabelOptions {
    QColor color; // the text colour when valid
    QFont::Weight weight = QFont::Normal;
    bool small = false; // 12 instead of the table's 14
    int lines = 1;
    // A value its list may cut (an e-mail address in a narrow column): it gives way to the
    // other columns, its whole text still the tooltip and the accessible name.
    bool mayCut = false;
};

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, ElidedLabelOptions options = {},
                         QWidget *parent = nullptr);

    // The text as painted at the current width, its lines joined by line feeds.
    QString shownText() const;
    // Some of the text is cut at the current width.
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return _lines > 1; }
    bool mayCut() const { return _mayCut; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList shownLines(int width, bool *elided = nullptr) const;

    int _lines;
    bool _mayCut;
};
