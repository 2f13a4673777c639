#pragma once

// What the agents, coupons and pricing-rule pages share: how an on/off flag reads, the number
// reading of fields that are not money, the "Đang dùng" badge, one-line cells and the red
// message line of their dialogs.

#include "core/kit/web_table.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QLayout;
class QDialog;

// A field that is not money, read as a floating-point number (blanks around it ignored); none
// when it does not read as a finite number.
std::optional<double> tourReal(const QString &text);

// "Đang dùng" on green when `status` is on, else "Ngừng" on grey.
WebCell tourInUseBadge(const boost::json::value &status);

// Server text on one line, cut with an ellipsis.
WebCell tourOneLine(const QString &text, const QColor &color = {},
                    QFont::Weight weight = QFont::Normal, bool small = false);

// A dialog's message line: red, wrapping, hidden while empty; `setTourMessage` fills it.
QLabel *tourMessageLine(const QString &name);
void setTourMessage(QLabel *line, const QString &message);

// The check box "Đang dùng" with its title in front of the box.
QCheckBox *tourInUseCheck(const QString &name, bool checked);

// The answer's "data" object when it has one, else the answer itself.
boost::json::object tourAnswerData(const boost::json::object &answer);

// A list dialog's frame: `head` (or none), the error line (or none), `body` (the table, or the
// frame that loads it) scrolling in the space left, and the close button `closeName` ("Đóng")
// at the end; `width` by 420 to begin with.
void layOutTourListDialog(QDialog *dialog, QLayout *head, QLabel *errorLine, QWidget *body,
                          const QString &closeName, int width = 640);
