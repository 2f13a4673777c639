/*
 * Raises the value before emitting, so slots calling value() read the new one.
 */
#include "core/pms_tick.h"

PmsTick::PmsTick(QObject *parent) : QObject(parent) {}

void PmsTick::advance()
{
    ++_value;
    Q_EMIT changed(_value);
}
