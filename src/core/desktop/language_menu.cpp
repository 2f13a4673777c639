/*
 * Two controls share one path: a choice starts a coroutine that awaits AppI18n::setLocale, and a
 * failure shows a notice. What they display is taken from AppI18n in _redraw, which also runs on
 * its changed signal, so neither control keeps a current language of its own. A coroutine may
 * outlast its widget; it therefore takes a watch on _life before waiting and checks it before
 * touching the widget again.
 */
#include "core/desktop/language_menu.h"

#include "core/desktop/notices.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

QString languageText()
{
    return t(u"admin.app.common.language"_s, u"Ngôn ngữ"_s);
}

void showLanguageFailed(QWidget *context)
{
    showSnack(context,
              t(u"admin.app.common.language_failed"_s,
                u"Không đổi được ngôn ngữ (không kết nối được máy chủ)."_s),
              {.error = true});
}

// The thin rounded border around the dropdown, painted rather than styled: a style sheet here
// would put every widget of the sign-in screen through the slower style-sheet style.
class RoundedBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppColor::border, 1));
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen is centred on its path, so the half-pixel inset keeps the line sharp and
        // inside the widget: at a width of 100 the path runs from 0.5 to 99.5 and the ink covers 0
        // to 100.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

char32_t languageGlyph()
{
    return menuGlyph(u"language");
}

} // namespace

QString languageLabel(const AppLanguage &language)
{
    return language.name + u" ("_s + language.code.toUpper() + u')';
}

LanguageDropdown::LanguageDropdown(QWidget *parent)
    : QWidget(parent), _icon(new QLabel(this)), _combo(new QComboBox)
{
    setObjectName(u"languageDropdown"_s);
    _icon->setPixmap(faIcon(languageGlyph(), AppColor::secondary).pixmap(18, 18));

    auto *box = new RoundedBox(this);
    box->setObjectName(u"languageDropdownBox"_s);
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(6, 0, 2, 0);
    _combo->setParent(box);
    _combo->setObjectName(u"languageCombo"_s);
    _combo->setFrame(false);
    _combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    boxRow->addWidget(_combo);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(_icon);
    row->addWidget(box);

    // activated comes from the user's choice alone, not from index changes made in code, so a
    // redraw cannot start a switch.
    connect(_combo, &QComboBox::activated, this, &LanguageDropdown::_choose);
    connect(&AppI18n::instance(), &AppI18n::changed, this, &LanguageDropdown::_redraw);
    _redraw();
}

LanguageDropdown::~LanguageDropdown()
{
    _life.end();
}

void LanguageDropdown::_redraw()
{
    // Clearing and refilling move the current index, and listeners should not hear of those
    // passing states.
    const QSignalBlocker quiet(_combo);
    _combo->clear();
    const AppI18n &i18n = AppI18n::instance();
    // Stays -1 when the current locale is not in the list, and the dropdown then shows no
    // selection.
    int current = -1;
    for (const AppLanguage &language : i18n.languages()) {
        if (current < 0 && language.code == i18n.locale())
            current = _combo->count();
        // The code travels as item data, from which _choose reads it back; the label is for
        // display.
        _combo->addItem(languageLabel(language), language.code);
    }
    _combo->setCurrentIndex(current);
    _combo->setAccessibleName(languageText());
    _combo->setToolTip(languageText());
}

void LanguageDropdown::_choose(int index)
{
    const QString code = _combo->itemData(index).toString();
    if (code == AppI18n::instance().locale())
        return;
    runDetached(_switch(code), {}, &_life);
}

QCoro::Task<> LanguageDropdown::_switch(QString code)
{
    auto alive = _life.watch();
    const bool switched = co_await AppI18n::instance().setLocale(code);
    // The order matters: once the widget is gone no member may be used. After a successful switch
    // there is nothing left to do here.
    if (alive.expired() || switched)
        co_return;
    _redraw(); // the dropdown shows the language that stayed
    showLanguageFailed(this);
}

LanguageMenu::LanguageMenu(QColor foreground, QWidget *parent)
    : QToolButton(parent), _foreground(std::move(foreground)), _menu(new QMenu(this))
{
    // Its menu before anything else: the accessibility layer may build the button's interface
    // as soon as its text is set, and a reader finds the open entries below the button.
    setMenu(_menu);
    setObjectName(u"languageMenu"_s);
    _menu->setObjectName(u"languageMenuPopup"_s);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIcon(faIcon(languageGlyph(), _foreground));
    setIconSize(QSize(16, 16));
    setCursor(Qt::PointingHandCursor);
    // The hover tint is the text colour at alpha 40, written with its alpha: white becomes
    // #28ffffff.
    QColor hover = _foreground;
    hover.setAlpha(40);
    setStyleSheet(u"QToolButton { color: %1; background: transparent; border: none;"
                  " padding: 4px 8px; font-weight: 600; }"
                  " QToolButton:hover { background: %2; border-radius: 6px; }"
                  " QToolButton::menu-indicator { image: none; width: 0px; }"_s.arg(
                      _foreground.name(QColor::HexArgb), hover.name(QColor::HexArgb)));

    // In the default popup mode a tool button's menu opens on a held press, so a plain click needs
    // _open.
    connect(this, &QToolButton::clicked, this, &LanguageMenu::_open);
    connect(&AppI18n::instance(), &AppI18n::changed, this, &LanguageMenu::_redraw);
    _redraw();
}

LanguageMenu::~LanguageMenu()
{
    _life.end();
}

void LanguageMenu::_redraw()
{
    const AppI18n &i18n = AppI18n::instance();
    setText(i18n.locale().toUpper());
    setToolTip(languageText());
    setAccessibleName(languageText());

    // Deletes the old actions, which the menu owns, and their connections with them.
    _menu->clear();
    for (const AppLanguage &language : i18n.languages()) {
        QAction *action = _menu->addAction(languageLabel(language));
        action->setCheckable(true);
        action->setData(language.code);
        // Copied, because the handler runs long after the loop's reference has ended.
        const QString code = language.code;
        connect(action, &QAction::triggered, this, [this, code] {
            // A check item toggles itself before triggered is emitted. With EN current and VI
            // clicked both would be ticked; this leaves the tick on EN alone.
            _syncChecks(); // the mark moves only when the language did
            runDetached(_pick(code), {}, &_life);
        });
    }
    _syncChecks();
}

void LanguageMenu::_syncChecks()
{
    const QString &current = AppI18n::instance().locale();
    for (QAction *action : _menu->actions())
        action->setChecked(action->data().toString() == current);
}

// Opens the menu under the button's lower left corner and highlights the ticked entry, so the
// arrow keys start from the current language. The highlight is set after popup(), which returns at
// once.
void LanguageMenu::_open()
{
    QAction *current = nullptr;
    for (QAction *action : _menu->actions()) {
        if (action->isChecked()) {
            current = action;
            break;
        }
    }
    _menu->popup(mapToGlobal(QPoint(0, height())));
    if (current)
        _menu->setActiveAction(current);
}

QCoro::Task<> LanguageMenu::_pick(QString code)
{
    auto alive = _life.watch();
    const bool switched = co_await AppI18n::instance().setLocale(code);
    // A failure needs no redraw here: the click handler has already put the ticks back.
    if (alive.expired() || switched)
        co_return;
    showLanguageFailed(this);
}
