/*
 * Fills the shared sales list with contracts: the constructor passes texts, chips and the contract
 * kind to setUp and then calls start, while the overrides supply the request, the headings, the
 * cells of a row and what opening a row does. A chip's number is its place in one table of filter
 * codes, and filterCode turns it into a code both for the chip and for the request. A row opens
 * through the stored opener, whose answer goes to reloadWhen.
 */
#include "modules/crm/sales/contracts/contracts_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_table.h"
#include "modules/crm/sales/contracts/contract_detail_page.h"
#include "modules/crm/sales/contracts/contract_form.h"
#include "modules/crm/sales/sales_document_kind.h"
#include "modules/crm/sales/sales_format.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString contractsText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_contracts."_s + key, fallback, params);
}

// The place in this table is the chip's number, so the labels in the constructor must keep the
// same order and length. Swapping two entries here alone would make a chip ask for something other
// than its label says.
constexpr const char16_t *kContractFilterCodes[] = {u"all", u"active", u"expiring", u"expired",
                                                    u"signed"};

QString contractsDash(const QString &text)
{
    return text.isEmpty() ? u"-"_s : text;
}

// The subject, cut to its column, with the signed and expired badges under it: beside it they
// would leave a long subject only its first letters.
QWidget *contractSubjectCell(const json::object &row)
{
    auto *cell = new QWidget;
    // The subject takes its column's width and is cut only when that is too narrow.
    cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *subject = new ElidedLabel(asStr(member(row, "subject")),
                                    {.color = AppColor::primary, .weight = QFont::Bold});
    subject->setObjectName(u"contractSubjectCell"_s);
    column->addWidget(subject);
    // The row of badges is made by the first badge that needs it, so a contract that is neither
    // signed nor expired gets only its subject.
    QHBoxLayout *badges = nullptr;
    const auto addBadge = [&](WebBadge *b) {
        if (!badges) {
            badges = new QHBoxLayout;
            badges->setSpacing(6);
            // Joined to the column before a badge goes in, so each badge becomes a child of the
            // cell as soon as it is added.
            column->addLayout(badges);
        }
        badges->addWidget(b);
    };
    if (contractIsOne(member(row, "signed"))) {
        auto *b = new WebBadge(contractsText(u"da_ky"_s, u"Đã ký"_s), AppColor::success);
        b->setObjectName(u"signedBadge"_s);
        addBadge(b);
    }
    // Tested apart from the signed flag: a contract can be both, and then shows the signed badge
    // first.
    if (contractExpired(member(row, "expired"))) {
        auto *b = new WebBadge(contractsText(u"het_han"_s, u"Đã hết hạn"_s), AppColor::secondary);
        b->setObjectName(u"expiredBadge"_s);
        addBadge(b);
    }
    // The stretch takes the spare width, which keeps the badges together at the left.
    if (badges)
        badges->addStretch(1);
    return cell;
}

} // namespace

bool contractIsOne(const json::value &flag)
{
    return readsAsOne(flag);
}

bool contractExpired(const json::value &expiredFlag)
{
    return isJsonTrue(expiredFlag);
}

QString ContractsPage::filterCode(qint64 chip)
{
    // A number outside the table counts as chip 0: -1 and 5 both give "all", and the table is not
    // read past its end.
    if (chip < 0 || chip >= qint64(std::size(kContractFilterCodes)))
        chip = 0;
    return QString::fromUtf16(kContractFilterCodes[chip]);
}

// An empty `openDetail` is replaced by openContractDetail, so view can call _openDetail without
// testing it.
ContractsPage::ContractsPage(ModuleContext ctx, QString key, CrmRepository &repo,
                             DetailOpener openDetail, QWidget *parent)
    : SalesListPage(std::move(ctx), std::move(key), repo, parent),
      _openDetail(openDetail ? std::move(openDetail) : DetailOpener(openContractDetail))
{
    setObjectName(u"contractsPage"_s);
    const QStringList labels{
        contractsText(u"tat_ca"_s, u"Tất cả"_s), contractsText(u"hieu_luc"_s, u"Đang hiệu lực"_s),
        contractsText(u"sap_het_han"_s, u"Sắp hết hạn"_s),
        contractsText(u"het_han"_s, u"Đã hết hạn"_s), contractsText(u"da_ky"_s, u"Đã ký"_s)};
    QList<SalesChip> chips;
    // The index ties label and code together: 3 takes "Đã hết hạn" from the labels and "expired"
    // from filterCode.
    for (qint64 i = 0; i < labels.size(); ++i)
        chips.append({i, labels.at(i), false, filterCode(i)});
    setUp({.title = contractsText(u"hop_dong"_s, u"Hợp đồng"_s),
           .createLabel = contractsText(u"tao_hop_dong"_s, u"Tạo hợp đồng"_s),
           .searchHint = contractsText(u"tim_kiem"_s, u"Tìm hợp đồng..."_s),
           .emptyText = contractsText(u"khong_co_hop_dong"_s, u"Không tìm thấy hợp đồng nào"_s),
           .objectPrefix = u"contract"_s},
          std::move(chips), contractKind());
    // Comes after setUp, which provides the chips and the kind. In this constructor's body virtual
    // calls already reach the overrides below; from the base constructor they would not.
    start();
}

ContractsPage::~ContractsPage()
{
    // Ended here, while the members and overrides of this class still exist, and not left to the
    // base destructor.
    _life.end();
}

// `status` is the number of the chosen chip, not a code of the server: 2 is sent as "expiring".
QCoro::Task<CrmPage> ContractsPage::fetch(qint64 page, QString query, qint64 status)
{
    return repo().contracts(page, std::move(query), filterCode(status));
}

QList<WebCol> ContractsPage::columns() const
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The order must match cells(). The last column has no heading and gets no cell there: seven
    // columns, six cells.
    return {
        {contractsText(u"chu_de"_s, u"Chủ đề"_s), 5},
        {t(u"admin.app.crm_invoices.khach_hang"_s, u"Khách hàng"_s), 3},
        {contractsText(u"loai_col"_s, u"Loại"_s), 2},
        {contractsText(u"ngay_bat_dau_col"_s, u"Bắt đầu"_s), 2},
        {contractsText(u"ngay_ket_thuc_col"_s, u"Kết thúc"_s), 2},
        {contractsText(u"gia_tri"_s, u"Giá trị"_s), 2, right},
        {{}, 2},
    };
}

QList<WebCell> ContractsPage::cells(const json::object &row) const
{
    // A missing client, type or end date shows the dash; the start date is shown as it reads, even
    // when empty.
    return {
        WebCell::widget(contractSubjectCell(row)),
        WebCell(contractsDash(asStr(member(row, "client_name")))),
        WebCell(contractsDash(asStr(member(row, "type_name")))),
        WebCell(asStr(member(row, "datestart"))),
        WebCell(contractsDash(asStr(member(row, "dateend")))),
        WebCell(salesAmount(amountOrZero(member(row, "contract_value")))),
    };
}

void ContractsPage::view(const json::object &row)
{
    // An id that does not read as an integer reaches the opener as 0.
    reloadWhen(_openDetail(this, repo(), ctx(), asInt(member(row, "id")).value_or(0)));
}
