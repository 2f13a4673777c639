/*
 * Lists the routes and connects the list to its form and to the repository. The description tells
 * the base page what to show, loadAnswer() fetches it, and cells() turns each route into a row.
 * The loaded answer also carries the locations, which serve twice: to name the ends of a route and
 * to fill the drop-downs of the form.
 */
#include "modules/transport/masterdata/routes_page.h"

#include "core/base/json_utils.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/masterdata/route_form_dialog.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

using namespace Qt::StringLiterals;

namespace transport {

namespace {

// The columns stand in the order in which cells() returns its values, so a change to one needs the
// same change in the other.
RecordPageDescription routesDescription()
{
    return {
        .objectName = u"transportRoutesPage"_s,
        .title = routesText(u"title"_s, u"Tuyến đường"_s),
        .addText = routesText(u"them"_s, u"Thêm tuyến"_s),
        .permission = u"transport.cms.manage"_s,
        .listKey = "routes",
        .columns = {{routesText(u"tuyen"_s, u"Tuyến"_s), 2},
                    {routesText(u"khoang_cach"_s, u"Khoảng cách"_s), 1},
                    {routesText(u"thoi_gian"_s, u"Thời gian"_s), 1},
                    {commonText(u"trang_thai"_s, u"Trạng thái"_s), 1}},
        .deleteTitle = routesText(u"xoa_title"_s, u"Xoá tuyến đường?"_s),
        .deleteNameKey = "name",
    };
}

// Absent and null alike leave the cell at "-".
bool routeValueMissing(const json::object &r, std::string_view key)
{
    const json::value *v = r.if_contains(key);
    return !v || v->is_null();
}

} // namespace

TransportRoutesPage::TransportRoutesPage(ModuleContext ctx, TransportRepository &repo,
                                         QWidget *parent)
    : RecordPage(std::move(ctx), repo, routesDescription(), parent)
{
    // Called in this body because a virtual call made from the base constructor would not yet
    // reach the overrides of this class.
    start();
}

QString TransportRoutesPage::_locationName(qint64 id) const
{
    if (!answer())
        return u"-"_s;
    // A route without an end asks for id 0, which ends at "-" as long as no listed location reads
    // as 0.
    for (const json::object &l : asList(member(*answer(), "locations")))
        if (asInt(member(l, "id")).value_or(0) == id)
            return asStr(member(l, "name"));
    return u"-"_s;
}

QCoro::Task<boost::json::object> TransportRoutesPage::loadAnswer()
{
    return _repo->transportRoutes();
}

QCoro::Task<boost::json::object> TransportRoutesPage::deleteRecord(qint64 id)
{
    return _repo->deleteTransportRoute(id);
}

WebRow TransportRoutesPage::cells(const boost::json::object &r) const
{
    // Each end is looked up by itself, so one unknown end still leaves the other named, as in "A →
    // -".
    const QString ends = _locationName(asInt(member(r, "from_location_id")).value_or(0)) +
                         u" → "_s + _locationName(asInt(member(r, "to_location_id")).value_or(0));
    const QString distance =
        routeValueMissing(r, "distance") ? u"-"_s : asStr(member(r, "distance")) + u" km"_s;
    QString duration = u"-"_s;
    // The number goes into a placeholder so that a translation can put it anywhere in the phrase:
    // 45 gives "45 phút".
    if (!routeValueMissing(r, "duration"))
        duration = routesText(u"phut"_s, u"{min} phút"_s)
                       .replace(u"{min}"_s, asStr(member(r, "duration")));
    return {nameWithLine(asStr(member(r, "name")), ends), WebCell(distance), WebCell(duration),
            activeBadge(r)};
}

QCoro::Task<DialogEnd> TransportRoutesPage::openForm(std::optional<boost::json::object> record)
{
    // The form gets a list of its own; without an answer it is empty and the form offers only its
    // "— Chọn —" entry.
    QList<json::object> locations;
    if (answer())
        locations = asList(member(*answer(), "locations"));
    return openSavingDialog(
        new RouteFormDialog(*_repo, std::move(locations), std::move(record), this));
}

} // namespace transport
