/*
 * Shows one company with its totals and related records, all taken from a single server answer.
 * The constructor starts the load, fetch asks for the company, and render builds a complete new
 * body from the parts of the answer. Editing, adding or opening a contact goes through reloadAfter
 * and deletion through confirmDelete, so the widgets are not patched by hand after a change.
 * openCompanyDetail pushes the page and turns its result into the bool that tells the caller
 * whether to reload.
 */
#include "modules/crm/companies/company_detail_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/crm/activities/activity_form.h"
#include "modules/crm/companies/company_form.h"
#include "modules/crm/contacts/contact_detail_page.h"
#include "modules/crm/contacts/contact_form.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <array>

using namespace Qt::StringLiterals;

namespace {

QString companyDetailText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_companies."_s + key, fallback, params);
}

QString companyDetailCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

// Joins the two parts with nothing between them: prefix "INV-" and number "0042" give "INV-0042",
// so any separator has to be part of the prefix.
QString documentNumber(const json::object &row)
{
    return asStr(member(row, "prefix")) + asStr(member(row, "number"));
}

// Invoice and estimate rows: number, date, `endKey` (due or expiry date), total and status.
QList<WebRow> companyDocRows(const QList<json::object> &docs, const char *endKey)
{
    // The five cells follow the column order of both the invoice and the estimate card; invoices
    // pass "duedate" as endKey and estimates "expirydate".
    QList<WebRow> rows;
    for (const json::object &r : docs)
        rows << WebRow{WebCell(documentNumber(r)), WebCell(fmtDate(member(r, "date"))),
                       WebCell(fmtDate(member(r, endKey))),
                       WebCell(formatMoney(member(r, "total"))),
                       WebCell(asStr(member(r, "status")))};
    return rows;
}

// Used for the money and progress columns, so that the digits line up at the right edge.
constexpr Qt::Alignment kDetailRight = Qt::AlignRight | Qt::AlignVCenter;

// Wraps a table in a titled card. The object name goes to the table and not to the card, and
// without onRowTap, as for invoices, estimates and projects, the table gets an empty handler.
QWidget *companyDocCard(const QString &title, char32_t icon, QList<WebCol> cols, QList<WebRow> rows,
                        const QString &name, QList<QWidget *> actions = {},
                        std::function<void(int)> onRowTap = {})
{
    auto *table = new WebTable(std::move(cols), std::move(rows),
                               {.onRowTap = std::move(onRowTap), .emptyText = crmNoDataText()});
    table->setObjectName(name);
    return new WebCard(
        table,
        {.title = title, .icon = icon, .accent = AppColor::info, .actions = std::move(actions)});
}

} // namespace

// The context is moved into the base, so later code has to reach it through ctx().
CompanyDetailPage::CompanyDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 companyId,
                                     QWidget *parent)
    : CrmDetailPage(companyDetailText(u"cong_ty"_s, u"Công ty"_s), repo, std::move(ctx), parent),
      _companyId(companyId)
{
    setObjectName(u"companyDetailPage"_s);
    // Started here and not in the base's constructor, where the virtual fetch and render would not
    // yet reach this class; _companyId is already set by now.
    start(load());
}

CompanyDetailPage::~CompanyDetailPage()
{
    // Ends the lifetime before the members are destroyed, so work tied to it can tell that the
    // page is gone.
    _life.end();
}

// Skips empty parts so that no stray commas appear: address "12 Main St", city "Springfield", no
// state or zip and country "US" give "12 Main St, Springfield, US". With every part empty the
// result is an empty string.
QString CompanyDetailPage::addressLine(const json::object &company)
{
    QStringList parts;
    for (const char *key : {"address", "city", "state", "zip", "country"}) {
        const QString part = asStr(member(company, key));
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(u", "_s);
}

// One request brings everything the page shows: the company, its summary and counts, and the lists
// of contacts, invoices, estimates, projects and activities.
QCoro::Task<json::object> CompanyDetailPage::fetch()
{
    return repo().company(_companyId);
}

// Builds the whole body anew and hands it over once it is complete. The widgets and their handlers
// therefore belong to one answer, and no pointers to them are kept for later updates.
void CompanyDetailPage::render()
{
    const json::object company = part("company");
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(_headerRow(company));
    column->addWidget(_infoCard(company));
    column->addWidget(_stats(part("summary")));
    column->addWidget(crmCountChips(part("counts"), crmDocumentCountLabels()));
    column->addWidget(_docTables());
    showBody(content);
}

QWidget *CompanyDetailPage::_headerRow(const json::object &company)
{
    auto *status = asFlag(member(company, "status"))
                       ? new WebBadge(companyDetailText(u"hoat_dong"_s, u"Đang hoạt động"_s),
                                      AppColor::success)
                       : new WebBadge(companyDetailText(u"ngung"_s, u"Ngừng hoạt động"_s),
                                      AppColor::secondary);
    status->setObjectName(u"statusBadge"_s);
    std::function<void()> edit;
    // Hands over a function instead of a running task, so _edit does not begin until runExclusive
    // calls it. Without the right, the function stays empty.
    if (ctx().can(u"crm.companies.edit"_s))
        edit = [this] { runExclusive([this] { return _edit(); }); };
    std::function<void()> remove;
    if (ctx().can(u"crm.companies.delete"_s))
        remove = [this] { runExclusive([this] { return _delete(); }); };
    QWidget *header = crmDetailHeader(asStr(member(company, "name")), u"companyName"_s, {status},
                                      std::move(edit), std::move(remove));
    // The header helper makes the buttons itself, so they are looked up by object name. findChild
    // gives null for a name that is not there, and such a button is skipped.
    for (const QString &button : {u"editButton"_s, u"deleteButton"_s})
        if (auto *control = header->findChild<QWidget *>(button))
            guarded(control);
    return header;
}

QWidget *CompanyDetailPage::_infoCard(const json::object &company)
{
    auto *left = new QWidget;
    // Both blocks have the same fixed width, so the flow layout can set them side by side in a
    // wide window and stack them in a narrow one; together they take 840 pixels plus the gap.
    left->setFixedWidth(420);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(0);
    leftColumn->addWidget(crmKvLine(companyDetailText(u"ma_so_thue"_s, u"Mã số thuế"_s),
                                    asStr(member(company, "vat_number"))));
    leftColumn->addWidget(crmKvLine(companyDetailCommon(u"dien_thoai"_s, u"Điện thoại"_s),
                                    asStr(member(company, "phone"))));
    leftColumn->addWidget(crmKvLine(u"Email"_s, asStr(member(company, "email"))));
    leftColumn->addWidget(crmKvLine(u"Website"_s, asStr(member(company, "website"))));
    // Keeps the lines at the top when the two blocks differ in height.
    leftColumn->addStretch(1);

    auto *right = new QWidget;
    right->setFixedWidth(420);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    QWidget *address =
        crmKvLine(companyDetailText(u"dia_chi"_s, u"Địa chỉ"_s), addressLine(company));
    address->setObjectName(u"addressLine"_s);
    rightColumn->addWidget(address);
    rightColumn->addStretch(1);

    auto *blocks = new QWidget;
    auto *wrap = new FlowLayout(40, 8, blocks);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->addWidget(left);
    wrap->addWidget(right);
    return new WebCard(blocks, {.title = companyDetailText(u"thong_tin"_s, u"Thông tin"_s),
                                .icon = CrmGlyph::building});
}

QWidget *CompanyDetailPage::_stat(const QString &label, const json::value &amount,
                                  const QColor &color)
{
    auto *tile = new QWidget;
    tile->setObjectName(u"statTile"_s);
    // A plain child widget does not paint its palette's Window colour unless this is set; without
    // it the white text would lose its coloured ground.
    tile->setAutoFillBackground(true);
    QPalette palette = tile->palette();
    palette.setColor(QPalette::Window, color);
    // The labels added below take this colour over from the tile, because Qt passes a widget's
    // palette on to its children.
    palette.setColor(QPalette::WindowText, Qt::white);
    tile->setPalette(palette);
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(16, 12, 16, 12);
    auto *value = new QLabel(formatMoney(amount));
    value->setObjectName(u"statValue"_s);
    // Shows the text literally, where Qt would otherwise check it for rich text.
    value->setTextFormat(Qt::PlainText);
    value->setFont(kitFont(22, QFont::Bold));
    auto *caption = new QLabel(label);
    caption->setObjectName(u"statLabel"_s);
    caption->setTextFormat(Qt::PlainText);
    column->addWidget(value);
    column->addWidget(caption);
    // Joins both labels into one name, caption first, so that a screen reader can announce the
    // tile as a whole.
    tile->setAccessibleName(label + u": "_s + value->text());
    return tile;
}

// Lays out four tiles of equal stretch. The debt tile alone changes colour: an outstanding amount
// of 1500 gives the danger colour, while 0 or a negative amount gives the secondary one.
QWidget *CompanyDetailPage::_stats(const json::object &summary)
{
    const bool owes = asDouble(member(summary, "outstanding")) > 0;
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(_stat(companyDetailText(u"da_xuat_hoa_don"_s, u"Đã xuất hóa đơn"_s),
                          member(summary, "invoiced"), AppColor::info),
                    1);
    line->addWidget(_stat(companyDetailText(u"da_thu"_s, u"Đã thu"_s), member(summary, "paid"),
                          AppColor::success),
                    1);
    line->addWidget(_stat(companyDetailText(u"con_no"_s, u"Còn nợ"_s),
                          member(summary, "outstanding"),
                          owes ? AppColor::danger : AppColor::secondary),
                    1);
    line->addWidget(_stat(companyDetailText(u"chi_phi"_s, u"Chi phí"_s),
                          member(summary, "expenses"), AppColor::warning),
                    1);
    return row;
}

// Builds the cards for contacts, invoices, estimates, projects and activities, in that order, from
// the current answer. Cells are matched to columns by position, so a column and its cell have to
// be changed together.
QWidget *CompanyDetailPage::_docTables()
{
    const QString noCol = companyDetailText(u"so"_s, u"Số"_s);
    const QString dateCol = companyDetailText(u"ngay"_s, u"Ngày"_s);
    const QString totalCol = companyDetailText(u"tong"_s, u"Tổng"_s);
    const QString statusCol = companyDetailCommon(u"trang_thai"_s, u"Trạng thái"_s);
    const QString nameCol = companyDetailCommon(u"ten"_s, u"Tên"_s);

    auto *cards = new QWidget;
    auto *column = new QVBoxLayout(cards);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // Kept as a local list because the tap handler below captures it: a row's index then refers to
    // the contacts this table was built from, even after a newer answer has arrived.
    const QList<json::object> contacts = asList(member(answer(), "contacts"));
    QList<WebRow> contactRows;
    for (const json::object &c : contacts) {
        WebRow row{WebCell::plain(asStr(member(c, "name")), AppColor::primary, QFont::Bold),
                   WebCell(asStr(member(c, "email"))), WebCell(asStr(member(c, "phone"))),
                   WebCell(asStr(member(c, "title")))};
        // A contact who is not the primary one gets an empty cell, which keeps the row at five
        // cells for the five columns.
        row << (asFlag(member(c, "is_primary")) ? crmPrimaryMark() : WebCell());
        contactRows << row;
    }
    QList<QWidget *> contactActions;
    if (ctx().can(u"crm.contacts.create"_s)) {
        // Calls t() directly because this text is under the contacts keys, while companyDetailText
        // would put the companies prefix in front. The activity button further down does the same.
        auto *add = new WebButton(t(u"admin.app.crm_contacts.them_lien_he"_s, u"Thêm liên hệ"_s),
                                  [this] { start(_addContact()); },
                                  {.icon = Glyph::plus, .outlined = true});
        add->setObjectName(u"addContactButton"_s);
        contactActions << add;
    }
    column->addWidget(companyDocCard(
        companyDetailText(u"lien_he"_s, u"Liên hệ"_s), CrmGlyph::addressBook,
        {{nameCol, 4},
         {u"Email"_s, 4},
         {companyDetailCommon(u"dien_thoai"_s, u"Điện thoại"_s), 3},
         {companyDetailText(u"chuc_vu"_s, u"Chức vụ"_s), 3},
         {companyDetailText(u"chinh"_s, u"Chính"_s), 1}},
        std::move(contactRows), u"contactsTable"_s, contactActions, [this, contacts](int i) {
            // Ignores an index outside the captured list. The contact is then copied into the
            // coroutine, which may run on after this table has been replaced.
            if (i >= 0 && i < contacts.size())
                start(_openContact(contacts.at(i)));
        }));

    column->addWidget(companyDocCard(
        companyDetailText(u"hoa_don_gan_day"_s, u"Hóa đơn gần đây"_s), CrmGlyph::receipt,
        {{noCol, 3},
         {dateCol, 3},
         {companyDetailText(u"han"_s, u"Hạn"_s), 3},
         {totalCol, 3, kDetailRight},
         {statusCol, 2}},
        companyDocRows(asList(member(answer(), "invoices")), "duedate"), u"invoicesTable"_s));

    column->addWidget(companyDocCard(
        companyDetailText(u"bao_gia_gan_day"_s, u"Báo giá gần đây"_s), CrmGlyph::quotation,
        {{noCol, 3},
         {dateCol, 3},
         {companyDetailText(u"het_han"_s, u"Hết hạn"_s), 3},
         {totalCol, 3, kDetailRight},
         {statusCol, 2}},
        companyDocRows(asList(member(answer(), "estimates")), "expirydate"), u"estimatesTable"_s));

    QList<WebRow> projectRows;
    // Progress is shown as a whole number with a percent sign, so 45 becomes "45%"; a value that
    // cannot be read becomes "0%".
    for (const json::object &r : asList(member(answer(), "projects")))
        projectRows << WebRow{
            WebCell(asStr(member(r, "name"))), WebCell(fmtDate(member(r, "start_date"))),
            WebCell(fmtDate(member(r, "deadline"))),
            WebCell(QString::number(asInt(member(r, "progress")).value_or(0)) + u'%')};
    column->addWidget(
        companyDocCard(companyDetailText(u"du_an"_s, u"Dự án"_s), CrmGlyph::briefcase,
                       {{nameCol, 5},
                        {companyDetailText(u"bat_dau"_s, u"Bắt đầu"_s), 3},
                        {companyDetailText(u"han_chot"_s, u"Hạn chót"_s), 3},
                        {companyDetailText(u"tien_do"_s, u"Tiến độ"_s), 2, kDetailRight}},
                       std::move(projectRows), u"projectsTable"_s));

    QList<QWidget *> activityActions;
    if (ctx().can(u"crm.activities.manage"_s)) {
        // Passes "company" as the kind of related record, one of the three kinds the activity form
        // knows.
        auto *log = new WebButton(
            t(u"admin.app.crm_activities.ghi_hoat_dong"_s, u"Ghi hoạt động"_s),
            [this] { start(logActivity(u"company"_s)); }, {.icon = Glyph::plus, .outlined = true});
        log->setObjectName(u"logActivityButton"_s);
        activityActions << log;
    }
    // Builds the card directly instead of through companyDocCard, because crmActivitiesTable
    // already returns a finished table.
    column->addWidget(
        new WebCard(crmActivitiesTable(asList(member(answer(), "activities"))),
                    {.title = companyDetailText(u"hoat_dong_gan_day"_s, u"Hoạt động"_s),
                     .icon = CrmGlyph::stream,
                     .accent = AppColor::info,
                     .actions = activityActions}));
    return cards;
}

// Fills the form from the answer on screen, not from a new request, and leaves it to reloadAfter
// to fetch again once the form has ended.
QCoro::Task<> CompanyDetailPage::_edit()
{
    co_await reloadAfter(changedServer(showCompanyForm(this, repo(), part("company"))));
}

// Gives the contact form just this company's id and name as its preset, so the new contact starts
// out linked to the company shown here.
QCoro::Task<> CompanyDetailPage::_addContact()
{
    const json::object company = part("company");
    json::object preset{{"id", member(company, "id")}, {"name", member(company, "name")}};
    co_await reloadAfter(
        changedServer(showContactForm(this, repo(), false, std::nullopt, std::move(preset))));
}

// Takes the contact by value, because the coroutine can outlast the table that held it. The
// contact page loads by id and its task goes to reloadAfter, so a change made there can refresh
// this page.
QCoro::Task<> CompanyDetailPage::_openContact(json::object row)
{
    co_await reloadAfter(
        openContactDetail(this, repo(), ctx(), asInt(member(row, "id")).value_or(0)));
}

// The question names the company as currently shown, while the request uses the id the page was
// opened with.
QCoro::Task<> CompanyDetailPage::_delete()
{
    const QString title = companyDetailText(u"xoa_cong_ty"_s, u"Xóa công ty"_s);
    const QString message =
        companyDetailText(u"xoa_cong_ty_hoi"_s, u"Xóa công ty \"{name}\"?"_s,
                          {{u"name"_s, toJson(asStr(member(part("company"), "name")))}});
    // The repository pointer and the id are copied for the request, so the lambda does not reach
    // back into the page.
    CrmRepository *r = &repo();
    const qint64 id = _companyId;
    co_await confirmDelete(
        title, message, [r, id] { return r->deleteCompany(id); },
        companyDetailText(u"da_xoa_cong_ty"_s, u"Đã xóa công ty."_s));
}

// Waits until the pushed page is closed. A page that closes without a result gives an invalid
// QVariant, which toBool turns into false, so the caller sees no change.
QCoro::Task<bool> openCompanyDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                    qint64 companyId)
{
    const QVariant result =
        co_await pushPage(from, new CompanyDetailPage(repo, std::move(ctx), companyId));
    co_return result.toBool();
}
