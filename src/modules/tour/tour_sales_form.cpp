/*
 * Carries the save cycle of a form dialog. The save button starts the dialog frame's save, which
 * runs the callback set in the constructor: it clears the message line and hands over to the
 * subclass's `save`. That leaves through `refuse` when a check fails, or awaits `submit` for the
 * write, and messages come back through `_showMessage`. A subclass must call `layOut` once its
 * fields exist, since the message line and buttons have no place in the dialog before that.
 */
#include "modules/tour/tour_sales_form.h"

#include "core/base/api_failures.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_button.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TourSalesForm::TourSalesForm(const QString &name, const QString &prefix, const QString &title,
                             QWidget *parent)
    : SavingDialog(parent), _message(tourMessageLine(prefix + u"Message"_s))
{
    setObjectName(name);
    setWindowTitle(title);
    _cancel = new WebButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), [this] { reject(); },
                            {.color = AppColor::secondary, .outlined = true});
    _cancel->setObjectName(prefix + u"Cancel"_s);
    // The qualified call matters: a plain `save()` would run the subclass's checks and write
    // directly, past the frame.
    _saveButton =
        new WebButton(t(u"admin.app.common.luu"_s, u"Lưu"_s), [this] { SavingDialog::save(); });
    _saveButton->setObjectName(prefix + u"Save"_s);
    SavingDialog::setSave(
        [this] {
            // Clears the last attempt's message before the new checks run.
            setTourMessage(_message, {});
            return save();
        },
        [this](const QString &message) { _showMessage(message); });
}

TourSalesForm::~TourSalesForm()
{
    // Ended while the members and the base dialog still exist; they are destroyed after this body.
    _life.end();
}

void TourSalesForm::layOut(QWidget *content, QVBoxLayout *column, int width, int height,
                           QList<QWidget *> order)
{
    column->addWidget(_message);
    column->addStretch(1);
    layOutTourForm(this, content, width, height, _cancel, _saveButton);
    order << _cancel << _saveButton;
    // Links neighbours pairwise, so fields A and B give A, B, cancel, save. This follows
    // `layOutTourForm` because Qt can only order widgets that share a window.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    if (!order.isEmpty())
        order.first()->setFocus();
}

void TourSalesForm::refuse(const QString &message, QWidget *field)
{
    // Focus moves before the throw, which ends the call. A local check uses the same exception
    // type as a failed request, so both can be reported alike.
    if (field)
        field->setFocus();
    throw ApiException(message);
}

// The line stands under the last field: scrolled into view once it is laid out.
void TourSalesForm::_showMessage(const QString &message)
{
    setTourMessage(_message, message);
    if (message.isEmpty())
        return;
    // With `this` as context, the call is dropped if the form is destroyed before the event loop
    // reaches it.
    QTimer::singleShot(0, this, [this] {
        if (auto *scroll = findChild<QScrollArea *>())
            scroll->ensureWidgetVisible(_message);
    });
}

QCoro::Task<> TourSalesForm::submit(Write write)
{
    // The coroutine keeps `write` and its captures alive until the request ends; the answer is
    // discarded and exceptions pass on to the caller.
    co_await write();
}

QCoro::Task<> TourSalesForm::submitBody(BodyWrite action, json::object body)
{
    if (!action)
        throw ApiException(QString()); // nothing to send it to: the form stays
    // Captures copies, so the write does not depend on this function's parameters.
    const Write write = [action, body] { return action(body); };
    co_await submit(write);
}

void TourSalesForm::savingChanged(bool saving)
{
    // Cancel is off while a write runs, and comes back when saving ends either way.
    _cancel->setEnabled(!saving);
    _saveButton->setBusy(saving);
}
