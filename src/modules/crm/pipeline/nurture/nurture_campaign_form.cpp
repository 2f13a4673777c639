/*
 * Builds the dialog that creates or edits a nurture campaign; whether a campaign was handed in
 * decides which. The constructor fills the fields and runs each stored step through the same
 * _appendStep() that the add button uses. Nothing is written back to the campaign while the user
 * types: on saving, _save() has _body() read the widgets and sends the whole campaign with its
 * full list of steps. The order of _steps is the order on screen and the order sent.
 */
#include "modules/crm/pipeline/nurture/nurture_campaign_form.h"

#include "core/a11y/widget_accessible.h"
#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "modules/crm/crm_form_dialog.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/leads/lead_form.h"
#include "modules/crm/pipeline/pipeline_controls.h"
#include "modules/crm/pipeline/pipeline_forms.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString campaignFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.nurture."_s + key, fallback);
}

// One step of the editor: its widgets, and the type it holds while the drop-down shows none.
struct NurtureStepEditor {
    QWidget *row = nullptr;
    QLineEdit *days = nullptr;
    QLineEdit *hours = nullptr;
    QComboBox *type = nullptr;
    QLineEdit *data = nullptr;
    // Lets _body() send back a stored type that the drop-down does not offer.
    QString heldType;
};

// Owns its copy of the campaign, used for the first field values and for the id when saving. The
// repository is only pointed to and must outlive the dialog.
class NurtureCampaignForm : public CrmFormDialog {
public:
    NurtureCampaignForm(CrmRepository &repo, const QList<json::object> &stages,
                        std::optional<json::object> campaign, QWidget *parent)
        : CrmFormDialog(parent), _repo(&repo), _campaign(std::move(campaign))
    {
        setObjectName(u"campaignForm"_s);
        setWindowTitle(_campaign ? campaignFormText(u"sua_kich_ban"_s, u"Sửa kịch bản"_s)
                                 : campaignFormText(u"them_kich_ban"_s, u"Thêm kịch bản"_s));
        // For a new campaign `c` refers to this empty object, so the reads below need no separate
        // branch and find no stored values.
        const json::object none;
        const json::object &c = _campaign ? *_campaign : none;

        _name = new QLineEdit(asStr(member(c, "name")));
        _name->setObjectName(u"campaignName"_s);
        _description = new QPlainTextEdit(asStr(member(c, "description")));
        _description->setObjectName(u"campaignDescription"_s);
        // Tab moves on to the next field, as in the single-line inputs, and does not insert a tab
        // character.
        _description->setTabChangesFocus(true);
        // Room for two lines of text plus 16 pixels for the frame and margins: a line spacing of
        // 17 gives 17 * 2 + 16 = 50.
        _description->setFixedHeight(_description->fontMetrics().lineSpacing() * 2 + 16);

        // 0 stands for "no trigger stage", both for a missing id here and for the first option
        // below; _body() turns it back into null.
        _stage = asInt(member(c, "trigger_stage_id")).value_or(0);
        FormDropdown<qint64>::Options stageOptions{
            {0, campaignFormText(u"khong"_s, u"— Không —"_s)}};
        for (const json::object &s : stages)
            stageOptions.append({asInt(member(s, "id")).value_or(0), asStr(member(s, "name"))});
        _stageBox =
            formDropdown<qint64>(_stage, stageOptions, [this](auto v) { _stage = v.value_or(0); });
        _stageBox->setObjectName(u"campaignStage"_s);

        const QString activeLabel = campaignFormText(u"kich_hoat"_s, u"Kích hoạt"_s);
        _active = new QCheckBox(activeLabel);
        _active->setObjectName(u"campaignActive"_s);
        _active->setAccessibleName(activeLabel);
        // A new campaign starts out active, an existing one keeps its stored flag.
        _active->setChecked(_campaign ? asFlag(member(c, "is_active")) : true);

        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setSpacing(8);
        column->addWidget(formField(campaignFormText(u"ten"_s, u"Tên *"_s), _name));
        column->addWidget(formField(campaignFormText(u"mo_ta"_s, u"Mô tả"_s), _description));
        column->addWidget(formField(
            campaignFormText(u"giai_doan_kich_hoat"_s, u"Giai đoạn kích hoạt"_s), _stageBox));
        column->addWidget(_active);
        auto *divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(colorSheet(AppColor::border));
        column->addWidget(divider);
        auto *stepsHead = new QHBoxLayout;
        auto *stepsTitle = new QLabel(campaignFormText(u"cac_buoc"_s, u"Các bước"_s));
        stepsTitle->setFont(kitFont(14, QFont::Bold));
        stepsHead->addWidget(stepsTitle, 1);
        // A step added by hand starts with no delay, the type "email" and empty data.
        _addStep = new WebButton(campaignFormText(u"them_buoc"_s, u"Thêm bước"_s),
                                 [this] { _appendStep(u"0"_s, u"0"_s, u"email"_s, QString()); },
                                 {.icon = Glyph::plus, .outlined = true});
        _addStep->setObjectName(u"addStepButton"_s);
        stepsHead->addWidget(_addStep);
        column->addLayout(stepsHead);
        _stepsColumn = new QVBoxLayout;
        _stepsColumn->setSpacing(8);
        column->addLayout(_stepsColumn);
        column->addStretch(1);

        // Stored steps keep their order. A missing delay becomes 0 and a missing type "email", so
        // these defaults are sent on the next save even if the user leaves the step untouched.
        for (const json::object &step : leadMapList(member(c, "steps"))) {
            QString type = asStr(member(step, "action_type"));
            if (type.isEmpty())
                type = u"email"_s;
            _appendStep(QString::number(asInt(member(step, "delay_days")).value_or(0)),
                        QString::number(asInt(member(step, "delay_hours")).value_or(0)), type,
                        asStr(member(step, "action_data")));
        }
        setUpFrame(content, 560, u"campaignForm"_s, [this] { return _save(); });
        setCreates(!_campaign);
        _name->setFocus();
    }
    ~NurtureCampaignForm() override { _life.end(); }

private:
    // Adds a row at the end of the form and its editor at the end of _steps; the two must grow
    // together, since _body() reads only _steps.
    void _appendStep(const QString &days, const QString &hours, const QString &type,
                     const QString &data)
    {
        NurtureStepEditor step;
        step.row = new QWidget;
        step.row->setObjectName(u"stepRow"_s);
        auto *line = new QHBoxLayout(step.row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        const auto numberField = [](const QString &text, const QString &name,
                                    const QString &label) {
            auto *field = new QLineEdit(text);
            field->setObjectName(name);
            field->setFixedWidth(44);
            // The hint merely suggests a digit keyboard and does not restrict the input, so
            // _body() still has to cope with text that is no number.
            field->setInputMethodHints(Qt::ImhDigitsOnly);
            // A field 44 pixels wide has no visible label of its own, so the label appears as
            // placeholder, tooltip and accessible name.
            field->setPlaceholderText(label);
            field->setAccessibleName(label);
            field->setToolTip(label);
            return field;
        };
        step.days = numberField(days, u"stepDays"_s, campaignFormText(u"ngay"_s, u"Ngày"_s));
        step.hours = numberField(hours, u"stepHours"_s, campaignFormText(u"gio"_s, u"Giờ"_s));
        step.type = new QComboBox;
        step.type->setObjectName(u"stepType"_s);
        step.type->setFont(kitFont(12));
        step.type->addItems(nurtureActionTypes());
        // Filling an empty combo box selects its first item, so the index is set after addItems().
        // For a type not in the list, say "call", indexOf() gives -1 and the box shows nothing;
        // heldType then keeps "call" for _body() until the user picks a type.
        step.type->setCurrentIndex(int(nurtureActionTypes().indexOf(type)));
        step.type->setAccessibleName(u"action_type"_s);
        step.heldType = type;
        step.data = new QLineEdit(data);
        step.data->setObjectName(u"stepData"_s);
        step.data->setPlaceholderText(u"{\"subject\":\"…\"}"_s);
        step.data->setAccessibleName(u"action_data"_s);
        // The button remembers the row widget and not its index, because indexes shift when an
        // earlier step is removed.
        QWidget *row = step.row;
        QAbstractButton *remove = pipelineIconButton(
            Glyph::xmark, AppColor::secondary, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
            u"removeStepButton"_s, [this, row] { _removeStep(row); }, 16);
        line->addWidget(step.days);
        line->addWidget(step.hours);
        line->addWidget(step.type, 1);
        line->addWidget(step.data, 1);
        line->addWidget(remove);
        _steps.append(step);
        _stepsColumn->addWidget(step.row);
        // Runs after the append, as it numbers only the rows already in _steps.
        _numberSteps();
    }

    // Each step's remove button says which step it takes away ("Xóa: #2").
    void _numberSteps()
    {
        // Numbers start at 1 and are set anew for all rows: when #2 of three steps is removed, the
        // former #3 becomes #2.
        for (qsizetype i = 0; i < _steps.size(); ++i)
            setAccessibleRowKey(_steps.at(i).row, u"#"_s + QString::number(i + 1));
    }

    void _removeStep(QWidget *row)
    {
        for (qsizetype i = 0; i < _steps.size(); ++i) {
            if (_steps.at(i).row != row)
                continue;
            // The editor leaves _steps first, so neither the renumbering nor a later _body()
            // reaches a row about to be deleted. The row is hidden because deleteLater() acts only
            // once control is back in the event loop, and until then it would still take up space.
            _steps.removeAt(i);
            row->hide();
            row->deleteLater(); // its own button is still on the stack
            _numberSteps();
            return;
        }
    }

    // Reads the current state of the widgets and changes nothing, so it can be called again for
    // another attempt after a refused save.
    json::object _body() const
    {
        json::array steps;
        for (const NurtureStepEditor &s : _steps) {
            json::object step;
            // Text that does not give a whole number, such as "abc" or an empty field, is sent as
            // 0.
            step["delay_days"] = pipelineWholeNumber(s.days->text()).value_or(0);
            step["delay_hours"] = pipelineWholeNumber(s.hours->text()).value_or(0);
            step["action_type"] =
                toJson(s.type->currentIndex() < 0 ? s.heldType : s.type->currentText());
            const QString data = s.data->text().trimmed();
            // Blank data is sent as null. Other data goes out as a string just as typed, apart
            // from trimmed ends; it is not parsed here, although the placeholder shows JSON.
            step["action_data"] = data.isEmpty() ? json::value(nullptr) : toJson(data);
            steps.push_back(std::move(step));
        }
        json::object body;
        body["name"] = toJson(_name->text().trimmed());
        body["description"] = toJson(_description->toPlainText().trimmed());
        body["trigger_stage_id"] = _stage == 0 ? json::value(nullptr) : json::value(_stage);
        // The flag is sent as the number 1 or 0, not as a JSON boolean.
        body["is_active"] = _active->isChecked() ? 1 : 0;
        body["steps"] = std::move(steps);
        return body;
    }

    // Not a coroutine itself: it passes on the task of the request, so the exception below is
    // thrown directly at the caller and not through a returned task.
    QCoro::Task<> _save()
    {
        const std::optional<qint64> id =
            _campaign ? asInt(member(*_campaign, "id")) : std::optional<qint64>();
        if (_campaign && !id)
            throw ApiException(QString()); // a campaign without an id cannot be written
        // An id selects the update, no id the creation. The server's answer is dropped, since the
        // dialog reports only how it ended.
        return answerNotNeeded(id ? _repo->updateNurtureCampaign(*id, _body())
                                  : _repo->createNurtureCampaign(_body()));
    }

    void savingChanged(bool on) override
    {
        CrmFormDialog::savingChanged(on);
        // A step added after _body() was read would not be part of the running request, so adding
        // is blocked until the saving ends.
        _addStep->setEnabled(!on);
    }

    PageLifetime _life;
    CrmRepository *_repo;
    std::optional<json::object> _campaign;
    // Kept current by the drop-down's handler; _body() reads this and not the box.
    qint64 _stage = 0;
    QLineEdit *_name;
    QPlainTextEdit *_description;
    FormDropdown<qint64> *_stageBox;
    QCheckBox *_active;
    WebButton *_addStep;
    QVBoxLayout *_stepsColumn;
    QList<NurtureStepEditor> _steps;
};

} // namespace

// These strings are both the text in the drop-down and the `action_type` that is sent, so
// translating or renaming one changes the data.
QStringList nurtureActionTypes()
{
    return {u"email"_s,     u"zalo"_s,         u"sms"_s,      u"wait"_s,
            u"condition"_s, u"assign_stage"_s, u"add_task"_s, u"notification"_s};
}

QCoro::Task<DialogEnd> showNurtureCampaignForm(QWidget *context, CrmRepository &repo,
                                               QList<json::object> stages,
                                               std::optional<json::object> campaign)
{
    // The form reads `stages` only while it is being constructed, so the list need not outlive
    // this call; the campaign is moved into the form, which needs its id later.
    auto *form = new NurtureCampaignForm(repo, stages, std::move(campaign), context);
    co_return co_await openCrmForm(form);
}
