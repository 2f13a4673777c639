/*
 * Puts a yes/no question in a ConfirmDialog relabelled with the caller's words, and resumes the
 * caller with the answer.
 */
#include "core/question_dialog.h"

#include "core/async.h"
#include "core/confirm_dialog.h"
#include "core/web_button.h"

#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

QCoro::Task<bool> askYesNo(QWidget *context, QString title, QString message, QString yesLabel,
                           QString noLabel)
{
    QWidget *window = context ? context->window() : nullptr;
    // The QPointer turns null if the dialog is destroyed during the wait, for instance along with
    // its parent window, so the deletion below checks it.
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(title, message, window);
    if (auto *yes = dialog->findChild<WebButton *>(u"confirmYes"_s)) {
        yes->setLabel(yesLabel);
        yes->setAccessibleName(yesLabel);
    }
    if (auto *no = dialog->findChild<QPushButton *>(u"confirmNo"_s)) {
        no->setText(noLabel);
        no->setAccessibleName(noLabel);
    }
    const int result = co_await openAndWait(dialog);
    if (dialog)
        dialog->deleteLater();
    co_return result == QDialog::Accepted;
}
