#pragma once

// Tells a test that something read a flag or an amount through core's readings (asFlag,
// moneyEditText, percentEditText): the whole-program tables find every edit form that reads
// one this way. Nothing is told while no observer is set.

#include <functional>

void observeFormReadings(std::function<void()> observer);
// Called by the readings themselves.
void noteFormReading();
