/*
 * Presents the extras in the generic record page, which this class feeds through its overrides.
 * loadAnswer() fetches one answer that serves twice: its records become rows in cells(), and its
 * type and method choices go to the form in openForm(). Saving and deleting use the same
 * repository.
 */
#include "modules/transport/extras/extras_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "modules/transport/extras/extra_form_dialog.h"
#include "modules/transport/extras/text_choices.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

using namespace Qt::StringLiterals;

namespace transport {

namespace {

// A row from cells() has to list its values in this column order: name, type, price, method,
// status.
RecordPageDescription extrasDescription()
{
    return {
        .objectName = u"transportExtrasPage"_s,
        .title = t(u"admin.app.transport_extras.title"_s, u"Dịch vụ thêm"_s),
        .addText = t(u"admin.app.transport_extras.them"_s, u"Thêm dịch vụ"_s),
        .permission = u"transport.pricing.manage"_s,
        .listKey = "extras",
        .columns = {{commonText(u"ten"_s, u"Tên"_s), 2},
                    {customersText(u"loai"_s, u"Loại"_s), 1},
                    {pricingText(u"gia"_s, u"Giá"_s), 1},
                    {pricingText(u"phuong_thuc"_s, u"Phương thức"_s), 1},
                    {commonText(u"trang_thai"_s, u"Trạng thái"_s), 1}},
        .deleteTitle = t(u"admin.app.transport_extras.xoa_title"_s, u"Xoá dịch vụ?"_s),
        .deleteNameKey = "name",
    };
}

} // namespace

TransportExtrasPage::TransportExtrasPage(ModuleContext ctx, TransportRepository &repo,
                                         QWidget *parent)
    : RecordPage(std::move(ctx), repo, extrasDescription(), parent)
{
    // Started here because the base constructor could not yet dispatch to this class's
    // loadAnswer() or cells().
    start();
}

QCoro::Task<boost::json::object> TransportExtrasPage::loadAnswer()
{
    return _repo->extras();
}

QCoro::Task<boost::json::object> TransportExtrasPage::deleteRecord(qint64 id)
{
    return _repo->deleteExtra(id);
}

WebRow TransportExtrasPage::cells(const boost::json::object &r) const
{
    // The price is the one value formatted as money; type and method appear as the stored codes,
    // without translation.
    return {WebCell(asStr(member(r, "name"))), WebCell(asStr(member(r, "type"))),
            WebCell(formatMoney(member(r, "price"))), WebCell(asStr(member(r, "pricing_method"))),
            activeBadge(r)};
}

QCoro::Task<DialogEnd> TransportExtrasPage::openForm(std::optional<boost::json::object> record)
{
    // The two choice lists have the same type, so swapping them would still compile and offer
    // methods as types. Types come first, then methods.
    auto *form = new ExtraFormDialog(*_repo, textChoices(answer(), "types"),
                                     textChoices(answer(), "methods"), std::move(record), this);
    return openSavingDialog(form);
}

} // namespace transport
