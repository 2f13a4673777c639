#include "modules/transport/transport_record_page.h"

#include "core/api_client.h"
#include "core/app_theme.h"
#include "core/icons.h"
#include "core/json_utils.h"
#include "core/web_button.h"
#include "modules/transport/transport_delete.h"
#include "modules/transport/transport_list_frame.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

RecordPage::RecordPage(ModuleContext ctx, TransportRepository &repo,
                       RecordPageDescription description, QWidget *parent)
    : QWidget(parent), _repo(&repo), _ctx(std::move(ctx)), _d(std::move(description))
{
    setObjectName(_d.objectName);
    _add = new WebButton(_d.addText, [this] { _form(std::nullopt); },
                         {.icon = Glyph::plus, .color = AppColor::success});
    _add->setObjectName(u"transportAddButton"_s);
    _add->setAccessibleName(_d.addText);
    _frame = new ListFrame(_d.title, {_add});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_frame);
    refreshHeader();
}

RecordPage::~RecordPage()
{
    _life.end();
}

void RecordPage::start()
{
    reload();
}

void RecordPage::reload()
{
    runDetached(_load(), {}, &_life);
}

bool RecordPage::canManage() const
{
    return _ctx.can(_d.permission);
}

void RecordPage::refreshHeader()
{
    _add->setVisible(canManage());
}

QCoro::Task<> RecordPage::_load()
{
    auto alive = _life.watch();
    const quint64 seq = ++_loadSeq;
    _frame->setError(std::nullopt);
    std::optional<json::object> answer;
    QString error;
    try {
        answer = co_await loadAnswer();
    } catch (const ApiException &e) {
        error = e.message();
    }
    // An answer overtaken by a later load is dropped.
    if (alive.expired() || seq != _loadSeq)
        co_return;
    refreshHeader();
    if (!answer) {
        _frame->setError(error);
        co_return;
    }
    _answer = std::move(answer);
    answerLoaded(*_answer);
    _showTable();
}

WebCell RecordPage::actionsCell(const json::object &record)
{
    if (!canManage())
        return {};
    // A record without a usable id would be saved as a new one: no edit for it.
    const bool editable = asInt(member(record, "id")).value_or(0) > 0;
    // Made when the row first shows: a list of thousands makes only the buttons seen.
    return WebCell::lazyWidget(
        [this, record, editable] {
            auto *actions = new QWidget;
            auto *line = new QHBoxLayout(actions);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(2);
            if (editable)
                line->addWidget(
                    rowIconButton(Glyph::pen, AppColor::secondary, commonText(u"sua"_s, u"Sửa"_s),
                                  u"transportEditButton"_s, [this, record] { _form(record); }));
            line->addWidget(
                rowIconButton(Glyph::trash, AppColor::danger, commonText(u"xoa"_s, u"Xóa"_s),
                              u"transportDeleteButton"_s, [this, record] { askRemove(record); }));
            line->addStretch(1);
            return actions;
        },
        rowIconButtonsSize(editable ? 2 : 1));
}

void RecordPage::askRemove(json::object record)
{
    runDetached(_delete(std::move(record)), {}, &_life);
}

void RecordPage::_showTable()
{
    QList<WebCol> cols = _d.columns;
    cols.append({commonText(u"thao_tac"_s, u"Thao tác"_s), 1});
    const QList<json::object> records = asList(member(*_answer, _d.listKey));
    QList<WebRow> rows;
    rows.reserve(records.size());
    for (const json::object &record : records) {
        WebRow row = cells(record);
        row << actionsCell(record);
        rows << row;
    }
    auto *table = new WebTable(cols, std::move(rows));
    table->setObjectName(u"transportTable"_s);
    _frame->setTable(table);
}

void RecordPage::_form(std::optional<json::object> record)
{
    runThenIfChanged(
        openForm(std::move(record)), [this] { reload(); }, _life);
}

QCoro::Task<> RecordPage::_delete(json::object record)
{
    auto alive = _life.watch();
    const bool removed = co_await removeRecord(std::move(record));
    if (removed && !alive.expired())
        reload();
}

QCoro::Task<bool> RecordPage::removeRecord(json::object record)
{
    const QString name = asStr(member(record, _d.deleteNameKey));
    const qint64 id = asInt(member(record, "id")).value_or(0);
    DeleteRequest request = [this, id] { return deleteRecord(id); };
    const bool deleted =
        co_await confirmAndDelete(this, _life.watch(), _d.deleteTitle, name, std::move(request));
    co_return deleted;
}

} // namespace transport
