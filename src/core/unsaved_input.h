#pragma once

// The forms of the window that hold input a person changed and has not saved, named by their
// titles: what a session that ends takes away, so that the sign-in screen can say so and the
// same user gets it back.
//
//   const QStringList lost = formsWithTypedText(pages);    // {"Tạo hóa đơn", "Quản lý giá"}
//   setProperty(kHoldsForm, true);                         // a form shown as a menu page
//
// Unsaved input is whatever a person changed: typed text, a check box, a chip or a drop-down
// changed by hand, and what a page or widget offers through HoldsUnsavedInput (the rates grid's
// pending cells). Every kind is read and put back through that one contract.

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class PageStack;
class QWidget;

// The dynamic property a page of the main window's content carries when it is a form (the
// tenant settings, the rates grid); dialogs and pushed pages count as forms without it.
inline constexpr char kHoldsForm[] = "holdsForm";

// What a widget holding unsaved input offers, beyond the kinds core knows itself (text fields,
// check boxes, chips, drop-downs changed by hand). A widget (or a page) that implements it and
// carries an object name is found inside a form, or is the form itself.
class HoldsUnsavedInput {
public:
    // Whether it holds input a person changed and has not saved.
    virtual bool holdsUnsavedInput() const = 0;
    // That input as text it takes back.
    virtual QString unsavedInput() const = 0;
    // Takes back what unsavedInput gave, counted as changed by hand again; false when it cannot.
    virtual bool putBackUnsavedInput(const QString &input) = 0;

protected:
    ~HoldsUnsavedInput() = default;
};

// Notes changes by hand of `w` from now on when it is a check box, a radio button, a chip or a
// drop-down (text fields keep their own mark): what it shows now counts as filled, and a click
// or a choice that leaves it otherwise counts as changed. The program calls it for every widget
// it shows; calling it again changes nothing.
void noteHandChanges(QWidget *w);

// Every dialog open over the window, every page pushed on `pages` and every page marked with
// kHoldsForm that holds unsaved input (a search box is no form); each named once, by its
// dialog's title or its page header's.
QStringList formsWithTypedText(const PageStack &pages);

// What one such form held: its object name (how it is known when it opens again), its title and
// each changed input's object name with what it held.
struct TypedForm {
    QString name;
    QString title;
    QList<std::pair<QString, QString>> fields;
};

// The unsaved input of the forms formsWithTypedText names, of those forms and inputs that carry
// an object name.
QList<TypedForm> typedInputOf(const PageStack &pages);

// Puts `input` back into `field` (what typedInputOf kept of it), counted as changed by hand;
// false for a widget that holds no such input or a read-only one.
bool putBackTyped(QWidget *field, const QString &input);
