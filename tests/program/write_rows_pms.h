#pragma once

// The one-click writes of the hotel pages in the one-write table.

#include "write_rows.h"

#include "modules/pms/channels/channel_manager_page.h"
#include "modules/pms/groups/booking_group_detail_page.h"
#include "modules/pms/pricing/pricing_rules_page.h"
#include "modules/pms/reviews/reviews_page.h"

namespace programtest {

using namespace Qt::StringLiterals;

inline std::vector<WriteRow> pmsWriteRows()
{
    return {
        {"hotel reviews: approve",
         [](Program &p) {
             loads(p, u"/api/v1/pms/reviews"_s,
                   json::object{
                       {"reviews", json::array{json::object{
                                       {"id", 7}, {"status", "pending"}, {"overall_rating", 9}}}},
                       {"total", 1},
                       {"per_page", 20},
                       {"invites", json::array{}}});
             p.showPage(new ReviewsPage(Program::everyRight({u"pms.reviews.manage"_s}),
                                        u"admin/pms/reviews"_s, p.repos.pms));
         },
         u"approveButton_7"_s, "POST", u"/api/v1/pms/reviews/7/status"_s},
        {"booking group: assign rooms automatically",
         [](Program &p) {
             loads(
                 p, u"/api/v1/pms/booking-groups/31"_s,
                 json::object{{"group", json::object{{"id", 31}, {"group_name", "Đoàn Vietravel"}}},
                              {"bookings", json::array{}}});
             p.showPage(new BookingGroupDetailPage(
                 p.repos.pms, Program::everyRight({u"pms.groups.manage"_s}), 31));
         },
         u"autoAssignButton"_s, "POST", u"/api/v1/pms/booking-groups/31/auto-assign"_s},
        {"pricing rules: preview run",
         [](Program &p) {
             loads(p, u"/api/v1/pms/pricing-rules"_s,
                   json::object{{"rules", json::array{}},
                                {"room_types", json::array{}},
                                {"logs", json::array{}},
                                {"settings", json::object{}}});
             p.showPage(new PricingRulesPage(Program::everyRight({u"pms.pricing_rules.manage"_s}),
                                             u"admin/pms/pricing-rules"_s, p.repos.pms));
         },
         u"pricingPreview"_s, "POST", u"/api/v1/pms/pricing-rules/run"_s, false, true,
         json::object{{"message", "Đã tính 30 ngày."}}},
        {"channel manager: sync now",
         [](Program &p) {
             loads(p, u"/api/v1/pms/channel-manager"_s,
                   json::object{{"provider", "beds24"},
                                {"configured", json::object{{"beds24", true}}},
                                {"providers", json::object{{"beds24", "Beds24"}}},
                                {"properties", json::array{}},
                                {"other_mappings", json::object{}}});
             p.showPage(new ChannelManagerPage(Program::everyRight({u"pms.channel.manage"_s}),
                                               u"admin/pms/channel-manager"_s, p.repos.pms,
                                               std::nullopt));
         },
         u"channelSync_beds24"_s, "POST", u"/api/v1/pms/channel-manager/sync-now"_s, true, true,
         json::object{{"success", true}, {"message", "Đã đồng bộ."}}},
    };
}

} // namespace programtest
