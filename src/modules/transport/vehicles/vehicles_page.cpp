/*
 * Supplies what is particular to vehicles in a record page: its description, its requests, the
 * cells of a row and the form. answerLoaded() keeps the type names that cells() looks up for each
 * row. prepareForm() leaves its result in _choices, from which openForm() fills the dialog, so it
 * has to finish first.
 */
#include "modules/transport/vehicles/vehicles_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/web_button.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"
#include "modules/transport/vehicles/vehicle_form_dialog.h"
#include "modules/transport/vehicles/vehicle_status.h"

using namespace Qt::StringLiterals;

namespace transport {

namespace {

// The columns must stay in step with cells(), which returns its five cells in this same order.
RecordPageDescription vehiclesDescription()
{
    return {
        .objectName = u"transportVehiclesPage"_s,
        .title = vehiclesText(u"title"_s, u"Xe"_s),
        .addText = vehiclesText(u"them"_s, u"Thêm xe"_s),
        .permission = u"transport.vehicles.manage"_s,
        .listKey = "vehicles",
        .columns = {{vehiclesText(u"bien_so"_s, u"Biển số"_s), 1},
                    {vehiclesText(u"xe"_s, u"Xe"_s), 2},
                    {vehiclesText(u"loai_xe"_s, u"Loại xe"_s), 1},
                    {vehiclesText(u"mau"_s, u"Màu"_s), 1},
                    {commonText(u"trang_thai"_s, u"Trạng thái"_s), 1}},
        .deleteTitle = vehiclesText(u"xoa_title"_s, u"Xoá xe?"_s),
        .deleteNameKey = "registration_no",
    };
}

} // namespace

TransportVehiclesPage::TransportVehiclesPage(ModuleContext ctx, TransportRepository &repo,
                                             QWidget *parent)
    : RecordPage(std::move(ctx), repo, vehiclesDescription(), parent)
{
    // Virtual calls reach the overrides of this class from here on; inside the constructor of
    // RecordPage they would not.
    start();
}

QCoro::Task<boost::json::object> TransportVehiclesPage::loadAnswer()
{
    return _repo->vehicles();
}

QCoro::Task<boost::json::object> TransportVehiclesPage::deleteRecord(qint64 id)
{
    return _repo->deleteVehicle(id);
}

WebRow TransportVehiclesPage::cells(const boost::json::object &v) const
{
    // The names are keyed by the id as text, so type 3 is looked up under "3". An id without an
    // entry gives a null pointer and shows "-".
    const auto *type = _types.if_contains(toJsonString(asStr(member(v, "vehicle_type_id"))));
    const QString status = asStr(member(v, "status"));
    // Joining leaves extra blanks where a part is empty, and simplified() removes them: "Kia", no
    // model and "2020" read "Kia 2020".
    const QString vehicle = (asStr(member(v, "brand")) + u' ' + asStr(member(v, "model")) + u' ' +
                             asStr(member(v, "year")))
                                .simplified();
    return {WebCell::inFont(asStr(member(v, "registration_no")), codeFont()), WebCell(vehicle),
            WebCell(type ? asStr(*type) : u"-"_s), WebCell(asStr(member(v, "color"))),
            WebCell::badge(vehicleStatusLabel(status), vehicleStatusColor(status))};
}

void TransportVehiclesPage::answerLoaded(const boost::json::object &answer)
{
    // Replaces the names of the previous load. Rows built before this would still show the old
    // ones.
    _types = asMap(member(answer, "types"));
}

QList<std::pair<qint64, QString>> TransportVehiclesPage::_typesOfAnswer() const
{
    QList<std::pair<qint64, QString>> choices;
    for (const auto &entry : _types) {
        const QString key = toQString(entry.key());
        // A key that is no whole number gets id 0, which the form's check() refuses.
        choices.append({wholeNumber(key).value_or(0), asStr(entry.value())});
    }
    return choices;
}

QCoro::Task<bool> TransportVehiclesPage::prepareForm()
{
    // The page may be destroyed while the request runs. The local choices live in the coroutine
    // and can be filled regardless, but a member may be touched only after this watch has been
    // asked.
    auto alive = _life.watch();
    TypeChoices choices;
    try {
        const json::object answer = co_await _repo->vehicleTypes();
        for (const json::object &type : asList(member(answer, "types")))
            choices.append({asInt(member(type, "id")).value_or(0), asStr(member(type, "name"))});
    } catch (const ApiException &) {
        // Comes before the fallback because _typesOfAnswer() reads _types, a member of the page.
        if (alive.expired())
            co_return false;
        choices = _typesOfAnswer(); // silently: the list's own types serve
    } catch (...) {
        // Other failures get no fallback: the result is false and _choices keeps its former
        // content.
        co_return false;
    }
    if (alive.expired())
        co_return false;
    _choices = std::move(choices);
    co_return true;
}

QCoro::Task<DialogEnd> TransportVehiclesPage::openForm(std::optional<boost::json::object> record)
{
    // The dialog receives its own copy of _choices, so a later prepareForm() does not change a
    // form already open.
    auto *form =
        new VehicleFormDialog(*_repo, _choices, vehicleStatusLabels(), std::move(record), this);
    return openSavingDialog(form);
}

} // namespace transport
