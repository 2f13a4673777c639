/*
 * Supplies the customer-specific parts of a RecordPage: a description with texts, permission and
 * columns, the repository calls that load and delete, the cells of one record, and the form. The
 * form and the table both take the words for a kind from _typeLabel(), so they read alike.
 */
#include "modules/transport/masterdata/customers_page.h"

#include "core/base/json_utils.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "modules/transport/masterdata/customer_form_dialog.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

using namespace Qt::StringLiterals;

namespace transport {

namespace {

RecordPageDescription customersDescription()
{
    // The columns stand in the same order as the values cells() returns; adding, removing or
    // moving one means changing both.
    return {
        .objectName = u"transportCustomersPage"_s,
        .title = customersText(u"title"_s, u"Khách hàng"_s),
        .addText = customersText(u"them"_s, u"Thêm khách hàng"_s),
        .permission = u"transport.customers.manage"_s,
        .listKey = "customers",
        .columns = {{commonText(u"ten"_s, u"Tên"_s), 2},
                    {customersText(u"loai"_s, u"Loại"_s), 1},
                    {driversText(u"sdt"_s, u"Điện thoại"_s), 1},
                    {customersText(u"email"_s, u"Email"_s), 1},
                    {customersText(u"quoc_gia"_s, u"Quốc gia"_s), 1},
                    {commonText(u"trang_thai"_s, u"Trạng thái"_s), 1}},
        .deleteTitle = customersText(u"xoa_title"_s, u"Xoá khách hàng?"_s),
        .deleteNameKey = "name",
    };
}

} // namespace

TransportCustomersPage::TransportCustomersPage(ModuleContext ctx, TransportRepository &repo,
                                               QWidget *parent)
    : RecordPage(std::move(ctx), repo, customersDescription(), parent)
{
    // Called here because virtual calls reach this class's overrides only once the RecordPage
    // constructor has finished.
    start();
}

QString TransportCustomersPage::_typeLabel(const QString &type)
{
    // The comparison is exact and case-sensitive: "Company" or an empty kind gets the label for a
    // person.
    if (type == u"company")
        return customersText(u"cong_ty"_s, u"Công ty"_s);
    return customersText(u"ca_nhan"_s, u"Cá nhân"_s);
}

QCoro::Task<boost::json::object> TransportCustomersPage::loadAnswer()
{
    return _repo->customers();
}

QCoro::Task<boost::json::object> TransportCustomersPage::deleteRecord(qint64 id)
{
    return _repo->deleteCustomer(id);
}

WebRow TransportCustomersPage::cells(const boost::json::object &r) const
{
    // A customer without a company name gets a plain one-line cell, because nameWithLine() adds
    // the second line only for a text that is not empty.
    return {nameWithLine(asStr(member(r, "name")), asStr(member(r, "company_name"))),
            WebCell(_typeLabel(asStr(member(r, "type")))),
            WebCell(asStr(member(r, "phone"))),
            WebCell(asStr(member(r, "email"))),
            WebCell(asStr(member(r, "country"))),
            activeBadge(r)};
}

QCoro::Task<DialogEnd> TransportCustomersPage::openForm(std::optional<boost::json::object> record)
{
    // The dialog keeps a pointer to the repository, which must therefore outlive it. The record is
    // moved in, as this page has no further use for it.
    return openSavingDialog(new CustomerFormDialog(*_repo, std::move(record), this));
}

} // namespace transport
