/*
 * Shows the export page: figure tiles, a form that runs a CSV export, and a paged log. One load
 * fetches the parts the user may see; the loaded callback keeps the lookups and figures in the
 * page, and _sections rebuilds the cards from them and the log rows. An export runs through
 * _actions, is saved by _saveCsv and ends in a fresh load, while a log download runs detached and
 * shares _saveCsv. Entity, period and dates live in the page, so they survive a rebuild. The
 * page's coroutines watch _life and test it before touching the page after a wait.
 */
#include "modules/crm/exports/exports_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/leads/lead_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor kExportsGrey = AppColor::secondary;
constexpr QColor kExportsOrange = argb(0xFFFF914D);
constexpr char32_t kExportsCheckCircle = 0xF058;
constexpr char32_t kExportsErrorCircle = 0xF06A;
constexpr char32_t kExportsCalendarDay = 0xF783;

// Callers give just the last part of the key: "title" is looked up as admin.app.exports.title. The
// params fill placeholders such as {count}.
QString exText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.exports."_s + key, fallback, params);
}

// One answer of a load that asks for several parts at once: the value, or the failure.
template<typename T>
struct ExportsPart {
    // At most one of the two is set. Both stay empty for a part that was not asked for, which
    // exportsLoad takes as neither a result nor a failure.
    std::optional<T> value;
    std::exception_ptr error;
};

// Turns a thrown failure into a stored one, so exportsLoad can wait for all its parts before it
// decides. The exception keeps its type and can be rethrown as it was.
template<typename T>
QCoro::Task<ExportsPart<T>> exportsGrab(QCoro::Task<T> task)
{
    ExportsPart<T> part;
    try {
        part.value = co_await std::move(task);
    } catch (...) {
        part.error = std::current_exception();
    }
    co_return part;
}

// Takes the place of a part that isn't wanted. It has the same type as exportsGrab's result, as
// both arms of ?: need, and sends no request.
template<typename T>
QCoro::Task<ExportsPart<T>> exportsNothing()
{
    co_return ExportsPart<T>{};
}

struct ExportsWanted {
    bool lookups = false;
    bool dashboard = false;
    bool log = false;
};

// The permitted parts, asked for together, in this order, each awaited to its end; the first
// failure fails the whole load, so that nothing of it is shown. The log is the list's page; the
// lookups and the figures ride in its answer.
QCoro::Task<ListPage> exportsLoad(CrmRepository *repo, ExportsWanted wanted, qint64 page)
{
    // QCoro tasks start running when they are called, so the wanted requests are under way before
    // the first co_await below. Awaiting each one right here would run them one after another.
    auto lookups =
        wanted.lookups ? exportsGrab(repo->exportLookups()) : exportsNothing<json::object>();
    auto dashboard =
        wanted.dashboard ? exportsGrab(repo->exportDashboard()) : exportsNothing<json::object>();
    auto log = wanted.log ? exportsGrab(repo->exports(page)) : exportsNothing<CrmPage>();
    ExportsPart<json::object> lookupsPart = co_await std::move(lookups);
    ExportsPart<json::object> dashboardPart = co_await std::move(dashboard);
    ExportsPart<CrmPage> logPart = co_await std::move(log);
    // The order of this list picks the error that is reported: if both the lookups and the log
    // fail, the lookups' exception is thrown and the log's is dropped.
    for (const std::exception_ptr &failure :
         {lookupsPart.error, dashboardPart.error, logPart.error})
        if (failure)
            std::rethrow_exception(failure);
    ListPage shown;
    // Without the log, the rows and page numbers keep ListPage's defaults.
    if (logPart.value) {
        shown.rows = std::move(logPart.value->items);
        shown.total = logPart.value->total;
        shown.page = logPart.value->page;
        shown.perPage = logPart.value->perPage;
    }
    // The key is set only when the part was read, which is what the page's loaded callback tests
    // for.
    if (lookupsPart.value)
        shown.answer["lookups"] = std::move(*lookupsPart.value);
    if (dashboardPart.value)
        shown.answer["dashboard"] = std::move(*dashboardPart.value);
    co_return shown;
}

// A figure tile: its top edge in its colour, the icon, the number and the label.
class ExportsStatTile : public QWidget {
public:
    ExportsStatTile(const QString &label, qint64 value, const QColor &color, char32_t icon)
        : _color(color)
    {
        setObjectName(u"exportStat"_s);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(0);
        auto *glyph = new QLabel;
        glyph->setPixmap(faIcon(icon, color).pixmap(20, 20));
        column->addWidget(glyph);
        column->addSpacing(8);
        auto *number = new QLabel(QString::number(value));
        number->setObjectName(u"exportStatValue"_s);
        number->setFont(kitFont(20, QFont::Bold));
        number->setStyleSheet(u"color: %1;"_s.arg(color.name()));
        column->addWidget(number);
        auto *caption = new QLabel(label);
        caption->setFont(kitFont(12));
        caption->setStyleSheet(colorSheet(AppColor::secondary));
        column->addWidget(caption);
        setAccessibleName(label + u": "_s + QString::number(value));
        // Lets the keyboard reach the tile and its accessible name; a click doesn't give it the
        // focus.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Moving the edges in by half a pixel puts the one-pixel border on pixel centres, so it
        // stays sharp with antialiasing on.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(AppColor::border);
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 4, 4);
        // Painted after the box, because it has to cover the top side of the border.
        p.fillRect(QRect(0, 0, width(), 3), _color);
        if (hasFocus()) {
            p.setPen(QPen(AppColor::primary, 2));
            p.setBrush(Qt::NoBrush);
            // One pixel further in than the border: the 2 pixel pen then spans 0.5 to 2.5 from the
            // edge and isn't clipped by the widget.
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
        }
    }
    // The ring depends on hasFocus() in paintEvent, so a focus change asks for a repaint.
    void focusInEvent(QFocusEvent *e) override
    {
        QWidget::focusInEvent(e);
        update();
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QWidget::focusOutEvent(e);
        update();
    }

private:
    QColor _color;
};

} // namespace

// Gives the text for a period code: "last_3_months" is looked up as period_last_3_months under the
// page's prefix. A code that isn't in the list is returned as it is, so it can still be shown and
// chosen in the dropdown.
QString exportPeriodLabel(const QString &period)
{
    static const QList<std::pair<QString, QString>> known{
        {u"all_time"_s, u"Tất cả thời gian"_s},
        {u"this_month"_s, u"Tháng này"_s},
        {u"last_month"_s, u"Tháng trước"_s},
        {u"last_3_months"_s, u"3 tháng gần đây"_s},
        {u"last_6_months"_s, u"6 tháng gần đây"_s},
        {u"last_12_months"_s, u"12 tháng gần đây"_s},
        {u"this_year"_s, u"Năm nay"_s},
        {u"last_year"_s, u"Năm trước"_s},
        {u"custom"_s, u"Tùy chọn"_s},
    };
    for (const auto &[key, fallback] : known)
        if (key == period)
            return exText(u"period_"_s + key, fallback);
    return period;
}

// Builds the page and starts its first load at once. An empty save function is replaced by
// saveToDownloads, so _save can be called without a test. The repository is kept as a pointer and
// must outlive the page.
ExportsPage::ExportsPage(ModuleContext ctx, QString key, CrmRepository &repo, SaveTextFunction save,
                         QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _save(save ? std::move(save) : SaveTextFunction(saveToDownloads))
{
    setObjectName(u"exportsPage"_s);
    // The date fields are made once, as hidden children of the page. _createCard borrows them for
    // its form, and _sections takes them back before the next form is built.
    _from = new QLineEdit(this);
    _from->setObjectName(u"exportFrom"_s);
    _from->hide();
    _to = new QLineEdit(this);
    _to->setObjectName(u"exportTo"_s);
    _to->hide();

    // The lambda reads _list only when it is called, so the runner can be made before the list.
    _actions = new ActionRunner(this, [this] { return _list->load(); });
    connect(_actions, &ActionRunner::busyChanged, this, [this](bool on) {
        // The button is missing until a create card has been built, and for users who may not
        // create exports.
        if (_runButton)
            _runButton->setBusy(on, exText(u"dang_xuat"_s, u"Đang xuất…"_s));
    });

    QVBoxLayout *column = listPageColumn(this, {16, 16, 16, 20}, 8);
    WebButton *reload = reloadButton([this] { _list->reload(); });
    reload->setObjectName(u"exportsReload"_s);
    column->addWidget(new PageHeader(exText(u"title"_s, u"Xuất liệu"_s), {reload}));
    const ExportsWanted wanted{.lookups = _ctx.can(u"exports.create"_s),
                               .dashboard = _ctx.can(u"exports.dashboard.view"_s),
                               .log = _ctx.can(u"exports.logs.view"_s)};
    // The loader copies the repository pointer and the permissions and doesn't capture the page,
    // so a load in progress doesn't depend on the page's members.
    _list = new ListFrame(
        [repo = _repo, wanted](qint64 page) { return exportsLoad(repo, wanted, page); },
        [this](const ListPage &shown) { return _sections(shown); });
    _list->setOnLoaded([this](const ListPage &shown) {
        // _statsRow and _createCard read these copies. as_object() throws on any other type, but
        // exportsLoad puts only objects under both keys.
        if (const json::value *lookups = shown.answer.if_contains("lookups"))
            _lookups = lookups->as_object();
        if (const json::value *dashboard = shown.answer.if_contains("dashboard"))
            _dashboard = dashboard->as_object();
    });
    column->addWidget(_list);
    column->addStretch(1);
    // Comes last, so that the callbacks above are in place for the first answer.
    _list->reload();
}

ExportsPage::~ExportsPage()
{
    // Runs before the members and child widgets are destroyed, so a coroutine that resumes later
    // finds its watch expired.
    _life.end();
}

// Builds the permitted sections anew for an answer. The order matters: the date fields return to
// the page before new cards are made, since fields left in the old card would be deleted with it,
// along with the text typed in them.
QWidget *ExportsPage::_sections(const ListPage &shown)
{
    // The dates outlive the card they sit in.
    _from->setParent(this);
    _to->setParent(this);
    _from->hide();
    _to->hide();
    // Both widgets belong to the old sections. The busy and period callbacks test these pointers,
    // so clearing them keeps the callbacks off widgets that are going away.
    _runButton = nullptr;
    _dates = nullptr;
    auto *sections = new QWidget;
    auto *column = new QVBoxLayout(sections);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (_ctx.can(u"exports.dashboard.view"_s))
        if (QWidget *stats = _statsRow())
            column->addWidget(stats);
    if (_ctx.can(u"exports.create"_s))
        column->addWidget(_createCard());
    if (_ctx.can(u"exports.logs.view"_s))
        column->addWidget(_logCard(shown));
    return sections;
}

// Returns null when no figures have been read or "stats" isn't an object, and _sections then
// leaves the row out. A single count that can't be read shows as 0.
QWidget *ExportsPage::_statsRow()
{
    if (!_dashboard)
        return nullptr;
    const json::value &stats = member(*_dashboard, "stats");
    if (!stats.is_object())
        return nullptr;
    auto *row = new QWidget;
    row->setObjectName(u"exportStats"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto count = [&stats](const char *key) { return asInt(member(stats, key)).value_or(0); };
    line->addWidget(new ExportsStatTile(exText(u"tong_lan_xuat"_s, u"Tổng lần xuất"_s),
                                        count("total"), kExportsGrey, Glyph::download),
                    1);
    line->addWidget(new ExportsStatTile(exText(u"thanh_cong"_s, u"Thành công"_s),
                                        count("completed"), AppColor::success, kExportsCheckCircle),
                    1);
    line->addWidget(new ExportsStatTile(exText(u"that_bai"_s, u"Thất bại"_s), count("failed"),
                                        AppColor::danger, kExportsErrorCircle),
                    1);
    line->addWidget(new ExportsStatTile(exText(u"hom_nay"_s, u"Hôm nay"_s), count("today_count"),
                                        kExportsOrange, kExportsCalendarDay),
                    1);
    return row;
}

QWidget *ExportsPage::_createCard()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(wrappedLabel(exText(u"tao_xuat"_s, u"Tạo xuất liệu"_s), {}, true));

    QList<std::pair<QString, QString>> entities;
    QList<std::pair<QString, QString>> periods;
    // Entities are objects with an id and a name; periods are bare codes that get their text from
    // exportPeriodLabel. Without lookups both dropdowns are empty, but the card is still built.
    if (_lookups) {
        for (const json::object &e : leadMapList(member(*_lookups, "entities")))
            entities.append({asStr(member(e, "id")), asStr(member(e, "name"))});
        const json::value &list = member(*_lookups, "periods");
        if (list.is_array())
            for (const json::value &p : list.get_array())
                periods.append({asStr(p), exportPeriodLabel(asStr(p))});
    }
    auto *entity = formDropdown<QString>(_entity, entities, [this](std::optional<QString> v) {
        // A cleared choice falls back to "contacts", so the request still names an entity type.
        _entity = v && !v->isEmpty() ? *v : u"contacts"_s;
    });
    entity->setObjectName(u"exportEntity"_s);
    column->addWidget(formField(exText(u"loai_du_lieu"_s, u"Loại dữ liệu"_s), entity));
    auto *period = formDropdown<QString>(_period, periods, [this](std::optional<QString> v) {
        _period = v && !v->isEmpty() ? *v : u"all_time"_s;
        // The dates keep their text while hidden; they are sent only for "custom".
        if (_dates)
            _dates->setVisible(_period == u"custom");
    });
    period->setObjectName(u"exportPeriod"_s);
    column->addWidget(formField(exText(u"khoang_thoi_gian"_s, u"Khoảng thời gian"_s), period));
    // _sections hid the fields explicitly, and Qt keeps that state through a change of parent.
    // Without these calls they would stay hidden inside a visible row.
    _from->show();
    _to->show();
    _dates = new QWidget;
    _dates->setObjectName(u"exportDates"_s);
    auto *line = new QHBoxLayout(_dates);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(formField(exText(u"tu_ngay"_s, u"Từ ngày (YYYY-MM-DD)"_s), _from), 1);
    line->addWidget(formField(exText(u"den_ngay"_s, u"Đến ngày (YYYY-MM-DD)"_s), _to), 1);
    // Applies the dropdown's rule at build time too, because _period may already be "custom" when
    // the card is rebuilt.
    _dates->setVisible(_period == u"custom");
    column->addWidget(_dates);
    column->addSpacing(2);
    _runButton = new WebButton(exText(u"xuat_csv"_s, u"Xuất CSV"_s),
                               [this] { _actions->run([this] { return _runExport(); }); },
                               {.icon = Glyph::download});
    _runButton->setObjectName(u"exportRun"_s);
    _actions->hold(_runButton);
    // A card rebuilt during a run has a new button, and the signal for the start of that run went
    // to the earlier one. Without this the new button would look idle.
    if (_actions->busy())
        _runButton->setBusy(true, exText(u"dang_xuat"_s, u"Đang xuất…"_s));
    auto *row = new QHBoxLayout;
    row->addWidget(_runButton);
    row->addStretch(1);
    column->addLayout(row);
    auto *card = new WebCard(body, {.accent = AppColor::border});
    card->setObjectName(u"exportCreateCard"_s);
    return card;
}

QWidget *ExportsPage::_logCard(const ListPage &shown)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel *title = wrappedLabel(exText(u"nhat_ky"_s, u"Nhật ký xuất"_s), {}, true);
    title->setContentsMargins(12, 12, 12, 8);
    column->addWidget(title);
    column->addWidget(ListFrame::withPager(_logsTable(shown.rows), shown, ListPager::chevrons,
                                           [this](qint64 page) { _list->goToPage(page); }));
    // Without padding the table reaches the card's edges; the title brings its own margins
    // instead.
    auto *card = new WebCard(body, {.accent = AppColor::border, .padding = {}});
    card->setObjectName(u"exportLogCard"_s);
    return card;
}

// Turns each log entry into seven cells, in the order of the seven column headings below. A column
// that is added or moved has to change in both places.
QWidget *ExportsPage::_logsTable(const QList<json::object> &log)
{
    QList<WebRow> rows;
    for (const json::object &r : log) {
        const std::optional<qint64> id = asInt(member(r, "id"));
        const QString status = asStr(member(r, "status"));
        WebRow row;
        row << WebCell(id ? QString::number(*id) : QString());
        row << WebCell::badge(asStr(member(r, "entity_name")), kExportsGrey);
        row << WebCell(QString::number(asInt(member(r, "record_count")).value_or(0)));
        // Any status other than completed and pending, an empty one included, gets the failed
        // badge.
        if (status == u"completed")
            row << WebCell::badge(exText(u"thanh_cong"_s, u"Thành công"_s), AppColor::success);
        else if (status == u"pending")
            row << WebCell::badge(exText(u"dang_xu_ly"_s, u"Đang xử lý"_s), kExportsOrange);
        else
            row << WebCell::badge(exText(u"that_bai"_s, u"Thất bại"_s), AppColor::danger);
        const QString staff = asStr(member(r, "staff_name"));
        row << WebCell(staff.isEmpty() ? u"-"_s : staff);
        row << WebCell(asStr(member(r, "created_at")));
        const json::value &hasFile = member(r, "has_file");
        const std::optional<qint64> usable = rowId(r);
        // All three conditions must hold. A completed export whose has_file is false gets an empty
        // cell, which keeps the row at seven.
        if (status == u"completed" && isJsonTrue(hasFile) && usable) {
            // The click comes after this loop has ended, so the handler holds the id by value and
            // not the row.
            const qint64 fileId = *usable;
            WebButton *download =
                crmRowButton(Glyph::download, kExportsGrey, exText(u"tai_xuong"_s, u"Tải xuống"_s),
                             u"exportDownload"_s,
                             [this, fileId] { runDetached(_download(fileId), {}, &_life); });
            // The buttons share one caption, and the id tells them apart, as in "Tải xuống #17".
            download->setAccessibleName(exText(u"tai_xuong"_s, u"Tải xuống"_s) + u" #"_s +
                                        QString::number(fileId));
            row << WebCell::widget(download);
        } else {
            row << WebCell();
        }
        rows << row;
    }
    auto *table = new WebTable(
        {{u"#"_s, 1},
         {exText(u"loai_du_lieu"_s, u"Loại dữ liệu"_s), 3},
         {exText(u"so_ban_ghi"_s, u"Số bản ghi"_s), 2, Qt::AlignRight | Qt::AlignVCenter},
         {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 2},
         {exText(u"nguoi_tao"_s, u"Người tạo"_s), 2},
         {exText(u"ngay_tao"_s, u"Ngày tạo"_s), 3},
         {{}, 1}},
        std::move(rows), {.emptyText = exText(u"chua_co"_s, u"Chưa có lần xuất nào."_s)});
    table->setObjectName(u"exportLogTable"_s);
    return table;
}

// Sends the form, reports the record count, saves the returned CSV and reloads the log. A failed
// request isn't caught here, so it passes to the runner and skips the steps after it.
QCoro::Task<> ExportsPage::_runExport()
{
    // Taken before the first wait, while the page still exists. The page may be gone after any
    // co_await, so this is tested before its members are used again.
    auto alive = _life.watch();
    json::object body;
    body["entity_type"] = toJson(_entity);
    body["period"] = toJson(_period);
    // With any other period the body holds just the entity type and the period.
    if (_period == u"custom") {
        body["start_date"] = toJson(_from->text());
        body["stop_date"] = toJson(_to->text());
    }
    const json::object answer = co_await _repo->runExport(std::move(body));
    if (alive.expired())
        co_return;
    const qint64 count = asInt(member(answer, "record_count")).value_or(0);
    const TParams params{{u"count"_s, count}};
    showSnack(this, exText(u"xuat_thanh_cong"_s, u"Xuất thành công {count} bản ghi."_s, params));
    QString fileName = asStr(member(answer, "filename"));
    QString csv = asStr(member(answer, "csv"));
    // _saveCsv turns a failed save into a notice, so the reload below still happens; the server
    // has answered the export by then.
    co_await _saveCsv(std::move(fileName), std::move(csv));
    if (!alive.expired())
        co_await _list->load();
}

// Saves through _save and shows the path or the reason for a failure. Errors derived from
// std::exception end here, so _runExport and _download need no handling for them.
QCoro::Task<> ExportsPage::_saveCsv(QString fileName, QString text)
{
    auto alive = _life.watch();
    // The server's name is cleaned by the save; without one the file is "download.csv".
    if (fileName.trimmed().isEmpty())
        fileName = u"download.csv"_s;
    try {
        const QString path = co_await _save(std::move(fileName), std::move(text));
        if (alive.expired())
            co_return;
        const TParams params{{u"path"_s, toJson(path)}};
        showSnack(this, exText(u"da_luu"_s, u"Đã lưu {path}"_s, params));
    } catch (const std::exception &e) {
        if (alive.expired())
            co_return;
        // FileSaveError and ApiException carry a message() of their own; for other exceptions
        // what() is read as UTF-8.
        const QString reason = [&e] {
            if (const auto *save = dynamic_cast<const FileSaveError *>(&e))
                return save->message();
            if (const auto *api = dynamic_cast<const ApiException *>(&e))
                return api->message();
            return QString::fromUtf8(e.what());
        }();
        const TParams params{{u"error"_s, toJson(reason)}};
        showSnack(this, exText(u"loi_luu"_s, u"Không lưu được file: {error}"_s, params),
                  {.error = true});
    }
}

// Fetches the CSV of an earlier export and saves it. It runs outside _actions, so it neither marks
// the export button busy nor reloads the list.
QCoro::Task<> ExportsPage::_download(qint64 id)
{
    auto alive = _life.watch();
    try {
        const json::object answer = co_await _repo->exportCsv(id);
        if (alive.expired())
            co_return;
        QString fileName = asStr(member(answer, "filename"));
        QString csv = asStr(member(answer, "csv"));
        co_await _saveCsv(std::move(fileName), std::move(csv));
    } catch (const ApiException &e) {
        // This reports a failed request; save errors have already been shown by _saveCsv.
        if (!alive.expired())
            showSnack(this, e.message(), {.error = true});
    }
}
