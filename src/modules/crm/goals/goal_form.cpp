/*
 * Shows one dialog for both creating and editing a goal. The constructor fills the widgets from
 * the given record, or from an empty one for a new goal. Dropdown choices are written straight
 * into members by their callbacks, while text and figures stay in their widgets until saving.
 * write() then checks the title, gathers both kinds of state through _body() and sends an update
 * or a create depending on whether _id is set.
 */
#include "modules/crm/goals/goal_form.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/form_kit.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/leads/lead_form.h"
#include "modules/crm/records/crm_record_form.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString goalFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.goals."_s + key, fallback);
}

// The lookups' `key` entries with a text id.
FormDropdown<QString>::Options goalTextChoices(const json::object &lookups, const char *key)
{
    // An id that is not text goes through asStr() like the others; no entry is filtered out here,
    // unlike in goalIdChoices().
    FormDropdown<QString>::Options options;
    for (const json::object &e : leadMapList(member(lookups, key)))
        options.append({asStr(member(e, "id")), asStr(member(e, "name"))});
    return options;
}

// The lookups' `key` entries with a whole-number id; an entry without one cannot be chosen.
FormDropdown<qint64>::Options goalIdChoices(const json::object &lookups, const char *key,
                                            const char *labelKey)
{
    // `labelKey` names the member shown to the user, since the lists differ: parents are labelled
    // by "title", staff by "name".
    FormDropdown<qint64>::Options options;
    for (const json::object &e : leadMapList(member(lookups, key)))
        if (const std::optional<qint64> id = asInt(member(e, "id")))
            options.append({*id, asStr(member(e, labelKey))});
    return options;
}

// Keeps "no figure" apart from zero: null gives none and leaves the field without a value, while 0
// gives 0.0.
std::optional<double> goalLoadedFigure(const json::object &goal, std::string_view key)
{
    const json::value &v = member(goal, key);
    if (v.is_null())
        return std::nullopt;
    return asDouble(v);
}

// The way back from goalLoadedFigure() for the request: none becomes null, and 0 is still sent as
// 0.
json::value goalJsonFigure(const std::optional<double> &v)
{
    return v ? json::value(*v) : json::value(nullptr);
}

// Holds the state of one goal being edited. The dropdown callbacks capture `this` and write to the
// members below, so _body() needs no pointer to the dropdowns.
class GoalForm : public CrmRecordForm {
public:
    GoalForm(CrmRepository &repo, json::object lookups, std::optional<json::object> goal,
             QWidget *parent);

private:
    QCoro::Task<json::object> write() override;
    json::object _body() const;
    // The reading of a figure field: none when blank or unreadable.
    static std::optional<double> _num(const CrmFigureField *field) { return field->figure(); }

    // None means a new goal; write() and setCreates() both go by this, not by whether a record was
    // passed.
    std::optional<qint64> _id;
    QLineEdit *_title = nullptr;
    QPlainTextEdit *_description = nullptr;
    CrmFigureField *_target = nullptr;
    CrmFigureField *_current = nullptr;
    QLineEdit *_start = nullptr;
    QLineEdit *_due = nullptr;
    QString _type;
    // None is a real choice here, a goal without a parent, and is sent as null.
    std::optional<qint64> _parent;
    // 0 stands for nobody assigned; the dropdown uses none for the same thing, so the value is
    // converted both ways in the constructor.
    qint64 _staff = 0;
    QString _status;
    QString _unit;
};

GoalForm::GoalForm(CrmRepository &repo, json::object lookups, std::optional<json::object> goal,
                   QWidget *parent)
    : CrmRecordForm(repo, parent)
{
    setObjectName(u"goalForm"_s);
    setWindowTitle(goal ? goalFormText(u"sua_muc_tieu"_s, u"Chỉnh sửa Mục tiêu"_s)
                        : goalFormText(u"them_muc_tieu"_s, u"Thêm Mục tiêu"_s));
    // With an empty record a new goal runs through the same lines as an existing one, and the
    // fallbacks below supply its starting values.
    const json::object record = goal ? *goal : json::object();
    if (goal)
        _id = asInt(member(record, "id"));
    const auto text = [&record](std::string_view key) { return asStr(member(record, key)); };
    // A goal without a type starts as "goal" and, below, one without a status as "active", so the
    // body has both even if the user never opens those dropdowns.
    _type = text("type").isEmpty() ? u"goal"_s : text("type");
    _parent = asInt(member(record, "parent_id"));
    _staff = asInt(member(record, "staff_id")).value_or(0);
    _status = text("status").isEmpty() ? u"active"_s : text("status");
    _unit = text("unit");

    _title = new QLineEdit(text("title"));
    _title->setObjectName(u"goalTitle"_s);
    _description = new QPlainTextEdit(text("description"));
    _description->setObjectName(u"goalDescription"_s);
    _description->setTabChangesFocus(true);
    // Three lines of text plus 14 px, so a line spacing of 16 gives 62.
    _description->setFixedHeight(_description->fontMetrics().lineSpacing() * 3 + 14);

    // Type and status have no empty entry; their callbacks ignore none and keep the last value
    // chosen.
    auto *type = formDropdown<QString>(_type, goalTextChoices(lookups, "types"),
                                       [this](std::optional<QString> v) {
                                           if (v)
                                               _type = *v;
                                       });
    type->setObjectName(u"goalType"_s);
    auto *parentBox =
        formDropdown<qint64>(_parent, goalIdChoices(lookups, "parents", "title"),
                             [this](std::optional<qint64> v) { _parent = v; },
                             {.emptyLabel = goalFormText(u"khong"_s, u"-- Không --"_s)});
    parentBox->setObjectName(u"goalParent"_s);
    auto *status = formDropdown<QString>(_status, goalTextChoices(lookups, "statuses"),
                                         [this](std::optional<QString> v) {
                                             if (v)
                                                 _status = *v;
                                         });
    status->setObjectName(u"goalStatus"_s);
    // Staff 0 is shown as the empty entry, and picking that entry stores 0 again: 7 becomes 7,
    // none becomes 0.
    auto *staff =
        formDropdown<qint64>(_staff == 0 ? std::nullopt : std::optional<qint64>(_staff),
                             goalIdChoices(lookups, "staff", "name"),
                             [this](std::optional<qint64> v) { _staff = v.value_or(0); },
                             {.emptyLabel = goalFormText(u"khong_gan"_s, u"-- Không gán --"_s)});
    staff->setObjectName(u"goalStaff"_s);
    FormDropdown<QString>::Options units;
    // Units are plain values, not objects with an id, so each serves as both key and label. The
    // array test comes first because as_array() throws on any other kind of value; without a list,
    // only the empty entry is offered.
    if (member(lookups, "units").is_array())
        for (const json::value &u : member(lookups, "units").as_array())
            units.append({asStr(u), asStr(u)});
    auto *unit = formDropdown<QString>(
        _unit, units, [this](std::optional<QString> v) { _unit = v.value_or(QString()); },
        {.emptyLabel = goalFormText(u"chon"_s, u"-- Chọn --"_s)});
    unit->setObjectName(u"goalUnit"_s);

    _target = new CrmFigureField(goalLoadedFigure(record, "target_value"));
    _target->setObjectName(u"goalTarget"_s);
    _current = new CrmFigureField(goalLoadedFigure(record, "current_value"));
    _current->setObjectName(u"goalCurrent"_s);
    _start = new QLineEdit(text("start_date"));
    _start->setObjectName(u"goalStart"_s);
    _due = new QLineEdit(text("due_date"));
    _due->setObjectName(u"goalDue"_s);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(
        formField(goalFormText(u"tieu_de"_s, u"Tiêu đề"_s), _title, {.required = true}));
    column->addWidget(formField(goalFormText(u"mo_ta"_s, u"Mô tả"_s), _description));
    column->addWidget(
        formRow({formField(goalFormText(u"loai"_s, u"Loại"_s), type),
                 formField(goalFormText(u"muc_tieu_cha"_s, u"Mục tiêu cha"_s), parentBox)}));
    column->addWidget(
        formRow({formField(t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), status),
                 formField(goalFormText(u"nhan_vien"_s, u"Nhân viên"_s), staff)}));
    column->addWidget(
        formRow({formField(goalFormText(u"gia_tri_muc_tieu"_s, u"Giá trị mục tiêu"_s), _target),
                 formField(goalFormText(u"gia_tri_hien_tai"_s, u"Giá trị hiện tại"_s), _current),
                 formField(goalFormText(u"don_vi"_s, u"Đơn vị"_s), unit)}));
    column->addWidget(
        formRow({_dateField(goalFormText(u"ngay_bat_dau"_s, u"Ngày bắt đầu"_s), _start),
                 _dateField(goalFormText(u"ngay_het_han"_s, u"Ngày hết hạn"_s), _due)}));
    // Takes up spare height so the rows stay together at the top.
    column->addStretch(1);

    setUpForm(content, 640, u"goalForm"_s);
    // Must follow the reading of _id above.
    setCreates(!_id);
    _title->setFocus();
}

// Reads the dropdown members and the live widgets together, so it reflects the form at the moment
// of the call. Keys are set whether or not the user changed them, which makes an edit a full
// overwrite of these fields and not a patch.
json::object GoalForm::_body() const
{
    json::object body;
    body["title"] = toJson(_title->text().trimmed());
    body["description"] = toJson(_description->toPlainText().trimmed());
    body["type"] = toJson(_type);
    body["parent_id"] = _parent ? json::value(*_parent) : json::value(nullptr);
    body["staff_id"] = _staff;
    body["status"] = toJson(_status);
    body["target_value"] = goalJsonFigure(_num(_target));
    body["current_value"] = goalJsonFigure(_num(_current));
    body["unit"] = toJson(_unit);
    // Dates go out as the typed text, trimmed, without being converted to a date type here.
    body["start_date"] = toJson(_start->text().trimmed());
    body["due_date"] = toJson(_due->text().trimmed());
    return body;
}

// The save step of the form. Its task yields the server's answer, and an exception thrown here
// reaches whoever awaits it.
QCoro::Task<json::object> GoalForm::write()
{
    // A title of spaces alone counts as empty. The check comes before the body is built, so no
    // request is started for it.
    if (_title->text().trimmed().isEmpty())
        throw ApiException(goalFormText(u"can_tieu_de"_s, u"Vui lòng nhập tiêu đề."_s));
    json::object body = _body();
    // Only one branch of the conditional runs, so `body` is moved from once.
    QCoro::Task<json::object> request =
        _id ? repo().updateGoal(*_id, std::move(body)) : repo().createGoal(std::move(body));
    co_return co_await std::move(request);
}

} // namespace

QCoro::Task<RecordFormEnd> showGoalForm(QWidget *context, CrmRepository &repo, json::object lookups,
                                        std::optional<json::object> goal)
{
    // The constructor copies what it needs out of the lookups and the goal, and its callbacks
    // capture only the form, so neither object has to outlive this call.
    co_return co_await openRecordForm(
        new GoalForm(repo, std::move(lookups), std::move(goal), context));
}
