#pragma once

// What the documentation tabs share: their texts, plain-text labels of server text, a centred
// message, a tab's scrolling column and a text cut to a number of lines.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// t("admin.app." + key, fallback).
QString docText(const QString &key, const QString &fallback);

// A message centred in the tab, named `name`.
QWidget *docCentred(const QString &text, const QString &name);

// A tab's scrolling column; `column` receives its layout.
QWidget *docTabColumn(QVBoxLayout *&column);

// Plain text wrapped to the width and cut after `maxLines` lines with an ellipsis.
class DocElidedText : public QWidget {
public:
    DocElidedText(QString text, int maxLines, QFont font, QColor color);

    const QString &text() const { return _text; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The lines shown at `width`, the last one elided when the text goes on.
    QStringList linesAt(int width) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    int _maxLines;
    QFont _font;
    QColor _color;
};
