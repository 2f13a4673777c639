/*
 * Date parsing and two picker calls for sales forms: stored text becomes a date the calendar can
 * open on, and a contact search becomes a client choice.
 */
#include "modules/crm/sales/sales_pickers.h"

#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/date_picker.h"
#include "modules/crm/crm_pickers.h"
#include "modules/crm/crm_repository.h"

#include <QDateTime>
#include <algorithm>

using namespace Qt::StringLiterals;

QDate salesDateOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QDate day = QDate::fromString(trimmed, Qt::ISODate);
    if (day.isValid())
        return day;
    // Text that neither form can read ends here as an invalid date, which pickSalesDate() replaces
    // with today.
    return QDateTime::fromString(trimmed, Qt::ISODate).date();
}

QCoro::Task<std::optional<QDate>> pickSalesDate(QWidget *parent, QString current)
{
    const QDate first(2020, 1, 1);
    const QDate last(2100, 1, 1);
    QDate start = salesDateOf(current);
    if (!start.isValid())
        start = localToday();
    // Today has to be filled in before this clamp: an invalid QDate sorts below valid ones and
    // would open at 2020-01-01.
    start = std::clamp(start, first, last);
    co_return co_await pickDate(parent, start, first, last);
}

QCoro::Task<std::optional<json::object>> pickSalesClient(QWidget *parent, CrmRepository *repo,
                                                         QString title)
{
    RecordSearch search = [repo](QString q) { return repo->pickContacts(std::move(q)); };
    const QString hint =
        t(u"admin.app.crm_invoices.go_ten_khach"_s, u"Gõ tên, email hoặc điện thoại..."_s);
    co_return co_await showRecordPicker(parent, hint, std::move(search), std::move(title));
}
