/*
 * Draws one pipeline's stages as columns and sends moves and new leads to the server. A load runs
 * through _frame and ends in _show(), which stores the board and then redraws the chooser and the
 * columns from it. _chosen is the pipeline id the next load asks for: the chooser sets it and the
 * answer corrects it. Columns call back through _actions; moves pass through the _moves runner,
 * while opening and adding a lead run detached. A change on the server leads to another load, and
 * coroutines check their _life watch after an await before touching the page.
 */
#include "modules/crm/pipeline/pipeline_board_page.h"

#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/literal_caption.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/loading_spinner.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/leads/lead_detail_page.h"
#include "modules/crm/leads/lead_form.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QUuid>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBoardChooserWidth = 220;

QString boardPageText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.pipeline_leads."_s + key, fallback, params);
}

// Names a column across loads so it can be reused. Id 7 gives "stage-7"; a stage without an id at
// index 2 gives "stage-?2", where the question mark keeps it apart from the stage whose id is 2.
QString boardStageIdentity(const json::object &stage, int index)
{
    const std::optional<qint64> id = asInt(member(stage, "id"));
    // A stage without an id still gets a column of its own.
    return id ? u"stage-"_s + QString::number(*id) : u"stage-?"_s + QString::number(index);
}

} // namespace

// _moves is built while _frame is still null. Its callback reads _frame only when called, so no
// move may start before the frame is set further down.
PipelineBoardPage::PipelineBoardPage(ModuleContext ctx, QString key, CrmRepository &repo,
                                     QWidget *parent)
    : QWidget(parent), _token(QUuid::createUuid().toByteArray()), _ctx(std::move(ctx)),
      _key(std::move(key)), _repo(&repo), _moves(new ActionRunner(this, [this] { return _load(); }))
{
    setObjectName(u"pipelineBoardPage"_s);
    installBoardAccessibility();
    // Columns keep a pointer to this struct, so its handlers are filled in before the first load
    // can build a column.
    _actions.open = [this](const json::object &lead) { runDetached(_open(lead), {}, &_life); };
    _actions.menu = [this](const json::object &lead, QPoint at) { _menu(lead, at); };
    _actions.drop = [this](const json::object &lead, const json::object &stage) {
        _moves->run([this, lead, stage] { return _move(lead, stage); });
    };
    _actions.add = [this](qint64 stageId) { runDetached(_add(stageId), {}, &_life); };

    _chooser = new QComboBox;
    _chooser->setObjectName(u"boardPipelineChooser"_s);
    _chooser->setFixedWidth(kBoardChooserWidth);
    _chooser->setAccessibleName(u"Pipeline"_s);
    _chooser->hide();
    // activated comes from the user's choice and not from setCurrentIndex(), so refilling the box
    // starts no load. Choosing the current pipeline again does reload it.
    connect(_chooser, &QComboBox::activated, this, [this](int index) {
        const QVariant id = _chooser->itemData(index);
        // An entry whose pipeline had no readable id carries an invalid value and cannot be
        // loaded.
        if (!id.isValid())
            return;
        _chosen = id.toLongLong();
        _reload();
    });
    WebButton *refresh = reloadButton([this] { _reload(); });
    refresh->setObjectName(u"reloadButton"_s);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 8);
    column->setSpacing(12);
    column->addWidget(
        new PageHeader(boardPageText(u"kanban_board"_s, u"Kanban Board"_s), {_chooser, refresh}));

    _row = new QWidget;
    _row->setObjectName(u"boardRow"_s);
    _rowLayout = new QHBoxLayout(_row);
    _rowLayout->setContentsMargins(0, 0, 0, 4);
    _rowLayout->setSpacing(12);
    // The stretch stays last and pushes the columns to the left; _renderColumns() inserts them in
    // front of it.
    _rowLayout->addStretch(1);
    _scroll = new QScrollArea;
    _scroll->setObjectName(u"boardScroll"_s);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    // Always on, so the row keeps its height whether or not the columns overflow the width.
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidget(_row);
    // Only the latest load counts: a late answer for a pipeline the user left is dropped. The
    // board keeps its columns (and where they were scrolled to) across loads.
    _frame = new AnswerFrame(
        [this] {
            // _chosen is read when the load starts, so it must be set before a reload. On the
            // first load it is still 0, and _show() then takes the id the answer names.
            return answerShown(_repo->leadBoard(_chosen),
                               [this](const json::object &board) { return _show(board); });
        },
        {.errorView = [](const QString &message) -> QWidget * {
             QLabel *error = errorText(message);
             error->setObjectName(u"boardError"_s);
             error->setAlignment(Qt::AlignLeft | Qt::AlignTop);
             return error;
         },
         .spinnerView = [] { return centredLoadingBar(40); },
         .body = _scroll});
    column->addWidget(_frame, 1);
    _reload();
}

PipelineBoardPage::~PipelineBoardPage()
{
    _life.end();
}

QList<BoardColumn *> PipelineBoardPage::columns() const
{
    return _order;
}

void PipelineBoardPage::_reload()
{
    _frame->reload();
}

// Unlike _reload() this can be awaited, which lets a move stay unfinished until the new board has
// loaded.
QCoro::Task<> PipelineBoardPage::_load()
{
    return _frame->load();
}

QWidget *PipelineBoardPage::_show(json::object board)
{
    if (const std::optional<qint64> id = asInt(member(member(board, "pipeline"), "id")))
        _chosen = *id;
    // Stored before drawing: both render steps read _board, and _menu() later lists its stages.
    _board = std::move(board);
    _renderChooser();
    _renderColumns();
    return _scroll;
}

void PipelineBoardPage::_renderChooser()
{
    if (!_board)
        return;
    const QList<json::object> pipelines = leadMapList(member(*_board, "pipelines"));
    _chooser->setVisible(pipelines.size() > 1);
    // Clearing and refilling the box changes its current index several times; those signals are
    // blocked until the function returns.
    const QSignalBlocker quiet(_chooser);
    _chooser->clear();
    const QFontMetrics fm(_chooser->font());
    int selected = -1;
    for (const json::object &p : pipelines) {
        const QString name = asStr(member(p, "name"));
        const std::optional<qint64> id = asInt(member(p, "id"));
        // The text gets 220 - 40 = 180 pixels; a longer name is cut there but stays whole in the
        // tooltip and for screen readers.
        _chooser->addItem(fm.elidedText(name, Qt::ElideRight, kBoardChooserWidth - 40),
                          id ? QVariant(*id) : QVariant());
        _chooser->setItemData(_chooser->count() - 1, name, Qt::ToolTipRole);
        _chooser->setItemData(_chooser->count() - 1, name, Qt::AccessibleTextRole);
        // The first entry with the chosen id wins. If none has it, selected stays -1 and the box
        // shows no current entry.
        if (id && *id == _chosen && selected < 0)
            selected = _chooser->count() - 1;
    }
    _chooser->setCurrentIndex(selected);
}

// Matches the new stages with the existing columns by identity; _board must be set. With columns
// 1, 2, 3 and an answer of 3, 1, 4, columns 3 and 1 are taken out of _columns and updated, 4 is
// built, and 2, left behind in _columns, is removed.
void PipelineBoardPage::_renderColumns()
{
    // The stages read where they stand in the board, not copied with their thousands of leads.
    QList<const json::object *> stages;
    if (const json::array *list = member(*_board, "stages").if_array())
        for (const json::value &stage : *list)
            if (const json::object *o = stage.if_object())
                stages << o;
    QHash<QString, BoardColumn *> kept;
    QList<BoardColumn *> order;
    for (int i = 0; i < stages.size(); ++i) {
        const json::object &stage = *stages.at(i);
        const QString identity = boardStageIdentity(stage, i);
        BoardColumn *column = _columns.take(identity);
        if (!column)
            column = _column(stage);
        else
            column->setStage(stage, _ctx.can(u"pipeline.leads.edit"_s),
                             _ctx.can(u"pipeline.leads.create"_s));
        kept.insert(identity, column);
        order << column;
    }
    // Columns of stages that went away: deleted later, one may hold the drop now being handled.
    for (BoardColumn *gone : std::as_const(_columns)) {
        // Hidden at once because deleteLater() waits for the event loop, and the column would stay
        // visible until then.
        gone->hide();
        gone->deleteLater();
    }
    _columns = std::move(kept);
    for (int i = 0; i < order.size(); ++i) {
        BoardColumn *column = order.at(i);
        // Only a column out of place is moved, and those before i are already right. From 1, 2, 3
        // to the order 3, 1: column 3 moves to 0, giving 3, 1, 2, and column 1 then stands at 1
        // and is left alone. A new column has index -1 and is always inserted.
        if (_rowLayout->indexOf(column) != i) {
            _rowLayout->removeWidget(column);
            _rowLayout->insertWidget(i, column);
        }
        column->show();
    }
    _order = std::move(order);
    // Tab order follows the board: each column's add button, then its cards.
    QWidget *previous = nullptr;
    for (BoardColumn *column : std::as_const(_order)) {
        for (QWidget *w :
             {static_cast<QWidget *>(column->findChild<WebButton *>(u"boardAddLead"_s)),
              static_cast<QWidget *>(column->cards())}) {
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
    }
}

BoardColumn *PipelineBoardPage::_column(const json::object &stage)
{
    auto *column = new BoardColumn(&_actions, _token, _row);
    column->setStage(stage, _ctx.can(u"pipeline.leads.edit"_s),
                     _ctx.can(u"pipeline.leads.create"_s));
    // Done only when a column is built; a reused one was handed to the runner when it was made.
    _moves->hold(column);
    return column;
}

void PipelineBoardPage::_menu(const json::object &lead, QPoint globalPos)
{
    if (!_ctx.can(u"pipeline.leads.edit"_s) || !_board)
        return;
    auto *menu = new QMenu(this);
    menu->setObjectName(u"boardMoveMenu"_s);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTip(boardPageText(u"chuyen_sang"_s, u"Chuyển sang…"_s));
    menu->setAccessibleName(menu->toolTip());
    const std::optional<qint64> own = asInt(member(lead, "stage_id"));
    for (const json::object &stage : leadMapList(member(*_board, "stages"))) {
        TParams params;
        params.append({u"stage"_s, toJson(asStr(member(stage, "name")))});
        QAction *action = menu->addAction(literalCaption(
            boardPageText(u"chuyen_sang_giai_doan"_s, u"Chuyển sang {stage}"_s, params)));
        const std::optional<qint64> id = asInt(member(stage, "id"));
        action->setObjectName(u"moveTo-"_s + asStr(member(stage, "id")));
        // The lead's own stage is greyed out: for a lead in stage 5 the entry of stage 5 is
        // disabled. Two unreadable ids also compare equal, so that entry is disabled as well.
        action->setEnabled(id != own);
        // Copies of the lead and the stage are captured, as the references end before the user
        // picks an entry.
        connect(action, &QAction::triggered, this, [this, lead, stage] {
            _moves->run([this, lead, stage] { return _move(lead, stage); });
        });
    }
    menu->popup(globalPos);
}

// Shared by the drop and the menu. Both arguments are copies because the coroutine lives on across
// the request and the reload.
QCoro::Task<> PipelineBoardPage::_move(json::object lead, json::object stage)
{
    const std::optional<qint64> leadId = asInt(member(lead, "id"));
    const std::optional<qint64> stageId = asInt(member(stage, "id"));
    // A drop on the lead's own stage ends here with no request and no notice.
    if (asInt(member(lead, "stage_id")) == stageId)
        co_return;
    // Nothing can be moved without the ids the request names.
    if (!leadId || !stageId || !_ctx.can(u"pipeline.leads.edit"_s))
        co_return;
    auto alive = _life.watch();
    // A refusal or a lost answer is the runner's to tell (and after a lost one, to reload). The
    // card was dropped on its new stage before the answer: after a refusal the board loads again
    // too, so it goes back to where the server holds it.
    std::exception_ptr failure;
    // The exception is stored because C++ does not allow co_await inside a catch handler, and a
    // refusal has to await a load.
    try {
        QCoro::Task<json::object> request = _repo->moveLead(*leadId, *stageId);
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired())
        co_return;
    if (failure) {
        if (writeOutcome(failure).end == WriteOutcome::refused)
            co_await _load();
        // Thrown on to the runner, which reports it; without this a failed move would look like a
        // finished one.
        std::rethrow_exception(failure);
    }
    TParams params;
    params.append({u"name"_s, toJson(asStr(member(lead, "name")))});
    params.append({u"stage"_s, toJson(asStr(member(stage, "name")))});
    showSnack(this,
              boardPageText(u"da_chuyen_sang"_s, u"Đã chuyển \"{name}\" sang {stage}."_s, params));
    co_await _load();
}

// The form's lookups are read once and kept for later calls. While that first read is under way,
// _readingLookups turns further clicks away, so two forms cannot open from it.
QCoro::Task<> PipelineBoardPage::_add(qint64 stageId)
{
    if (!_ctx.can(u"pipeline.leads.create"_s) || _readingLookups)
        co_return;
    auto alive = _life.watch();
    if (!_lookups) {
        _readingLookups = true;
        std::optional<json::object> answer;
        QString error;
        try {
            QCoro::Task<json::object> request = _repo->leadLookups();
            answer = co_await std::move(request);
        } catch (const ApiException &e) {
            error = e.message();
        }
        // Tested before the flag is cleared, because the flag is a member of the page.
        if (alive.expired())
            co_return;
        _readingLookups = false;
        // _lookups stays empty after a failure, so the next click asks the server again.
        if (!answer) {
            showSnack(this, error, {.error = true});
            co_return;
        }
        _lookups = std::move(answer);
    }
    // The form takes a copy, which leaves the stored lookups intact for the next lead.
    json::object lookups = *_lookups;
    LeadFormOptions options;
    options.presetPipelineId = _chosen;
    options.presetStageId = stageId;
    const bool canAssign = _ctx.can(u"pipeline.leads.assign"_s);
    const RecordFormEnd closed =
        co_await showLeadForm(this, *_repo, std::move(lookups), canAssign, std::move(options));
    // The board reloads whenever the form changed something on the server, but the "created"
    // notice needs a successful end too.
    if (!closed.end.changedServer() || alive.expired())
        co_return;
    if (closed.end)
        showSnack(this, boardPageText(u"da_tao_lead"_s, u"Đã tạo lead."_s));
    _reload();
}

// A lead without a readable id cannot be opened. The board reloads only if the detail page reports
// a change.
QCoro::Task<> PipelineBoardPage::_open(json::object lead)
{
    const std::optional<qint64> id = asInt(member(lead, "id"));
    if (!id)
        co_return;
    auto alive = _life.watch();
    const bool changed = co_await openLeadDetail(this, *_repo, _ctx, *id);
    if (changed && !alive.expired())
        _reload();
}
