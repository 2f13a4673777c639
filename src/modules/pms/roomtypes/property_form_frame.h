#pragma once

// The frame the hotel module's property forms share: the pushed page's bar with its back
// arrow, the form's cards in a scrolling column, and "Lưu" / "Hủy" under them.
//
//   auto buttons = propertyFormButtons([this] { _startSave(); }, [this] { closePage(this, false);
//   }); setUpPropertyForm(this, title, {card, buttons.row}); buttons.setSaving(true);

#include <QList>
#include <QString>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QWidget;
class WebButton;

struct PropertyFormButtons {
    QWidget *row = nullptr;
    WebButton *save = nullptr;   // "saveButton"
    WebButton *cancel = nullptr; // "cancelButton"

    // Both disabled while saving, the save button reading "Đang lưu…".
    void setSaving(bool saving) const;
};

PropertyFormButtons propertyFormButtons(std::function<void()> onSave,
                                        std::function<void()> onCancel);

// Lays `page` out: the bar (back closes the page with no result), then `parts` in a scroll.
void setUpPropertyForm(QWidget *page, const QString &title, QList<QWidget *> parts);

// A one-line field named `name`; `numeric` asks for a number keyboard.
QLineEdit *propertyLine(const QString &name, const QString &text = {}, bool numeric = false);
// A plain text field of `lines` lines named `name`; Tab moves on.
QPlainTextEdit *propertyLines(const QString &name, int lines, const QString &text = {});
