/*
 * Supplies the generic record page with transport services: a fixed description sets the texts,
 * permission and columns, and the overrides supply data and actions. loadAnswer() fetches the
 * list, cells() turns one record into a row, and openForm() and deleteRecord() start changes
 * through the same repository. openForm() also reads the loaded answer, as the type choices travel
 * in it.
 */
#include "modules/transport/content/services_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "modules/transport/content/clipped_text.h"
#include "modules/transport/content/service_form_dialog.h"
#include "modules/transport/extras/text_choices.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

using namespace Qt::StringLiterals;

namespace transport {

namespace {

// Cells are matched to these columns by position, so a column added or moved here needs the same
// change in cells().
RecordPageDescription servicesDescription()
{
    return {
        .objectName = u"transportServicesPage"_s,
        .title = t(u"admin.app.transport_services.title"_s, u"Dịch vụ"_s),
        .addText = t(u"admin.app.transport_services.them"_s, u"Thêm dịch vụ"_s),
        .permission = u"transport.cms.manage"_s,
        .listKey = "services",
        .columns = {{commonText(u"ten"_s, u"Tên"_s), 2},
                    {customersText(u"loai"_s, u"Loại"_s), 1},
                    {t(u"admin.app.transport_services.thu_tu"_s, u"Thứ tự"_s), 1},
                    {commonText(u"trang_thai"_s, u"Trạng thái"_s), 1}},
        .deleteTitle = t(u"admin.app.transport_services.xoa_title"_s, u"Xoá dịch vụ?"_s),
        .deleteNameKey = "name",
    };
}

} // namespace

TransportServicesPage::TransportServicesPage(ModuleContext ctx, TransportRepository &repo,
                                             QWidget *parent)
    : RecordPage(std::move(ctx), repo, servicesDescription(), parent)
{
    // Called from this body because virtual calls made while the RecordPage part is still being
    // built would not reach loadAnswer() and the other overrides here.
    start();
}

QCoro::Task<boost::json::object> TransportServicesPage::loadAnswer()
{
    return _repo->transportServices();
}

QCoro::Task<boost::json::object> TransportServicesPage::deleteRecord(qint64 id)
{
    return _repo->deleteTransportService(id);
}

WebRow TransportServicesPage::cells(const boost::json::object &r) const
{
    return {nameWithClippedLine(asStr(member(r, "name")), asStr(member(r, "description"))),
            WebCell(asStr(member(r, "service_type"))), WebCell(asStr(member(r, "sort_order"))),
            activeBadge(r)};
}

QCoro::Task<DialogEnd> TransportServicesPage::openForm(std::optional<boost::json::object> record)
{
    // An empty record passes through as empty and makes the form add; a filled one is moved in for
    // editing.
    auto *form = new ServiceFormDialog(*_repo, textChoices(answer(), "service_types"),
                                       std::move(record), this);
    return openSavingDialog(form);
}

} // namespace transport
