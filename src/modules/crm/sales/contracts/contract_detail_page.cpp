/*
 * Shows one contract as a scrolling-free stack of parts: title row with actions, badges, a card of
 * facts, then the description and the content. The constructor starts the load, and draw() builds
 * the body from record() and hands it to showBody(). SalesDetailPage supplies the loading, the
 * shared rows and cards, and the sending, editing and deleting; this class adds what is particular
 * to contracts. openContractDetail pushes the page and turns its result into a bool.
 */
#include "modules/crm/sales/contracts/contract_detail_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/desktop/request_notice.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_card.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/contracts/contract_form.h"
#include "modules/crm/sales/contracts/contracts_page.h"
#include "modules/crm/sales/sales_document_kind.h"
#include "modules/crm/sales/sales_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString contractDetailText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_contracts."_s + key, fallback, params);
}

} // namespace

// The context is moved into the base here, so later code has to read it through ctx(). The load is
// started at once, so a new page needs no further call to fill itself.
ContractDetailPage::ContractDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 contractId,
                                       QWidget *parent)
    : SalesDetailPage(contractKind(), contractId, repo, std::move(ctx), parent)
{
    start(load());
}

ContractDetailPage::~ContractDetailPage()
{
    // Done in this destructor, while the object is still a ContractDetailPage; once the base
    // destructor runs, draw() no longer reaches this class and its members are gone.
    _life.end();
}

void ContractDetailPage::draw()
{
    const json::object ct = record();
    // The body is built afresh on each call and handed over once complete, so no widget from an
    // earlier drawing is updated in place. The order of the calls below is the order on the page.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(_titleRow());
    column->addWidget(_badges());
    column->addWidget(_headerCard());
    addNoteCard(column, contractDetailText(u"mo_ta"_s, u"Mô tả"_s),
                asStr(member(ct, "description")), u"description"_s);
    addContentCard(column, asStr(member(ct, "content")));
    showBody(content);
}

QWidget *ContractDetailPage::_titleRow()
{
    const json::object ct = record();
    auto *title = new ElidedLabel(asStr(member(ct, "subject")), {.weight = QFont::Bold});
    title->setObjectName(u"contractTitle"_s);
    // Exactly one of the two badges is made, and both carry the same object name, so the name
    // alone does not tell which state is shown.
    const bool expired = contractExpired(member(ct, "expired"));
    auto *validity = expired ? new WebBadge(contractDetailText(u"het_han"_s, u"Đã hết hạn"_s),
                                            AppColor::secondary)
                             : new WebBadge(contractDetailText(u"hieu_luc"_s, u"Đang hiệu lực"_s),
                                            AppColor::success);
    validity->setObjectName(u"validityBadge"_s);
    // titleRow() passes back the row's layout through this pointer. It is null until then, so the
    // buttons can be added only after that call.
    QHBoxLayout *line = nullptr;
    QWidget *row = titleRow(title, validity, true, line);
    // The signing link is read from the surrounding detail, not from the contract record that the
    // other fields come from.
    line->addWidget(
        copyLinkButton(asStr(member(detail(), "public_url")),
                       contractDetailText(u"sao_chep_link_ky"_s, u"Sao chép link ký"_s)));
    // Hides the button from users who may not edit; _send() asks for the same permission again
    // when it is pressed.
    if (ctx().can(u"crm.contracts.edit"_s))
        line->addWidget(
            sendButton(t(u"admin.app.crm_estimates.gui"_s, u"Gửi"_s), [this] { return _send(); }));
    addEditAndDelete(line, [this] { return editDocument(); });
    return row;
}

// The two flags are independent, so the row can hold both badges, one or none. It is returned even
// when empty.
QWidget *ContractDetailPage::_badges()
{
    const json::object ct = record();
    auto *row = new QWidget;
    auto *flow = new FlowLayout(8, 8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    if (contractIsOne(member(ct, "signed"))) {
        auto *b = new WebBadge(contractDetailText(u"da_ky_boi"_s, u"Đã ký bởi"_s) + u": "_s +
                                   asStr(member(ct, "signed_by")),
                               AppColor::success);
        b->setObjectName(u"signedByBadge"_s);
        flow->addWidget(b);
    }
    if (contractIsOne(member(ct, "sent"))) {
        auto *b =
            new WebBadge(contractDetailText(u"da_gui_badge"_s, u"Đã gửi"_s), AppColor::secondary);
        b->setObjectName(u"sentBadge"_s);
        flow->addWidget(b);
    }
    return row;
}

QWidget *ContractDetailPage::_headerCard()
{
    const json::object ct = record();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    addClientLines(column, ct);
    addInfoLine(column, contractDetailText(u"loai"_s, u"Loại hợp đồng"_s),
                asStr(member(ct, "type_name")), u"contractTypeLine"_s);
    // A contract may have no end date; the dash keeps the dates line complete. The start date is
    // passed on unchanged.
    QString end = asStr(member(ct, "dateend"));
    if (end.isEmpty())
        end = u"—"_s;
    addDatesLine(column, contractDetailText(u"ngay_bat_dau"_s, u"Ngày bắt đầu"_s),
                 asStr(member(ct, "datestart")),
                 contractDetailText(u"ngay_ket_thuc"_s, u"Ngày kết thúc"_s), end,
                 u"contractDates"_s);
    // Label, amount and currency code are joined into one wrapped line, so a long value breaks
    // within the card.
    QLabel *value = wrappedLabel(contractDetailText(u"gia_tri"_s, u"Giá trị"_s) + u": "_s +
                                     salesAmount(asDouble(member(ct, "contract_value"))) + u' ' +
                                     asStr(member(ct, "currency_code")),
                                 {}, true);
    value->setObjectName(u"contractValueLine"_s);
    column->addWidget(value);
    return detailCard(body, u"clientCard"_s);
}

// The permission is checked when the button is pressed, not just when the page was drawn. Without
// it the task finishes without sending anything.
QCoro::Task<> ContractDetailPage::_send()
{
    if (ctx().can(u"crm.contracts.edit"_s))
        co_await sendDocument();
}

// Suspends until the pushed page is done. The repository is held by reference, so it has to
// outlive the page. A page that ends without a result gives an invalid QVariant, which toBool()
// turns into false.
QCoro::Task<bool> openContractDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                     qint64 contractId)
{
    const QVariant result =
        co_await pushPage(from, new ContractDetailPage(repo, std::move(ctx), contractId));
    co_return result.toBool();
}
