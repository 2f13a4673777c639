/*
 * Collects a data kind, a hotel, a duplicate rule and a CSV file in a form, sends them through the
 * repository and reports the reply. The form's controls write straight into its fields, and the
 * entry coroutine at the end reads those fields when a save runs. That coroutine opens the form,
 * waits for it to end, then turns the stored reply into a notice and, if rows were refused, a
 * second dialog listing them. Both coroutines that wait on the user check a lifetime watch before
 * touching widgets again.
 */
#include "modules/pms/data/pms_csv_import_dialog.h"

#include "modules/pms/data/pms_csv_import_answer.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_button.h"
#include "modules/pms/pms_repository.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPanelWidth = 420;
constexpr int kFileNameWidth = 200;
constexpr char32_t kPaperclip = 0xF0C6;

// The list of rows the server refused.
class ImportErrorsDialog : public ScrimDialog {
public:
    ImportErrorsDialog(const QStringList &lines, QWidget *parent)
        : ScrimDialog(u"importErrorsPanel"_s, kPanelWidth, parent)
    {
        const QString title = t(u"admin.app.data_control.dong_loi"_s, u"Dòng lỗi"_s);
        setObjectName(u"importErrorsDialog"_s);
        setWindowTitle(title);
        setAccessibleName(title);
        QFrame *card = panel();
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(24, 22, 24, 18);
        column->setSpacing(12);
        column->addWidget(plainLabel(title, kitFont(18, QFont::Medium), card));

        auto *list = new QWidget;
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(4);
        for (const QString &line : lines) {
            QLabel *label = plainLabel(line, kitFont(13), list);
            label->setObjectName(u"importErrorLine"_s);
            rows->addWidget(label);
        }
        // The stretch takes the spare height, so a short list stays packed at the top.
        rows->addStretch(1);
        auto *scroll = new QScrollArea(card);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // A long list scrolls within 360 pixels instead of stretching the dialog with each refused
        // row.
        scroll->setMaximumHeight(360);
        scroll->setWidget(list);
        column->addWidget(scroll);

        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        QPushButton *close = textButton(t(u"admin.app.common.dong"_s, u"Đóng"_s), card);
        close->setObjectName(u"importErrorsClose"_s);
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(close);
        column->addLayout(buttons);
        setAnswerButtons(close, nullptr, Dropping::silent);
    }
};

// Finishes once the list is closed, so a caller awaiting it continues only after the user has seen
// the rows.
QCoro::Task<> showErrorLines(QWidget *context, QStringList lines)
{
    co_await openOwnedDialog(new ImportErrorsDialog(lines, context->window()));
}

} // namespace

PmsCsvImportDialog::PmsCsvImportDialog(QList<json::object> hotels, PmsCsvTypes types,
                                       qint64 initialHotelId, PickFileFunction pick,
                                       QWidget *parent)
    : ScrimDialog(u"pmsCsvImportPanel"_s, kPanelWidth, parent),
      _pick(pick ? std::move(pick) : PickFileFunction(pickLocalFile))
{
    const QString title =
        t(u"admin.app.data_control.nhap_du_lieu_tu_csv"_s, u"Nhập dữ liệu từ CSV"_s);
    setObjectName(u"pmsCsvImportDialog"_s);
    setWindowTitle(title);
    setAccessibleName(title);

    // A given id is taken as it is, without looking it up in `hotels`. With 0 and a first hotel of
    // id 3 the form starts on 3; with 0 and no hotels `_hotelId` stays 0, which keeps the submit
    // button disabled.
    if (initialHotelId >= 1)
        _hotelId = initialHotelId;
    else if (!hotels.isEmpty())
        _hotelId = asInt(member(hotels.first(), "id")).value_or(0);
    // Set before the drop-down is built, which takes `_type` as its starting value. With a single
    // kind there is no drop-down and this remains the kind sent.
    if (!types.isEmpty())
        _type = types.first().first;

    QFrame *card = panel();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(10);
    column->addWidget(plainLabel(title, kitFont(18, QFont::Medium), card));

    if (types.size() >= 2) {
        auto *typeBox = formDropdown<QString>(_type, types, [this](std::optional<QString> v) {
            // An empty choice keeps the previous kind, unlike the hotel below, where it becomes 0
            // and blocks submitting.
            if (v)
                _type = *v;
        });
        typeBox->setObjectName(u"importTypeField"_s);
        column->addWidget(
            formField(t(u"admin.app.data_control.loai_du_lieu"_s, u"Loại dữ liệu"_s), typeBox));
    }

    FormDropdown<qint64>::Options hotelOptions;
    // A hotel without a readable id is listed with id 0, so choosing it leaves the submit button
    // disabled.
    for (const json::object &h : hotels)
        hotelOptions.append({asInt(member(h, "id")).value_or(0), asStr(member(h, "name"))});
    auto *hotelBox = formDropdown<qint64>(_hotelId, hotelOptions, [this](std::optional<qint64> v) {
        _hotelId = v.value_or(0);
        _refresh();
    });
    hotelBox->setObjectName(u"importHotelField"_s);
    column->addWidget(formField(t(u"admin.app.common.khach_san"_s, u"Khách sạn"_s), hotelBox));

    column->addSpacing(8);
    column->addWidget(
        kitLabel(t(u"admin.app.data_control.khi_trung_du_lieu"_s, u"Khi trùng dữ liệu"_s), 12,
                 AppColor::secondary));
    auto *group = new QButtonGroup(this);
    const auto choice = [&](const QString &value, const QString &name, const QString &label) {
        auto *radio = new QRadioButton(label, card);
        radio->setObjectName(name);
        radio->setAccessibleName(label);
        // Checked before the handler is connected, so the initial state does not run it.
        // `_duplicateAction` starts as "skip", so the first radio begins checked.
        radio->setChecked(value == _duplicateAction);
        group->addButton(radio);
        // Switching fires `toggled` on both radios, the one going off and the one going on; only
        // the latter may write its value.
        connect(radio, &QRadioButton::toggled, this, [this, value](bool on) {
            if (on)
                _duplicateAction = value;
        });
        column->addWidget(radio);
    };
    choice(u"skip"_s, u"duplicateSkip"_s,
           t(u"admin.app.data_control.bo_qua_dong_trung"_s, u"Bỏ qua dòng trùng"_s));
    choice(u"update"_s, u"duplicateUpdate"_s,
           t(u"admin.app.data_control.cap_nhat_dong_trung"_s, u"Cập nhật dòng trùng"_s));

    column->addSpacing(8);
    auto *fileRow = new QHBoxLayout;
    fileRow->setSpacing(8);
    auto *pickButton =
        new WebButton(t(u"admin.app.data_control.chon_file_csv"_s, u"Chọn file CSV"_s),
                      [this] { runDetached(_pickFile(), {}, &_life); },
                      {.icon = kPaperclip, .color = AppColor::primary, .outlined = true});
    pickButton->setObjectName(u"pickCsvButton"_s);
    pickButton->setAccessibleName(pickButton->label());
    fileRow->addWidget(pickButton);
    _fileName = kitLabel(QString(), 12, AppColor::secondary);
    _fileName->setObjectName(u"pickedFileName"_s);
    fileRow->addWidget(_fileName, 1);
    column->addLayout(fileRow);

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(0, 8, 0, 0);
    actions->setSpacing(8);
    actions->addStretch(1);
    QPushButton *cancel = textButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), card);
    cancel->setObjectName(u"importCancelButton"_s);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    auto *submit = new WebButton(t(u"admin.app.data_control.nhap"_s, u"Nhập"_s), [this] {
        // The same condition that enables the button in _refresh(); the two must change together.
        if (_file && _hotelId >= 1)
            save();
    });
    submit->setObjectName(u"importSubmitButton"_s);
    submit->setAccessibleName(submit->label());
    _submit = submit;
    actions->addWidget(submit);
    column->addLayout(actions);
    setAnswerButtons(submit, cancel);
    // Must come after `_fileName` and `_submit` are created, since it dereferences both. It sets
    // the initial "no file" text and the button's state.
    _refresh();
}

PmsCsvImportDialog::~PmsCsvImportDialog()
{
    // Ended explicitly because members are destroyed in reverse order and `_life`, declared first,
    // would otherwise go last, after the fields a waiting _pickFile() would write to.
    _life.end();
}

QCoro::Task<> PmsCsvImportDialog::_pickFile()
{
    // The watch and a copy of the picker live in the coroutine, so both remain usable if the
    // dialog is destroyed while the user is still choosing a file.
    const std::weak_ptr<void> alive = _life.watch();
    PickFileFunction pick = _pick;
    const QStringList extensions{u"csv"_s};
    std::optional<PickedFile> picked = co_await pick(extensions);
    // The lifetime check has to precede any use of a member, as `this` may be gone after the wait.
    if (alive.expired() || !picked)
        co_return; // cancelling keeps the file picked before
    _file = std::move(picked);
    // A picked file is input: closing asks before it is dropped.
    markEdited();
    _refresh();
}

void PmsCsvImportDialog::_refresh()
{
    const QString name =
        _file ? _file->name : t(u"admin.app.data_control.chua_chon_file"_s, u"Chưa chọn file"_s);
    // The label shows at most 200 pixels of the name, cut at the right; the tooltip holds it in
    // full.
    _fileName->setText(_fileName->fontMetrics().elidedText(name, Qt::ElideRight, kFileNameWidth));
    _fileName->setToolTip(name);
    _submit->setEnabled(_file.has_value() && _hotelId >= 1);
}

QCoro::Task<bool> showPmsCsvImportDialog(PmsCsvImportHost host, PmsRepository *repository,
                                         QList<json::object> hotels, PmsCsvTypes types,
                                         qint64 initialHotelId, PickFileFunction pick)
{
    // Without a kind there is nothing to import, so no dialog opens and the caller gets false, as
    // for a cancel.
    if (host.alive.expired() || !host.widget || types.isEmpty())
        co_return false;
    auto *dialog = new PmsCsvImportDialog(std::move(hotels), std::move(types), initialHotelId,
                                          std::move(pick), host.widget->window());
    // The import is the dialog's save: a refusal keeps the dialog with the file picked.
    auto reply = std::make_shared<std::optional<json::object>>();
    dialog->setCreates();
    dialog->setSave([repository, dialog, reply] {
        // The fields are read when a save runs, not when the dialog opens, so another try after a
        // refusal sends the current choices. The empty fallback is not reached through the submit
        // button, which requires a file.
        const PickedFile file = dialog->file().value_or(PickedFile());
        return keepAnswer(repository->importCsv(dialog->type(), file.bytes,
                                                dialog->duplicateAction(), file.name,
                                                dialog->hotelId()),
                          reply);
    });
    const DialogEnd end = co_await openSavingDialog(dialog);
    // The opener may have closed during the wait, so its watch is tested before `host.widget` is
    // used below. From here on `dialog` is not touched.
    if (host.alive.expired() || !end.changedServer())
        co_return false;
    // Imported perhaps, without an answer: the opener loads what the server holds.
    if (!end || !*reply)
        co_return true;

    const PmsCsvImportOutcome outcome = readPmsCsvImportAnswer(**reply);
    // Refused rows turn the notice red even if others went in: with 5 imported and 2 refused, the
    // notice is red, the list shows two lines and the result is still true.
    showSnack(host.widget, outcome.message, {.error = !outcome.errorLines.isEmpty()});
    if (!outcome.errorLines.isEmpty())
        co_await showErrorLines(host.widget, outcome.errorLines);
    // Uses only a local value, so the opener may have gone while the error list was open.
    co_return outcome.changed;
}
