/*
 * Collects the name, type, texts, position and active state of a service and turns them into the
 * JSON body to save. The constructor fills the inputs from the record or from an empty one, body()
 * reads them back and send() passes the result on with _id. The two helpers at the top also serve
 * the question form, so a change to them shows in both.
 */
#include "modules/transport/content/service_form_dialog.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "modules/transport/extras/text_choices.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

// A null position shows as "0", the same number that body() sends for text that is not a whole
// number.
QString sortOrderText(const boost::json::object &record)
{
    const json::value &order = member(record, "sort_order");
    return order.is_null() ? u"0"_s : asStr(order);
}

QPlainTextEdit *contentLines(const QString &objectName, const QString &text, int lines)
{
    auto *edit = new QPlainTextEdit(text);
    edit->setObjectName(objectName);
    // Tab moves on to the next input instead of typing a tab character, so the tab order set by
    // the forms also works across these boxes.
    edit->setTabChangesFocus(true);
    // Fixed height, so longer text scrolls: 4 lines at a spacing of 17 give 4 * 17 + 16 = 84
    // pixels.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 16);
    return edit;
}

ServiceFormDialog::ServiceFormDialog(TransportRepository &repo, QStringList types,
                                     std::optional<boost::json::object> service, QWidget *parent)
    : FormDialog(u"serviceForm"_s,
                 service ? t(u"admin.app.transport_services.sua_title"_s, u"Sửa dịch vụ"_s)
                         : t(u"admin.app.transport_services.them_title"_s, u"Thêm dịch vụ"_s),
                 520, parent),
      _repo(&repo)
{
    setCreates(!service);
    const json::object &r = recordOrEmpty(service);
    _id = asInt(member(r, "id")).value_or(0);
    _type = fieldText(r, "service_type");
    // The default has to be in place before the choice box below receives the address of _type.
    if (_type.isEmpty())
        _type = u"transfer"_s;
    _name = plainLine(u"serviceName"_s, fieldText(r, "name"));
    const QStringList builtIn{u"transfer"_s};
    // The box works on _type through the pointer, which is why body() reads the member and no
    // pointer to the box is kept.
    QWidget *type = textChoiceBox(u"serviceType"_s, std::move(types), builtIn, &_type);
    _description = contentLines(u"serviceDescription"_s, fieldText(r, "description"), 2);
    _content = contentLines(u"serviceContent"_s, fieldText(r, "content"), 4);
    _sortOrder = plainLine(u"serviceSortOrder"_s, sortOrderText(r), true);
    _active = activeSwitch(startsActive(service), u"serviceActive"_s);

    const QString order = t(u"admin.app.transport_services.thu_tu"_s, u"Thứ tự"_s);
    QVBoxLayout *form = formColumn();
    form->addWidget(weightedRow({requiredField(commonText(u"ten"_s, u"Tên"_s), _name),
                                 formField(customersText(u"loai"_s, u"Loại"_s), type)},
                                {2, 1}));
    form->addWidget(formField(commonText(u"mo_ta"_s, u"Mô tả"_s), _description));
    form->addWidget(
        formField(t(u"admin.app.transport_services.noi_dung"_s, u"Nội dung"_s), _content));
    form->addWidget(formField(order, _sortOrder));
    form->addWidget(_active);
    form->addStretch(1);

    // The type box is known only as a local variable, so it has to join the tab order here in the
    // constructor.
    chainTabs({_name, type, _description, _content, _sortOrder, _active});
    _name->setFocus();
}

// Sends all six members each time, so a cleared description or content goes as an empty string.
// The type goes as it stands in _type, without the trimming that the typed texts get.
boost::json::object ServiceFormDialog::body() const
{
    json::object b;
    b["name"] = toJsonString(_name->text().trimmed());
    b["description"] = toJsonString(_description->toPlainText().trimmed());
    b["content"] = toJsonString(_content->toPlainText().trimmed());
    b["service_type"] = toJsonString(_type);
    b["sort_order"] = wholeNumber(_sortOrder->text()).value_or(0);
    b["status"] = _active->isChecked() ? 1 : 0;
    return b;
}

QCoro::Task<boost::json::object> ServiceFormDialog::send(boost::json::object body)
{
    // An _id of 0 marks a service that has no record yet.
    return _repo->saveTransportService(std::move(body), _id);
}

} // namespace transport
