#pragma once

// What the stock document list, form and view share: the server's label maps, the stores
// keyed by id, the document types and statuses the console itself tests, and a flat text button.
//
//   const DocLabels types = docLabels(member(board, "typeLabels"));
//   cell = docLabel(types, asStr(member(doc, "doc_type")));   // the raw key without a label
//   docOutletName(member(board, "outlets"), member(doc, "location_id"));   // "" when unknown

#include <QList>
#include <QPair>
#include <QString>
#include <boost/json/value.hpp>

class QPushButton;

namespace StockDoc {
inline constexpr char purchaseOrder[] = "purchase_order";
inline constexpr char receipt[] = "receipt";
inline constexpr char transfer[] = "transfer";
inline constexpr char waste[] = "waste";
inline constexpr char count[] = "count";
inline constexpr char draft[] = "draft";
inline constexpr char ordered[] = "ordered";
inline constexpr char partial[] = "partial";
inline constexpr char completed[] = "completed";
inline constexpr char cancelled[] = "cancelled";
// The icon font's list glyph ("Nạp tồn hiện tại").
inline constexpr char32_t listGlyph = 0xF03A;
} // namespace StockDoc

// Key and label, in the server's order.
using DocLabels = QList<QPair<QString, QString>>;

// The entries of a label map, each value as text (a missing value is empty); {} for no object.
DocLabels docLabels(const boost::json::value &map);

// The label of `key`; the key itself when the map lacks it.
QString docLabel(const DocLabels &labels, const QString &key);

// The stores of an `outlets` map (id as text -> object with `name`): the key read as a whole
// number (0 when it is not one) and the name, in the server's order.
QList<QPair<qint64, QString>> docOutlets(const boost::json::value &outlets);

// The `name` of the `outlets` entry whose key is `id` read as a whole number; empty when the id
// is not one or no entry has it.
QString docOutletName(const boost::json::value &outlets, const boost::json::value &id);

// "admin.app.inv.<key>" with its Vietnamese fallback.
QString docText(const char *key, const QString &fallback);

// A flat blue text button, named `name` and after its label, with an optional leading glyph.
QPushButton *docTextButton(const QString &label, const QString &name, char32_t glyph = 0);
