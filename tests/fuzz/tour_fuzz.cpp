// Arbitrary answers through the tour module's readers: the repository's pages and lists, the
// booking list with its tours, the booking form over a stored booking, and the operations: the
// list, the detail with each of its tabs, the costing and the manifest.
#include "answer_bench.h"

#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "modules/tour/bookings/tour_booking_form.h"
#include "modules/tour/bookings/tour_bookings_page.h"
#include "modules/tour/operations/operation_costing_tab.h"
#include "modules/tour/operations/operation_detail_page.h"
#include "modules/tour/operations/operation_manifest_tab.h"
#include "modules/tour/operations/operations_page.h"
#include "modules/tour/tour_repository.h"

#include <QAbstractButton>

using namespace Qt::StringLiterals;

namespace {

// Runs one answer through the tour module, with kReaders choosing the page, tab, form or
// repository list by route. Most readers build a widget on repo() and hand it to the bench;
// bookingForm() instead uses the answer directly as the stored booking and fetches the tours
// separately. Ahead of the readers, the entry point checks the page count that TourPage derives
// from an object answer. The repository is created on first use, shared by all readers and never
// deleted.
TourRepository &repo()
{
    static TourRepository *r = new TourRepository(bench().api());
    return *r;
}

QCoro::Task<> readInto(QCoro::Task<json::object> request, json::object *into)
{
    *into = co_await std::move(request);
}

QCoro::Task<> readRows(QCoro::Task<QList<json::object>> request)
{
    co_await std::move(request);
}

// Takes the place of the page's file saving and returns the name as if it were saved. The test is
// isNull(), not isEmpty(), so a file of zero length passes while a default-constructed array
// fails.
QCoro::Task<QString> keepNowhere(QString name, QByteArray bytes)
{
    require(!name.isEmpty() && !bytes.isNull());
    co_return name;
}

// The form over the answer as the stored booking, with the demo's tours and departures.
void bookingForm(const FuzzAnswer &a)
{
    if (!a.value.is_object())
        return;
    const json::object &booking = a.value.get_object();
    const auto field = [&booking](const char *key) { return asStr(member(booking, key)); };
    // The total may not drop below zero even when the discount exceeds the sum: 2 adults at 100
    // with a discount of 500 must not give -300. The fields are passed as text, so non-numeric
    // values reach the calculation too.
    require(tourBookingTotal(field("adults"), field("children"), field("infants"),
                             field("adult_price"), field("child_price"), field("infant_price"),
                             field("discount_amount")) >= 0);
    json::object form;
    // Must finish before the input is filled, because the tours are taken from this result.
    bench().run(readInto(repo().bookingForm(), &form));
    TourBookingFormInput input;
    input.tours = asList(member(form, "tours"));
    input.booking = booking;
    // This callback and the next capture nothing and reach the repository through repo(), so they
    // remain valid after the input is moved into the form and this function's locals are gone.
    input.loadDepartures = [](qint64 tourId) { return repo().bookingDeparturesForTour(tourId); };
    // Saves under the fixed id 1, whatever id the answer carries.
    input.save = [](json::object body) { return repo().saveBooking(std::move(body), 1); };
    bench().runAndDismiss(showTourBookingForm(bench().window(), std::move(input)));
}

const QList<FuzzReader> kReaders = {
    {"GET /api/v1/tour/bookings",
     [](const FuzzAnswer &) {
         bench().drive(new TourBookingsPage(bench().context(), u"admin/tour/bookings"_s, repo()));
     }},
    {"GET /api/v1/tour/bookings/form",
     [](const FuzzAnswer &) {
         bench().drive(new TourBookingsPage(bench().context(), u"admin/tour/bookings"_s, repo()));
     }},
    {"GET /api/v1/tour/bookings/_", bookingForm},
    {"GET /api/v1/tour/bookings/tour/_/departures",
     [](const FuzzAnswer &) { bench().run(readRows(repo().bookingDeparturesForTour(1))); }},
    {"GET /api/v1/tour/operations",
     [](const FuzzAnswer &) {
         bench().drive(new OperationsPage(bench().context(), u"admin/tour/operations"_s, repo()));
     }},
    {"GET /api/v1/tour/operations/_",
     [](const FuzzAnswer &) { bench().drive(new OperationDetailPage(repo(), 1)); }},
    {"GET /api/v1/tour/operations/_/costing",
     [](const FuzzAnswer &) { bench().drive(new CostingTab(repo(), 1)); }},
    {"GET /api/v1/tour/operations/_/manifest",
     [](const FuzzAnswer &) { bench().drive(new ManifestTab(repo(), 1)); }},
    {"GET /api/v1/tour/operations/_/voucher",
     [](const FuzzAnswer &) {
         // The voucher button, with a save that keeps the file nowhere.
         auto *page = new OperationDetailPage(repo(), 1, keepNowhere);
         page->show();
         // The button is looked up only after the page has settled, since its content depends on
         // loaded data.
         bench().settle();
         // An answer may leave the page without this button, so its absence is accepted and the
         // page is still driven.
         if (auto *pdf = page->findChild<QAbstractButton *>(u"voucherPdfButton"_s))
             pdf->click();
         bench().drive(page);
     }},
    {"GET /api/v1/tour/resources/guides",
     [](const FuzzAnswer &) { bench().drive(new OperationDetailPage(repo(), 1)); }},
    {"GET /api/v1/tour/resources/drivers",
     [](const FuzzAnswer &) { bench().drive(new OperationDetailPage(repo(), 1)); }},
    {"GET /api/v1/tour/resources/vehicles",
     [](const FuzzAnswer &) { bench().drive(new OperationDetailPage(repo(), 1)); }},
    {"GET /api/v1/tour/schedules",
     [](const FuzzAnswer &) { bench().run(readRows(repo().schedules())); }},
    {"GET /api/v1/tour/media",
     [](const FuzzAnswer &) { bench().run(readRows(repo().mediaItems())); }},
};

} // namespace

PALORA_ANSWER_TARGET(kReaders)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // TourPage::fromJson() takes an object, so answers of other kinds skip this check but still
    // reach runAnswerTarget().
    if (const auto answer = readFuzzAnswer(data, size); answer && answer->value.is_object()) {
        try {
            // Every paged answer of the catalogue: a page count within its bounds.
            const TourPage page = TourPage::fromJson(answer->value.get_object());
            // An empty list must still count as one page, and a huge total in the answer must not
            // push the count past 999999. A MalformedAnswer is an accepted outcome.
            const qint64 pages = page.pageCount();
            require(pages >= 1 && pages <= 999999);
        } catch (const MalformedAnswer &) {
        }
    }
    return runAnswerTarget(kReaders, data, size);
}
