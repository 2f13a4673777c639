/*
 * Shows one lead as a column of cards and runs the actions a user may take on it. render() builds
 * the cards anew from the loaded answer, and their buttons start coroutines through _act. Most of
 * these send a request by _run or from a dialog by _runInDialog; _done then marks the change and
 * loads the lead again, so the cards follow the server and are not patched in place. _noteKept
 * carries unsent note text across a rebuild, and _lookups keeps the choices once fetched.
 * Coroutines that go on using the page after a wait first check the watch taken from _life, since
 * the page may have closed meanwhile.
 */
#include "modules/crm/leads/lead_detail_page.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/literal_caption.h"
#include "core/desktop/notices.h"
#include "core/desktop/request_notice.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/scrim_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/choice_chip.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/leads/lead_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString leadPageText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.pipeline_leads."_s + key, fallback, params);
}

// A question naming the lead: "{name}" becomes its name.
QString leadNamed(const QString &key, const QString &fallback, const QString &name)
{
    TParams params;
    params.append({u"name"_s, toJson(name)});
    return leadPageText(key, fallback, params);
}

// A line of the information card: the bold label in a 150 column, the value or "-".
QWidget *leadKv(const QString &label, const QString &value)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(8);
    QLabel *name = plainTextLabel(label);
    name->setObjectName(u"leadKvLabel"_s);
    name->setFont(kitFont(14, QFont::Bold));
    name->setFixedWidth(150);
    // Top alignment keeps the label level with the first line of a value that wraps over several.
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(name);
    QLabel *text = plainTextLabel(value.isEmpty() ? u"-"_s : value);
    text->setObjectName(u"leadKvValue"_s);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text, 1);
    return line;
}

// Cuts a timestamp to its minutes: "2025-03-07 09:05:33" becomes "2025-03-07 09:05". A text of 16
// characters or fewer stays as it is.
QString leadCut16(const json::value &v)
{
    const QString s = asStr(v);
    return s.size() > 16 ? s.left(16) : s;
}

// The size of a file in whole kilobytes, rounded.
QString leadFileKb(const json::value &v)
{
    // The size may come as a number or as numeric text; anything else counts as 0. 1536 bytes give
    // 1.5 and so "2", while 500 bytes give 0.49 and so "0".
    double bytes = 0;
    if (v.is_number()) {
        bytes = v.to_number<double>();
    } else if (v.is_string()) {
        bool ok = false;
        bytes = asStr(v).trimmed().toDouble(&ok);
        if (!ok)
            bytes = 0;
    }
    // Text such as "inf" or "nan" parses as a double, and llround has no defined result for those
    // values.
    if (!std::isfinite(bytes))
        bytes = 0;
    return QString::number(qint64(std::llround(bytes / 1024.0)));
}

// "Đánh dấu thua": one reason field (Enter makes a new line in it); "Đồng ý" runs the dialog's
// save with the trimmed reason.
class LostDialog : public ScrimDialog {
public:
    explicit LostDialog(QWidget *parent) : ScrimDialog(u"lostPanel"_s, 468, parent)
    {
        setObjectName(u"lostDialog"_s);
        const QString title = leadPageText(u"danh_dau_thua"_s, u"Đánh dấu thua"_s);
        setWindowTitle(title);
        setAccessibleName(title);
        QFrame *card = panel();
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(24, 22, 24, 18);
        column->setSpacing(10);
        column->addWidget(plainLabel(title, kitFont(18, QFont::Medium), card));
        const QString label = leadPageText(u"ly_do_thua"_s, u"Lý do thua"_s);
        column->addWidget(plainLabel(label, kitFont(13, QFont::Bold), card));
        _field = new QPlainTextEdit(card);
        _field->setObjectName(u"lostReason"_s);
        _field->setAccessibleName(label);
        // Tab moves on to the buttons instead of entering a tab character, so the keyboard can
        // leave the field.
        _field->setTabChangesFocus(true);
        _field->setFixedWidth(420);
        const int line = _field->fontMetrics().lineSpacing();
        // The field is between two and four text lines high, with 14 added for the space around
        // them: a line spacing of 20 gives 54 to 94.
        _field->setMinimumHeight(line * 2 + 14);
        _field->setMaximumHeight(line * 4 + 14);
        column->addWidget(_field);

        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        QPushButton *cancel = textButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), card);
        cancel->setObjectName(u"lostCancel"_s);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(cancel);
        // The dialog does not know the request: save() runs what the page passed to setSave, which
        // reads reason() back from here.
        auto *ok = new WebButton(t(u"admin.app.common.yes"_s, u"Đồng ý"_s), [this] { save(); });
        ok->setObjectName(u"lostOk"_s);
        buttons->addWidget(ok);
        column->addLayout(buttons);
        setAnswerButtons(ok, cancel);
        _field->setFocus();
    }

    // Read when the request is built, so it is the text at that moment. An empty or blank field
    // gives an empty reason.
    QString reason() const { return _field->toPlainText().trimmed(); }

private:
    QPlainTextEdit *_field = nullptr;
};

// "Phân công cho": one entry per staff member, the current one checked in green; a pick runs
// the dialog's save with it.
class StaffChoiceDialog : public ScrimDialog {
public:
    StaffChoiceDialog(const QList<json::object> &staff, qint64 current, QWidget *parent)
        : ScrimDialog(u"staffChoicePanel"_s, 360, parent)
    {
        setObjectName(u"staffChoiceDialog"_s);
        const QString title = leadPageText(u"phan_cong_cho"_s, u"Phân công cho"_s);
        setWindowTitle(title);
        setAccessibleName(title);
        QFrame *card = panel();
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(16, 18, 16, 12);
        column->setSpacing(2);
        column->addWidget(plainLabel(title, kitFont(18, QFont::Medium), card));
        for (const json::object &s : staff) {
            // An entry whose id cannot be read is never marked as current, and picking it leaves
            // chosen() at 0.
            const std::optional<qint64> id = asInt(member(s, "id"));
            auto *entry = new QPushButton(literalCaption(asStr(member(s, "name"))), card);
            entry->setAccessibleName(asStr(member(s, "name")));
            entry->setObjectName(u"staffChoice-"_s + asStr(member(s, "id")));
            entry->setFlat(true);
            entry->setCursor(Qt::PointingHandCursor);
            entry->setStyleSheet(u"QPushButton { text-align: left; padding: 8px; }"_s);
            if (id && *id == current) {
                entry->setIcon(faIcon(Glyph::check, AppColor::success));
                entry->setProperty("current", true);
            }
            connect(entry, &QPushButton::clicked, this, [this, id] {
                // A second click during a save would otherwise replace _chosen while the first
                // pick is still being sent.
                if (saving())
                    return;
                // Must be set before save(), because the function the page gave to setSave reads
                // chosen() to decide what to send.
                _chosen = id.value_or(0);
                save();
            });
            column->addWidget(entry);
        }
        // A pick is the answer: Enter presses the focused entry.
        setAnswerButtons(nullptr, nullptr, Dropping::silent);
    }

    qint64 chosen() const { return _chosen; }

private:
    qint64 _chosen = 0;
};

} // namespace

LeadDetailPage::LeadDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 leadId,
                               QWidget *parent)
    : CrmDetailPage(leadPageText(u"lead"_s, u"Lead"_s), repo, std::move(ctx), parent),
      _leadId(leadId)
{
    setObjectName(u"leadDetailPage"_s);
    // Loading starts in this constructor's body, when _leadId is set and virtual calls already
    // reach this class. From the base constructor they would not find the fetch() and render()
    // below.
    start(load());
}

LeadDetailPage::~LeadDetailPage()
{
    // Ends the life while the members still exist, so that a coroutine resumed later finds its
    // watch expired and leaves the page alone.
    _life.end();
}

QCoro::Task<json::object> LeadDetailPage::fetch()
{
    return repo().lead(_leadId);
}

// Just the exact text "open" counts. With any other status the stage card offers reopening, and
// the stage chips cannot be picked.
bool LeadDetailPage::_open() const
{
    return asStr(member(_lead(), "status")) == u"open";
}

// One linked record is enough: a contact id of 12 with no company id counts as converted. A
// missing or zero id counts as no link.
bool LeadDetailPage::_converted() const
{
    const json::object lead = _lead();
    return asInt(member(lead, "crm_contact_id")).value_or(0) > 0 ||
           asInt(member(lead, "crm_company_id")).value_or(0) > 0;
}

bool LeadDetailPage::_mayEdit() const
{
    return ctx().can(u"pipeline.leads.edit"_s);
}

// Converting creates a company and a contact besides changing the lead, so all three permissions
// are required.
bool LeadDetailPage::_mayConvert() const
{
    return _mayEdit() && ctx().can(u"crm.companies.create"_s) &&
           ctx().can(u"crm.contacts.create"_s);
}

void LeadDetailPage::render()
{
    // Takes over what the user has typed before the cards are replaced; _notesCard() puts it into
    // the new field. It has to come before that call, which resets _note.
    if (_note)
        _noteKept = _note->toPlainText();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(_header());
    column->addWidget(_stageCard());
    column->addWidget(_infoCard());
    column->addWidget(_notesCard());
    column->addWidget(_activityCard());
    // The files card has no text for an empty list, so it is left out altogether when there are no
    // files.
    if (!leadMapList(member(answer(), "files")).isEmpty())
        column->addWidget(_filesCard());
    showBody(content);
}

bool LeadDetailPage::busy() const
{
    return actionRunning();
}

QWidget *LeadDetailPage::_header()
{
    const json::object lead = _lead();
    // Without the permission the function stays empty, and that is how crmDetailHeader learns that
    // the action is not offered.
    std::function<void()> edit;
    if (_mayEdit())
        edit = [this] { _act([this] { return _edit(); }); };
    std::function<void()> remove;
    if (ctx().can(u"pipeline.leads.delete"_s))
        remove = [this] { _act([this] { return _delete(); }); };
    QList<QWidget *> badges{leadStatusBadge(asStr(member(lead, "status")))};
    QWidget *header = crmDetailHeader(asStr(member(lead, "name")), u"leadName"_s, badges,
                                      std::move(edit), std::move(remove));
    // crmDetailHeader creates these buttons itself, so they are found again by object name.
    // Renaming them there would make findChild return null here.
    for (const QString &name : {u"editButton"_s, u"deleteButton"_s})
        _runnerButton(header->findChild<QWidget *>(name));
    return header;
}

// An open lead can be won or lost, a closed one just reopened, and both need the edit permission.
// The stage bar itself is shown without it.
QWidget *LeadDetailPage::_stageCard()
{
    QList<QWidget *> actions;
    if (_mayEdit()) {
        if (_open()) {
            auto *won = new WebButton(leadPageText(u"thang"_s, u"Thắng"_s),
                                      [this] { _act([this] { return _won(); }); },
                                      {.color = AppColor::success});
            won->setObjectName(u"wonButton"_s);
            auto *lost = new WebButton(leadPageText(u"thua"_s, u"Thua"_s),
                                       [this] { _act([this] { return _lost(); }); },
                                       {.color = AppColor::danger, .outlined = true});
            lost->setObjectName(u"lostButton"_s);
            actions << _runnerButton(won) << _runnerButton(lost);
        } else {
            auto *reopen = new WebButton(leadPageText(u"mo_lai"_s, u"Mở lại"_s),
                                         [this] { _act([this] { return _reopen(); }); },
                                         {.color = AppColor::info, .outlined = true});
            reopen->setObjectName(u"reopenButton"_s);
            actions << _runnerButton(reopen);
        }
    }
    return new WebCard(_stageBar(),
                       {.title = leadPageText(u"giai_doan"_s, u"Giai đoạn"_s), .actions = actions});
}

QWidget *LeadDetailPage::_stageBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(u"stageBar"_s);
    auto *flow = new FlowLayout(6, 6, bar);
    flow->setContentsMargins(0, 0, 0, 0);
    const std::optional<qint64> current = asInt(member(_lead(), "stage_id"));
    // Stages can be changed only while the lead is open; a closed one has to be reopened first.
    const bool canMove = _mayEdit() && _open();
    for (const json::object &stage : leadMapList(member(answer(), "stages"))) {
        const std::optional<qint64> id = asInt(member(stage, "id"));
        // Both ids must be present: two empty optionals compare equal, which would mark a stage
        // without an id as current on a lead without a stage.
        const bool isCurrent = id && current && *id == *current;
        std::function<void()> pick;
        // The current stage gets no pick, so a click on it cannot send a move to where the lead
        // already is.
        if (canMove && !isCurrent && id) {
            const qint64 stageId = *id;
            // The id is copied into the function because it runs on a later click, when this
            // loop's variables are gone.
            pick = [this, stageId] { _act([this, stageId] { return _move(stageId); }); };
        }
        auto *chip =
            new ChoiceChip(asStr(member(stage, "name")), isCurrent, std::move(pick),
                           {.fill = leadColor(asStr(member(stage, "color"))), .fillOpacity = 0.35});
        chip->setObjectName(u"stageChip-"_s + asStr(member(stage, "id")));
        if (chip->reacts())
            _runnerButton(chip);
        flow->addWidget(chip);
    }
    return bar;
}

QWidget *LeadDetailPage::_infoCard()
{
    const json::object lead = _lead();
    QList<QWidget *> actions;
    // Assigning has a permission of its own and does not depend on the edit permission that
    // governs the notes and the stages.
    if (ctx().can(u"pipeline.leads.assign"_s)) {
        auto *assign = new WebButton(leadPageText(u"phan_cong"_s, u"Phân công"_s),
                                     [this] { _act([this] { return _assign(); }); },
                                     {.color = AppColor::secondary, .outlined = true});
        assign->setObjectName(u"assignButton"_s);
        actions << _runnerButton(assign);
    }
    // The button goes away once the lead is converted; the line with the linked names at the end
    // of the card takes its place after the reload.
    if (_mayConvert() && !_converted()) {
        auto *convert = new WebButton(leadPageText(u"chuyen_sang_crm"_s, u"Chuyển sang CRM"_s),
                                      [this] { _act([this] { return _convert(); }); },
                                      {.color = AppColor::success});
        convert->setObjectName(u"convertButton"_s);
        actions << _runnerButton(convert);
    }

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto text = [&lead](const char *key) { return asStr(member(lead, key)); };
    column->addWidget(leadKv(leadPageText(u"cong_ty"_s, u"Công ty"_s), text("company")));
    column->addWidget(leadKv(u"Email"_s, text("email")));
    column->addWidget(leadKv(t(u"admin.app.common.dien_thoai"_s, u"Điện thoại"_s), text("phone")));
    column->addWidget(leadKv(u"Website"_s, text("website")));
    column->addWidget(leadKv(leadPageText(u"gia_tri"_s, u"Giá trị"_s),
                             formatCurrency(member(lead, "value"), text("currency"))));
    column->addWidget(leadKv(leadPageText(u"nguon"_s, u"Nguồn"_s), text("source")));
    // A lead without a readable priority is shown with the label of priority 3.
    column->addWidget(leadKv(leadPageText(u"uu_tien"_s, u"Ưu tiên"_s),
                             leadPriorityLabel(asInt(member(lead, "priority")).value_or(3))));
    column->addWidget(
        leadKv(leadPageText(u"nguoi_phu_trach"_s, u"Người phụ trách"_s), text("assigned_name")));
    column->addWidget(leadKv(leadPageText(u"hen_cham_soc"_s, u"Hẹn chăm sóc"_s),
                             leadDateTime(member(lead, "next_follow_up"))));
    column->addWidget(leadKv(leadPageText(u"ngay_chot_du_kien"_s, u"Ngày chốt dự kiến"_s),
                             text("expected_close_date")));
    // The reason shows only while the status is "lost", so one still stored on a reopened lead
    // stays hidden.
    if (text("status") == u"lost")
        column->addWidget(
            leadKv(leadPageText(u"ly_do_thua"_s, u"Lý do thua"_s), text("lost_reason")));
    if (!text("description").isEmpty())
        column->addWidget(leadKv(leadPageText(u"mo_ta"_s, u"Mô tả"_s), text("description")));

    const QList<json::object> tags = leadMapList(member(lead, "tags"));
    if (!tags.isEmpty()) {
        auto *wrap = new QWidget;
        auto *flow = new FlowLayout(6, 6, wrap);
        flow->setContentsMargins(0, 8, 0, 0);
        for (const json::object &tag : tags) {
            auto *badge =
                new WebBadge(asStr(member(tag, "name")), leadColor(asStr(member(tag, "color"))));
            badge->setObjectName(u"leadTagBadge"_s);
            flow->addWidget(badge);
        }
        column->addWidget(wrap);
    }
    if (_converted()) {
        auto *line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(colorSheet(AppColor::border));
        column->addSpacing(6);
        column->addWidget(line);
        // The names of the linked records come in a separate part of the answer, not in the lead.
        // Both give "company / contact", one stands alone without the slash, and with neither
        // leadKv shows "-".
        const json::object crm = part("crm");
        QStringList names;
        for (const char *key : {"company_name", "contact_name"})
            if (const QString name = asStr(member(crm, key)); !name.isEmpty())
                names << name;
        QWidget *converted =
            leadKv(leadPageText(u"da_chuyen_sang_crm_ngan"_s, u"Đã chuyển sang CRM"_s),
                   names.join(u" / "_s));
        converted->setObjectName(u"convertedLine"_s);
        column->addWidget(converted);
    }
    return new WebCard(body, {.title = t(u"admin.app.crm_companies.thong_tin"_s, u"Thông tin"_s),
                              .icon = Glyph::user,
                              .actions = actions});
}

QWidget *LeadDetailPage::_notesCard()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The old field belongs to the body being replaced. Without the edit permission no new one is
    // made, and the null tells render() and _addNote() that there is none.
    _note = nullptr;
    if (_mayEdit()) {
        auto *entry = new QHBoxLayout;
        entry->setSpacing(8);
        _note = new QPlainTextEdit;
        _note->setObjectName(u"noteField"_s);
        const QString hint = leadPageText(u"viet_ghi_chu"_s, u"Viết ghi chú..."_s);
        _note->setPlaceholderText(hint);
        _note->setAccessibleName(hint);
        _note->setTabChangesFocus(true);
        const int line = _note->fontMetrics().lineSpacing();
        _note->setMinimumHeight(line + 14);
        _note->setMaximumHeight(line * 4 + 14);
        // Brings back a note that was being written when another action, such as a stage move,
        // loaded the page again.
        _note->setPlainText(_noteKept);
        entry->addWidget(_note, 1);
        // A note that may have been added is not offered again: the reload shows it.
        auto *add = new WebButton(leadPageText(u"them_ghi_chu"_s, u"Thêm"_s), [this] {
            _act([this] { return _addNote(); },
                 [this] {
                     // Both copies have to be emptied: render() reads the field back into
                     // _noteKept, so text left in either one could return with the next rebuild.
                     _noteKept.clear();
                     if (_note)
                         _note->clear();
                 });
        });
        add->setObjectName(u"addNoteButton"_s);
        entry->addWidget(_runnerButton(add), 0, Qt::AlignTop);
        column->addLayout(entry);
    }
    const QList<json::object> notes = leadMapList(member(answer(), "notes"));
    if (notes.isEmpty()) {
        QLabel *none = plainTextLabel(leadPageText(u"chua_co_ghi_chu"_s, u"Chưa có ghi chú."_s));
        none->setObjectName(u"noNotes"_s);
        none->setStyleSheet(colorSheet(AppColor::secondary));
        column->addWidget(none);
    }
    for (const json::object &note : notes) {
        // Reads like "An · 2025-03-07 09:05": who wrote the note, and when, to the minute.
        QLabel *meta = plainTextLabel(asStr(member(note, "staff_name")) + u" · "_s +
                                      leadCut16(member(note, "created_at")));
        meta->setObjectName(u"noteMeta"_s);
        meta->setFont(kitFont(12));
        meta->setStyleSheet(colorSheet(AppColor::secondary));
        column->addWidget(meta);
        QLabel *text = plainTextLabel(asStr(member(note, "note")));
        text->setObjectName(u"noteText"_s);
        text->setWordWrap(true);
        column->addWidget(text);
    }
    return new WebCard(
        body, {.title = leadPageText(u"ghi_chu"_s, u"Ghi chú"_s), .icon = CrmGlyph::stickyNote});
}

QWidget *LeadDetailPage::_activityCard()
{
    QList<WebRow> rows;
    // The cells of each row must keep the order of the columns below: date, subject, staff member.
    for (const json::object &a : leadMapList(member(answer(), "activities")))
        rows.append({WebCell(leadCut16(member(a, "created_at"))),
                     WebCell(asStr(member(a, "subject"))),
                     WebCell(asStr(member(a, "staff_name")))});
    const QList<WebCol> cols{{t(u"admin.app.crm_companies.ngay"_s, u"Ngày"_s), 3},
                             {t(u"admin.app.crm_companies.noi_dung"_s, u"Nội dung"_s), 7},
                             {t(u"admin.app.crm_companies.nhan_vien"_s, u"Nhân viên"_s), 3}};
    auto *table = new WebTable(cols, std::move(rows), {.emptyText = crmNoDataText()});
    table->setObjectName(u"leadActivitiesTable"_s);
    return new WebCard(table,
                       {.title = t(u"admin.app.crm_companies.hoat_dong_gan_day"_s, u"Hoạt động"_s),
                        .icon = CrmGlyph::stream,
                        .accent = AppColor::info});
}

QWidget *LeadDetailPage::_filesCard()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const json::object &file : leadMapList(member(answer(), "files"))) {
        // A file of 10240 bytes reads "report.pdf  (10 KB)". The page lists names and sizes only,
        // and the hint under them points to the web for the contents.
        QLabel *line = plainTextLabel(asStr(member(file, "file_name")) + u"  ("_s +
                                      leadFileKb(member(file, "file_size")) + u" KB)"_s);
        line->setObjectName(u"fileLine"_s);
        column->addWidget(line);
    }
    QLabel *hint = plainTextLabel(
        leadPageText(u"tep_tren_web"_s, u"Tải tệp lên hoặc xem nội dung tệp trên web."_s));
    hint->setFont(kitFont(12));
    hint->setStyleSheet(colorSheet(AppColor::secondary));
    hint->setWordWrap(true);
    column->addWidget(hint);
    return new WebCard(body, {.title = leadPageText(u"tep_dinh_kem"_s, u"Tệp đính kèm"_s),
                              .accent = AppColor::secondary});
}

// Sends one request, then tells and reloads. The result is true only if the request succeeded and
// the page is still there after the reload. Both parameters are taken by value so that they live
// in the coroutine while it waits; references could dangle.
QCoro::Task<bool> LeadDetailPage::_run(Request request, QString notice)
{
    auto alive = _life.watch();
    // A failure goes on to the page's action runner: it tells it and, after a lost answer,
    // loads the lead again.
    QCoro::Task<json::object> call = request();
    // When this throws, the lines below are skipped, so a failed request shows no success notice
    // and the caller's following steps do not run.
    co_await std::move(call);
    if (alive.expired())
        co_return false;
    co_await _done(notice);
    co_return !alive.expired();
}

// The counterpart of _run for requests sent from a dialog. The dialog stays in charge of saving,
// and the page acts only once it has closed.
QCoro::Task<> LeadDetailPage::_runInDialog(SavingDialog *dialog, Request request, QString notice)
{
    auto alive = _life.watch();
    // The body of the answer is dropped because _done loads the whole lead again. The request is
    // copied into the function, as it may be called after this statement.
    dialog->setSave([request] { return answerNotNeeded(request()); });
    dialog->setCreates();
    const DialogEnd end = co_await openSavingDialog(dialog);
    if (!end.changedServer() || alive.expired())
        co_return;
    // An end that changed the server without counting as a success still reloads the lead, but
    // with an empty notice, so that nothing is claimed to be done.
    co_await _done(end ? notice : QString());
}

QCoro::Task<> LeadDetailPage::_done(QString notice)
{
    // Marked before the reload is awaited, so the change stays noted even if that load fails.
    // Callers check their watch first, because this uses the page at once.
    markChanged();
    if (!notice.isEmpty()) // none after a write that may have been done
        showSnack(this, notice);
    co_await load();
}

// Gives the choices for the edit form and the staff dialog, asking the server only until one
// answer has been kept. None means that the request failed or the page has gone, and the caller
// should just stop.
QCoro::Task<std::optional<json::object>> LeadDetailPage::_needLookups()
{
    // Copies first: a member named in co_return may be moved from.
    if (_lookups) {
        std::optional<json::object> kept = _lookups;
        co_return kept;
    }
    auto alive = _life.watch();
    QCoro::Task<json::object> request = repo().leadLookups();
    std::optional<json::object> got = co_await answerOrNotice(this, alive, std::move(request));
    // A failure keeps nothing, so the next edit or assignment asks again.
    if (!got || alive.expired())
        co_return std::nullopt;
    // Another call may have stored its answer during the wait; the first one stays.
    if (!_lookups)
        _lookups = got;
    co_return got;
}

QCoro::Task<> LeadDetailPage::_move(qint64 stageId)
{
    CrmRepository *r = &repo();
    const qint64 id = _leadId;
    const QString notice = leadPageText(u"da_chuyen_giai_doan"_s, u"Đã chuyển giai đoạn."_s);
    // The function holds the repository and copied ids but not the page, so making the request
    // does not touch a page that may have closed. The other actions build theirs the same way.
    Request call = [r, id, stageId] { return r->moveLead(id, stageId); };
    co_await _run(std::move(call), notice);
}

// Asks first and sends only after a yes. The request arrives as a function that has not been
// called, so declining leaves nothing to cancel.
QCoro::Task<> LeadDetailPage::_confirmThenRun(QString title, QString message, Request request,
                                              QString notice)
{
    auto alive = _life.watch();
    const bool yes = co_await confirmDialog(this, title, message);
    // The page can close while the question is open, so the answer alone is not enough to go on.
    if (!yes || alive.expired())
        co_return;
    co_await _run(std::move(request), notice);
}

// The question names the lead as last loaded. Wrapping the call sends nothing; _run makes the
// request after the yes.
QCoro::Task<> LeadDetailPage::_won()
{
    const QString title = leadPageText(u"danh_dau_thang"_s, u"Đánh dấu thắng"_s);
    const QString message =
        leadNamed(u"danh_dau_thang_hoi"_s, u"Đánh dấu lead \"{name}\" là thắng?"_s,
                  asStr(member(_lead(), "name")));
    CrmRepository *r = &repo();
    const qint64 id = _leadId;
    const QString notice = leadPageText(u"da_danh_dau_thang"_s, u"Đã đánh dấu thắng."_s);
    Request call = [r, id] { return r->wonLead(id); };
    co_await _confirmThenRun(title, message, std::move(call), notice);
}

QCoro::Task<> LeadDetailPage::_lost()
{
    // The parent is the window and not the page, so the dialog is not destroyed along with the
    // page; _runInDialog therefore checks its watch after the dialog closes.
    auto *dialog = new LostDialog(window());
    CrmRepository *r = &repo();
    const qint64 id = _leadId;
    const QString notice = leadPageText(u"da_danh_dau_thua"_s, u"Đã đánh dấu thua."_s);
    // The reason is read each time the save calls this function, so a further try after a failure
    // sends the text as it stands then.
    Request call = [r, id, dialog] { return r->lostLead(id, dialog->reason()); };
    co_await _runInDialog(dialog, std::move(call), notice);
}

// Sent at once, without a question, as a stage move is; winning and converting ask first.
QCoro::Task<> LeadDetailPage::_reopen()
{
    CrmRepository *r = &repo();
    const qint64 id = _leadId;
    const QString notice = leadPageText(u"da_mo_lai"_s, u"Đã mở lại lead."_s);
    Request call = [r, id] { return r->reopenLead(id); };
    co_await _run(std::move(call), notice);
}

QCoro::Task<> LeadDetailPage::_assign()
{
    auto alive = _life.watch();
    const std::optional<json::object> lookups = co_await _needLookups();
    if (!lookups || alive.expired())
        co_return;
    // Read after the wait for the lookups, so it reflects the lead as loaded now. An unassigned
    // lead gives 0.
    const qint64 current = asInt(member(_lead(), "assigned")).value_or(0);
    auto *dialog = new StaffChoiceDialog(leadMapList(member(*lookups, "staff")), current, window());
    CrmRepository *r = &repo();
    const qint64 id = _leadId;
    // Shared between this coroutine and the function stored in the dialog. A plain bool captured
    // by value would be set only in the function's own copy.
    auto sent = std::make_shared<bool>(false);
    // Picking the one assigned already sends nothing.
    dialog->setSave([r, id, dialog, current, sent]() -> QCoro::Task<> {
        if (dialog->chosen() == current)
            return nothingToSend();
        *sent = true;
        return answerNotNeeded(r->assignLead(id, dialog->chosen()));
    });
    const DialogEnd end = co_await openSavingDialog(dialog);
    // *sent is needed besides the dialog's own result, because picking the current person closes
    // the dialog like a save although nothing was sent.
    if (!end.changedServer() || alive.expired() || !*sent)
        co_return;
    co_await _done(end ? leadPageText(u"da_phan_cong"_s, u"Đã phân công."_s) : QString());
}

// After the reload _converted() holds, so the button that led here is gone and the linked names
// are shown.
QCoro::Task<> LeadDetailPage::_convert()
{
    const QString title = leadPageText(u"chuyen_sang_crm"_s, u"Chuyển sang CRM"_s);
    const QString message =
        leadNamed(u"chuyen_sang_crm_hoi"_s, u"Tạo công ty và liên hệ CRM từ lead \"{name}\"?"_s,
                  asStr(member(_lead(), "name")));
    CrmRepository *r = &repo();
    const qint64 id = _leadId;
    const QString notice = leadPageText(u"da_chuyen_sang_crm"_s, u"Đã chuyển sang CRM."_s);
    Request call = [r, id] { return r->convertLead(id); };
    co_await _confirmThenRun(title, message, std::move(call), notice);
}

QCoro::Task<> LeadDetailPage::_addNote()
{
    // There is a note field only with the edit permission.
    if (!_note)
        co_return;
    // The text is copied out before the request, since the reload replaces the field. A note of
    // blanks alone is not sent.
    const QString text = _note->toPlainText().trimmed();
    if (text.isEmpty())
        co_return;
    auto alive = _life.watch();
    CrmRepository *r = &repo();
    const qint64 id = _leadId;
    const QString notice = leadPageText(u"da_them_ghi_chu"_s, u"Đã thêm ghi chú."_s);
    Request call = [r, id, text] { return r->addLeadNote(id, text); };
    const bool added = co_await _run(std::move(call), notice);
    if (!added || alive.expired())
        co_return;
    // The reload inside _run has passed through render(), which carries the text just sent into
    // _noteKept and the new field. Clearing must therefore come after _run, and must cover both.
    _noteKept.clear();
    if (_note)
        _note->clear();
}

QCoro::Task<> LeadDetailPage::_edit()
{
    auto alive = _life.watch();
    const std::optional<json::object> lookups = co_await _needLookups();
    if (!lookups || alive.expired())
        co_return;
    LeadFormOptions options;
    // The lead is taken after the wait for the lookups, so the form starts from the data the page
    // holds now.
    options.lead = _lead();
    // lookups is const and cannot be moved from, so the form gets a copy of its own.
    json::object lookupsCopy = *lookups;
    const bool canAssign = ctx().can(u"pipeline.leads.assign"_s);
    const RecordFormEnd closed =
        co_await showLeadForm(this, repo(), std::move(lookupsCopy), canAssign, std::move(options));
    if (!closed.end.changedServer() || alive.expired())
        co_return;
    // Does what _done does but without a notice, which this page does not show after an edit.
    markChanged();
    co_await load();
}

// Leaves the question and the request to confirmDelete instead of _confirmThenRun, which would end
// by loading a lead that no longer exists.
QCoro::Task<> LeadDetailPage::_delete()
{
    const QString title = leadPageText(u"xoa_lead"_s, u"Xóa lead"_s);
    const QString message =
        leadNamed(u"xoa_lead_hoi"_s, u"Xóa lead \"{name}\" cùng ghi chú và lịch sử của nó?"_s,
                  asStr(member(_lead(), "name")));
    CrmRepository *r = &repo();
    const qint64 id = _leadId;
    const QString done = leadPageText(u"da_xoa_lead"_s, u"Đã xóa lead."_s);
    std::function<QCoro::Task<json::value>()> remove = [r, id] { return r->deleteLead(id); };
    co_await confirmDelete(title, message, std::move(remove), done);
}

QCoro::Task<bool> openLeadDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                 qint64 leadId)
{
    // The coroutine waits until the pushed page gives its result. An empty result is an invalid
    // QVariant, which toBool() reads as false.
    const QVariant result =
        co_await pushPage(from, new LeadDetailPage(repo, std::move(ctx), leadId));
    co_return result.toBool();
}
