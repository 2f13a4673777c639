#pragma once

// A painted horizontal bar filled to a share of its width: the progress of a project or a goal,
// the share of an answer, a category's part of the largest. The share is kept within 0 … 1.
//
//   auto *bar = new CrmProgressBar(percent / 100.0, {.height = 14, .radius = 4,
//                                                    .fill = QColor(0xFF914D)});

#include "core/kit/app_theme.h"

#include <QColor>
#include <QWidget>

struct CrmProgressBarStyle {
    int height = 6;
    qreal radius = 3;
    QColor track = AppColor::border;
    QColor fill = AppColor::primary;
    int width = 0; // 0: takes the width it is given
};

class CrmProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit CrmProgressBar(qreal share, CrmProgressBarStyle style = {}, QWidget *parent = nullptr);

    // The share as drawn, within 0 … 1.
    qreal share() const { return _share; }
    const CrmProgressBarStyle &barStyle() const { return _style; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal _share;
    CrmProgressBarStyle _style;
};

// The share a percentage fills: percent / 100, empty at 0 or below, full above 100.
qreal crmPercentShare(qint64 percent);
