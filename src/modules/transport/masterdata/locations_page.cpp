/*
 * Supplies the location-specific parts of a RecordPage: its description, the repository calls that
 * load and delete, the cells of one record, and the form. _typeCodes() feeds only the form's
 * choices; the table prints a record's type as it is stored, so a code missing from that list
 * still shows.
 */
#include "modules/transport/masterdata/locations_page.h"

#include "core/base/json_utils.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "modules/transport/masterdata/location_form_dialog.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

using namespace Qt::StringLiterals;

namespace transport {

namespace {

RecordPageDescription locationsDescription()
{
    // The five columns and the values of cells() are matched by position and have to be changed
    // together. Some headings reuse the customer texts, so a new wording there shows here too.
    return {
        .objectName = u"transportLocationsPage"_s,
        .title = locationsText(u"title"_s, u"Địa điểm"_s),
        .addText = locationsText(u"them"_s, u"Thêm địa điểm"_s),
        .permission = u"transport.locations.manage"_s,
        .listKey = "locations",
        .columns = {{commonText(u"ten"_s, u"Tên"_s), 2},
                    {customersText(u"loai"_s, u"Loại"_s), 1},
                    {locationsText(u"thanh_pho"_s, u"Thành phố"_s), 1},
                    {customersText(u"quoc_gia"_s, u"Quốc gia"_s), 1},
                    {commonText(u"trang_thai"_s, u"Trạng thái"_s), 1}},
        .deleteTitle = locationsText(u"xoa_title"_s, u"Xoá địa điểm?"_s),
        .deleteNameKey = "name",
    };
}

} // namespace

TransportLocationsPage::TransportLocationsPage(ModuleContext ctx, TransportRepository &repo,
                                               QWidget *parent)
    : RecordPage(std::move(ctx), repo, locationsDescription(), parent)
{
    // Runs in this constructor, after RecordPage is complete, so that virtual calls reach the
    // overrides of this class.
    start();
}

QStringList TransportLocationsPage::_typeCodes()
{
    // "address" must stay in the list: the form falls back to it when a record has no type.
    return {u"airport"_s, u"hotel"_s,      u"station"_s, u"city"_s,
            u"address"_s, u"attraction"_s, u"custom"_s};
}

QCoro::Task<boost::json::object> TransportLocationsPage::loadAnswer()
{
    return _repo->locations();
}

QCoro::Task<boost::json::object> TransportLocationsPage::deleteRecord(qint64 id)
{
    return _repo->deleteLocation(id);
}

WebRow TransportLocationsPage::cells(const boost::json::object &r) const
{
    // The address goes under the name and has no column of its own; without one the cell holds the
    // name alone.
    return {nameWithLine(asStr(member(r, "name")), asStr(member(r, "address"))),
            WebCell(asStr(member(r, "type"))), WebCell(asStr(member(r, "city"))),
            WebCell(asStr(member(r, "country"))), activeBadge(r)};
}

QCoro::Task<DialogEnd> TransportLocationsPage::openForm(std::optional<boost::json::object> record)
{
    // The codes are handed over anew for each dialog, and the record, if there is one, is moved
    // into it. The repository is kept by pointer and must outlive the dialog.
    return openSavingDialog(new LocationFormDialog(*_repo, _typeCodes(), std::move(record), this));
}

} // namespace transport
