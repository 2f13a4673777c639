/*
 * Edits one lead source in a dialog and sends it as a create or an update, depending on whether a
 * source was passed in. showPipelineSourceForm() creates the dialog and waits for its end, while
 * saving runs through the callback given to setUpFrame(). The type list and the request body are
 * free functions, so other code can build the same body without opening the dialog.
 */
#include "modules/crm/pipeline/sources/pipeline_source_form.h"

#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"
#include "modules/crm/crm_form_dialog.h"
#include "modules/crm/crm_repository.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The sources page uses the same key prefix, so both draw on one set of translations.
QString sourceFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.pipeline_sources."_s + key, fallback);
}

class PipelineSourceForm : public CrmFormDialog {
public:
    // Reads from _source throughout, because the parameter has already been moved from when the
    // body runs.
    PipelineSourceForm(CrmRepository &repo, std::optional<json::object> source, QWidget *parent)
        : CrmFormDialog(parent), _repo(&repo), _source(std::move(source))
    {
        setObjectName(u"sourceForm"_s);
        setWindowTitle(_source ? sourceFormText(u"sua_nguon"_s, u"Sửa nguồn"_s)
                               : sourceFormText(u"them_nguon"_s, u"Thêm nguồn"_s));
        // The empty object stands in for a new source, so both cases fill the fields through the
        // same lookups.
        const json::object none;
        const json::object &s = _source ? *_source : none;
        _name = new QLineEdit(asStr(member(s, "name")));
        _name->setObjectName(u"sourceName"_s);
        _type = new QComboBox;
        _type->setObjectName(u"sourceType"_s);
        _type->addItems(pipelineSourceTypes());
        const int held = _type->findText(asStr(member(s, "type")));
        // findText() gives -1 for a new source and for a type outside the list; "website", index
        // 2, is then chosen.
        _type->setCurrentIndex(held < 0 ? _type->findText(u"website"_s) : held);
        // The switch shows what the row's badge shows, so an unchanged save keeps the flag.
        const QString activeLabel = sourceFormText(u"kich_hoat"_s, u"Kích hoạt"_s);
        _active = new QCheckBox(activeLabel);
        _active->setObjectName(u"sourceActive"_s);
        _active->setAccessibleName(activeLabel);
        _active->setChecked(_source ? asFlag(member(s, "is_active")) : true);

        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setSpacing(8);
        column->addWidget(formField(sourceFormText(u"ten"_s, u"Tên *"_s), _name));
        column->addWidget(formField(sourceFormText(u"loai"_s, u"Loại"_s), _type));
        column->addWidget(_active);
        column->addStretch(1);
        setUpFrame(content, 420, u"sourceForm"_s, [this] { return _save(); });
        setCreates(!_source);
        const QList<QWidget *> order{_name, _type, _active, cancelButton(), saveButton()};
        // Links neighbours into one chain, four links for five widgets. Qt needs both widgets of a
        // link in the same window, so this follows the building of the frame.
        for (qsizetype i = 1; i < order.size(); ++i)
            setTabOrder(order.at(i - 1), order.at(i));
        _name->setFocus();
    }
    ~PipelineSourceForm() override { _life.end(); }

private:
    QCoro::Task<> _save()
    {
        const std::optional<qint64> id =
            _source ? asInt(member(*_source, "id")) : std::optional<qint64>();
        // Without this stop, an edited source lacking an id would fall through to the create call
        // below and appear as a second source.
        if (_source && !id)
            throw ApiException(QString()); // a source without an id cannot be written
        json::object body =
            pipelineSourceBody(_name->text().trimmed(), _type->currentText(), _active->isChecked());
        return answerNotNeeded(id ? _repo->updatePipelineSource(*id, std::move(body))
                                  : _repo->createPipelineSource(std::move(body)));
    }

    PageLifetime _life;
    CrmRepository *_repo;
    // Empty for a new source; otherwise the source as it was passed in, kept for its id.
    std::optional<json::object> _source;
    QLineEdit *_name;
    QComboBox *_type;
    QCheckBox *_active;
};

} // namespace

QStringList pipelineSourceTypes()
{
    // These words are both what the box shows and what is sent as "type", so they must not be
    // translated.
    return {u"facebook"_s, u"ota"_s, u"website"_s, u"tiktok"_s, u"referral"_s};
}

json::object pipelineSourceBody(const QString &name, const QString &type, bool active)
{
    json::object body;
    body["name"] = toJson(name);
    body["type"] = toJson(type);
    // The flag travels as the number 1 or 0, not as a JSON boolean.
    body["is_active"] = active ? 1 : 0;
    return body;
}

// The repository is held by reference across the wait and must live until the dialog has closed.
QCoro::Task<DialogEnd> showPipelineSourceForm(QWidget *context, CrmRepository &repo,
                                              std::optional<json::object> source)
{
    auto *form = new PipelineSourceForm(repo, std::move(source), context);
    co_return co_await openCrmForm(form);
}
