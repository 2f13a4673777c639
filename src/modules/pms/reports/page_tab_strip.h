#pragma once

// The tab strip of the reports and reviews pages: the current tab white with a grey border and
// rounded top corners in dark grey, the others flat in blue, over a thin grey line.

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;

struct PageTab {
    QString name; // object name of its button
    QString label;
    char32_t icon = 0;
};

class PageTabStrip : public QWidget {
    Q_OBJECT
public:
    PageTabStrip(QList<PageTab> tabs, int current, std::function<void(int)> onChosen,
                 QWidget *parent = nullptr);
    void setCurrent(int index);
    void setLabel(int index, const QString &label);
    int current() const { return _current; }

private:
    void restyle();

    QList<QPushButton *> _buttons;
    QList<char32_t> _icons;
    std::function<void(int)> _onChosen;
    int _current;
};
