/*
 * Shows the token list and carries out its three writes: create, switch and delete. The rows live
 * in the shared _tokens, which fills on the first load and serves later ones; each write ends by
 * emptying it and loading again. Switch and delete go through the action runner, while creation
 * runs detached behind a form dialog. A new token's plain text travels from the request through a
 * shared slot to a one-time dialog, and the slot is then cleared. Every write looks at the page's
 * lifetime after waiting, before it touches the page again.
 */
#include "modules/apiadmin/api_admin_page.h"

#include "core/base/api_client.h"
#include "core/base/flag_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/frames/question_dialog.h"
#include "core/frames/save_dialog.h"
#include "core/frames/scrim_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/apiadmin/api_admin_repository.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kApiTokenPowerGlyph = 0xF011;
const QColor kApiTokenActive = AppColor::success;
const QColor kApiTokenInactive = AppColor::secondary;

// The list kept once answered, so that coming back to the tab asks nothing.
QCoro::Task<ListPage> apiTokenRows(ApiAdminRepository *repo,
                                   std::shared_ptr<std::optional<QList<json::object>>> kept)
{
    // Rows are stored only after a successful answer, so a failed load leaves this empty and the
    // next one asks again. To force a fresh request, empty it first, as _reloadTokens() does. The
    // shared pointer is held by value, so the store stays valid even if the page goes during the
    // wait.
    if (!kept->has_value())
        *kept = co_await repo->tokens();
    co_return wholeList(**kept);
}

// The task given to the save dialog returns no value, so the token is handed back through `out`.
// The caller shares ownership of that slot, which keeps it valid whichever side finishes first. If
// the request throws, the slot stays as it was.
QCoro::Task<> apiTokenCreate(ApiAdminRepository *repo, json::object body,
                             std::shared_ptr<std::optional<QString>> out)
{
    std::optional<QString> token = co_await repo->createToken(std::move(body));
    *out = std::move(token);
}

// The one-time dialog of a new token: a click beside the card does not close it, so the token
// is not lost to a stray click; "Sao chép" and Escape do. It deletes itself, and the token with
// it, once closed.
class ApiNewTokenDialog : public ScrimDialog {
public:
    ApiNewTokenDialog(const QString &token, QWidget *parent)
        : ScrimDialog(u"newTokenPanel"_s, 460, parent)
    {
        setObjectName(u"newTokenDialog"_s);
        setAttribute(Qt::WA_DeleteOnClose);
        const QString title = t(u"admin.app.apiadmin.token_created"_s, u"Token mới"_s);
        setAccessibleName(title);
        auto *column = new QVBoxLayout(panel());
        column->setContentsMargins(20, 20, 20, 16);
        column->setSpacing(12);
        column->addWidget(plainLabel(title, kitFont(18, QFont::Bold), panel()));
        column->addWidget(plainLabel(
            t(u"apiadmin.token_once"_s, u"Lưu token này ngay — sẽ không hiển thị lại."_s),
            kitFont(14), panel()));
        auto *plain = new QLabel(token, panel());
        plain->setObjectName(u"newTokenText"_s);
        // Shows the token character for character; QLabel's automatic format could take some texts
        // for markup.
        plain->setTextFormat(Qt::PlainText);
        plain->setWordWrap(true);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(12);
        plain->setFont(mono);
        plain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Set after the interaction flags, because QLabel changes its own focus policy when they
        // change. StrongFocus lets Tab reach the text, which selecting by keyboard needs.
        plain->setFocusPolicy(Qt::StrongFocus);
        plain->setAccessibleDescription(t(u"admin.app.apiadmin.col_token"_s, u"Token"_s));
        column->addWidget(plain);
        const QString copyLabel = t(u"admin.app.common.sao_chep"_s, u"Sao chép"_s);
        auto *copy = new WebButton(copyLabel,
                                   [this, plain] {
                                       // The text is copied before accept(), which closes the
                                       // dialog and with it deletes the label it is read from.
                                       QGuiApplication::clipboard()->setText(plain->text());
                                       accept();
                                   },
                                   {.icon = Glyph::copy});
        copy->setObjectName(u"copyTokenButton"_s);
        copy->setAccessibleName(copyLabel);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(copy);
        column->addLayout(buttons);
        // Puts the keyboard on the copy button from the start, so a key press can copy without
        // moving through the dialog first.
        copy->setFocus();
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The press position is in the dialog's coordinates, and so is the geometry of the panel
        // as its direct child, so the two can be compared as they are.
        const bool beside = !panel()->geometry().contains(event->position().toPoint());
        // A press beside the card is accepted and dropped here. The mouse's back button is dropped
        // too, even over the card.
        if (beside || event->button() == Qt::BackButton) {
            event->accept();
            return;
        }
        // Calls QDialog's handler by name and so passes over any press handling in ScrimDialog.
        QDialog::mousePressEvent(event);
    }
};

} // namespace

QWidget *ApiAdminPage::_tokensTab()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);

    // The right is read when the tab is built; a later change to it shows once the tab is built
    // again.
    if (_ctx.can(u"api.tokens.create"_s)) {
        const QString addLabel = t(u"admin.app.apiadmin.add_token"_s, u"Tạo token"_s);
        auto *add = new WebButton(addLabel, [this] { runDetached(_showTokenForm(), {}, &_life); },
                                  {.icon = Glyph::plus});
        add->setObjectName(u"addTokenButton"_s);
        add->setAccessibleName(addLabel);
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(add);
        column->addLayout(row);
    }
    // The loader captures the repository and the shared store rather than the page, and ignores
    // the page number because the whole list comes in one answer. The table builder does use the
    // page, for its rights and its row actions.
    _tokenList =
        new ListFrame([repo = _repo, kept = _tokens](qint64) { return apiTokenRows(repo, kept); },
                      [this](const ListPage &shown) { return _tokensTable(shown.rows); },
                      {.card = WebCardOptions{.accent = AppColor::primary}});
    column->addWidget(_tokenList);
    column->addStretch(1);
    // Goes through apiTokenRows(), so a tab built again with rows still kept draws them without a
    // request.
    _tokenList->reload();
    return pageScroll(content);
}

QWidget *ApiAdminPage::_tokensTable(const Rows &tokens)
{
    const bool canCreate = _ctx.can(u"api.tokens.create"_s);
    const bool canDelete = _ctx.can(u"api.tokens.delete"_s);
    QList<WebRow> rows;
    rows.reserve(tokens.size());
    for (const json::object &r : tokens) {
        // A row without a readable id is still listed but gets no buttons, as a write needs the id
        // to name its token.
        const bool usable = rowId(r).has_value();
        auto *actions = new QWidget;
        auto *line = new QHBoxLayout(actions);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        // One switch or delete at a time: two quick presses would switch the token twice.
        if (canCreate && usable) {
            // Switching goes with the create right, there being no right of its own for it here.
            // The handler keeps a copy of the row, because the list passed to this method may be
            // gone when the button is pressed.
            WebButton *toggle =
                listRowButton(kApiTokenPowerGlyph, AppColor::warning,
                              t(u"admin.app.apiadmin.toggle"_s, u"Bật/Tắt"_s), u"toggleToken"_s,
                              [this, r] { _actions->run([this, r] { return _toggleToken(r); }); });
            _actions->hold(toggle);
            line->addWidget(toggle);
        }
        if (canDelete && usable) {
            // Same pattern as the switch, under the delete right. Its question is asked inside the
            // action, so the runner counts the action as running while the question is open.
            WebButton *remove =
                listRowButton(Glyph::trash, AppColor::danger,
                              t(u"admin.app.common.xoa"_s, u"Xóa"_s), u"deleteToken"_s,
                              [this, r] { _actions->run([this, r] { return _deleteToken(r); }); });
            _actions->hold(remove);
            line->addWidget(remove);
        }
        line->addStretch(1);
        // Decides the badge alone; the switch button is offered for active and inactive tokens
        // alike.
        const bool active = trueOrNumberOne(member(r, "is_active"));
        auto *masked = new QLabel(asStr(member(r, "masked_token")));
        masked->setObjectName(u"maskedToken"_s);
        masked->setTextFormat(Qt::PlainText);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(12);
        masked->setFont(mono);
        masked->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // The cells follow the order of `cols` below, seven in each row; a cell added here needs
        // its column at the same place there.
        WebRow row;
        row << WebCell(asStr(member(r, "name")));
        row << WebCell::widget(masked);
        row << WebCell(asStr(member(r, "abilities")));
        row << WebCell(asStr(member(r, "last_used_at")));
        row << WebCell(asStr(member(r, "expires_at")));
        row << (active ? WebCell::badge(t(u"admin.app.apiadmin.active"_s, u"Hoạt động"_s),
                                        kApiTokenActive)
                       : WebCell::badge(t(u"admin.app.apiadmin.inactive"_s, u"Tắt"_s),
                                        kApiTokenInactive));
        // Added even when it holds no button, so that every row keeps the same number of cells.
        row << WebCell::widget(actions);
        rows << row;
    }
    const QList<WebCol> cols{
        {t(u"admin.app.apiadmin.col_name"_s, u"Tên"_s), 2},
        {t(u"admin.app.apiadmin.col_token"_s, u"Token"_s), 2},
        {t(u"admin.app.apiadmin.col_abilities"_s, u"Quyền"_s), 2},
        {t(u"admin.app.apiadmin.col_last_used"_s, u"Dùng lần cuối"_s), 2},
        {t(u"admin.app.apiadmin.col_expires"_s, u"Hết hạn"_s), 1},
        {t(u"admin.app.apiadmin.col_status"_s, u"Trạng thái"_s), 1},
        {t(u"admin.app.apiadmin.col_actions"_s, u"Thao tác"_s), 2},
    };
    auto *table =
        new WebTable(cols, std::move(rows),
                     {.emptyText = t(u"admin.app.apiadmin.no_tokens"_s, u"Chưa có token nào."_s)});
    table->setObjectName(u"tokensTable"_s);
    return table;
}

QCoro::Task<> ApiAdminPage::_reloadTokens()
{
    // Must come before the load, which would otherwise be served from the kept rows and miss the
    // write.
    _tokens->reset();
    // Without a list on screen, emptying the store is enough: the next list built will find it
    // empty and ask the server.
    if (_tokenList)
        co_await _tokenList->load();
}

QCoro::Task<> ApiAdminPage::_showTokenForm()
{
    // Taken before the dialog opens, since the page can be destroyed while the user is still
    // typing.
    auto alive = _life.watch();
    auto *dialog =
        new SaveDialog(t(u"admin.app.apiadmin.add_token"_s, u"Tạo token"_s), 440, window());
    dialog->setObjectName(u"tokenForm"_s);
    auto *name = new QLineEdit;
    name->setObjectName(u"tokenName"_s);
    auto *abilities = new QLineEdit;
    abilities->setObjectName(u"tokenAbilities"_s);
    auto *expires = new QLineEdit;
    expires->setObjectName(u"tokenExpires"_s);
    dialog->body()->addWidget(
        formField(t(u"admin.app.apiadmin.col_name"_s, u"Tên"_s), name, {.required = true}));
    dialog->body()->addWidget(formField(
        t(u"admin.app.apiadmin.col_abilities"_s, u"Quyền"_s), abilities,
        {.help = t(u"apiadmin.abilities_hint"_s, u"vd: read,write — để trống = tất cả"_s)}));
    dialog->body()->addWidget(formField(t(u"admin.app.apiadmin.col_expires"_s, u"Hết hạn"_s),
                                        expires, {.help = u"YYYY-MM-DD"_s}));
    // Shared by the save callback and this method: the request fills it, and it is read after the
    // dialog has ended.
    auto created = std::make_shared<std::optional<QString>>();
    dialog->setCreates();
    // This lambda is a plain function, not a coroutine. It reads the fields at once and hands a
    // finished body to apiTokenCreate(), so the request does not depend on the input widgets after
    // that.
    dialog->setSave(
        [repo = _repo, name, abilities, expires, created] {
            json::object body;
            // Outer spaces are cut off. Blank fields are sent as well rather than left out, and
            // the expiry goes as typed, with no check of its format here.
            body["name"] = toJson(name->text().trimmed());
            body["abilities"] = toJson(abilities->text().trimmed());
            body["expires_at"] = toJson(expires->text().trimmed());
            return apiTokenCreate(repo, std::move(body), created);
        },
        [this, life = _life.watch()](const QString &message) {
            // The message may arrive when the page is gone, and _toast() is a member, so the
            // lifetime is tested before it is called.
            if (!life.expired())
                _toast(message);
        });
    const DialogEnd saved = co_await openSaveDialog(dialog);
    // A form that ended without a change on the server needs no reload, and a page that is gone
    // must not be touched. The page test comes after the wait because it can change during it.
    if (!saved.changedServer() || alive.expired())
        co_return;
    // Shown at once, before the list comes back; after this the page keeps no copy.
    if (created->has_value())
        _showNewToken(**created);
    // Empties the optional itself, not just this pointer to it, so the token is gone for the save
    // callback too, which holds the same slot.
    created->reset();
    co_await _reloadTokens();
}

void ApiAdminPage::_showNewToken(const QString &token)
{
    // Parented to the window rather than the page. open() returns without waiting for the user, so
    // the list can reload while the token is still shown.
    auto *dialog = new ApiNewTokenDialog(token, window());
    dialog->open();
}

QCoro::Task<> ApiAdminPage::_toggleToken(Object row)
{
    auto alive = _life.watch();
    // A failure is the runner's to tell; after a lost answer it reloads the list.
    co_await _repo->toggleToken(rowId(row).value_or(0));
    // The task may resume after the page is destroyed, and _reloadTokens() reads its members.
    if (alive.expired())
        co_return;
    co_await _reloadTokens();
}

QCoro::Task<> ApiAdminPage::_deleteToken(Object row)
{
    auto alive = _life.watch();
    QString title = t(u"admin.app.apiadmin.delete_token"_s, u"Xóa token"_s);
    QString text = t(u"apiadmin.delete_confirm"_s,
                     u"Xóa token này? Các tích hợp đang dùng nó sẽ ngừng hoạt động."_s);
    QString yesLabel = t(u"admin.app.common.xoa"_s, u"Xóa"_s);
    QString noLabel = t(u"admin.app.common.huy"_s, u"Hủy"_s);
    const bool yes = co_await askYesNo(this, std::move(title), std::move(text), std::move(yesLabel),
                                       std::move(noLabel));
    // Both are tested after the question: a refusal sends nothing, and if the page went while it
    // was open, _repo may not be read through it.
    if (!yes || alive.expired())
        co_return;
    // A failure is the runner's to tell; after a lost answer it reloads the list.
    co_await _repo->deleteToken(rowId(row).value_or(0));
    // Tested a second time because the request is another wait in which the page can go.
    if (alive.expired())
        co_return;
    co_await _reloadTokens();
}
