#pragma once

// The controls that change the interface language. Both list AppI18n's languages in the
// server's order, call setLocale, and redraw at every change of AppI18n.
//
//   header->addWidget(new LanguageMenu(Qt::white));   // the dark top bars
//   column->addWidget(new LanguageDropdown);           // the sign-in screen

#include "core/base/async.h"
#include "core/base/i18n.h"

#include <QColor>
#include <QToolButton>
#include <QWidget>

class QComboBox;
class QLabel;
class QMenu;

// "Tiếng Việt (VI)": the display name and the code in upper case.
QString languageLabel(const AppLanguage &language);

// A language icon and a bordered dropdown. Choosing the current language does nothing.
class LanguageDropdown : public QWidget {
    Q_OBJECT
public:
    explicit LanguageDropdown(QWidget *parent = nullptr);
    ~LanguageDropdown() override;

private:
    void _redraw();
    void _choose(int index);
    QCoro::Task<> _switch(QString code);

    PageLifetime _life;
    QLabel *_icon;
    QComboBox *_combo;
};

// A button with a language icon and the current code, opening a menu of check items.
// Choosing any item, the current one included, downloads that language.
class LanguageMenu : public QToolButton {
    Q_OBJECT
public:
    explicit LanguageMenu(QColor foreground = Qt::white, QWidget *parent = nullptr);
    ~LanguageMenu() override;

private:
    void _redraw();
    void _syncChecks();
    void _open();
    QCoro::Task<> _pick(QString code);

    PageLifetime _life;
    QColor _foreground;
    QMenu *_menu;
};
