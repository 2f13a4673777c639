#pragma once

// Server text on one line, cut with an ellipsis to the width it gets; the whole text stays its
// text, tooltip and accessible name.
//
//   row.append(WebCell::widget(new ElidedLabel(fieldText(invite, "guest_email"))));

#include <QLabel>
#include <QString>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
