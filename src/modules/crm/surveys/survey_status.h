#pragma once

// The label and badge colour of a survey's status: "active" and "closed", every other value a
// draft.

#include <QColor>
#include <QString>

QString surveyStatusLabel(const QString &status);
QColor surveyStatusColor(const QString &status);
