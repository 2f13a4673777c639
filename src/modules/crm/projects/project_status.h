#pragma once

// The labels and badge colours of a CRM project's status ("open", "in_progress", "completed",
// "on_hold", "cancelled"); a code outside them is its own label on grey.

#include <QColor>
#include <QString>
#include <QStringList>

QString crmProjectStatusLabel(const QString &code);
QColor crmProjectStatusColor(const QString &code);
// The five codes in their chip order.
QStringList crmProjectStatuses();
