/*
 * Shows the tenant's content pages in a table and lets those with the right add, edit, switch and
 * delete them. `ListFrame` fetches through `termPagesList` and draws through `_table`; the same
 * load brings the tenant's module offer, which is kept in `_visibility` for the next form. Changes
 * go through the repository and are followed by a fresh load, so the table reflects the server's
 * answer and not a local guess. Work that outlasts a click is tied to `_life`, and coroutines
 * check it after waiting before they touch the page.
 */
#include "modules/termpages/term_pages_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/form_guards.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/frames/save_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/plain_notice.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/termpages/term_page_form.h"
#include "modules/termpages/term_pages_repository.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

// The rights are asked separately: this one decides between the list and the refusal text, the
// next covers adding, editing and switching, and the last covers deleting.
const QString kTermPagesView = u"termpages.pages.view"_s;
const QString kTermPagesManage = u"termpages.pages.manage"_s;
const QString kTermPagesDelete = u"termpages.pages.delete"_s;
// The struck-through eye of the solid icon font: the toggle of a page that is shown.
constexpr char32_t kTermPageEyeSlash = 0xF070;

// One entry for both cases: an id means update, none means create. The object either call returns
// is dropped, since the page loads the list again after a save.
QCoro::Task<> termPageSave(TermPagesRepository *repo, std::optional<qint64> id, json::object body)
{
    if (id)
        co_await repo->update(*id, std::move(body));
    else
        co_await repo->create(std::move(body));
}

// The list and, for someone who may change pages, where pages may show; without those choices
// the form offers none.
QCoro::Task<ListPage> termPagesList(TermPagesRepository *repo, bool manage)
{
    QList<json::object> pages = co_await repo->list();
    json::object visibility;
    if (manage) {
        // Only the offer's failure is swallowed. A failure of `list()` above leaves the coroutine
        // and reaches the frame, while a missing offer still lets the pages show, and the form
        // then keeps the module flags a page already has.
        try {
            visibility = co_await repo->visibility();
        } catch (const ApiException &) {
            visibility = {};
        }
    }
    // The offer travels as the `answer` of the page of rows; the constructor's `setOnLoaded`
    // handler takes it from there.
    co_return wholeList(std::move(pages), std::move(visibility));
}

} // namespace

// The callbacks given to `ActionRunner` read `_list` when they run, not now, which is why the
// runner can be made in the initializer list before the list exists.
TermPagesPage::TermPagesPage(ModuleContext ctx, QString key, TermPagesRepository &repo,
                             QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _actions(new ActionRunner(
          this, [this] { return _list->load(); }, [this](const QString &m) { _notice(m); }))
{
    setObjectName(u"termPagesPage"_s);
    const bool manage = _ctx.can(kTermPagesManage);
    // The frame's page number goes unused because the server's list comes whole. `manage` is fixed
    // here for the page's lifetime.
    _list = new ListFrame([repo = _repo, manage](qint64) { return termPagesList(repo, manage); },
                          [this](const ListPage &shown) { return _table(shown.rows); },
                          {.card = WebCardOptions{}}, this);
    // Replaced at each load, so a form opened later uses the offer that came with the rows on
    // screen.
    _list->setOnLoaded([this](const ListPage &shown) { _visibility = shown.answer; });
    if (!_ctx.can(kTermPagesView)) {
        auto *outer = new QVBoxLayout(this);
        auto *text = pixelLabel(
            t(u"admin.app.termpages.khong_quyen"_s, u"Bạn không có quyền xem trang nội dung."_s),
            14, AppColor::secondary);
        text->setObjectName(u"noRightText"_s);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        outer->setContentsMargins(16, 16, 16, 16);
        outer->addWidget(new PageHeader(t(u"admin.app.termpages.title"_s, u"Trang nội dung"_s)));
        outer->addWidget(text, 1);
        _list->hide();
    } else {
        QVBoxLayout *column = listPageColumn(this, {16, 16, 16, 16}, 12);
        QList<QWidget *> actions;
        if (manage) {
            auto *add = new WebButton(t(u"admin.app.termpages.them"_s, u"Thêm trang"_s),
                                      [this] { runDetached(_form(std::nullopt), {}, &_life); },
                                      {.icon = Glyph::plus});
            add->setObjectName(u"addTermPage"_s);
            actions << add;
        }
        column->addWidget(
            new PageHeader(t(u"admin.app.termpages.title"_s, u"Trang nội dung"_s), actions));
        column->addWidget(_list);
        column->addStretch(1);
    }
    _list->reload();
}

// This body runs before the members and child widgets are destroyed, so watchers in waiting
// coroutines expire while the page is still intact and find that out when they resume.
TermPagesPage::~TermPagesPage()
{
    _life.end();
}

// Follows the order of `kTermPageModules`, not that of the record's keys: a page with the first
// and third flags set reads "PMS, Nhà hàng".
QString TermPagesPage::_visibilityLabel(const json::object &page)
{
    QStringList names;
    for (const TermPageModule &m : kTermPageModules)
        if (asFlag(member(page, m.flag)))
            names << t(QString::fromUtf16(m.listKey), QString::fromUtf16(m.listFallback));
    return names.isEmpty() ? u"—"_s : names.join(u", "_s);
}

// A message can come from an action that ends late, so it is dropped once the page's life is over.
void TermPagesPage::_notice(const QString &text)
{
    if (_life.alive())
        showPlainNotice(this, text);
}

// Called by the frame with the rows to show; builds a new table each time. The five cells added
// per row must stay in the order of the five headings below.
QWidget *TermPagesPage::_table(const QList<json::object> &pages)
{
    QList<WebRow> rows;
    for (const json::object &r : pages) {
        const bool active = asFlag(member(r, "is_active"));
        WebRow row;
        row << WebCell(asStr(member(r, "title")));
        // The server's slug carries no slash here: "about" is shown as "/about".
        row << WebCell(u'/' + asStr(member(r, "slug")));
        row << WebCell(_visibilityLabel(r));
        row << (active ? WebCell::badge(t(u"admin.app.common.active"_s, u"Hoạt động"_s),
                                        AppColor::success)
                       : WebCell::badge(t(u"admin.app.common.inactive"_s, u"Tạm dừng"_s),
                                        AppColor::secondary));
        row << WebCell::widget(_rowActions(r));
        rows << row;
    }
    auto *table = new WebTable({{t(u"admin.app.termpages.col_title"_s, u"Tiêu đề"_s), 2},
                                {t(u"admin.app.termpages.col_slug"_s, u"Đường dẫn"_s), 1},
                                {t(u"admin.app.termpages.col_visibility"_s, u"Hiển thị"_s), 1},
                                {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 1},
                                {t(u"admin.app.common.thao_tac"_s, u"Thao tác"_s), 1}},
                               std::move(rows));
    table->setObjectName(u"termPagesTable"_s);
    return table;
}

// Gives the buttons the user's rights allow. An empty widget is returned for a row without an id,
// so the cell still has something to hold.
QWidget *TermPagesPage::_rowActions(const json::object &r)
{
    auto *actions = new QWidget;
    auto *line = new QHBoxLayout(actions);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    // A page without a usable id offers nothing: its edit would create a copy.
    const std::optional<qint64> usable = rowId(r);
    if (!usable)
        return actions;
    const qint64 id = *usable;
    const bool active = asFlag(member(r, "is_active"));
    if (_ctx.can(kTermPagesManage)) {
        // `r` is copied into the callback, because the press comes long after the list being drawn
        // here may have gone.
        line->addWidget(listRowButton(Glyph::pen, AppColor::primary,
                                      t(u"admin.app.common.sua"_s, u"Sửa"_s), u"editTermPage"_s,
                                      [this, r] { runDetached(_form(r), {}, &_life); }));
        // Icon and colour tell what a press will do, not the present state: an active page gets
        // the struck-through eye in grey, a paused one the open eye.
        auto *toggle = listRowButton(
            active ? kTermPageEyeSlash : Glyph::eye, active ? AppColor::secondary : AppColor::info,
            t(u"admin.app.termpages.bat_tat"_s, u"Bật/tắt"_s), u"toggleTermPage"_s,
            [this, id] { _actions->run([this, id] { return _toggle(id); }); });
        // Two quick presses would switch the page twice.
        _actions->hold(toggle);
        line->addWidget(toggle);
    }
    if (_ctx.can(kTermPagesDelete))
        line->addWidget(listRowButton(Glyph::trash, AppColor::danger,
                                      t(u"admin.app.common.xoa"_s, u"Xóa"_s), u"deleteTermPage"_s,
                                      [this, r] { _delete(r); }));
    line->addStretch(1);
    return actions;
}

// The request names no wanted state, so the new one is learned by loading the list again. If the
// request throws, that load is skipped here and the error goes on to the runner.
QCoro::Task<> TermPagesPage::_toggle(qint64 id)
{
    // Taken before the first wait. The page may be closed while the request runs, and `_list`
    // would then be gone with it.
    auto alive = _life.watch();
    co_await _repo->toggle(id);
    if (!alive.expired())
        co_await _list->load();
}

void TermPagesPage::_delete(const json::object &row)
{
    _list->deleteRow({.question = asStr(member(row, "title")),
                      .id = rowId(row),
                      .remove = [repo = _repo](qint64 id) { return repo->remove(id); },
                      .title = t(u"admin.app.termpages.xoa_title"_s, u"Xoá trang?"_s),
                      .yes = t(u"admin.app.common.dong_y"_s, u"Đồng ý"_s),
                      .no = t(u"admin.app.common.huy"_s, u"Hủy"_s)});
}

// Opens the form for a new page when `row` is empty, otherwise for that row, and waits until the
// dialog ends.
QCoro::Task<> TermPagesPage::_form(std::optional<json::object> row)
{
    auto alive = _life.watch();
    // A plain lambda that calls a free coroutine: the id and body become that coroutine's own
    // parameters, so nothing it needs while waiting sits in the lambda's captures.
    TermPageForm::Send send = [repo = _repo](std::optional<qint64> id, json::object body) {
        return termPageSave(repo, id, std::move(body));
    };
    // The form receives its own copy of `_visibility`; a list load while the dialog is open does
    // not change its boxes.
    auto *form = new TermPageForm(std::move(row), _visibility, std::move(send), window());
    const DialogEnd saved = co_await openSaveDialog(form);
    // A dialog closed without a change on the server needs no load, and after the page is gone
    // `_list` must not be touched.
    if (!saved.changedServer() || alive.expired())
        co_return;
    _list->reload();
}
