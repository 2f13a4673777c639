#pragma once

// One row of the whole-program dialog table (every_dialog_test) and what rows of every area
// share to fill a form as a person does. Each area keeps its rows in dialog_rows_<area>.h.

#include "program_fixture.h"
#include "support/type_keys.h"
#include "support/widget_driver.h"

#include "core/frames/saving_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <vector>

namespace programtest {

using namespace Qt::StringLiterals;

struct DialogRow {
    const char *name;
    // The dialog's object name.
    QString dialog;
    // Scripts what the dialog loads, then opens it.
    std::function<void(Program &)> open;
    // Types what its fixture says, as a person does; the focus ends in a one-line field.
    std::function<void(QDialog *)> fill;
    QByteArray method;
    QString path;
    // What the write answers.
    json::object answer = {{"id", 41}};
    // A picker: an entry takes the focus, Enter on it picks, and there is nothing typed to lose,
    // so Escape closes it without a question.
    bool picker = false;
    // A tool that stays open after its write, showing what the write changed.
    bool staysOpen = false;
    // The write changes a record in place, as a PUT or a PATCH does: after an answer lost once the
    // write went out the form stays with its primary button off. Any other write creates or acts
    // once, and its dialog closes then.
    bool editsInPlace = false;
    // The page that opens it shows nothing the write changes (an import into another screen, a
    // mail sent), so it has nothing to load again afterwards.
    bool openerShowsNoChange = false;
};

// Types `text` into the line named `name`, replacing what it held.
inline void typeIn(QDialog *dialog, const QString &name, const QString &text)
{
    QLineEdit *line = nullptr;
    QTRY_VERIFY2((line = dialog->findChild<QLineEdit *>(name)) && line->isVisible(),
                 qPrintable(name));
    line->setFocus();
    line->selectAll();
    typeKeys(line, text);
}

inline void chooseIn(QDialog *dialog, const QString &name, const QString &label)
{
    QComboBox *box = nullptr;
    QTRY_VERIFY2((box = dialog->findChild<QComboBox *>(name)), qPrintable(name));
    chooseText(box, name, label);
}

// Picks `name` in the record picker the field `field` opens.
inline void pickRecord(QDialog *dialog, const QString &field, const QString &name)
{
    QLineEdit *line = nullptr;
    QTRY_VERIFY((line = dialog->findChild<QLineEdit *>(field)));
    QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
    const auto shownPicker = [] {
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == u"recordPicker"_s && w->isVisible())
                return w;
        return static_cast<QWidget *>(nullptr);
    };
    QWidget *picker = nullptr;
    QTRY_VERIFY((picker = shownPicker()));
    QAbstractButton *row = nullptr;
    QTRY_VERIFY([&] {
        for (QAbstractButton *b : picker->findChildren<QAbstractButton *>(u"pickerRow"_s))
            if (b->isVisible() && b->text() == name)
                row = b;
        return row != nullptr;
    }());
    pressButton(row, u"pickerRow"_s);
    QTRY_COMPARE(line->text(), name);
    // The picker has gone: its form takes the keyboard again.
    dialog->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() == dialog->window());
}

// Types `text` into the multi-line field `name`, where Enter makes a new line, then moves on
// with Tab, as a person does, to the dialog's primary action, where Enter presses it.
inline void typeNoteThenTab(QDialog *dialog, const QString &name, const QString &text)
{
    QPlainTextEdit *field = nullptr;
    QTRY_VERIFY2((field = dialog->findChild<QPlainTextEdit *>(name)) && field->isVisible(),
                 qPrintable(name));
    field->setFocus();
    typeKeys(field, text);
    QAbstractButton *primary = qobject_cast<SavingDialog *>(dialog)->primaryButton();
    for (int i = 0; i < 8 && QApplication::focusWidget() != primary; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), primary);
}

// Moves the focus with Tab to the picker entry `name`, as a person does.
inline void tabToEntry(QDialog *dialog, const QString &name)
{
    for (int i = 0;
         i < 10 && QApplication::focusWidget() && QApplication::focusWidget()->objectName() != name;
         ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus && dialog->isAncestorOf(focus) && focus->objectName() == name, qPrintable(name));
}

} // namespace programtest
