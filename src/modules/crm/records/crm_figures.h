#pragma once

// The plain figures of the CRM's project, report and survey pages: whole numbers rounded with
// halves away from zero, written without grouping or currency (12.5 is "13", -2.5 is "-3").

#include <QString>
#include <QtGlobal>

// 0 for a value that is not finite; clamped to the range of a 64-bit integer.
qint64 crmRounded(double value);
QString crmRoundedText(double value);
