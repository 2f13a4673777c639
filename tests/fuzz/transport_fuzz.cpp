// Arbitrary answers through the transport module's readers: the repository's reading of every
// list, the bookings list, a booking's detail, and the booking form over its form data, new and
// editing a row, with the body a save would send.
#include "answer_bench.h"

#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "modules/transport/bookings/booking_detail_dialog.h"
#include "modules/transport/bookings/booking_form_dialog.h"
#include "modules/transport/bookings/bookings_page.h"
#include "modules/transport/transport_repository.h"

using namespace Qt::StringLiterals;

namespace {

// The repository is built on first use over the bench's api and is never deleted, so widgets and
// tasks that hold the reference stay valid until the process ends. All the readers below share it
// from one input to the next.
TransportRepository &repo()
{
    static TransportRepository *r = new TransportRepository(bench().api());
    return *r;
}

// The form as a save reads it.
class BookingForm : public transport::BookingFormDialog {
public:
    using BookingFormDialog::BookingFormDialog;
    json::object read() const { return body(); }
};

// The request is taken by value, so it lives in this coroutine's frame while it is awaited. The
// target must outlive the run. If the request throws, the assignment never happens and the target
// stays empty.
QCoro::Task<> readInto(QCoro::Task<json::object> request, std::optional<json::object> *into)
{
    *into = co_await std::move(request);
}

void bookingForm(std::optional<json::object> row)
{
    std::optional<json::object> data;
    // The id has to be picked before row is moved into the form below: 0 asks for a new booking's
    // data, 1 matches the row the reader table passes.
    bench().run(readInto(repo().bookingFormData(row ? 1 : 0), &data));
    if (!data)
        return;
    // The body is read while the fields still hold what the answer and the row put there, before
    // drive() gets the form.
    auto *form = new BookingForm(repo(), *data, std::move(row), bench().window());
    form->read();
    bench().drive(form);
}

// One repository read whose answer is the input.
FuzzReader::Read read(QCoro::Task<json::object> (TransportRepository::*request)())
{
    // Only the member pointer is captured, so building the table at start-up touches neither
    // bench() nor repo(). The value read is dropped: what counts is that the reading ends without
    // a crash.
    return [request](const FuzzAnswer &) {
        std::optional<json::object> into;
        bench().run(readInto((repo().*request)(), &into));
    };
}

const QList<FuzzReader> kReaders = {
    {"GET /api/v1/transport/bookings",
     [](const FuzzAnswer &) {
         bench().drive(new transport::TransportBookingsPage(bench().context(), repo()));
     }},
    {"GET /api/v1/transport/bookings/form-data",
     [](const FuzzAnswer &) {
         bookingForm(std::nullopt);
         // The row is fixed, so here the input varies only the form data around it.
         bookingForm(json::object{{"id", 1}, {"status", "confirmed"}, {"discount_amount", 0}});
     }},
    {"GET /api/v1/transport/bookings/_",
     [](const FuzzAnswer &) {
         bench().drive(new transport::BookingDetailDialog(repo(), 1, true, bench().window()));
     }},
    {"GET /api/v1/transport/vehicles", read(&TransportRepository::vehicles)},
    {"GET /api/v1/transport/vehicles/types", read(&TransportRepository::vehicleTypes)},
    {"GET /api/v1/transport/vehicle-types", read(&TransportRepository::vehicleTypeList)},
    {"GET /api/v1/transport/drivers", read(&TransportRepository::drivers)},
    {"GET /api/v1/transport/customers", read(&TransportRepository::customers)},
    {"GET /api/v1/transport/locations", read(&TransportRepository::locations)},
    {"GET /api/v1/transport/price-lists", read(&TransportRepository::priceLists)},
    {"GET /api/v1/transport/extras", read(&TransportRepository::extras)},
    {"GET /api/v1/transport/coupons", read(&TransportRepository::coupons)},
    {"GET /api/v1/transport/services", read(&TransportRepository::transportServices)},
    {"GET /api/v1/transport/routes", read(&TransportRepository::transportRoutes)},
    {"GET /api/v1/transport/faqs", read(&TransportRepository::transportFaqs)},
    {"GET /api/v1/transport/testimonials", read(&TransportRepository::transportTestimonials)},
    {"GET /api/v1/transport/settings", read(&TransportRepository::transportSettings)},
};

} // namespace

PALORA_ANSWER_TARGET(kReaders)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return runAnswerTarget(kReaders, data, size);
}
