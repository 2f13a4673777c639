/*
 * Reads lead JSON into display values and runs the dialog that creates or edits a lead. The form's
 * constructor first settles the choices (pipeline, stage, priority, assignee, source, tags) from
 * the lead, the presets or the lookups, then builds the inputs on them and fills in the texts
 * last. Choices live in members that the widgets' callbacks update, while texts and dates stay in
 * their widgets until the save. Saving joins both into one JSON body and leaves the server's
 * answer in a slot shared with showLeadForm, which reads it once the dialog has closed.
 */
#include "modules/crm/leads/lead_form.h"

#include "core/base/amount_readings.h"
#include "core/base/async.h"
#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/app_theme.h"
#include "core/kit/choice_chip.h"
#include "core/kit/color_utils.h"
#include "core/kit/date_picker.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/time_picker.h"
#include "core/kit/web_badge.h"
#include "modules/crm/crm_form_dialog.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/leads/crm_date_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

QList<json::object> leadMapList(const json::value &value)
{
    return asList(value);
}

QString leadDateTime(const json::value &value)
{
    // Works on the text alone, with no time zone conversion: "2030-01-15 09:30:00" becomes
    // "2030-01-15 09:30", and a bare "2030-01-15" has 10 characters and passes unchanged.
    const QString text = asStr(value);
    return text.size() >= 16 ? text.left(16) : text;
}

QColor leadColor(const QString &text)
{
    return sixDigitColorOr(text, AppColor::secondary);
}

namespace {

QString leadText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.pipeline_leads."_s + key, fallback);
}

} // namespace

QString leadPriorityLabel(qint64 priority)
{
    switch (priority) {
    case 1:
        return leadText(u"uu_tien_khan"_s, u"Khẩn cấp"_s);
    case 2:
        return leadText(u"uu_tien_cao"_s, u"Cao"_s);
    case 3:
        return leadText(u"uu_tien_tb"_s, u"Trung bình"_s);
    case 4:
        return leadText(u"uu_tien_thap"_s, u"Thấp"_s);
    // Also reached by 0, which leadIdOf gives for an entry without a readable id.
    default:
        return leadText(u"uu_tien_rat_thap"_s, u"Rất thấp"_s);
    }
}

// The badge is made without a parent, so the caller has to place or own it. The comparison is
// case-sensitive: "Won" would show as open.
WebBadge *leadStatusBadge(const QString &status)
{
    WebBadge *badge = nullptr;
    if (status == u"won")
        badge = new WebBadge(leadText(u"thang"_s, u"Thắng"_s), AppColor::success);
    else if (status == u"lost")
        badge = new WebBadge(leadText(u"thua"_s, u"Thua"_s), AppColor::danger);
    else
        badge = new WebBadge(leadText(u"dang_mo"_s, u"Đang mở"_s), AppColor::info);
    badge->setObjectName(u"leadStatusBadge"_s);
    return badge;
}

namespace {

// The text keys the dialog edits as text, in the order of the body.
constexpr std::array<const char *, 8> kLeadTextKeys{"name",    "company",     "email", "phone",
                                                    "website", "description", "value", "currency"};

// Picks only the input method hints of a line. No validator goes with it, so the text reaches the
// body as typed, apart from trimming.
enum class LeadKeyboard { Text, Email, Phone, Url, Decimal };

// The lead's value as the field shows it: whole numbers without decimals, others as sent.
QString leadValueText(const json::value &v)
{
    // 1500000.0 equals its truncation and shows as "1500000"; 12.5 does not and falls through to
    // the text as sent.
    const double number = amountOrZero(v);
    if (number == std::trunc(number)) {
        // Below this bound a double holds each whole number exactly and fits a qint64, so the cast
        // loses nothing. Larger amounts skip the cast, which could overflow, and are printed in
        // plain notation without an exponent.
        if (std::abs(number) < 9.0e15)
            return QString::number(qint64(number));
        return QString::number(number, 'f', 0);
    }
    return asStr(v);
}

// 0 stands for "no id" throughout the form, as in _stageId and _assigned.
qint64 leadIdOf(const json::value &v)
{
    return asInt(v).value_or(0);
}

// The dialog itself. _lead and _lookups stay fixed while it is open; the user's choices go to the
// members beside them, and _body reads those members together with the widgets.
class LeadForm : public CrmFormDialog {
public:
    LeadForm(CrmRepository &repo, json::object lookups, bool canAssign, LeadFormOptions options,
             std::shared_ptr<std::optional<json::object>> saved, QWidget *parent);
    // Ends the lifetime before the members go, so a _pickDate still waiting on a picker finds its
    // watch expired and returns without touching the form.
    ~LeadForm() override { _life.end(); }

private:
    QWidget *_f(const QString &label, const char *key, int lines = 1, bool required = false,
                LeadKeyboard type = LeadKeyboard::Text);
    QWidget *_dateField(const QString &label, bool withTime);
    QWidget *_tagChips();
    QList<json::object> _pipelines() const;
    QList<json::object> _stages() const;
    void _choosePipeline(qint64 id);
    void _rebuildStages();
    void _toggleTag(qint64 id);
    QCoro::Task<> _pickDate(bool withTime);
    QCoro::Task<> _save();
    json::object _body() const;
    QString _text(const char *key) const;

    PageLifetime _life;
    // Not owned: the repository has to outlive the dialog and the save it runs.
    CrmRepository *_repo;
    const json::object _lookups;
    const bool _canAssign;
    // May hold a lead without an id, which prefills the fields but is saved as a new one.
    const std::optional<json::object> _lead;
    // Shared with showLeadForm, so the answer can be read without going through the form.
    std::shared_ptr<std::optional<json::object>> _saved;

    qint64 _pipelineId = 0;
    qint64 _stageId = 0;
    qint64 _priority = 3;
    qint64 _assigned = 0;
    QString _source;
    QList<qint64> _tags; // in the order they were chosen, each once
    // True while a date or time picker is open; it keeps a second one from starting.
    bool _picking = false;

    // Holds the key pointers, not copies, so the keys passed to _f must be string literals.
    QList<std::pair<const char *, QWidget *>> _fields;
    CrmDateField *_followUp = nullptr;
    CrmDateField *_closeDate = nullptr;
    FormDropdown<qint64> *_stageBox = nullptr;
    QList<ChoiceChip *> _tagChipList;
};

LeadForm::LeadForm(CrmRepository &repo, json::object lookups, bool canAssign,
                   LeadFormOptions options, std::shared_ptr<std::optional<json::object>> saved,
                   QWidget *parent)
    : CrmFormDialog(parent), _repo(&repo), _lookups(std::move(lookups)), _canAssign(canAssign),
      _lead(std::move(options.lead)), _saved(std::move(saved))
{
    setObjectName(u"leadForm"_s);
    setWindowTitle(_lead ? leadText(u"sua_lead"_s, u"Sửa lead"_s)
                         : leadText(u"them_lead"_s, u"Thêm lead"_s));
    const json::object lead = _lead.value_or(json::object());

    _priority = asInt(member(lead, "priority")).value_or(3);
    _assigned = asInt(member(lead, "assigned")).value_or(0);
    _source = asStr(member(lead, "source"));
    // A tag listed twice is kept once and one without an id is skipped: 4, 7, 4 gives 4, 7.
    // _toggleTag relies on there being no duplicates to keep the order of choice.
    for (const json::object &tag : leadMapList(member(lead, "tags"))) {
        const std::optional<qint64> id = asInt(member(tag, "id"));
        if (id && !_tags.contains(*id))
            _tags.append(*id);
    }
    // The lead's own pipeline wins, then a preset of at least 1, then the first pipeline of the
    // lookups. With none of them the id stays 0 and the stage list is empty.
    if (const std::optional<qint64> pipeline = asInt(member(lead, "pipeline_id")))
        _pipelineId = *pipeline;
    else if (options.presetPipelineId >= 1)
        _pipelineId = options.presetPipelineId;
    else if (const QList<json::object> all = _pipelines(); !all.isEmpty())
        _pipelineId = leadIdOf(member(all.first(), "id"));
    // Needs _pipelineId settled above, because _stages() looks up the stages of that pipeline.
    _stageId = asInt(member(lead, "stage_id")).value_or(options.presetStageId);
    const QList<json::object> stages = _stages();
    // A stage outside the chosen pipeline gives way to its first one: with stages 12 and 13, a
    // preset of 20 ends as 12. Without this the body could pair a pipeline with a foreign stage.
    if (std::none_of(stages.begin(), stages.end(), [this](const json::object &s) {
            return leadIdOf(member(s, "id")) == _stageId;
        }))
        _stageId = stages.isEmpty() ? 0 : leadIdOf(member(stages.first(), "id"));

    // Pipeline and stage.
    FormDropdown<qint64>::Options pipelines;
    for (const json::object &p : _pipelines())
        pipelines.append({leadIdOf(member(p, "id")), asStr(member(p, "name"))});
    auto *pipelineBox =
        formDropdown<qint64>(_pipelineId, pipelines, [this](std::optional<qint64> v) {
            if (v)
                _choosePipeline(*v);
        });
    pipelineBox->setObjectName(u"leadPipeline"_s);
    // Created without entries; _rebuildStages fills it here and again after each change of
    // pipeline, so there is one place that builds the stage options.
    _stageBox = formDropdown<qint64>(_stageId, {}, [this](std::optional<qint64> v) {
        if (v)
            _stageId = *v;
    });
    _stageBox->setObjectName(u"leadStage"_s);
    _rebuildStages();

    // Source, priority, assignee.
    FormDropdown<QString>::Options sources;
    if (const json::array *list = member(_lookups, "sources").if_array())
        for (const json::value &s : *list)
            sources.append({asStr(s), asStr(s)});
    // A lead may carry a source that the lookups do not list. It is added as an entry of its own
    // so that the box can show the current value.
    if (!_source.isEmpty() && std::none_of(sources.begin(), sources.end(),
                                           [this](const auto &s) { return s.first == _source; }))
        sources.append({_source, _source});
    auto *sourceBox = formDropdown<QString>(
        _source, sources, [this](std::optional<QString> v) { _source = v.value_or(QString()); },
        {.emptyLabel = u"—"_s});
    sourceBox->setObjectName(u"leadSource"_s);

    FormDropdown<qint64>::Options priorities;
    for (const json::object &p : leadMapList(member(_lookups, "priorities"))) {
        const qint64 id = leadIdOf(member(p, "id"));
        priorities.append({id, leadPriorityLabel(id)});
    }
    auto *priorityBox = formDropdown<qint64>(
        _priority, priorities, [this](std::optional<qint64> v) { _priority = v.value_or(3); });
    priorityBox->setObjectName(u"leadPriority"_s);

    // An empty widget holds the left half of the row when the user may not assign, so the
    // follow-up date keeps its place.
    QWidget *assignedField = new QWidget;
    if (_canAssign) {
        FormDropdown<qint64>::Options staff;
        for (const json::object &s : leadMapList(member(_lookups, "staff")))
            staff.append({leadIdOf(member(s, "id")), asStr(member(s, "name"))});
        auto *assignedBox = formDropdown<qint64>(
            _assigned >= 1 ? std::optional<qint64>(_assigned) : std::nullopt, staff,
            [this](std::optional<qint64> v) { _assigned = v.value_or(0); }, {.emptyLabel = u"—"_s});
        assignedBox->setObjectName(u"leadAssigned"_s);
        // The placeholder has no parent yet, so nothing else would free it once the pointer is
        // reused.
        delete assignedField;
        assignedField =
            formField(leadText(u"nguoi_phu_trach"_s, u"Người phụ trách"_s), assignedBox);
    }

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(formRow({_f(leadText(u"ten_lead"_s, u"Tên lead"_s), "name", 1, true),
                               _f(leadText(u"cong_ty"_s, u"Công ty"_s), "company")}));
    column->addWidget(formRow({_f(u"Email"_s, "email", 1, false, LeadKeyboard::Email),
                               _f(t(u"admin.app.common.dien_thoai"_s, u"Điện thoại"_s), "phone", 1,
                                  false, LeadKeyboard::Phone)}));
    column->addWidget(
        formRow({_f(u"Website"_s, "website", 1, false, LeadKeyboard::Url), new QWidget}));
    column->addWidget(formRow({formField(leadText(u"pipeline"_s, u"Pipeline"_s), pipelineBox),
                               formField(leadText(u"giai_doan"_s, u"Giai đoạn"_s), _stageBox)}));
    column->addWidget(
        formRow({_f(leadText(u"gia_tri"_s, u"Giá trị"_s), "value", 1, false, LeadKeyboard::Decimal),
                 _f(leadText(u"tien_te"_s, u"Tiền tệ"_s), "currency")}));
    column->addWidget(formRow({formField(leadText(u"nguon"_s, u"Nguồn"_s), sourceBox),
                               formField(leadText(u"uu_tien"_s, u"Ưu tiên"_s), priorityBox)}));
    column->addWidget(
        formRow({assignedField, _dateField(leadText(u"hen_cham_soc"_s, u"Hẹn chăm sóc"_s), true)}));
    column->addWidget(
        formRow({_dateField(leadText(u"ngay_chot_du_kien"_s, u"Ngày chốt dự kiến"_s), false),
                 new QWidget}));
    // Without tags in the lookups the row is left out, yet _tags keeps the lead's own tags and the
    // body still sends them.
    if (!leadMapList(member(_lookups, "tags")).isEmpty())
        column->addWidget(formField(leadText(u"the"_s, u"Thẻ"_s), _tagChips()));
    column->addWidget(_f(leadText(u"mo_ta"_s, u"Mô tả"_s), "description", 3));
    column->addStretch(1);

    // The text fields were made in the order of the rows; the body keeps its own order.
    for (const auto &[key, widget] : _fields) {
        // The value needs its own formatting, and a new lead leaves it blank; going through
        // leadValueText would read the missing amount as a number and show one.
        const QString text = std::string_view(key) == "value"
                                 ? (_lead ? leadValueText(member(lead, "value")) : QString())
                                 : asStr(member(lead, key));
        // An empty currency becomes VND, for a new lead and for an edited one that has none, so
        // saving then sends VND.
        if (auto *line = qobject_cast<QLineEdit *>(widget))
            line->setText(std::string_view(key) == "currency" && text.isEmpty() ? u"VND"_s : text);
        else if (auto *box = qobject_cast<QPlainTextEdit *>(widget))
            box->setPlainText(text);
    }
    // Cut to minutes, the same form _pickDate writes, so an untouched field and a freshly picked
    // one look alike in the body.
    _followUp->setText(leadDateTime(member(lead, "next_follow_up")));
    _closeDate->setText(asStr(member(lead, "expected_close_date")));

    setUpFrame(content, 720, u"leadForm"_s, [this] { return _save(); });
    // Follows the same test as _save: an id in the lead means an update, its absence a creation.
    setCreates(!_lead || !asInt(member(*_lead, "id")));
}

// Makes one labelled input and registers it under its key. More than one line gives a plain text
// box, otherwise a line edit; `type` matters only for the latter.
QWidget *LeadForm::_f(const QString &label, const char *key, int lines, bool required,
                      LeadKeyboard type)
{
    QWidget *input = nullptr;
    const QString name = u"leadField_"_s + QString::fromLatin1(key);
    if (lines > 1) {
        auto *box = new QPlainTextEdit;
        // Tab moves on to the next field instead of being typed into the text.
        box->setTabChangesFocus(true);
        // Room for the asked number of lines plus 14 pixels: 3 lines at a spacing of 16 make 62.
        box->setFixedHeight(box->fontMetrics().lineSpacing() * lines + 14);
        input = box;
    } else {
        auto *line = new QLineEdit;
        switch (type) {
        case LeadKeyboard::Email:
            line->setInputMethodHints(Qt::ImhEmailCharactersOnly);
            break;
        case LeadKeyboard::Phone:
            line->setInputMethodHints(Qt::ImhDialableCharactersOnly);
            break;
        case LeadKeyboard::Url:
            line->setInputMethodHints(Qt::ImhUrlCharactersOnly);
            break;
        case LeadKeyboard::Decimal:
            line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            break;
        case LeadKeyboard::Text:
            break;
        }
        // The limit also cuts text set from code, so a longer currency from the server would be
        // shortened to 3 characters.
        if (std::string_view(key) == "currency")
            line->setMaxLength(3);
        input = line;
    }
    input->setObjectName(name);
    // _text finds inputs through this list. A new field also has to be named in kLeadTextKeys, or
    // its text is shown but not sent.
    _fields.append({key, input});
    return formField(label, input, {.required = required});
}

QWidget *LeadForm::_dateField(const QString &label, bool withTime)
{
    // Clicks are ignored while a picker is open or a save runs, so the date cannot change under a
    // body already sent.
    auto *field = new CrmDateField(label, [this, withTime] {
        if (!_picking && !saving())
            runDetached(_pickDate(withTime), {}, &_life);
    });
    field->setObjectName(withTime ? u"leadFollowUp"_s : u"leadCloseDate"_s);
    (withTime ? _followUp : _closeDate) = field;
    return formField(label, field);
}

QWidget *LeadForm::_tagChips()
{
    auto *wrap = new QWidget;
    auto *flow = new FlowLayout(6, 4, wrap);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const json::object &tag : leadMapList(member(_lookups, "tags"))) {
        const qint64 id = leadIdOf(member(tag, "id"));
        auto *chip = new ChoiceChip(
            asStr(member(tag, "name")), _tags.contains(id), [this, id] { _toggleTag(id); },
            {.fill = leadColor(asStr(member(tag, "color"))), .fillOpacity = 0.35});
        chip->setObjectName(u"leadTag-"_s + QString::number(id));
        // Lets _toggleTag match each chip to its tag without a second list of ids.
        chip->setProperty("tagId", id);
        _tagChipList.append(chip);
        flow->addWidget(chip);
    }
    return wrap;
}

void LeadForm::_toggleTag(qint64 id)
{
    // A tag taken off and chosen again moves to the end: with 4, 7 chosen, toggling 4 twice gives
    // 7, 4.
    if (_tags.contains(id))
        _tags.removeAll(id);
    else
        _tags.append(id);
    // The chips are set from _tags rather than flipped, so the list stays the one source of what
    // is chosen.
    for (ChoiceChip *chip : std::as_const(_tagChipList))
        chip->setChosen(_tags.contains(chip->property("tagId").toLongLong()));
}

QList<json::object> LeadForm::_pipelines() const
{
    return leadMapList(member(_lookups, "pipelines"));
}

QList<json::object> LeadForm::_stages() const
{
    // An entry without an id matches no pipeline, not even a _pipelineId of 0, since an empty
    // optional is unequal to a number.
    for (const json::object &p : _pipelines())
        if (asInt(member(p, "id")) == _pipelineId)
            return leadMapList(member(p, "stages"));
    return {};
}

void LeadForm::_choosePipeline(qint64 id)
{
    _pipelineId = id;
    const QList<json::object> stages = _stages();
    // The old stage belongs to the previous pipeline, so the first stage of the new one takes
    // over, or 0 when it has none. This must come before _rebuildStages, which shows _stageId as
    // the selection.
    _stageId = stages.isEmpty() ? 0 : leadIdOf(member(stages.first(), "id"));
    _rebuildStages();
}

void LeadForm::_rebuildStages()
{
    FormDropdown<qint64>::Options stages;
    for (const json::object &s : _stages())
        stages.append({leadIdOf(member(s, "id")), asStr(member(s, "name"))});
    // Another pipeline's stages may have as many entries: the identity must change with it.
    _stageBox->rebuild(std::nullopt, {});
    _stageBox->rebuild(_stageId, stages);
}

// Asks for the day and, with `withTime`, then for the time. The field is written only at the end,
// so cancelling either step leaves the old text whole.
QCoro::Task<> LeadForm::_pickDate(bool withTime)
{
    // Taken before the first wait. After each co_await it is checked ahead of any member, because
    // the form may have been destroyed meanwhile.
    auto alive = _life.watch();
    CrmDateField *field = withTime ? _followUp : _closeDate;
    // An empty or unreadable text starts the pickers at the present moment.
    const QDateTime start = crmFieldDateTime(field->text()).value_or(localNow());
    const QDate first = crmPickerFirstDate();
    const QDate last = crmPickerLastDate();
    // A stored date outside the picker's range is moved to the nearest end for the start only; the
    // field keeps its text unless a day is picked.
    const QDate initial = std::clamp(start.date(), first, last);
    _picking = true;
    const std::optional<QDate> day = co_await pickDate(this, initial, first, last);
    if (alive.expired())
        co_return;
    // No day means the picker was cancelled. Each early exit with the form still alive has to
    // clear _picking, or the date fields would stop responding.
    if (!day || !isVisible()) {
        _picking = false;
        co_return;
    }
    QString text = day->toString(u"yyyy-MM-dd"_s);
    if (withTime) {
        // Hours and minutes only: a start of 09:30:45 offers 09:30.
        const QTime at(start.time().hour(), start.time().minute());
        const std::optional<QTime> time = co_await pickTime(this, at);
        if (alive.expired())
            co_return;
        if (!time) {
            _picking = false;
            co_return;
        }
        text += u' ' + time->toString(u"HH:mm"_s);
    }
    _picking = false;
    if (isVisible())
        field->setText(text);
}

// Trimmed text of the input registered under `key`, so a name of blanks counts as empty in _save.
// An unknown key gives the empty text.
QString LeadForm::_text(const char *key) const
{
    for (const auto &[k, widget] : _fields) {
        if (std::string_view(k) != key)
            continue;
        if (auto *line = qobject_cast<QLineEdit *>(widget))
            return line->text().trimmed();
        if (auto *box = qobject_cast<QPlainTextEdit *>(widget))
            return box->toPlainText().trimmed();
    }
    return {};
}

json::object LeadForm::_body() const
{
    json::object body;
    // Each text key is written even when its field is empty, so a cleared field is part of the
    // update too.
    for (const char *key : kLeadTextKeys)
        body[key] = toJson(_text(key));
    body["source"] = toJson(_source);
    body["priority"] = _priority;
    body["pipeline_id"] = _pipelineId;
    body["stage_id"] = _stageId;
    body["next_follow_up"] = toJson(_followUp->text().trimmed());
    body["expected_close_date"] = toJson(_closeDate->text().trimmed());
    json::array tags;
    // Sent in the order of choice; with no tag chosen the body carries an empty list instead of
    // leaving the key out.
    for (qint64 id : _tags)
        tags.push_back(id);
    body["tags"] = std::move(tags);
    // Leaving the assignee out never asks the server to take an assignment away.
    if (_canAssign && _assigned > 0)
        body["assigned"] = _assigned;
    return body;
}

QCoro::Task<> LeadForm::_save()
{
    // Checked before the body is built, so no request goes out without a name. This function is no
    // coroutine itself: the exception leaves at the call, not from an awaited task.
    if (_text("name").isEmpty())
        throw ApiException(leadText(u"nhap_ten"_s, u"Vui lòng nhập tên lead."_s));
    json::object body = _body();
    const std::optional<qint64> id = _lead ? asInt(member(*_lead, "id")) : std::optional<qint64>();
    // Both requests go through keepAnswer with the shared slot, which is how the saved lead gets
    // back to showLeadForm.
    return keepAnswer(
        id ? _repo->updateLead(*id, std::move(body)) : _repo->createLead(std::move(body)), _saved);
}

} // namespace

QCoro::Task<RecordFormEnd> showLeadForm(QWidget *context, CrmRepository &repo, json::object lookups,
                                        bool canAssign, LeadFormOptions options)
{
    // Created here and handed to the form, so it outlives the dialog; after the wait only this
    // slot is read, not `form`.
    auto saved = std::make_shared<std::optional<json::object>>();
    auto *form =
        new LeadForm(repo, std::move(lookups), canAssign, std::move(options), saved, context);
    const DialogEnd end = co_await openCrmForm(form);
    // The slot is passed on only if the end tests true; otherwise the caller gets no lead.
    co_return RecordFormEnd{end, end ? *saved : std::nullopt};
}
