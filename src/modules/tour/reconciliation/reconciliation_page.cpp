/*
 * Shows the imported statements as a table and lets permitted staff add one. The list's load
 * function unpacks the answer into rows and keeps the whole data beside them, from which the
 * loaded handler takes the connections that the import dialog later offers. An import goes through
 * the action runner, waits for its dialog, reloads the list and then opens the stored statement,
 * if its id is known. Work that outlives a click watches the page's lifetime, which the destructor
 * ends.
 */
#include "modules/tour/reconciliation/reconciliation_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/reconciliation/reconciliation_import_dialog.h"
#include "modules/tour/reconciliation/statement_dialog.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Prefixes the page's translation keys: "nhap" is looked up as "admin.app.tour_recon.nhap", with
// `fallback` as the Vietnamese wording.
QString reconText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_recon."_s + key, fallback);
}

} // namespace

// An empty `pick` is replaced by pickLocalFile here, so the later code can pass `_pick` on without
// testing it.
ReconciliationPage::ReconciliationPage(ModuleContext ctx, QString key, TourRepository &repo,
                                       PickFileFunction pick, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _pick(pick ? std::move(pick) : PickFileFunction(pickLocalFile))
{
    setObjectName(u"reconciliationPage"_s);
    // The callback reads `_list`, which is still null at this point. That works because it runs
    // only after an action, by which time the constructor has set the list.
    _imports = new ActionRunner(this, [this] { return _list->load(); });
    _column = tourPageColumn(this);
    QList<QWidget *> actions;
    // Without the permission the button is not created at all, so the header gets an empty action
    // list and nothing on the page leads to `_importDialog`.
    if (_canManage()) {
        auto *import = new WebButton(reconText(u"nhap"_s, u"Nhập"_s),
                                     [this] { _imports->run([this] { return _importDialog(); }); },
                                     {.icon = Glyph::upload, .color = AppColor::success});
        import->setObjectName(u"reconImportButton"_s);
        _imports->hold(import);
        actions << import;
    }
    _column->addWidget(new PageHeader(reconText(u"title"_s, u"Đối soát OTA"_s), actions));
    _list = new ListFrame(
        [this](qint64) {
            return readAs<json::object>(_repo->reconciliation(), [](json::object answer) {
                json::object data = planData(answer);
                // Read before `data` moves into the page.
                QList<json::object> rows = asList(member(data, "statements"));
                return wholeList(std::move(rows), std::move(data));
            });
        },
        [this](const ListPage &shown) { return _table(shown.rows); },
        {.card = WebCardOptions{.title = reconText(u"lich_su"_s, u"Lịch sử đối soát"_s)}});
    // The connections arrive in the same answer as the statements, so each load renews them. The
    // handler is set before the `reload` below so that the first answer is not missed.
    _list->setOnLoaded([this](const ListPage &shown) {
        _connections = asList(member(shown.answer, "connections"));
    });
    _column->addWidget(_list);
    _column->addStretch(1);
    _list->reload();
}

ReconciliationPage::~ReconciliationPage()
{
    // Ended before the members go, so that a coroutine resuming later finds its watch expired and
    // leaves the page's fields alone.
    _life.end();
}

bool ReconciliationPage::_canManage() const
{
    return _ctx.can(u"tour.reconciliation.manage"_s);
}

// Builds a new table from the rows of one load. Each row must add exactly seven cells, in the
// order of `cols` below.
QWidget *ReconciliationPage::_table(const Rows &statements)
{
    constexpr auto right = Qt::AlignRight | Qt::AlignVCenter;
    QList<WebRow> rows;
    rows.reserve(statements.size());
    for (const json::object &s : statements) {
        QString file = asStr(member(s, "filename"));
        const QString provider = asStr(member(s, "provider_label"));
        // The provider follows the file name only when there is one: "may.csv" with the label
        // "Partner" reads "may.csv (Partner)", and without a label just "may.csv".
        if (!provider.isEmpty())
            file += u" ("_s + provider + u')';
        // A statement without a usable id has no detail to open.
        QPushButton *view = nullptr;
        if (const std::optional<qint64> id = rowId(s)) {
            view = new QPushButton(reconText(u"xem"_s, u"Xem chi tiết"_s));
            view->setObjectName(u"reconViewButton"_s);
            view->setFlat(true);
            view->setCursor(Qt::PointingHandCursor);
            view->setAccessibleName(view->text());
            // The id is captured by value because `s` belongs to this loop. Dereferencing the
            // optional is valid since the connection is made only inside the branch that found an
            // id.
            connect(view, &QPushButton::clicked, this, [this, id] { _view(*id); });
        }
        WebRow row;
        row << tourOneLine(asStr(member(s, "created_at")), {}, QFont::Normal, true);
        row << tourOneLine(file);
        row << WebCell(asStr(member(s, "total_rows")));
        row << WebCell::plain(asStr(member(s, "matched_count")), AppColor::success);
        row << WebCell::plain(asStr(member(s, "mismatch_count")), AppColor::warning);
        row << WebCell::plain(asStr(member(s, "unmatched_count")), AppColor::danger);
        // A row without a button still gets an empty cell, which keeps it at seven cells.
        row << (view ? WebCell::widget(view) : WebCell());
        rows << row;
    }
    const QList<WebCol> cols{
        {t(u"admin.app.tour_agents.thoi_gian"_s, u"Thời gian"_s), 2},
        {reconText(u"file"_s, u"File"_s), 2},
        {reconText(u"tong"_s, u"Tổng dòng"_s), 1, right},
        {reconText(u"khop"_s, u"Khớp"_s), 1, right},
        {reconText(u"lech"_s, u"Lệch số tiền"_s), 1, right},
        {reconText(u"khong_thay"_s, u"Không tìm thấy"_s), 1, right},
        {{}, 1},
    };
    auto *table =
        new WebTable(cols, std::move(rows),
                     {.emptyText = reconText(u"trong"_s, u"Chưa có phiếu đối soát nào."_s)});
    table->setObjectName(u"statementsTable"_s);
    return table;
}

// Runs inside the action runner, so it ends only after the list has been reloaded, and the import
// button can stay held until then.
QCoro::Task<> ReconciliationPage::_importDialog()
{
    // Taken before the first wait, while the page surely exists. Both later checks depend on it.
    auto alive = _life.watch();
    // The dialog gets its own copy, so a list load that replaces `_connections` while it is open
    // does not change the choices shown.
    QList<json::object> connections = _connections;
    PickFileFunction pick = _pick;
    const ReconciliationImport result =
        co_await showReconciliationImport(this, *_repo, std::move(connections), std::move(pick));
    // The page may have been destroyed while the dialog was open, so its lifetime is tested before
    // any member is used.
    if (alive.expired() || !result.imported)
        co_return;
    co_await _list->load();
    // The reload is a second wait, so the lifetime is tested again. An import whose answer named
    // no statement has `imported` set but no id: the list is refreshed and no detail opens.
    if (!alive.expired() && result.statementId)
        _view(*result.statementId);
}

// Starts the dialog without waiting for it, so the import action that calls this can finish while
// the statement is still open.
void ReconciliationPage::_view(qint64 id)
{
    runDetached(showStatementDialog(this, *_repo, id), {}, &_life);
}
