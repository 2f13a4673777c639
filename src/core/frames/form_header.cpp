/*
 * Builds a coloured bar with a back button, a title that stretches and a row of actions, and turns
 * several keys into presses of the back button. Mouse, shortcuts and keys caught from the page all
 * end in a click on that one button, so the onBack callback is the single way out. The bar filters
 * events of two objects: its parent page, for keys the shortcuts missed, and its title label, for
 * the tooltip.
 */
#include "core/frames/form_header.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/icons.h"

#include <QBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QToolButton>
#include <QToolTip>

using namespace Qt::StringLiterals;

FormHeader::FormHeader(const QString &title, std::function<void()> onBack, QList<QWidget *> actions,
                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"appBar"_s);
    // A plain QWidget does not paint its palette's Window colour unless this is on.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppColor::brand);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    setPalette(palette);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    _back = barButton(Glyph::arrowLeft, t(u"admin.app.common.quay_lai"_s, u"Quay lại"_s),
                      std::move(onBack));
    _back->setObjectName(u"appBarBack"_s);
    // Window-wide while the header shows: a page pushed above hides it, a dialog is a window of
    // its own.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left),
          QKeySequence(Qt::Key_Back)}) {
        auto *shortcut = new QShortcut(keys, this);
        // Holding the key down must not press back repeatedly, which could leave more than one
        // page.
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, _back, &QToolButton::click);
    }

    _title = new ElidedLabel(title, {.weight = QFont::Medium}, this);
    _title->setObjectName(u"appBarTitle"_s);
    _title->setFont(kitFont(18, QFont::Medium));
    // Pages retitle it through the label as their record arrives: the tooltip follows the text
    // (the accessible name does already).
    _title->setToolTip({});
    // Lets eventFilter answer the label's tooltip request with the text of that moment.
    _title->installEventFilter(this);

    _row = new QHBoxLayout(this);
    _row->setContentsMargins(8, 6, 16, 6);
    _row->setSpacing(8);
    _row->addWidget(_back);
    // The stretch of 1 gives the title all spare width and pushes the actions to the right end.
    _row->addWidget(_title, 1);
    for (QWidget *a : actions)
        _row->addWidget(a);
}

QToolButton *FormHeader::barButton(char32_t glyph, const QString &tip,
                                   std::function<void()> onPress)
{
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    // An alpha of 40 out of 255 lays about 16 percent white over the bar, for the keyboard focus
    // as well as for hover.
    button->setStyleSheet(u"QToolButton { background: transparent; border: none; padding: 6px; }"
                          " QToolButton:hover, QToolButton:focus"
                          " { background: rgba(255, 255, 255, 40); }"_s);
    button->setIcon(faIcon(glyph, Qt::white));
    button->setIconSize(QSize(18, 18));
    button->setToolTip(tip);
    // The button shows only an icon, so a screen reader needs the name set here.
    button->setAccessibleName(tip);
    connect(button, &QToolButton::clicked, this, std::move(onPress));
    return button;
}

QToolButton *FormHeader::addIconAction(char32_t glyph, const QString &tip,
                                       std::function<void()> onPress)
{
    QToolButton *button = barButton(glyph, tip, std::move(onPress));
    addAction(button);
    return button;
}

void FormHeader::setTitle(const QString &title)
{
    _title->setText(title);
}

bool FormHeader::event(QEvent *event)
{
    // The page's own keys reach it while its window is not the active one yet (a dialog just
    // closed): those the shortcuts did not take arrive at the page.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        if (QWidget *page = parentWidget())
            page->installEventFilter(this);
    // Installing the same filter again only moves it to the front, so repeated Show events do not
    // double the handling. A former parent may keep the filter, but its keys fail the
    // parentWidget() test in eventFilter.
    return QWidget::event(event);
}

bool FormHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::KeyPress && isVisible()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeyCombination combo = key->keyCombination();
        // The whole combination must match: Alt+Left goes back, while plain Left or Ctrl+Escape
        // passes on to the page.
        if (!key->isAutoRepeat() &&
            (combo == QKeyCombination(Qt::Key_Escape) || combo == (Qt::ALT | Qt::Key_Left) ||
             combo == QKeyCombination(Qt::Key_Back))) {
            _back->click();
            return true;
        }
    }
    if (watched == _title && event->type() == QEvent::ToolTip) {
        // Shown by hand because the label's own tooltip is empty; a retitled page needs no second
        // update.
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), _title->text(), _title);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FormHeader::addAction(QWidget *action)
{
    _row->addWidget(action);
}
