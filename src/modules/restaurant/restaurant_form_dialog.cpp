/*
 * Gives small forms a common shell of heading, fields and a no/yes row, and turns its closing into
 * a bool that can be awaited. A caller creates the dialog, adds its fields and then awaits
 * `askForm`, which also arranges the deletion.
 */
#include "modules/restaurant/restaurant_form_dialog.h"

#include "core/app_theme.h"
#include "core/async.h"
#include "core/i18n.h"
#include "core/web_button.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

RestaurantFormDialog::RestaurantFormDialog(const QString &name, const QString &title,
                                           const QString &yesLabel, QWidget *context, int width)
    : ScrimDialog(name + u"Panel"_s, width, context ? context->window() : nullptr)
{
    setObjectName(name);
    setWindowTitle(title);
    setAccessibleName(title);
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    QLabel *heading = plainLabel(title, kitFont(18, QFont::Medium), panel());
    heading->setObjectName(u"formTitle"_s);
    column->addWidget(heading);
    // Fields get a layout of their own, so those added later still land above the buttons.
    _fields = new QVBoxLayout;
    _fields->setSpacing(12);
    column->addLayout(_fields);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 8, 0, 0);
    row->addStretch(1);
    QPushButton *no = textButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), panel());
    no->setObjectName(u"formNo"_s);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(no);
    auto *yes = new WebButton(yesLabel, [this] { accept(); });
    yes->setObjectName(u"formYes"_s);
    yes->setAccessibleName(yesLabel);
    row->addWidget(yes);
    column->addLayout(row);
}

void RestaurantFormDialog::addField(QWidget *field)
{
    _fields->addWidget(field);
}

QCoro::Task<bool> askForm(QPointer<RestaurantFormDialog> dialog)
{
    if (!dialog)
        co_return false;
    // The first field takes the keyboard once the dialog shows.
    QTimer::singleShot(0, dialog, [dialog] {
        // Hidden widgets and those that Tab cannot reach, such as labels, are skipped.
        for (QWidget *w : dialog->panel()->findChildren<QWidget *>()) {
            if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus();
                return;
            }
        }
    });
    const int result = co_await openAndWait(dialog);
    // The dialog can be destroyed during the wait, for instance with its parent window; that
    // counts as a no.
    if (!dialog)
        co_return false;
    // Deletion waits for the event loop, so the dialog is not destroyed in the middle of its own
    // signal handling.
    dialog->deleteLater();
    co_return result == QDialog::Accepted;
}
