// Every edit form of the console, opened on a record whose flags and amounts arrive in each
// form the server may send them, and saved without a change: the form sends every flag with
// the record's own truth and every amount as the record's own number. The pages are built by
// the route table over the demo's answers, with the record's answers changed; a new form joins
// with one row of editForms().

#include "auth/token_storage.h"
#include "core/api_client.h"
#include "core/json_utils.h"
#include "core/key_value_store.h"
#include "core/menu.h"
#include "core/navigation.h"
#include "core/pms_tick.h"
#include "modules/pms/hotel_selection.h"
#include "shell/route_context.h"
#include "shell/route_table.h"
#include "shell/session_repositories.h"
#include "support/fixture_store.h"
#include "support/json_text.h"
#include "support/route_page_context.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/widget_driver.h"
#include "tenant/module_context.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Selects the pool of values a field is tested with and how the result is compared: flags by their
// truth, the other two as numbers. Money and Percent differ only in their pools, since a large sum
// such as 1234567.5 makes no sense as a percentage.
enum class Kind { Flag, Money, Percent };

// One value of the record and where the save sends it: JSON pointers into the record and into
// the request body.
struct Field {
    // Relative to the record and not to the whole answer: the test joins Source::record and this
    // pointer, as in "/addons/0" + "/price".
    const char *read;
    // Relative to the root of the request body. It may differ from `read` in name and depth:
    // "/settings/is_active" is sent as "/is_active".
    const char *sent;
    Kind kind;
};

// Without a second pointer the value is expected in the body under the same pointer it has in the
// record, which is the case for most rows of the table. The same holds for money() and percent().
Field flag(const char *read, const char *sent = nullptr)
{
    return {read, sent ? sent : read, Kind::Flag};
}

Field money(const char *read, const char *sent = nullptr)
{
    return {read, sent ? sent : read, Kind::Money};
}

// Use this where the record's type says the number is a percentage. Forms whose value can be
// either, such as a promo code, have two rows: one on a percentage record and one on an amount
// record.
Field percent(const char *read, const char *sent = nullptr)
{
    return {read, sent ? sent : read, Kind::Percent};
}

// A GET answer that holds the record: the demo's answer of `path` whose object at `record` (a
// JSON pointer into the answer's data) gets the row's values.
struct Source {
    // Both the key to the demo's stored answer and the exact path for which the changed answer is
    // registered with the test server.
    QString path;
    // Empty when the data is the record itself, as in a detail answer; "/0" when the data is a
    // plain list and its first entry is meant.
    QString record;
};

// One row is a whole scenario: where the record is read, how the form is reached, and which write
// must come out. The ids have to agree across the row, since the id in `write` is that of the demo
// record that `record` points to and that `open` presses.
struct EditForm {
    const char *name;
    // The key under which the route table is asked for the page; a route it cannot build fails the
    // test.
    QString route;
    // A page that lists records and then reads one in detail names both answers. They get the same
    // values, so the form sees them whichever answer it was filled from.
    QList<Source> sources;
    // The order matters: the position of a field among those of its kind decides which value it
    // gets in a given variant.
    QList<Field> fields;
    // What a person presses, in turn, to open the form on the record: a button's name, or
    // "outer>name" for one inside the widget `outer`, or "enter:name" for Enter on a widget.
    QStringList open;
    // The object name of the button to press, looked up like a step of `open`. If `open` is empty,
    // the page itself is the form and this is the only press.
    QString save;
    // The write the save sends.
    QByteArray method;
    // Matched exactly together with `method`. Several forms write to the very path they were read
    // from, so the path alone would not tell the write from the load.
    QString write;
};

// The forms the server may send each kind of value in; the k-th field of a kind takes the
// ((variant + k) % n)-th form, so over the variants every field meets every form.
const QList<QByteArray> kFlagForms{"true", "false", "1", "0", "\"1\""};
// Numbers that a careless form would change: three decimals are lost by rounding to two, the half
// by rounding to whole units, and 0.1 has no exact binary form, so it must survive the way through
// the text field.
const QList<QByteArray> kMoneyForms{"12.125", "99.875", "1234567.5", "0.1"};
// The same idea with every value below 100, so that a form that limits percentages still accepts
// them.
const QList<QByteArray> kPercentForms{"12.125", "99.875", "2.5", "0.1"};
// Equal to the length of the longest pool, the flags' five. The pools of four wrap round, so
// variant 4 gives their first field entry 0 again. A pool that grows past five needs a higher
// count here, or some field would miss some of its values.
constexpr int kVariants = 5;

// Returns a reference to one of the constant lists above, so the result can be kept by reference
// for the whole test.
const QList<QByteArray> &formsOf(Kind kind)
{
    return kind == Kind::Flag ? kFlagForms : kind == Kind::Money ? kMoneyForms : kPercentForms;
}

// The table of all scenarios. The test data refer to a row by its index here, and both the data
// function and the test read the same list, so rows may be added or moved freely. The route,
// button names and ids in a row must match the page and the demo's answers.
const QList<EditForm> &editForms()
{
    // Built on the first call and kept until the program ends, which lets callers hold references
    // to the list and its rows.
    static const QList<EditForm> forms{
        // Hotel booking engine.
        {"booking engine settings",
         u"admin/pms/booking-engine"_s,
         {{u"/api/v1/pms/booking-engine"_s, {}}},
         {flag("/settings/is_active", "/is_active"),
          flag("/settings/payment_enabled", "/payment_enabled"),
          flag("/cancellation_policy/non_refundable", "/cp_non_refundable"),
          flag("/property_policies/children/allowed", "/pp_children_allowed"),
          flag("/property_policies/payment/cash_accepted", "/pp_cash_accepted"),
          money("/property_policies/extra_fees/0/amount", "/pp_fee_amount/0"),
          percent("/property_policies/extra_fees/1/amount", "/pp_fee_amount/1")},
         {},
         u"headerSaveButton"_s,
         "PATCH",
         u"/api/v1/pms/booking-engine"_s},
        {"booking engine add-on",
         u"admin/pms/booking-engine"_s,
         {{u"/api/v1/pms/booking-engine"_s, u"/addons/0"_s}},
         {money("/price"), flag("/per_booking"), flag("/is_active")},
         {u"tab_addons"_s, u"addonsTable>addonEdit"_s},
         u"dialogSave"_s,
         "PATCH",
         u"/api/v1/pms/booking-engine/addons/1"_s},
        {"booking photo",
         u"admin/pms/booking-engine"_s,
         {{u"/api/v1/pms/booking-engine/photos"_s, u"/photos/0"_s}},
         {flag("/is_main_gallery"), flag("/is_preferred"), flag("/is_logo"), flag("/is_cover")},
         {u"tab_photos"_s, u"enter:photoCard_101"_s},
         u"photoSave"_s,
         "PATCH",
         u"/api/v1/pms/booking-engine/photos/101"_s},
        {"hotel promotion",
         u"admin/pms/booking-engine"_s,
         {{u"/api/v1/pms/promotions"_s, u"/promotions/0"_s}},
         {percent("/discount_percent"), flag("/is_active")},
         {u"tab_promotions"_s, u"promotionsTable>promoEdit"_s},
         u"promoSave"_s,
         "PATCH",
         u"/api/v1/pms/promotions/11"_s},
        {"hotel promo code, percent",
         u"admin/pms/booking-engine"_s,
         {{u"/api/v1/pms/promo-codes"_s, u"/promo_codes/0"_s}},
         {percent("/discount_value"), money("/min_amount"), money("/max_discount"),
          flag("/is_active")},
         {u"tab_promotions"_s, u"codesTable>promoEdit"_s},
         u"codeSave"_s,
         "PATCH",
         u"/api/v1/pms/promo-codes/21"_s},
        {"hotel promo code, amount",
         u"admin/pms/booking-engine"_s,
         {{u"/api/v1/pms/promo-codes"_s, u"/promo_codes/1"_s}},
         {money("/discount_value"), money("/min_amount"), money("/max_discount"),
          flag("/is_active")},
         {u"tab_promotions"_s, u"codesTable>promoEdit#1"_s},
         u"codeSave"_s,
         "PATCH",
         u"/api/v1/pms/promo-codes/22"_s},
        // Hotel rates, rules and property.
        {"rate plan",
         u"admin/pms/rates-alotments"_s,
         {{u"/api/v1/pms/rates/grid"_s, u"/plans/0"_s}},
         {money("/base_rate"), flag("/is_active")},
         {u"planEdit_1"_s},
         u"dialogSave"_s,
         "PATCH",
         u"/api/v1/pms/rate-plans/1"_s},
        {"pricing rule",
         u"admin/pms/pricing-rules"_s,
         {{u"/api/v1/pms/pricing-rules"_s, u"/rules/0"_s}},
         {percent("/adjustment_value"), flag("/is_active")},
         {u"ruleEdit_1"_s},
         u"ruleSave"_s,
         "PATCH",
         u"/api/v1/pms/pricing-rules/1"_s},
        {"room type",
         u"admin/pms/rooms"_s,
         {{u"/api/v1/pms/rooms"_s, u"/room_types/0"_s}},
         {money("/base_price"), flag("/status")},
         {u"typeEditButton_1"_s},
         u"saveButton"_s,
         "PATCH",
         u"/api/v1/pms/room-types/1"_s},
        {"hotel",
         u"admin/pms/hotels"_s,
         {{u"/api/v1/pms/hotels"_s, u"/hotels/0"_s}},
         {flag("/status")},
         {u"editHotelButton_1"_s},
         u"saveButton"_s,
         "PATCH",
         u"/api/v1/pms/hotels/1"_s},
        {"service catalogue item",
         u"admin/pms/service-catalog"_s,
         {{u"/api/v1/pms/service-catalog"_s, u"/categories/0/items/0"_s}},
         {money("/price")},
         {u"edit_item_11"_s},
         u"dialogSave"_s,
         "PATCH",
         u"/api/v1/pms/service-catalog/items/11"_s},
        // Restaurant.
        {"menu item",
         u"admin/restaurant/menu"_s,
         {{u"/api/v1/restaurant/menu"_s, u"/categories/0/items/0"_s}},
         {money("/base_price"), flag("/is_available")},
         {u"itemEdit"_s},
         u"formYes"_s,
         "POST",
         u"/api/v1/restaurant/menu/items/101"_s},
        {"menu category",
         u"admin/restaurant/menu"_s,
         {{u"/api/v1/restaurant/menu"_s, u"/categories/0"_s}},
         {flag("/is_active")},
         {u"categoryEdit"_s},
         u"formYes"_s,
         "POST",
         u"/api/v1/restaurant/menu/categories/11"_s},
        {"restaurant promotion, percent",
         u"admin/restaurant/promotions"_s,
         {{u"/api/v1/restaurant/promotions"_s, u"/promotions/0"_s}},
         {percent("/discount_value"), money("/max_discount"), money("/min_subtotal"),
          flag("/is_active")},
         {u"promoEdit"_s},
         u"formYes"_s,
         "POST",
         u"/api/v1/restaurant/promotions/1"_s},
        {"restaurant promotion, amount",
         u"admin/restaurant/promotions"_s,
         {{u"/api/v1/restaurant/promotions"_s, u"/promotions/1"_s}},
         {money("/discount_value"), money("/max_discount"), money("/min_subtotal"),
          flag("/is_active")},
         {u"promoEdit#1"_s},
         u"formYes"_s,
         "POST",
         u"/api/v1/restaurant/promotions/2"_s},
        {"restaurant review settings",
         u"admin/restaurant/reviews"_s,
         {{u"/api/v1/restaurant/reviews"_s, u"/outlet"_s}},
         {flag("/review_invite_enabled")},
         {u"reviewSettingsButton"_s},
         u"formYes"_s,
         "POST",
         u"/api/v1/restaurant/reviews/settings"_s},
        {"outlet",
         u"admin/restaurant/outlets"_s,
         {{u"/api/v1/restaurant/outlets"_s, u"/outlets/0"_s}},
         {flag("/is_active"), percent("/tax_rate"), percent("/service_charge_rate")},
         {u"outletEdit"_s},
         u"outletSave"_s,
         "POST",
         u"/api/v1/restaurant/outlets/1"_s},
        {"printer",
         u"admin/restaurant/printers"_s,
         {{u"/api/v1/restaurant/printers"_s, u"/gateways/0/printers/0"_s}},
         {flag("/is_active")},
         {u"printerEdit"_s},
         u"formYes"_s,
         "POST",
         u"/api/v1/restaurant/printers/items/11"_s},
        {"stock item",
         u"admin/restaurant/inventory/items"_s,
         {{u"/api/v1/restaurant/inventory/items"_s, u"/items/0"_s}},
         {flag("/is_active")},
         {u"itemEdit"_s},
         u"formYes"_s,
         "POST",
         u"/api/v1/restaurant/inventory/items/101"_s},
        {"supplier",
         u"admin/restaurant/inventory/suppliers"_s,
         {{u"/api/v1/restaurant/inventory/suppliers"_s, u"/suppliers/0"_s}},
         {flag("/is_active")},
         {u"supplierEdit"_s},
         u"formYes"_s,
         "POST",
         u"/api/v1/restaurant/inventory/suppliers/1"_s},
        // Transport.
        {"transport extra",
         u"admin/transport/extras"_s,
         {{u"/api/v1/transport/extras"_s, u"/extras/0"_s}},
         {money("/price"), flag("/status")},
         {u"transportEditButton"_s},
         u"extraFormSave"_s,
         "POST",
         u"/api/v1/transport/extras/1"_s},
        {"transport coupon, percent",
         u"admin/transport/coupons"_s,
         {{u"/api/v1/transport/coupons"_s, u"/coupons/0"_s}},
         {percent("/discount_value"), flag("/status")},
         {u"transportEditButton"_s},
         u"couponFormSave"_s,
         "POST",
         u"/api/v1/transport/coupons/1"_s},
        {"transport coupon, amount",
         u"admin/transport/coupons"_s,
         {{u"/api/v1/transport/coupons"_s, u"/coupons/1"_s}},
         {money("/discount_value"), flag("/status")},
         {u"transportEditButton#1"_s},
         u"couponFormSave"_s,
         "POST",
         u"/api/v1/transport/coupons/2"_s},
        {"transport customer",
         u"admin/transport/customers"_s,
         {{u"/api/v1/transport/customers"_s, u"/customers/0"_s}},
         {flag("/status")},
         {u"transportEditButton"_s},
         u"customerFormSave"_s,
         "POST",
         u"/api/v1/transport/customers/1"_s},
        {"transport place",
         u"admin/transport/locations"_s,
         {{u"/api/v1/transport/locations"_s, u"/locations/0"_s}},
         {flag("/status")},
         {u"transportEditButton"_s},
         u"locationFormSave"_s,
         "POST",
         u"/api/v1/transport/locations/1"_s},
        {"transport route",
         u"admin/transport/routes"_s,
         {{u"/api/v1/transport/routes"_s, u"/routes/0"_s}},
         {flag("/status")},
         {u"transportEditButton"_s},
         u"routeFormSave"_s,
         "POST",
         u"/api/v1/transport/routes/1"_s},
        {"vehicle type",
         u"admin/transport/vehicle-types"_s,
         {{u"/api/v1/transport/vehicle-types"_s, u"/types/0"_s}},
         {flag("/status")},
         {u"transportEditButton"_s},
         u"vehicleTypeFormSave"_s,
         "POST",
         u"/api/v1/transport/vehicle-types/2"_s},
        {"transport service",
         u"admin/transport/services"_s,
         {{u"/api/v1/transport/services"_s, u"/services/0"_s}},
         {flag("/status")},
         {u"transportEditButton"_s},
         u"serviceFormSave"_s,
         "POST",
         u"/api/v1/transport/services/1"_s},
        {"transport question",
         u"admin/transport/faqs"_s,
         {{u"/api/v1/transport/faqs"_s, u"/faqs/0"_s}},
         {flag("/status")},
         {u"transportEditButton"_s},
         u"faqFormSave"_s,
         "POST",
         u"/api/v1/transport/faqs/1"_s},
        {"transport testimonial",
         u"admin/transport/testimonials"_s,
         {{u"/api/v1/transport/testimonials"_s, u"/testimonials/0"_s}},
         {flag("/status")},
         {u"transportEditButton"_s},
         u"testimonialFormSave"_s,
         "POST",
         u"/api/v1/transport/testimonials/1"_s},
        {"price list",
         u"admin/transport/pricing"_s,
         {{u"/api/v1/transport/price-lists"_s, u"/lists/0"_s}},
         {flag("/status")},
         {u"transportEditButton"_s},
         u"priceListFormSave"_s,
         "POST",
         u"/api/v1/transport/price-lists/1"_s},
        {"price list entry",
         u"admin/transport/pricing"_s,
         {{u"/api/v1/transport/price-lists/1"_s, u"/items/0"_s}},
         {money("/price")},
         {u"priceListOpen"_s, u"transportEditButton"_s},
         u"priceItemFormSave"_s,
         "POST",
         u"/api/v1/transport/price-lists/1/items"_s},
        // Tours.
        {"tour",
         u"admin/tour/tours"_s,
         {{u"/api/v1/tour/tours"_s, u"/items/0"_s}},
         {money("/base_price"), money("/child_price"), money("/infant_price"), flag("/status")},
         {u"editTourButton"_s},
         u"tourFormSave"_s,
         "PATCH",
         u"/api/v1/tour/tours/1"_s},
        {"tour coupon, percent",
         u"admin/tour/coupons"_s,
         {{u"/api/v1/tour/coupons"_s, u"/data/items/0"_s}, {u"/api/v1/tour/coupons/1"_s, u""_s}},
         {percent("/discount_value"), money("/min_amount"), flag("/is_active")},
         {u"editCouponButton"_s},
         u"couponFormSave"_s,
         "PUT",
         u"/api/v1/tour/coupons/1"_s},
        {"tour coupon, amount",
         u"admin/tour/coupons"_s,
         {{u"/api/v1/tour/coupons"_s, u"/data/items/1"_s}, {u"/api/v1/tour/coupons/2"_s, u""_s}},
         {money("/discount_value"), money("/min_amount"), flag("/is_active")},
         {u"editCouponButton#1"_s},
         u"couponFormSave"_s,
         "PUT",
         u"/api/v1/tour/coupons/2"_s},
        {"agent, percent",
         u"admin/tour/agents"_s,
         {{u"/api/v1/tour/agents"_s, u"/agents/0"_s}},
         {percent("/commission_value"), money("/credit_limit"), flag("/status")},
         {u"editAgentButton"_s},
         u"agentFormSave"_s,
         "PUT",
         u"/api/v1/tour/agents/1"_s},
        {"agent, amount",
         u"admin/tour/agents"_s,
         {{u"/api/v1/tour/agents"_s, u"/agents/1"_s}},
         {money("/commission_value"), money("/credit_limit"), flag("/status")},
         {u"editAgentButton#1"_s},
         u"agentFormSave"_s,
         "PUT",
         u"/api/v1/tour/agents/2"_s},
        {"tour pricing rule, percent",
         u"admin/tour/pricing-rules"_s,
         {{u"/api/v1/tour/pricing-rules"_s, u"/rules/0"_s}},
         {percent("/adjustment_value"), flag("/status")},
         {u"editPricingRuleButton"_s},
         u"ruleFormSave"_s,
         "PUT",
         u"/api/v1/tour/pricing-rules/1"_s},
        {"tour pricing rule, amount",
         u"admin/tour/pricing-rules"_s,
         {{u"/api/v1/tour/pricing-rules"_s, u"/rules/1"_s}},
         {money("/adjustment_value"), flag("/status")},
         {u"editPricingRuleButton#1"_s},
         u"ruleFormSave"_s,
         "PUT",
         u"/api/v1/tour/pricing-rules/2"_s},
        {"vendor",
         u"admin/tour/vendors"_s,
         {{u"/api/v1/tour/vendors"_s, u"/data/items/0"_s}, {u"/api/v1/tour/vendors/1"_s, u""_s}},
         {flag("/status")},
         {u"editVendorButton"_s},
         u"vendorFormSave"_s,
         "PUT",
         u"/api/v1/tour/vendors/1"_s},
        {"tour route",
         u"admin/tour/routes"_s,
         {{u"/api/v1/tour/routes/1"_s, u""_s}},
         {money("/price_modifier")},
         {u"editRouteButton"_s},
         u"routeFormSave"_s,
         "PUT",
         u"/api/v1/tour/routes/1"_s},
        {"departure",
         u"admin/tour/departures"_s,
         {{u"/api/v1/tour/departures"_s, u"/data/items/0"_s},
          {u"/api/v1/tour/departures/501"_s, u""_s}},
         {money("/price"), money("/child_price")},
         {u"editDepartureButton"_s},
         u"departureFormSave"_s,
         "PUT",
         u"/api/v1/tour/departures/501"_s},
        {"schedule",
         u"admin/tour/schedules"_s,
         {{u"/api/v1/tour/schedules"_s, u"/0"_s}, {u"/api/v1/tour/schedules/11"_s, u""_s}},
         {money("/default_price"), money("/default_child_price"), money("/default_infant_price")},
         {u"editScheduleButton"_s},
         u"scheduleFormSave"_s,
         "PUT",
         u"/api/v1/tour/schedules/11"_s},
        {"tour booking",
         u"admin/tour/bookings"_s,
         {{u"/api/v1/tour/bookings/101"_s, u""_s}},
         {money("/adult_price"), money("/child_price"), money("/infant_price"), money("/discount"),
          money("/total_amount")},
         {u"editBookingButton"_s},
         u"bookingFormSave"_s,
         "PUT",
         u"/api/v1/tour/bookings/101"_s},
        // Support desk, reminders, documentation and content pages.
        {"support department",
         u"admin/ticket/departments"_s,
         {{u"/api/v1/ticket/departments"_s, u"/departments/0"_s}},
         {flag("/is_active")},
         {u"editDept"_s},
         u"dialogSave"_s,
         "POST",
         u"/api/v1/ticket/departments"_s},
        {"ticket status",
         u"admin/ticket/statuses"_s,
         {{u"/api/v1/ticket/statuses"_s, u"/0"_s}},
         {flag("/is_default"), flag("/is_closed")},
         {u"editLookup"_s},
         u"dialogSave"_s,
         "POST",
         u"/api/v1/ticket/statuses"_s},
        {"ticket priority",
         u"admin/ticket/priorities"_s,
         {{u"/api/v1/ticket/priorities"_s, u"/0"_s}},
         {flag("/is_active")},
         {u"editLookup"_s},
         u"dialogSave"_s,
         "POST",
         u"/api/v1/ticket/priorities"_s},
        {"ticket service",
         u"admin/ticket/services"_s,
         {{u"/api/v1/ticket/services"_s, u"/0"_s}},
         {flag("/is_active")},
         {u"editLookup"_s},
         u"dialogSave"_s,
         "POST",
         u"/api/v1/ticket/services"_s},
        {"reminder",
         u"admin/reminder/reminders"_s,
         {{u"/api/v1/reminder/reminders"_s, u"/0"_s}},
         {flag("/status")},
         {u"editReminder"_s},
         u"dialogSave"_s,
         "PUT",
         u"/api/v1/reminder/reminders/1"_s},
        {"reminder settings",
         u"admin/reminder/settings"_s,
         {{u"/api/v1/reminder/settings"_s, u""_s}},
         {flag("/is_active")},
         {},
         u"settingsSave"_s,
         "POST",
         u"/api/v1/reminder/settings"_s},
        {"guide article",
         u"admin/doc/articles"_s,
         {{u"/api/v1/doc/articles"_s, u"/0"_s}},
         {flag("/is_published")},
         {u"editArticle"_s},
         u"dialogSave"_s,
         "PUT",
         u"/api/v1/doc/articles/1"_s},
        {"content page",
         u"admin/term-pages"_s,
         {{u"/api/v1/term-pages"_s, u"/0"_s}},
         {flag("/is_active"), flag("/show_in_pms"), flag("/show_in_tour"),
          flag("/show_in_restaurant")},
         {u"editTermPage"_s},
         u"dialogSave"_s,
         "PUT",
         u"/api/v1/term-pages/1"_s},
        // Tenant settings.
        {"general settings",
         u"admin/settings/general"_s,
         {{u"/api/v1/settings/general"_s, u"/settings"_s}},
         {flag("/homepage_stats_enabled")},
         {},
         u"settingsSave"_s,
         "POST",
         u"/api/v1/settings/general"_s},
        {"reminder mail settings",
         u"admin/settings/reminders"_s,
         {{u"/api/v1/settings/reminders"_s, u"/settings"_s}},
         {flag("/reminder_enabled"), flag("/reminder_enrollments_enabled"),
          flag("/reminder_memberships_enabled"), flag("/reminder_email_enabled"),
          flag("/reminder_notification_enabled")},
         {},
         u"settingsSave"_s,
         "POST",
         u"/api/v1/settings/reminders"_s},
        {"e-invoice settings",
         u"admin/einvoice/settings"_s,
         {{u"/api/v1/einvoice/settings"_s, u"/settings"_s}},
         {flag("/is_active"), flag("/draft_mode")},
         {},
         u"einvoiceSave"_s,
         "POST",
         u"/api/v1/einvoice/settings"_s},
        // Customer relations.
        {"pipeline",
         u"admin/crm/pipeline-pipelines"_s,
         {{u"/api/v1/crm/pipeline/pipelines"_s, u"/pipelines/0"_s}},
         {flag("/is_default"), flag("/auto_rotate"), flag("/is_active")},
         {u"editPipeline"_s},
         u"pipelineFormSave"_s,
         "PATCH",
         u"/api/v1/crm/pipeline/pipelines/1"_s},
        {"nurture campaign",
         u"admin/crm/pipeline-nurture"_s,
         {{u"/api/v1/crm/pipeline/nurture"_s, u"/campaigns/0"_s}},
         {flag("/is_active")},
         {u"editCampaignButton"_s},
         u"campaignFormSave"_s,
         "PATCH",
         u"/api/v1/crm/pipeline/nurture/1"_s},
        {"assignment rule",
         u"admin/crm/pipeline-assignment"_s,
         {{u"/api/v1/crm/pipeline/assignment"_s, u"/rules/0"_s}},
         {flag("/is_active")},
         {u"editRuleButton"_s},
         u"ruleFormSave"_s,
         "PATCH",
         u"/api/v1/crm/pipeline/assignment/1"_s},
        {"lead source",
         u"admin/crm/pipeline-sources"_s,
         {{u"/api/v1/crm/pipeline/sources"_s, u"/sources/0"_s}},
         {flag("/is_active")},
         {u"editSourceButton"_s},
         u"sourceFormSave"_s,
         "PATCH",
         u"/api/v1/crm/pipeline/sources/1"_s},
    };
    return forms;
}

// Every right of the console: the forms are opened by someone who may do everything.
const QStringList kAllRights{
    u"pms.booking_engine.manage"_s,
    u"pms.bookings.create"_s,
    u"pms.bookings.delete"_s,
    u"pms.bookings.manage"_s,
    u"pms.bookings.view"_s,
    u"pms.calendar.manage"_s,
    u"pms.channel.manage"_s,
    u"pms.groups.create"_s,
    u"pms.groups.delete"_s,
    u"pms.groups.manage"_s,
    u"pms.groups.view"_s,
    u"pms.hotels.create"_s,
    u"pms.hotels.delete"_s,
    u"pms.hotels.manage"_s,
    u"pms.pricing_rules.manage"_s,
    u"pms.rates.manage"_s,
    u"pms.reviews.manage"_s,
    u"pms.room_types.create"_s,
    u"pms.room_types.delete"_s,
    u"pms.room_types.manage"_s,
    u"pms.rooms.create"_s,
    u"pms.rooms.delete"_s,
    u"pms.rooms.manage"_s,
    u"pms.service_catalog.manage"_s,
    u"pms.settings.manage"_s,
    u"restaurant.discount.manage"_s,
    u"restaurant.inventory.approve"_s,
    u"restaurant.inventory.manage"_s,
    u"restaurant.menu.manage"_s,
    u"restaurant.order_void.manage"_s,
    u"restaurant.orders.manage"_s,
    u"restaurant.outlets.manage"_s,
    u"restaurant.printers.manage"_s,
    u"restaurant.promotions.manage"_s,
    u"restaurant.reservations.manage"_s,
    u"restaurant.reviews.manage"_s,
    u"restaurant.shifts.manage"_s,
    u"restaurant.tables.manage"_s,
    u"transport.bookings.create"_s,
    u"transport.bookings.delete"_s,
    u"transport.bookings.edit"_s,
    u"transport.cms.manage"_s,
    u"transport.customers.manage"_s,
    u"transport.drivers.manage"_s,
    u"transport.locations.manage"_s,
    u"transport.pricing.manage"_s,
    u"transport.settings.manage"_s,
    u"transport.vehicles.manage"_s,
    u"tour.agents.manage"_s,
    u"tour.bookings.edit"_s,
    u"tour.coupons.manage"_s,
    u"tour.departures.manage"_s,
    u"tour.locations.manage"_s,
    u"tour.media.manage"_s,
    u"tour.operations.manage"_s,
    u"tour.ota.manage"_s,
    u"tour.pricing.manage"_s,
    u"tour.reconciliation.manage"_s,
    u"tour.routes.manage"_s,
    u"tour.settings.manage"_s,
    u"tour.tours.create"_s,
    u"tour.tours.delete"_s,
    u"tour.tours.edit"_s,
    u"tour.vendors.manage"_s,
    u"ticket.departments.manage"_s,
    u"ticket.priorities.manage"_s,
    u"ticket.services.manage"_s,
    u"ticket.settings.manage"_s,
    u"ticket.statuses.manage"_s,
    u"ticket.tickets.create"_s,
    u"ticket.tickets.delete"_s,
    u"reminder.reminders.create"_s,
    u"reminder.reminders.delete"_s,
    u"reminder.reminders.edit"_s,
    u"reminder.settings.manage"_s,
    u"doc.articles.create"_s,
    u"doc.articles.delete"_s,
    u"doc.articles.edit"_s,
    u"doc.articles.view"_s,
    u"doc.categories.manage"_s,
    u"termpages.pages.delete"_s,
    u"termpages.pages.manage"_s,
    u"termpages.pages.view"_s,
    u"core.settings.manage"_s,
    u"core.staff.manage"_s,
    u"crm.activities.manage"_s,
    u"crm.companies.create"_s,
    u"crm.companies.delete"_s,
    u"crm.companies.edit"_s,
    u"crm.contacts.create"_s,
    u"crm.contacts.delete"_s,
    u"crm.contacts.edit"_s,
    u"crm.contracts.delete"_s,
    u"crm.contracts.edit"_s,
    u"crm.credit_notes.delete"_s,
    u"crm.credit_notes.edit"_s,
    u"crm.estimates.delete"_s,
    u"crm.estimates.edit"_s,
    u"crm.estimates.manage"_s,
    u"crm.expenses.edit"_s,
    u"crm.invoices.delete"_s,
    u"crm.invoices.edit"_s,
    u"crm.invoices.manage"_s,
    u"crm.invoices.pay"_s,
    u"crm.projects.create"_s,
    u"crm.projects.delete"_s,
    u"crm.projects.edit"_s,
    u"crm.proposals.delete"_s,
    u"crm.proposals.edit"_s,
    u"crm.settings.manage"_s,
    u"crm.tasks.create"_s,
    u"crm.tasks.delete"_s,
    u"crm.tasks.edit"_s,
    u"goals.checkin"_s,
    u"goals.create"_s,
    u"goals.delete"_s,
    u"goals.edit"_s,
    u"pipeline.assignment.manage"_s,
    u"pipeline.leads.create"_s,
    u"pipeline.leads.edit"_s,
    u"pipeline.nurture.manage"_s,
    u"pipeline.pipelines.manage"_s,
    u"pipeline.sources.manage"_s,
    u"surveys.create"_s,
    u"surveys.delete"_s,
    u"surveys.edit"_s,
    u"ai.settings.manage"_s,
    u"einvoice.settings.manage"_s,
};

// Splits "/addons/0/price" into "addons", "0", "price". Empty parts are dropped, so an empty
// pointer gives no steps, and a leading slash is optional, which setAt() makes use of. The escapes
// ~0 and ~1 of JSON Pointer are not decoded; a key containing a slash cannot be addressed.
QStringList pointerSteps(const QString &pointer)
{
    return pointer.split(u'/', Qt::SkipEmptyParts);
}

// The value at `pointer`; null when there is none.
const json::value *valueAt(const json::value &root, const QString &pointer)
{
    // Walks down from the root one step at a time. With no steps the root itself is the answer,
    // which is what an empty Source::record relies on. The result points into `root` and holds
    // only as long as that value is not changed.
    const json::value *v = &root;
    for (const QString &step : pointerSteps(pointer)) {
        if (const json::object *o = v->if_object()) {
            // A key that is absent ends the search; looking it up this way never adds it.
            const auto it = o->find(step.toStdString());
            if (it == o->end())
                return nullptr;
            v = &it->value();
        } else if (const json::array *a = v->if_array()) {
            // For a list the step has to be a whole number within its bounds. Text such as "name"
            // leaves `ok` false and counts as not found, like an index past the end.
            bool ok = false;
            const qsizetype i = step.toLongLong(&ok);
            if (!ok || i < 0 || i >= qsizetype(a->size()))
                return nullptr;
            v = &(*a)[std::size_t(i)];
        } else {
            // Steps are left, but the value is a text, number, flag or null, which has nothing
            // below it.
            return nullptr;
        }
    }
    return v;
}

// Sets the value at `pointer`, which must lead through existing objects and list entries.
bool setAt(json::value &root, const QString &pointer, json::value value)
{
    // Finds the container that holds the last step and writes into it. Returns false, with the
    // value unchanged, when the path does not lead to such a container, so the caller can report a
    // row that no longer fits the demo's answer.
    const QStringList steps = pointerSteps(pointer);
    // No step means the root itself, which cannot be set through this function.
    if (steps.isEmpty())
        return false;
    // All steps but the last lead to the container. For "/settings/is_active" the joined text is
    // "settings", without its slash, which pointerSteps() reads just the same. With a single step
    // the text is empty and the container is the root.
    const json::value *parent = valueAt(root, steps.mid(0, steps.size() - 1).join(u'/'));
    // Removing the const is allowed because `root` came in as a non-const reference; valueAt()
    // merely returns its result as const.
    auto *holder = const_cast<json::value *>(parent);
    if (!holder)
        return false;
    // In an object the last key need not exist: the assignment adds it. A field that the demo's
    // record leaves out is therefore still given a value, whereas every container above it must be
    // there.
    if (json::object *o = holder->if_object()) {
        (*o)[steps.last().toStdString()] = std::move(value);
        return true;
    }
    if (json::array *a = holder->if_array()) {
        // A list is never extended: the index must name an entry that exists.
        bool ok = false;
        const qsizetype i = steps.last().toLongLong(&ok);
        if (!ok || i < 0 || i >= qsizetype(a->size()))
            return false;
        (*a)[std::size_t(i)] = std::move(value);
        return true;
    }
    return false;
}

// The refresh callback handed to ApiClient. It always reports failure without sending a request,
// so no refresh traffic mixes with the recorded requests.
QCoro::Task<bool> noTokenRefresh()
{
    co_return false;
}

// The main window's content area over the demo's answers.
struct Console {
    // Sets up everything a page needs to be built: server, client, repositories, selected hotel
    // and rights. The callbacks and the fallback below refer to this object or its members, so a
    // Console must stay where it was constructed.
    Console()
        : store(FixtureStore::demoFixturesDir()),
          api(
              server.baseUrl(), [] { return u"demo-token"_s; }, [] { return noTokenRefresh(); }),
          repos(api), hotel(repos.pms, TokenStorage(&keys)),
          ctx(json::object{{"id", 7}, {"name", "Nguyễn Thị Lan"}}, kAllRights)
    {
        // Answers each request that no test registered from the demo's files. Answers set later
        // with server.on() take the place of this for their path.
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
        // The window has to be shown, not just built: shownWidgets() finds nothing in a window
        // that is not visible.
        window.resize(1366, 900);
        window.show();
        // Waits until the hotel selection is loaded, so that a page opened afterwards finds it
        // ready.
        awaitTask(hotel.load());
    }
    ~Console()
    {
        // Closes the dialogs that a test left open, before the members they may still use are
        // destroyed. Rejecting one dialog can bring up another, for instance a question about
        // unsaved input, so the sweep is repeated, with the events processed in between. Four
        // rounds bound it, so a dialog that refuses to close cannot hang the run.
        for (int round = 0; round < 4; ++round) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                    d->done(QDialog::Rejected);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // The demo's data for GET `path`.
    json::value demoData(const QString &path) const
    {
        // Builds just enough of a request for the store to find its file; nothing goes over the
        // network.
        RecordedRequest request;
        request.method = "GET";
        request.path = path;
        QFile file(store.fileFor(request));
        // A missing file, like unreadable JSON below, gives null instead of failing here. The test
        // notices it afterwards: a record pointer with steps finds nothing in null, and for an
        // empty pointer setAt() finds no object to write to.
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        return parseJson(file.readAll()).value_or(nullptr);
    }

    void open(const QString &route)
    {
        // Looks the page up the way the console does, through the route table, so the test also
        // covers how a page is wired to its route.
        const RouteEntry *entry = RouteTable::standard().find(route);
        // Both are required: an entry for the route, and a builder in it.
        QVERIFY2(entry && entry->build, qPrintable(route));
        node.key = route;
        node.route = route;
        const RouteContext context = routePageContext(ctx, node, route, repos, hotel, tick);
        // Form pages are pushed over the list, as in the main window.
        page = entry->build(context);
        // Makes the page the bottom one of the stack. Whatever it pushes or opens is then found by
        // shownWidgets(), which searches every visible window and not this page alone.
        window.setFirstPage(page);
    }

    // The order of the members is part of the design. They are constructed from top to bottom, so
    // the server exists before the client asks for its base URL, and the client before the
    // repositories. They are destroyed from bottom to top, so the window with its pages goes
    // before the repositories, the client and the server.
    TestServer server;
    FixtureStore store;
    // Kept in memory, so no run leaves a token behind or reads one from an earlier run.
    MemoryKeyValueStore keys;
    ApiClient api;
    SessionRepositories repos;
    HotelSelection hotel;
    PmsTick tick;
    ModuleContext ctx;
    MenuNode node;
    PageStack window;
    // Turns null by itself when the page is deleted, for it is a QPointer and does not own the
    // page.
    QPointer<QWidget> page;
};

// The widgets named `name` shown on screen, in every window; "outer>name" only those inside
// a shown widget named `outer`; "name#i" the i-th of them.
template<typename W>
QList<W *> shownWidgets(const QString &step)
{
    // Takes the step apart from its end. "codesTable>promoEdit#1" gives index 1, then the outer
    // widget "codesTable" and the name "promoEdit". A plain "promoEdit" gives index 0 and no outer
    // widget.
    QString path = step;
    qsizetype index = 0;
    // The position must be above 0, so a "#" at the very start counts as part of the name.
    if (const qsizetype hash = path.lastIndexOf(u'#'); hash > 0) {
        index = path.mid(hash + 1).toLongLong();
        path = path.left(hash);
    }
    // The outer part is set only if there is a ">", while the name is always the last part, which
    // is the whole text when there is none.
    const QString outer = path.contains(u'>') ? path.section(u'>', 0, 0) : QString();
    const QString name = path.section(u'>', -1);
    QList<W *> found;
    // Dialogs are windows of their own in Qt, so going through the top-level widgets reaches a
    // form in a dialog as well as one within the page.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        // Without an outer name the window itself is the scope. With one, every widget of that
        // name in the window is a scope, and the hidden ones are skipped below, such as a table on
        // a tab that is not open.
        QList<QWidget *> scopes{top};
        if (!outer.isEmpty())
            scopes = top->findChildren<QWidget *>(outer);
        for (QWidget *scope : std::as_const(scopes)) {
            if (!scope->isVisible())
                continue;
            // Hidden matches are left out before counting, so "#1" means the second one a person
            // could see. If one scope lies inside another, both find the same widget; the check
            // for duplicates keeps it from being counted twice.
            for (W *w : scope->template findChildren<W *>(name))
                if (w->isVisible() && !found.contains(w))
                    found << w;
        }
    }
    // At most one widget, and an empty list if there are fewer than the index asks for. The
    // callers test for empty within a QTRY wait, so a row that has not been loaded yet is simply
    // looked for again.
    return found.mid(index, 1);
}

// For the failure message: a key that was not sent reads "nothing", which keeps it apart from a
// key sent as null.
QString sentText(const json::value *v)
{
    return v ? testjson::text(*v) : u"nothing"_s;
}

} // namespace

class EditFormRoundTripTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the two slots by name: the one ending in _data runs first and fills the table,
    // then the other is called once per row. Renaming one means renaming both.
    void unchangedSaveSendsTheRecord_data();
    void unchangedSaveSendsTheRecord();
};

void EditFormRoundTripTest::unchangedSaveSendsTheRecord_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("variant");
    const QList<EditForm> &forms = editForms();
    // One test row for each form and variant. Its name holds the form's name and a number counted
    // from 1, so "hotel, values 3" is variant 2; a single row can be run by that name.
    for (int f = 0; f < forms.size(); ++f)
        for (int v = 0; v < kVariants; ++v)
            QTest::addRow("%s, values %d", forms[f].name, v + 1) << f << v;
}

void EditFormRoundTripTest::unchangedSaveSendsTheRecord()
{
    QFETCH(int, form);
    QFETCH(int, variant);
    const EditForm &f = editForms().at(form);
    // New for every row, so the recorded requests below belong to this form and variant alone.
    Console console;

    // The record's values of this variant, as the server sends them.
    QList<json::value> values;
    // Counts the fields met so far of each kind. The position is per kind and not per row, so a
    // flag between two amounts does not shift which amounts they get.
    QHash<int, int> seen;
    for (const Field &field : f.fields) {
        const QList<QByteArray> &forms = formsOf(field.kind);
        // The position before the increment. For the booking engine settings in variant 3 the five
        // flags get entries 3, 4, 0, 1, 2, that is 0, "1", true, false, 1. Neighbouring flags thus
        // differ in form, which helps to expose a form that mixes up two fields.
        const int k = seen[int(field.kind)]++;
        values << testjson::parsed(forms.at((variant + k) % forms.size()).constData());
    }
    // Changes the demo's answers and registers them. This comes before the page is opened, because
    // its first load must already see the changed record.
    for (const Source &source : f.sources) {
        json::value data = console.demoData(source.path);
        // Fails early, naming path and pointer, when the demo's answer no longer has a record at
        // this place.
        QVERIFY2(valueAt(data, source.record), qPrintable(source.path + source.record));
        for (qsizetype i = 0; i < f.fields.size(); ++i)
            QVERIFY2(setAt(data, source.record + QString::fromLatin1(f.fields[i].read), values[i]),
                     f.fields[i].read);
        console.server.on("GET", source.path, Reply::ok(data));
    }

    console.open(f.route);
    // Each step waits for its widget, since it may appear only after the step before has loaded a
    // tab, a list or a dialog.
    for (const QString &step : f.open) {
        if (step.startsWith(u"enter:"_s)) {
            // The 6 is the length of "enter:"; the rest is the widget's name. The wait is for any
            // widget and not just a button, because a photo card is opened through the keyboard.
            QTRY_VERIFY2(!shownWidgets<QWidget>(step.mid(6)).isEmpty(), qPrintable(step));
            QWidget *target = shownWidgets<QWidget>(step.mid(6)).first();
            // The key is meant for the widget a person has moved to, so it takes the focus before
            // Enter is sent.
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
            continue;
        }
        QTRY_VERIFY2(!shownWidgets<QAbstractButton>(step).isEmpty(), qPrintable(step));
        // Looked up afresh after the wait instead of kept from it, so the press goes to the widget
        // that is on screen now.
        pressButton(shownWidgets<QAbstractButton>(step).first(), step);
    }
    QTRY_VERIFY2(!shownWidgets<QAbstractButton>(f.save).isEmpty(), qPrintable(f.save));
    // The button may be shown before the form is ready to be saved, so being visible is not
    // enough: the test also waits until it is enabled.
    QTRY_VERIFY2(shownWidgets<QAbstractButton>(f.save).first()->isEnabled(), qPrintable(f.save));
    pressButton(shownWidgets<QAbstractButton>(f.save).first(), f.save);

    // The first recorded request with this row's method and path, or null as long as there is
    // none. The method is needed because a settings form reads and writes the same path: its GET
    // must not pass for the save.
    const auto written = [&]() -> const RecordedRequest * {
        for (const RecordedRequest &r : console.server.requests())
            if (r.method == f.method && r.path == f.write)
                return &r;
        return nullptr;
    };
    QTRY_VERIFY2(written(), qPrintable(f.write));
    // A copy, so the checks below do not depend on the server's list of requests staying as it is.
    const RecordedRequest sent = *written();
    // A body that is not JSON ends the test here and is shown as it was sent, before its pointer
    // is followed.
    QVERIFY2(sent.json, qPrintable(sent.bodyText()));
    for (qsizetype i = 0; i < f.fields.size(); ++i) {
        const Field &field = f.fields[i];
        // Looked up by the body's own pointer, which also reaches into lists: "/pp_fee_amount/1"
        // is the second entry of the sent array.
        const json::value *got = valueAt(*sent.json, QString::fromLatin1(field.sent));
        const QString what = QString::fromLatin1(field.sent) + u": the record holds "_s +
                             testjson::text(values[i]) + u", the save sent "_s + sentText(got);
        // A field left out of the body is a failure of its own, even where the record's flag is
        // false and a missing value might be read as false.
        QVERIFY2(got, qPrintable(what));
        // Flags are compared by truth, not spelling: a record holding "1" may be sent back as true
        // or as 1. Amounts must arrive as a number or a text, which rejects null and booleans, and
        // must equal the record's value exactly as a double. There is no tolerance, so 12.125 sent
        // as 12.13 fails.
        if (field.kind == Kind::Flag)
            QVERIFY2(asFlag(*got) == asFlag(values[i]), qPrintable(what));
        else
            QVERIFY2((got->is_number() || got->is_string()) &&
                         asDouble(*got) == asDouble(values[i]),
                     qPrintable(what));
    }
}

// Supplies main() with a Qt application object, which the widgets require. The .moc file is
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(EditFormRoundTripTest)
#include "edit_form_roundtrip_test.moc"
