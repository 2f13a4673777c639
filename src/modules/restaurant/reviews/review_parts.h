#pragma once

// The small pieces of the reviews page: the status words, the invitation state, the star row
// and text held to a few lines.
//
//   row << WebCell::widget(new ReviewStars(member(review, "overall_rating")));

#include <QColor>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

// "Đã duyệt", "Đã ẩn", or "Chờ duyệt" for any other status (the server's pending state).
QString reviewStatusLabel(const QString &status);
QColor reviewStatusColor(const QString &status);

// "Đã đánh giá", "Đã gửi mời" or "Chưa mời", the first that applies.
QString reviewInviteState(const boost::json::object &invite);

// Five amber stars, 14 px each, the first `filled()` of them solid and the rest outlined.
class ReviewStars : public QWidget {
    Q_OBJECT
public:
    explicit ReviewStars(const boost::json::value &rating, QWidget *parent = nullptr);

    int filled() const { return _filled; }
    // The stars a rating fills: asInt of it held within 0 and 5.
    static int filledFor(const boost::json::value &rating);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _filled;
};

// Server text wrapped onto at most `maxLines` lines, the last one cut with an ellipsis; the
// whole text is its accessible name and tooltip.
class ReviewClampedText : public QWidget {
    Q_OBJECT
public:
    ReviewClampedText(const QString &text, int maxLines, QWidget *parent = nullptr);

    const QString &fullText() const { return _text; }
    QStringList shownLines() const { return _linesFor(width()); }
    void setTextColor(const QColor &color);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList _linesFor(int width) const;

    QString _text;
    int _maxLines;
    QColor _color;
};
