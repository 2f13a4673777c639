/*
 * Builds the dialog that creates or edits one assignment rule and turns its fields into the
 * request body. The constructor fills the fields from the given rule or from defaults, and the
 * frame calls _save() to send them. Whether a rule was given decides between update and create.
 * showAssignmentRuleForm() opens the dialog and passes on how it ended.
 */
#include "modules/crm/pipeline/rules/assignment_rule_form.h"

#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"
#include "modules/crm/crm_form_dialog.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/pipeline/pipeline_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString ruleFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.pipeline_assignment."_s + key, fallback);
}

class AssignmentRuleForm : public CrmFormDialog {
public:
    AssignmentRuleForm(CrmRepository &repo, const QList<json::object> &pipelines,
                       std::optional<json::object> rule, QWidget *parent)
        : CrmFormDialog(parent), _repo(&repo), _rule(std::move(rule))
    {
        setObjectName(u"ruleForm"_s);
        setWindowTitle(_rule ? ruleFormText(u"sua_luat"_s, u"Sửa luật"_s)
                             : ruleFormText(u"them_luat"_s, u"Thêm luật"_s));
        const json::object none;
        // Binds to the stored rule or to the empty local, so the fields below are filled by the
        // same code in both modes. For a new rule the lookups find nothing and the fallbacks
        // apply, such as pipeline 0 and priority 0.
        const json::object &r = _rule ? *_rule : none;
        const QList<std::pair<QString, QString>> strategies = assignmentStrategyLabels();

        _name = new QLineEdit(asStr(member(r, "name")));
        _name->setObjectName(u"ruleName"_s);

        // 0 stands for all pipelines, both as the first option below and in the body that is sent.
        _pipeline = asInt(member(r, "pipeline_id")).value_or(0);
        FormDropdown<qint64>::Options pipelineOptions{
            {0, ruleFormText(u"tat_ca_pipeline"_s, u"Tất cả pipeline"_s)}};
        for (const json::object &p : pipelines)
            pipelineOptions.append({asInt(member(p, "id")).value_or(0), asStr(member(p, "name"))});
        // _body() reads _pipeline and not the box, so the callback must keep the field current; a
        // choice without a value becomes 0.
        _pipelineBox = formDropdown<qint64>(_pipeline, pipelineOptions,
                                            [this](auto v) { _pipeline = v.value_or(0); });
        _pipelineBox->setObjectName(u"rulePipeline"_s);

        _strategy = new QComboBox;
        _strategy->setObjectName(u"ruleStrategy"_s);
        // The key is stored as item data beside the translated label, so what is sent does not
        // depend on the interface language.
        for (const auto &[key, label] : strategies)
            _strategy->addItem(label, key);
        // findData() gives -1 for a key that is not offered, as with a new rule; index 0,
        // "sequential", is then selected.
        const int held = _strategy->findData(asStr(member(r, "strategy")));
        _strategy->setCurrentIndex(held < 0 ? 0 : held);

        _priority = new QLineEdit(QString::number(asInt(member(r, "priority")).value_or(0)));
        _priority->setObjectName(u"rulePriority"_s);
        // A hint for on-screen keyboards; it does not restrict what can be typed, so _body() still
        // has to parse the text.
        _priority->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

        QString config = asStr(member(r, "config_json"));
        // Starts the field as an empty JSON object. The placeholder below therefore appears only
        // once the user has cleared the text.
        if (config.isEmpty())
            config = u"{}"_s;
        _config = new QPlainTextEdit(config);
        _config->setObjectName(u"ruleConfig"_s);
        // Tab moves on to the next field instead of typing a tab character, which the tab order
        // set below relies on.
        _config->setTabChangesFocus(true);
        _config->setPlaceholderText(u"{\"weights\":{\"1\":3}}"_s);
        _config->setFixedHeight(_config->fontMetrics().lineSpacing() * 3 + 16);

        // The switch shows what the row's badge shows, so an unchanged save keeps the flag.
        const QString activeLabel = ruleFormText(u"kich_hoat"_s, u"Kích hoạt"_s);
        _active = new QCheckBox(activeLabel);
        _active->setObjectName(u"ruleActive"_s);
        _active->setAccessibleName(activeLabel);
        _active->setChecked(_rule ? asFlag(member(r, "is_active")) : true);

        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setSpacing(8);
        column->addWidget(formField(ruleFormText(u"ten"_s, u"Tên *"_s), _name));
        column->addWidget(formField(ruleFormText(u"pipeline"_s, u"Pipeline"_s), _pipelineBox));
        column->addWidget(formField(ruleFormText(u"chien_luoc"_s, u"Chiến lược"_s), _strategy));
        column->addWidget(formField(ruleFormText(u"uu_tien"_s, u"Ưu tiên"_s), _priority));
        column->addWidget(formField(
            u"Config JSON"_s, _config,
            {.help = ruleFormText(u"weights_hint"_s,
                                  u"weights/capacities theo staff_id; map theo nguồn/khu vực"_s)}));
        column->addWidget(_active);
        column->addStretch(1);
        // Must come before the tab order, since setTabOrder() needs its widgets in one window and
        // the chain ends with the frame's own buttons.
        setUpFrame(content, 480, u"ruleForm"_s, [this] { return _save(); });
        setCreates(!_rule);
        const QList<QWidget *> order{_name,   _pipelineBox, _strategy,      _priority,
                                     _config, _active,      cancelButton(), saveButton()};
        for (qsizetype i = 1; i < order.size(); ++i)
            setTabOrder(order.at(i - 1), order.at(i));
        _name->setFocus();
    }
    ~AssignmentRuleForm() override { _life.end(); }

private:
    // Reads the fields at the moment of the call. Priority text that gives no whole number is sent
    // as 0, and name and config lose their outer spaces.
    json::object _body() const
    {
        return assignmentRuleBody(_name->text().trimmed(), _pipeline,
                                  _strategy->currentData().toString(),
                                  pipelineWholeNumber(_priority->text()).value_or(0),
                                  _active->isChecked(), _config->toPlainText().trimmed());
    }

    QCoro::Task<> _save()
    {
        const std::optional<qint64> id =
            _rule ? asInt(member(*_rule, "id")) : std::optional<qint64>();
        // Has to come before the choice below: there a missing id means create, so an edited rule
        // without one would be added as a second rule.
        if (_rule && !id)
            throw ApiException(QString()); // a rule without an id cannot be written
        return answerNotNeeded(id ? _repo->updateAssignmentRule(*id, _body())
                                  : _repo->createAssignmentRule(_body()));
    }

    PageLifetime _life;
    // Not owned; the repository must outlive the dialog.
    CrmRepository *_repo;
    // Kept for the whole life of the dialog because _save() needs its id; empty means a new rule.
    std::optional<json::object> _rule;
    qint64 _pipeline = 0;
    QLineEdit *_name;
    FormDropdown<qint64> *_pipelineBox;
    QComboBox *_strategy;
    QLineEdit *_priority;
    QPlainTextEdit *_config;
    QCheckBox *_active;
};

} // namespace

// The first entry is also the form's default, so reordering the list changes what a new rule
// starts with.
QList<std::pair<QString, QString>> assignmentStrategyLabels()
{
    return {
        {u"sequential"_s, ruleFormText(u"st_sequential"_s, u"Vòng tròn (round-robin)"_s)},
        {u"weighted"_s, ruleFormText(u"st_weighted"_s, u"Theo trọng số"_s)},
        {u"kpi"_s, ruleFormText(u"st_kpi"_s, u"Theo KPI"_s)},
        {u"capacity"_s, ruleFormText(u"st_capacity"_s, u"Theo tải"_s)},
        {u"product"_s, ruleFormText(u"st_product"_s, u"Theo sản phẩm"_s)},
        {u"region"_s, ruleFormText(u"st_region"_s, u"Theo khu vực"_s)},
    };
}

// is_active goes out as the number 1 or 0, not as a JSON boolean, and config_json as a string
// holding the typed text, which is not parsed here.
json::object assignmentRuleBody(const QString &name, qint64 pipelineId, const QString &strategy,
                                qint64 priority, bool active, const QString &config)
{
    json::object body;
    body["name"] = toJson(name);
    body["pipeline_id"] = pipelineId;
    body["strategy"] = toJson(strategy);
    body["priority"] = priority;
    body["is_active"] = active ? 1 : 0;
    body["config_json"] = toJson(config);
    return body;
}

// The list and the rule are taken by value, so the coroutine owns them however long it is
// suspended; `context` and `repo` are not copied and must stay alive.
QCoro::Task<DialogEnd> showAssignmentRuleForm(QWidget *context, CrmRepository &repo,
                                              QList<json::object> pipelines,
                                              std::optional<json::object> rule)
{
    auto *form = new AssignmentRuleForm(repo, pipelines, std::move(rule), context);
    co_return co_await openCrmForm(form);
}
