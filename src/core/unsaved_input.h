#pragma once

// The forms of the window that hold text a person typed and has not saved, named by their
// titles: what a session that ends takes away, so that the sign-in screen can say so.
//
//   const QStringList lost = formsWithTypedText(pages);    // {"Tạo hóa đơn", "Sửa đặt phòng"}
//   setProperty(kHoldsForm, true);                         // a form shown as a menu page

#include <QList>
#include <QStringList>
#include <utility>

class PageStack;
class QWidget;

// The dynamic property a page of the main window's content carries when it is a form (the
// tenant settings); dialogs and pushed pages count as forms without it.
inline constexpr char kHoldsForm[] = "holdsForm";

// Every dialog open over the window, every page pushed on `pages` and every page marked with
// kHoldsForm in which a line or text input was edited by hand since it was filled (a search box
// is no form); each named once, by its dialog's title or its page header's.
QStringList formsWithTypedText(const PageStack &pages);

// What one such form held as typed: its object name (how it is known when it opens again), its
// title and each typed field's object name with its text.
struct TypedForm {
    QString name;
    QString title;
    QList<std::pair<QString, QString>> fields;
};

// The typed input of the forms formsWithTypedText names, of those forms and fields that carry an
// object name.
QList<TypedForm> typedInputOf(const PageStack &pages);

// Puts `text` back into the line or text input `field`, counted as typed by hand; false for any
// other widget or a read-only one.
bool putBackTyped(QWidget *field, const QString &text);
