#pragma once

// The room step of a check-out, also on its own after a check-out whose answer was lost.

#include <QtGlobal>
#include <qcoro/qcorotask.h>

class PmsRepository;

// A clean room turns dirty; true when the step made it so. A refused or malformed answer only
// yields false: the booking is completed whatever happens to the room.
QCoro::Task<bool> markRoomAfterCheckOut(PmsRepository *repo, qint64 roomId);
