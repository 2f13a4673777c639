#pragma once

// The day picker of the revenue pages (rates, pricing rules, promotions): 1 January 2020 to
// 1 January 2100, opening on the field's day, or on today when the field holds no day.
// Yields the picked day, or nothing when cancelled.

#include <QDate>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<std::optional<QDate>> pickFieldDate(QWidget *parent, QString fieldDay, QDate today);
