#pragma once

// The small money dialogs of the sales pages (a payment, a credit applied to an invoice): a
// bold title, the fields, then "Hủy" ("<name>Cancel") and the yes button ("<name>Save"). It
// only asks; the caller sends what was typed once it closed with yes.
//
//   auto *dialog = new SalesMoneyDialog(u"creditDialog"_s, title, this);
//   QPointer<SalesMoneyDialog> guard(dialog);
//   dialog->addField(formField(label, amount));
//   dialog->finish(yesLabel);
//   if (co_await salesMoneyDialogYes(guard)) ...   // then guard->deleteLater()

#include "core/async.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

class SalesMoneyDialog : public QDialog {
    Q_OBJECT
public:
    SalesMoneyDialog(const QString &name, const QString &title, QWidget *parent);
    ~SalesMoneyDialog() override;

    void addField(QWidget *field);
    void finish(const QString &yesLabel);

    PageLifetime _life;

private:
    QVBoxLayout *_column;
};

// Waits for `dialog`; true when it closed with yes and still stands.
QCoro::Task<bool> salesMoneyDialogYes(QPointer<SalesMoneyDialog> dialog);
