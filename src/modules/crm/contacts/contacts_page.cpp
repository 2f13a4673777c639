/*
 * Shows contacts in a paged table that a search term and at most one company narrow down. The
 * constructor builds the filter line and hands it to setUp before the first reload; after that
 * fetch reads the term and `_filter` at the time of each call, and buildTable turns the answer
 * into rows. A filter change first sets `_filter`, then redraws the control, then goes to page 1,
 * so the control and the list agree. Adding, editing, opening and deleting each end in a reload
 * helper of the base class, and the filtered company also presets the form for a new contact.
 */
#include "modules/crm/contacts/contacts_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/crm/contacts/contact_detail_page.h"
#include "modules/crm/contacts/contact_form.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_pickers.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// `key` is only the last part of the lookup: "lien_he" becomes "admin.app.crm_contacts.lien_he".
QString contactsText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_contacts."_s + key, fallback, params);
}

QString contactsCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

} // namespace

ContactsPage::ContactsPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent)
    : CrmListPage(std::move(ctx), std::move(key), repo, parent)
{
    setObjectName(u"contactsPage"_s);

    QList<QWidget *> actions;
    if (can(u"crm.contacts.create"_s)) {
        auto *add = new WebButton(contactsText(u"them_lien_he"_s, u"Thêm liên hệ"_s),
                                  [this] { _add(); }, {.icon = Glyph::plus});
        add->setObjectName(u"addContactButton"_s);
        actions << add;
    }

    _search =
        searchBox(u"contactSearch"_s, 320,
                  contactsText(u"tim_kiem"_s, u"Tìm theo tên, email, điện thoại, công ty..."_s));
    auto *filterLine = new QWidget;
    auto *wrap = new FlowLayout(12, 8, filterLine);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->addWidget(_search);
    auto *filterSlot = new QWidget;
    // This layout must exist before _renderFilter runs below, because the filter control is added
    // to it.
    _filterHolder = new QHBoxLayout(filterSlot);
    _filterHolder->setContentsMargins(0, 0, 0, 0);
    wrap->addWidget(filterSlot);
    _renderFilter();

    setUp(contactsText(u"lien_he"_s, u"Liên hệ"_s), actions, filterLine);
    reload();
}

ContactsPage::~ContactsPage()
{
    // The destructor's body runs before the members are destroyed, so the lifetime that
    // _filterCompany watches ends while the other members still exist.
    _life.end();
}

QCoro::Task<CrmPage> ContactsPage::fetch(qint64 page)
{
    // 0 stands for "no company": it is sent without a filter and also when the chosen company has
    // no usable id. A filter of {"id": 7} sends 7.
    const qint64 companyId = _filter ? asInt(member(*_filter, "id")).value_or(0) : 0;
    return repo().contacts(page, term(), companyId);
}

QCoro::Task<> ContactsPage::_filterCompany()
{
    // A second click while the picker is open ends here. Nothing is awaited between this test and
    // setting the flag, so two pickers cannot both get through.
    if (_picking)
        co_return;
    auto alive = _life.watch();
    _picking = true;
    const std::optional<json::object> company = co_await showCompanyPicker(this, repo());
    // The page may have been destroyed during the wait, so the watch is checked before any member
    // is touched, `_picking` included.
    if (alive.expired())
        co_return;
    _picking = false;
    // Closing the picker without a choice keeps the filter that was set before.
    if (!company)
        co_return;
    _filter = company;
    _renderFilter();
    // The narrower list may have fewer pages, so page 5 of the old list might not exist in the new
    // one.
    goToPage(1);
}

void ContactsPage::_clearFilter()
{
    _filter.reset();
    _renderFilter();
    goToPage(1);
}

// Keeps exactly one control in the holder: the removable chip while a company is set, the button
// that opens the picker otherwise. Call it after every change of `_filter`.
void ContactsPage::_renderFilter()
{
    if (_filterControl) {
        // The chip's own remove button may have got us here.
        _filterControl->hide();
        // Deletion waits for the event loop, so a click handler still running in the old control
        // can finish. Hiding it first keeps it from showing beside its replacement.
        _filterControl->deleteLater();
    }
    if (_filter) {
        _filterControl = crmChip(CrmGlyph::building, asStr(member(*_filter, "name")),
                                 [this] { _clearFilter(); });
        _filterControl->setObjectName(u"companyFilterChip"_s);
    } else {
        auto *button = new WebButton(
            contactsText(u"loc_theo_cong_ty"_s, u"Lọc theo công ty"_s),
            [this] { runDetached(_filterCompany(), {}, &_life); },
            {.icon = CrmGlyph::building, .color = AppColor::secondary, .outlined = true});
        button->setObjectName(u"filterCompanyButton"_s);
        _filterControl = button;
    }
    _filterHolder->addWidget(_filterControl);
}

QWidget *ContactsPage::buildTable(const CrmPage &page)
{
    const bool canEdit = can(u"crm.contacts.edit"_s);
    const bool canDelete = can(u"crm.contacts.delete"_s);
    QList<WebRow> rows;
    rows.reserve(page.items.size());
    for (const json::object &c : page.items) {
        // An empty function is how a missing permission reaches crmRowActionsCell, which then
        // leaves that button out. The callbacks copy `c` because they are called after `page` may
        // be gone.
        std::function<void()> edit;
        if (canEdit)
            edit = [this, c] { _edit(c); };
        std::function<void()> remove;
        if (canDelete)
            remove = [this, c] { runDetached(_delete(c), {}, &_life); };
        const QString company = asStr(member(c, "company_name"));
        WebRow row;
        row << WebCell::plain(asStr(member(c, "name")), AppColor::primary, QFont::Bold);
        row << WebCell(company.isEmpty() ? u"-"_s : company);
        row << WebCell(asStr(member(c, "email")));
        row << WebCell(asStr(member(c, "phone")));
        row << (asFlag(member(c, "is_primary")) ? crmPrimaryMark() : WebCell());
        row << crmRowActionsCell(std::move(edit), u"editContactButton"_s, std::move(remove),
                                 u"deleteContactButton"_s);
        rows << row;
    }
    // The headings follow the order in which the cells were added to `row` above; the last one is
    // blank, over the row's buttons.
    const QList<WebCol> cols{
        {contactsCommon(u"ten"_s, u"Tên"_s), 4},
        {contactsText(u"cong_ty"_s, u"Công ty"_s), 4},
        {u"Email"_s, 4},
        {contactsCommon(u"dien_thoai"_s, u"Điện thoại"_s), 3},
        {contactsText(u"chinh"_s, u"Chính"_s), 1},
        {{}, 3},
    };
    // A tap on row i opens `page.items` at i, so `rows` must have one entry per item in the same
    // order. Skipping or sorting rows in the loop alone would open the wrong contact.
    return crmOpeningTable(
        cols, std::move(rows), page.items, [this](const json::object &row) { _open(row); },
        contactsText(u"khong_tim_thay_lien_he"_s, u"Không tìm thấy liên hệ nào"_s),
        u"contactsTable"_s);
}

void ContactsPage::_open(const json::object &row)
{
    reloadWhen(openContactDetail(this, repo(), ctx(), asInt(member(row, "id")).value_or(0)));
}

void ContactsPage::_add()
{
    // No contact means the form creates one; a company set as filter becomes its starting company.
    reloadWhen(changedServer(
        showContactForm(this, repo(), can(u"crm.companies.create"_s), std::nullopt, _filter)));
}

void ContactsPage::_edit(const json::object &row)
{
    reloadWhen(changedServer(showContactForm(this, repo(), can(u"crm.companies.create"_s), row)));
}

// `row` is taken by value so that the coroutine owns it across its waits; a reference could dangle
// once the table is rebuilt.
QCoro::Task<> ContactsPage::_delete(json::object row)
{
    const QString title = contactsText(u"xoa_lien_he"_s, u"Xóa liên hệ"_s);
    const QString message = contactsText(u"xoa_lien_he_hoi"_s, u"Xóa liên hệ \"{name}\"?"_s,
                                         {{u"name"_s, toJson(asStr(member(row, "name")))}});
    // The callback holds the repository rather than the page, so running it does not go through
    // `this`.
    CrmRepository *r = &repo();
    co_await deleteAndReload(
        title, message, rowId(row), [r](qint64 id) { return r->deleteContact(id); },
        contactsText(u"da_xoa_lien_he"_s, u"Đã xóa liên hệ."_s));
}
