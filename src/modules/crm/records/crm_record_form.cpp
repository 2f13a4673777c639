/*
 * Runs a record dialog from typed fields to the server's answer. The save keeps its answer in a
 * shared result that openRecordForm takes hold of before it waits, so the answer can be read once
 * the dialog is gone. Date fields are filled through a picker task, which touches the dialog again
 * only if both it and the field still exist.
 */
#include "modules/crm/records/crm_record_form.h"

#include "core/base/api_client.h"
#include "core/base/clock.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/app_theme.h"
#include "core/kit/date_picker.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "modules/crm/crm_detail_parts.h"

#include <QPointer>

using namespace Qt::StringLiterals;

CrmFigureField::CrmFigureField(std::optional<double> loaded, QWidget *parent)
    : QLineEdit(parent), _loaded(loaded)
{
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    if (_loaded) {
        _shown = realText(*_loaded);
        setText(_shown);
    }
}

std::optional<double> CrmFigureField::figure() const
{
    // Unchanged text yields the loaded number itself, so precision lost in the text never reaches
    // a save. Typing the same text again counts as unchanged.
    if (_loaded && text() == _shown)
        return _loaded;
    if (text().trimmed().isEmpty())
        return std::nullopt;
    return parseMoney(text());
}

CrmRecordForm::CrmRecordForm(CrmRepository &repo, QWidget *parent)
    : CrmFormDialog(parent), _repo(&repo)
{
}

CrmRecordForm::~CrmRecordForm()
{
    // Ended while the dialog's members still exist, as its running tasks watch this lifetime.
    _life.end();
}

QString CrmRecordForm::_today()
{
    return isoDate(localToday());
}

QDate CrmRecordForm::fieldDate(const QString &text)
{
    // "2024-05-03T10:00:00" is cut to "2024-05-03" before it is parsed.
    return QDate::fromString(text.trimmed().left(10), Qt::ISODate);
}

QWidget *CrmRecordForm::_dateField(const QString &label, QLineEdit *field)
{
    field->setAccessibleName(label);
    QPointer<QLineEdit> guard(field);
    crmTapField(field, Glyph::calendar, [this, guard] {
        if (guard)
            run(_pickDate(guard.data()));
    });
    return formField(label, field);
}

QCoro::Task<> CrmRecordForm::_pickDate(QLineEdit *field)
{
    auto alive = _life.watch();
    QPointer<QLineEdit> guard(field);
    QDate initial = fieldDate(field->text());
    if (!initial.isValid())
        initial = localToday();
    const QDate first(2020, 1, 1);
    const QDate last(2100, 1, 1);
    const std::optional<QDate> picked = co_await pickDate(this, initial, first, last);
    // The picker was cancelled, or the dialog or the field went during the wait; the text stays as
    // it was.
    if (!picked || alive.expired() || !guard)
        co_return;
    guard->setText(isoDate(*picked));
}

void CrmRecordForm::setUpForm(QWidget *content, int width, const QString &prefix)
{
    setUpFrame(content, width, prefix, [this] { return keepAnswer(write(), _result); });
}

void CrmRecordForm::run(QCoro::Task<> task)
{
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

QCoro::Task<RecordFormEnd> openRecordForm(CrmRecordForm *form)
{
    // The answer outlives the form: nothing reads the form after the wait.
    const std::shared_ptr<const std::optional<boost::json::object>> result = form->resultMark();
    const DialogEnd end = co_await openSavingDialog(form);
    // An answer is passed on only with a successful end, which keeps the rule of RecordFormEnd.
    co_return RecordFormEnd{end, end ? *result : std::nullopt};
}
