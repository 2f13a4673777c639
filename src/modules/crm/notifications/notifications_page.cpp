/*
 * Builds a page that picks who gets a customer notification, what it says, and sends it. Changes
 * of audience, contact or company go into shared state, and each of them calls _preview, which
 * asks the repository for a new count; _renderSendBar shows that count and _send quotes it in its
 * question. audienceBody turns the same state into the request for both the count and the send.
 * The server calls are coroutines that take a watch on _life before waiting and test it before
 * touching the page again. The cards must be built before the first _render calls, since those use
 * the widgets directly.
 */
#include "modules/crm/notifications/notifications_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/empty_layout.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/leads/lead_form.h"
#include "modules/crm/notifications/contact_search_field.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The right that decides _canSend. It is looked up once, when the page is constructed, so a later
// change of rights shows only on a newly made page.
const QString kNtfSend = u"crm.notifications.send"_s;
constexpr char32_t kNtfPaperPlane = 0xF1D8;

// Puts the page's own key prefix before `key`, so "title" is looked up as
// "admin.app.crm_notifications.title". The params fill marks such as {count} in the wording.
QString ntfText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_notifications."_s + key, fallback, params);
}

// Returns a widget without a parent and hands its layout out through `layout`. The widget owns the
// layout; the caller has to place the widget in a layout or card that takes it over.
QWidget *ntfColumn(QVBoxLayout **layout, int spacing)
{
    auto *w = new QWidget;
    *layout = new QVBoxLayout(w);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(spacing);
    return w;
}

} // namespace

// The runner's callback reads _log when it is called, not here, where _log is still null; _logCard
// sets it further down in the body.
NotificationsPage::NotificationsPage(ModuleContext ctx, QString key, CrmRepository &repo,
                                     QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _canSend(_ctx.can(kNtfSend)),
      // After a send without an answer "Gửi" stays held until the send log shows what went.
      _actions(new ActionRunner(this, [this] { return _log->load(); }))
{
    setObjectName(u"crmNotificationsPage"_s);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 20);
    column->setSpacing(0);
    // Reloads the log and the count but not the companies and templates, which are asked for once,
    // at the end of the constructor.
    WebButton *reload = reloadButton([this] {
        _log->reload();
        _preview();
    });
    reload->setObjectName(u"ntfReload"_s);
    column->addWidget(new PageHeader(ntfText(u"title"_s, u"Thông báo khách hàng"_s), {reload}));
    _errorLabel = errorText({});
    _errorLabel->hide();
    column->addWidget(_errorLabel);
    column->addSpacing(8);
    column->addWidget(_audienceCard());
    column->addSpacing(10);
    column->addWidget(_contentCard());
    column->addSpacing(14);
    column->addWidget(_sendBar());
    column->addSpacing(14);
    column->addWidget(_logCard());
    column->addSpacing(20);
    column->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageScroll(content));

    // Connected after _sendBar has run, because _renderSendBar uses _sendButton and _reach without
    // a null check.
    connect(_actions, &ActionRunner::busyChanged, this, [this] { _renderSendBar(); });
    // First pass over the default state: audience "single", no contact, no company and the
    // hand-written entry. Until it has run, the boxes of all four audiences would count as shown.
    _renderAudience();
    _renderContent();
    _renderSendBar();
    runDetached(_loadLookups(), {}, &_life);
    _log->reload();
    _preview();
}

// Ends the lifetime while the members are still whole. Coroutines still waiting for the server
// hold a watch on it and return when they find it expired.
NotificationsPage::~NotificationsPage()
{
    _life.end();
}

// The contact and the company are sent whenever they are set, whatever the audience. With contact
// 7 picked earlier and company 3 chosen now, the body holds audience "company", contact_id 7 and
// company_id 3; only contact_ids depends on the audience.
json::object NotificationsPage::audienceBody() const
{
    json::object body;
    body["audience"] = toJson(_audience);
    if (_contact) {
        const std::optional<qint64> id = asInt(member(*_contact, "id"));
        // A picked contact without a readable id still yields the key, with null as its value.
        body["contact_id"] = id ? json::value(*id) : json::value(nullptr);
    }
    // 0 stands for no company chosen, and then the key is left out.
    if (_companyId > 0)
        body["company_id"] = _companyId;
    // For the picked list the key is present even when nobody is chosen, as an empty array.
    if (_audience == u"custom") {
        json::array ids;
        for (const auto &[id, name] : _chosen)
            ids.push_back(id);
        body["contact_ids"] = std::move(ids);
    }
    return body;
}

// Fetches the companies and templates for the two drop-downs. When it fails, the message goes to
// the label at the top and the drop-downs stay as they were built.
QCoro::Task<> NotificationsPage::_loadLookups()
{
    // Taken before the first wait: after it, `this` may be gone, and the watch is a local of the
    // coroutine that can still be asked.
    auto alive = _life.watch();
    try {
        json::object lookups = co_await _repo->notificationLookups();
        if (alive.expired())
            co_return;
        _lookups = std::move(lookups);
        _renderLookups();
    } catch (const ApiException &e) {
        if (alive.expired())
            co_return;
        _error = e.message();
        _renderError();
    }
}

// Starts the count and returns at once. A QCoro task runs up to its first wait when it is called,
// so the old count has left the send bar before this returns.
void NotificationsPage::_preview()
{
    runDetached(_refreshPreview(), {}, &_life);
}

QCoro::Task<> NotificationsPage::_refreshPreview()
{
    // Until this audience's count is in, no earlier count is shown or asked about.
    _previewAnswer.reset();
    _renderSendBar();
    // The body is built from the selection as it stands now; a later change has its own call of
    // _preview.
    json::object body = audienceBody();
    QCoro::Task<bool> loaded = _previews.run(
        _repo->notificationPreview(std::move(body)), _life.watch(),
        [this](json::object answer) {
            _previewAnswer = std::move(answer);
            _renderSendBar();
        },
        [this](const QString &) {
            // A failed count is not reported as an error. The reach line stays hidden, and _send
            // falls back to the question without a number.
            _previewAnswer.reset();
            _renderSendBar();
        });
    co_await std::move(loaded);
}

// Builds the boxes of all four audiences at once. _renderAudience only shows and hides them, so a
// contact, company or list chosen under one audience is still there after switching away and back.
QWidget *NotificationsPage::_audienceCard()
{
    QVBoxLayout *column = nullptr;
    QWidget *body = ntfColumn(&column, 8);
    column->addWidget(wrappedLabel(ntfText(u"doi_tuong_nhan"_s, u"Đối tượng nhận"_s), {}, true));
    const std::pair<QString, QString> audiences[] = {
        {u"single"_s, ntfText(u"cho_1_khach"_s, u"Cho 1 khách hàng"_s)},
        {u"company"_s, ntfText(u"cho_nhom"_s, u"Cho 1 nhóm khách hàng (theo Công ty)"_s)},
        {u"all"_s, ntfText(u"cho_tat_ca"_s, u"Cho tất cả khách hàng"_s)},
        {u"custom"_s, ntfText(u"tuy_chon"_s, u"Tùy chọn (chọn nhiều khách hàng cụ thể)"_s)},
    };
    // The group makes the radios exclude one another; it belongs to `body` and does not own the
    // buttons.
    auto *group = new QButtonGroup(body);
    for (const auto &[value, label] : audiences) {
        auto *radio = new QRadioButton(label);
        radio->setObjectName(u"ntf-aud-"_s + value);
        group->addButton(radio);
        const QString audience = value;
        connect(radio, &QRadioButton::toggled, this, [this, audience](bool on) {
            // One switch fires `toggled` twice, with false for the radio left and true for the one
            // taken. Only the second counts, and not when the audience is already set.
            if (on && _audience != audience)
                _setAudience(audience);
        });
        _radios.append({value, radio});
        column->addWidget(radio);
    }

    // Single: the search and, while a contact is chosen, its chip.
    QVBoxLayout *single = nullptr;
    _singleBox = ntfColumn(&single, 6);
    // Captures the repository pointer rather than the page, and is shared by the two search fields
    // below.
    auto pickContacts = [repo = _repo](QString q) { return repo->pickContacts(std::move(q)); };
    single->addWidget(new ContactSearchField(ntfText(u"tim_khach"_s, u"Tìm khách hàng..."_s),
                                             pickContacts,
                                             [this](const json::object &c) { _pickSingle(c); }));
    _singleChip = new QWidget;
    auto *chipRow = new QHBoxLayout(_singleChip);
    chipRow->setContentsMargins(0, 0, 0, 0);
    single->addWidget(_singleChip);
    column->addWidget(_singleBox);

    // Company: the drop-down over the lookups' companies.
    QVBoxLayout *company = nullptr;
    _companyBox = ntfColumn(&company, 6);
    // Starts without entries; _renderLookups fills it once the lookups are in. A cleared choice is
    // kept as 0, which audienceBody reads as no company.
    _company = formDropdown<qint64>(std::nullopt, {}, [this](std::optional<qint64> v) {
        _companyId = v.value_or(0);
        _preview();
    });
    _company->setObjectName(u"ntfCompany"_s);
    QWidget *companyField = formField(ntfText(u"cong_ty"_s, u"Công ty"_s), _company);
    companyField->setMaximumWidth(420);
    company->addWidget(companyField);
    column->addWidget(_companyBox);

    _allBox = wrappedLabel(
        ntfText(u"gui_tat_ca_hint"_s, u"Gửi cho toàn bộ khách hàng đang hoạt động của bạn."_s),
        AppColor::secondary);
    column->addWidget(_allBox);

    // Custom: the search that adds, and one chip per chosen contact.
    QVBoxLayout *custom = nullptr;
    _customBox = ntfColumn(&custom, 6);
    custom->addWidget(
        new ContactSearchField(ntfText(u"tim_va_them"_s, u"Tìm và thêm khách hàng..."_s),
                               pickContacts, [this](const json::object &c) { _addCustom(c); }));
    _customChips = new QWidget;
    // The layout installs itself on _customChips through its parent argument, which is why the
    // next line can fetch it with layout().
    new FlowLayout(6, 6, _customChips);
    _customChips->layout()->setContentsMargins(0, 0, 0, 0);
    custom->addWidget(_customChips);
    column->addWidget(_customBox);

    auto *card = new WebCard(body, {.accent = AppColor::border});
    card->setObjectName(u"ntfAudienceCard"_s);
    return card;
}

QWidget *NotificationsPage::_contentCard()
{
    QVBoxLayout *column = nullptr;
    QWidget *body = ntfColumn(&column, 10);
    column->addWidget(wrappedLabel(ntfText(u"noi_dung"_s, u"Nội dung"_s), {}, true));
    // Id 0 is a real entry here, the one for writing by hand. _renderLookups has to put the same
    // entry first when it replaces the list.
    _template = formDropdown<qint64>(0, {{0, ntfText(u"soan_tay"_s, u"-- Soạn tay --"_s)}},
                                     [this](std::optional<qint64> v) {
                                         _templateId = v.value_or(0);
                                         _renderContent();
                                     });
    _template->setObjectName(u"ntfTemplate"_s);
    QWidget *templateField = formField(ntfText(u"dung_mau"_s, u"Dùng mẫu có sẵn"_s), _template);
    templateField->setMaximumWidth(420);
    column->addWidget(templateField);

    QVBoxLayout *hand = nullptr;
    _handWritten = ntfColumn(&hand, 10);
    _subject = new QLineEdit;
    _subject->setObjectName(u"ntfSubject"_s);
    hand->addWidget(formField(ntfText(u"tieu_de"_s, u"Tiêu đề"_s), _subject));
    _body = new QPlainTextEdit;
    _body->setObjectName(u"ntfBody"_s);
    // Tab moves on to the next field instead of putting a tab into the text.
    _body->setTabChangesFocus(true);
    const int line = _body->fontMetrics().lineSpacing();
    // Between six and ten lines of text plus 12 pixels: with a line spacing of 17 that is 114 to
    // 182 pixels.
    _body->setMinimumHeight(line * 6 + 12);
    _body->setMaximumHeight(line * 10 + 12);
    hand->addWidget(formField(ntfText(u"noi_dung_email"_s, u"Nội dung"_s), _body));
    // Only a hint: the page does not replace these marks itself, and _sendNow passes the subject
    // and body on as they were typed.
    hand->addWidget(wrappedLabel(
        ntfText(u"truong_merge"_s,
                u"Có thể dùng: {{contact.firstname}} {{contact.lastname}} {{contact.name}} "
                u"{{contact.email}} {{contact.phone}}"_s),
        AppColor::secondary, false, true));
    column->addWidget(_handWritten);

    auto *card = new WebCard(body, {.accent = AppColor::border});
    card->setObjectName(u"ntfContentCard"_s);
    return card;
}

QWidget *NotificationsPage::_sendBar()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Without the right to send the button stays disabled; the rest of the page works.
    std::function<void()> send;
    // Without the right `send` stays an empty function, and the runner is not given the button to
    // hold either.
    if (_canSend)
        send = [this] {
            _actions->run(
                [this] { return _send(); },
                {.savedWords = ntfText(u"co_the_da_gui"_s, u"Thông báo có thể đã được gửi."_s)});
        };
    _sendButton = new WebButton(ntfText(u"gui_thong_bao"_s, u"Gửi thông báo"_s), std::move(send),
                                {.icon = kNtfPaperPlane});
    _sendButton->setObjectName(u"ntf-send"_s);
    if (_canSend)
        _actions->hold(_sendButton);
    row->addWidget(_sendButton);
    _reach = new QLabel;
    _reach->setObjectName(u"ntfReach"_s);
    // The line carries values from the server's answer, so it is shown as plain text and not read
    // as markup.
    _reach->setTextFormat(Qt::PlainText);
    _reach->setStyleSheet(colorSheet(AppColor::secondary));
    row->addWidget(_reach);
    row->addStretch(1);
    return bar;
}

QWidget *NotificationsPage::_logCard()
{
    QLabel *title = wrappedLabel(ntfText(u"nhat_ky_gui"_s, u"Nhật ký gửi"_s), {}, true);
    title->setContentsMargins(16, 16, 16, 8);
    // The loader ignores the page number it is given: the log's items come from one call and
    // wholeList presents them as the complete list.
    _log = new ListFrame(
        [this](qint64) {
            return readAs<CrmPage>(_repo->notificationLog(),
                                   [](CrmPage page) { return wholeList(std::move(page.items)); });
        },
        [this](const ListPage &shown) { return _logTable(shown.rows); },
        {.card = WebCardOptions{.accent = AppColor::border, .padding = {}}, .above = title});
    _log->card()->setObjectName(u"ntfLogCard"_s);
    return _log;
}

// The state is set first, since both calls after it read _audience. The preview is needed because
// the same contacts can give another count under another audience.
void NotificationsPage::_setAudience(const QString &audience)
{
    _audience = audience;
    _renderAudience();
    _preview();
}

void NotificationsPage::_renderAudience()
{
    for (const auto &[value, radio] : _radios) {
        // Setting the marks from code must not be taken for a press, so the radio being set stays
        // silent.
        const QSignalBlocker block(radio);
        radio->setChecked(value == _audience);
    }
    _singleBox->setVisible(_audience == u"single");
    _companyBox->setVisible(_audience == u"company");
    _allBox->setVisible(_audience == u"all");
    _customBox->setVisible(_audience == u"custom");
    _renderChips();
}

// Rebuilds the chips of both the single contact and the picked list from _contact and _chosen. The
// chips hold no state of their own, so every change to those two has to be followed by a call
// here.
void NotificationsPage::_renderChips()
{
    // Old chips go later: this may run from a chip's own remove button.
    auto *singleRow = static_cast<QHBoxLayout *>(_singleChip->layout());
    emptyLayout(singleRow);
    if (_contact) {
        QWidget *chip = crmChip(CrmGlyph::addressBook, asStr(member(*_contact, "name")), [this] {
            _contact.reset();
            _renderChips();
            _preview();
        });
        chip->setObjectName(u"ntf-single-contact"_s);
        singleRow->addWidget(chip);
        singleRow->addStretch(1);
    }
    // A hidden widget takes no room in its layout, so no gap is left below the search field when
    // there is no chip.
    _singleChip->setVisible(_contact.has_value());

    QLayout *flow = _customChips->layout();
    emptyLayout(flow);
    for (const auto &[id, name] : _chosen) {
        // The handler keeps a copy of the id, because `id` refers to the entry in _chosen that the
        // handler removes.
        const qint64 contactId = id;
        QWidget *chip = crmChip(CrmGlyph::addressBook, name, [this, contactId] {
            _chosen.removeIf([contactId](const auto &c) { return c.first == contactId; });
            _renderChips();
            _preview();
        });
        chip->setObjectName(u"ntf-custom-"_s + QString::number(contactId));
        flow->addWidget(chip);
    }
    _customChips->setVisible(!_chosen.isEmpty());
}

// Rebuilds both drop-downs from the lookups while keeping what is chosen. Entries without a
// readable id are left out, since they could not be sent.
void NotificationsPage::_renderLookups()
{
    QList<std::pair<qint64, QString>> companies;
    QList<std::pair<qint64, QString>> templates{{0, ntfText(u"soan_tay"_s, u"-- Soạn tay --"_s)}};
    if (_lookups) {
        for (const json::object &c : leadMapList(member(*_lookups, "companies")))
            if (const std::optional<qint64> id = asInt(member(c, "id")))
                companies.append({*id, asStr(member(c, "name"))});
        for (const json::object &tpl : leadMapList(member(*_lookups, "templates"))) {
            const std::optional<qint64> id = asInt(member(tpl, "id"));
            if (!id)
                continue;
            QString label = asStr(member(tpl, "name"));
            // Marks templates whose tenant_id is exactly 0. A missing or unreadable one compares
            // unequal to 0 and gets no mark.
            if (asInt(member(tpl, "tenant_id")) == 0)
                label += u" (hệ thống)"_s;
            templates.append({*id, label});
        }
    }
    // The company list has no entry with id 0, so 0 has to become an empty choice. The template
    // list has one, so its id goes in unchanged.
    _company->rebuild(_companyId != 0 ? std::optional<qint64>(_companyId) : std::nullopt,
                      companies);
    _template->rebuild(_templateId, templates);
}

// Hiding the fields does not clear them: text typed before a template was chosen comes back with
// the hand-written entry.
void NotificationsPage::_renderContent()
{
    _handWritten->setVisible(_templateId == 0);
}

// Shows the state of the runner and of the last count, and is called whenever either changes.
void NotificationsPage::_renderSendBar()
{
    _sendButton->setBusy(_actions->busy(), ntfText(u"dang_gui"_s, u"Đang gửi…"_s));
    const json::value *withEmail =
        _previewAnswer ? _previewAnswer->if_contains("with_email") : nullptr;
    // The line appears only with a usable with_email. An answer of with_email 12 and count 15
    // reads "Sẽ gửi tới 12/15 khách hàng", with the queue note added when `queued` is true.
    if (withEmail && !withEmail->is_null()) {
        const TParams params{{u"with_email"_s, *withEmail},
                             {u"count"_s, member(*_previewAnswer, "count")}};
        QString line =
            ntfText(u"se_gui_toi"_s, u"Sẽ gửi tới {with_email}/{count} khách hàng"_s, params);
        const json::value &queued = member(*_previewAnswer, "queued");
        if (isJsonTrue(queued))
            line += ntfText(u"qua_hang_doi"_s, u" (qua hàng đợi)"_s);
        _reach->setText(line);
        _reach->show();
    } else {
        _reach->clear();
        _reach->hide();
    }
}

QWidget *NotificationsPage::_logTable(const QList<json::object> &log)
{
    QList<WebRow> rows;
    for (const json::object &r : log) {
        const QString status = asStr(member(r, "status"));
        WebRow row;
        row << WebCell(asStr(member(r, "to_email")));
        row << WebCell(asStr(member(r, "subject")));
        // Only "sent" is shown as a success; any other status, an empty one included, gets the
        // danger colour.
        row << WebCell::badge(status, status == u"sent" ? AppColor::success : AppColor::danger);
        row << WebCell(asStr(member(r, "created_at")));
        rows << row;
    }
    auto *table =
        new WebTable({{ntfText(u"email"_s, u"Email"_s), 4},
                      {ntfText(u"tieu_de"_s, u"Tiêu đề"_s), 4},
                      {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 2},
                      {ntfText(u"thoi_gian"_s, u"Thời gian"_s), 3}},
                     std::move(rows),
                     {.emptyText = ntfText(u"chua_co_email"_s, u"Chưa có email nào được gửi"_s)});
    table->setObjectName(u"ntfLogTable"_s);
    return table;
}

void NotificationsPage::_renderError()
{
    _errorLabel->setText(_error.value_or(QString()));
    _errorLabel->setVisible(_error.has_value());
}

// Keeps the whole object: the chip reads its name and audienceBody its id. A second pick replaces
// the first.
void NotificationsPage::_pickSingle(const json::object &contact)
{
    _contact = contact;
    _renderChips();
    _preview();
}

void NotificationsPage::_addCustom(const json::object &contact)
{
    // The list is sent by id: a suggestion without a readable one cannot join it.
    const std::optional<qint64> id = asInt(member(contact, "id"));
    if (!id)
        return;
    const QString name = asStr(member(contact, "name"));
    bool known = false;
    // Picking someone already on the list adds no second entry. The entry keeps its place and
    // takes the newer name.
    for (auto &[chosenId, chosenName] : _chosen)
        if (chosenId == *id) {
            chosenName = name;
            known = true;
        }
    if (!known)
        _chosen.append({*id, name});
    _renderChips();
    _preview();
}

// The rights are tested again here, although a button without the right has no action to start
// this.
QCoro::Task<> NotificationsPage::_send()
{
    if (!_canSend)
        co_return;
    auto alive = _life.watch();
    // Points into _previewAnswer, which a new preview resets. It must not be used after the wait
    // for the dialog, so the question is made complete before that.
    const json::value *withEmail =
        _previewAnswer ? _previewAnswer->if_contains("with_email") : nullptr;
    QString question;
    if (withEmail && !withEmail->is_null()) {
        // The question names those with an e-mail address, not all who match: for 12 of 15 it asks
        // about 12.
        const TParams params{{u"count"_s, *withEmail}};
        question = ntfText(u"xac_nhan_gui_n"_s, u"Xác nhận gửi thông báo tới {count} khách hàng?"_s,
                           params);
    } else {
        question = ntfText(u"xac_nhan_gui"_s, u"Xác nhận gửi thông báo?"_s);
    }
    const bool yes =
        co_await confirmDialog(this, ntfText(u"gui_thong_bao"_s, u"Gửi thông báo"_s), question);
    // The page may have been closed while the dialog was open, so a yes alone is not enough to go
    // on.
    if (yes && !alive.expired())
        co_await _sendNow();
}

// Builds the request only after the yes, from the fields as they are then. A failed call is not
// caught here: it passes through _send to the runner.
QCoro::Task<> NotificationsPage::_sendNow()
{
    auto alive = _life.watch();
    json::object body = audienceBody();
    // 0 goes out for a hand-written message. The subject and body are sent along even when a
    // template is chosen.
    body["template_id"] = _templateId;
    body["subject"] = toJson(_subject->text());
    body["body_html"] = toJson(_body->toPlainText());
    const json::object answer = co_await _repo->sendNotification(std::move(body));
    if (alive.expired())
        co_return;
    const QString message = asStr(member(answer, "message"));
    showSnack(this, message.isEmpty() ? ntfText(u"da_gui"_s, u"Đã gửi thông báo."_s) : message);
    // Awaited rather than started apart, so the task the runner holds ends only when the log has
    // loaded. Nothing after it touches the page.
    co_await _log->load();
}
