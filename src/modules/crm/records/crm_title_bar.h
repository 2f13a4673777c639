#pragma once

// The loaded state of a pushed CRM page's title bar: the record's title, cut with an ellipsis
// when it does not fit, the widgets that follow it (a status badge), and the actions at the
// bar's end, in place of the title it opened with.
//
//   _barExtras = crmTitleBarContent(this, _barExtras, name, {badge}, {editButton});

#include <QList>
#include <QString>

class QToolButton;
class QWidget;

// Fills the title bar ("appBar") inside `page`; `previous` (what an earlier call yielded) goes.
// The title label is named "recordTitle". Yields what it put in the bar.
QWidget *crmTitleBarContent(QWidget *page, QWidget *previous, const QString &title,
                            QList<QWidget *> after, QList<QWidget *> actions);

// A white icon button for the title bar, with `tip` as tooltip and accessible name.
QToolButton *crmTitleBarButton(char32_t icon, const QString &tip, const QString &name);
