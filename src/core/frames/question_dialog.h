#pragma once

// The console's yes/no question with its own button texts; otherwise confirmDialog's look and
// answers (only the yes button answers yes).
//
//   if (!co_await askYesNo(this, title, message, t(u"admin.app.pos.dong_bill"_s, u"Đóng bill"_s),
//                          t(u"admin.app.common.khong"_s, u"Không"_s)))
//       co_return;

#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<bool> askYesNo(QWidget *context, QString title, QString message, QString yesLabel,
                           QString noLabel);
