/*
 * Keeps the session's hotel list and current hotel in step with the repository and the token
 * store. load() fetches the list, then the stored id, both through one LatestLoad, and passes the
 * result of _choose() to select(). select() sets the id in memory and in the repository before it
 * waits for the store, so requests need not wait for that write.
 */
#include "modules/pms/hotel_selection.h"

#include "core/base/json_utils.h"
#include "modules/pms/pms_repository.h"

#include <exception>
#include <optional>

HotelSelection::HotelSelection(PmsRepository &repository, TokenStorage storage, QObject *parent)
    : QObject(parent), _repository(&repository), _storage(std::move(storage))
{
}

HotelSelection::~HotelSelection()
{
    _life.end();
}

namespace {

// The stored hotel id, or what reading it threw: a failed read reaches load()'s caller, but
// only from the latest load.
struct Remembered {
    qint64 id = 0;
    std::exception_ptr failure;
};

QCoro::Task<Remembered> rememberedHotel(TokenStorage storage)
{
    Remembered remembered;
    try {
        remembered.id = co_await storage.hotelId();
    } catch (...) {
        remembered.failure = std::current_exception();
    }
    co_return remembered;
}

} // namespace

QCoro::Task<> HotelSelection::load()
{
    const auto alive = _life.watch();
    bool listed = false;
    QCoro::Task<bool> listing = _loads.run(_repository->hotels(), alive,
                                           [this, &listed](QList<json::object> hotels) {
                                               _hotels = std::move(hotels);
                                               listed = true;
                                           },
                                           {});
    co_await std::move(listing);
    // The object may be gone after the wait, so a local flag is tested and not a member. It stays
    // false when no list was accepted.
    if (!listed)
        co_return;
    std::optional<Remembered> remembered;
    QCoro::Task<bool> reading =
        _loads.run(rememberedHotel(_storage), alive,
                   [&remembered](Remembered stored) { remembered = std::move(stored); }, {});
    co_await std::move(reading);
    if (!remembered)
        co_return;
    if (remembered->failure)
        std::rethrow_exception(remembered->failure);
    co_await select(_choose(_hotels, remembered->id));
}

QCoro::Task<> HotelSelection::select(qint64 id)
{
    const auto alive = _life.watch();
    _current = id;
    _repository->setHotelId(id);
    std::exception_ptr failure;
    try {
        co_await _storage.saveHotelId(id);
    } catch (...) {
        failure = std::current_exception();
    }
    // Listeners rebuild for the hotel the requests now go to, stored or not.
    if (!alive.expired())
        Q_EMIT changed();
    if (failure)
        std::rethrow_exception(failure);
}

qint64 HotelSelection::pickerId(const json::object &hotel)
{
    bool ok = false;
    const qint64 id = asStr(member(hotel, "id")).toLongLong(&ok);
    return ok ? id : 0;
}

// With hotels 4 (shared), 7 and 9 (default), a remembered 7 gives 7 and a remembered 5 gives 9.
// Without a default, 5 gives 7, the first that is not shared.
qint64 HotelSelection::_choose(const QList<json::object> &hotels, qint64 remembered)
{
    QList<qint64> ids;
    // An unreadable id becomes 0 instead of being skipped, so that ids[i] still belongs to
    // hotels[i].
    for (const json::object &h : hotels)
        ids.append(asInt(member(h, "id")).value_or(0));
    // The lower bound keeps a stored 0 from matching such an entry.
    if (remembered >= 1 && ids.contains(remembered))
        return remembered;
    for (qsizetype i = 0; i < hotels.size(); ++i) {
        if (readsAsOne(member(hotels[i], "is_default")))
            return ids[i];
    }
    for (qsizetype i = 0; i < hotels.size(); ++i) {
        const json::value &shared = member(hotels[i], "shared");
        if (!isJsonTrue(shared))
            return ids[i];
    }
    return ids.isEmpty() ? 0 : ids.first();
}
