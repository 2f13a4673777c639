/*
 * Collects one activity in a dialog and sends it to the server through the repository.
 * showActivityForm creates the form with a shared result slot, the frame set up in the constructor
 * is given _save to run, and _save checks the input, builds the JSON body and passes the slot on
 * with the request. The related record lives in _relType, _relId and _relName; _renderRelation
 * turns them into a chip or a row of pick buttons and has to run after they change. The pickers
 * are coroutines that share the _picking flag and check after each wait that the form still
 * exists.
 */
#include "modules/crm/activities/activity_form.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/app_theme.h"
#include "core/kit/date_picker.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/time_picker.h"
#include "core/kit/web_button.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_form_dialog.h"
#include "modules/crm/crm_pickers.h"
#include "modules/crm/crm_repository.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// These strings are the dropdown values, in this order, and also the "type" sent to the server. A
// new one needs its own branch in activityTypeLabel, or it is shown as "Khác" just like "other".
constexpr std::array<const char *, 6> kActivityTypes{"call", "email", "meeting",
                                                     "note", "task",  "other"};
// One pick button is made per entry, and the chosen entry is sent unchanged as "rel_type".
constexpr std::array<const char *, 3> kActivityRelTypes{"company", "contact", "lead"};

QString activityFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_activities."_s + key, fallback);
}

// Drops the seconds: 9:05:40 on 4 March 2025 gives "2025-03-04 09:05". _pickDate reads this text
// back and relies on the space being at index 10.
QString activityDateTimeText(const QDateTime &when)
{
    return when.toString(u"yyyy-MM-dd HH:mm"_s);
}

class ActivityForm : public CrmFormDialog {
public:
    ActivityForm(CrmRepository &repo, std::optional<json::object> presetRel,
                 std::shared_ptr<std::optional<json::object>> saved, QWidget *parent);
    // Ends the lifetime while the members still exist, so a picker coroutine that resumes later
    // finds its watch expired and leaves without touching the form.
    ~ActivityForm() override { _life.end(); }

protected:
    // Redraws the relation whenever the saving state changes, because the chip's remove control
    // and the enabled state of the pick buttons are fixed from saving() at the moment they are
    // built.
    void savingChanged(bool saving) override
    {
        CrmFormDialog::savingChanged(saving);
        _renderRelation();
    }

private:
    QCoro::Task<> _pickRel(QString relType);
    QCoro::Task<> _pickDate();
    QCoro::Task<> _save();
    void _renderRelation();
    json::object _body() const;
    // Tells a form still on screen from one that was closed but not yet destroyed; a picker's
    // answer is dropped in the second case.
    bool _open() const { return isVisible(); }

    PageLifetime _life;
    CrmRepository *_repo;
    const bool _preset;
    // Shared with showActivityForm, so the server's answer can be read after the dialog is gone.
    std::shared_ptr<std::optional<json::object>> _saved;

    QString _type = u"call"_s;
    QString _relType;
    // Values below 1 mean that no record is chosen; both _renderRelation and _save test this field
    // and not the type or name.
    qint64 _relId = 0;
    QString _relName;
    bool _completed = false;
    // True from the opening of a date, time or record picker until it is answered, which keeps a
    // second click from opening another one over it.
    bool _picking = false;

    QLineEdit *_date = nullptr;
    QLineEdit *_subject = nullptr;
    QPlainTextEdit *_description = nullptr;
    QVBoxLayout *_relHolder = nullptr;
    QWidget *_relation = nullptr;
};

ActivityForm::ActivityForm(CrmRepository &repo, std::optional<json::object> presetRel,
                           std::shared_ptr<std::optional<json::object>> saved, QWidget *parent)
    : CrmFormDialog(parent), _repo(&repo), _preset(presetRel.has_value()), _saved(std::move(saved))
{
    setObjectName(u"activityForm"_s);
    setWindowTitle(activityFormText(u"ghi_hoat_dong"_s, u"Ghi hoạt động"_s));
    if (presetRel) {
        // An id that cannot be read becomes 0 and so counts as no record chosen.
        _relType = asStr(member(*presetRel, "type"));
        _relId = asInt(member(*presetRel, "id")).value_or(0);
        _relName = asStr(member(*presetRel, "name"));
    }

    FormDropdown<QString>::Options types;
    for (const char *type : kActivityTypes)
        types.append({QString::fromLatin1(type), activityTypeLabel(QString::fromLatin1(type))});
    // An absent or empty choice falls back to "call", so _type holds a value whenever _body reads
    // it.
    auto *typeBox = formDropdown<QString>(_type, types, [this](std::optional<QString> v) {
        _type = v && !v->isEmpty() ? *v : u"call"_s;
    });
    typeBox->setObjectName(u"activityType"_s);

    const QString timeLabel = activityFormText(u"thoi_gian"_s, u"Thời gian"_s);
    _date = new QLineEdit(activityDateTimeText(localNow()));
    _date->setObjectName(u"activityDate"_s);
    _date->setAccessibleName(timeLabel);
    crmTapField(_date, Glyph::calendar, [this] {
        if (!_picking && !saving())
            runDetached(_pickDate(), {}, &_life);
    });

    _subject = new QLineEdit;
    _subject->setObjectName(u"activitySubject"_s);
    _description = new QPlainTextEdit;
    _description->setObjectName(u"activityDescription"_s);
    // Lets Tab move on to the next field instead of typing a tab character into the text.
    _description->setTabChangesFocus(true);
    // Sizes the box from the font, between three and five lines plus 12 pixels: a line spacing of
    // 16 gives 60 to 92 pixels.
    const int line = _description->fontMetrics().lineSpacing();
    _description->setMinimumHeight(line * 3 + 12);
    _description->setMaximumHeight(line * 5 + 12);
    auto *completed =
        new QCheckBox(activityFormText(u"da_hoan_tat"_s, u"Đã hoàn tất (ghi lại việc đã làm)"_s));
    completed->setObjectName(u"activityCompleted"_s);
    connect(completed, &QCheckBox::toggled, this, [this](bool on) { _completed = on; });

    // A lasting holder in the form column. _renderRelation swaps the widget inside it, so the rows
    // around it stay where they are.
    auto *relHolder = new QWidget;
    _relHolder = new QVBoxLayout(relHolder);
    _relHolder->setContentsMargins(0, 0, 0, 0);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(formRow(
        {formField(activityFormText(u"loai"_s, u"Loại"_s), typeBox), formField(timeLabel, _date)}));
    column->addWidget(
        formField(activityFormText(u"chu_de"_s, u"Chủ đề"_s), _subject, {.required = true}));
    column->addSpacing(12);
    column->addWidget(formField(activityFormText(u"lien_quan"_s, u"Liên quan đến"_s), relHolder,
                                {.required = true}));
    column->addSpacing(12);
    column->addWidget(formField(activityFormText(u"mo_ta"_s, u"Mô tả"_s), _description));
    column->addWidget(completed);
    column->addStretch(1);

    setUpFrame(content, 620, u"activityForm"_s, [this] { return _save(); });
    setCreates();

    // Needs _relHolder, so it comes after the holder is built; it draws the preset's chip or the
    // pick buttons.
    _renderRelation();
    // Qt links tab stops between widgets of the same window, so the order is set after the fields
    // have been placed in the form.
    setTabOrder(typeBox, _date);
    setTabOrder(_date, _subject);
    _subject->setFocus();
}

QString relButtonName(const char *relType)
{
    return u"activityRel_"_s + QString::fromLatin1(relType);
}

// Replaces the relation widget as a whole instead of updating it, from the current _relId, _preset
// and saving().
void ActivityForm::_renderRelation()
{
    // The call may come from a click inside the old widget, so it is deleted later, once that
    // handler has returned. Hiding it first keeps it from showing beside its replacement until
    // then.
    if (_relation) {
        _relation->hide();
        _relation->deleteLater();
    }
    if (_relId >= 1) {
        std::function<void()> remove;
        // Without a function the chip is given nothing to remove with, which holds for a preset
        // record and while a save is running.
        if (!_preset && !saving())
            remove = [this] {
                // Clearing the id is enough: the old type and name are not shown without it, _save
                // refuses to go on, and the next pick overwrites them.
                _relId = 0;
                _renderRelation();
            };
        _relation =
            crmChip(CrmGlyph::link, relTypeLabel(_relType) + u": "_s + _relName, std::move(remove));
    } else {
        _relation = new QWidget;
        auto *wrap = new FlowLayout(8, 8, _relation);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (const char *type : kActivityRelTypes) {
            const QString relType = QString::fromLatin1(type);
            auto *b = new WebButton(relTypeLabel(relType),
                                    [this, relType] {
                                        if (!_picking)
                                            runDetached(_pickRel(relType), {}, &_life);
                                    },
                                    {.color = AppColor::primary, .outlined = true});
            b->setObjectName(relButtonName(type));
            b->setEnabled(!saving());
            wrap->addWidget(b);
        }
    }
    _relHolder->addWidget(_relation, 0, Qt::AlignLeft);
}

// Takes the type by value because the coroutine outlasts the click that started it. A cancelled
// pick, or one answered after the form was closed, leaves the relation as it was.
QCoro::Task<> ActivityForm::_pickRel(QString relType)
{
    auto alive = _life.watch();
    _picking = true;
    const std::optional<json::object> picked = co_await pickRelated(this, *_repo, relType);
    // Has to come before any use of a member: the form may have been destroyed during the wait.
    if (alive.expired())
        co_return;
    _picking = false;
    if (!picked || !_open())
        co_return;
    _relType = relType;
    _relId = asInt(member(*picked, "id")).value_or(0);
    _relName = asStr(member(*picked, "name"));
    _renderRelation();
}

// Asks for a day and then a time, and writes the field after both are answered; cancelling either
// one keeps the old text.
QCoro::Task<> ActivityForm::_pickDate()
{
    auto alive = _life.watch();
    // Puts the ISO separator in place of the space, so "2025-03-04 09:05" is parsed as
    // "2025-03-04T09:05". Text that gives no valid date makes the pickers start from the current
    // time.
    QString text = _date->text().trimmed();
    if (text.size() > 10 && text.at(10) == u' ')
        text[10] = u'T';
    QDateTime start = QDateTime::fromString(text, Qt::ISODate);
    if (!start.isValid())
        start = localNow();
    const QDate first(2020, 1, 1);
    const QDate last(2100, 1, 1);
    _picking = true;
    // The starting day is pulled into the allowed range: 2019-05-01 opens the picker at
    // 2020-01-01.
    const std::optional<QDate> day =
        co_await pickDate(this, std::clamp(start.date(), first, last), first, last);
    if (alive.expired())
        co_return;
    // _picking is cleared here on a cancel but stays set between the two pickers, so nothing else
    // can open in the gap.
    if (!day || !_open()) {
        _picking = false;
        co_return;
    }
    const std::optional<QTime> time =
        co_await pickTime(this, QTime(start.time().hour(), start.time().minute()));
    if (alive.expired())
        co_return;
    _picking = false;
    if (!time || !_open())
        co_return;
    _date->setText(activityDateTimeText(QDateTime(*day, QTime(time->hour(), time->minute()))));
}

// Reads the fields at the time of the call and trims the texts. The date goes out as the field's
// text, without a zone offset.
json::object ActivityForm::_body() const
{
    json::object body;
    body["type"] = toJson(_type);
    body["subject"] = toJson(_subject->text().trimmed());
    body["rel_type"] = toJson(_relType);
    body["rel_id"] = _relId;
    body["date"] = toJson(_date->text().trimmed());
    body["description"] = toJson(_description->toPlainText().trimmed());
    body["completed"] = _completed;
    return body;
}

// Has no co_await and so is not a coroutine itself: a failed check throws straight out of the
// call, before any request is made, while a request's own errors arrive through the returned task.
QCoro::Task<> ActivityForm::_save()
{
    // A subject of nothing but spaces counts as empty, matching the trimmed text that _body would
    // send.
    if (_subject->text().trimmed().isEmpty()) {
        _subject->setFocus();
        throw ApiException(activityFormText(u"nhap_chu_de"_s, u"Vui lòng nhập chủ đề."_s));
    }
    if (_relId < 1)
        throw ApiException(activityFormText(u"chon_doi_tuong"_s,
                                            u"Vui lòng chọn công ty, liên hệ hoặc lead mà hoạt "
                                            u"động này liên quan."_s));
    return keepAnswer(_repo->createActivity(_body()), _saved);
}

} // namespace

QString activityTypeLabel(const QString &type)
{
    if (type == u"call")
        return activityFormText(u"goi_dien"_s, u"Gọi điện"_s);
    if (type == u"email")
        return u"Email"_s;
    if (type == u"meeting")
        return activityFormText(u"cuoc_hop"_s, u"Cuộc họp"_s);
    if (type == u"note")
        return activityFormText(u"ghi_chu"_s, u"Ghi chú"_s);
    if (type == u"task")
        return activityFormText(u"cong_viec"_s, u"Công việc"_s);
    return activityFormText(u"khac"_s, u"Khác"_s);
}

QCoro::Task<RecordFormEnd> showActivityForm(QWidget *context, CrmRepository &repo,
                                            std::optional<json::object> presetRel)
{
    // The form and this coroutine both own the slot, so reading it below does not depend on the
    // dialog still being there.
    auto saved = std::make_shared<std::optional<json::object>>();
    const DialogEnd end =
        co_await openCrmForm(new ActivityForm(repo, std::move(presetRel), saved, context));
    // The slot is read when the dialog's end counts as true; otherwise the record is left empty,
    // whatever the slot holds.
    co_return RecordFormEnd{end, end ? *saved : std::nullopt};
}
