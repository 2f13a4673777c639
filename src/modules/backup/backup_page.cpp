/*
 * Shows the server's backups on a page with two tabs: a dashboard with figures and a table, and a
 * tab that starts a new backup. The ListFrame loads the dashboard answer and hands it to
 * _dashboardTab, while _redraw puts the chosen tab into the content area. Starts and deletes go
 * through one ActionRunner; a download runs beside it and marks itself in _downloadId, from which
 * the row buttons are drawn. _runBackup and _download take a watch on _life before they wait,
 * because the page can be destroyed meanwhile.
 */
#include "modules/backup/backup_page.h"

#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "core/frames/action_runner.h"
#include "core/frames/lazy_tabs.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/plain_notice.h"
#include "core/kit/small_box.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/backup/backup_repository.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

// Without the create right the create tab is still drawn, but its type box is disabled and it has
// no start button. Without the delete right the rows have no delete button.
const QString kBackupCreateRight = u"backup.create"_s;
const QString kBackupDeleteRight = u"backup.delete"_s;

// The value goes to the server as the backup type; key and fallback feed t(). Plain literals keep
// the table constant, so the translation happens when the tab is drawn and not when the program
// starts.
struct BackupTypeChoice {
    const char16_t *value;
    const char16_t *key;
    const char16_t *fallback;
};

// The first entry is the one shown when _type matches none, so it has to stay the default type.
// The keys are written in full because they do not share one prefix, which is why backupText does
// not serve here.
const BackupTypeChoice kBackupTypes[] = {
    {u"full", u"backup.type_full", u"Full Database (Toàn bộ database)"},
    {u"database", u"admin.app.backup.type_database", u"Database Only"},
    {u"files", u"admin.app.backup.type_files", u"Files Only"},
};

// The key is given without its prefix: "title" asks for "admin.app.backup.title".
QString backupText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.backup."_s + key, fallback);
}

// A count of the figures: its text form, 0 when absent.
QString backupCount(const json::object &stats, std::string_view key)
{
    const json::value &v = member(stats, key);
    return v.is_null() ? u"0"_s : asStr(v);
}

} // namespace

// The order of the steps matters. The initial tab is set before currentChanged is connected, so it
// does not draw too early, and _list exists before the first _redraw, which may show it.
BackupPage::BackupPage(ModuleContext ctx, QString key, BackupRepository &repo, int initialTab,
                       SaveBytesFunction saveBytes, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _saveBytes(std::move(saveBytes)), _tab(initialTab)
{
    setObjectName(u"backupPage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->setSpacing(8);
    outer->addWidget(new PageHeader(backupText(u"title"_s, u"Sao lưu"_s)));
    _bar = new QTabBar;
    _bar->setObjectName(u"backupTabs"_s);
    _bar->setExpanding(false);
    _bar->addTab(backupText(u"tab_dashboard"_s, u"Dashboard Sao lưu"_s));
    _bar->addTab(backupText(u"tab_create"_s, u"Tạo Backup"_s));
    _bar->setAccessibleName(backupText(u"title"_s, u"Sao lưu"_s));
    // An index outside the bar leaves the bar on its first tab. _redraw draws the dashboard for
    // every value but 1, so the content agrees with the bar.
    if (_tab >= 0 && _tab < _bar->count())
        _bar->setCurrentIndex(_tab);
    outer->addWidget(_bar);
    // The runner gets callbacks that read _list only when they are called, so it can be made
    // before the list is.
    _actions = new ActionRunner(
        this, [this] { return _list->load(); }, [this](const QString &m) { _notice(m); });
    // The start's button shows it running; the tab is drawn again when that changes.
    connect(_actions, &ActionRunner::busyChanged, this, [this] {
        // Only the create tab draws itself from the runner's busy state, so the dashboard is left
        // as it stands.
        if (_tab == 1)
            _redraw();
    });
    // The loader captures the repository and not the page, as it needs nothing else. It ignores
    // the page number because the dashboard answer brings the whole list at once.
    _list = new ListFrame(
        [repo = _repo](qint64) {
            return readAs<json::object>(repo->dashboard(), [](json::object answer) {
                // Entries that are no record are passed over; a list of another shape is a
                // failure.
                const json::value &backups = member(answer, "backups");
                if (!backups.is_null() && !backups.is_array())
                    throw MalformedAnswer("backups");
                // backups refers into answer, so the rows have to be taken out before answer is
                // moved. The answer travels along with them because _dashboardTab reads its stats.
                QList<json::object> rows = asList(backups);
                return wholeList(std::move(rows), std::move(answer));
            });
        },
        [this](const ListPage &shown) { return _dashboardTab(shown); }, {}, this);
    // As a child of the page the list would otherwise appear together with it, outside any layout,
    // when the page opens on the create tab.
    _list->hide();
    _contentLayout = new QVBoxLayout;
    _contentLayout->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(_contentLayout, 1);
    // The one place where _tab changes after construction; a click on the bar and a call of
    // _setTab both arrive here.
    connect(_bar, &QTabBar::currentChanged, this, [this](int index) {
        _tab = index;
        _redraw();
    });
    _redraw();
    // Loaded whichever tab is open, so the dashboard need not start a load when it is chosen
    // later.
    _list->reload();
}

// Ended in the body, before the members and the child widgets are destroyed, so a callback that
// comes during the teardown finds the page gone.
BackupPage::~BackupPage()
{
    _life.end();
}

// Takes a JSON number or a text holding one, and divides by 1024 until the value fits its unit.
// 1023 gives "1023 B", 1536 is divided once and gives "1.50 KB", and "2097152" is divided twice
// and gives "2.00 MB". Null and other kinds of value give "0 B".
QString BackupPage::_formatBytes(const json::value &v)
{
    double n = 0;
    if (v.is_number()) {
        n = v.to_number<double>();
    } else if (v.is_string()) {
        bool ok = false;
        // A text that is no number counts as 0 bytes.
        n = asStr(v).trimmed().toDouble(&ok);
        if (!ok)
            n = 0;
    }
    int divisions = 0;
    static const char16_t *const units[] = {u"B", u"KB", u"MB", u"GB"};
    // The bound of 3 is the last index of units, so larger sizes stay in GB: 2199023255552 bytes
    // end as "2048.00 GB".
    while (n >= 1024 && divisions < 3) {
        n /= 1024;
        ++divisions;
    }
    const QString number = divisions == 0 ? QString::number(n, 'f', 0) : QString::number(n, 'f', 2);
    return number + u' ' + QString::fromUtf16(units[divisions]);
}

// A status outside these three is shown as the server wrote it, so a new one stays readable.
QString BackupPage::_statusLabel(const QString &status)
{
    if (status == u"completed")
        return backupText(u"status_completed"_s, u"Hoàn thành"_s);
    if (status == u"failed")
        return backupText(u"status_failed"_s, u"Thất bại"_s);
    if (status == u"running")
        return backupText(u"status_running"_s, u"Đang chạy"_s);
    return status;
}

// Tests the same three words as _statusLabel, so a status added there needs its colour here; until
// then it gets the secondary one.
QColor BackupPage::_statusColor(const QString &status)
{
    if (status == u"completed")
        return AppColor::success;
    if (status == u"failed")
        return AppColor::danger;
    if (status == u"running")
        return AppColor::warning;
    return AppColor::secondary;
}

// Does nothing once the lifetime has ended, so the runner may report late without a notice being
// opened on a dying page.
void BackupPage::_notice(const QString &text)
{
    if (_life.alive())
        showPlainNotice(this, text);
}

// Goes through the bar, whose currentChanged sets _tab and redraws. Qt sends no signal when the
// index is already the current one, so nothing is redrawn then.
void BackupPage::_setTab(int index)
{
    _bar->setCurrentIndex(index);
}

// A download does not count, as it runs outside the runner.
bool BackupPage::running() const
{
    return _actions->busy();
}

// The create tab is built anew on each call, so whatever must survive a redraw, such as the chosen
// type, has to live in a field. The dashboard reuses the one _list.
void BackupPage::_redraw()
{
    QWidget *next = _tab == 1 ? _createTab() : keptInTab(_list, this);
    if (_content) {
        _contentLayout->removeWidget(_content);
        // Not deleted at once: the redraw can come from a click on a button inside the old
        // content, which is still handling its signal.
        _content->deleteLater();
        // The deletion waits for the event loop; without hiding, the old content could be painted
        // together with the new until then.
        _content->hide();
    }
    _content = next;
    _contentLayout->addWidget(_content);
}

// Built from the loaded page and _downloadId alone, so a redraw of the list is enough to show a
// download starting or ending.
QWidget *BackupPage::_dashboardTab(const ListPage &shown)
{
    auto *tab = new QWidget;
    tab->setObjectName(u"backupList"_s);
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(12);
    // The figures stand beside the backups in the same answer, so the tiles and the table come
    // from one load.
    const json::object stats = asMap(member(shown.answer, "stats"));

    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    const auto tile = [&](const QString &label, const QString &value, QColor colour, char32_t icon,
                          const QString &name) {
        auto *box = new SmallBox(colour, value, label, {.icon = icon});
        box->setObjectName(name);
        // Joins label and figure, as in "Tổng backup: 12", so a screen reader gets both together.
        box->setAccessibleName(label + u": "_s + value);
        tiles->addWidget(box, 1);
    };
    tile(backupText(u"stat_total"_s, u"Tổng backup"_s), backupCount(stats, "total"),
         AppColor::primary, Glyph::floppyDisk, u"statTotal"_s);
    tile(backupText(u"stat_size"_s, u"Dung lượng"_s), _formatBytes(member(stats, "total_size")),
         AppColor::info, Glyph::download, u"statSize"_s);
    tile(backupText(u"stat_completed"_s, u"Thành công"_s), backupCount(stats, "completed"),
         AppColor::success, Glyph::check, u"statCompleted"_s);
    tile(backupText(u"stat_failed"_s, u"Thất bại"_s), backupCount(stats, "failed"),
         AppColor::danger, Glyph::triangleExclamation, u"statFailed"_s);
    column->addLayout(tiles);

    QString last = asStr(member(stats, "last_backup"));
    if (last.isEmpty())
        last = u"—"_s;
    // {v} is filled in after the translation, so each language can place the value where it needs
    // it.
    auto *lastLine =
        pixelLabel(backupText(u"last_backup"_s, u"Backup gần nhất: {v}"_s).replace(u"{v}"_s, last),
                   12, AppColor::secondary);
    lastLine->setObjectName(u"lastBackup"_s);
    column->addWidget(lastLine);

    // The cells are added in the order of the table's seven columns below; a change to one needs
    // the same change in the other.
    QList<WebRow> rows;
    for (const json::object &r : shown.rows) {
        const QString status = asStr(member(r, "status"));
        auto *notes = new ElidedLabel(asStr(member(r, "notes")), {.lines = 2});
        WebRow row;
        row << WebCell::widget(new ElidedLabel(asStr(member(r, "filename"))));
        row << WebCell(asStr(member(r, "type")));
        row << WebCell(_formatBytes(member(r, "file_size")));
        row << WebCell::badge(_statusLabel(status), _statusColor(status));
        row << WebCell(asStr(member(r, "created_at")));
        row << WebCell::widget(notes);
        row << WebCell::widget(_rowActions(r));
        rows << row;
    }
    auto *table = new WebTable({{backupText(u"col_file"_s, u"Tên file"_s), 3},
                                {backupText(u"col_type"_s, u"Loại"_s), 1},
                                {backupText(u"col_size"_s, u"Kích thước"_s), 1},
                                {backupText(u"col_status"_s, u"Trạng thái"_s), 1},
                                {backupText(u"col_created"_s, u"Ngày tạo"_s), 2},
                                {backupText(u"col_notes"_s, u"Ghi chú"_s), 2},
                                {backupText(u"col_actions"_s, u"Thao tác"_s), 2}},
                               std::move(rows),
                               {.emptyText = backupText(u"empty"_s, u"Chưa có backup nào"_s)});
    table->setObjectName(u"backupTable"_s);
    column->addWidget(new WebCard(table, {.accent = AppColor::primary}), 1);

    // Leads to the create tab, which has no start button without this right, so the way there is
    // left out too.
    if (_ctx.can(kBackupCreateRight)) {
        auto *toCreate = new WebButton(backupText(u"tab_create"_s, u"Tạo Backup"_s),
                                       [this] { _setTab(1); }, {.icon = Glyph::plus});
        toCreate->setObjectName(u"toCreate"_s);
        auto *right = new QHBoxLayout;
        right->addStretch(1);
        right->addWidget(toCreate);
        column->addLayout(right);
    }
    return tab;
}

// While a download runs, its own row shows a moving bar instead of the button, and the other
// buttons are disabled. With _downloadId 7, row 7 gets the bar and row 8 a disabled download
// button.
QWidget *BackupPage::_rowActions(const json::object &r)
{
    auto *actions = new QWidget;
    auto *line = new QHBoxLayout(actions);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    // A row without a usable id offers nothing: it would address backup 0.
    const std::optional<qint64> id = rowId(r);
    if (!id)
        return actions;
    const bool busy = _downloadId.has_value();
    // Only a completed backup can be downloaded; the delete button below does not depend on the
    // status.
    if (asStr(member(r, "status")) == u"completed") {
        // busy is tested first, as _downloadId may be read only when it holds a value.
        if (busy && *id == *_downloadId) {
            auto *ring = new QProgressBar;
            ring->setObjectName(u"downloadProgress"_s);
            // A minimum and maximum of 0 make Qt show a bar without a percentage; the repository
            // reports nothing until the whole file is there.
            ring->setRange(0, 0);
            ring->setTextVisible(false);
            ring->setFixedSize(28, 8);
            ring->setAccessibleName(backupText(u"download"_s, u"Tải về"_s));
            line->addWidget(ring, 0, Qt::AlignVCenter);
        } else {
            // The row is captured by value because _download redraws the list while it runs, which
            // replaces this button and its row.
            auto *b = listRowButton(Glyph::download, AppColor::info,
                                    backupText(u"download"_s, u"Tải về"_s), u"downloadBackup"_s,
                                    [this, r] { runDetached(_download(r), {}, &_life); });
            b->setEnabled(!busy);
            line->addWidget(b);
        }
    }
    if (_ctx.can(kBackupDeleteRight)) {
        auto *b = listRowButton(Glyph::trash, AppColor::danger,
                                t(u"admin.app.common.xoa"_s, u"Xóa"_s), u"deleteBackup"_s,
                                [this, r] { _actions->run([this, r] { return _delete(r); }); });
        // Disabled for each row during a download, not just for the one being fetched.
        b->setEnabled(!busy);
        _actions->hold(b);
        line->addWidget(b);
    }
    line->addStretch(1);
    return actions;
}

// Without the right the tab still shows the type and the hint, but nothing can be started from it.
QWidget *BackupPage::_createTab()
{
    const bool can = _ctx.can(kBackupCreateRight);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        pixelLabel(backupText(u"create_title"_s, u"Tạo backup mới"_s), 16, {}, QFont::Bold));

    auto *types = new QComboBox;
    types->setObjectName(u"backupType"_s);
    for (const BackupTypeChoice &c : kBackupTypes) {
        const QString key = QString::fromUtf16(c.key);
        const QString fallback = QString::fromUtf16(c.fallback);
        types->addItem(t(key, fallback), QString::fromUtf16(c.value));
    }
    // findData looks the value up, not the label, and gives -1 when it is missing; the first entry
    // is then shown.
    const int shown = types->findData(_type);
    // Set before the signal is connected, so restoring the choice does not write _type again.
    types->setCurrentIndex(shown >= 0 ? shown : 0);
    types->setEnabled(can);
    // Keeps the choice in _type, since this box is gone after the next redraw. An index of -1
    // gives an empty text, which falls back to "full".
    connect(types, &QComboBox::currentIndexChanged, this, [this, types](int index) {
        const QString value = types->itemData(index).toString();
        _type = value.isEmpty() ? u"full"_s : value;
    });
    column->addWidget(formField(backupText(u"col_type"_s, u"Loại"_s), types));

    auto *hint = pixelLabel(t(u"backup.create_hint"_s,
                              u"Backup chạy trực tiếp trên server (mysqldump) — có thể mất vài "
                              u"phút với database lớn."_s),
                            12, AppColor::secondary);
    hint->setObjectName(u"createHint"_s);
    hint->setWordWrap(true);
    column->addWidget(hint);

    if (can) {
        auto *start = new WebButton(backupText(u"run_now"_s, u"Tạo backup ngay"_s),
                                    [this] { _actions->run([this] { return _runBackup(); }); },
                                    {.icon = Glyph::arrowCircleRight});
        start->setObjectName(u"runBackup"_s);
        _actions->hold(start);
        // The button is new after each redraw, so it has to be told again that the runner is busy.
        if (_actions->busy())
            start->setBusy(true, backupText(u"running"_s, u"Đang chạy…"_s));
        auto *left = new QHBoxLayout;
        left->addWidget(start);
        left->addStretch(1);
        column->addLayout(left);
    }
    auto *tab = new QWidget;
    tab->setObjectName(u"backupCreate"_s);
    auto *outer = new QVBoxLayout(tab);
    outer->setContentsMargins(0, 8, 0, 0);
    outer->addWidget(new WebCard(body, {.accent = AppColor::primary}));
    // Takes up the spare height, so the card stays at the top at its own size.
    outer->addStretch(1);
    return tab;
}

// Starts a backup and waits until the server has answered, then moves to the dashboard and loads
// the list. The runner calls it, so a failure is thrown on to the runner and not shown here.
QCoro::Task<> BackupPage::_runBackup()
{
    auto alive = _life.watch();
    // Copied before the wait, so a change in the type box afterwards does not touch this start.
    const QString type = _type;
    json::object answer;
    // C++ allows no co_await inside a catch handler, so the failure is kept and dealt with after
    // it.
    std::exception_ptr failure;
    try {
        answer = co_await _repo->run(type);
    } catch (...) {
        failure = std::current_exception();
    }
    // With the page gone there is nothing left to update, so a failure is dropped as well.
    if (alive.expired())
        co_return;
    if (failure) {
        // The runner tells why. A refused start loads the list too, which tells what runs; a
        // start that ran out of time may still be running, and the runner loads it then.
        if (writeOutcome(failure).end == WriteOutcome::refused)
            co_await _list->load();
        std::rethrow_exception(failure);
    }
    const QString file = asStr(member(answer, "filename"));
    _notice(backupText(u"created"_s, u"Đã tạo backup: {f}"_s).replace(u"{f}"_s, file));
    // Changing the tab only shows the rows already held; the load after it brings in the new
    // backup.
    _setTab(0);
    co_await _list->load();
}

// The row is taken by value, as a reference could dangle once the coroutine waits. A row without
// an id, or a download already running, ends it before anything is sent.
QCoro::Task<> BackupPage::_download(json::object row)
{
    const std::optional<qint64> id = asInt(member(row, "id"));
    if (!id || _downloadId)
        co_return;
    auto alive = _life.watch();
    // Setting _downloadId and redrawing makes _rowActions change the button into the bar; clearing
    // it and redrawing brings the button back.
    const BusyScope busy(alive, [this, id](bool on) {
        _downloadId = on ? id : std::nullopt;
        _list->redraw();
    });
    // Only a failed request and a failed save become notices here; any other exception leaves the
    // coroutine.
    try {
        DownloadedFile file = co_await _repo->download(*id);
        if (alive.expired())
            co_return;
        // The answer's name is kept unless it is empty or the generic one: with "download.pdf" and
        // a row named db.sql the file is saved as db.sql. If the row has no name either, the
        // answer's name stays.
        QString name = file.fileName;
        const QString rowName = asStr(member(row, "filename"));
        // The client's stand-in name when the answer names none; the row knows the real one.
        if ((name.isEmpty() || name == u"download.pdf") && !rowName.isEmpty())
            name = rowName;
        const QString path = co_await _saveBytes(name, file.bytes);
        if (alive.expired())
            co_return;
        _notice(backupText(u"downloaded_to"_s, u"Đã lưu vào {path}"_s).replace(u"{path}"_s, path));
    } catch (const ApiException &e) {
        if (!alive.expired())
            _notice(e.message());
    } catch (const FileSaveError &e) {
        if (!alive.expired()) {
            const QString text = t(u"admin.app.data_control.khong_luu_duoc_file"_s,
                                   u"Không lưu được file: {message}"_s);
            // replace changes the string in place, so it works on a copy of the constant text.
            _notice(QString(text).replace(u"{message}"_s, e.message()));
        }
    }
}

// Only describes the delete; the list's deleteAfterQuestion carries it out with the question, the
// id and the remover given here. The remover captures the repository and not the page. The runner
// calls this, as it does _runBackup.
QCoro::Task<> BackupPage::_delete(json::object row)
{
    // Named first: a braced temporary inside co_await is destroyed twice by this compiler.
    ListDelete step{.question = t(u"backup.delete_confirm"_s,
                                  u"Xóa file {f}? Thao tác này không hoàn tác được."_s)
                                    .replace(u"{f}"_s, asStr(member(row, "filename"))),
                    .id = rowId(row),
                    .remove = [repo = _repo](qint64 id) { return repo->remove(id); },
                    .title = backupText(u"delete_title"_s, u"Xóa backup"_s),
                    .yes = t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                    .no = t(u"admin.app.common.huy"_s, u"Hủy"_s)};
    co_await _list->deleteAfterQuestion(std::move(step));
}
