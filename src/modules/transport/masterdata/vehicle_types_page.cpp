/*
 * Lists the vehicle types and connects the list to its form and to the repository. loadAnswer()
 * fetches the records, cells() turns each into a row, and openForm() edits one or adds a new one.
 * The two vocabularies are shared by the rows and the form, so a value reads the same in both.
 */
#include "modules/transport/masterdata/vehicle_types_page.h"

#include "core/base/json_utils.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/masterdata/vehicle_type_form_dialog.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

using namespace Qt::StringLiterals;

namespace transport {

namespace {

// The six columns match the six values of cells() by position; add, remove or move them in both
// places.
RecordPageDescription vehicleTypesDescription()
{
    return {
        .objectName = u"transportVehicleTypesPage"_s,
        .title = vtypesText(u"title"_s, u"Loại xe"_s),
        .addText = vtypesText(u"them"_s, u"Thêm loại xe"_s),
        .permission = u"transport.vehicles.manage"_s,
        .listKey = "types",
        .columns = {{commonText(u"ten"_s, u"Tên"_s), 2},
                    {vtypesText(u"nhom"_s, u"Nhóm"_s), 1},
                    {vtypesText(u"ghe_col"_s, u"Ghế"_s), 1},
                    {vtypesText(u"hop_so"_s, u"Hộp số"_s), 1},
                    {vtypesText(u"nhien_lieu"_s, u"Nhiên liệu"_s), 1},
                    {commonText(u"trang_thai"_s, u"Trạng thái"_s), 1}},
        .deleteTitle = vtypesText(u"xoa_title"_s, u"Xoá loại xe?"_s),
        .deleteNameKey = "name",
    };
}

} // namespace

TransportVehicleTypesPage::TransportVehicleTypesPage(ModuleContext ctx, TransportRepository &repo,
                                                     QWidget *parent)
    : RecordPage(std::move(ctx), repo, vehicleTypesDescription(), parent)
{
    // Runs here and not in the base constructor, where virtual calls would not yet reach this
    // class's overrides.
    start();
}

// The first text of each pair is what records store and must not be translated; the second is only
// shown. "automatic" is also the form's default, so renaming it here alone would leave new records
// on a value without an entry.
Vocabulary TransportVehicleTypesPage::_transmissionLabels()
{
    return {{u"automatic"_s, vtypesText(u"trans_automatic"_s, u"Tự động"_s)},
            {u"manual"_s, vtypesText(u"trans_manual"_s, u"Số sàn"_s)}};
}

// "gasoline" is the form's default fuel and has to stay among these values. The text keys begin
// with "trans_" as those of the transmissions do, so a new fuel needs a key that no transmission
// uses.
Vocabulary TransportVehicleTypesPage::_fuelLabels()
{
    return {{u"gasoline"_s, vtypesText(u"trans_gasoline"_s, u"Xăng"_s)},
            {u"diesel"_s, vtypesText(u"trans_diesel"_s, u"Dầu"_s)},
            {u"electric"_s, vtypesText(u"trans_electric"_s, u"Điện"_s)},
            {u"hybrid"_s, vtypesText(u"trans_hybrid"_s, u"Hybrid"_s)}};
}

QCoro::Task<boost::json::object> TransportVehicleTypesPage::loadAnswer()
{
    return _repo->vehicleTypeList();
}

QCoro::Task<boost::json::object> TransportVehicleTypesPage::deleteRecord(qint64 id)
{
    return _repo->deleteVehicleType(id);
}

// "diesel" is shown by its label "Dầu", whereas name, group and seats are shown as the record
// holds them.
WebRow TransportVehicleTypesPage::cells(const boost::json::object &r) const
{
    return {WebCell(asStr(member(r, "name"))),
            WebCell(asStr(member(r, "category"))),
            WebCell(asStr(member(r, "seats"))),
            WebCell(vocabularyLabel(_transmissionLabels(), asStr(member(r, "transmission")))),
            WebCell(vocabularyLabel(_fuelLabels(), asStr(member(r, "fuel_type")))),
            activeBadge(r)};
}

QCoro::Task<DialogEnd>
TransportVehicleTypesPage::openForm(std::optional<boost::json::object> record)
{
    // The form takes both vocabularies as arguments and so does not depend on this page's class.
    auto *form = new VehicleTypeFormDialog(*_repo, _transmissionLabels(), _fuelLabels(),
                                           std::move(record), this);
    return openSavingDialog(form);
}

} // namespace transport
