/*
 * Copies an operation from the server's JSON into editable values and builds the save body back
 * from them. vendors() and departure() read the kept answer instead, so edits to the working copy
 * do not change what they return.
 */
#include "modules/tour/operations/operation_sheet.h"

#include "core/base/json_utils.h"
#include "modules/tour/planning/plan_fields.h"

using namespace Qt::StringLiterals;

namespace {

const char *const kOperationSheetTexts[] = {"guide_name", "guide_phone",     "vehicle_notes",
                                            "hotel_name", "restaurant_name", "notes"};

} // namespace

// Replaces the whole working copy, so edits not yet saved are lost.
void OperationSheet::fill(const json::object &loaded)
{
    answer = loaded;
    const json::value &op = member(answer, "operation");
    texts.clear();
    for (const char *key : kOperationSheetTexts)
        texts[QLatin1StringView(key)] = asStr(member(op, key));
    // Zero stands for no vendor here, and body() turns it back into null.
    vehicleVendorId = asInt(member(op, "vehicle_vendor_id")).value_or(0);
    lines = asList(member(answer, "services"));
    edited = false;
}

json::object OperationSheet::body() const
{
    json::object body;
    body["guide_name"] = toJson(texts.value(u"guide_name"_s));
    body["guide_phone"] = toJson(texts.value(u"guide_phone"_s));
    body["vehicle_vendor_id"] =
        vehicleVendorId == 0 ? json::value(nullptr) : json::value(vehicleVendorId);
    for (const char *key : {"vehicle_notes", "hotel_name", "restaurant_name", "notes"})
        body[key] = toJson(texts.value(QLatin1StringView(key)));
    json::array services;
    // Lines go out whole, including keys that no field edits.
    for (const json::object &line : lines)
        services.push_back(line);
    body["services"] = std::move(services);
    return body;
}

QList<json::object> OperationSheet::vendors() const
{
    return asList(member(answer, "vendors"));
}

json::object OperationSheet::departure() const
{
    const json::value &d = member(answer, "departure");
    return d.is_object() ? d.as_object() : json::object();
}
