#pragma once

// Dates as the hotel module's settings and pricing pages show the server's date texts.

#include <QString>

// "2025-03-07 07:30:00" and "2025-03-07" read "07/03/2025": the text before the first blank,
// when it has exactly three "-"-separated parts, turned round with "/"; any other text whole.
QString dmyDate(const QString &text);
