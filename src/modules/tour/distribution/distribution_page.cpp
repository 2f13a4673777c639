/*
 * Lists the partners' API keys and lets staff with the right create and revoke them. Loading the
 * list also brings the scopes the server offers, which the create dialog turns into tick boxes. A
 * newly made key comes back in the server's answer, is kept in members and is shown in a card
 * above the list. Revoking goes through the list's own question-and-delete step. Creating and
 * revoking share one ActionRunner, while opening the hub page does not use it.
 */
#include "modules/tour/distribution/distribution_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/question_dialog.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/tour/distribution/hub_page.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <boost/json/array.hpp>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Code points of the icons on the hub and revoke buttons. They lie in Unicode's private use area,
// so they have a meaning only in the icon font.
constexpr char32_t kDistributionHubGlyph = 0xF0E8;
constexpr char32_t kDistributionBanGlyph = 0xF05E;
constexpr int kDistributionDialogWidth = 420;

QString distText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_dist."_s + key, fallback);
}

QString distCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

QStringList distTexts(const json::array &list)
{
    QStringList texts;
    for (const json::value &v : list)
        texts << asStr(v);
    return texts;
}

// Size 0 leaves the system font's size as it is; QFont accepts no point size of 0 or less, hence
// the test.
QFont distMonospace(int pointSize = 0)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

// What the create dialog collected.
struct DistributionInput {
    QString partner;
    QString type = u"aggregator"_s;
    // Ticked scopes in the order they go out.
    QStringList selection{u"products:read"_s, u"availability:read"_s};
    // Held as typed text; it becomes a number when the body is built.
    QString rate = u"60"_s;
};

} // namespace

DistributionPage::DistributionPage(ModuleContext ctx, QString key, TourRepository &repo,
                                   QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    _gate = new ActionRunner(this, [this] { return _list->load(); });
    setObjectName(u"distributionPage"_s);
    _column = tourPageColumn(this);
    QList<QWidget *> actions;
    // Started detached and tied to the page's lifetime instead of through `_gate`, so opening the
    // hub does not wait for a running write.
    auto *hub = new WebButton(distText(u"hub"_s, u"Distribution Hub (kênh gọi ra)"_s),
                              [this] { runDetached(_openHub(), {}, &_life); },
                              {.icon = kDistributionHubGlyph, .color = AppColor::secondary});
    hub->setObjectName(u"openHubButton"_s);
    actions << hub;
    if (_ctx.can(u"tour.ota.manage"_s)) {
        auto *add = new WebButton(distText(u"them"_s, u"Thêm kết nối"_s),
                                  [this] { _gate->run([=, this] { return _createDialog(); }); },
                                  {.icon = Glyph::plus, .color = AppColor::success});
        add->setObjectName(u"addPartnerKeyButton"_s);
        actions << add;
    }
    _column->addWidget(new PageHeader(distText(u"title"_s, u"Phân phối"_s), actions));
    _list = new ListFrame(
        [this](qint64) {
            // The page number is ignored because the whole list comes in one answer. The answer
            // travels with the rows, so the loaded handler below can read the scopes from it.
            return readAs<json::object>(_repo->distribution(), [](json::object answer) {
                json::object data = tourAnswerData(answer);
                // Read before `data` moves into the page.
                QList<json::object> rows = asList(member(data, "items"));
                return wholeList(std::move(rows), std::move(data));
            });
        },
        [this](const ListPage &shown) { return _table(shown.rows); },
        {.card = WebCardOptions{.title = distText(u"ket_noi"_s, u"Kết nối OCTO Supplier API"_s)},
         .failuresInCard = true});
    // Each load replaces the scopes the create dialog offers. An answer without a scope array
    // clears them, and the dialog then shows just its default scopes.
    _list->setOnLoaded([this](const ListPage &shown) {
        const json::value &scopes = member(shown.answer, "scopes");
        _scopes = scopes.is_array() ? distTexts(scopes.as_array()) : QStringList();
    });
    // The revoke buttons are new after the table is rebuilt, so the names are handed over again
    // each time the list settles. The hub button is not named here and so is not held with them.
    connect(_list, &ListFrame::settled, this, [this] {
        holdTourButtons(_gate, this, {u"addPartnerKeyButton"_s, u"revokeKeyButton"_s});
    });
    _column->addWidget(_list);
    _column->addStretch(1);
    _list->reload();
}

DistributionPage::~DistributionPage()
{
    _life.end();
}

// Scopes come as an array or as a text holding one: the text ["products:read"] is parsed and gives
// one scope. A text that is no JSON, or JSON of another kind, gives an empty list.
QStringList DistributionPage::_scopeList(const json::value &value)
{
    if (value.is_array())
        return distTexts(value.as_array());
    const std::optional<json::value> decoded = parseJson(asStr(value).toUtf8());
    if (decoded && decoded->is_array())
        return distTexts(decoded->as_array());
    return {};
}

// A status other than active or suspended is shown as revoked, an unknown or empty one included.
WebCell DistributionPage::_statusBadge(const QString &status)
{
    if (status == u"active"_s)
        return WebCell::badge(distText(u"hoat_dong"_s, u"Đang hoạt động"_s), AppColor::success);
    if (status == u"suspended"_s)
        return WebCell::badge(distText(u"tam_dung"_s, u"Tạm dừng"_s), AppColor::warning);
    return WebCell::badge(distText(u"da_thu_hoi"_s, u"Đã thu hồi"_s), AppColor::danger);
}

// Drops the old card first, so at most one key card stands on the page. With no `_newKey` it just
// removes.
void DistributionPage::_showNewKey()
{
    dropTourWidgets({&_keyCard});
    if (_newKey) {
        _keyCard = _newKeyCard();
        // The position is looked up after the old card is gone. Inserting at the list's index
        // moves the list down and puts the card right above it.
        _column->insertWidget(_column->indexOf(_list), _keyCard);
    }
}

// Needs `_newKey` to be set, as the key label reads it without a test; `_showNewKey` checks that
// before calling.
QWidget *DistributionPage::_newKeyCard()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    QLabel *title = wrappedLabel(
        distText(u"key_moi"_s, u"API key cho"_s) + u" \""_s + _newKeyPartner + u'"', {}, true);
    title->setObjectName(u"newKeyTitle"_s);
    QLabel *warning =
        wrappedLabel(distText(u"key_moi_canh_bao"_s,
                              u"Chỉ hiện thị 1 lần — sao chép và gửi cho đối tác ngay bây giờ."_s),
                     AppColor::secondary, false, true);
    auto *line = new QHBoxLayout;
    auto *key = new QLabel(*_newKey);
    key->setObjectName(u"newKeyText"_s);
    // Otherwise QLabel would guess the format and could take a text that looks like markup for
    // rich text.
    key->setTextFormat(Qt::PlainText);
    key->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Must come after the interaction flags: QLabel sets the focus policy to click focus when text
    // is made selectable, and the key could then not be reached with Tab.
    key->setFocusPolicy(Qt::StrongFocus);
    key->setFont(distMonospace(16));
    key->setAccessibleName(title->text());
    key->setWordWrap(true);
    const QString copyTip = distText(u"sao_chep"_s, u"Sao chép"_s);
    WebButton *copy =
        tourRowButton(Glyph::copy, AppColor::primary, copyTip, u"copyNewKey"_s, [this] {
            // The click reads the member and not the text the card was built with, so it has to
            // test again that a key is there.
            if (_newKey)
                QGuiApplication::clipboard()->setText(*_newKey);
        });
    line->addWidget(key, 1);
    line->addWidget(copy);
    column->addWidget(title);
    column->addWidget(warning);
    column->addLayout(line);
    auto *card = new WebCard(content, {.accent = AppColor::warning});
    card->setObjectName(u"newKeyCard"_s);
    return card;
}

QWidget *DistributionPage::_table(const Rows &keys)
{
    const bool canManage = _ctx.can(u"tour.ota.manage"_s);
    QList<WebRow> rows;
    rows.reserve(keys.size());
    for (const json::object &k : keys) {
        auto *scopes = new QWidget;
        auto *flow = new FlowLayout(4, 4, scopes);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString &scope : _scopeList(member(k, "scopes"))) {
            auto *badge = new QLabel(scope);
            badge->setObjectName(u"scopeBadge"_s);
            badge->setTextFormat(Qt::PlainText);
            badge->setStyleSheet(u"QLabel { background: %1; color: %2;"
                                 " border: 1px solid %3; border-radius: 3px;"
                                 " padding: 1px 5px; }"_s.arg(AppColor::page.name(),
                                                              AppColor::frame.name(),
                                                              AppColor::border.name()));
            flow->addWidget(badge);
        }
        const QString status = asStr(member(k, "status"));
        WebCell action;
        // Revoking is offered for active keys with a readable id. Other rows keep the empty cell
        // made above, so the row still has as many cells as the table has columns.
        if (canManage && status == u"active"_s && rowId(k)) {
            auto *revoke = new WebButton(
                distText(u"thu_hoi"_s, u"Thu hồi"_s),
                [this, k] { _gate->run([=, this] { return _revoke(k); }); },
                {.icon = kDistributionBanGlyph, .color = AppColor::danger, .outlined = true});
            revoke->setObjectName(u"revokeKeyButton"_s);
            action = WebCell::widget(revoke);
        }
        const QString lastUsed = asStr(member(k, "last_used_at"));
        const QString prefix = asStr(member(k, "key_prefix"));
        WebRow row;
        row << tourOneLine(asStr(member(k, "partner_name")));
        row << WebCell::badge(asStr(member(k, "partner_type")), AppColor::secondary);
        auto *keyText = new QLabel(prefix + u"…"_s);
        keyText->setObjectName(u"keyPrefix"_s);
        // The server keeps the rest of the key: the prefix is all there is to show.
        keyText->setToolTip(prefix);
        keyText->setAccessibleName(prefix);
        keyText->setTextFormat(Qt::PlainText);
        keyText->setFont(distMonospace());
        row << WebCell::widget(keyText);
        row << WebCell::widget(scopes);
        row << _statusBadge(status);
        row << WebCell(lastUsed.isEmpty() ? u"—"_s : lastUsed);
        row << action;
        rows << row;
    }
    const QList<WebCol> cols{
        {distText(u"doi_tac"_s, u"Đối tác"_s), 2},
        {distText(u"loai"_s, u"Loại"_s), 1},
        {distText(u"key"_s, u"Key"_s), 1},
        {distText(u"quyen"_s, u"Quyền"_s), 2},
        {distCommon(u"trang_thai"_s, u"Trạng thái"_s), 1},
        {distText(u"dung_cuoi"_s, u"Dùng lần cuối"_s), 1},
        {{}, 1},
    };
    auto *table = new WebTable(cols, std::move(rows),
                               {.emptyText = distText(u"trong"_s, u"Chưa có kết nối nào."_s)});
    table->setObjectName(u"partnerKeysTable"_s);
    return table;
}

// Asks for the partner's data, sends it from inside the dialog, then shows the key and reloads the
// list. Input and answer live in shared pointers because the widget handlers, the save function
// and this coroutine use them and end at different times.
QCoro::Task<> DistributionPage::_createDialog()
{
    auto alive = _life.watch();
    auto input = std::make_shared<DistributionInput>();
    auto *dialog = new SavingDialog(this);
    dialog->setObjectName(u"partnerKeyDialog"_s);
    dialog->setWindowTitle(distText(u"them"_s, u"Thêm kết nối"_s));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *partner = new QLineEdit;
    partner->setObjectName(u"partnerName"_s);
    partner->setPlaceholderText(distText(u"vd_doi_tac"_s, u"vd: GetYourGuide..."_s));
    connect(partner, &QLineEdit::textChanged, partner,
            [input](const QString &v) { input->partner = v; });
    auto *type = formDropdown<QString>(
        input->type,
        {{u"aggregator"_s, u"Aggregator"_s},
         {u"ota"_s, u"OTA"_s},
         {u"reseller"_s, u"Reseller"_s},
         {u"b2b"_s, u"B2B"_s}},
        [input](std::optional<QString> v) { input->type = v.value_or(u"aggregator"_s); });
    type->setObjectName(u"partnerType"_s);
    column->addWidget(formField(distText(u"doi_tac"_s, u"Đối tác"_s) + u" *"_s, partner));
    column->addWidget(formField(distText(u"loai"_s, u"Loại"_s), type));
    auto *caption =
        wrappedLabel(distText(u"quyen"_s, u"Quyền"_s), AppColor::secondary, false, true);
    column->addWidget(caption);
    // Every scope the key will carry shows ticked, also a default the server does not offer.
    QStringList rowsShown;
    // If the server offers availability:read and bookings:write, the rows are products:read,
    // availability:read, bookings:write: the default that is not offered comes first, and the one
    // that is offered is not listed twice.
    for (const QString &scope : input->selection)
        if (!_scopes.contains(scope))
            rowsShown << scope;
    rowsShown << _scopes;
    QList<QWidget *> order{partner, type};
    for (const QString &scope : std::as_const(rowsShown)) {
        auto *box = new QCheckBox(scope);
        box->setObjectName(u"scope_"_s + scope);
        box->setChecked(input->selection.contains(scope));
        // Removing first keeps a scope from standing twice, and ticking puts it last: after
        // products:read is unticked and ticked again, the order sent is availability:read,
        // products:read.
        connect(box, &QCheckBox::toggled, box, [input, scope](bool on) {
            input->selection.removeAll(scope);
            if (on)
                input->selection << scope;
        });
        column->addWidget(box);
        order << box;
    }
    auto *rate = new QLineEdit(input->rate);
    rate->setObjectName(u"partnerRate"_s);
    rate->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(rate, &QLineEdit::textChanged, rate, [input](const QString &v) { input->rate = v; });
    column->addWidget(formField(distText(u"gioi_han"_s, u"Giới hạn request/phút"_s), rate));
    column->addStretch(1);
    auto *cancel = new WebButton(distCommon(u"huy"_s, u"Hủy"_s), [dialog] { dialog->reject(); },
                                 {.color = AppColor::secondary, .outlined = true});
    cancel->setObjectName(u"partnerKeyCancel"_s);
    auto *create = new WebButton(distText(u"tao"_s, u"Tạo kết nối"_s), [dialog] { dialog->save(); },
                                 {.color = AppColor::success});
    create->setObjectName(u"partnerKeyCreate"_s);
    layOutTourForm(dialog, content, kDistributionDialogWidth, 480, cancel, create);
    order << rate;
    // Links neighbours in pairs: partner to type, type to the first scope, and so on to the rate
    // field. It runs after the layout step because setTabOrder works only for widgets in the same
    // window.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));

    // The dialog sends the key itself: a blank partner or a refusal stays in it with its reason.
    TourRepository *repo = _repo;
    // Takes the server's answer from inside the save function to the code after the dialog has
    // closed; it stays empty if no answer was kept.
    auto created = std::make_shared<std::optional<json::object>>();
    dialog->setCreates();
    // A plain function that returns a task, not a coroutine: the body is complete before the
    // request is waited for, so later edits in the fields do not reach it.
    dialog->setSave([repo, input, partner, created]() -> QCoro::Task<> {
        // Spaces alone count as blank. The throw comes before anything is sent, with the focus
        // already back in the partner field.
        const QString name = input->partner.trimmed();
        if (name.isEmpty()) {
            partner->setFocus();
            throw ApiException(distText(u"nhap_doi_tac"_s, u"Vui lòng nhập tên đối tác."_s));
        }
        json::object body;
        body["partner_name"] = toJson(name);
        body["partner_type"] = toJson(input->type);
        json::array scopes;
        for (const QString &scope : std::as_const(input->selection))
            scopes.push_back(toJson(scope));
        body["scopes"] = std::move(scopes);
        body["rate_limit_per_min"] = tourWholeNumber(input->rate, 60);
        return keepAnswer(repo->createDistribution(std::move(body)), created);
    });
    const DialogEnd end = co_await openSavingDialog(dialog);
    // A page that is gone must not be touched any more, and a dialog that changed nothing on the
    // server needs no reload.
    if (alive.expired() || !end.changedServer())
        co_return;
    // A key that may have been made without a readable answer shows in the list, not here.
    if (end && *created) {
        const json::object data = tourAnswerData(**created);
        // Both members are set before `_showNewKey` runs, because the card it builds reads the key
        // and the partner's name from them.
        _newKey = asStr(member(data, "key"));
        _newKeyPartner = asStr(member(data, "partner_name"));
        _showNewKey();
    }
    co_await _list->load();
}

// Borrows the list's delete step and replaces its title and button texts; `remove` sends the
// request with the id it is given.
QCoro::Task<> DistributionPage::_revoke(json::object row)
{
    const QString question = distText(u"xac_nhan_thu_hoi"_s,
                                      u"Thu hồi kết nối này? Đối tác sẽ không gọi API được nữa."_s);
    ListDelete step{
        .question = question,
        .id = rowId(row),
        .remove = [this](qint64 id) { return withoutAnswer(_repo->revokeDistribution(id)); },
        .title = distCommon(u"xac_nhan"_s, u"Xác nhận"_s),
        .yes = distText(u"thu_hoi"_s, u"Thu hồi"_s),
        .no = distCommon(u"huy"_s, u"Hủy"_s)};
    co_await _list->deleteAfterQuestion(std::move(step));
}

// Hands on the repository this page points at but does not own, so the repository has to outlive
// the page.
QCoro::Task<> DistributionPage::_openHub()
{
    co_await pushPage(this, new HubPage(_ctx, *_repo));
}
