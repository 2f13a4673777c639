// What the fuzz targets' sources call from heavier libraries, without those libraries: the
// status label (a table lookup of the hotel module's widgets library).
#include <QString>

QString statusLabel(const QString &status)
{
    return status;
}
