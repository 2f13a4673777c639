#pragma once

// What keeps a person's typing safe in every form and dialog.
//
//   installFormGuards();                        // once, with the theme
//   setPrimaryButton(this, save);               // Enter saves, in a page or a dialog
//   showFieldError(_lastName, message);         // a refused check
//   _changes->watch(cards);                     // after the form is filled
//   if (_changes->dirty() && !co_await confirmDiscard(this)) co_return;

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

class QAbstractButton;
class QWidget;

// Puts the form rules on the whole program, once, and the keyboard's (core/a11y/keyboard_rules.h):
// a drop-down, spin or date box takes the wheel only while it has the focus.
void installFormGuards();

// Enter (or Return) that no input of `form` (a page or a dialog) takes for itself presses
// `primary` when it is enabled. A focused button takes Enter for itself, as it takes Space; a
// dialog hands the rule to its frame (SavingDialog::setPrimary).
void setPrimaryButton(QWidget *form, QAbstractButton *primary);

// A check refused the input: the field at fault takes the focus (scrolled into view) and the
// message shows as an error notice.
void showFieldError(QWidget *field, const QString &message);

// Asks whether a form's typed changes may be dropped; true to drop them.
QCoro::Task<bool> confirmDiscard(QWidget *context);

// Whether a person changed an input under the watched widgets since the form was filled.
class FormChanges : public QObject {
public:
    explicit FormChanges(QObject *parent = nullptr) : QObject(parent) {}

    // Every line, text, drop-down, spin, date and checkable input under `root`, and what a
    // widget offers as HoldsUnsavedInput (the rates cells).
    void watch(QWidget *root);
    bool dirty() const;
    void setDirty(bool dirty);

private:
    bool _dirty = false;
    QSet<QWidget *> _watched;
    QList<QWidget *> _offering;
};
