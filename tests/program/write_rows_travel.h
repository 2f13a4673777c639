#pragma once

// The one-click writes of the tour and transport pages in the one-write table.

#include "write_rows.h"

#include "modules/tour/operations/operation_costing_tab.h"
#include "modules/tour/operations/operation_manifest_tab.h"
#include "modules/transport/pricelists/price_list_detail_page.h"

namespace programtest {

using namespace Qt::StringLiterals;

inline std::vector<WriteRow> travelWriteRows()
{
    return {
        {"tour operation: manifest check-in",
         [](Program &p) {
             p.server.on(
                 "GET", u"/api/v1/tour/operations/7/manifest"_s,
                 Reply::ok(json::object{
                     {"bookings", json::array{json::object{{"id", 15},
                                                           {"booking_code", "TB-1"},
                                                           {"client_name", "Mai"},
                                                           {"adults", 2}}}},
                     {"passengersByBooking",
                      json::object{
                          {"15", json::array{json::object{{"id", 8001},
                                                          {"full_name", "Mai"},
                                                          {"checked_in_at", nullptr}},
                                             json::object{{"id", 8002},
                                                          {"full_name", "Lan"},
                                                          {"checked_in_at", nullptr}}}}}}}));
             p.showPage(new ManifestTab(p.repos.tour, 7));
         },
         u"checkinButton"_s, "POST", u"/api/v1/tour/operations/check-in/8001"_s, false, false},
        {"tour operation: delete a cost",
         [](Program &p) {
             loads(p, u"/api/v1/tour/operations/7/costing"_s,
                   json::object{{"costs", json::array{json::object{{"id", 3},
                                                                   {"cost_type", "Xe đưa đón"},
                                                                   {"estimated_amount", 1500000}}}},
                                {"vendors", json::array{}}});
             p.showPage(new CostingTab(p.repos.tour, 7));
         },
         u"deleteCostButton"_s, "DELETE", u"/api/v1/tour/operations/costs/3"_s},
        {"transport price list: delete an item",
         [](Program &p) {
             loads(
                 p, u"/api/v1/transport/price-lists/4"_s,
                 json::object{{"items", json::array{json::object{{"id", 8}, {"price", 250000}}}}});
             p.showPage(new transport::TransportPriceListDetailPage(
                 Program::everyRight({u"transport.pricing.manage"_s}), p.repos.transport, 4));
         },
         u"transportDeleteButton"_s, "POST", u"/api/v1/transport/price-lists/items/8/delete"_s},
    };
}

} // namespace programtest
