/*
 * Shows the CRM defaults and the lead statuses and sources from a single settings answer, and
 * writes changes back through the repository. The answer frame runs each load; its handler keeps
 * the JSON in _data and has _render() rebuild the three cards from it. Saving and deleting run
 * through one action runner, adding through a dialog, and each ends a successful write with a
 * reload, so the cards are not patched in place. The prefix field, the terms field and the chosen
 * currency belong to the page, not to the cards, and so survive these rebuilds.
 */
#include "modules/crm/settings/crm_settings_page.h"

#include "core/a11y/widget_accessible.h"
#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/list_parts.h"
#include "core/frames/save_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/color_utils.h"
#include "core/kit/elided_label.h"
#include "core/kit/empty_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/leads/lead_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Read once in the constructor into _canManage; the fields, the buttons and the guards in _add()
// and _save() follow that one value.
const QString kCrmSettingsManage = u"crm.settings.manage"_s;
constexpr QColor kCrmSettingsGrey = AppColor::secondary;
constexpr QColor kCrmSettingsNewStatus = argb(0xFF22C55E);

// Looks `key` up under this page's prefix, so "luu" is asked for as "admin.app.crm_settings.luu",
// with the Vietnamese wording as `fallback`.
QString csText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_settings."_s + key, fallback);
}

// Settles two things for a row: one that is not the tenant's own gets the system mark in
// csNameCell() and no button from _deleteButton().
bool csOwn(const json::object &row)
{
    const json::value &own = member(row, "own");
    return isJsonTrue(own);
}

// The colour swatch of a status: 22 by 16 with rounded corners.
class CrmStatusSwatch : public QWidget {
public:
    explicit CrmStatusSwatch(QColor color) : _color(color)
    {
        setFixedSize(22, 16);
        // The colour is only painted, so its hex text, such as "#22C55E", is what a screen reader
        // gets.
        setAccessibleName(color.name(QColor::HexRgb).toUpper());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Without this the painter's default pen would draw a dark outline around the swatch.
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawRoundedRect(rect(), 3, 3);
    }

private:
    QColor _color;
};

QWidget *csNameCell(const json::object &row)
{
    auto *cell = new QWidget;
    // The table gives a cell its whole column only when it asks to expand; at its size hint a
    // long name would find no room to be cut in.
    cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    const QString name = asStr(member(row, "name"));
    // The whole name, cut with an ellipsis only when the column is too narrow; the system mark
    // follows it.
    auto *label = new ElidedLabel(name);
    label->setObjectName(u"crmSettingsName"_s);
    // The cap lets the label shrink but not grow past its text: a name 80 pixels wide gets at most
    // 82, so the mark stands beside it and not at the far end of the column.
    label->setMaximumWidth(label->fontMetrics().horizontalAdvance(name) + 2);
    line->addWidget(label, 1);
    if (!csOwn(row)) {
        auto *mark = new QLabel(u'(' + csText(u"he_thong"_s, u"hệ thống"_s) + u')');
        mark->setObjectName(u"crmSettingsSystem"_s);
        mark->setFont(kitFont(11));
        mark->setStyleSheet(colorSheet(AppColor::secondary));
        line->addWidget(mark);
    }
    // Takes up the width the capped label leaves over, keeping name and mark at the left.
    line->addStretch(0);
    // The label may show a shortened name; the cell still announces all of it.
    cell->setAccessibleName(name);
    return cell;
}

// A new status (always in the same green) or source under the typed name.
QCoro::Task<> csCreate(CrmRepository *repo, QString name, bool status)
{
    json::object body;
    body["name"] = toJson(name);
    if (status) {
        // QColor::name() gives lower case, so "#22c55e" is sent as "#22C55E". Only a status
        // carries a colour; a source is sent with its name alone.
        body["color"] = toJson(kCrmSettingsNewStatus.name().toUpper());
        co_await repo->createLeadStatus(std::move(body));
    } else {
        co_await repo->createLeadSource(std::move(body));
    }
}

} // namespace

// Builds what outlives every answer: the two fields, the card holder and the frame. The fields
// must exist before the first load, whose answer writes into them. The right is read from the
// member _ctx, since the parameter has been moved from by then; this relies on _ctx being declared
// before _canManage.
CrmSettingsPage::CrmSettingsPage(ModuleContext ctx, QString key, CrmRepository &repo,
                                 QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _canManage(_ctx.can(kCrmSettingsManage)),
      // The lists are loaded again after a write that may have been done; what is typed into
      // the defaults stays.
      _actions(new ActionRunner(this, [this] { return _load(false); }))
{
    setObjectName(u"crmSettingsPage"_s);
    // A save that fails before its reload leaves the old button on screen, and its busy label is
    // taken back here. The pointer is null without the manage right, as no save button is built
    // then.
    connect(_actions, &ActionRunner::busyChanged, this, [this](bool busy) {
        if (!busy && _saveButton)
            _saveButton->setBusy(false);
    });
    _prefix = new QLineEdit(this);
    _prefix->setObjectName(u"crmSettingsPrefix"_s);
    _prefix->setPlaceholderText(u"INV"_s);
    _prefix->setEnabled(_canManage);
    // Hidden until _defaultsCard() places it in a form; as a direct child of the page it would
    // otherwise show at the top left corner, outside any layout.
    _prefix->hide();
    _terms = new QPlainTextEdit(this);
    _terms->setObjectName(u"crmSettingsTerms"_s);
    // Tab moves on to the next field instead of typing a tab into the terms.
    _terms->setTabChangesFocus(true);
    const int line = _terms->fontMetrics().lineSpacing();
    // Between three and five text lines plus 12 pixels: with a line spacing of 20 that is 72 to
    // 112 pixels.
    _terms->setMinimumHeight(line * 3 + 12);
    _terms->setMaximumHeight(line * 5 + 12);
    _terms->setEnabled(_canManage);
    _terms->hide();

    auto *content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(16, 16, 16, 20);
    _column->setSpacing(8);
    WebButton *reload = reloadButton([this] { runDetached(_load(true), {}, &_life); });
    reload->setObjectName(u"crmSettingsReload"_s);
    _column->addWidget(new PageHeader(csText(u"title"_s, u"Cài đặt CRM"_s), {reload}));
    // The cards stand in one holder, kept across answers, so that the two fields it lends them
    // outlive a failed load.
    _cards = new QWidget;
    auto *cards = new QVBoxLayout(_cards);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(8);
    _frame = new AnswerFrame(
        [this] {
            // Read as the load starts: an answer fills the fields as its own load asked.
            const bool fill = _fillFields;
            return answerShown(_repo->crmSettings(), [this, fill](const json::object &data) {
                // The first answer fills the fields even when its load asked to keep them, as they
                // hold nothing stored until then.
                if (fill || !_data) {
                    const json::value &settings = member(data, "settings");
                    _prefix->setText(asStr(member(settings, "invoice_prefix")));
                    _terms->setPlainText(asStr(member(settings, "invoice_terms")));
                    // A missing or unreadable currency becomes 0, the same value as the "not set"
                    // entry of the dropdown.
                    _currencyId = asInt(member(settings, "default_currency_id")).value_or(0);
                }
                // Has to be stored before _render(), because the card builders dereference _data
                // without checking it.
                _data = data;
                return _render();
            });
        },
        {.retry = false,
         .errorView = [](const QString &message) -> QWidget * { return errorText(message); },
         .spinnerView = [] { return loadingSpinnerRow(16); },
         .body = _cards});
    _column->addWidget(_frame);
    _column->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageScroll(content));
    // Started last, when the frame and the fields that the load works on are in place.
    runDetached(_load(true), {}, &_life);
}

CrmSettingsPage::~CrmSettingsPage()
{
    // Ends the lifetime while the members still stand, so a coroutine resumed later finds its
    // watch expired and leaves the page alone.
    _life.end();
}

QCoro::Task<> CrmSettingsPage::_load(bool fillFields)
{
    // The frame's load() takes no argument, so the choice travels in this member; it must be set
    // before the call, since the loader copies it as it starts.
    _fillFields = fillFields;
    return _frame->load();
}

// Replaces the cards with new ones drawn from _data and returns the holder for the frame to show.
// The order matters: fields out, old cards deleted, new cards in.
QWidget *CrmSettingsPage::_render()
{
    // The two fields live as long as the page; only the cards around them go.
    _prefix->setParent(this);
    _terms->setParent(this);
    _prefix->hide();
    _terms->hide();
    // The old button is about to be deleted with its card. Cleared here so that neither the
    // busyChanged handler nor _save() reaches a dead widget; _defaultsCard() sets it again if the
    // user may save.
    _saveButton = nullptr;
    auto *cards = static_cast<QVBoxLayout *>(_cards->layout());
    // Deletes the old cards with all their children, which is why both fields were moved back to
    // the page first.
    emptyLayout(cards, TakenWidgets::deleted);
    cards->addWidget(_defaultsCard());
    cards->addWidget(_statusesCard());
    cards->addWidget(_sourcesCard());
    return _cards;
}

// Lends the page's two fields to a new form and builds the currency dropdown and save button
// afresh. Needs a stored answer in _data.
QWidget *CrmSettingsPage::_defaultsCard()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(wrappedLabel(csText(u"mac_dinh_hoa_don"_s, u"Mặc định hóa đơn"_s), {}, true));
    // Undoes the hide() in _render(): a widget hidden explicitly stays hidden even when its new
    // parent is shown.
    _prefix->show();
    column->addWidget(formField(csText(u"mau_so"_s, u"Mẫu số hóa đơn (tiền tố)"_s), _prefix));
    _terms->show();
    column->addWidget(formField(csText(u"dieu_khoan"_s, u"Điều khoản hóa đơn"_s), _terms));

    QList<std::pair<qint64, QString>> entries;
    // Id 0 stands for no currency throughout the page: in the loaded value, in this entry and in
    // the body that _save() sends.
    entries.append({0, csText(u"khong_dat"_s, u"-- Không đặt --"_s)});
    for (const json::object &c : leadMapList(member(*_data, "currencies"))) {
        const std::optional<qint64> id = asInt(member(c, "id"));
        // An entry without a readable id could not be stored as a choice, so it is left out.
        if (!id)
            continue;
        const QString name = asStr(member(c, "name"));
        // The code comes first and the name only if there is one: "USD — US Dollar", or just
        // "USD".
        QString label = asStr(member(c, "code"));
        if (!name.isEmpty())
            label += u" — "_s + name;
        entries.append({*id, label});
    }
    // A stored currency the list lacks shows no entry; the page keeps it and sends it back.
    auto *currency = formDropdown<qint64>(
        _currencyId, entries, [this](std::optional<qint64> v) { _currencyId = v.value_or(0); });
    // The dropdown is new with every drawing, but the choice lives in _currencyId, so one not yet
    // saved survives the reload that follows an added status.
    currency->setObjectName(u"crmSettingsCurrency"_s);
    currency->setEnabled(_canManage);
    column->addWidget(formField(csText(u"tien_te_mac_dinh"_s, u"Tiền tệ mặc định"_s), currency));
    if (_canManage) {
        column->addSpacing(2);
        _saveButton = new WebButton(csText(u"luu"_s, u"Lưu cài đặt"_s),
                                    [this] { _actions->run([this] { return _save(); }); },
                                    {.icon = Glyph::floppyDisk});
        _saveButton->setObjectName(u"crmSettingsSave"_s);
        // Each drawing makes a new button, so each has to be handed to the runner again.
        _actions->hold(_saveButton);
        auto *row = new QHBoxLayout;
        row->addWidget(_saveButton);
        row->addStretch(1);
        column->addLayout(row);
    }
    auto *card = new WebCard(body, {.accent = AppColor::border});
    card->setObjectName(u"crmSettingsDefaults"_s);
    return card;
}

// The title row of the status and source cards; `status` decides which kind of entry its button
// adds, and `addName` is the button's object name. Without the manage right only the title is
// shown.
QWidget *CrmSettingsPage::_heading(const QString &title, const QString &addName, bool status)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    // Both list cards are built without padding so that their tables reach the edges; the heading
    // therefore brings its own margins.
    line->setContentsMargins(12, 12, 12, 8);
    line->addWidget(wrappedLabel(title, {}, true), 1);
    if (_canManage) {
        auto *add = new WebButton(t(u"admin.app.common.them"_s, u"Thêm"_s),
                                  [this, status] { runDetached(_add(status), {}, &_life); },
                                  {.icon = Glyph::plus, .color = AppColor::success});
        add->setObjectName(addName);
        // Its reload would overtake a running save or delete.
        _actions->hold(add);
        line->addWidget(add);
    }
    // Its "Thêm" says which list it adds to ("Thêm: Trạng thái"), as a card's buttons do.
    setAccessibleRowKey(row, title);
    return row;
}

// Returns null without the manage right, for a system row or for one without a readable id; the
// callers then put an empty cell in its place.
QWidget *CrmSettingsPage::_deleteButton(const json::object &row, bool status)
{
    const std::optional<qint64> id = asInt(member(row, "id"));
    if (!_canManage || !csOwn(row) || !id)
        return nullptr;
    // The click comes long after this call, so the lambda keeps the id and not the `row`
    // reference.
    const qint64 rowId = *id;
    WebButton *button = crmRowButton(
        Glyph::trash, AppColor::danger, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
        status ? u"deleteStatusButton"_s : u"deleteSourceButton"_s, [this, rowId, status] {
            _actions->run([this, rowId, status] { return _deleteRow(rowId, status); });
        });
    _actions->hold(button);
    // Every row's button has the same tooltip text, so the name is added to tell them apart, as in
    // "Xóa: Website".
    button->setAccessibleName(t(u"admin.app.common.xoa"_s, u"Xóa"_s) + u": "_s +
                              asStr(member(row, "name")));
    return button;
}

// Draws one row per status: swatch, name, default mark and delete button. Each row must supply
// four cells to match the four headers, hence the empty ones.
QWidget *CrmSettingsPage::_statusesCard()
{
    QList<WebRow> rows;
    for (const json::object &s : leadMapList(member(*_data, "statuses"))) {
        // Grey is handed over as the fallback for a status whose colour text does not read as a
        // colour.
        const QColor color = hexColorOr(asStr(member(s, "color")), kCrmSettingsGrey);
        WebRow row;
        row << WebCell::widget(new CrmStatusSwatch(color));
        row << WebCell::widget(csNameCell(s));
        if (readsAsOne(member(s, "is_default"))) {
            row << WebCell::icon(Glyph::check, AppColor::success,
                                 csText(u"mac_dinh"_s, u"Mặc định"_s), 16);
        } else {
            row << WebCell();
        }
        QWidget *del = _deleteButton(s, true);
        row << (del ? WebCell::widget(del) : WebCell());
        rows << row;
    }
    auto *table = new WebTable({{csText(u"mau"_s, u"Màu"_s), 1},
                                {csText(u"ten"_s, u"Tên"_s), 4},
                                {csText(u"mac_dinh"_s, u"Mặc định"_s), 2},
                                {{}, 2}},
                               std::move(rows),
                               {.emptyText = csText(u"khong_co"_s, u"Chưa có trạng thái nào"_s)});
    table->setObjectName(u"crmStatusesTable"_s);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_heading(csText(u"trang_thai_lead"_s, u"Trạng thái khách hàng tiềm năng"_s),
                               u"addStatusButton"_s, true));
    column->addWidget(table);
    auto *card = new WebCard(body, {.accent = AppColor::border, .padding = {}});
    card->setObjectName(u"crmSettingsStatuses"_s);
    return card;
}

// Built like the statuses card but with two columns, name and delete button. The `false` given to
// _deleteButton() and _heading() sends their actions to the source calls.
QWidget *CrmSettingsPage::_sourcesCard()
{
    QList<WebRow> rows;
    for (const json::object &s : leadMapList(member(*_data, "sources"))) {
        WebRow row;
        row << WebCell::widget(csNameCell(s));
        QWidget *del = _deleteButton(s, false);
        row << (del ? WebCell::widget(del) : WebCell());
        rows << row;
    }
    auto *table = new WebTable({{csText(u"ten"_s, u"Tên"_s), 5}, {{}, 2}}, std::move(rows),
                               {.emptyText = csText(u"khong_co_nguon"_s, u"Chưa có nguồn nào"_s)});
    table->setObjectName(u"crmSourcesTable"_s);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_heading(csText(u"nguon_lead"_s, u"Nguồn khách hàng tiềm năng"_s),
                               u"addSourceButton"_s, false));
    column->addWidget(table);
    auto *card = new WebCard(body, {.accent = AppColor::border, .padding = {}});
    card->setObjectName(u"crmSettingsSources"_s);
    return card;
}

// Asks for a name in a dialog, creates the status or source from there and then reloads the lists.
// It is started outside the action runner, which only holds the button that opens it.
QCoro::Task<> CrmSettingsPage::_add(bool status)
{
    if (!_canManage)
        co_return;
    // Taken before the first suspension: the page may be closed while the dialog is open, and
    // `this` must not be touched after that.
    auto alive = _life.watch();
    SaveDialog *dialog = nullptr;
    if (status) {
        dialog = new SaveDialog(csText(u"them_trang_thai"_s, u"Thêm trạng thái"_s), 400, window());
        dialog->setObjectName(u"addStatusDialog"_s);
    } else {
        dialog = new SaveDialog(csText(u"them_nguon"_s, u"Thêm nguồn"_s), 400, window());
        dialog->setObjectName(u"addSourceDialog"_s);
    }
    auto *name = new QLineEdit;
    name->setObjectName(u"crmSettingsNewName"_s);
    dialog->body()->addWidget(formField(status ? csText(u"ten_trang_thai"_s, u"Tên trạng thái"_s)
                                               : csText(u"ten_nguon"_s, u"Tên nguồn"_s),
                                        name));
    dialog->saveButton()->setLabel(t(u"admin.app.common.them"_s, u"Thêm"_s));
    name->setFocus();
    // The dialog belongs to the window, not to the page, so its save step captures the repository
    // and the field and leaves `this` out.
    CrmRepository *repo = _repo;
    // The name is read when the save runs, not now, and trimmed: "  Web  " is sent as "Web".
    dialog->setSave([repo, name, status] { return csCreate(repo, name->text().trimmed(), status); },
                    [dialog](const QString &m) { showSnack(dialog, m, {.error = true}); });
    dialog->setCreates();
    const DialogEnd added = co_await openSaveDialog(dialog);
    // An end that changed nothing on the server needs no reload. The expiry check has to come
    // before the notice and the reload, as both use the page.
    if (!added.changedServer() || alive.expired())
        co_return;
    // The server may count as changed without the end being a success; the lists are then read
    // again, but no success is announced.
    if (added)
        showSnack(this, csText(u"da_them"_s, u"Đã thêm."_s));
    // Keeps a prefix or terms text that was typed but not saved.
    co_await _load(false);
}

// Runs inside the action runner, so the save and the other deletes are held from the question
// until the reload has answered.
QCoro::Task<> CrmSettingsPage::_deleteRow(qint64 id, bool status)
{
    auto alive = _life.watch();
    const bool yes = co_await confirmDialog(this, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                                            csText(u"xoa_hoi"_s, u"Xóa mục này?"_s));
    // Checked again after every wait in this method, since the page can go during the question as
    // well as during the request.
    if (!yes || alive.expired())
        co_return;
    // If the call throws, the reload below is skipped and the exception goes to the runner that
    // started this.
    if (status)
        co_await _repo->deleteLeadStatus(id);
    else
        co_await _repo->deleteLeadSource(id);
    if (alive.expired())
        co_return;
    co_await _load(false);
}

QCoro::Task<> CrmSettingsPage::_save()
{
    if (!_canManage)
        co_return;
    auto alive = _life.watch();
    // The label goes back when the runner has answered.
    if (_saveButton)
        _saveButton->setBusy(true, csText(u"dang_luu"_s, u"Đang lưu…"_s));
    // All three defaults go out together, changed or not, with currency 0 when none is set.
    json::object body;
    body["invoice_prefix"] = toJson(_prefix->text());
    body["invoice_terms"] = toJson(_terms->toPlainText());
    body["default_currency_id"] = _currencyId;
    co_await _repo->saveCrmSettings(std::move(body));
    if (alive.expired())
        co_return;
    // The reload draws the button afresh, held until it has answered.
    showSnack(this, csText(u"da_luu"_s, u"Đã lưu cài đặt CRM."_s));
    // Fills the fields from the new answer, so they show what the server stored and not merely
    // what was typed.
    co_await _load(true);
}
