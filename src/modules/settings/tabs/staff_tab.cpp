/*
 * Lists the staff accounts and lets a user with the manage right add, edit, toggle and deactivate
 * them. _staffList loads the rows and _staffTable turns the page it is given into a table, whose
 * buttons lead back into the coroutines below. Toggling and deactivating run through
 * _staffActions, which also holds the row buttons and the add button, while the form is started on
 * its own with _start. After a toggle, or a form that changed something on the server, the list is
 * fetched again instead of being patched in place. Coroutines that go on using the page after an
 * await test the life watch first.
 */
#include "modules/settings/settings_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/frames/save_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/pms/pms_ui.h"
#include "modules/settings/settings_repository.h"
#include "modules/settings/settings_ui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kStaffToggleGlyph = 0xF07D; // arrows-up-down
constexpr char32_t kStaffBanGlyph = 0xF05E;    // ban

// The save of the staff dialog: refused here, before any request, when no role is chosen.
QCoro::Task<> staffSaveCall(SettingsRepository *repo, std::optional<qint64> id,
                            std::optional<qint64> role, QString name, QString email,
                            QString password)
{
    // Thrown inside the coroutine, so it reaches whoever awaits the task in the same way as a
    // failed request, and the dialog needs one error path for both. The check also has to come
    // before *role is read below, since reading an empty optional is undefined.
    if (!role)
        throw ApiException(settingsText(u"admin.app.settings.need_role"_s, u"Chọn vai trò."_s));
    json::object body;
    body["name"] = toJson(name);
    body["email"] = toJson(email);
    body["role_id"] = *role;
    // An empty field sends no password key at all, instead of an empty password. In the edit form
    // the hint under the field tells the user to leave it blank to keep the current one.
    if (!password.isEmpty())
        body["password"] = toJson(password);
    // The id alone decides between the two requests: present means update that account, absent
    // means create one.
    if (id)
        co_await repo->staffUpdate(*id, std::move(body));
    else
        co_await repo->staffCreate(std::move(body));
}

QCoro::Task<> staffToggleCall(SettingsRepository *repo, qint64 id)
{
    co_await repo->staffToggle(id);
}

} // namespace

bool SettingsPage::_canStaffManage() const
{
    return _ctx.can(u"core.staff.manage"_s);
}

QCoro::Task<> SettingsPage::_loadStaff()
{
    auto alive = _life.watch();
    co_await _staffList->load();
    // The rows stay in _staffList, so there is just the flag to set here. If the load throws, this
    // line is not reached and the tab does not count as loaded.
    if (!alive.expired())
        _loaded[u"staff"_s] = true;
}

QList<QWidget *> SettingsPage::_staffActionsRow()
{
    // Without the manage right there is no add button at all, not a disabled one, and _staffAdd is
    // left as it was.
    if (!_canStaffManage())
        return {};
    const QString addLabel = settingsText(u"admin.app.settings.add_staff"_s, u"Thêm nhân viên"_s);
    auto *add = new WebButton(addLabel, [this] { _start(_staffForm(std::nullopt)); },
                              {.icon = Glyph::plus, .outlined = true});
    add->setObjectName(u"staffAdd"_s);
    add->setAccessibleName(addLabel);
    // Begins disabled. The pointer kept in _staffAdd lets the page reach the button after this row
    // has been built.
    add->setEnabled(false);
    _staffActions->hold(add);
    _staffAdd = add;
    return {add};
}

QWidget *SettingsPage::_staffTable(const ListPage &shown)
{
    const bool can = _canStaffManage();
    QList<WebCol> cols{{settingsText(u"admin.app.common.ho_ten"_s, u"Họ tên"_s), 3},
                       {u"Email"_s, 3},
                       {settingsText(u"admin.app.settings.role"_s, u"Vai trò"_s), 2},
                       {settingsText(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 2}};
    // An extra column without a title for the row buttons. The same flag adds the matching cell to
    // the rows below, so header and rows agree: five columns with the right, four without.
    if (can)
        cols.append({QString(), 2});
    QList<WebRow> rows;
    for (const json::object &u : shown.rows) {
        WebRow row;
        row << WebCell(asStr(member(u, "name"))) << WebCell(asStr(member(u, "email")))
            << WebCell(asStr(member(u, "role_name")))
            << WebCell::widget(new StatusChip(asStr(member(u, "status"))));
        const std::optional<qint64> id = rowId(u);
        if (can) {
            auto *cell = new QWidget;
            auto *line = new QHBoxLayout(cell);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(4);
            // A row without a usable id offers nothing: it would address record 0.
            if (id) {
                const qint64 staffId = *id;
                // The handlers capture the row and the id by value, because the buttons live on
                // after this call while the shown page is just a reference. Edit and deactivate
                // need the whole row, for the form fields and for the name in the question; toggle
                // needs the id alone.
                QList<WebButton *> buttons{
                    settingsRowButton(Glyph::pen, AppColor::secondary,
                                      settingsText(u"admin.app.common.sua"_s, u"Sửa"_s),
                                      u"staffEdit"_s, true, [this, u] { _start(_staffForm(u)); }),
                    settingsRowButton(
                        kStaffToggleGlyph, AppColor::primary,
                        settingsText(u"admin.app.settings.toggle_status"_s, u"Đổi trạng thái"_s),
                        u"staffToggle"_s, true,
                        [this, staffId] {
                            _staffActions->run([this, staffId] { return _staffToggle(staffId); });
                        }),
                    settingsRowButton(
                        kStaffBanGlyph, AppColor::danger,
                        settingsText(u"admin.app.settings.deactivate"_s, u"Vô hiệu hóa"_s),
                        u"staffDelete"_s, true,
                        [this, u] { _staffActions->run([this, u] { return _staffDelete(u); }); })};
                for (WebButton *button : buttons) {
                    _staffActions->hold(button);
                    line->addWidget(button);
                }
            }
            // Keeps the buttons to the left. The cell is added even when the row has no id and so
            // no buttons, which keeps the number of cells equal to the number of columns.
            line->addStretch(1);
            row << WebCell::widget(cell);
        }
        rows << row;
    }
    auto *table = new WebTable(
        cols, std::move(rows),
        {.emptyText = settingsText(u"admin.app.settings.no_staff"_s, u"Chưa có nhân viên."_s)});
    table->setObjectName(u"staffTable"_s);
    return table;
}

QWidget *SettingsPage::_staffTab()
{
    return _listBody(_staffList);
}

// Opens the staff dialog and waits until it is closed. No user means a new account; otherwise the
// row supplies the first values and the id to update. The row is taken by value because the
// coroutine outlives the click that started it.
QCoro::Task<> SettingsPage::_staffForm(std::optional<Object> user)
{
    auto alive = _life.watch();
    const bool editing = user.has_value();
    const Object row = user.value_or(Object{});
    std::optional<qint64> id;
    if (editing) {
        id = rowId(row);
        if (!id)
            co_return; // a row without a usable id cannot be updated
    }
    auto *dialog = new SaveDialog(
        editing ? settingsText(u"admin.app.settings.edit_staff"_s, u"Sửa nhân viên"_s)
                : settingsText(u"admin.app.settings.add_staff"_s, u"Thêm nhân viên"_s),
        420, window());
    dialog->setObjectName(u"staffDialog"_s);
    auto *name = new QLineEdit(editing ? asStr(member(row, "name")) : QString());
    name->setObjectName(u"staffName"_s);
    auto *email = new QLineEdit(editing ? asStr(member(row, "email")) : QString());
    email->setObjectName(u"staffEmail"_s);
    auto *password = new QLineEdit;
    password->setObjectName(u"staffPassword"_s);
    password->setEchoMode(QLineEdit::Password);
    password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                  Qt::ImhNoPredictiveText);

    // Shared by the dropdown's callback, which writes the choice, and the save function, which
    // reads it. Both are kept by widgets beyond the line that creates them, so they hold the value
    // jointly. It stays empty for a new account until a role is picked, and staffSaveCall refuses
    // an empty one.
    auto role = std::make_shared<std::optional<qint64>>();
    if (editing)
        *role = asInt(member(row, "role_id"));
    FormDropdown<qint64>::Options roles;
    for (const json::object &r : _roleRows)
        roles.append({asInt(member(r, "id")).value_or(0), asStr(member(r, "name"))});
    auto *roleBox = formDropdown<qint64>(
        *role, std::move(roles), [role](std::optional<qint64> v) { *role = v; },
        {.emptyLabel = settingsText(u"admin.app.common.chon"_s, u"-- Chọn --"_s)});
    roleBox->setObjectName(u"staffRole"_s);

    QVBoxLayout *body = dialog->body();
    body->addWidget(formField(settingsText(u"admin.app.common.ho_ten"_s, u"Họ tên"_s), name,
                              {.required = true}));
    body->addWidget(formField(u"Email"_s, email, {.required = true}));
    body->addWidget(formField(settingsText(u"admin.app.common.mat_khau"_s, u"Mật khẩu"_s), password,
                              {.help = editing ? settingsText(u"admin.app.settings.pass_keep"_s,
                                                              u"Để trống nếu giữ nguyên"_s)
                                               : QString(),
                               .required = !editing}));
    body->addWidget(formField(settingsText(u"admin.app.settings.role"_s, u"Vai trò"_s), roleBox));

    dialog->setCreates(!editing);
    // The field texts and the role are read when the save runs, so a second try after an error
    // sends the corrected values. The save function captures the repository instead of the page,
    // and the error handler tests the life watch before it uses the page.
    dialog->setSave(
        [repo = _repo, id, role, name, email, password] {
            return staffSaveCall(repo, id, *role, name->text(), email->text(), password->text());
        },
        [this, life = _life.watch()](const QString &message) {
            if (!life.expired())
                _error(message);
        });
    // The end of the dialog answers two separate questions: whether the server was changed, and
    // whether the dialog ended in success. If the server changed but the end tests false, the list
    // is still reloaded, but no "saved" notice is shown. With no change on the server neither
    // happens.
    const DialogEnd end = co_await openSaveDialog(dialog);
    if (!end.changedServer() || alive.expired())
        co_return;
    // This is another await, so the life watch has to be tested again before the notice.
    co_await _reloadAfterChange(u"staff"_s);
    if (alive.expired() || !end)
        co_return;
    _notice(settingsText(u"admin.app.settings.staff_saved"_s, u"Đã lưu nhân viên."_s));
}

QCoro::Task<> SettingsPage::_staffToggle(qint64 id)
{
    auto alive = _life.watch();
    // A throw here skips both the notice and the reload, so a failed toggle is not reported as
    // done. The notice comes before the reload and therefore does not wait for the list.
    co_await staffToggleCall(_repo, id);
    if (alive.expired())
        co_return;
    _notice(settingsText(u"admin.app.settings.status_changed"_s, u"Đã đổi trạng thái."_s));
    co_await _staffList->load();
}

QCoro::Task<> SettingsPage::_staffDelete(Object user)
{
    TParams params;
    // Supplies the {name} placeholder of the confirm question, so the user sees which account is
    // about to be deactivated.
    params.append(qMakePair(u"name"_s, toJson(asStr(member(user, "name")))));
    // Named first: a braced temporary inside co_await is destroyed twice by this compiler.
    ListDelete step{
        .question = t(u"admin.app.settings.deactivate_confirm"_s, u"Vô hiệu hóa {name}?"_s, params),
        .id = rowId(user),
        .remove = [repo = _repo](qint64 id) { return settingsDone(repo->staffDelete(id)); },
        .done = settingsText(u"admin.app.settings.deactivated"_s, u"Đã vô hiệu hóa nhân viên."_s),
        .title = settingsText(u"admin.app.settings.deactivate"_s, u"Vô hiệu hóa"_s),
        .yes = settingsText(u"admin.app.common.xac_nhan"_s, u"Xác nhận"_s),
        .no = settingsText(u"admin.app.common.huy"_s, u"Hủy"_s)};
    co_await _staffList->deleteAfterQuestion(std::move(step));
}
