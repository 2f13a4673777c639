#pragma once

// Pieces the CRM's list and detail pages share: a detail line, the wrap of count chips, a chip
// with an optional remove control, a read-only field that opens a picker, and the table of
// recent activities.
//
//   column->addWidget(crmKvLine(t(...), asStr(member(c, "phone"))));
//   column->addWidget(crmCountChips(asMap(member(answer, "counts")), kCountLabels));
//   crmTapField(companyBox, Glyph::magnifyingGlass, [this] { pick(); });

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

struct CrmPage;
class ListFrame;
struct ListPage;
class QColor;
class QLineEdit;
class QWidget;
class WebButton;
class WebTable;
struct WebCell;
struct WebCol;

// Icon font glyphs of the CRM pages beyond the kit's own.
namespace CrmGlyph {
inline constexpr char32_t phone = 0xF095;
inline constexpr char32_t building = 0xF1AD;
inline constexpr char32_t addressBook = 0xF2B9;
inline constexpr char32_t receipt = 0xF543;
inline constexpr char32_t quotation = 0xF571;
inline constexpr char32_t briefcase = 0xF0B1;
inline constexpr char32_t stream = 0xF550;
inline constexpr char32_t users = 0xF0C0;
inline constexpr char32_t stickyNote = 0xF249;
inline constexpr char32_t circleCheck = 0xF058;
inline constexpr char32_t ellipsis = 0xF141;
inline constexpr char32_t link = 0xF0C1;
} // namespace CrmGlyph

// The header row of a detail page: the name in large bold type (named `nameObject`), the
// badges, then "Sửa" ("editButton") when `onEdit` is set and "Xóa" ("deleteButton") when
// `onDelete` is set.
QWidget *crmDetailHeader(const QString &name, const QString &nameObject, QList<QWidget *> badges,
                         std::function<void()> onEdit, std::function<void()> onDelete);

// A line of a detail card: the bold label 130 wide, then the value, or "-" when it is empty.
QWidget *crmKvLine(const QString &label, const QString &value);

// One chip "label: n" per entry, in order; n is the count read as an integer, 0 when missing.
// The chips are named "countChip".
using CrmCountLabels = QList<std::pair<const char *, QString>>;
QWidget *crmCountChips(const boost::json::object &counts, const CrmCountLabels &labels);

// The count labels of the company and contact pages ("invoices" … "credit_notes").
CrmCountLabels crmDocumentCountLabels();

// A light chip with an icon and a plain text ("crmChipText"); with `onRemove`, a remove button
// ("crmChipRemove") after the text.
QWidget *crmChip(char32_t icon, const QString &text, std::function<void()> onRemove = {});

// Makes a read-only field act as a button: a click, Enter, Space, Alt+Down or the trailing icon
// run `onTap`; a typed character runs it too and goes on in the search it opens.
void crmTapField(QLineEdit *field, char32_t icon, std::function<void()> onTap);

// The "Ngày / Loại / Nội dung / Nhân viên" table of an activities card; rows open nothing.
QWidget *crmActivitiesTable(const QList<boost::json::object> &rows);

// A small square action button of a list row: a white icon on `color`, named `name`.
WebButton *crmRowButton(char32_t icon, const QColor &color, const QString &tip, const QString &name,
                        std::function<void()> onPressed);

// The "Sửa" and "Xóa" buttons of a list row (named `editName`, `deleteName`), each only with
// its action.
QWidget *crmRowActions(std::function<void()> onEdit, const QString &editName,
                       std::function<void()> onDelete, const QString &deleteName);
// The same buttons made only when their row first shows; no cell without an action.
WebCell crmRowActionsCell(std::function<void()> onEdit, QString editName,
                          std::function<void()> onDelete, QString deleteName);

// A list's table named `name` whose row clicks run `open` with the row's record.
WebTable *crmOpeningTable(QList<WebCol> cols, QList<QList<WebCell>> rows,
                          QList<boost::json::object> items,
                          std::function<void(const boost::json::object &)> open,
                          const QString &emptyText, const QString &name);

// Asks `title`/`message` over `page`, then runs `remove`: yields true once it succeeded and
// `done` is on screen. A failure is thrown on: run it through the page's action runner, which
// tells it and after a lost answer loads again what the delete may have changed.
QCoro::Task<bool> crmConfirmedDelete(QWidget *page, std::weak_ptr<void> alive, QString title,
                                     QString message,
                                     std::function<QCoro::Task<boost::json::value>()> remove,
                                     QString done);

// The green check mark of a main contact in a table cell, read as "Liên hệ chính".
WebCell crmPrimaryMark();

// The CRM's delete of a list row: asks `title`/`message` (confirmDialog's buttons), deletes the
// row `id` through `remove`, tells `done` and loads `list` again; without an id nothing is asked.
QCoro::Task<> crmDeleteListRow(ListFrame *list, QString title, QString message,
                               std::optional<qint64> id,
                               std::function<QCoro::Task<boost::json::value>(qint64)> remove,
                               QString done);

// A CRM list page as the shared list frame shows it, and back: the items, total, page, per page
// and the whole answer.
QCoro::Task<ListPage> crmListPageOf(QCoro::Task<CrmPage> request);
CrmPage crmPageOf(const ListPage &shown);

// The "Chưa có dữ liệu" text of the detail pages' empty tables.
QString crmNoDataText();
