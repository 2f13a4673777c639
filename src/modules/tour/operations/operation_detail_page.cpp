/*
 * Runs the page of one departure's operation: it loads the operation into _sheet, draws the chosen
 * tab, saves the sheet, and downloads or mails the voucher. One tab exists at a time: _showTab
 * drops the old one and _tabContent builds the next, so what has to survive a change of tab must
 * be in _sheet. The info tab writes into _sheet and sets its edited flag, by which _reload decides
 * whether typed values outlast a fresh answer. The save and both voucher actions run through
 * _actions, which has _showServerState and _fail to call back on.
 */
#include "modules/tour/operations/operation_detail_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/literal_caption.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/frames/form_header.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/number_field.h"
#include "core/kit/web_button.h"
#include "modules/tour/operations/operation_assign_tab.h"
#include "modules/tour/operations/operation_costing_tab.h"
#include "modules/tour/operations/operation_info_tab.h"
#include "modules/tour/operations/operation_manifest_tab.h"
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/tour_repository.h"
#include "modules/tour/tour_sales_form.h"
#include "modules/tour/tour_ui.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// params fills the placeholders in the text, as {path} in the notice of a saved voucher.
QString detailText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.tour_operations."_s + key, fallback, params);
}

// The mail address the voucher goes to; "Gửi" sends it, and a refusal keeps the address.
class VoucherSendDialog : public TourSalesForm {
public:
    VoucherSendDialog(TourRepository &repo, qint64 operationId, QWidget *parent)
        : TourSalesForm(u"voucherSend"_s, u"voucherSend"_s,
                        detailText(u"send_voucher"_s, u"Gửi voucher"_s), parent),
          _repo(&repo), _id(operationId)
    {
        setCreates();
        _email = new QLineEdit;
        _email->setObjectName(u"voucherEmail"_s);
        // A hint for input methods, not a validator: other characters can still be typed or
        // pasted.
        _email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->addWidget(formField(detailText(u"email_nhan"_s, u"Email nhận voucher"_s), _email));
        layOut(content, column, 380, 200, {_email});
        // The button belongs to the base form, so it is reached by name: the form's name with
        // "Save" after it. If it is not found, the caption stays as the form set it. The
        // accessible name is changed too, so that a screen reader says the word on the button.
        if (auto *send = findChild<QAbstractButton *>(u"voucherSendSave"_s)) {
            send->setText(t(u"admin.app.common.gui"_s, u"Gửi"_s));
            send->setAccessibleName(send->text());
        }
    }

protected:
    QCoro::Task<> save() override
    {
        TourRepository *repo = _repo;
        const qint64 id = _id;
        // Spaces around a pasted address are dropped. The write then holds copies of all it needs
        // and does not read the dialog again.
        const QString email = _email->text().trimmed();
        const Write write = [repo, id, email] { return repo->sendOperationVoucher(id, email); };
        co_await submit(write);
    }

private:
    TourRepository *_repo;
    qint64 _id;
    QLineEdit *_email = nullptr;
};

} // namespace

// Without a saveBytes function the voucher goes to Downloads; a caller passes one to have the
// bytes written another way. The repository is kept by address and has to outlive the page.
OperationDetailPage::OperationDetailPage(TourRepository &repo, qint64 operationId,
                                         SaveBytesFunction saveBytes, QWidget *parent)
    : QWidget(parent), _repo(&repo), _id(operationId),
      _saveBytes(saveBytes ? std::move(saveBytes) : SaveBytesFunction(saveBytesToDownloads)),
      _actions(new ActionRunner(
          this, [this] { return _showServerState(); },
          [this](const QString &message) { _fail(message); }))
{
    setObjectName(u"operationDetailPage"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget *bar = new FormHeader(detailText(u"title"_s, u"Vận hành"_s) + u" — "_s,
                                  [this] { closePage(this); });
    // The label belongs to the header and is kept so that the tour's name can be added after the
    // load. _showTitle uses it without a test, so the header must go on having a label of this
    // name.
    _title = bar->findChild<QLabel *>(u"appBarTitle"_s);
    // Each button starts its action through _actions and is also held by it, so a press cannot
    // start a second action beside a running one. The action is copied into the press handler,
    // since the parameter is gone when the button is pressed.
    const auto barButton = [this](char32_t icon, const QString &tip, const QString &name,
                                  std::function<QCoro::Task<>()> action) {
        WebButton *b = tourRowButton(
            icon, Qt::white, tip, name, [this, action] { _actions->run(action); }, true);
        b->setFixedSize(34, 34);
        b->setIconSize(QSize(18, 18));
        _actions->hold(b);
        return b;
    };
    _pdf = barButton(kPlanPdfGlyph, detailText(u"voucher_pdf"_s, u"Voucher PDF"_s),
                     u"voucherPdfButton"_s, [this] { return _downloadVoucher(); });
    _send = barButton(kPlanSendGlyph, detailText(u"send_voucher"_s, u"Gửi voucher"_s),
                      u"voucherSendButton"_s, [this] { return _sendVoucher(); });
    if (auto *barLayout = qobject_cast<QBoxLayout *>(bar->layout())) {
        barLayout->addWidget(_pdf);
        barLayout->addWidget(_send);
    }
    column->addWidget(bar);

    _tabs = new QTabBar;
    _tabs->setObjectName(u"operationTabs"_s);
    // A tab's "&" would mark a shortcut letter: doubled, it shows as itself.
    const auto addTab = [this](const QString &label) {
        const int at = _tabs->addTab(literalCaption(label));
        _tabs->setAccessibleTabName(at, label);
    };
    // The order of these calls sets the indexes that _tabContent switches on: information 0,
    // manifest 1, costing 2, assignment 3.
    addTab(detailText(u"tab_info"_s, u"Thông tin & Dịch vụ"_s));
    addTab(detailText(u"tab_manifest"_s, u"Danh sách khách"_s));
    addTab(detailText(u"tab_costing"_s, u"Chi phí"_s));
    addTab(detailText(u"tab_assign"_s, u"Phân công"_s));
    _tabs->setAccessibleName(detailText(u"title"_s, u"Vận hành"_s));
    // Connected after the tabs are added: the first tab put into an empty bar becomes the current
    // one, which would run _rebuild while _frame is still null.
    connect(_tabs, &QTabBar::currentChanged, this, [this] { _rebuild(); });
    column->addWidget(_tabs);
    auto *tabBody = new QWidget;
    _body = new QVBoxLayout(tabBody);
    _body->setContentsMargins(0, 0, 0, 0);
    _body->setSpacing(0);
    // The first load: its failure stands in place of the tabs' content, with "Thử lại".
    _frame = new AnswerFrame(
        [this, tabBody] {
            return answerShown(_repo->operation(_id),
                               [this, tabBody](const json::object &answer) -> QWidget * {
                                   // The sheet is filled first, as the title and the tab are both
                                   // read from it. _showTab is called directly because _rebuild
                                   // does nothing until the frame has content.
                                   _sheet.fill(planData(answer));
                                   _showTitle();
                                   _showTab();
                                   return tabBody;
                               });
        },
        {.body = tabBody});
    column->addWidget(_frame, 1);
    // The load starts last because its answer needs _title, _tabs and _body.
    _frame->reload();
}

OperationDetailPage::~OperationDetailPage()
{
    // The watches taken by the coroutines below expire here, so one that resumes later leaves the
    // page alone.
    _life.end();
}

// An empty name gives "voucher.pdf", "a.PDF" stays as it is because case is ignored, and "a.exe"
// becomes "a.exe.pdf".
QString OperationDetailPage::voucherName(const QString &serverName)
{
    QString name = serverName.isEmpty() ? u"voucher.pdf"_s : serverName;
    // Whatever the server names it, the file is saved as the PDF it is, never as a program.
    if (!name.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        name += u".pdf"_s;
    return name;
}

// A reload after an assignment keeps the tabs and what was typed on the info tab; its failure is
// a notice.
QCoro::Task<> OperationDetailPage::_reload()
{
    auto alive = _life.watch();
    try {
        const json::object answer = co_await _repo->operation(_id);
        if (alive.expired())
            co_return;
        const json::object data = planData(answer);
        // Unsaved input wins over the fresh answer. The copy is taken before fill, then the texts,
        // the vehicle vendor and the service lines are put back, while the rest of the sheet is
        // what fill made of the new data. A guide's name typed but not saved is thus still there
        // after an assignment. edited is set again so that the next reload keeps the input too.
        if (_sheet.edited) {
            OperationSheet kept = _sheet;
            _sheet.fill(data);
            _sheet.texts = kept.texts;
            _sheet.vehicleVendorId = kept.vehicleVendorId;
            _sheet.lines = kept.lines;
            _sheet.edited = true;
        } else {
            _sheet.fill(data);
        }
    } catch (const ApiException &e) {
        if (!alive.expired())
            _fail(e.message());
        co_return;
    }
    _showTitle();
    // The current tab is replaced, even when it is the assignment tab that asked for this reload
    // and is still waiting for it. Typed values come back because the info tab fills its fields
    // from _sheet.
    _rebuild();
}

void OperationDetailPage::_showTitle()
{
    _title->setText(detailText(u"title"_s, u"Vận hành"_s) + u" — "_s +
                    asStr(member(_sheet.departure(), "tour_name")));
}

void OperationDetailPage::_rebuild()
{
    // Before the operation has loaded, or while its failure stands, no tab is drawn.
    if (_frame->content())
        _showTab();
}

void OperationDetailPage::_showTab()
{
    dropTourWidgets({&_content});
    _content = _tabContent(_tabs->currentIndex());
    _body->addWidget(_content, 1);
}

// Builds a new widget on each call and leaves it to _showTab to place it. The costing tab fetches
// its own data by id, while the assignment tab is drawn from the answer in _sheet and gets _reload
// to fetch it again. Any index but 1, 2 or 3 gives the info tab.
QWidget *OperationDetailPage::_tabContent(int tab)
{
    switch (tab) {
    case 1:
        return new ManifestTab(*_repo, _id);
    case 2:
        return new CostingTab(*_repo, _id);
    case 3:
        return new AssignTab(*_repo, _sheet.answer, [this] { return _reload(); });
    default:
        break;
    }
    OperationInfoActions actions;
    actions.addLine = [this] {
        // A new line is an empty object: the info tab shows defaults for the absent keys, such as
        // 0 guests and unpaid.
        _sheet.lines.append(json::object());
        _sheet.edited = true;
        _rebuild();
    };
    actions.deleteLine = [this](int index) {
        if (index >= 0 && index < _sheet.lines.size())
            _sheet.lines.removeAt(index);
        _sheet.edited = true;
        _rebuild();
    };
    actions.save = [this] { _actions->run([this] { return _save(); }); };
    QWidget *info = operationInfoTab(_sheet, actions);
    // Each drawing of the info tab makes a new save button, so the runner has to be given it
    // again.
    _actions->hold(info->findChild<QWidget *>(u"saveOperationButton"_s));
    return info;
}

void OperationDetailPage::_fail(const QString &message)
{
    // The tabs and everything typed stay; only a failed load replaces them.
    showSnack(this, message, {.error = true});
}

// A failure goes to the runner, which tells a refusal from a save that may have been done.
QCoro::Task<> OperationDetailPage::_save()
{
    auto alive = _life.watch();
    // A service's guests and unit cost are never negative (what reads as no number is 0).
    for (int i = 0; i < _sheet.lines.size(); ++i) {
        // Must yield the names the info tab gives its fields, such as "line0_adults" for the first
        // line. A field that is not found is passed over. The check reads the fields themselves,
        // not the values in _sheet, and comes before the request.
        const QString prefix = u"line"_s + QString::number(i) + u'_';
        const std::pair<const char *, std::optional<double> (*)(const QString &)> counts[] = {
            {"adults", parseWhole}, {"children", parseWhole}, {"unit_cost", parseMoney}};
        for (const auto &[key, read] : counts)
            if (auto *field = findChild<QLineEdit *>(prefix + QLatin1StringView(key)))
                checkedNumber(field, read, NumberFloor::zero);
    }
    // The body is made from the sheet at this moment; what is typed while the request is under way
    // stays in the sheet but is not part of this save.
    co_await _repo->saveOperation(_id, _sheet.body());
    if (!alive.expired())
        showSnack(this, detailText(u"da_luu"_s, u"Đã lưu vận hành."_s));
}

QCoro::Task<> OperationDetailPage::_showServerState()
{
    // What was typed went out with the save: the tabs show what the server holds now.
    _sheet.edited = false;
    co_await _reload();
}

QCoro::Task<> OperationDetailPage::_downloadVoucher()
{
    auto alive = _life.watch();
    // The outcome is noted inside the try and told after it, so one test of the watch covers
    // success and failure alike. Past the failure branch the path has been set, and can be read
    // without a test.
    std::optional<QString> failure;
    std::optional<QString> path;
    try {
        const json::object answer = co_await _repo->operationVoucher(_id);
        if (alive.expired())
            co_return;
        const json::object data = planData(answer);
        const QString text = asStr(member(data, "pdf_base64"));
        // Base64 text is pure ASCII, and toLatin1 cannot carry every character, so the text is
        // examined before the conversion can alter it. A single "é" makes the voucher unreadable.
        bool ascii = true;
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 128;
        // By default Qt's decoder skips characters that are not base64 and would return damaged
        // bytes; with this option it reports an error instead.
        const auto decoded = QByteArray::fromBase64Encoding(
            text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!ascii || !decoded) {
            failure = detailText(u"voucher_hong"_s,
                                 u"Voucher không đọc được: dữ liệu PDF không hợp lệ."_s);
        } else {
            const QString name = voucherName(asStr(member(data, "filename")));
            const QByteArray bytes = *decoded;
            // Copied into the coroutine, so that the function still exists if the page is closed
            // while the file is being written.
            SaveBytesFunction saveBytes = _saveBytes;
            const QString written = co_await saveBytes(name, bytes);
            path = written;
        }
    } catch (const ApiException &e) {
        failure = e.message();
    } catch (const FileSaveError &e) {
        failure = e.message();
    }
    if (alive.expired())
        co_return;
    if (failure) {
        _fail(*failure);
        co_return;
    }
    showSnack(this, detailText(u"voucher_saved"_s, u"Đã lưu voucher: {path}"_s,
                               {{u"path"_s, toJson(*path)}}));
}

QCoro::Task<> OperationDetailPage::_sendVoucher()
{
    auto alive = _life.watch();
    const bool sent = co_await openSavingDialog(new VoucherSendDialog(*_repo, _id, this));
    if (alive.expired())
        co_return;
    // The dialog does the sending; one closed without having sent ends here with no notice.
    if (sent)
        showSnack(this, detailText(u"voucher_sent"_s, u"Đã gửi voucher qua email."_s));
}
