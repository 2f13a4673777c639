/*
 * Edits one contact person and the company the contact belongs to, then creates or updates the
 * record. Five text inputs come from a fixed table, and an array of the same size holds them at
 * matching indexes. The company is chosen in a separate picker: its name is shown in a field while
 * its id is kept apart, and only the id is sent. _save() checks the first name and the company
 * before it builds the body, and the stored record's id decides between update and create.
 */
#include "modules/crm/contacts/contact_form.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_form_dialog.h"
#include "modules/crm/crm_pickers.h"
#include "modules/crm/crm_repository.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <array>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

QString contactFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_contacts."_s + key, fallback);
}

// A text field of the form: its key in the body, its label, what the keyboard offers and whether
// it must be filled.
struct ContactField {
    // Used both as the JSON member name and to find the input in _field(), so the two uses depend
    // on one spelling.
    const char *key;
    // A function rather than a finished text: the table is set up at program start, while the
    // label is looked up each time a form is built.
    QString (*label)();
    Qt::InputMethodHints hints = Qt::ImhNone;
    bool required = false;
};

// The text fields, in the order the body sends them and the form shows them (two to a row).
const std::array<ContactField, 5> kContactFields{{
    {"firstname", [] { return contactFormText(u"ho"_s, u"Họ"_s); }, Qt::ImhNone, true},
    {"lastname", [] { return contactFormText(u"ten"_s, u"Tên"_s); }},
    {"email", [] { return u"Email"_s; }, Qt::ImhEmailCharactersOnly},
    {"phone", [] { return t(u"admin.app.common.dien_thoai"_s, u"Điện thoại"_s); },
     Qt::ImhDialableCharactersOnly},
    {"title", [] { return contactFormText(u"chuc_danh"_s, u"Chức danh"_s); }},
}};

class ContactForm : public CrmFormDialog {
public:
    ContactForm(CrmRepository &repo, bool canCreateCompany, std::optional<json::object> contact,
                const std::optional<json::object> &presetCompany, QWidget *parent);
    // Ends the lifetime first, so a picker that answers late finds its watch expired.
    ~ContactForm() override { _life.end(); }

protected:
    void savingChanged(bool saving) override
    {
        // The base class does its own part first; the company field is then locked for the time of
        // the save and released afterwards.
        CrmFormDialog::savingChanged(saving);
        _company->setEnabled(!saving);
    }

private:
    QCoro::Task<> _pickCompany();
    QCoro::Task<> _save();
    json::object _body() const;

    PageLifetime _life;
    CrmRepository *_repo;
    const bool _canCreateCompany;
    std::optional<json::object> _contact;

    // The field of `key` in kContactFields.
    QLineEdit *_field(std::string_view key) const;

    // _fields[i] is the input of kContactFields[i]; _field() and _body() rely on this.
    std::array<QLineEdit *, kContactFields.size()> _fields{};
    // 0 means no company chosen yet, which _save() refuses.
    qint64 _companyId = 0;
    bool _primary = false;
    bool _active = true;
    // True while the picker is open, so that a second tap does not open another.
    bool _picking = false;

    // Shows only the name. Whoever changes it must change _companyId as well, or the form would
    // show one company and save another.
    QLineEdit *_company = nullptr;
};

ContactForm::ContactForm(CrmRepository &repo, bool canCreateCompany,
                         std::optional<json::object> contact,
                         const std::optional<json::object> &presetCompany, QWidget *parent)
    : CrmFormDialog(parent), _repo(&repo), _canCreateCompany(canCreateCompany),
      _contact(std::move(contact))
{
    setObjectName(u"contactForm"_s);
    setWindowTitle(_contact ? contactFormText(u"sua_lien_he"_s, u"Sửa liên hệ"_s)
                            : contactFormText(u"them_lien_he"_s, u"Thêm liên hệ"_s));
    // Stands in for a missing contact or preset, so the reads below need no separate path.
    const json::object none;
    const json::object &c = _contact ? *_contact : none;
    const json::object &preset = presetCompany ? *presetCompany : none;
    // The contact's own company comes before the preset, and 0 is the last resort. With company_id
    // 7 and a preset id 9 the result is 7; for a new contact with that preset it is 9.
    _companyId = asInt(member(c, "company_id")).value_or(asInt(member(preset, "id")).value_or(0));
    QString companyName = asStr(member(c, "company_name"));
    // The name falls back to the preset in the same way.
    if (companyName.isEmpty())
        companyName = asStr(member(preset, "name"));
    // A new contact starts as not primary but active; an existing one keeps its own flags.
    _primary = _contact && asFlag(member(c, "is_primary"));
    _active = !_contact || asFlag(member(c, "is_active"));

    for (size_t i = 0; i < kContactFields.size(); ++i) {
        auto *field = new QLineEdit(asStr(member(c, kContactFields[i].key)));
        field->setObjectName(u"contact_"_s + QString::fromLatin1(kContactFields[i].key));
        field->setInputMethodHints(kContactFields[i].hints);
        _fields[i] = field;
    }

    const QString companyLabel = contactFormText(u"cong_ty"_s, u"Công ty"_s);
    _company = new QLineEdit(companyName);
    _company->setObjectName(u"contactCompany"_s);
    _company->setPlaceholderText(
        contactFormText(u"bam_de_chon_cong_ty"_s, u"Bấm để chọn công ty..."_s));
    _company->setAccessibleName(companyLabel);
    // Taps are ignored while a picker is open or a save is running. The task is tied to _life,
    // because the form may be closed before the picker answers.
    crmTapField(_company, Glyph::magnifyingGlass, [this] {
        if (!_picking && !saving())
            runDetached(_pickCompany(), {}, &_life);
    });

    auto *primary =
        new QCheckBox(contactFormText(u"lien_he_chinh"_s, u"Liên hệ chính của công ty"_s));
    primary->setObjectName(u"contactPrimary"_s);
    primary->setChecked(_primary);
    // Keeps the member in step with the box, so _body() needs no access to the checkbox. With
    // `this` as context, Qt drops the connection when the form is destroyed.
    connect(primary, &QCheckBox::toggled, this, [this](bool on) { _primary = on; });
    auto *active = new QCheckBox(contactFormText(u"dang_hoat_dong"_s, u"Đang hoạt động"_s));
    active->setObjectName(u"contactActive"_s);
    active->setChecked(_active);
    connect(active, &QCheckBox::toggled, this, [this](bool on) { _active = on; });

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(formField(companyLabel, _company, {.required = true}));
    QList<QWidget *> labelled;
    for (size_t i = 0; i < kContactFields.size(); ++i)
        labelled << formField(kContactFields[i].label(), _fields[i],
                              {.required = kContactFields[i].required});
    // Five fields plus this filler make six widgets, so the loop below builds three full rows with
    // i at 0, 2 and 4.
    if (labelled.size() % 2)
        labelled << new QWidget; // the last row's empty half
    for (qsizetype i = 0; i < labelled.size(); i += 2)
        column->addWidget(formRow(labelled.mid(i, 2)));
    column->addWidget(primary);
    column->addWidget(active);
    column->addStretch(1);

    setUpFrame(content, 600, u"contactForm"_s, [this] { return _save(); });
    // Uses the same test as _save(): without a readable id the contact counts as new.
    setCreates(!_contact || !asInt(member(*_contact, "id")));

    // Tabbing follows the layout from the company field down. This runs after setUpFrame() has the
    // content, since Qt links tab stops only within one window.
    QList<QWidget *> order{_company};
    order.append(QList<QWidget *>(_fields.begin(), _fields.end()));
    order << primary << active << cancelButton() << saveButton();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // Typing starts at the first name, although the company field stands above it.
    _field("firstname")->setFocus();
}

// Compares contents, not pointers, because `key` is a string_view. A key outside the table gives
// null, which the callers do not test for, so pass only keys from kContactFields.
QLineEdit *ContactForm::_field(std::string_view key) const
{
    for (size_t i = 0; i < kContactFields.size(); ++i)
        if (key == kContactFields[i].key)
            return _fields[i];
    return nullptr;
}

QCoro::Task<> ContactForm::_pickCompany()
{
    // Taken before the wait, since `this` may be gone when the picker answers.
    auto alive = _life.watch();
    _picking = true;
    const std::optional<json::object> company =
        co_await showCompanyPicker(this, *_repo, _canCreateCompany);
    if (alive.expired())
        co_return;
    // Reset only once the form is known to exist, and before the next check, so that a cancelled
    // picker can be opened again.
    _picking = false;
    // A choice is dropped when the picker was cancelled or the form was closed in the meantime.
    if (!company || !isVisible())
        co_return;
    // Id and name change together. A company without a readable id becomes 0, which _save() then
    // rejects.
    _companyId = asInt(member(*company, "id")).value_or(0);
    _company->setText(asStr(member(*company, "name")));
}

json::object ContactForm::_body() const
{
    // Every text field is sent, trimmed, even when blank. The company's name stays out, since the
    // id alone identifies it.
    json::object body;
    for (size_t i = 0; i < kContactFields.size(); ++i)
        body[kContactFields[i].key] = toJson(_fields[i]->text().trimmed());
    body["company_id"] = _companyId;
    body["is_primary"] = _primary;
    body["is_active"] = _active;
    return body;
}

QCoro::Task<> ContactForm::_save()
{
    // Not a coroutine: a failed check throws straight from the call, before any request exists.
    // The first name is checked before the company, and the focus moves to the field at fault, so
    // with both missing the user is led to the name first.
    if (QLineEdit *first = _field("firstname"); first->text().trimmed().isEmpty()) {
        first->setFocus();
        throw ApiException(contactFormText(u"nhap_ho"_s, u"Vui lòng nhập họ."_s));
    }
    if (_companyId <= 0) {
        _company->setFocus();
        throw ApiException(
            contactFormText(u"chon_cong_ty"_s, u"Vui lòng chọn công ty cho liên hệ này."_s));
    }
    // Empty for a new contact and also for a record without a readable id; both are created.
    const std::optional<qint64> id =
        _contact ? asInt(member(*_contact, "id")) : std::optional<qint64>();
    return answerNotNeeded(id ? _repo->updateContact(*id, _body()) : _repo->createContact(_body()));
}

} // namespace

QCoro::Task<DialogEnd> showContactForm(QWidget *context, CrmRepository &repo, bool canCreateCompany,
                                       std::optional<json::object> contact,
                                       std::optional<json::object> presetCompany)
{
    // The preset is passed by reference, but the constructor only reads from it and keeps no hold
    // on it. The contact is moved into the form, which needs its id when saving.
    co_return co_await openCrmForm(
        new ContactForm(repo, canCreateCompany, std::move(contact), presetCompany, context));
}
