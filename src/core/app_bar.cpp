/*
 * Builds the bar as a parentless widget, so the caller must place it in a layout or give it a
 * parent. The arrow and title are its children and go with it.
 */
#include "core/app_bar.h"

#include "core/app_theme.h"
#include "core/i18n.h"
#include "core/icons.h"

#include <QBoxLayout>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

QWidget *pushedPageBar(const QString &title, std::function<void()> onBack)
{
    auto *appBar = new QWidget;
    appBar->setObjectName(u"appBar"_s);
    // A plain child widget paints no background of its own; without this the brand colour set
    // below would not show.
    appBar->setAutoFillBackground(true);
    QPalette palette = appBar->palette();
    palette.setColor(QPalette::Window, AppColor::brand);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    appBar->setPalette(palette);
    auto *bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(8, 6, 16, 6);
    auto *back = new QToolButton;
    back->setObjectName(u"appBarBack"_s);
    back->setAutoRaise(true);
    back->setStyleSheet(u"QToolButton { background: transparent; border: none; padding: 6px; }"
                        " QToolButton:hover { background: rgba(255, 255, 255, 40); }"_s);
    back->setIcon(faIcon(Glyph::arrowLeft, Qt::white));
    back->setToolTip(t(u"admin.app.common.quay_lai"_s, u"Quay lại"_s));
    back->setAccessibleName(back->toolTip());
    // With the bar as context, the connection and the callback it holds end when the bar is
    // destroyed.
    QObject::connect(back, &QToolButton::clicked, appBar, std::move(onBack));
    bar->addWidget(back);
    auto *heading = new QLabel(title);
    heading->setObjectName(u"appBarTitle"_s);
    // A title holding markup is shown as typed, not rendered.
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(kitFont(18, QFont::Medium));
    bar->addWidget(heading, 1);
    return appBar;
}
