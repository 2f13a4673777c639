#pragma once

// The restaurant pages' modal forms (settle, discount, refund, cancel, shifts, day close): a
// title, the fields one under the other, "Hủy" ("formNo") and a filled yes button ("formYes").
// A click beside the card, Escape or "Hủy" give no yes.
//
//   QPointer dialog = new RestaurantFormDialog(u"refundDialog"_s, title, yesLabel, this);
//   dialog->addField(formField(label, amountEdit, {.required = true}));
//   if (!co_await askForm(dialog) || alive.expired()) co_return;
//   const double amount = restaurantAmount(amountEdit->text());   // read before returning

#include "core/scrim_dialog.h"

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

class RestaurantFormDialog : public ScrimDialog {
    Q_OBJECT
public:
    // `context` is any widget of the window the dialog covers.
    RestaurantFormDialog(const QString &name, const QString &title, const QString &yesLabel,
                         QWidget *context, int width = 420);

    // Puts `field` under the ones before it, above the buttons.
    void addField(QWidget *field);

private:
    QVBoxLayout *_fields;
};

// Opens the dialog without a nested event loop and yields whether its yes button closed it.
// The dialog is deleted later, so its fields can still be read right after the wait.
QCoro::Task<bool> askForm(QPointer<RestaurantFormDialog> dialog);
