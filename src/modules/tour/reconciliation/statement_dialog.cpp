/*
 * Shows one statement's lines in a table whose dialog grows to fit them. The constructor builds
 * the table first and gives it to the answer frame as its body, then starts the load; when the
 * answer comes, the frame's callback passes it to `_apply`, which sets the title and replaces the
 * rows. The colour and the label of a result badge are chosen by two separate functions that must
 * agree on the status names.
 */
#include "modules/tour/reconciliation/statement_dialog.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/answer_frame.h"
#include "core/frames/list_parts.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_table.h"
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/tour_repository.h"
#include "modules/tour/tour_sales_parts.h"

#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStatementWidth = 960; // room for the "external_booking_id" heading
constexpr int kStatementHeight = 440;

QString statementText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_recon."_s + key, fallback);
}

// A status other than the two named, an empty one included, gets the danger colour. `_badgeLabel`
// falls through in the same way to "Không tìm thấy", so a new status needs a branch in both.
QColor statementBadgeColor(const QString &status)
{
    if (status == u"matched")
        return AppColor::success;
    if (status == u"amount_mismatch")
        return AppColor::warning;
    return AppColor::danger;
}

// Before the answer is there the constructor passes an empty name, so the title then ends after
// the dash.
QString statementTitle(const QString &fileName)
{
    return statementText(u"chi_tiet"_s, u"Chi tiết đối soát"_s) + u" — "_s + fileName;
}

// Turns the answer's lines into table rows. The seven cells follow the order of the columns set in
// the constructor, and a change to one needs the same change in the other.
QList<WebRow> statementRows(const QList<json::object> &lines)
{
    QList<WebRow> rows;
    rows.reserve(lines.size());
    for (const json::object &l : lines) {
        // An empty code means that the line has no booking to show: its cell holds a dash and the
        // booking total is left out. With the code "BK7" the cell reads "BK7" followed by the
        // formatted total in brackets.
        const QString code = asStr(member(l, "booking_code"));
        const QString status = asStr(member(l, "match_status"));
        WebRow row;
        row.reserve(7);
        row << WebCell(asStr(member(l, "external_booking_id")));
        row << WebCell(asStr(member(l, "statement_date")));
        row << WebCell(formatMoney(member(l, "gross_amount")));
        row << WebCell(formatMoney(member(l, "commission_amount")));
        row << WebCell(formatMoney(member(l, "net_amount")));
        row << WebCell(code.isEmpty()
                           ? u"—"_s
                           : code + u" ("_s + formatMoney(member(l, "booking_total")) + u')');
        row << WebCell::badge(StatementDialog::_badgeLabel(status), statementBadgeColor(status));
        rows << row;
    }
    return rows;
}

} // namespace

// The steps depend on each other: the table must exist before the frame that takes it as body, and
// both before the load whose answer fills them.
StatementDialog::StatementDialog(TourRepository &repo, qint64 statementId, QWidget *parent)
    : SavingDialog(parent), _repo(&repo), _id(statementId)
{
    setObjectName(u"statementDialog"_s);
    setWindowTitle(statementTitle({}));
    constexpr auto right = Qt::AlignRight | Qt::AlignVCenter;
    const QList<WebCol> cols{
        {u"external_booking_id"_s, 2},
        {statementText(u"ngay"_s, u"Ngày"_s), 1},
        {u"Gross"_s, 1, right},
        {t(u"admin.app.tour_agents.hoa_hong"_s, u"Hoa hồng"_s), 1, right},
        {u"Net"_s, 1, right},
        {statementText(u"booking_khop"_s, u"Booking khớp"_s), 2},
        {statementText(u"ket_qua"_s, u"Kết quả"_s), 1},
    };
    _table = new WebTable(cols, {},
                          {.emptyText = statementText(u"trong_dong"_s, u"Không có dòng nào."_s)});
    _table->setObjectName(u"statementLines"_s);
    // The load function reads `_id` at each call, so a repeated load asks for the same statement.
    // Its callback fills the existing table and returns that same widget, so no second table is
    // made.
    _frame = new AnswerFrame(
        [this] {
            return answerShown(_repo->reconciliationView(_id),
                               [this](const json::object &answer) -> QWidget * {
                                   _apply(answer);
                                   return _table;
                               });
        },
        {.spinnerView = [] { return loadingSpinnerRow(8); }, .body = _table});
    layOutTourListDialog(this, nullptr, nullptr, _frame, u"statementClose"_s, kStatementWidth);
    // The initial size adds room around the content: 960 + 24 = 984 wide and 440 + 64 = 504 high.
    // `_apply` may widen it later.
    resize(kStatementWidth + 24, kStatementHeight + 64);
    _frame->reload();
}

StatementDialog::~StatementDialog() = default;

QString StatementDialog::_badgeLabel(const QString &status)
{
    if (status == u"matched")
        return statementText(u"khop"_s, u"Khớp"_s);
    if (status == u"amount_mismatch")
        return statementText(u"lech"_s, u"Lệch số tiền"_s);
    return statementText(u"khong_thay"_s, u"Không tìm thấy"_s);
}

// Can be called again with another answer: the rows are replaced as a whole, and the title is
// rebuilt from the statement last kept.
void StatementDialog::_apply(const json::object &answer)
{
    const json::object data = planData(answer);
    const json::value &statement = member(data, "statement");
    // The object is copied into the member because `data` ends with this call. When the answer has
    // no statement object, the one kept before stays and still supplies the file name.
    if (statement.is_object())
        _statement = statement.as_object();
    setWindowTitle(statementTitle(_statement ? asStr(member(*_statement, "filename")) : QString()));
    _table->setRows(statementRows(asList(member(data, "lines"))));
    // Rather than scroll amounts and result badges sideways, the dialog widens past its usual
    // width.
    QTimer::singleShot(0, this, [this] {
        // If the content needs 1040 and the table has 960, 80 is missing and a dialog of 984
        // becomes 1064 wide. Zero or less changes nothing, so the dialog is never narrowed here.
        const int missing = _table->contentWidth() - _table->width();
        if (missing > 0)
            resize(width() + missing, height());
    });
}

QCoro::Task<> showStatementDialog(QWidget *context, TourRepository &repo, qint64 statementId)
{
    co_await openOwnedDialog(new StatementDialog(repo, statementId, context));
}
