/*
 * Shows what a departure earned and cost, and lets cost lines be added or deleted. The frame asks
 * the repository for the costing, the answer is kept in _costing, and _content builds the summary,
 * the table of lines and the add button from that copy. Adding and deleting go through the same
 * _gate, and after a change they wait for _load, so the figures are fetched again and not worked
 * out here. The dialog for a new cost takes its vendors from the same answer, so it cannot open
 * before a load has filled _costing.
 */
#include "modules/tour/operations/operation_costing_tab.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/tour/planning/plan_fields.h"
#include "modules/tour/tour_repository.h"
#include "modules/tour/tour_sales_form.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString costingText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_operations."_s + key, fallback);
}

// The new cost form; "Lưu" sends the line, and a refusal keeps everything typed.
class CostFormDialog : public TourSalesForm {
public:
    // The vendor list is read while the choices are built and is not kept, so it may go once the
    // constructor returns. The repository is kept by address and has to outlive the dialog.
    CostFormDialog(TourRepository &repo, qint64 operationId, const QList<json::object> &vendors,
                   QWidget *parent)
        : TourSalesForm(u"costForm"_s, u"costForm"_s,
                        costingText(u"them_chi_phi"_s, u"Thêm chi phí"_s), parent),
          _repo(&repo), _id(operationId)
    {
        setCreates();
        // numeric is a hint to input methods about which keys to offer. It is no validator, so
        // save() still has to parse the text.
        const auto line = [](const QString &name, bool numeric) {
            auto *field = new QLineEdit;
            field->setObjectName(name);
            if (numeric)
                field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            return field;
        };
        _type = line(u"cost_type"_s, false);
        FormDropdown<qint64>::Options choices;
        // 0 stands for no vendor: it is the choice the dropdown starts with, and save() turns it
        // into null. A vendor whose id cannot be read gets 0 as well.
        choices.append({0, costingText(u"khong"_s, u"-- Không --"_s)});
        for (const json::object &v : vendors)
            choices.append({asInt(member(v, "id")).value_or(0), asStr(member(v, "name"))});
        auto *vendor = formDropdown<qint64>(
            0, choices, [this](std::optional<qint64> v) { _vendorId = v.value_or(0); });
        vendor->setObjectName(u"cost_vendor_id"_s);
        _estimated = line(u"cost_estimated_amount"_s, true);
        _actual = line(u"cost_actual_amount"_s, true);
        _notes = line(u"cost_notes"_s, false);
        // Replaces the name given when the field was made, so a lookup by name has to ask for
        // "cost_cost_type": the prefix "cost_" and then the key, as with "cost_vendor_id".
        _type->setObjectName(u"cost_cost_type"_s);

        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->addWidget(formField(costingText(u"loai_chi_phi"_s, u"Loại chi phí"_s), _type));
        column->addWidget(formField(costingText(u"ncc"_s, u"Nhà cung cấp"_s), vendor));
        column->addWidget(formField(costingText(u"du_kien"_s, u"Dự kiến"_s), _estimated));
        column->addWidget(formField(costingText(u"thuc_te"_s, u"Thực tế"_s), _actual));
        column->addWidget(formField(t(u"admin.app.common.ghi_chu"_s, u"Ghi chú"_s), _notes));
        layOut(content, column, 400, 420, {_type, vendor, _estimated, _actual, _notes});
    }

protected:
    QCoro::Task<> save() override
    {
        json::object body;
        body["cost_type"] = toJson(_type->text());
        body["vendor_id"] = _vendorId == 0 ? json::value(nullptr) : json::value(_vendorId);
        // An amount that parseMoney cannot read is sent as 0 and does not stop the save.
        body["estimated_amount"] = parseMoney(_estimated->text()).value_or(0);
        body["actual_amount"] = parseMoney(_actual->text()).value_or(0);
        body["notes"] = toJson(_notes->text());
        // The write holds copies of the pointer, the id and the body, so it reads nothing from the
        // dialog or its fields when submit runs it.
        TourRepository *repo = _repo;
        const qint64 id = _id;
        const Write write = [repo, id, body] { return repo->saveOperationCost(id, body); };
        co_await submit(write);
    }

private:
    TourRepository *_repo;
    qint64 _id;
    // 0 while no vendor is chosen.
    qint64 _vendorId = 0;
    QLineEdit *_type = nullptr;
    QLineEdit *_estimated = nullptr;
    QLineEdit *_actual = nullptr;
    QLineEdit *_notes = nullptr;
};

} // namespace

CostingTab::CostingTab(TourRepository &repo, qint64 operationId, QWidget *parent)
    : QWidget(parent), _repo(&repo), _id(operationId)
{
    // A failed write is told over the page: the tab keeps the costs the reload after it drew.
    _gate = new ActionRunner(this, [this] { return _load(); });
    setObjectName(u"costingTab"_s);
    QVBoxLayout *column = tourPageColumn(this);
    // A failure is its message alone, centred in red, until the next load.
    _frame = new AnswerFrame(
        [this] {
            return answerShown(_repo->operationCosting(_id), [this](const json::object &answer) {
                // Kept before _content runs, because _summary and _lines read _costing without
                // testing that it is set.
                _costing = planData(answer);
                return _content();
            });
        },
        {.retry = false, .errorView = [](const QString &message) -> QWidget * {
             auto *error = new QLabel(message);
             error->setObjectName(u"costingError"_s);
             // Plain text keeps the label from interpreting any markup in the message.
             error->setTextFormat(Qt::PlainText);
             error->setWordWrap(true);
             error->setAlignment(Qt::AlignCenter);
             QPalette p = error->palette();
             p.setColor(QPalette::WindowText, AppColor::danger);
             error->setPalette(p);
             return error;
         }});
    column->addWidget(_frame);
    column->addStretch(1);
    // Started last: the answer is drawn by _content, which needs _gate, and the frame has its
    // place in the column by then.
    _frame->reload();
}

CostingTab::~CostingTab()
{
    // The watches taken by _addCost and _deleteCost expire here, so neither reloads a tab that is
    // being destroyed.
    _life.end();
}

// Gives an empty name when the line has no vendor, when its id is no whole number, or when no
// vendor in the answer has that id. The first match wins.
QString CostingTab::vendorName(const json::object &costing, const json::value &id)
{
    if (asStr(id).isEmpty())
        return {};
    const std::optional<qint64> wanted = asInt(id);
    // Two empty optionals compare equal, so without this return an unreadable id would match the
    // first vendor whose own id is unreadable, and show its name.
    if (!wanted)
        return {};
    for (const json::object &v : asList(member(costing, "vendors")))
        if (asInt(member(v, "id")) == wanted)
            return asStr(member(v, "name"));
    return {};
}

// Waiting for this keeps the gate busy until the fetch has ended; the constructor can merely start
// one.
QCoro::Task<> CostingTab::_load()
{
    return _frame->load();
}

QWidget *CostingTab::_content()
{
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new WebCard(_summary()));
    column->addWidget(new WebCard(
        _lines(), {.title = costingText(u"chi_tiet_chi_phi"_s, u"Chi tiết chi phí"_s)}));
    auto *add = new WebButton(costingText(u"them_chi_phi"_s, u"Thêm chi phí"_s),
                              [this] { _gate->run([this] { return _addCost(); }); },
                              {.icon = Glyph::plus, .color = AppColor::success});
    add->setObjectName(u"addCostButton"_s);
    column->addWidget(add, 0, Qt::AlignLeft);
    // Each answer builds new buttons, so they are given to the gate again. They are passed by
    // object name: a name changed on the add button or in _lines must be changed here too.
    holdTourButtons(_gate, holder, {u"addCostButton"_s, u"deleteCostButton"_s});
    return holder;
}

QWidget *CostingTab::_summary()
{
    const json::object &c = *_costing;
    QString currency = asStr(member(member(c, "departure"), "currency"));
    // An answer without a currency is shown in VND.
    if (currency.isEmpty())
        currency = u"VND"_s;
    const double profit = asDouble(member(c, "profit"));
    auto *box = new QWidget;
    box->setObjectName(u"costingSummary"_s);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(0, 1);
    const auto row = [grid, &currency](int at, const QString &label, const QString &amount,
                                       const QColor &color, const QString &name, bool bold) {
        const QFont::Weight weight = bold ? QFont::Bold : QFont::Normal;
        const QMargins room(8, 8, 8, 8);
        grid->addWidget(kitLabel(label, 14, {}, weight, {.margins = room}), at, 0);
        grid->addWidget(
            kitLabel(amount + u' ' + currency, 14, color, weight,
                     {.name = name, .align = Qt::AlignRight | Qt::AlignVCenter, .margins = room}),
            at, 1);
    };
    row(0, costingText(u"doanh_thu"_s, u"Doanh thu (booking đã xác nhận)"_s),
        formatMoney(member(c, "revenue")), AppColor::success, u"costingRevenue"_s, false);
    // The minus is text put before the amount to show it as a deduction; the value itself is not
    // negated.
    row(1, costingText(u"tong_chi_phi"_s, u"Tổng chi phí"_s),
        u"-"_s + formatMoney(member(c, "totalCost")), AppColor::danger, u"costingTotal"_s, false);
    // The profit is the server's own figure, not the difference of the two rows above. Zero counts
    // as a gain: 0 takes the success colour, -1 the danger colour.
    row(2, costingText(u"lai_gop"_s, u"Lãi gộp"_s), formatMoney(profit),
        profit >= 0 ? AppColor::success : AppColor::danger, u"costingProfit"_s, true);
    return box;
}

QWidget *CostingTab::_lines()
{
    const json::object &c = *_costing;
    QList<WebRow> rows;
    for (const json::object &line : asList(member(c, "costs"))) {
        // The cells follow the order of cols below: type, vendor, estimated, actual, notes, and
        // last the delete button.
        WebRow row;
        row << tourOneLine(asStr(member(line, "cost_type")));
        row << tourOneLine(vendorName(c, member(line, "vendor_id")));
        row << WebCell(formatMoney(member(line, "estimated_amount")));
        row << WebCell(formatMoney(member(line, "actual_amount")));
        row << tourOneLine(asStr(member(line, "notes")));
        // A cost without a usable id cannot be deleted: it would address record 0.
        if (rowId(line)) {
            // The handler keeps its own copy of the line, so the delete does not depend on
            // _costing, which a later load replaces.
            WebButton *remove = tourRowButton(
                Glyph::trash, AppColor::danger, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                u"deleteCostButton"_s,
                [this, line] { _gate->run([this, line] { return _deleteCost(line); }); });
            remove->setIconSize(QSize(18, 18));
            row << WebCell::widget(remove);
        } else {
            // The blank cell keeps the row at six cells, in step with the untitled sixth column.
            row << WebCell();
        }
        rows << row;
    }
    constexpr auto right = Qt::AlignRight | Qt::AlignVCenter;
    const QList<WebCol> cols{
        {costingText(u"loai_chi_phi"_s, u"Loại chi phí"_s), 2},
        {costingText(u"ncc"_s, u"Nhà cung cấp"_s), 2},
        {costingText(u"du_kien"_s, u"Dự kiến"_s), 1, right},
        {costingText(u"thuc_te"_s, u"Thực tế"_s), 1, right},
        {t(u"admin.app.common.ghi_chu"_s, u"Ghi chú"_s), 2},
        {{}, 1},
    };
    auto *table =
        new WebTable(cols, std::move(rows),
                     {.emptyText = costingText(u"chi_phi_trong"_s, u"Chưa có chi phí nào."_s)});
    table->setObjectName(u"costsTable"_s);
    return table;
}

QCoro::Task<> CostingTab::_addCost()
{
    // The vendors to choose from come with the costing, so there is no dialog until one has
    // loaded.
    if (!_costing)
        co_return;
    auto alive = _life.watch();
    const QList<json::object> vendors = asList(member(*_costing, "vendors"));
    const DialogEnd saved =
        co_await openSavingDialog(new CostFormDialog(*_repo, _id, vendors, this));
    // A dialog that ends without a change on the server leaves the page as it is. The tab may have
    // been destroyed while the dialog was open, hence the watch is tested before _load.
    if (saved.changedServer() && !alive.expired())
        co_await _load();
}

// The line is taken by value because the coroutine goes on after the call that started it. If the
// delete throws, the reload below is skipped and the exception goes to the gate, which was given
// its own call of _load.
QCoro::Task<> CostingTab::_deleteCost(json::object line)
{
    const std::optional<qint64> costId = rowId(line);
    if (!costId)
        co_return;
    const std::weak_ptr<void> alive = _life.watch();
    co_await _repo->deleteOperationCost(*costId);
    if (!alive.expired())
        co_await _load();
}
