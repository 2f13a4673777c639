#pragma once

// The small money dialogs of the sales pages (a payment, a credit applied to an invoice), on the
// dialog frame: a bold title, the fields, then "Hủy" ("<name>Cancel") and the yes button
// ("<name>Save"), which runs the dialog's save while it stays open; a refusal shows inside it
// with everything typed kept, and only a save that succeeded closes it with yes.
//
//   auto *dialog = new SalesMoneyDialog(u"creditDialog"_s, title, this);
//   dialog->addField(formField(label, amount));
//   dialog->finish(yesLabel);
//   dialog->setSave([=] { return answerNotNeeded(repo->applyCredit(...)); });
//   const DialogEnd end = co_await openSavingDialog(dialog);   // deleted afterwards
//   if (end.changedServer()) ...                   // also after one that may have been done

#include "core/base/async.h"
#include "core/frames/saving_dialog.h"

#include <QString>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

class SalesMoneyDialog : public SavingDialog {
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
