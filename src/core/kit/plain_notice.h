#pragma once

// The plain notice: the message in the notice bar's default look for the default time, shown
// after the notice on screen (each queued one in turn) instead of replacing it. A replacing
// notice (showSnack) does not drop the queue: what waits there follows it.
//
//   showPlainNotice(this, t(u"admin.app.ticket.created"_s, u"Đã tạo ticket."_s));

#include <QString>

class QWidget;

void showPlainNotice(QWidget *context, const QString &message);
