#pragma once

// The frame of the transport record pages: one answer loaded through the repository, its
// records in a table with edit and delete buttons for those holding the page's right, a form
// dialog to add or edit one, and a confirmation before a delete. A member page fills in a
// description and the three steps that are its own.
//
//   class TransportVehiclesPage : public transport::RecordPage {
//       QCoro::Task<boost::json::object> loadAnswer() override { return _repo->vehicles(); }
//       QCoro::Task<boost::json::object> deleteRecord(qint64 id) override;
//       WebRow cells(const boost::json::object &record) const override;
//       QCoro::Task<DialogEnd> openForm(std::optional<boost::json::object> record) override;
//   };
//
// The page is named "<objectName>"; its add button "transportAddButton", the row buttons
// "transportEditButton" and "transportDeleteButton".

#include "core/base/async.h"
#include "core/frames/dialog_end.h"
#include "core/frames/list_frame.h"
#include "core/kit/web_table.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

class ActionRunner;
class ListFrame;
class TransportRepository;
class WebButton;

namespace transport {

struct RecordPageDescription {
    QString objectName;
    QString title;
    QString addText;
    QString permission;
    std::string listKey;
    QList<WebCol> columns; // the actions column is added by the frame
    QString deleteTitle;
    std::string deleteNameKey; // the member shown in the delete confirmation
};

class RecordPage : public QWidget {
    Q_OBJECT
public:
    ~RecordPage() override;

protected:
    RecordPage(ModuleContext ctx, TransportRepository &repo, RecordPageDescription description,
               QWidget *parent);

    // The first load; a member calls it at the end of its constructor.
    void start();
    void reload();

    virtual QCoro::Task<boost::json::object> loadAnswer() = 0;
    virtual QCoro::Task<boost::json::object> deleteRecord(qint64 id) = 0;
    // Called once per loaded answer, before its rows are built.
    virtual void answerLoaded(const boost::json::object &) {}
    virtual WebRow cells(const boost::json::object &record) const = 0;
    // Reads what the forms need before one opens (meanwhile the add and edit buttons are off);
    // false when none may open.
    virtual QCoro::Task<bool> prepareForm();
    // Opens the member's form on `record` (none for a new one); how it closed. The list loads
    // again also after a save that may have been done.
    virtual QCoro::Task<DialogEnd> openForm(std::optional<boost::json::object> record) = 0;
    // The last cell of the row of `records` at `at`; by default edit (records with a usable id)
    // and delete for those holding the right, empty otherwise. Its widgets are made as the row
    // first shows, from the list shared rather than a copy of the record per row.
    virtual WebCell actionsCell(const QList<boost::json::object> &records, qsizetype at);
    // Removes `record` after the question and loads again; true when it went and the page
    // still stands.
    virtual QCoro::Task<bool> removeRecord(boost::json::object record);
    // The delete of `record` as the frame runs it: the question, then deleteRecord.
    ListDelete deleteStep(const boost::json::object &record);

    // The form of `record` (none for a new one), reloading when it saved.
    void editRecord(std::optional<boost::json::object> record) { _form(std::move(record)); }
    // removeRecord, not awaited.
    void askRemove(boost::json::object record);

    // `control` (a delete of a row the member draws itself) is disabled while a delete and
    // the reload after it run.
    QWidget *held(QWidget *control);

    bool canManage() const;
    const std::optional<boost::json::object> &answer() const { return _answer; }
    WebButton *addButton() const { return _add; }
    // Refreshes what depends on the right and on the member's own flags; the table is kept.
    virtual void refreshHeader();

    ListFrame *list() const { return _list; }

    PageLifetime _life;
    TransportRepository *_repo;

private:
    void _form(std::optional<boost::json::object> record);
    QCoro::Task<> _prepareThenOpen(std::optional<boost::json::object> record);
    QWidget *_table(const QList<boost::json::object> &records);

    ModuleContext _ctx;
    RecordPageDescription _d;
    ListFrame *_list;
    WebButton *_add;
    // The deletes of the page: one at a time.
    ActionRunner *_deletes;
    // What a form reads before it opens: one at a time.
    ActionRunner *_opening;
    std::optional<boost::json::object> _answer;
};

} // namespace transport
