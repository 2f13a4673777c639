/*
 * Checks the calls for the rate grid, rate plans, pricing rules and channel manager from both
 * ends: the request a call sends, and the value it makes of a server answer. Two tables drive
 * this. requests_data() lists calls with their HTTP method, path with query, and body, while
 * answers_data() lists calls with an answer's JSON data and the text the decoded result should
 * show. The shownText overloads flatten structured results into that text, so a change in their
 * format changes the expected strings too. An answer of the wrong shape is expected to yield the
 * shared malformed marker instead of a value.
 */
#include "modules/pms/rates_data.h"
#include "pms_endpoint_table.h"

using namespace Qt::StringLiterals;
using namespace pmstest;

// Shows the two lists only by their size, so a row proves that entries were read but not what they
// hold. An answer with currency VND, show item avail, one room type and one row gives "VND avail 1
// 1".
QString shownText(const RatesData &d)
{
    return d.currency + u' ' + d.showItem + u' ' + QString::number(d.roomTypes.size()) + u' ' +
           QString::number(d.rows.size());
}

QString shownText(const PmsRepository::RateCellsSaved &r)
{
    // The qualified name picks the helper namespace's overload for the flag, which prints as
    // "true" or "false". Saved then skipped follow, so "true 3 1" means three saved and one
    // skipped.
    return pmstest::shownText(r.hasDirty) + u' ' + QString::number(r.saved) + u' ' +
           QString::number(r.skipped);
}

QString shownText(const PmsRepository::AvailabilityRecalc &r)
{
    // The message stands between two blanks even when it is empty, so a result with nothing in it
    // shows as "[]  0" with two blanks in a row.
    return pmstest::shownText(r.calculated) + u' ' + r.message + u' ' + QString::number(r.updated);
}

QString shownText(const PmsRepository::PriceForecast &r)
{
    // The days are printed as their JSON list, which lets a row check their content and not just
    // their number.
    return r.currency + u' ' + pmstest::shownText(r.days);
}

namespace {

// One grid cell shared by the save row. Its members must stay in step with the body text written
// out in that row.
json::object cell()
{
    return {{"room_type_id", 4},
            {"rate_plan_id", 2},
            {"date", "2026-10-02"},
            {"field", "rate"},
            {"value", 1500000.0}};
}

json::object mapping()
{
    return {{"room_type_id", 4}, {"pms_rate_plan_id", 2}, {"channel_room_type_id", "RT-1"}};
}

} // namespace

// Qt Test pairs slots by name: it calls requests_data() before requests() and answers_data()
// before answers(), then runs the plain slot once per table row. Renaming one slot of a pair
// without the other leaves the test without its table.
class PmsRatesEndpointsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requests_data();
    void requests() { checkRequestRow(); }
    void answers_data();
    void answers() { checkAnswerRow(); }
};

void PmsRatesEndpointsTest::requests_data()
{
    // The columns have to exist before the first row is added, because a row's values are matched
    // to them by position.
    addRequestColumns();

    // Grid, plans and the channel push.
    requestRow("grid, show item only", PMS_CALL(ratesGrid(u"avail"_s)), "GET",
               "/api/v1/pms/rates/grid?hotel_id=7&show_item=avail");
    // Sets the whole filter, so the row fixes the order of the query parameters as well as their
    // names. The two room type ids travel as one parameter: 4 and 9 are joined to "4,9", and the
    // comma is encoded, giving 4%2C9.
    requestRow("grid, every filter in order",
               PMS_CALL(ratesGrid(u"rate"_s, {.yearMonth = u"2026-10"_s,
                                              .dateFrom = u"2026-10-01"_s,
                                              .dateTo = u"2026-10-31"_s,
                                              .maxDays = 31,
                                              .roomTypeId = 4,
                                              .ratePlanId = 2,
                                              .roomTypeIds = {4, 9}})),
               "GET",
               "/api/v1/pms/rates/grid?hotel_id=7&show_item=rate&year_month=2026-10"
               "&date_from=2026-10-01&date_to=2026-10-31&max_days=31&room_type_id=4&rate_plan_id=2"
               "&room_type_ids=4%2C9");
    // An empty id list must add no room_type_ids parameter at all, and the filters that are not
    // set are left out in the same way. Only the start date joins the hotel and the show item.
    requestRow("grid, empty id list left out",
               PMS_CALL(ratesGrid(u"avail"_s, {.dateFrom = u"2026-10-01"_s, .roomTypeIds = {}})),
               "GET", "/api/v1/pms/rates/grid?hotel_id=7&show_item=avail&date_from=2026-10-01");
    // The trailing 0 is the hotel id for this row, where the other grid rows expect 7. With no
    // hotel the hotel_id parameter disappears instead of being sent as 0.
    requestRow("grid, no hotel", PMS_CALL(ratesGrid(u"avail"_s)), "GET",
               "/api/v1/pms/rates/grid?show_item=avail", "", 0);
    requestRow("save cells", PMS_CALL(saveRateCells({cell()})), "POST", "/api/v1/pms/rates/grid",
               R"({"hotel_id":7,"cells":[{"room_type_id":4,"rate_plan_id":2,"date":"2026-10-02",)"
               R"("field":"rate","value":1500000.0}]})");
    // Both flags are left to their defaults here, yet the body still carries them as explicit
    // false values.
    requestRow(
        "recalculate, defaults",
        PMS_CALL(recalcAvailability(u"2026-10-01"_s, u"2026-10-07"_s, {4, 9})), "POST",
        "/api/v1/pms/rates/recalculate",
        R"({"hotel_id":7,"room_type_ids":[4,9],"date_from":"2026-10-01","date_to":"2026-10-07",)"
        R"("preview":false,"mark_dirty":false})");
    // An empty room type list is sent as [] in this body, unlike the grid query above, where an
    // empty list is dropped.
    requestRow(
        "recalculate, preview and mark dirty",
        PMS_CALL(recalcAvailability(u"2026-10-01"_s, u"2026-10-07"_s, {}, true, true)), "POST",
        "/api/v1/pms/rates/recalculate",
        R"({"hotel_id":7,"room_type_ids":[],"date_from":"2026-10-01","date_to":"2026-10-07",)"
        R"("preview":true,"mark_dirty":true})");
    requestRow("push", PMS_CALL(pushRatesToChannels()), "POST", "/api/v1/pms/rates/push",
               R"({"hotel_id":7})");
    // The optional id chooses the request: std::nullopt creates with POST on the collection, while
    // an id such as 12 updates with PATCH on /rate-plans/12. In both cases the given fields follow
    // hotel_id at the top level of the body, not in a nested object.
    requestRow("create plan",
               PMS_CALL(saveRatePlan(std::nullopt, {{"name", "BAR"}, {"base_rate", 1500000.0}})),
               "POST", "/api/v1/pms/rate-plans",
               R"({"hotel_id":7,"name":"BAR","base_rate":1500000.0})");
    requestRow("update plan", PMS_CALL(saveRatePlan(12, {{"is_active", true}})), "PATCH",
               "/api/v1/pms/rate-plans/12", R"({"hotel_id":7,"is_active":true})");
    // Deletes take the hotel in the query and send no body, so hotel_id moves from the JSON to the
    // address.
    requestRow("delete plan", PMS_CALL(deleteRatePlan(12)), "DELETE",
               "/api/v1/pms/rate-plans/12?hotel_id=7");

    // Pricing rules.
    requestRow("rules, no log filter", PMS_CALL(pricingRules()), "GET",
               "/api/v1/pms/pricing-rules?hotel_id=7");
    requestRow(
        "rules, whole log filter", PMS_CALL(pricingRules(u"2026-10-01"_s, u"2026-10-31"_s, 3)),
        "GET",
        "/api/v1/pms/pricing-rules?hotel_id=7&log_date_from=2026-10-01&log_date_to=2026-10-31"
        "&log_room_type=3");
    // Each log filter is dropped on its own: the empty start date and room type 0 vanish while the
    // end date stays. Room type 0 therefore means no filter, not a type with id 0.
    requestRow("rules, end date only", PMS_CALL(pricingRules({}, u"2026-10-31"_s, 0)), "GET",
               "/api/v1/pms/pricing-rules?hotel_id=7&log_date_to=2026-10-31");
    // Pricing rules follow the same create and update split as plans. The accented name also
    // checks that non-ASCII text reaches the body unchanged.
    requestRow("create rule", PMS_CALL(savePricingRule(std::nullopt, {{"rule_name", "Cuối tuần"}})),
               "POST", "/api/v1/pms/pricing-rules", R"({"hotel_id":7,"rule_name":"Cuối tuần"})");
    requestRow("update rule", PMS_CALL(savePricingRule(5, {{"priority", 100}})), "PATCH",
               "/api/v1/pms/pricing-rules/5", R"({"hotel_id":7,"priority":100})");
    requestRow("delete rule", PMS_CALL(deletePricingRule(5)), "DELETE",
               "/api/v1/pms/pricing-rules/5?hotel_id=7");
    requestRow("toggle rule", PMS_CALL(togglePricingRule(5)), "POST",
               "/api/v1/pms/pricing-rules/5/toggle", R"({"hotel_id":7})");
    // The schedule is stored under /settings, without a rule id in the path, and its three
    // arguments become auto_enabled, cron_hour and cron_mode in that order.
    requestRow("schedule", PMS_CALL(savePricingSchedule(true, 3, u"push"_s)), "POST",
               "/api/v1/pms/pricing-rules/settings",
               R"({"hotel_id":7,"auto_enabled":true,"cron_hour":3,"cron_mode":"push"})");
    requestRow("run", PMS_CALL(runPricingForecast(u"preview"_s)), "POST",
               "/api/v1/pms/pricing-rules/run", R"({"hotel_id":7,"mode":"preview"})");
    requestRow("forecast", PMS_CALL(pricingForecast(4)), "GET",
               "/api/v1/pms/pricing-rules/forecast/4?hotel_id=7");
    requestRow(
        "apply", PMS_CALL(applyPricing(4, u"2026-10-01"_s, u"2026-10-07"_s)), "POST",
        "/api/v1/pms/pricing-rules/apply",
        R"({"hotel_id":7,"room_type_id":4,"date_from":"2026-10-01","date_to":"2026-10-07"})");

    // Channel manager.
    requestRow("state", PMS_CALL(channelManager()), "GET",
               "/api/v1/pms/channel-manager?hotel_id=7");
    requestRow("config", PMS_CALL(channelConfig()), "GET",
               "/api/v1/pms/channel-manager/config?hotel_id=7");
    requestRow("provider", PMS_CALL(channelSaveProvider(u"none"_s)), "PATCH",
               "/api/v1/pms/channel-manager/provider", R"({"hotel_id":7,"provider":"none"})");
    // The provider argument is added to the given credentials. When they hold no provider of their
    // own, it lands behind them, after property_id.
    requestRow(
        "credentials, provider added last",
        PMS_CALL(channelSaveCredentials(u"channex"_s, {{"api_key", "k"}, {"property_id", "P1"}})),
        "PATCH", "/api/v1/pms/channel-manager/credentials",
        R"({"hotel_id":7,"api_key":"k","property_id":"P1","provider":"channex"})");
    // When the credentials already name a provider, the argument wins but the member keeps its
    // place: "old" becomes "hls" and still stands before cm_username. There must not be a second
    // provider member.
    requestRow(
        "credentials, given provider replaced in place",
        PMS_CALL(channelSaveCredentials(u"hls"_s, {{"provider", "old"}, {"cm_username", "u"}})),
        "PATCH", "/api/v1/pms/channel-manager/credentials",
        R"({"hotel_id":7,"provider":"hls","cm_username":"u"})");
    requestRow("test connection", PMS_CALL(channelTest(u"channex"_s)), "POST",
               "/api/v1/pms/channel-manager/test-connection",
               R"({"hotel_id":7,"provider":"channex"})");
    requestRow("sync now", PMS_CALL(channelSync(u"beds24"_s)), "POST",
               "/api/v1/pms/channel-manager/sync-now", R"({"hotel_id":7,"provider":"beds24"})");
    requestRow("fetch properties", PMS_CALL(channelFetchProperties(u"channex"_s)), "POST",
               "/api/v1/pms/channel-manager/fetch-properties",
               R"({"hotel_id":7,"provider":"channex"})");
    requestRow("fetch room types", PMS_CALL(channelFetchRoomTypes(u"channex"_s, u"P1"_s)), "POST",
               "/api/v1/pms/channel-manager/fetch-room-types",
               R"({"hotel_id":7,"provider":"channex","property_id":"P1"})");
    requestRow("fetch rate plans", PMS_CALL(channelFetchRatePlans(u"channex"_s, u"P1"_s)), "POST",
               "/api/v1/pms/channel-manager/fetch-rate-plans",
               R"({"hotel_id":7,"provider":"channex","property_id":"P1"})");
    // A blank in a query value is written as "+", so "P 1" becomes P+1.
    requestRow("mapping", PMS_CALL(channelMapping(u"channex"_s, u"P 1"_s)), "GET",
               "/api/v1/pms/channel-manager/mapping?hotel_id=7&provider=channex&property_id=P+1");
    requestRow("save mapping", PMS_CALL(channelSaveMapping(u"channex"_s, u"P1"_s, {mapping()})),
               "PUT", "/api/v1/pms/channel-manager/mapping",
               R"({"hotel_id":7,"provider":"channex","property_id":"P1","mappings":)"
               R"([{"room_type_id":4,"pms_rate_plan_id":2,"channel_room_type_id":"RT-1"}]})");
    // This call puts its own parameters first and hotel_id last, the reverse of the mapping read
    // above. The order is part of the expected text.
    requestRow("delete mapping, property id with a blank",
               PMS_CALL(channelDeleteMapping(u"channex"_s, 4, u"a b"_s)), "DELETE",
               "/api/v1/pms/channel-manager/mapping?provider=channex&room_type_id=4&property_id=a+b"
               "&hotel_id=7");
    // Characters with a meaning in a query must be encoded: "&" becomes %26, "=" becomes %3D and
    // "#" becomes %23. Left bare, "&" would begin another parameter and "#" would end the query.
    // The letter ơ is sent as its two UTF-8 bytes, C6 A1.
    requestRow("delete mapping, query characters encoded",
               PMS_CALL(channelDeleteMapping(u"x&y"_s, 4, u"Sơn=1#2"_s)), "DELETE",
               "/api/v1/pms/channel-manager/mapping?provider=x%26y&room_type_id=4"
               "&property_id=S%C6%A1n%3D1%232&hotel_id=7");
    // Hotel 0 drops only the hotel_id at the end; the three parameters that name the mapping stay.
    requestRow("delete mapping, no hotel", PMS_CALL(channelDeleteMapping(u"channex"_s, 4, u"P1"_s)),
               "DELETE",
               "/api/v1/pms/channel-manager/mapping?provider=channex&room_type_id=4"
               "&property_id=P1",
               "", 0);
    requestRow("add property", PMS_CALL(channelAddProperty(u"P1"_s, u"Hội An"_s, 30)), "POST",
               "/api/v1/pms/channel-manager/properties",
               R"({"hotel_id":7,"property_id":"P1","property_name":"Hội An","push_delay":30})");
    requestRow("remove property", PMS_CALL(channelRemoveProperty(8)), "DELETE",
               "/api/v1/pms/channel-manager/properties/8?hotel_id=7");
    requestRow("toggle property", PMS_CALL(channelToggleProperty(8)), "POST",
               "/api/v1/pms/channel-manager/properties/8/toggle", R"({"hotel_id":7})");
    requestRow("register webhook", PMS_CALL(channelRegisterWebhook(8)), "POST",
               "/api/v1/pms/channel-manager/properties/8/webhook", R"({"hotel_id":7})");
    requestRow("test webhook", PMS_CALL(channelTestWebhook(8)), "POST",
               "/api/v1/pms/channel-manager/properties/8/webhook-test", R"({"hotel_id":7})");
    // The call is made without a limit, so the 100 in the query comes from its default.
    requestRow("logs", PMS_CALL(channelLogs()), "GET",
               "/api/v1/pms/channel-manager/logs?hotel_id=7&limit=100");
    // Invite code and key are alternatives, but the body carries both members and leaves the
    // unused one as an empty string. The next row does the same the other way round.
    requestRow("beds24 connect by invite", PMS_CALL(channelBeds24Connect({}, u"INV-1"_s)), "POST",
               "/api/v1/pms/channel-manager/beds24/connect",
               R"({"hotel_id":7,"invite_code":"INV-1","api_key":""})");
    requestRow("beds24 connect by key", PMS_CALL(channelBeds24Connect(u"KEY"_s, {})), "POST",
               "/api/v1/pms/channel-manager/beds24/connect",
               R"({"hotel_id":7,"invite_code":"","api_key":"KEY"})");
    requestRow("beds24 disconnect", PMS_CALL(channelBeds24Disconnect()), "POST",
               "/api/v1/pms/channel-manager/beds24/disconnect", R"({"hotel_id":7})");
}

void PmsRatesEndpointsTest::answers_data()
{
    addAnswerColumns();
    // Expected text of the rows whose answer has to be refused. Using one marker keeps a refused
    // answer distinct from an empty result such as "[]" or "0".
    const QString bad = malformed;

    // The show item and the rows are read from inside "grid", while the currency and the room
    // types sit beside it.
    answerRow(
        "grid", PMS_ANSWER(ratesGrid(u"avail"_s)),
        R"({"currency":"VND","room_types":[{"id":1}],"grid":{"show_item":"avail","rows":[{}]}})",
        u"VND avail 1 1"_s);
    // The object is wrapped in a list here. It must be refused, not unwrapped, even though its
    // first element has a grid.
    answerRow("grid, data not an object", PMS_ANSWER(ratesGrid(u"avail"_s)), R"([{"grid":{}}])",
              bad);
    answerRow("grid, no grid", PMS_ANSWER(ratesGrid(u"avail"_s)), R"({"currency":"VND"})", bad);
    // A count may arrive as text: "3" is read as 3.
    answerRow("cells saved", PMS_ANSWER(saveRateCells({})),
              R"({"has_dirty":true,"saved":"3","skipped":1})", u"true 3 1"_s);
    // Only a JSON true counts as true for has_dirty, so the number 1 shows as false. The absent
    // skipped count reads as 0, in contrast to the saved count, which the next row requires.
    answerRow("cells saved, has_dirty 1 is not true", PMS_ANSWER(saveRateCells({})),
              R"({"has_dirty":1,"saved":2})", u"false 2 0"_s);
    // A "success" that does not say what it saved is no save.
    answerRow("cells saved, no count", PMS_ANSWER(saveRateCells({})), R"({"has_dirty":true})", bad);
    answerRow("cells saved, data a list", PMS_ANSWER(saveRateCells({})), R"([{"saved":2}])", bad);
    answerRow(
        "recalculated", PMS_ANSWER(recalcAvailability({}, {}, {})),
        R"({"calculated":[{"date":"2026-10-01","availability":3}],"message":"Xong","updated":"2"})",
        uR"([{"date":"2026-10-01","availability":3}] Xong 2)"_s);
    // The members of a recalculation are optional: no list, no message and no count give an empty
    // list, an empty text and 0. A calculated member of the wrong kind is still refused, as the
    // next row shows.
    answerRow("recalculated, nothing", PMS_ANSWER(recalcAvailability({}, {}, {})), "{}",
              u"[]  0"_s);
    answerRow("recalculated, calculated not a list", PMS_ANSWER(recalcAvailability({}, {}, {})),
              R"({"calculated":{"date":"2026-10-01"}})", bad);
    answerRow("pushed", PMS_ANSWER(pushRatesToChannels()), R"({"message":"Đã đẩy 4 thay đổi"})",
              u"Đã đẩy 4 thay đổi"_s);
    // A missing message is an empty text and not a malformed answer, since the push itself has no
    // other value to report.
    answerRow("pushed, no message", PMS_ANSWER(pushRatesToChannels()), "{}", QString());
    // A saved plan is handed back without a check of its shape, so even a list passes through. The
    // rules answer below has to be an object.
    answerRow("plan saved as it comes", PMS_ANSWER(saveRatePlan(std::nullopt, {})), "[1,2]",
              u"[1,2]"_s);
    answerRow("rules", PMS_ANSWER(pricingRules()), R"({"rules":[]})", uR"({"rules":[]})"_s);
    answerRow("rules, not an object", PMS_ANSWER(pricingRules()), "[]", bad);
    // A created rule must come back with its id, as a number or as text like "31". Another member
    // named id does not stand in for rule_id.
    answerRow("rule created", PMS_ANSWER(savePricingRule(std::nullopt, {})), R"({"rule_id":"31"})",
              u"31"_s);
    answerRow("rule created, no id", PMS_ANSWER(savePricingRule(std::nullopt, {})), R"({"id":31})",
              bad);
    // An update already knows its id, so an empty answer is enough and the result is the 5 that
    // was passed in. Only creation depends on rule_id.
    answerRow("rule updated keeps its id", PMS_ANSWER(savePricingRule(5, {})), "{}", u"5"_s);
    // The new state is shown as a number, 1 or 0. Without is_active the result is 0, so a caller
    // cannot tell a missing state from a rule that was switched off.
    answerRow("rule toggled", PMS_ANSWER(togglePricingRule(5)), R"({"is_active":1})", u"1"_s);
    answerRow("rule toggled, no state", PMS_ANSWER(togglePricingRule(5)), "{}", u"0"_s);
    // A message that is a number is turned into its text, 5 into "5", and is not refused.
    answerRow("run", PMS_ANSWER(runPricingForecast(u"push"_s)), R"({"message":5})", u"5"_s);
    answerRow("forecast", PMS_ANSWER(pricingForecast(4)),
              R"({"currency":"VND","days":[{"date":"2026-10-01","final_rate":900000}]})",
              uR"(VND [{"date":"2026-10-01","final_rate":900000}])"_s);
    // The days are required, because an empty list made up in their place would look like a
    // forecast with no days. One entry that is not an object spoils the whole forecast, as the
    // next row shows.
    answerRow("forecast without days", PMS_ANSWER(pricingForecast(4)), R"({"currency":"VND"})",
              bad);
    answerRow("forecast, a day not an object", PMS_ANSWER(pricingForecast(4)), R"({"days":[1]})",
              bad);
    answerRow("applied", PMS_ANSWER(applyPricing(4, {}, {})), R"({"message":"Đã áp dụng"})",
              u"Đã áp dụng"_s);
    answerRow("channel state", PMS_ANSWER(channelManager()), R"({"provider":"channex"})",
              uR"({"provider":"channex"})"_s);
    answerRow("channel state, not an object", PMS_ANSWER(channelManager()), "[]", bad);
    answerRow("config, not an object", PMS_ANSWER(channelConfig()), R"("channex")", bad);
    answerRow("credentials, not an object", PMS_ANSWER(channelSaveCredentials(u"hls"_s, {})),
              "null", bad);
    answerRow("test, not an object", PMS_ANSWER(channelTest(u"channex"_s)), "true", bad);
    answerRow("mapping, not an object", PMS_ANSWER(channelMapping(u"channex"_s, u"P1"_s)), "[]",
              bad);
    // A success of false inside the data is part of the result and passes through unchanged, so
    // the caller has to look at it.
    answerRow("webhook", PMS_ANSWER(channelRegisterWebhook(8)),
              R"({"success":false,"message":"x"})", uR"({"success":false,"message":"x"})"_s);
    answerRow("webhook, not an object", PMS_ANSWER(channelTestWebhook(8)), "1", bad);
    // The result is the list itself, taken out of its logs member. Absent and null both read as an
    // empty list, while a text in its place is refused.
    answerRow("logs", PMS_ANSWER(channelLogs()), R"({"logs":[{"id":1}]})", uR"([{"id":1}])"_s);
    answerRow("logs absent", PMS_ANSWER(channelLogs()), "{}", u"[]"_s);
    answerRow("logs null", PMS_ANSWER(channelLogs()), R"({"logs":null})", u"[]"_s);
    answerRow("logs not a list", PMS_ANSWER(channelLogs()), R"({"logs":"none"})", bad);
    answerRow("beds24 connected, not an object", PMS_ANSWER(channelBeds24Connect({}, {})), "[]",
              bad);
}

// Generates a main() that needs no GUI. The moc include after it is required because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_GUILESS_MAIN(PmsRatesEndpointsTest)
#include "pms_rates_endpoints_test.moc"
