/*
 * Shows the referral programme in two tabs, both drawn from one server answer. The list frame
 * fetches that answer, the loaded handler stores it in _program, and the tab builders read only
 * from there, so changing tabs needs no new request. Joining, saving the PayPal address and adding
 * a lead each change the server first and then load the list again instead of patching _program.
 * Each of these coroutines watches _life and touches the page after a wait only while it still
 * lives.
 */
#include "modules/affiliate/affiliate_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/frames/save_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/plain_notice.h"
#include "core/kit/small_box.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/affiliate/affiliate_repository.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

const QString kAffiliateJoin = u"affiliate.join"_s;
const QString kAffiliateSettings = u"affiliate.settings.manage"_s;
const QString kAffiliateLeads = u"affiliate.leads.create"_s;
const QColor kAffiliateGrey(0x6C, 0x75, 0x7D);

// A missing or null count is shown as "0", so a tile is not left blank.
QString affiliateCount(const json::object &o, std::string_view key)
{
    const json::value &v = member(o, key);
    return v.is_null() ? u"0"_s : asStr(v);
}

// Takes the body by value, so that the coroutine holds it while the request runs; the save
// handler's local object is gone by then. The repository is only pointed to and must outlive the
// request.
QCoro::Task<> affiliateStoreLead(AffiliateRepository *repo, json::object body)
{
    co_await repo->storeLead(std::move(body));
}

} // namespace

// The runner's callbacks look up _list when they are called, not when they are made. That is why
// the runner can be built before the list, as long as nothing is run before the constructor has
// set _list.
AffiliatePage::AffiliatePage(ModuleContext ctx, QString key, AffiliateRepository &repo,
                             int initialTab, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _actions(new ActionRunner(
          this, [this] { return _list->load(); }, [this](const QString &m) { _notice(m); })),
      _tab(initialTab)
{
    setObjectName(u"affiliatePage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->setSpacing(8);
    outer->addWidget(
        new PageHeader(t(u"admin.app.affiliate.dashboard_title"_s, u"Chương trình giới thiệu"_s)));
    _bar = new QTabBar;
    _bar->setObjectName(u"affiliateTabs"_s);
    _bar->setExpanding(false);
    _bar->addTab(t(u"admin.app.affiliate.tab_program"_s, u"Chương trình"_s));
    _bar->addTab(t(u"admin.app.affiliate.leads_title"_s, u"Khách được giới thiệu"_s));
    _bar->setAccessibleName(
        t(u"admin.app.affiliate.dashboard_title"_s, u"Chương trình giới thiệu"_s));
    // An index out of range leaves the bar on its first tab. _tab keeps the odd value, but
    // _tabContent shows the programme for anything other than 1, so with 5 the bar and the content
    // still agree.
    if (_tab >= 0 && _tab < _bar->count())
        _bar->setCurrentIndex(_tab);
    outer->addWidget(_bar);
    // Created once as a child of the page and kept hidden; _programTab borrows it for each build,
    // so it survives every redraw.
    _paypal = new QLineEdit(this);
    _paypal->setObjectName(u"paypalEmail"_s);
    _paypal->setPlaceholderText(
        t(u"affiliate.paypal_email_placeholder"_s, u"Email PayPal của bạn"_s));
    _paypal->setAccessibleName(
        t(u"admin.app.affiliate.paypal_title"_s, u"Email PayPal nhận thưởng"_s));
    _paypal->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    _paypal->hide();
    // The first function loads and the second builds the content. The page number is ignored
    // because the server gives the whole programme at once: its referrals become the list's
    // entries, and the full object travels along as the answer.
    _list = new ListFrame(
        [this](qint64) {
            return readAs<json::object>(_repo->program(), [](json::object program) {
                QList<json::object> referrals = asList(member(program, "referrals"));
                return wholeList(std::move(referrals), std::move(program));
            });
        },
        [this](const ListPage &) { return _tabContent(); });
    _list->setOnLoaded([this](const ListPage &shown) {
        _program = shown.answer;
        // Each load fills in the saved address again. setText also clears the field's modified
        // mark, so the address counts as filled, not typed.
        _paypal->setText(asStr(member(_partner(), "paypal_email")));
    });
    outer->addWidget(_list, 1);
    // Connected only after the first tab was chosen above; otherwise setCurrentIndex would run
    // this handler while _list is not yet set.
    connect(_bar, &QTabBar::currentChanged, this, [this](int index) {
        _tab = index;
        _list->redraw();
        // Loads only when there is nothing to draw and no request under way, for instance after a
        // first load that failed. Otherwise the redraw from the held answer is enough.
        if (!_list->shown() && !_list->loading())
            _list->reload();
    });
    _list->reload();
}

// Ends the life before the members are destroyed, so that a coroutine resumed later finds its
// watch expired and leaves the page alone.
AffiliatePage::~AffiliatePage()
{
    _life.end();
}

// A status unknown here is shown as the server wrote it, not hidden.
QString AffiliatePage::_partnerStatusLabel(const QString &status)
{
    if (status == u"active")
        return t(u"admin.app.affiliate.status_active"_s, u"Đang hoạt động"_s);
    if (status == u"pending")
        return t(u"admin.app.affiliate.status_pending"_s, u"Đang chờ duyệt"_s);
    if (status == u"suspended")
        return t(u"admin.app.affiliate.status_suspended"_s, u"Đã tạm ngưng"_s);
    if (status == u"rejected")
        return t(u"admin.app.affiliate.status_rejected"_s, u"Đã từ chối"_s);
    return status;
}

// A suspended partner has no colour of its own and gets the same grey as an unknown status.
QColor AffiliatePage::_partnerStatusColor(const QString &status)
{
    if (status == u"active")
        return QColor(0x2E, 0x7D, 0x32);
    if (status == u"pending")
        return QColor(0xF9, 0xA8, 0x25);
    if (status == u"rejected")
        return QColor(0xC6, 0x28, 0x28);
    return kAffiliateGrey;
}

// Kept apart from the partner's statuses: "pending" occurs in both, but here it is a referral
// waiting to be matched, there a partner waiting for approval.
QString AffiliatePage::_refStatusLabel(const QString &status)
{
    if (status == u"pending")
        return t(u"admin.app.affiliate.ref_status_pending"_s, u"Chờ khớp"_s);
    if (status == u"converted")
        return t(u"admin.app.affiliate.ref_status_converted"_s, u"Chờ duyệt thưởng"_s);
    if (status == u"rewarded")
        return t(u"admin.app.affiliate.ref_status_rewarded"_s, u"Đã thưởng"_s);
    if (status == u"rejected")
        return t(u"admin.app.affiliate.ref_status_rejected"_s, u"Đã từ chối"_s);
    return status;
}

// Grey stands for a pending referral as well as for an unknown status.
QColor AffiliatePage::_refStatusColor(const QString &status)
{
    if (status == u"converted")
        return QColor(0x15, 0x65, 0xC0);
    if (status == u"rewarded")
        return QColor(0x2E, 0x7D, 0x32);
    if (status == u"rejected")
        return QColor(0xC6, 0x28, 0x28);
    return kAffiliateGrey;
}

// Returns a copy, and an empty object when the answer has no partner or something else in its
// place. Callers can therefore look up keys without a check of their own.
json::object AffiliatePage::_partner() const
{
    const json::value &p = member(_program, "partner");
    return p.is_object() ? p.get_object() : json::object{};
}

// An empty partner object counts as not joined, which is also the state before the first answer
// has arrived.
bool AffiliatePage::_joined() const
{
    return !_partner().empty();
}

// Called from button handlers and from the runner, so it checks the page's life itself and stays
// silent once that has ended.
void AffiliatePage::_notice(const QString &text)
{
    if (_life.alive())
        showPlainNotice(this, text);
}

QWidget *AffiliatePage::_tabContent()
{
    // The field outlives the content it sits in.
    _paypal->hide();
    // The old content deletes its children when it goes. Back under the page, the field escapes
    // that and can be placed in the next content; this has to happen before either tab is built.
    _paypal->setParent(this);
    return _tab == 1 ? _leadsTab() : _programTab();
}

// Builds either the invitation to join or the full view with figures, links, PayPal address and
// referrals. The first returns early, so the code below it can count on a partner being there.
QWidget *AffiliatePage::_programTab()
{
    auto *body = new QWidget;
    body->setObjectName(u"affiliateProgram"_s);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(12);
    if (!_joined()) {
        auto *card = new QWidget;
        auto *lines = new QVBoxLayout(card);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->addWidget(pixelLabel(
            t(u"admin.app.affiliate.join_title"_s, u"Tham gia chương trình giới thiệu"_s), 18, {},
            QFont::Bold, {.wrap = true}));
        lines->addWidget(pixelLabel(t(u"affiliate.join_hint"_s,
                                      u"Giới thiệu PALORA QUENTA cho khách sạn/nhà hàng khác và "
                                      u"nhận thưởng khi họ đăng ký."_s),
                                    14, {}, QFont::Normal, {.wrap = true}));
        // Without the permission the card still explains the programme but offers no button.
        if (_ctx.can(kAffiliateJoin)) {
            auto *join =
                new WebButton(t(u"admin.app.affiliate.join_button"_s, u"Gửi yêu cầu tham gia"_s),
                              [this] { _actions->run([this] { return _join(); }); });
            join->setObjectName(u"joinProgram"_s);
            _actions->hold(join);
            auto *row = new QHBoxLayout;
            row->addWidget(join);
            row->addStretch(1);
            lines->addLayout(row);
        }
        auto *joinCard = new WebCard(card, {.accent = AppColor::primary});
        joinCard->setObjectName(u"joinCard"_s);
        column->addWidget(joinCard);
        column->addStretch(1);
        return body;
    }
    const json::object partner = _partner();
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    // Gives each tile an equal share of the row and one spoken text that joins caption and value,
    // as in "Trạng thái: Đã từ chối".
    const auto tile = [tiles](SmallBox *box, const QString &name, const QString &text) {
        box->setObjectName(name);
        box->setAccessibleName(text);
        tiles->addWidget(box, 1);
    };
    const QString referrals = t(u"affiliate.stat_total_referrals"_s, u"Tổng lượt giới thiệu"_s);
    const QString total = affiliateCount(partner, "total_referrals");
    tile(new SmallBox(AppColor::primary, total, referrals, {.icon = Glyph::user}),
         u"statReferrals"_s, referrals + u": "_s + total);
    const QString days = t(u"admin.app.affiliate.stat_days_rewarded"_s, u"Ngày đã thưởng"_s);
    const QString dayCount = affiliateCount(partner, "total_days_rewarded");
    tile(new SmallBox(QColor(0x15, 0x65, 0xC0), dayCount, days, {.icon = Glyph::calendar}),
         u"statDays"_s, days + u": "_s + dayCount);
    const QString cash = t(u"affiliate.stat_cash_earned"_s, u"Tiền thưởng tích lũy (VND)"_s);
    const QString money = formatMoney(member(partner, "total_cash_earned"));
    tile(new SmallBox(QColor(0x2E, 0x7D, 0x32), money, cash, {.icon = Glyph::check}), u"statCash"_s,
         cash + u": "_s + money);
    const QString statusText = t(u"admin.app.affiliate.stat_status"_s, u"Trạng thái"_s);
    const QString status = asStr(member(partner, "status"));
    auto *badge = new WebBadge(_partnerStatusLabel(status), _partnerStatusColor(status));
    badge->setObjectName(u"partnerStatus"_s);
    tile(new SmallBox(kAffiliateGrey, badge, statusText, {.icon = Glyph::circleInfo}),
         u"statStatus"_s, statusText + u": "_s + _partnerStatusLabel(status));
    column->addLayout(tiles);

    const QList<json::object> links = asList(member(_program, "links"));
    if (!links.isEmpty()) {
        auto *card = new QWidget;
        auto *lines = new QVBoxLayout(card);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->addWidget(
            pixelLabel(t(u"admin.app.affiliate.links_title"_s, u"Link giới thiệu của bạn"_s), 15,
                       {}, QFont::Bold, {.wrap = true}));
        for (const json::object &l : links) {
            const QString url = asStr(member(l, "url"));
            auto *row = new QHBoxLayout;
            auto *label =
                pixelLabel(asStr(member(l, "label")), 14, {}, QFont::DemiBold, {.wrap = true});
            // One fixed width for all labels makes the addresses start at the same place; longer
            // labels wrap.
            label->setFixedWidth(170);
            row->addWidget(label);
            auto *address = pixelLabel(url, 12, AppColor::secondary, QFont::Normal, {.wrap = true});
            address->setObjectName(u"referralUrl"_s);
            address->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                             Qt::TextSelectableByKeyboard);
            row->addWidget(address, 1);
            const QString tip = t(u"admin.app.common.sao_chep"_s, u"Sao chép"_s);
            // The handler holds its own copy of the address, because the links it was read from
            // are local to this build and gone before a click.
            auto *copy =
                new WebButton({},
                              [this, url] {
                                  QGuiApplication::clipboard()->setText(url);
                                  _notice(t(u"admin.app.common.da_sao_chep"_s, u"Đã sao chép."_s));
                              },
                              {.icon = Glyph::copy, .color = AppColor::info});
            copy->setObjectName(u"copyLink"_s);
            copy->setToolTip(tip);
            // The button shows only an icon, and each link has one; adding the link's label lets a
            // screen reader tell them apart.
            copy->setAccessibleName(tip + u": "_s + asStr(member(l, "label")));
            copy->setFixedSize(28, 28);
            row->addWidget(copy);
            lines->addLayout(row);
        }
        auto *linksCard = new WebCard(card, {.accent = AppColor::primary});
        linksCard->setObjectName(u"linksCard"_s);
        column->addWidget(linksCard);
    }

    // Without this permission the field is not placed anywhere and stays hidden under the page,
    // where _tabContent put it.
    if (_ctx.can(kAffiliateSettings)) {
        auto *card = new QWidget;
        auto *lines = new QVBoxLayout(card);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->addWidget(
            pixelLabel(t(u"admin.app.affiliate.paypal_title"_s, u"Email PayPal nhận thưởng"_s), 15,
                       {}, QFont::Bold, {.wrap = true}));
        auto *row = new QHBoxLayout;
        row->addWidget(_paypal, 1);
        // Undoes the explicit hide in _tabContent. A widget hidden by such a call would stay
        // hidden even when the card around it is shown.
        _paypal->show();
        auto *save = new WebButton(t(u"admin.app.common.luu"_s, u"Lưu"_s),
                                   [this] { _actions->run([this] { return _savePaypal(); }); });
        save->setObjectName(u"savePaypal"_s);
        _actions->hold(save);
        row->addWidget(save);
        lines->addLayout(row);
        auto *paypalCard = new WebCard(card, {.accent = AppColor::primary});
        paypalCard->setObjectName(u"paypalCard"_s);
        column->addWidget(paypalCard);
    }
    column->addWidget(_referralsTable());
    column->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the body, so deleting the returned widget deletes
    // everything built here.
    scroll->setWidget(body);
    return scroll;
}

// Offers the button for a new lead, if permitted, above the same table of referrals that the
// programme tab shows.
QWidget *AffiliatePage::_leadsTab()
{
    auto *body = new QWidget;
    body->setObjectName(u"affiliateLeads"_s);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(12);
    if (_ctx.can(kAffiliateLeads)) {
        auto *add = new WebButton(t(u"admin.app.affiliate.add_lead"_s, u"Thêm khách giới thiệu"_s),
                                  [this] { runDetached(_showLeadForm(), {}, &_life); },
                                  {.icon = Glyph::plus});
        add->setObjectName(u"addLead"_s);
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(add);
        column->addLayout(row);
    }
    column->addWidget(_referralsTable());
    column->addStretch(1);
    return body;
}

// Builds a new table from _program at each call, as each tab needs its own. The cells follow the
// order of the column headings below, so a new column has to be added at the same position in
// both.
QWidget *AffiliatePage::_referralsTable()
{
    QList<WebRow> rows;
    for (const json::object &r : asList(member(_program, "referrals"))) {
        const QString name = asStr(member(r, "referred_name"));
        const QString email = asStr(member(r, "referred_email"));
        const QString status = asStr(member(r, "status"));
        WebRow row;
        // A referral without a name shows its email here, and so has it in both of the first two
        // columns.
        row << WebCell(name.isEmpty() ? email : name);
        row << WebCell(email);
        row << WebCell(asStr(member(r, "referred_phone")));
        row << WebCell(asStr(member(r, "source")));
        row << WebCell(asStr(member(r, "module_slug")));
        row << WebCell::badge(_refStatusLabel(status), _refStatusColor(status));
        // Ten characters are the length of a date written as YYYY-MM-DD, so a time that follows it
        // is cut off; a shorter text stays whole.
        row << WebCell(asStr(member(r, "created_at")).left(10));
        rows << row;
    }
    auto *table = new WebTable(
        {{t(u"admin.app.affiliate.col_name"_s, u"Tên"_s), 2},
         {t(u"admin.app.affiliate.col_email"_s, u"Email"_s), 2},
         {t(u"admin.app.affiliate.col_phone"_s, u"SĐT"_s), 1},
         {t(u"admin.app.affiliate.col_source"_s, u"Nguồn"_s), 1},
         {t(u"admin.app.affiliate.col_module"_s, u"Module"_s), 1},
         {t(u"admin.app.affiliate.col_status"_s, u"Trạng thái"_s), 1},
         {t(u"admin.app.affiliate.col_created"_s, u"Ngày tạo"_s), 1}},
        std::move(rows),
        {.emptyText = t(u"affiliate.no_referrals"_s, u"Chưa có khách được giới thiệu."_s)});
    table->setObjectName(u"referralsTable"_s);
    return new WebCard(table, {.accent = AppColor::primary});
}

// Run through _actions. The watch is taken before the first wait, because afterwards the page may
// be gone and reading _life through it would no longer be allowed.
QCoro::Task<> AffiliatePage::_join()
{
    auto alive = _life.watch();
    // A failure is the runner's to tell; after a lost answer it loads the program again.
    co_await _repo->join();
    if (alive.expired())
        co_return;
    // The new partner record comes from the server, and with it _joined turns true and the full
    // view is built.
    co_await _list->load();
}

QCoro::Task<> AffiliatePage::_savePaypal()
{
    auto alive = _life.watch();
    // Read before the wait, while the field surely exists. An empty text is sent as well; nothing
    // here checks the address.
    const QString email = _paypal->text().trimmed();
    co_await _repo->savePaypalEmail(email);
    if (alive.expired())
        co_return;
    _notice(t(u"admin.app.affiliate.msg_paypal_saved"_s, u"Đã lưu email PayPal."_s));
    // Loading again puts the address the server now holds into the field, which may differ from
    // what was typed.
    co_await _list->load();
}

// Opens the form, waits until it ends and then brings the page up to date. Saving happens inside
// the dialog, so a failed attempt is reported through the dialog's message callback, not through
// the runner.
QCoro::Task<> AffiliatePage::_showLeadForm()
{
    auto alive = _life.watch();
    // The dialog belongs to the window, not to this page, and can therefore outlive the page. Its
    // handlers must not rely on the page being there.
    auto *dialog = new SaveDialog(t(u"admin.app.affiliate.add_lead"_s, u"Thêm khách giới thiệu"_s),
                                  380, window());
    dialog->setObjectName(u"leadDialog"_s);
    auto *name = new QLineEdit;
    name->setObjectName(u"leadName"_s);
    auto *email = new QLineEdit;
    email->setObjectName(u"leadEmail"_s);
    email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    auto *phone = new QLineEdit;
    phone->setObjectName(u"leadPhone"_s);
    phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    dialog->body()->addWidget(
        formField(t(u"admin.app.affiliate.col_name"_s, u"Tên"_s), name, {.required = true}));
    dialog->body()->addWidget(formField(t(u"admin.app.affiliate.col_email"_s, u"Email"_s), email));
    dialog->body()->addWidget(formField(t(u"admin.app.affiliate.col_phone"_s, u"SĐT"_s), phone));
    dialog->setCreates();
    // Captures the repository pointer instead of the page, so a save still works when the page has
    // gone. The fields belong to the dialog and are read at each save, so a second try sends the
    // corrected text.
    dialog->setSave(
        [repo = _repo, name, email, phone] {
            json::object body;
            body["referred_name"] = toJson(name->text().trimmed());
            body["referred_email"] = toJson(email->text().trimmed());
            body["referred_phone"] = toJson(phone->text().trimmed());
            return affiliateStoreLead(repo, std::move(body));
        },
        [this, life = _life.watch()](const QString &m) {
            // The copied watch is tested before the page is touched; _notice's own check would
            // already need a living page.
            if (!life.expired())
                _notice(m);
        });
    const DialogEnd saved = co_await openSaveDialog(dialog);
    // A dialog closed without any change on the server needs no reload. The watch is tested after
    // the wait and before any member is used.
    if (!saved.changedServer() || alive.expired())
        co_return;
    // The server may have changed even when the dialog did not end as saved: then the list is
    // loaded again, but no success is claimed.
    if (saved)
        _notice(
            t(u"admin.app.affiliate.msg_lead_saved"_s, u"Đã ghi nhận khách được giới thiệu."_s));
    co_await _list->load();
}
