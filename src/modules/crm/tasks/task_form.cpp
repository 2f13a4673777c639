/*
 * Builds the task dialog, turns its contents into a create or update request, and maps status and
 * priority numbers to labels and colours. The dropdowns, checkboxes and pickers write each choice
 * into plain fields as it is made; _body joins those fields with the text boxes into JSON, and
 * _save passes the request on together with a slot that showTaskForm reads after the dialog has
 * ended. The two pickers are coroutines sharing the _picking flag, so one runs at a time, and
 * after its wait each checks _life before touching the form again.
 */
#include "modules/crm/tasks/task_form.h"

#include "core/base/async.h"
#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/app_theme.h"
#include "core/kit/date_picker.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_form_dialog.h"
#include "modules/crm/crm_pickers.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/leads/crm_date_field.h"
#include "modules/crm/leads/lead_form.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Puts the page's key prefix in front, so callers pass just the last part: "ten" is looked up as
// "admin.app.crm_tasks.ten".
QString taskText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_tasks."_s + key, fallback);
}

} // namespace

QString taskStatusLabel(qint64 status)
{
    // Status 4 has no case of its own and shares the default, so a further status needs a case
    // here, in taskStatusColor, and in the loops that count from 1 to 4.
    switch (status) {
    case 1:
        return taskText(u"can_lam"_s, u"Cần làm"_s);
    case 2:
        return taskText(u"dang_lam"_s, u"Đang làm"_s);
    case 3:
        return taskText(u"cho_phan_hoi"_s, u"Chờ phản hồi"_s);
    default:
        return taskText(u"hoan_tat"_s, u"Hoàn tất"_s);
    }
}

QColor taskStatusColor(qint64 status)
{
    // Here 4 is named and 1 falls to the default, the reverse of the label: an unknown status 9
    // gets the label of 4 but the grey of 1.
    switch (status) {
    case 2:
        return AppColor::info;
    case 3:
        return AppColor::warning;
    case 4:
        return AppColor::success;
    default:
        return AppColor::secondary;
    }
}

QString taskPriorityLabel(qint64 priority)
{
    switch (priority) {
    case 1:
        return taskText(u"uu_tien_thap"_s, u"Thấp"_s);
    case 2:
        return taskText(u"uu_tien_tb"_s, u"Trung bình"_s);
    case 3:
        return taskText(u"uu_tien_cao"_s, u"Cao"_s);
    default:
        return taskText(u"uu_tien_khan"_s, u"Khẩn cấp"_s);
    }
}

QColor taskPriorityColor(qint64 priority)
{
    // Priority 2, the preset of a new task, takes the default colour, so an ordinary task doesn't
    // stand out.
    switch (priority) {
    case 1:
        return AppColor::info;
    case 3:
        return AppColor::warning;
    case 4:
        return AppColor::danger;
    default:
        return AppColor::secondary;
    }
}

namespace {

// The strings serve three ends: they go to the server as "rel_type", they finish the button names
// such as "taskRel_lead", and their order is the order of the buttons.
constexpr std::array<const char *, 3> kTaskRelTypes{"company", "contact", "lead"};

// The entries of a lookup list; entries without a whole-number id are left out.
FormDropdown<qint64>::Options taskLookupOptions(const json::object &lookups, const char *key)
{
    FormDropdown<qint64>::Options out;
    for (const json::object &entry : leadMapList(member(lookups, key)))
        if (const std::optional<qint64> id = asInt(member(entry, "id")))
            out.append({*id, asStr(member(entry, "name"))});
    return out;
}

// The form keeps 0 for "nothing chosen" while a dropdown wants an empty optional to show its empty
// label: 0 becomes nullopt, 7 stays 7.
std::optional<qint64> taskChoice(qint64 id)
{
    return id >= 1 ? std::optional<qint64>(id) : std::nullopt;
}

// The dialog itself, for both new and existing tasks. Choices live in the fields below and not in
// the widgets, except for the name, the description and the two dates, which _body reads straight
// from their boxes.
class TaskForm : public CrmFormDialog {
public:
    TaskForm(CrmRepository &repo, const json::object &lookups, std::optional<json::object> task,
             std::shared_ptr<std::optional<json::object>> saved, QWidget *parent);
    // Ending the lifetime makes the watches held by a waiting picker expire, which is how that
    // coroutine learns that it must not touch the form.
    ~TaskForm() override { _life.end(); }

protected:
    void savingChanged(bool saving) override
    {
        // The relation part is built anew at each change of state, because its remove action and
        // its type buttons are given out according to saving() at the time of building.
        CrmFormDialog::savingChanged(saving);
        _renderRelation();
    }

private:
    CrmDateField *_dateField(const QString &label, const QString &name, const QString &text);
    QCoro::Task<> _pickDate(CrmDateField *field);
    QCoro::Task<> _pickRel(QString relType);
    void _renderRelation();
    json::object _body() const;
    QCoro::Task<> _save();

    PageLifetime _life;
    CrmRepository *_repo;
    // Empty for a new task. A row may also be present without a whole-number id; it then fills the
    // fields but is saved as a new task.
    const std::optional<json::object> _task;
    // Shared with showTaskForm, so the answer can still be read there whatever has become of the
    // dialog.
    std::shared_ptr<std::optional<json::object>> _saved;

    // These presets are what a new task starts with. In the ids, 0 means none: no project, no
    // assignee, no related record.
    qint64 _projectId = 0;
    qint64 _priority = 2;
    qint64 _status = 1;
    qint64 _assigned = 0;
    QString _relType;
    // This alone decides whether there is a relation; the type and name beside it count only while
    // it is 1 or more.
    qint64 _relId = 0;
    QString _relName;
    bool _public = false;
    bool _billable = false;
    // Set from the opening of a date or record picker until its answer, so that a second click
    // cannot open another over it.
    bool _picking = false;

    QLineEdit *_name = nullptr;
    QPlainTextEdit *_description = nullptr;
    CrmDateField *_start = nullptr;
    CrmDateField *_due = nullptr;
    QVBoxLayout *_relHolder = nullptr;
    // The chip or the row of type buttons now shown in _relHolder; _renderRelation replaces it as
    // a whole.
    QWidget *_relation = nullptr;
};

TaskForm::TaskForm(CrmRepository &repo, const json::object &lookups,
                   std::optional<json::object> task,
                   std::shared_ptr<std::optional<json::object>> saved, QWidget *parent)
    : CrmFormDialog(parent), _repo(&repo), _task(std::move(task)), _saved(std::move(saved))
{
    setObjectName(u"taskForm"_s);
    setWindowTitle(_task ? taskText(u"sua_cong_viec"_s, u"Sửa công việc"_s)
                         : taskText(u"them_cong_viec"_s, u"Thêm công việc"_s));
    // A new task reads from an empty object, so the text boxes below are filled by the same lines
    // in both cases.
    const json::object row = _task.value_or(json::object());
    if (_task) {
        _projectId = asInt(member(row, "project_id")).value_or(0);
        // The fallbacks repeat the presets of the fields, so a row with a missing or unreadable
        // value opens just as a new task would.
        _priority = asInt(member(row, "priority")).value_or(2);
        _status = asInt(member(row, "status")).value_or(1);
        _assigned = asInt(member(row, "assigned")).value_or(0);
        // The relation is taken over only with its type. Without one, _relId stays 0 and the form
        // offers the type buttons, even if the row carries a "rel_id".
        if (const QString relType = asStr(member(row, "rel_type")); !relType.isEmpty()) {
            _relType = relType;
            _relId = asInt(member(row, "rel_id")).value_or(0);
            _relName = asStr(member(row, "rel_name"));
        }
        _public = asFlag(member(row, "is_public"));
        _billable = asFlag(member(row, "billable"));
    }

    _name = new QLineEdit(asStr(member(row, "name")));
    _name->setObjectName(u"taskName"_s);
    _description = new QPlainTextEdit(asStr(member(row, "description")));
    _description->setObjectName(u"taskDescription"_s);
    // Otherwise Tab would write a tab into the text, and the keyboard could not move on to the
    // next field.
    _description->setTabChangesFocus(true);
    const int line = _description->fontMetrics().lineSpacing();
    // Three to five lines of text plus 14 pixels: with a line spacing of 16, the box is between 62
    // and 94 high.
    _description->setMinimumHeight(line * 3 + 14);
    _description->setMaximumHeight(line * 5 + 14);

    FormDropdown<qint64>::Options priorities;
    FormDropdown<qint64>::Options statuses;
    for (qint64 i = 1; i <= 4; ++i) {
        priorities.append({i, taskPriorityLabel(i)});
        statuses.append({i, taskStatusLabel(i)});
    }
    // There is no empty label here, and a missing value goes back to the preset 2, so a priority
    // is always there to send.
    auto *priorityBox = formDropdown<qint64>(
        _priority, priorities, [this](std::optional<qint64> v) { _priority = v.value_or(2); });
    priorityBox->setObjectName(u"taskPriority"_s);
    auto *statusBox = formDropdown<qint64>(
        _status, statuses, [this](std::optional<qint64> v) { _status = v.value_or(1); });
    statusBox->setObjectName(u"taskStatus"_s);
    // Choosing the empty entry gives nullopt, stored as 0; on an edit that 0 is what removes the
    // assignee.
    auto *staffBox =
        formDropdown<qint64>(taskChoice(_assigned), taskLookupOptions(lookups, "staff"),
                             [this](std::optional<qint64> v) { _assigned = v.value_or(0); },
                             {.emptyLabel = taskText(u"chua_giao"_s, u"— Chưa giao —"_s)});
    staffBox->setObjectName(u"taskAssigned"_s);
    auto *projectBox =
        formDropdown<qint64>(taskChoice(_projectId), taskLookupOptions(lookups, "projects"),
                             [this](std::optional<qint64> v) { _projectId = v.value_or(0); },
                             {.emptyLabel = taskText(u"khong_co"_s, u"— Không có —"_s)});
    projectBox->setObjectName(u"taskProject"_s);

    _start = _dateField(taskText(u"ngay_bat_dau"_s, u"Ngày bắt đầu"_s), u"taskStart"_s,
                        asStr(member(row, "startdate")));
    _due = _dateField(taskText(u"han_hoan_thanh"_s, u"Hạn hoàn thành"_s), u"taskDue"_s,
                      asStr(member(row, "duedate")));

    // This holder keeps its place in the layout while the widget inside it changes between chip
    // and buttons.
    auto *relHolder = new QWidget;
    _relHolder = new QVBoxLayout(relHolder);
    _relHolder->setContentsMargins(0, 0, 0, 0);

    auto *publicBox = new QCheckBox(taskText(u"cong_khai"_s, u"Công khai với khách hàng"_s));
    publicBox->setObjectName(u"taskPublic"_s);
    publicBox->setChecked(_public);
    connect(publicBox, &QCheckBox::toggled, this, [this](bool on) { _public = on; });
    auto *billableBox = new QCheckBox(taskText(u"tinh_phi"_s, u"Có thể tính phí"_s));
    billableBox->setObjectName(u"taskBillable"_s);
    billableBox->setChecked(_billable);
    connect(billableBox, &QCheckBox::toggled, this, [this](bool on) { _billable = on; });

    auto *content = new QWidget;
    content->setMaximumWidth(680); // narrow enough that the paired fields stand one under the other
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(formField(taskText(u"ten"_s, u"Tên"_s), _name, {.required = true}));
    column->addWidget(formField(taskText(u"mo_ta"_s, u"Mô tả"_s), _description));
    column->addWidget(formRow({formField(taskText(u"uu_tien"_s, u"Ưu tiên"_s), priorityBox),
                               formField(taskText(u"trang_thai"_s, u"Trạng thái"_s), statusBox)}));
    column->addWidget(formRow({formField(taskText(u"giao_cho"_s, u"Giao cho"_s), staffBox),
                               formField(taskText(u"du_an"_s, u"Dự án"_s), projectBox)}));
    column->addWidget(
        formRow({formField(taskText(u"ngay_bat_dau"_s, u"Ngày bắt đầu"_s), _start),
                 formField(taskText(u"han_hoan_thanh"_s, u"Hạn hoàn thành"_s), _due)}));
    column->addWidget(formField(taskText(u"lien_quan"_s, u"Liên quan đến"_s), relHolder));
    column->addWidget(publicBox);
    column->addWidget(billableBox);
    column->addStretch(1);

    // Complete before the frame sizes its scrolling content.
    _renderRelation();
    setUpFrame(content, 680, u"taskForm"_s, [this] { return _save(); });
    // Uses the same test as _save: without a usable id the dialog counts as creating, even when a
    // row was passed in.
    setCreates(!_task || !asInt(member(*_task, "id")));
    if (!_task)
        _name->setFocus();
}

CrmDateField *TaskForm::_dateField(const QString &label, const QString &name, const QString &text)
{
    auto *field = new CrmDateField(label, {});
    field->setObjectName(name);
    field->setText(text);
    // The check works because _pickDate sets _picking before it first waits: a QCoro task starts
    // running at the call, so the next click already finds the flag set.
    field->setOnPick([this, field] {
        if (!_picking && !saving())
            runDetached(_pickDate(field), {}, &_life);
    });
    return field;
}

QCoro::Task<> TaskForm::_pickDate(CrmDateField *field)
{
    auto alive = _life.watch();
    // An empty or unreadable date starts the picker at today.
    const QDateTime start = crmFieldDateTime(field->text()).value_or(localNow());
    const QDate first = crmPickerFirstDate();
    const QDate last = crmPickerLastDate();
    // Keeps the starting day within the picker's range: a stored date earlier than the first day
    // opens on that first day. The field's own text is untouched by this.
    const QDate initial = std::clamp(start.date(), first, last);
    _picking = true;
    const std::optional<QDate> day = co_await pickDate(this, initial, first, last);
    // Must come before any member is used, _picking included, since the form may have gone while
    // the picker was open.
    if (alive.expired())
        co_return;
    _picking = false;
    // A cancelled picker leaves the old text, and a form that has been hidden meanwhile is not
    // written to.
    if (day && isVisible())
        field->setText(day->toString(u"yyyy-MM-dd"_s));
}

// Shows the relation as a chip if there is one, or else a button for each type. Called at
// construction, after a pick, after a removal and whenever saving starts or ends.
void TaskForm::_renderRelation()
{
    if (!_relHolder)
        return;
    if (_relation) {
        _relation->hide();
        // Deleted later and not at once, because the call may come from a click inside this very
        // widget. Hiding it first keeps the old and new parts from showing together.
        _relation->deleteLater();
    }
    if (_relId >= 1) {
        // Left empty during a save, so the chip gets no remove action and the relation cannot
        // change under a running request.
        std::function<void()> remove;
        if (!saving())
            remove = [this] {
                // Clearing the id is enough: the old type and name stay in their fields, but
                // neither the drawing nor _body uses them without an id.
                _relId = 0;
                _renderRelation();
            };
        _relation =
            crmChip(CrmGlyph::link, relTypeLabel(_relType) + u": "_s + _relName, std::move(remove));
    } else {
        _relation = new QWidget;
        auto *wrap = new QHBoxLayout(_relation);
        wrap->setContentsMargins(0, 0, 0, 0);
        wrap->setSpacing(8);
        for (const char *type : kTaskRelTypes) {
            const QString relType = QString::fromLatin1(type);
            auto *b = new WebButton(relTypeLabel(relType),
                                    [this, relType] {
                                        if (!_picking && !saving())
                                            runDetached(_pickRel(relType), {}, &_life);
                                    },
                                    {.color = AppColor::primary, .outlined = true});
            b->setObjectName(u"taskRel_"_s + relType);
            b->setEnabled(!saving());
            wrap->addWidget(b);
        }
    }
    _relHolder->addWidget(_relation, 0, Qt::AlignLeft);
}

QCoro::Task<> TaskForm::_pickRel(QString relType)
{
    auto alive = _life.watch();
    _picking = true;
    const std::optional<json::object> picked = co_await pickRelated(this, *_repo, relType);
    if (alive.expired())
        co_return;
    _picking = false;
    if (!picked || !isVisible())
        co_return;
    _relType = relType;
    // A picked record without a whole-number id gives 0, which counts as no relation, so the
    // buttons come back.
    _relId = asInt(member(*picked, "id")).value_or(0);
    _relName = asStr(member(*picked, "name"));
    _renderRelation();
}

json::object TaskForm::_body() const
{
    // Type and id go out as a pair: lead 12 is sent as "lead" and 12, a removed relation as an
    // empty text and 0, never one without the other.
    const bool related = _relId >= 1;
    json::object body;
    body["name"] = toJson(_name->text().trimmed());
    body["description"] = toJson(_description->toPlainText().trimmed());
    body["project_id"] = _projectId;
    body["priority"] = _priority;
    body["status"] = _status;
    body["startdate"] = toJson(_start->text().trimmed());
    body["duedate"] = toJson(_due->text().trimmed());
    body["is_public"] = _public;
    body["billable"] = _billable;
    body["rel_type"] = toJson(related ? _relType : QString());
    body["rel_id"] = related ? _relId : 0;
    // Must agree with the choice between update and create in _save, as it decides whether an
    // assignee of 0 is sent.
    const bool update = _task && asInt(member(*_task, "id"));
    // An edit sends 0 to take an assignment away; a new task only names a chosen assignee.
    if (update || _assigned > 0)
        body["assigned"] = _assigned;
    return body;
}

// Not a coroutine itself: it returns the task of keepAnswer, so the exception for an empty name
// reaches the caller directly, before any request exists.
QCoro::Task<> TaskForm::_save()
{
    if (_name->text().trimmed().isEmpty()) {
        _name->setFocus();
        throw ApiException(taskText(u"nhap_ten"_s, u"Vui lòng nhập tên công việc."_s));
    }
    json::object body = _body();
    // A row without a whole-number id leaves this empty and leads to createTask.
    const std::optional<qint64> id = _task ? asInt(member(*_task, "id")) : std::nullopt;
    return keepAnswer(
        id ? _repo->updateTask(*id, std::move(body)) : _repo->createTask(std::move(body)), _saved);
}

} // namespace

// The lookups are taken by value, and the form only reads them while it is being built, so the
// caller need not keep them.
QCoro::Task<RecordFormEnd> showTaskForm(QWidget *context, CrmRepository &repo, json::object lookups,
                                        std::optional<json::object> task)
{
    auto saved = std::make_shared<std::optional<json::object>>();
    auto *form = new TaskForm(repo, lookups, std::move(task), saved, context);
    const DialogEnd end = co_await openCrmForm(form);
    // The saved task is handed over only when the end counts as a success; otherwise the caller
    // gets the end alone.
    co_return RecordFormEnd{end, end ? *saved : std::nullopt};
}
