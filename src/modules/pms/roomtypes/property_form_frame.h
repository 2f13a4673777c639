#pragma once

// The layout the hotel module's property forms share: the pushed page's bar with its back
// arrow, the form's cards in a scrolling column, and "Lưu" / "Hủy" under them.
//
//   const PropertyFormButtons buttons = propertyFormButtons(this);
//   setUpPropertyForm(this, title, {card, buttons.row});

#include <QList>
#include <QString>

class FormPage;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class WebButton;

struct PropertyFormButtons {
    QWidget *row = nullptr;
    WebButton *save = nullptr;   // "saveButton"
    WebButton *cancel = nullptr; // "cancelButton"
};

// "Lưu" saves `page`, "Hủy" leaves it; both are the page's answer buttons.
PropertyFormButtons propertyFormButtons(FormPage *page);

// Lays `page` out: the bar (back leaves as "Hủy" does), then `parts` in a scroll.
void setUpPropertyForm(FormPage *page, const QString &title, QList<QWidget *> parts);

// A one-line field named `name`; `numeric` asks for a number keyboard.
QLineEdit *propertyLine(const QString &name, const QString &text = {}, bool numeric = false);
// A plain text field of `lines` lines named `name`; Tab moves on.
QPlainTextEdit *propertyLines(const QString &name, int lines, const QString &text = {});
