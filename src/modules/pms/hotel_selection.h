#pragma once

// The hotels the user may work in and the current one, for the whole session. Selecting a
// hotel scopes every later request of PmsRepository to it and is remembered under
// "pms_hotel_id" across runs.
//
//   auto *selection = new HotelSelection(pms, TokenStorage(&store), this);
//   connect(selection, &HotelSelection::changed, this, &AppShell::_onHotelChanged);
//   runDetached(selection->load());
//
// `changed` follows every select, and so every successful load.

#include "auth/token_storage.h"
#include "core/base/async.h"
#include "core/base/latest_load.h"

#include <QList>
#include <QObject>
#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

class PmsRepository;

class HotelSelection : public QObject {
    Q_OBJECT
public:
    HotelSelection(PmsRepository &repository, TokenStorage storage, QObject *parent = nullptr);
    ~HotelSelection() override;

    // The hotel list as last loaded, in server order.
    const QList<boost::json::object> &hotels() const { return _hotels; }
    // The selected hotel id; 0 while none is.
    qint64 current() const { return _current; }
    bool showPicker() const { return _hotels.size() >= 2; }

    // Reloads the list and selects the remembered hotel, else the default one, else the first
    // own one, else the first. A failed list request changes nothing and is not reported; a
    // store failure reaches the caller. An answer overtaken by a later load is dropped.
    QCoro::Task<> load();
    // Sets the current hotel and the repository's hotel id, stores the id, then notifies.
    // A failed store write still notifies (the choice holds for this session), then rethrows.
    QCoro::Task<> select(qint64 id);

    // The id of a hotel entry as the picker reads it: its text as an integer, 0 when it is none.
    static qint64 pickerId(const boost::json::object &hotel);

Q_SIGNALS:
    void changed();

private:
    static qint64 _choose(const QList<boost::json::object> &hotels, qint64 remembered);

    PmsRepository *_repository;
    TokenStorage _storage;
    QList<boost::json::object> _hotels;
    qint64 _current = 0;
    LatestLoad _loads;
    // Loads and selects may still be waiting when the session's selection is dropped.
    PageLifetime _life;
};
