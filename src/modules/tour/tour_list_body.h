#pragma once

// The body of the tour pages that keep a table of records one server page at a time: the list
// frame in its titled card, the table of the rows with their "Sửa" and "Xóa" buttons for those
// who manage them, the question before a delete, and the page's runner holding the buttons
// while a write and its reload run.
//
//   _list = tourListFrame(this, _gate, {
//       .title = title, .fetch = [this](qint64 page) { ... },
//       .columns = {{name, 2}, {status, 1}}, .cells = [](const json::object &v) { ... },
//       .tableName = u"vendorsTable"_s, .emptyText = empty,
//       .canManage = [this] { return _canManage(); },
//       .editName = u"editVendorButton"_s, .edit = [this](auto id) { return _openForm(id); },
//       .deleteName = u"deleteVendorButton"_s, .deleteQuestion = ..., .deleteRecord = ...,
//       .held = {u"addVendorButton"_s}});
//   _column->addWidget(_list);
//   _list->reload();

#include "core/frames/list_frame.h"
#include "core/kit/web_table.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;

struct TourListBody {
    // The card's title.
    QString title;
    ListFrame::Fetch fetch;
    // Every row of an answer is shown, whatever its page size says.
    bool everyRow = false;
    // The table: its columns (the buttons' column, 1 wide, follows them), one row's cells, its
    // name and its text while there is no row.
    QList<WebCol> columns;
    std::function<WebRow(const boost::json::object &row)> cells;
    QString tableName;
    QString emptyText;
    // Whether the row buttons are there; a row without a readable id has none either (an edit
    // would create a copy and a delete address record 0).
    std::function<bool()> canManage;
    QString editName;
    std::function<QCoro::Task<>(std::optional<qint64> id)> edit;
    QString deleteName;
    std::function<QString(const boost::json::object &row)> deleteQuestion;
    std::function<QCoro::Task<>(qint64 id)> deleteRecord;
    // The page's own controls the runner holds as well (its add buttons).
    QStringList held;
};

// The list frame of `body` on `page`, whose row writes run through `gate`; the page adds it to
// its column and loads it.
ListFrame *tourListFrame(QWidget *page, ActionRunner *gate, TourListBody body);

// "Hoạt động" on green when `active`, else "Tắt" on grey.
WebCell tourActiveBadge(bool active);
