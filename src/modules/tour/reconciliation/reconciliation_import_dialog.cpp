/*
 * Uploads an OTA statement as a CSV file and reports to the caller whether something was imported
 * and under which statement id. The user picks a file, which _pickFile() keeps in memory, and may
 * name a connection or a provider. Pressing the submit button calls save(), for which the
 * constructor has registered _import() as the work to run. The answer is written to a shared
 * holder, which showReconciliationImport() reads once the dialog has ended.
 */
#include "modules/tour/reconciliation/reconciliation_import_dialog.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/tour_repository.h"
#include "modules/tour/tour_sales_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kReconImportWidth = 460;

QString reconImportText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_recon."_s + key, fallback);
}

// The import cannot be taken back: while it runs the dialog stays busy ("Hủy", Escape and the
// window's close button do nothing), so its answer always reaches the list.
class ReconciliationImportDialog : public SavingDialog {
public:
    ReconciliationImportDialog(TourRepository &repo, QList<json::object> connections,
                               PickFileFunction pick, QWidget *parent);
    // Marks the page lifetime as over before the members go, so a file picker that answers late
    // finds its watch expired.
    ~ReconciliationImportDialog() override { _life.end(); }

    // The import's answer, shared: the dialog may be gone when it arrives.
    const std::shared_ptr<std::optional<json::object>> answer =
        std::make_shared<std::optional<json::object>>();

private:
    QCoro::Task<> _pickFile();
    QCoro::Task<> _import();
    void _setMessage(const QString &message) { setTourMessage(_message, message); }

    PageLifetime _life;
    TourRepository *_repo;
    // May be empty, in which case the pick button does nothing.
    PickFileFunction _pick;
    // Empty while no connection is chosen, which is allowed: the import is then sent without one.
    std::optional<qint64> _connection;
    // Empty until a file has been picked; _import() refuses to run without it.
    std::optional<PickedFile> _file;

    QLineEdit *_provider = nullptr;
    QLabel *_fileName = nullptr;
    QLabel *_message = nullptr;
    WebButton *_submit = nullptr;
};

ReconciliationImportDialog::ReconciliationImportDialog(TourRepository &repo,
                                                       QList<json::object> connections,
                                                       PickFileFunction pick, QWidget *parent)
    : SavingDialog(parent), _repo(&repo), _pick(std::move(pick))
{
    setObjectName(u"reconciliationImport"_s);
    setWindowTitle(reconImportText(u"nhap_title"_s, u"Nhập sao kê OTA"_s));

    // The options take what they need from `connections`, so the list itself is not kept after
    // construction.
    FormDropdown<qint64>::Options choices;
    for (const json::object &c : std::as_const(connections))
        choices.append({asInt(member(c, "id")).value_or(0), asStr(member(c, "name"))});
    auto *connection = formDropdown<qint64>(
        std::nullopt, choices, [this](std::optional<qint64> v) { _connection = v; },
        {.emptyLabel = reconImportText(u"ket_noi_trong"_s, u"-- Kết nối (tùy chọn) --"_s)});
    connection->setObjectName(u"reconImportConnection"_s);

    _provider = new QLineEdit;
    _provider->setObjectName(u"reconImportProvider"_s);

    _fileName = new ElidedLabel(reconImportText(u"chua_chon_file"_s, u"Chưa chọn file"_s));
    _fileName->setObjectName(u"reconImportFileName"_s);
    // Picking runs detached from the button press and is bound to _life, since the dialog can
    // close while the picker is still open.
    auto *pickButton = new WebButton(reconImportText(u"chon_file"_s, u"Chọn CSV"_s),
                                     [this] { runDetached(_pickFile(), {}, &_life); },
                                     {.icon = Glyph::upload, .color = AppColor::secondary});
    pickButton->setObjectName(u"reconImportPick"_s);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(_fileName, 1);
    fileRow->addWidget(pickButton);

    auto *hint = new QLabel(reconImportText(
        u"hint"_s,
        u"Cột CSV: external_booking_id, statement_date, gross_amount, commission_amount, net_amount"_s));
    // Plain text keeps Qt from guessing at a format, so the column names appear exactly as the CSV
    // has to spell them.
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    QFont small = hint->font();
    small.setPixelSize(12);
    hint->setFont(small);
    QPalette grey = hint->palette();
    grey.setColor(QPalette::WindowText, AppColor::secondary);
    hint->setPalette(grey);

    _message = tourMessageLine(u"reconImportMessage"_s);

    auto *cancel = new WebButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), [this] { reject(); },
                                 {.color = AppColor::secondary, .outlined = true});
    cancel->setObjectName(u"reconImportCancel"_s);
    _submit = new WebButton(reconImportText(u"nhap"_s, u"Nhập"_s), [this] { save(); },
                            {.color = AppColor::success});
    _submit->setObjectName(u"reconImportSubmit"_s);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(_submit);

    auto *column = new QVBoxLayout(this);
    column->addWidget(
        formField(reconImportText(u"ket_noi"_s, u"Kết nối (tùy chọn)"_s), connection));
    column->addWidget(
        formField(reconImportText(u"ten_ota"_s, u"Tên OTA (nếu chưa có kết nối)"_s), _provider));
    column->addLayout(fileRow);
    column->addWidget(hint);
    column->addWidget(_message);
    column->addStretch(1);
    column->addLayout(actions);
    setTabOrder(connection, _provider);
    setTabOrder(_provider, pickButton);
    setTabOrder(pickButton, cancel);
    setTabOrder(cancel, _submit);
    resize(kReconImportWidth + 24, sizeHint().height());
    setAnswerButtons(_submit, cancel);
    setCreates();
    // Hands the frame the work behind save() and the place for its messages, so a text from the
    // frame appears in the dialog's own message line.
    setSave([this] { return _import(); }, [this](const QString &message) { _setMessage(message); });
}

QCoro::Task<> ReconciliationImportDialog::_pickFile()
{
    if (!_pick)
        co_return;
    auto alive = _life.watch();
    const QStringList extensions{u"csv"_s};
    std::optional<PickedFile> picked = co_await _pick(extensions);
    // The watch is tested first because the lines below touch members. A cancelled pick returns as
    // well, leaving an earlier file and its shown name in place.
    if (alive.expired() || !picked)
        co_return;
    _file = std::move(picked);
    _fileName->setText(_file->name);
}

// Not a coroutine itself: it has no co_await and returns the task made by keepAnswer. The
// exception for a missing file is therefore thrown at the call, before a request exists. Adding a
// co_await or co_return here would move that throw into the task.
QCoro::Task<> ReconciliationImportDialog::_import()
{
    if (!_file)
        throw ApiException(
            reconImportText(u"chua_chon_file_err"_s, u"Vui lòng chọn 1 file CSV hợp lệ."_s));
    // Blanks alone count as no provider, so the request gets an absent label instead of an empty
    // one.
    const QString provider = _provider->text().trimmed();
    const std::optional<QString> label =
        provider.isEmpty() ? std::nullopt : std::optional<QString>(provider);
    // Clears the message of an earlier attempt before the new one starts.
    _setMessage({});
    // The frame keeps the dialog busy until the answer: a second press cannot store it twice.
    return keepAnswer(_repo->importReconciliation(_file->bytes, _file->name, label, _connection),
                      answer);
}

} // namespace

// Has three outcomes. If the server was not changed, the result is empty. If the import may have
// been stored but gave no usable answer, `imported` is true without a statement id. With an
// answer, the id is added when it can be read.
QCoro::Task<ReconciliationImport> showReconciliationImport(QWidget *context, TourRepository &repo,
                                                           QList<json::object> connections,
                                                           PickFileFunction pick)
{
    auto *dialog =
        new ReconciliationImportDialog(repo, std::move(connections), std::move(pick), context);
    // Copied before the wait, because the dialog may already be destroyed when it ends; the shared
    // holder lives on through this copy.
    const std::shared_ptr<std::optional<json::object>> answer = dialog->answer;
    const DialogEnd end = co_await openSavingDialog(dialog);
    if (!end.changedServer())
        co_return ReconciliationImport{};
    ReconciliationImport result;
    // Also an import that may have been stored without a readable answer: the list shows it.
    result.imported = true;
    if (!end || !*answer)
        co_return result;
    // planData accepts both shapes of answer: {"data": {"statement_id": 42}} and {"statement_id":
    // 42} each give 42. If the id is missing, statementId stays empty and the import still counts
    // as done.
    result.statementId = asInt(member(planData(**answer), "statement_id"));
    co_return result;
}
