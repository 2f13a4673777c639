/*
 * Builds a yes/no question as a card inside a dimmed dialog and turns its end into a bool for the
 * awaiting caller. The two buttons end the dialog through accept and reject, and the coroutine at
 * the end creates the dialog over the caller's window and waits for that result.
 */
#include "core/frames/confirm_dialog.h"

#include "core/base/i18n.h"
#include "core/frames/owned_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_button.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int panelWidth = 400;

} // namespace

ConfirmDialog::ConfirmDialog(const QString &title, const QString &message, QWidget *parent,
                             const QString &yesLabel, const QString &noLabel)
    : ScrimDialog(u"confirmPanel"_s, panelWidth, parent)
{
    setObjectName(u"confirmDialog"_s);
    setWindowTitle(title);
    setAccessibleName(title);
    // The question is also set as the dialog's accessible description, so assistive tools can give
    // it together with the title.
    setAccessibleDescription(message);

    QFrame *card = panel();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);

    auto *heading = plainLabel(title, kitFont(18, QFont::Medium), card);
    heading->setObjectName(u"confirmTitle"_s);
    column->addWidget(heading);
    auto *text = plainLabel(message, kitFont(14), card);
    text->setObjectName(u"confirmMessage"_s);
    column->addWidget(text);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);

    // An empty label, the default of both parameters, selects the translated standard word.
    const QString noText = noLabel.isEmpty() ? t(u"admin.app.common.no"_s, u"Không"_s) : noLabel;
    QPushButton *no = textButton(noText, card);
    no->setObjectName(u"confirmNo"_s);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(no);

    const QString yesText =
        yesLabel.isEmpty() ? t(u"admin.app.common.yes"_s, u"Đồng ý"_s) : yesLabel;
    auto *yes = new WebButton(yesText, [this] { accept(); });
    yes->setObjectName(u"confirmYes"_s);
    yes->setAccessibleName(yes->label());
    buttons->addWidget(yes);
    // Adding the row to the card's layout also gives the yes button its parent, as it was created
    // without one.
    column->addLayout(buttons);

    // Enter on the first focus answers no: many questions guard what cannot be undone. A
    // question has no primary action of its own: Enter presses the focused answer.
    setAnswerButtons(nullptr, no, Dropping::silent);
    no->setDefault(true);
    no->setFocus();
    // Both buttons must already be in the same window for a tab order to be set, so this has to
    // follow the layout step above.
    setTabOrder(no, yes);
}

QCoro::Task<bool> confirmDialog(QWidget *context, QString title, QString message, QString yesLabel,
                                QString noLabel)
{
    // `context` may be null, which leaves the dialog without a parent. It is read only before the
    // wait and not touched afterwards, so it may go while the question is open.
    QWidget *window = context ? context->window() : nullptr;
    co_return co_await openOwnedDialog(
        new ConfirmDialog(title, message, window, yesLabel, noLabel));
}
