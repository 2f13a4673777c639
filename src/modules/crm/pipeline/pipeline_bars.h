#pragma once

// The painted bars of the pipeline report and dashboard: a funnel bar (a rounded box of a fixed
// share of the width with its text centred in white) and a track with a coloured bar in it.
//
//   column->addWidget(new PipelineFunnelBar(u"Thắng: 3 (25%)"_s, green, 0.85));
//   column->addWidget(new PipelineTrack(0.5, stageColour, argb(0xFFF1F3F5), 10));

#include <QColor>
#include <QString>
#include <QWidget>

class PipelineFunnelBar : public QWidget {
    Q_OBJECT
public:
    PipelineFunnelBar(QString text, QColor color, double fraction, QWidget *parent = nullptr);

    const QString &text() const { return _text; }
    QColor color() const { return _color; }
    double fraction() const { return _fraction; }
    // The painted box in the widget's own coordinates.
    QRect barRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    QColor _color;
    double _fraction;
};

class PipelineTrack : public QWidget {
    Q_OBJECT
public:
    // `fraction` is held between 0 and 1.
    PipelineTrack(double fraction, QColor barColor, QColor trackColor, int height,
                  QWidget *parent = nullptr);

    double fraction() const { return _fraction; }
    QColor barColor() const { return _bar; }
    int barWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double _fraction;
    QColor _bar;
    QColor _track;
};
