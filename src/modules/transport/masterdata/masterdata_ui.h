#pragma once

// What the master-data pages of transport share (vehicle types, drivers, locations, routes,
// customers, price lists): their texts, the active badge and switch, the name cell with a grey
// second line, rows of weighted parts and the plain inputs of their forms.
//
//   row << transport::nameWithLine(asStr(member(r, "name")), asStr(member(r, "address")));
//   _active = transport::activeSwitch(transport::startsActive(record));
//   body["status"] = _active->isChecked() ? 1 : 0;

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
struct WebCell;

namespace transport {

// t() of "admin.app.transport_<area>.<key>".
QString vtypesText(const QString &key, const QString &fallback);
QString driversText(const QString &key, const QString &fallback);
QString locationsText(const QString &key, const QString &fallback);
QString routesText(const QString &key, const QString &fallback);
QString customersText(const QString &key, const QString &fallback);
QString pricingText(const QString &key, const QString &fallback);

// "Hoạt động" on green when the `status` flag is set (asFlag), else "Tạm dừng" on grey.
WebCell activeBadge(const boost::json::object &record);
// A form's switch starts on for a new record and for one without a `status`, else as it is set.
bool startsActive(const std::optional<boost::json::object> &record);
// The compact "Hoạt động" switch of a form, "<objectName>".
QCheckBox *activeSwitch(bool on, const QString &objectName);

// The name of a record, with `second` under it in grey at size 12 only when it is not empty.
WebCell nameWithLine(const QString &name, const QString &second);

// Fields side by side in parts of `flex` (1 each when missing), with gaps of 8.
QWidget *weightedRow(const QList<QWidget *> &fields, const QList<int> &flex = {});

// The record a form edits, or an empty one for a new record.
const boost::json::object &recordOrEmpty(const std::optional<boost::json::object> &record);
// The inputs of a form, in reading order, as its Tab order.
void chainTabs(const QList<QWidget *> &order);

// A one-line text input; a numeric one asks for the numeric keyboard, filtering nothing.
QLineEdit *plainLine(const QString &objectName, const QString &text, bool numeric = false);
// A text input of two lines whose Tab moves on.
QPlainTextEdit *twoLines(const QString &objectName, const QString &text);

} // namespace transport
