#pragma once

// The forms of the window that hold input a person changed and has not saved, named by their
// titles: what a session that ends takes away, so that the sign-in screen can say so and the
// same user gets it back.
//
//   const QStringList lost = formsWithTypedText(pages);    // {"Tạo hóa đơn", "Quản lý giá"}
//   setProperty(kHoldsForm, true);                         // a form shown as a menu page
//
// Unsaved input is whatever a person changed: typed text, a check box, a chip or any other
// checkable button, a drop-down changed by hand, and what a page or widget offers through
// HoldsUnsavedInput (the rates grid's pending cells). Every kind is read and put back through
// that one contract.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

class PageStack;
class QLineEdit;
class QWidget;

// The dynamic property a page of the main window's content carries when it is a form (the
// tenant settings, the rates grid); dialogs and pushed pages count as forms without it.
inline constexpr char kHoldsForm[] = "holdsForm";

// What a widget holding unsaved input offers, beyond the kinds core knows itself (text fields,
// checkable buttons, drop-downs changed by hand). A widget (or a page) that implements it and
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

// Notes changes by hand of `w` from now on when it is a checkable button (isCheckableInput) or a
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

// Whether `w` is a choice a person switches on and off: a check box, a radio button, a chip or
// any other checkable button.
bool isCheckableInput(const QWidget *w);

// What each input of a page form held as last loaded, so that a reload after a write refills an
// input only when the person has not changed it since, or when the reload shows what they typed
// as saved; what was typed and is not shown as saved stays as typed.
//
//   _loaded.refill(u"whatsapp_number"_s, _form.texts[key], asStr(v));   // in the page's fill
//   _loaded.refill(u"emails"_s, _recipients, asStr(member(s, "emails")));
//   _loaded.saved(u"emails"_s, sentEmails);                           // after a write succeeded
class LoadedInput {
public:
    // Whether an input under `key` that holds `current` keeps it when an answer brings `loaded`:
    // only when it was changed since the last load and `loaded` is not what it holds. `loaded`
    // counts as last loaded from now on.
    bool keeps(const QString &key, const QVariant &current, const QVariant &loaded);
    // `input` takes `loaded` unless it keeps what it holds.
    template<typename T>
    void refill(const QString &key, T &input, const T &loaded)
    {
        if (!keeps(key, QVariant::fromValue(input), QVariant::fromValue(loaded)))
            input = loaded;
    }
    // The same for a line, by its text.
    void refill(const QString &key, QLineEdit *line, const QString &loaded);
    // A write that succeeded stored `sent` under `key`: an input still holding it takes what the
    // next answer brings.
    void saved(const QString &key, const QVariant &sent) { _loaded.insert(key, sent); }
    // The same for each input of a form, by key.
    void saved(const QHash<QString, QVariant> &sent) { _loaded.insert(sent); }
    // What `key` held as last loaded; null before its first load.
    QVariant loaded(const QString &key) const { return _loaded.value(key); }
    // Forgets what was loaded (another record is shown): the next answer refills everything.
    void clear() { _loaded.clear(); }

private:
    QHash<QString, QVariant> _loaded;
};
