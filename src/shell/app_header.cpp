/*
 * Builds a row of white controls on the brand colour and passes button clicks to the callbacks
 * given at construction. Its owner pushes state in through setters. The badge is a child of the
 * bell that no layout manages, so it is placed again whenever its text or the bell's size changes.
 * Tooltips and accessible names are set in one pass, at construction, on a change of language and
 * on a new unread count.
 */
#include "shell/app_header.h"

#include "core/base/i18n.h"
#include "core/desktop/language_menu.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "modules/pms/hotel_picker.h"
#include "modules/pms/hotel_selection.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Returned without a parent; adding the button to the header's row gives it one, and with that an
// owner.
QToolButton *whiteButton(const QString &name, char32_t glyph, int iconSize)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(faIcon(glyph, Qt::white));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        u"QToolButton { color: white; border: none; padding: 8px; font-size: 15px; }"
        "QToolButton:hover { background: rgba(255, 255, 255, 0.15);"
        " border-radius: 4px; }"_s);
    return button;
}

} // namespace

AppHeader::AppHeader(HotelSelection *selection, AppHeaderActions actions, QWidget *parent)
    : QWidget(parent), _actions(std::move(actions)), _selection(selection)
{
    setObjectName(u"appHeader"_s);
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(4);

    _menuButton = whiteButton(u"menuToggle"_s, Glyph::bars, 20);
    connect(_menuButton, &QToolButton::clicked, this, [this] {
        // An action may be left empty, and calling an empty std::function throws, so each click
        // handler tests its own first.
        if (_actions.toggleMenu)
            _actions.toggleMenu();
    });
    row->addWidget(_menuButton);
    row->addStretch(1);

    if (selection) {
        _picker = new HotelPicker(selection);
        row->addWidget(_picker);
    }
    row->addWidget(new LanguageMenu(Qt::white));

    _userName = new QLabel;
    _userName->setObjectName(u"userName"_s);
    // Keeps a name with angle brackets from being read as rich text.
    _userName->setTextFormat(Qt::PlainText);
    _userName->setFont(kitFont(15));
    _userName->setStyleSheet(u"color: white;"_s);
    row->addWidget(_userName);
    row->addSpacing(8);

    _bell = whiteButton(u"notificationBell"_s, Glyph::bell, 20);
    _badge = new QLabel(_bell);
    _badge->setObjectName(u"unreadBadge"_s);
    _badge->setAlignment(Qt::AlignCenter);
    _badge->setFont(kitFont(10, QFont::Bold));
    _badge->setStyleSheet(u"color: %1; background: white; border-radius: 8px;"
                          " padding: 0 4px;"_s.arg(AppColor::brand.name()));
    _badge->hide();
    // The layout sizes the bell only later; the filter then moves the badge to the final right
    // edge.
    _bell->installEventFilter(this);
    connect(_bell, &QToolButton::clicked, this, [this] {
        if (_actions.openNotifications)
            _actions.openNotifications();
    });
    row->addWidget(_bell);

    _logout = whiteButton(u"logoutButton"_s, Glyph::signOut, 18);
    _logout->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(_logout, &QToolButton::clicked, this, [this] {
        if (_actions.logout)
            _actions.logout();
    });
    row->addWidget(_logout);

    connect(&AppI18n::instance(), &AppI18n::changed, this, &AppHeader::_retranslate);
    // Needs the three buttons and the badge, so it must come after all of them are made.
    _retranslate();
    refreshPicker();
}

void AppHeader::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AppColor::brand);
}

void AppHeader::setUserName(const QString &name)
{
    _userName->setText(name);
}

// The text is set before _placeBadge, which measures it, and before _retranslate, which copies it
// into the bell's accessible name.
void AppHeader::setUnread(int count)
{
    _badge->setVisible(count > 0);
    _badge->setText(QString::number(count));
    _placeBadge();
    _retranslate();
}

void AppHeader::_placeBadge()
{
    _badge->adjustSize();
    const int width = std::max(_badge->width(), 16);
    // On a bell 40 wide, a badge of 22 starts at x = 40 - 22 - 1 = 17, one pixel short of the
    // right edge.
    _badge->setGeometry(_bell->width() - width - 1, 3, width, 16);
}

bool AppHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _bell && event->type() == QEvent::Resize)
        _placeBadge();
    return QWidget::eventFilter(watched, event);
}

void AppHeader::setNarrow(bool narrow)
{
    _narrow = narrow;
    _userName->setVisible(!narrow);
    _logout->setToolButtonStyle(narrow ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

void AppHeader::refreshPicker()
{
    if (_picker)
        _picker->setVisible(_selection && _selection->showPicker());
}

void AppHeader::_retranslate()
{
    const QString toggle = t(u"admin.app.shell.toggle_menu"_s, u"Thu gọn / mở rộng menu"_s);
    _menuButton->setToolTip(toggle);
    _menuButton->setAccessibleName(toggle);

    const QString bell = t(u"admin.app.notif.title"_s, u"Thông báo"_s);
    _bell->setToolTip(bell);
    // Unlike isVisible, isVisibleTo does not depend on the window being on screen, so the count is
    // in the name even before the first show.
    _bell->setAccessibleName(_badge->isVisibleTo(_bell) ? bell + u" ("_s + _badge->text() + u')'
                                                        : bell);

    const QString logout = t(u"admin.app.common.logout"_s, u"Đăng xuất"_s);
    _logout->setText(logout);
    _logout->setToolTip(logout);
    _logout->setAccessibleName(logout);
}
