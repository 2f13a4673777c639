#pragma once

class QWidget;

// Whether a person would act on what `around` shows now: no part of it still loading (a busy bar
// shown) and no answer of the test servers on its way.
bool settledAround(const QWidget *around);
