/*
 * Passes the question on to confirmDialog, moving the by-value strings along, and returns its task
 * directly.
 */
#include "core/frames/question_dialog.h"

#include "core/frames/confirm_dialog.h"

QCoro::Task<bool> askYesNo(QWidget *context, QString title, QString message, QString yesLabel,
                           QString noLabel)
{
    return confirmDialog(context, std::move(title), std::move(message), std::move(yesLabel),
                         std::move(noLabel));
}
