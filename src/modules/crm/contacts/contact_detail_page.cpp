#include "modules/crm/contacts/contact_detail_page.h"

#include "core/api_client.h"
#include "core/app_theme.h"
#include "core/confirm_dialog.h"
#include "core/i18n.h"
#include "core/icons.h"
#include "core/json_utils.h"
#include "core/notices.h"
#include "core/url_open.h"
#include "core/web_badge.h"
#include "core/web_button.h"
#include "core/web_card.h"
#include "modules/crm/activities/activity_form.h"
#include "modules/crm/contacts/contact_form.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString contactDetailText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_contacts."_s + key, fallback, params);
}

} // namespace

ContactDetailPage::ContactDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 contactId,
                                     QWidget *parent)
    : CrmDetailPage(contactDetailText(u"lien_he"_s, u"Liên hệ"_s), parent), _repo(&repo),
      _ctx(std::move(ctx)), _contactId(contactId)
{
    setObjectName(u"contactDetailPage"_s);
    _start(_load());
}

ContactDetailPage::~ContactDetailPage()
{
    _life.end();
}

void ContactDetailPage::_start(QCoro::Task<> task)
{
    runDetached(std::move(task), {}, &_life);
}

QCoro::Task<> ContactDetailPage::_load()
{
    auto alive = _life.watch();
    const quint64 seq = ++_seq;
    std::optional<json::object> answer;
    QString error;
    try {
        answer = co_await _repo->contact(_contactId);
    } catch (const ApiException &e) {
        error = e.message();
    }
    if (alive.expired() || seq != _seq)
        co_return;
    if (!answer) {
        showError(error);
        co_return;
    }
    _answer = std::move(answer);
    _render();
}

void ContactDetailPage::_render()
{
    const json::object contact = asMap(member(*_answer, "contact"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(_headerRow(contact));
    column->addWidget(_infoCard(contact));

    CrmCountLabels labels = crmDocumentCountLabels();
    labels.append({"deals", t(u"admin.app.crm_companies.thuong_vu"_s, u"Thương vụ"_s)});
    column->addWidget(crmCountChips(asMap(member(*_answer, "counts")), labels));

    QList<QWidget *> actions;
    if (_ctx.can(u"crm.activities.manage"_s)) {
        auto *log = new WebButton(t(u"admin.app.crm_activities.ghi_hoat_dong"_s, u"Ghi hoạt động"_s),
                                  [this] { _start(_logActivity()); },
                                  {.icon = Glyph::plus, .outlined = true});
        log->setObjectName(u"logActivityButton"_s);
        actions << log;
    }
    column->addWidget(new WebCard(crmActivitiesTable(asList(member(*_answer, "activities"))),
                                  {.title = t(u"admin.app.crm_companies.hoat_dong_gan_day"_s,
                                              u"Hoạt động"_s),
                                   .icon = CrmGlyph::stream,
                                   .accent = AppColor::info,
                                   .actions = actions}));
    showBody(content);
}

QWidget *ContactDetailPage::_headerRow(const json::object &contact)
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *name = new QLabel(asStr(member(contact, "name")));
    name->setObjectName(u"contactName"_s);
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    name->setFont(kitFont(22, QFont::Bold));
    row->addWidget(name, 1);
    if (asFlag(member(contact, "is_primary"))) {
        auto *primary = new WebBadge(
            contactDetailText(u"lien_he_chinh_ngan"_s, u"Liên hệ chính"_s), AppColor::info);
        primary->setObjectName(u"primaryBadge"_s);
        row->addWidget(primary);
    }
    const bool active = asFlag(member(contact, "is_active"));
    auto *status = active ? new WebBadge(contactDetailText(u"dang_hoat_dong"_s,
                                                           u"Đang hoạt động"_s),
                                         AppColor::success)
                          : new WebBadge(contactDetailText(u"ngung"_s, u"Ngừng hoạt động"_s),
                                         AppColor::secondary);
    status->setObjectName(u"statusBadge"_s);
    row->addWidget(status);
    if (_ctx.can(u"crm.contacts.edit"_s)) {
        auto *edit = new WebButton(t(u"admin.app.common.sua"_s, u"Sửa"_s),
                                   [this] { _start(_edit()); }, {.icon = Glyph::pen});
        edit->setObjectName(u"editButton"_s);
        row->addWidget(edit);
    }
    if (_ctx.can(u"crm.contacts.delete"_s)) {
        auto *remove = new WebButton(t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                                     [this] { _start(_delete()); },
                                     {.icon = Glyph::trash, .color = AppColor::danger,
                                      .outlined = true});
        remove->setObjectName(u"deleteButton"_s);
        row->addWidget(remove);
    }
    return header;
}

QWidget *ContactDetailPage::_infoCard(const json::object &contact)
{
    const QString phone = asStr(member(contact, "phone"));
    const QString email = asStr(member(contact, "email"));
    QList<QWidget *> actions;
    if (!phone.isEmpty()) {
        auto *call = new WebButton(contactDetailText(u"goi"_s, u"Gọi"_s),
                                   [this, phone] { _launch(u"tel"_s, phone); },
                                   {.icon = CrmGlyph::phone, .color = AppColor::success,
                                    .outlined = true});
        call->setObjectName(u"callButton"_s);
        actions << call;
    }
    if (!email.isEmpty()) {
        auto *mail = new WebButton(contactDetailText(u"gui_email"_s, u"Gửi email"_s),
                                   [this, email] { _launch(u"mailto"_s, email); },
                                   {.icon = Glyph::envelope, .color = AppColor::info,
                                    .outlined = true});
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
    const json::value &lead = member(*_answer, "source_lead");
    if (lead.is_object() && !lead.get_object().empty()) {
        QWidget *source = crmKvLine(
            contactDetailText(u"nguon"_s, u"Nguồn"_s),
            contactDetailText(u"chuyen_tu_lead"_s, u"Chuyển đổi từ lead: {name}"_s,
                              {{u"name"_s, toJson(asStr(member(lead, "name")))}}));
        source->setObjectName(u"sourceLeadLine"_s);
        column->addWidget(source);
    }
    return new WebCard(lines, {.title = t(u"admin.app.crm_companies.thong_tin"_s, u"Thông tin"_s),
                               .icon = Glyph::user,
                               .actions = actions});
}

void ContactDetailPage::_launch(const QString &scheme, const QString &value)
{
    openSchemeAddress(this, scheme, value,
                      contactDetailText(u"khong_mo_duoc_ung_dung"_s, u"Không mở được ứng dụng."_s));
}

QCoro::Task<> ContactDetailPage::_edit()
{
    auto alive = _life.watch();
    const bool saved = co_await showContactForm(this, *_repo, _ctx.can(u"crm.companies.create"_s),
                                                asMap(member(*_answer, "contact")));
    if (!saved || alive.expired())
        co_return;
    markChanged();
    co_await _load();
}

QCoro::Task<> ContactDetailPage::_delete()
{
    if (_deleting)
        co_return;
    auto alive = _life.watch();
    const BusyScope busy(alive, [this](bool on) { _deleting = on; });
    const QString name = asStr(member(member(*_answer, "contact"), "name"));
    const QString title = contactDetailText(u"xoa_lien_he"_s, u"Xóa liên hệ"_s);
    const QString message =
        contactDetailText(u"xoa_lien_he_hoi"_s, u"Xóa liên hệ \"{name}\"?"_s, {{u"name"_s, toJson(name)}});
    const bool yes = co_await confirmDialog(this, title, message);
    if (!yes || alive.expired())
        co_return;
    try {
        co_await _repo->deleteContact(_contactId);
    } catch (const ApiException &e) {
        if (!alive.expired())
            showSnack(this, e.message(), {.error = true});
        co_return;
    }
    if (alive.expired())
        co_return;
    showSnack(this, contactDetailText(u"da_xoa_lien_he"_s, u"Đã xóa liên hệ."_s));
    closeChanged();
}

QCoro::Task<> ContactDetailPage::_logActivity()
{
    auto alive = _life.watch();
    const json::object contact = asMap(member(*_answer, "contact"));
    json::object preset{{"type", "contact"},
                        {"id", member(contact, "id")},
                        {"name", member(contact, "name")}};
    const std::optional<json::object> saved =
        co_await showActivityForm(this, *_repo, std::move(preset));
    if (!saved || alive.expired())
        co_return;
    showSnack(this, t(u"admin.app.crm_activities.da_ghi"_s, u"Đã ghi hoạt động."_s));
    co_await _load();
}

QCoro::Task<bool> openContactDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                    qint64 contactId)
{
    const QVariant result =
        co_await pushPage(from, new ContactDetailPage(repo, std::move(ctx), contactId));
    co_return result.toBool();
}
