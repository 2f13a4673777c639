/*
 * Raises the count before emitting, so a directly connected listener reads the new value().
 */
#include "core/base/event_counter.h"

EventCounter::EventCounter(QObject *parent) : QObject(parent) {}

void EventCounter::advance()
{
    ++_value;
    Q_EMIT changed(_value);
}
