/*
 * Lists companies in a table and lets staff open, add, edit or delete them. The class supplies
 * fetch and buildTable to the shared list page and keeps no copy of the rows itself, except for
 * those captured by the row handlers. Opening, adding and editing each hand reloadWhen a task that
 * tells whether something changed, while deletion goes through deleteAndReload. The right to
 * create is checked once at construction, the rights to edit and delete each time a table is
 * built.
 */
#include "modules/crm/companies/companies_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/crm/companies/company_detail_page.h"
#include "modules/crm/companies/company_form.h"
#include "modules/crm/crm_detail_parts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

QString companiesText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_companies."_s + key, fallback, params);
}

QString companiesCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

// A count that is missing or cannot be read is shown as "0", so the badge is not left blank.
QString countText(const json::object &row, std::string_view key)
{
    return QString::number(asInt(member(row, key)).value_or(0));
}

} // namespace

// An empty openDetail is replaced by openCompanyDetail. The context and key are moved into the
// base, so the body asks for rights through can() and must not use those parameters again.
CompaniesPage::CompaniesPage(ModuleContext ctx, QString key, CrmRepository &repo,
                             DetailOpener openDetail, QWidget *parent)
    : CrmListPage(std::move(ctx), std::move(key), repo, parent),
      _openDetail(openDetail ? std::move(openDetail) : DetailOpener(openCompanyDetail))
{
    setObjectName(u"companiesPage"_s);

    QList<QWidget *> actions;
    if (can(u"crm.companies.create"_s)) {
        auto *add = new WebButton(companiesText(u"them_cong_ty"_s, u"Thêm công ty"_s),
                                  [this] { _add(); }, {.icon = Glyph::plus});
        add->setObjectName(u"addCompanyButton"_s);
        actions << add;
    }

    _search = searchBox(u"companySearch"_s, 320,
                        companiesText(u"tim_kiem"_s, u"Tìm theo tên, email, điện thoại..."_s));
    auto *searchLine = new QWidget;
    auto *line = new QHBoxLayout(searchLine);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(_search);
    // The stretch takes up the spare width and keeps the search box at the left.
    line->addStretch(1);

    setUp(companiesText(u"cong_ty"_s, u"Công ty"_s), actions, searchLine);
    // Comes last, once the frame is set up. It belongs in this constructor because a virtual call
    // made from the base's constructor would not reach the fetch defined here.
    reload();
}

CompaniesPage::~CompaniesPage()
{
    // Detached deletions are tied to this lifetime, so it ends before the page's members are
    // destroyed.
    _life.end();
}

// Passes on the repository's task without awaiting it; the search term is read at the moment of
// the call.
QCoro::Task<CrmPage> CompaniesPage::fetch(qint64 page)
{
    return repo().companies(page, term());
}

QWidget *CompaniesPage::buildTable(const CrmPage &page)
{
    const bool canEdit = can(u"crm.companies.edit"_s);
    const bool canDelete = can(u"crm.companies.delete"_s);
    QList<WebRow> rows;
    rows.reserve(page.items.size());
    for (const json::object &c : page.items) {
        const bool active = asFlag(member(c, "status"));
        // Both functions stay empty when the right is missing and are handed to the actions cell
        // that way.
        std::function<void()> edit;
        // The row is captured by value, since the handler lives on in the table after `page` and
        // the loop variable are gone.
        if (canEdit)
            edit = [this, c] { _edit(c); };
        std::function<void()> remove;
        if (canDelete)
            remove = [this, c] { runDetached(_delete(c), {}, &_life); };
        WebRow row;
        row << WebCell::plain(asStr(member(c, "name")), AppColor::primary, QFont::Bold);
        row << WebCell(asStr(member(c, "phone")));
        row << WebCell(asStr(member(c, "email")));
        row << WebCell::badge(countText(c, "contacts_count"), AppColor::info);
        row << WebCell::badge(countText(c, "deals_count"), AppColor::success);
        row << (active ? WebCell::badge(companiesText(u"hoat_dong"_s, u"Đang hoạt động"_s),
                                        AppColor::success)
                       : WebCell::badge(companiesText(u"ngung"_s, u"Ngừng hoạt động"_s),
                                        AppColor::secondary));
        row << crmRowActionsCell(std::move(edit), u"editCompanyButton"_s, std::move(remove),
                                 u"deleteCompanyButton"_s);
        rows << row;
    }
    // Seven columns in the order in which the cells are added above; the last has no heading
    // because it holds the row actions. Adding a column means changing both places.
    const QList<WebCol> cols{
        {companiesCommon(u"ten"_s, u"Tên"_s), 5},
        {companiesCommon(u"dien_thoai"_s, u"Điện thoại"_s), 3},
        {u"Email"_s, 4},
        {companiesText(u"lien_he"_s, u"Liên hệ"_s), 2},
        {companiesText(u"thuong_vu"_s, u"Thương vụ"_s), 2},
        {companiesCommon(u"trang_thai"_s, u"Trạng thái"_s), 3},
        {{}, 3},
    };
    // One row was added per item and in the same order, so the rows and page.items match by
    // position, which lets a click be traced to its record.
    return crmOpeningTable(
        cols, std::move(rows), page.items, [this](const json::object &row) { _open(row); },
        companiesText(u"khong_tim_thay_cong_ty"_s, u"Không tìm thấy công ty nào"_s),
        u"companiesTable"_s);
}

// The opener gets the id alone, so the detail page loads the company afresh instead of using the
// list's row.
void CompaniesPage::_open(const json::object &row)
{
    if (!_openDetail)
        return;
    reloadWhen(_openDetail(this, repo(), ctx(), asInt(member(row, "id")).value_or(0)));
}

void CompaniesPage::_add()
{
    reloadWhen(changedServer(showCompanyForm(this, repo())));
}

// Passing the row is what sets this apart from _add, which opens the same form without a company.
void CompaniesPage::_edit(const json::object &row)
{
    reloadWhen(changedServer(showCompanyForm(this, repo(), row)));
}

// Takes the row by value, because the coroutine may outlive the table whose handler started it.
QCoro::Task<> CompaniesPage::_delete(json::object row)
{
    const QString title = companiesText(u"xoa_cong_ty"_s, u"Xóa công ty"_s);
    const QString message = companiesText(u"xoa_cong_ty_hoi"_s, u"Xóa công ty \"{name}\"?"_s,
                                          {{u"name"_s, toJson(asStr(member(row, "name")))}});
    // The request captures the repository pointer and not the page, so the deletion itself does
    // not depend on the page object.
    CrmRepository *r = &repo();
    co_await deleteAndReload(
        title, message, rowId(row), [r](qint64 id) { return r->deleteCompany(id); },
        companiesText(u"da_xoa_cong_ty"_s, u"Đã xóa công ty."_s));
}
