/*
 * Loads one contact and draws it as a header, an info card, count chips and an activities table.
 * The constructor starts the load, and render() builds a fresh body from the answer, which it
 * reads through part() and answer(). Which buttons appear depends on the user's rights and, for
 * calling and mailing, on the contact having a number or an address. Editing and deleting both go
 * through runExclusive(), and openContactDetail() turns the page's result into a plain bool for
 * the caller.
 */
#include "modules/crm/contacts/contact_detail_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/url_open.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/crm/contacts/contact_form.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_repository.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// `params` fills placeholders in the text, such as {name} in the delete question.
QString contactDetailText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_contacts."_s + key, fallback, params);
}

} // namespace

ContactDetailPage::ContactDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 contactId,
                                     QWidget *parent)
    : CrmDetailPage(contactDetailText(u"lien_he"_s, u"Liên hệ"_s), repo, std::move(ctx), parent),
      _contactId(contactId)
{
    setObjectName(u"contactDetailPage"_s);
    // Started here rather than in the base constructor, where virtual calls would not yet reach
    // this class's fetch() and render().
    start(load());
}

ContactDetailPage::~ContactDetailPage()
{
    // Done here because the base destructor runs only after this class's own part is gone, which
    // would be too late for a task still using it.
    _life.end();
}

// The answer is expected to hold the parts read below: "contact", "counts", "activities" and, for
// a converted lead, "source_lead".
QCoro::Task<json::object> ContactDetailPage::fetch()
{
    return repo().contact(_contactId);
}

void ContactDetailPage::render()
{
    // Lives only for this call, so button handlers that run later must copy what they need from
    // it.
    const json::object contact = part("contact");
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(_headerRow(contact));
    column->addWidget(_infoCard(contact));

    // The shared document labels come first and "deals" is added for this page, so its chip label
    // is the last in the list.
    CrmCountLabels labels = crmDocumentCountLabels();
    labels.append({"deals", t(u"admin.app.crm_companies.thuong_vu"_s, u"Thương vụ"_s)});
    column->addWidget(crmCountChips(part("counts"), labels));

    // Stays empty without the right to manage activities, and the card then gets no action button.
    QList<QWidget *> actions;
    if (ctx().can(u"crm.activities.manage"_s)) {
        auto *log = new WebButton(
            t(u"admin.app.crm_activities.ghi_hoat_dong"_s, u"Ghi hoạt động"_s),
            [this] { start(logActivity(u"contact"_s)); }, {.icon = Glyph::plus, .outlined = true});
        log->setObjectName(u"logActivityButton"_s);
        actions << log;
    }
    column->addWidget(
        new WebCard(crmActivitiesTable(asList(member(answer(), "activities"))),
                    {.title = t(u"admin.app.crm_companies.hoat_dong_gan_day"_s, u"Hoạt động"_s),
                     .icon = CrmGlyph::stream,
                     .accent = AppColor::info,
                     .actions = actions}));
    showBody(content);
}

QWidget *ContactDetailPage::_headerRow(const json::object &contact)
{
    // The primary badge comes first and only when the flag is set; the status badge is there for
    // each contact, active or not.
    QList<QWidget *> badges;
    if (asFlag(member(contact, "is_primary"))) {
        auto *primary = new WebBadge(contactDetailText(u"lien_he_chinh_ngan"_s, u"Liên hệ chính"_s),
                                     AppColor::info);
        primary->setObjectName(u"primaryBadge"_s);
        badges << primary;
    }
    auto *status = asFlag(member(contact, "is_active"))
                       ? new WebBadge(contactDetailText(u"dang_hoat_dong"_s, u"Đang hoạt động"_s),
                                      AppColor::success)
                       : new WebBadge(contactDetailText(u"ngung"_s, u"Ngừng hoạt động"_s),
                                      AppColor::secondary);
    status->setObjectName(u"statusBadge"_s);
    badges << status;
    // An empty function tells crmDetailHeader() that the action is not available to this user.
    std::function<void()> edit;
    // The inner lambda gives runExclusive() a way to start the edit, not an edit already running,
    // so nothing begins before it decides to call it.
    if (ctx().can(u"crm.contacts.edit"_s))
        edit = [this] { runExclusive([this] { return _edit(); }); };
    std::function<void()> remove;
    if (ctx().can(u"crm.contacts.delete"_s))
        remove = [this] { runExclusive([this] { return _delete(); }); };
    QWidget *header = crmDetailHeader(asStr(member(contact, "name")), u"contactName"_s, badges,
                                      std::move(edit), std::move(remove));
    // The buttons are found by object name, so these names must match the ones the header gives
    // them. findChild() returns null for a button that is not there, and the test skips it.
    for (const QString &button : {u"editButton"_s, u"deleteButton"_s})
        if (auto *control = header->findChild<QWidget *>(button))
            guarded(control);
    return header;
}

QWidget *ContactDetailPage::_infoCard(const json::object &contact)
{
    // Plain copies, since the handlers below capture them by value and run long after `contact` is
    // gone.
    const QString phone = asStr(member(contact, "phone"));
    const QString email = asStr(member(contact, "email"));
    QList<QWidget *> actions;
    // Without a number there is no call button, but the phone line below is still added.
    if (!phone.isEmpty()) {
        auto *call = new WebButton(
            contactDetailText(u"goi"_s, u"Gọi"_s), [this, phone] { _launch(u"tel"_s, phone); },
            {.icon = CrmGlyph::phone, .color = AppColor::success, .outlined = true});
        call->setObjectName(u"callButton"_s);
        actions << call;
    }
    if (!email.isEmpty()) {
        auto *mail =
            new WebButton(contactDetailText(u"gui_email"_s, u"Gửi email"_s),
                          [this, email] { _launch(u"mailto"_s, email); },
                          {.icon = Glyph::envelope, .color = AppColor::info, .outlined = true});
        mail->setObjectName(u"emailButton"_s);
        actions << mail;
    }
    auto *lines = new QWidget;
    auto *column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(crmKvLine(contactDetailText(u"cong_ty"_s, u"Công ty"_s),
                                asStr(member(contact, "company_name"))));
    column->addWidget(crmKvLine(contactDetailText(u"chuc_danh"_s, u"Chức danh"_s),
                                asStr(member(contact, "title"))));
    column->addWidget(crmKvLine(u"Email"_s, email));
    column->addWidget(crmKvLine(t(u"admin.app.common.dien_thoai"_s, u"Điện thoại"_s), phone));
    // A contact that did not come from a lead has an empty part here and gets no source line.
    const json::object lead = part("source_lead");
    if (!lead.empty()) {
        QWidget *source =
            crmKvLine(contactDetailText(u"nguon"_s, u"Nguồn"_s),
                      contactDetailText(u"chuyen_tu_lead"_s, u"Chuyển đổi từ lead: {name}"_s,
                                        {{u"name"_s, toJson(asStr(member(lead, "name")))}}));
        source->setObjectName(u"sourceLeadLine"_s);
        column->addWidget(source);
    }
    return new WebCard(lines, {.title = t(u"admin.app.crm_companies.thong_tin"_s, u"Thông tin"_s),
                               .icon = Glyph::user,
                               .actions = actions});
}

// Shared by the call and e-mail buttons, which pass "tel" and "mailto". The text handed over is
// the message for an address that can't be opened.
void ContactDetailPage::_launch(const QString &scheme, const QString &value)
{
    openSchemeAddress(this, scheme, value,
                      contactDetailText(u"khong_mo_duoc_ung_dung"_s, u"Không mở được ứng dụng."_s));
}

QCoro::Task<> ContactDetailPage::_edit()
{
    // Runs from the inside out: the form closes, changedServer() judges how it ended, and
    // reloadAfter() acts on that. The form starts from the record last loaded, and the right to
    // create companies is passed on for its company picker.
    co_await reloadAfter(changedServer(
        showContactForm(this, repo(), ctx().can(u"crm.companies.create"_s), part("contact"))));
}

QCoro::Task<> ContactDetailPage::_delete()
{
    const QString title = contactDetailText(u"xoa_lien_he"_s, u"Xóa liên hệ"_s);
    const QString message =
        contactDetailText(u"xoa_lien_he_hoi"_s, u"Xóa liên hệ \"{name}\"?"_s,
                          {{u"name"_s, toJson(asStr(member(part("contact"), "name")))}});
    // The delete callback captures the repository pointer and the id by value instead of `this`,
    // so starting the request does not depend on the page's members.
    CrmRepository *r = &repo();
    const qint64 id = _contactId;
    co_await confirmDelete(
        title, message, [r, id] { return r->deleteContact(id); },
        contactDetailText(u"da_xoa_lien_he"_s, u"Đã xóa liên hệ."_s));
}

QCoro::Task<bool> openContactDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                    qint64 contactId)
{
    // The repository must outlive the page, which is given a reference to it.
    const QVariant result =
        co_await pushPage(from, new ContactDetailPage(repo, std::move(ctx), contactId));
    // A page closed without a result gives an invalid QVariant, which Qt converts to false, so the
    // caller sees "nothing changed".
    co_return result.toBool();
}
