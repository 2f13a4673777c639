/*
 * Shows a button whose text and arrow follow one flag, whether the bar is hidden. A click only
 * calls the handler; the flag changes when the owner answers with setBarHidden(), and both that
 * call and a language change redraw the texts through _retranslate().
 */
#include "shell/quick_bar_toggle.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

using namespace Qt::StringLiterals;

QuickBarToggle::QuickBarToggle(std::function<void()> onToggle, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"quickbarToggleBand"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 2);
    // The stretch takes the free width and pushes the button to the right edge.
    row->addStretch(1);
    _button = new QToolButton;
    _button->setObjectName(u"quickbarToggle"_s);
    _button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _button->setIconSize(QSize(14, 14));
    _button->setAutoRaise(true);
    _button->setCursor(Qt::PointingHandCursor);
    _button->setFont(kitFont(11));
    _button->setStyleSheet(u"QToolButton { color: %1; border: none; padding: 2px 6px; }"
                           "QToolButton:hover { color: %2; }"_s.arg(AppColor::secondary.name(),
                                                                    AppColor::primary.name()));
    connect(_button, &QToolButton::clicked, this, [onToggle = std::move(onToggle)] {
        if (onToggle)
            onToggle();
    });
    row->addWidget(_button);
    connect(&AppI18n::instance(), &AppI18n::changed, this, &QuickBarToggle::_retranslate);
    // Sets the first text and icon, since the signal fires only on later changes.
    _retranslate();
}

void QuickBarToggle::setBarHidden(bool hidden)
{
    _hidden = hidden;
    _retranslate();
}

void QuickBarToggle::_retranslate()
{
    const QString text = _hidden ? t(u"admin.quickbar.show"_s, u"Hiện menu nhanh"_s)
                                 : t(u"admin.quickbar.hide"_s, u"Ẩn menu nhanh"_s);
    _button->setText(text);
    _button->setAccessibleName(text);
    // The arrow points to what a click will do: down while the bar is hidden, up while it is
    // shown.
    _button->setIcon(faIcon(_hidden ? Glyph::chevronDown : Glyph::chevronUp, AppColor::secondary));
}

void QuickBarToggle::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AppColor::page);
}
