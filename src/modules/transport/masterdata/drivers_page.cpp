/*
 * Supplies the driver-specific parts of a RecordPage: its description, the repository calls that
 * load and delete, the cells of one record, and the form. _statusLabels() is the one list of known
 * states: cells() uses it to word the badge and openForm() passes it to the form as the choices,
 * so a state added there appears in both.
 */
#include "modules/transport/masterdata/drivers_page.h"

#include "core/base/json_utils.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "modules/transport/masterdata/driver_form_dialog.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

using namespace Qt::StringLiterals;

namespace transport {

namespace {

RecordPageDescription driversDescription()
{
    // The seven columns match the values of cells() by position, so a change to one list needs the
    // same change in the other.
    return {
        .objectName = u"transportDriversPage"_s,
        .title = driversText(u"title"_s, u"Tài xế"_s),
        .addText = driversText(u"them"_s, u"Thêm tài xế"_s),
        .permission = u"transport.drivers.manage"_s,
        .listKey = "drivers",
        .columns = {{driversText(u"ma_nv"_s, u"Mã NV"_s), 1},
                    {commonText(u"ten"_s, u"Tên"_s), 2},
                    {driversText(u"sdt"_s, u"Điện thoại"_s), 1},
                    {driversText(u"gplx_col"_s, u"GPLX"_s), 1},
                    {driversText(u"hang_col"_s, u"Hạng"_s), 1},
                    {driversText(u"het_han_col"_s, u"Hết hạn"_s), 1},
                    {commonText(u"trang_thai"_s, u"Trạng thái"_s), 1}},
        .deleteTitle = driversText(u"xoa_title"_s, u"Xoá tài xế?"_s),
        .deleteNameKey = "name",
    };
}

} // namespace

TransportDriversPage::TransportDriversPage(ModuleContext ctx, TransportRepository &repo,
                                           QWidget *parent)
    : RecordPage(std::move(ctx), repo, driversDescription(), parent)
{
    // Left to this constructor because, while RecordPage is still being built, virtual calls would
    // not reach the overrides below.
    start();
}

Vocabulary TransportDriversPage::_statusLabels()
{
    // Each pair is the stored code and its translated label. The codes are what the form saves, so
    // changing one changes the data sent, while a label can change freely.
    return {{u"active"_s, driversText(u"st_active"_s, u"Hoạt động"_s)},
            {u"inactive"_s, driversText(u"st_inactive"_s, u"Tạm dừng"_s)},
            {u"suspended"_s, driversText(u"st_suspended"_s, u"Đình chỉ"_s)}};
}

QColor TransportDriversPage::_statusColor(const QString &status)
{
    // "inactive", "suspended" and unknown states share one colour; only the badge's text tells
    // them apart.
    return status == u"active" ? AppColor::success : AppColor::secondary;
}

QCoro::Task<boost::json::object> TransportDriversPage::loadAnswer()
{
    return _repo->drivers();
}

QCoro::Task<boost::json::object> TransportDriversPage::deleteRecord(qint64 id)
{
    return _repo->deleteDriver(id);
}

WebRow TransportDriversPage::cells(const boost::json::object &r) const
{
    // Read once, since the badge needs the raw code twice: for its label and for its colour. A
    // record with "suspended" shows "Đình chỉ" in the secondary colour.
    const QString status = asStr(member(r, "status"));
    return {WebCell(asStr(member(r, "employee_code"))),
            WebCell(asStr(member(r, "name"))),
            WebCell(asStr(member(r, "phone"))),
            WebCell(asStr(member(r, "license_no"))),
            WebCell(asStr(member(r, "license_class"))),
            WebCell(asStr(member(r, "license_expiry"))),
            WebCell::badge(vocabularyLabel(_statusLabels(), status), _statusColor(status))};
}

QCoro::Task<DialogEnd> TransportDriversPage::openForm(std::optional<boost::json::object> record)
{
    // The page is the dialog's parent, and the repository must outlive the dialog, which keeps a
    // pointer to it.
    return openSavingDialog(new DriverFormDialog(*_repo, _statusLabels(), std::move(record), this));
}

} // namespace transport
