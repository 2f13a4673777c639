/*
 * Runs the date and client pickers as detached coroutines and carries the server's answer to
 * whoever opened the form. Both pickers share _picking, so while one is open a tap on either kind
 * of field does nothing. After its wait each coroutine checks _life before touching a member,
 * because the form may be gone by then.
 */
#include "modules/crm/sales/sales_form.h"

#include "core/base/json_utils.h"
#include "core/kit/icons.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/sales/sales_pickers.h"

#include <QLineEdit>

SalesForm::SalesForm(CrmRepository &repo, QWidget *parent) : CrmFormDialog(parent), _repo(&repo) {}

void SalesForm::makeDateField(QLineEdit *field)
{
    field->setReadOnly(true);
    // The QPointer turns null if the field is deleted, so it is tested at the tap and again after
    // the picker closes.
    QPointer<QLineEdit> target(field);
    crmTapField(field, Glyph::calendar, [this, target] {
        if (target && !_picking)
            runDetached(_pickDate(target), {}, &_life);
    });
}

void SalesForm::makeClientBox(QLineEdit *box, QString title)
{
    _clientBox = box;
    box->setReadOnly(true);
    crmTapField(box, Glyph::magnifyingGlass, [this, title] {
        if (!_picking)
            runDetached(_pickClient(title), {}, &_life);
    });
}

void SalesForm::setClient(qint64 id, const QString &name)
{
    _clientId = id;
    if (_clientBox)
        _clientBox->setText(name);
}

QCoro::Task<> SalesForm::_pickDate(QPointer<QLineEdit> field)
{
    auto alive = _life.watch();
    _picking = true;
    const QString current = field->text();
    const std::optional<QDate> day = co_await pickSalesDate(this, current);
    if (alive.expired())
        co_return;
    _picking = false;
    // Closing the picker without a day leaves the old text in place.
    if (day && field)
        field->setText(isoDate(*day));
}

QCoro::Task<> SalesForm::_pickClient(QString title)
{
    auto alive = _life.watch();
    _picking = true;
    const std::optional<json::object> picked =
        co_await pickSalesClient(this, _repo, std::move(title));
    if (alive.expired())
        co_return;
    _picking = false;
    if (picked)
        setClient(asInt(member(*picked, "id")).value_or(0), asStr(member(*picked, "name")));
}

QCoro::Task<> SalesForm::keptAnswer(QCoro::Task<json::object> request)
{
    return keepAnswer(std::move(request), _result);
}

QCoro::Task<DocumentFormEnd> openSalesForm(SalesForm *form)
{
    // The answer outlives the form: nothing reads the form after the wait.
    const std::shared_ptr<const std::optional<json::object>> result = form->resultMark();
    const DialogEnd end = co_await openCrmForm(form);
    if (end)
        co_return DocumentFormEnd{*result, false};
    // Without a confirmed save no answer is passed on; only maybeSaved sets the flag that tells
    // the opener to reload anyway.
    co_return DocumentFormEnd{std::nullopt, end.kind() == DialogEnd::maybeSaved};
}
