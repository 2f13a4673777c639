#pragma once

// A small coloured label: a status, a count, a tag.
//
//   row->addWidget(new WebBadge(asStr(member(b, "status_label")), AppColor::success));
//   new WebBadge(u"Nháp"_s, QColor(Qt::white), AppColor::text, true);   // light, outlined
//
// Tables paint many of them without widgets through paintBadge / badgeSize.

#include <QColor>
#include <QLabel>
#include <QString>

class QPainter;

struct BadgeStyle {
    QColor color;
    QColor textColor = Qt::white;
    bool bordered = false;
};

QSize badgeSize(const QString &text);
// Paints the badge at the top left of `rect`, its text elided to the rect's width.
void paintBadge(QPainter &painter, const QRect &rect, const QString &text, const BadgeStyle &style);

class WebBadge : public QLabel {
    Q_OBJECT
public:
    WebBadge(const QString &text, QColor color, QColor textColor = Qt::white, bool bordered = false,
             QWidget *parent = nullptr);

    const BadgeStyle &badgeStyle() const { return _style; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BadgeStyle _style;
};
