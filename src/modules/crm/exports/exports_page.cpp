#include "modules/crm/exports/exports_page.h"

#include "core/api_client.h"
#include "core/app_theme.h"
#include "core/form_kit.h"
#include "core/i18n.h"
#include "core/icons.h"
#include "core/json_utils.h"
#include "core/list_parts.h"
#include "core/notices.h"
#include "core/page_header.h"
#include "core/web_button.h"
#include "core/web_card.h"
#include "core/web_table.h"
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

constexpr QColor kExportsGrey = argb(0xFF6C757D);
constexpr QColor kExportsOrange = argb(0xFFFF914D);
constexpr char32_t kExportsCheckCircle = 0xF058;
constexpr char32_t kExportsErrorCircle = 0xF06A;
constexpr char32_t kExportsCalendarDay = 0xF783;

QString exText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.exports."_s + key, fallback, params);
}

// One answer of a load that asks for several parts at once: the value, or the failure.
template<typename T>
struct ExportsPart {
    std::optional<T> value;
    std::optional<QString> error;
};

template<typename T>
QCoro::Task<ExportsPart<T>> exportsGrab(QCoro::Task<T> task)
{
    ExportsPart<T> part;
    try {
        part.value = co_await std::move(task);
    } catch (const ApiException &e) {
        part.error = e.message();
    }
    co_return part;
}

template<typename T>
QCoro::Task<ExportsPart<T>> exportsNothing()
{
    co_return ExportsPart<T>{};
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
        caption->setStyleSheet(u"color: #6C757D;"_s);
        column->addWidget(caption);
        setAccessibleName(label + u": "_s + QString::number(value));
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(AppColor::border);
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 4, 4);
        p.fillRect(QRect(0, 0, width(), 3), _color);
        if (hasFocus()) {
            p.setPen(QPen(AppColor::primary, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
        }
    }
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

QString exportPeriodLabel(const QString &period)
{
    static const QList<std::pair<QString, QString>> known{
        {u"all_time"_s, u"Tất cả thời gian"_s},   {u"this_month"_s, u"Tháng này"_s},
        {u"last_month"_s, u"Tháng trước"_s},      {u"last_3_months"_s, u"3 tháng gần đây"_s},
        {u"last_6_months"_s, u"6 tháng gần đây"_s}, {u"last_12_months"_s, u"12 tháng gần đây"_s},
        {u"this_year"_s, u"Năm nay"_s},           {u"last_year"_s, u"Năm trước"_s},
        {u"custom"_s, u"Tùy chọn"_s},
    };
    for (const auto &[key, fallback] : known)
        if (key == period)
            return exText(u"period_"_s + key, fallback);
    return period;
}

ExportsPage::ExportsPage(ModuleContext ctx, QString key, CrmRepository &repo,
                         SaveTextFunction save, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _save(save ? std::move(save) : SaveTextFunction(saveToDownloads))
{
    setObjectName(u"exportsPage"_s);
    _from = new QLineEdit(this);
    _from->setObjectName(u"exportFrom"_s);
    _from->hide();
    _to = new QLineEdit(this);
    _to->setObjectName(u"exportTo"_s);
    _to->hide();

    auto *content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(16, 16, 16, 20);
    _column->setSpacing(8);
    WebButton *reload = reloadButton([this] { runDetached(_load(), {}, &_life); });
    reload->setObjectName(u"exportsReload"_s);
    _column->addWidget(new PageHeader(exText(u"title"_s, u"Xuất liệu"_s),
                                      {reload}));
    _column->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageScroll(content));
    _render();
    runDetached(_load(), {}, &_life);
}

ExportsPage::~ExportsPage()
{
    _life.end();
}

QCoro::Task<> ExportsPage::_load()
{
    auto alive = _life.watch();
    const quint64 seq = ++_loadSeq;
    const bool wantLookups = _ctx.can(u"exports.create"_s);
    const bool wantDashboard = _ctx.can(u"exports.dashboard.view"_s);
    const bool wantLog = _ctx.can(u"exports.logs.view"_s);
    // The allowed parts leave together, in this order; each is awaited to its end.
    auto lookups = wantLookups ? exportsGrab(_repo->exportLookups())
                               : exportsNothing<json::object>();
    auto dashboard = wantDashboard ? exportsGrab(_repo->exportDashboard())
                                   : exportsNothing<json::object>();
    auto log = wantLog ? exportsGrab(_repo->exports(_logPage)) : exportsNothing<CrmPage>();
    ExportsPart<json::object> lookupsPart = co_await std::move(lookups);
    ExportsPart<json::object> dashboardPart = co_await std::move(dashboard);
    ExportsPart<CrmPage> logPart = co_await std::move(log);
    // A later load has started meanwhile, or the page has gone: this one changes nothing.
    if (alive.expired() || seq != _loadSeq)
        co_return;
    const std::optional<QString> failure =
        lookupsPart.error ? lookupsPart.error
                          : (dashboardPart.error ? dashboardPart.error : logPart.error);
    if (failure) {
        _error = failure;
    } else {
        if (wantLookups)
            _lookups = std::move(lookupsPart.value);
        if (wantDashboard)
            _dashboard = std::move(dashboardPart.value);
        if (wantLog)
            _log = std::move(logPart.value);
        _error.reset();
    }
    _render();
}

void ExportsPage::_render()
{
    if (_shown) {
        _from->setParent(this);
        _to->setParent(this);
        _from->hide();
        _to->hide();
        delete _shown;
        _shown = nullptr;
        _runButton = nullptr;
        _dates = nullptr;
    }
    auto *shown = new QWidget;
    auto *sections = new QVBoxLayout(shown);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(8);
    if (_error)
        sections->addWidget(errorText(*_error));
    if (_ctx.can(u"exports.dashboard.view"_s))
        if (QWidget *stats = _statsRow())
            sections->addWidget(stats);
    if (_ctx.can(u"exports.create"_s))
        sections->addWidget(_createCard());
    if (_ctx.can(u"exports.logs.view"_s))
        sections->addWidget(_logCard());
    _shown = shown;
    _column->insertWidget(1, shown);
}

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
                                        count("total"), kExportsGrey, Glyph::download), 1);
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
    if (_lookups) {
        for (const json::object &e : leadMapList(member(*_lookups, "entities")))
            entities.append({asStr(member(e, "id")), asStr(member(e, "name"))});
        const json::value &list = member(*_lookups, "periods");
        if (list.is_array())
            for (const json::value &p : list.get_array())
                periods.append({asStr(p), exportPeriodLabel(asStr(p))});
    }
    auto *entity = formDropdown<QString>(_entity, entities, [this](std::optional<QString> v) {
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
    _from->show();
    _to->show();
    _dates = new QWidget;
    _dates->setObjectName(u"exportDates"_s);
    auto *line = new QHBoxLayout(_dates);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(formField(exText(u"tu_ngay"_s, u"Từ ngày (YYYY-MM-DD)"_s), _from), 1);
    line->addWidget(formField(exText(u"den_ngay"_s, u"Đến ngày (YYYY-MM-DD)"_s), _to), 1);
    _dates->setVisible(_period == u"custom");
    column->addWidget(_dates);
    column->addSpacing(2);
    _runButton = new WebButton(exText(u"xuat_csv"_s, u"Xuất CSV"_s),
                               [this] { runDetached(_runExport(), {}, &_life); },
                               {.icon = Glyph::download});
    _runButton->setObjectName(u"exportRun"_s);
    if (_running)
        _runButton->setBusy(true, exText(u"dang_xuat"_s, u"Đang xuất…"_s));
    auto *row = new QHBoxLayout;
    row->addWidget(_runButton);
    row->addStretch(1);
    column->addLayout(row);
    auto *card = new WebCard(body, {.accent = AppColor::border});
    card->setObjectName(u"exportCreateCard"_s);
    return card;
}

QWidget *ExportsPage::_logCard()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel *title = wrappedLabel(exText(u"nhat_ky"_s, u"Nhật ký xuất"_s), {}, true);
    title->setContentsMargins(12, 12, 12, 8);
    column->addWidget(title);
    if (!_log) {
        column->addWidget(loadingSpinnerRow(12));
    } else {
        column->addWidget(_logsTable());
        if (QWidget *pager = _pager())
            column->addWidget(pager);
    }
    auto *card = new WebCard(body, {.accent = AppColor::border, .padding = {}});
    card->setObjectName(u"exportLogCard"_s);
    return card;
}

QWidget *ExportsPage::_logsTable()
{
    QList<WebRow> rows;
    for (const json::object &r : _log->items) {
        const std::optional<qint64> id = asInt(member(r, "id"));
        const QString status = asStr(member(r, "status"));
        WebRow row;
        row << WebCell(id ? QString::number(*id) : QString());
        row << WebCell::badge(asStr(member(r, "entity_name")), kExportsGrey);
        row << WebCell(QString::number(asInt(member(r, "record_count")).value_or(0)));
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
        if (status == u"completed" && hasFile.is_bool() && hasFile.get_bool() && id) {
            const qint64 rowId = *id;
            WebButton *download = crmRowButton(
                Glyph::download, kExportsGrey, exText(u"tai_xuong"_s, u"Tải xuống"_s),
                u"exportDownload"_s, [this, rowId] { runDetached(_download(rowId), {}, &_life); });
            download->setAccessibleName(exText(u"tai_xuong"_s, u"Tải xuống"_s) + u" #"_s +
                                        QString::number(rowId));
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

QWidget *ExportsPage::_pager()
{
    const PagerNumbers n = pagerNumbers(_log->total, _log->page, _log->perPage);
    if (n.total == 0 || n.pageCount <= 1)
        return nullptr;
    auto *row = new QWidget;
    row->setObjectName(u"exportPager"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(8, 8, 8, 8);
    line->addStretch(1);
    const qint64 page = n.page;
    auto *prev = new WebButton(t(u"admin.app.bookings.truoc"_s, u"Trước"_s),
                               page > 1 ? std::function<void()>([this, page] { _goToPage(page - 1); })
                                        : std::function<void()>(),
                               {.color = kExportsGrey, .outlined = true});
    prev->setObjectName(u"exportPrev"_s);
    line->addWidget(prev);
    auto *where = new QLabel(QString::number(page) + u'/' + QString::number(n.pageCount));
    where->setObjectName(u"exportPagerPage"_s);
    where->setContentsMargins(12, 0, 12, 0);
    line->addWidget(where);
    auto *next =
        new WebButton(t(u"admin.app.bookings.sau"_s, u"Sau"_s),
                      page < n.pageCount ? std::function<void()>([this, page] { _goToPage(page + 1); })
                                         : std::function<void()>(),
                      {.color = kExportsGrey, .outlined = true});
    next->setObjectName(u"exportNext"_s);
    line->addWidget(next);
    return row;
}

void ExportsPage::_goToPage(qint64 page)
{
    _logPage = page;
    runDetached(_load(), {}, &_life);
}

QCoro::Task<> ExportsPage::_runExport()
{
    if (_running)
        co_return;
    auto alive = _life.watch();
    const BusyScope busy(alive, [this](bool on) {
        _running = on;
        if (_runButton)
            _runButton->setBusy(on, exText(u"dang_xuat"_s, u"Đang xuất…"_s));
    });
    json::object body;
    body["entity_type"] = toJson(_entity);
    body["period"] = toJson(_period);
    if (_period == u"custom") {
        body["start_date"] = toJson(_from->text());
        body["stop_date"] = toJson(_to->text());
    }
    try {
        const json::object answer = co_await _repo->runExport(std::move(body));
        if (alive.expired())
            co_return;
        const qint64 count = asInt(member(answer, "record_count")).value_or(0);
        const TParams params{{u"count"_s, count}};
        showSnack(this, exText(u"xuat_thanh_cong"_s, u"Xuất thành công {count} bản ghi."_s, params));
        QString fileName = asStr(member(answer, "filename"));
        QString csv = asStr(member(answer, "csv"));
        co_await _saveCsv(std::move(fileName), std::move(csv));
        if (alive.expired())
            co_return;
        runDetached(_load(), {}, &_life);
    } catch (const ApiException &e) {
        if (!alive.expired())
            showSnack(this, e.message(), {.error = true});
    }
}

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
        if (!alive.expired())
            showSnack(this, e.message(), {.error = true});
    }
}
