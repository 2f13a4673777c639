/*
 * Builds a row of push buttons over a thin line and keeps one of them marked as current. The
 * constructor makes the buttons once, and restyle then derives their look from _current alone. A
 * click passes through setCurrent before the callback runs, while calling setCurrent from code
 * changes the look without invoking the callback.
 */
#include "modules/pms/reports/page_tab_strip.h"

#include "core/kit/app_theme.h"
#include "core/kit/icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PageTabStrip::PageTabStrip(QList<PageTab> tabs, int current, std::function<void(int)> onChosen,
                           QWidget *parent)
    : QWidget(parent), _onChosen(std::move(onChosen)), _current(current)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins({});
    row->setSpacing(2);
    for (int i = 0; i < int(tabs.size()); ++i) {
        auto *button = new QPushButton(tabs.at(i).label);
        button->setObjectName(tabs.at(i).name);
        button->setAccessibleName(tabs.at(i).label);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::StrongFocus);
        // The index is captured by value, so it stays tied to this button. The strip is updated
        // first, so a callback that asks current() already gets the new tab. Clicking the current
        // tab again calls the callback too.
        connect(button, &QPushButton::clicked, this, [this, i] {
            setCurrent(i);
            if (_onChosen)
                _onChosen(i);
        });
        _buttons << button;
        _icons << tabs.at(i).icon;
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addLayout(row);
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(u"background: %1;"_s.arg(AppColor::border.name()));
    column->addWidget(line);
    restyle();
}

void PageTabStrip::setCurrent(int index)
{
    _current = index;
    restyle();
}

// An index outside the strip is ignored. The accessible name follows the text so that a screen
// reader announces the new label.
void PageTabStrip::setLabel(int index, const QString &label)
{
    if (index < 0 || index >= _buttons.size())
        return;
    _buttons.at(index)->setText(label);
    _buttons.at(index)->setAccessibleName(label);
}

void PageTabStrip::restyle()
{
    for (int i = 0; i < int(_buttons.size()); ++i) {
        const bool on = i == _current;
        QPushButton *b = _buttons.at(i);
        // A checkable button toggles itself when clicked, so the state is set again from _current;
        // otherwise a second click on the current tab would leave it unchecked.
        b->setCheckable(true);
        b->setChecked(on);
        const QColor colour = on ? argb(0xFF495057) : AppColor::primary;
        // An icon code of 0 means the tab has no icon.
        if (_icons.at(i))
            b->setIcon(faIcon(_icons.at(i), colour));
        b->setStyleSheet(
            on ? u"QPushButton { background: white; color: #495057; border: 1px solid %1; "
                 u"border-bottom: none; border-top-left-radius: 4px; border-top-right-radius: 4px;"
                 u" padding: 8px 14px; }"_s.arg(AppColor::border.name())
               : u"QPushButton { background: transparent; color: %1; border: none; "
                 u"padding: 8px 14px; } QPushButton:focus { text-decoration: underline; }"_s.arg(
                     AppColor::primary.name()));
    }
}
