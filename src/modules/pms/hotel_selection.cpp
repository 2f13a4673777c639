#include "modules/pms/hotel_selection.h"

#include "core/json_utils.h"
#include "modules/pms/pms_repository.h"

#include <exception>

HotelSelection::HotelSelection(PmsRepository &repository, TokenStorage storage, QObject *parent)
    : QObject(parent), _repository(&repository), _storage(std::move(storage))
{
}

HotelSelection::~HotelSelection()
{
    _life.end();
}

QCoro::Task<> HotelSelection::load()
{
    const auto alive = _life.watch();
    const quint64 sequence = ++_loadSequence;
    QList<json::object> hotels;
    try {
        hotels = co_await _repository->hotels();
    } catch (...) {
        co_return;
    }
    if (alive.expired() || sequence != _loadSequence)
        co_return;
    _hotels = std::move(hotels);
    const qint64 remembered = co_await _storage.hotelId();
    if (alive.expired() || sequence != _loadSequence)
        co_return;
    co_await select(_choose(_hotels, remembered));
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

qint64 HotelSelection::_choose(const QList<json::object> &hotels, qint64 remembered)
{
    QList<qint64> ids;
    for (const json::object &h : hotels)
        ids.append(asInt(member(h, "id")).value_or(0));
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
