#pragma once

// Server text on one line, cut with an ellipsis when its space is too narrow; the whole text
// stays the label's text (for screen readers and for WebTable::cellText) and its tooltip.
//
//   row << WebCell::widget(new ElidedLabel(asStr(member(r, "notes")), {.small = true}));

#include <QColor>
#include <QFont>
#include <QLabel>

struct ElidedLabelOptions {
    QColor color; // the text colour when valid
    QFont::Weight weight = QFont::Normal;
    bool small = false; // 12 instead of the table's 14
};

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, ElidedLabelOptions options = {},
                         QWidget *parent = nullptr);

    // The text as painted at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
