/*
 * Shows the dialogs that create or edit a pipeline or one of its stages, and sends what was typed
 * to the server. Each form fills its fields from a JSON record, or from defaults when there is
 * none, and its save step turns the fields back into a JSON body. Whether the record has a
 * readable id decides between update and create. The server's answer waits in the form's `saved`
 * until pipelineFormResult copies it out as the dialog accepts, and returns it with the way the
 * dialog ended.
 */
#include "modules/crm/pipeline/pipeline_forms.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"
#include "modules/crm/crm_form_dialog.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/pipeline/pipeline_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Puts the shared prefix before the key, so "ten" is looked up as "admin.app.pipelines.ten".
QString pipelineFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.pipelines."_s + key, fallback);
}

QLineEdit *pipelineFormLine(const QString &text, const QString &name, bool numeric)
{
    auto *field = new QLineEdit(text);
    field->setObjectName(name);
    // The hint only guides input methods such as on-screen keyboards. Letters can still be typed,
    // which is why _body() parses the text again.
    if (numeric)
        field->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

QCheckBox *pipelineFormCheck(const QString &label, bool on, const QString &name)
{
    auto *box = new QCheckBox(label);
    box->setObjectName(name);
    box->setChecked(on);
    box->setAccessibleName(label);
    return box;
}

// An empty `_pipeline` means a new one. The form keeps its own copy of the record because _save()
// needs the id long after the constructor has returned.
class PipelineForm : public CrmFormDialog {
public:
    PipelineForm(CrmRepository &repo, std::optional<json::object> pipeline, QWidget *parent)
        : CrmFormDialog(parent), _repo(&repo), _pipeline(std::move(pipeline))
    {
        setObjectName(u"pipelineForm"_s);
        setWindowTitle(_pipeline ? pipelineFormText(u"sua_pipeline"_s, u"Sửa pipeline"_s)
                                 : pipelineFormText(u"them_pipeline"_s, u"Thêm pipeline"_s));
        // Reading a new pipeline from an empty object lets the same lines serve both cases, with
        // each field falling back to its default.
        const json::object none;
        const json::object &p = _pipeline ? *_pipeline : none;
        // An interval that can't be read shows as 24, the same number _body() sends when the typed
        // text is not a whole number.
        const qint64 hours = asInt(member(p, "rotate_interval_hours")).value_or(24);
        _name = pipelineFormLine(asStr(member(p, "name")), u"pipelineName"_s, false);
        _description = new QPlainTextEdit(asStr(member(p, "description")));
        _description->setObjectName(u"pipelineDescription"_s);
        // Tab moves on to the next field instead of typing a tab character, so the tab order set
        // below also works from here.
        _description->setTabChangesFocus(true);
        // Room for two lines plus 16 pixels: with a line spacing of 18 the height is 52.
        _description->setFixedHeight(_description->fontMetrics().lineSpacing() * 2 + 16);
        _interval = pipelineFormLine(QString::number(hours), u"pipelineInterval"_s, true);
        // The ticks show what the pipeline card shows, so an unchanged save keeps the flags.
        _default = pipelineFormCheck(pipelineFormText(u"mac_dinh"_s, u"Pipeline mặc định"_s),
                                     asFlag(member(p, "is_default")), u"pipelineDefault"_s);
        _autoRotate = pipelineFormCheck(pipelineFormText(u"tu_dong_xoay"_s, u"Tự động xoay vòng"_s),
                                        asFlag(member(p, "auto_rotate")), u"pipelineAutoRotate"_s);
        // A record without the flag counts as active, so a new pipeline starts ticked. The page
        // uses the same fallback for its "Tắt" badge.
        _active = pipelineFormCheck(pipelineFormText(u"kich_hoat"_s, u"Kích hoạt"_s),
                                    asFlag(member(p, "is_active"), true), u"pipelineActive"_s);

        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->addWidget(formField(pipelineFormText(u"ten"_s, u"Tên *"_s), _name));
        column->addWidget(formField(pipelineFormText(u"mo_ta"_s, u"Mô tả"_s), _description));
        column->addWidget(
            formField(pipelineFormText(u"chu_ky_xoay"_s, u"Chu kỳ xoay vòng (giờ)"_s), _interval));
        column->addWidget(_default);
        column->addWidget(_autoRotate);
        column->addWidget(_active);
        column->addStretch(1);
        setUpFrame(content, 480, u"pipelineForm"_s, [this] { return _save(); });
        // A record without a readable id counts as new, the same test by which _save() picks
        // create over update.
        setCreates(!_pipeline || !asInt(member(*_pipeline, "id")));
        const QList<QWidget *> order{_name,       _description, _interval,      _default,
                                     _autoRotate, _active,      cancelButton(), saveButton()};
        // setTabOrder links two widgets at a time, so the list is walked in pairs: eight widgets
        // take seven calls. The widgets must share a window for this, so it follows setUpFrame,
        // which takes the content.
        for (qsizetype i = 1; i < order.size(); ++i)
            setTabOrder(order.at(i - 1), order.at(i));
        _name->setFocus();
    }
    // Ends the lifetime before the members are destroyed, so a save that is still waiting finds
    // its watch expired.
    ~PipelineForm() override { _life.end(); }

    // The answer of a save that went through; empty until then.
    std::optional<json::object> saved;

private:
    // Flags go out as 1 or 0, not as JSON booleans, and text is trimmed. An interval typed as
    // "abc" is sent as 24.
    json::object _body() const
    {
        json::object body;
        body["name"] = toJson(_name->text().trimmed());
        body["description"] = toJson(_description->toPlainText().trimmed());
        body["is_default"] = _default->isChecked() ? 1 : 0;
        body["auto_rotate"] = _autoRotate->isChecked() ? 1 : 0;
        body["rotate_interval_hours"] = pipelineWholeNumber(_interval->text()).value_or(24);
        body["is_active"] = _active->isChecked() ? 1 : 0;
        return body;
    }

    // Takes the watch before waiting, because the form may be deleted meanwhile and storing into
    // `saved` would then write to freed memory. _body() runs before the wait, so the request holds
    // the fields as they stood when the save began. If the wait throws, `saved` is left as it was.
    QCoro::Task<> _save()
    {
        auto alive = _life.watch();
        const std::optional<qint64> id =
            _pipeline ? asInt(member(*_pipeline, "id")) : std::optional<qint64>();
        QCoro::Task<json::object> write =
            id ? _repo->updatePipeline(*id, _body()) : _repo->createPipeline(_body());
        json::object answer = co_await std::move(write);
        if (!alive.expired())
            saved = std::move(answer);
    }

    PageLifetime _life;
    CrmRepository *_repo;
    std::optional<json::object> _pipeline;
    QLineEdit *_name;
    QPlainTextEdit *_description;
    QLineEdit *_interval;
    QCheckBox *_default;
    QCheckBox *_autoRotate;
    QCheckBox *_active;
};

// Works like PipelineForm but holds two records: the stage, empty for a new one, and the pipeline
// it belongs to, whose id goes into the body for updates as well as for new stages.
class StageForm : public CrmFormDialog {
public:
    StageForm(CrmRepository &repo, json::object pipeline, std::optional<json::object> stage,
              QWidget *parent)
        : CrmFormDialog(parent), _repo(&repo), _pipeline(std::move(pipeline)),
          _stage(std::move(stage))
    {
        setObjectName(u"stageForm"_s);
        setWindowTitle(_stage ? pipelineFormText(u"sua_giai_doan"_s, u"Sửa giai đoạn"_s)
                              : pipelineFormText(u"them_giai_doan"_s, u"Thêm giai đoạn"_s));
        const json::object none;
        const json::object &s = _stage ? *_stage : none;
        QString color = asStr(member(s, "color"));
        // Only an empty colour gets the default. Any other text is shown as the server sent it,
        // even if it is not of the #rrggbb form.
        if (color.isEmpty())
            color = u"#22c55e"_s;
        _name = pipelineFormLine(asStr(member(s, "name")), u"stageName"_s, false);
        _color = pipelineFormLine(color, u"stageColor"_s, false);
        // Both numbers fall back to 0, as they do in _body() when the text is not a whole number.
        _probability =
            pipelineFormLine(QString::number(asInt(member(s, "probability")).value_or(0)),
                             u"stageProbability"_s, true);
        _sla = pipelineFormLine(QString::number(asInt(member(s, "sla_hours")).value_or(0)),
                                u"stageSla"_s, true);
        _action = new QComboBox;
        _action->setObjectName(u"stageAutoAction"_s);
        const QString actionLabel =
            pipelineFormText(u"hanh_dong_tu_dong"_s, u"Hành động tự động"_s);
        // This entry carries an empty string as its data, which _body() turns into a JSON null.
        _action->addItem(pipelineFormText(u"khong"_s, u"Không"_s), QString());
        _action->addItem(pipelineFormText(u"chuyen_giai_doan_sau"_s, u"Chuyển giai đoạn sau"_s),
                         u"move_next"_s);
        _action->addItem(pipelineFormText(u"danh_dau_thua"_s, u"Đánh dấu thua"_s), u"mark_lost"_s);
        const QString current = asStr(member(s, "auto_action"));
        int index = _action->findData(current);
        if (index < 0) {
            // A value of the server's own stays chosen and goes back unchanged.
            _action->addItem(current, current);
            // The added entry is the last one: after the three fixed entries its index is 3.
            index = _action->count() - 1;
        }
        _action->setCurrentIndex(index);

        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->addWidget(
            formField(pipelineFormText(u"ten_giai_doan"_s, u"Tên giai đoạn *"_s), _name));
        column->addWidget(formField(pipelineFormText(u"mau"_s, u"Màu (#rrggbb)"_s), _color));
        column->addWidget(
            formRow({formField(pipelineFormText(u"xac_suat"_s, u"Xác suất (%)"_s), _probability),
                     formField(u"SLA (h)"_s, _sla)}));
        column->addWidget(formField(actionLabel, _action));
        column->addStretch(1);
        setUpFrame(content, 480, u"stageForm"_s, [this] { return _save(); });
        // Must agree with the choice in _save(): no stage, or one without a readable id, is
        // created.
        setCreates(!_stage || !asInt(member(*_stage, "id")));
        const QList<QWidget *> order{_name,   _color,         _probability, _sla,
                                     _action, cancelButton(), saveButton()};
        for (qsizetype i = 1; i < order.size(); ++i)
            setTabOrder(order.at(i - 1), order.at(i));
        _name->setFocus();
    }
    ~StageForm() override { _life.end(); }

    std::optional<json::object> saved;

private:
    // Reads the action from the entry's data, not from its translated label, so the language of
    // the page doesn't change what is sent.
    json::object _body() const
    {
        json::object body;
        // The 0 is only a fallback: PipelinesPage::_stageForm returns before opening this dialog
        // when the pipeline has no readable id.
        body["pipeline_id"] = asInt(member(_pipeline, "id")).value_or(0);
        body["name"] = toJson(_name->text().trimmed());
        body["color"] = toJson(_color->text().trimmed());
        body["probability"] = pipelineWholeNumber(_probability->text()).value_or(0);
        body["sla_hours"] = pipelineWholeNumber(_sla->text()).value_or(0);
        const QString action = _action->currentData().toString();
        body["auto_action"] = action.isEmpty() ? json::value(nullptr) : toJson(action);
        return body;
    }

    // Follows the same order as PipelineForm::_save(): watch first, then build and send the body,
    // then store the answer only if the form still exists.
    QCoro::Task<> _save()
    {
        auto alive = _life.watch();
        const std::optional<qint64> id =
            _stage ? asInt(member(*_stage, "id")) : std::optional<qint64>();
        QCoro::Task<json::object> write =
            id ? _repo->updatePipelineStage(*id, _body()) : _repo->createPipelineStage(_body());
        json::object answer = co_await std::move(write);
        if (!alive.expired())
            saved = std::move(answer);
    }

    PageLifetime _life;
    CrmRepository *_repo;
    json::object _pipeline;
    std::optional<json::object> _stage;
    QLineEdit *_name;
    QLineEdit *_color;
    QLineEdit *_probability;
    QLineEdit *_sla;
    QComboBox *_action;
};

// Runs either form to its end. It needs only that the form is a QDialog with a `saved` member, so
// one template serves both.
template<typename Form>
QCoro::Task<RecordFormEnd> pipelineFormResult(QPointer<Form> form)
{
    Form *raw = form.data();
    // openCrmForm deletes the form afterwards; its answer is taken as it accepts.
    auto result = std::make_shared<std::optional<json::object>>();
    // The shared pointer lets the handler and this coroutine both hold the result, so it outlives
    // the form. With `raw` as context, the connection disappears when the form does.
    QObject::connect(raw, &QDialog::accepted, raw, [raw, result] { *result = raw->saved; });
    const DialogEnd end = co_await openCrmForm(raw);
    // Reads `result` and not the form, which is gone by now. An end that tests false yields no
    // answer.
    co_return RecordFormEnd{end, end ? *result : std::nullopt};
}

} // namespace

// The `ok` flag tells a typed "0" from text that can't be read, since toLongLong returns 0 for
// both. " 7 " gives 7, while 9223372036854775808, one above the largest qint64, gives none.
std::optional<qint64> pipelineWholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// The form keeps a pointer to `repo`, so the repository must outlive the dialog.
QCoro::Task<RecordFormEnd> showPipelineForm(QWidget *context, CrmRepository &repo,
                                            std::optional<json::object> pipeline)
{
    QPointer<PipelineForm> form = new PipelineForm(repo, std::move(pipeline), context);
    co_return co_await pipelineFormResult(form);
}

// Both records are moved into the form, so a reload of the page while the dialog is open doesn't
// change what is being edited.
QCoro::Task<RecordFormEnd> showStageForm(QWidget *context, CrmRepository &repo,
                                         json::object pipeline, std::optional<json::object> stage)
{
    QPointer<StageForm> form = new StageForm(repo, std::move(pipeline), std::move(stage), context);
    co_return co_await pipelineFormResult(form);
}
