/*
 * Runs the load, edit and delete cycle of a transport record page around steps a subclass
 * supplies. The list calls loadAnswer, keeps the answer and has _table turn its records into rows.
 * Add and edit buttons go through _form to prepareForm and then openForm, and a delete goes
 * through removeRecord to deleteRecord. Two runners hold the buttons: _opening for add and edit,
 * _deletes for delete.
 */
#include "modules/transport/transport_record_page.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

RecordPage::RecordPage(ModuleContext ctx, TransportRepository &repo,
                       RecordPageDescription description, QWidget *parent)
    : QWidget(parent), _repo(&repo), _ctx(std::move(ctx)), _d(std::move(description)),
      _deletes(new ActionRunner(this)), _opening(new ActionRunner(this))
{
    setObjectName(_d.objectName);
    _add = new WebButton(_d.addText, [this] { _form(std::nullopt); },
                         {.icon = Glyph::plus, .color = AppColor::success});
    _add->setObjectName(u"transportAddButton"_s);
    _add->setAccessibleName(_d.addText);
    _opening->hold(_add);
    QVBoxLayout *column = listPageColumn(this, {16, 16, 16, 16}, 12);
    column->addWidget(transportHeader(_d.title, {_add}));
    _list = new ListFrame(
        [this](qint64) {
            return readAs<json::object>(loadAnswer(), [key = _d.listKey](json::object answer) {
                // The rows are taken in a statement of their own: as arguments of one call, the
                // move of `answer` could come before takeRecords reads it.
                QList<json::object> rows = takeRecords(answer, key.c_str());
                return wholeList(std::move(rows), std::move(answer));
            });
        },
        [this](const ListPage &shown) { return _table(shown.rows); }, {.card = WebCardOptions{}});
    // The answer is stored before the hook runs, so an override that calls answer() already gets
    // the new one.
    _list->setOnLoaded([this](const ListPage &shown) {
        _answer = shown.answer;
        answerLoaded(*_answer);
    });
    connect(_list, &ListFrame::settled, this, [this] { refreshHeader(); });
    column->addWidget(_list);
    column->addStretch(1);
    // Within this constructor the call reaches RecordPage's own version; a subclass override first
    // runs through the settled signal or a later call.
    refreshHeader();
}

RecordPage::~RecordPage()
{
    // Ended before the members and child widgets go, so that a form preparation resuming later can
    // tell that the page is gone.
    _life.end();
}

// Not called by the constructor, because loading needs the subclass's loadAnswer, which is pure
// virtual here.
void RecordPage::start()
{
    reload();
}

void RecordPage::reload()
{
    _list->reload();
}

bool RecordPage::canManage() const
{
    return _ctx.can(_d.permission);
}

// Rows ask canManage() when they are built, so a changed right reaches their buttons only when
// _table runs again.
void RecordPage::refreshHeader()
{
    _add->setVisible(canManage());
}

WebCell RecordPage::actionsCell(const QList<json::object> &records, qsizetype at)
{
    // A record without a usable id would be saved as a new one and deleted as record 0.
    if (!canManage() || !rowId(records.at(at)))
        return {};
    // Made when the row first shows: a list of thousands makes only the buttons seen.
    return WebCell::lazyWidget(
        [this, records, at] {
            const json::object &record = records.at(at);
            auto *actions = new QWidget;
            auto *line = new QHBoxLayout(actions);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(2);
            // The click handlers capture `record` by value although it is a reference here, so
            // each button owns its record and does not depend on the list.
            QWidget *edit =
                rowIconButton(Glyph::pen, AppColor::secondary, commonText(u"sua"_s, u"Sửa"_s),
                              u"transportEditButton"_s, [this, record] { _form(record); });
            _opening->hold(edit);
            line->addWidget(edit);
            line->addWidget(held(
                rowIconButton(Glyph::trash, AppColor::danger, commonText(u"xoa"_s, u"Xóa"_s),
                              u"transportDeleteButton"_s, [this, record] { askRemove(record); })));
            line->addStretch(1);
            return actions;
        },
        rowIconButtonsSize(2));
}

void RecordPage::askRemove(json::object record)
{
    _deletes->run([this, record] { return withoutAnswer(removeRecord(record)); });
}

QWidget *RecordPage::held(QWidget *control)
{
    _deletes->hold(control);
    return control;
}

// cells() must give one cell per described column: with 4 columns the actions cell becomes the
// fifth, under the heading appended here.
QWidget *RecordPage::_table(const QList<json::object> &records)
{
    QList<WebCol> cols = _d.columns;
    cols.append({commonText(u"thao_tac"_s, u"Thao tác"_s), 1});
    QList<WebRow> rows;
    rows.reserve(records.size());
    for (qsizetype at = 0; at < records.size(); ++at) {
        WebRow row = cells(records.at(at));
        row << actionsCell(records, at);
        rows << std::move(row);
    }
    auto *table = new WebTable(cols, std::move(rows));
    table->setObjectName(u"transportTable"_s);
    return table;
}

QCoro::Task<bool> RecordPage::prepareForm()
{
    co_return true;
}

void RecordPage::_form(std::optional<json::object> record)
{
    _opening->run([this, record] { return _prepareThenOpen(record); });
}

QCoro::Task<> RecordPage::_prepareThenOpen(std::optional<json::object> record)
{
    const std::weak_ptr<void> alive = _life.watch();
    // The page may be destroyed during this wait, so no member is touched until `alive` has been
    // checked.
    const bool ready = co_await prepareForm();
    if (alive.expired() || !ready)
        co_return;
    // Not awaited: the _opening run covers the preparation, not the time the dialog stays open.
    runThenIfChanged(
        changedServer(openForm(std::move(record))), [this] { reload(); }, _life);
}

ListDelete RecordPage::deleteStep(const json::object &record)
{
    return {.question = asStr(member(record, _d.deleteNameKey)),
            .id = rowId(record),
            .remove = [this](qint64 id) { return withoutAnswer(deleteRecord(id)); },
            .title = _d.deleteTitle,
            .yes = commonText(u"dong_y"_s, u"Đồng ý"_s),
            .no = commonText(u"huy"_s, u"Hủy"_s)};
}

// Takes the record by value, so the coroutine has its own copy while the question is open.
QCoro::Task<bool> RecordPage::removeRecord(json::object record)
{
    const bool removed = co_await _list->deleteAfterQuestion(deleteStep(record));
    co_return removed;
}

} // namespace transport
