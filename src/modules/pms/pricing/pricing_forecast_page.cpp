/*
 * Fetches a room type's price forecast and lays it out as a table with a row per day. The
 * constructor gives an AnswerFrame a loader and starts it with reload(); the loader asks the
 * repository by room type id and hands the answer to _table, which returns the finished card. The
 * name passed in serves the title alone. The repository is held by pointer, so it must outlive the
 * page.
 */
#include "modules/pms/pricing/pricing_forecast_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/frames/answer_frame.h"
#include "core/frames/form_header.h"
#include "core/frames/list_parts.h"
#include "core/kit/page_header.h"
#include "core/kit/ui_kit.h"
#include "modules/pms/pricing/pricing_labels.h"

#include <QDate>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Colours follow the guest's side: a higher price is red, a lower one green, no change grey.
const QColor kForecastRed = AppColor::danger;
const QColor kForecastGreen = AppColor::success;
const QColor kForecastGrey = AppColor::secondary;

QString forecastTitle(const QString &name)
{
    return t(u"admin.app.pricing_rules.du_bao_gia"_s, u"Dự báo giá — {name}"_s,
             {{u"name"_s, toJson(name)}});
}

} // namespace

PricingForecastPage::PricingForecastPage(PmsRepository &repo, qint64 roomTypeId,
                                         QString roomTypeName, QWidget *parent)
    : QWidget(parent), _repo(&repo), _roomTypeId(roomTypeId), _roomTypeName(std::move(roomTypeName))
{
    setObjectName(u"pricingForecastPage"_s);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    // The loader captures the page and reads _repo and _roomTypeId when it runs, so both are set
    // in the initialiser list before this point.
    _frame = new AnswerFrame([this] {
        return answerShown(
            _repo->pricingForecast(_roomTypeId),
            [this](const PmsRepository::PriceForecast &data) { return _table(data); });
    });
    column->addWidget(_frame);
    // The stretch takes the spare height, so a short table stays at the top.
    column->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new FormHeader(forecastTitle(_roomTypeName), [this] { closePage(this); }));
    outer->addWidget(pageScroll(content));
    // Runs last, once the frame sits in the finished layout.
    _frame->reload();
}

PricingForecastPage::~PricingForecastPage() = default;

QWidget *PricingForecastPage::_table(const PmsRepository::PriceForecast &data)
{
    QList<WebRow> rows;
    for (const json::object &day : data.days) {
        const QString date = fieldText(day, "date");
        const QDate parsed = QDate::fromString(date, Qt::ISODate);
        const double base = asDouble(member(day, "base_rate"));
        const double final = asDouble(member(day, "final_rate"));
        // Percent of the base price: 500000 to 550000 gives (550000 - 500000) / 500000 * 100 = 10.
        // A base of zero or less counts as no change, which avoids dividing by zero.
        const double change = base > 0 ? (final - base) / base * 100 : 0;
        // Only a rise needs a sign added, since a negative number brings its own minus: 10 reads
        // "+10.0%", -5 reads "-5.0%".
        const QString changeText = change == 0 ? u"0%"_s
                                               : (change > 0 ? u"+"_s : QString()) +
                                                     QString::number(change, 'f', 1) + u'%';
        const QColor colour = change > 0   ? kForecastRed
                              : change < 0 ? kForecastGreen
                                           : kForecastGrey;
        const QString rules = fieldText(day, "applied_rules");
        // The cells must keep the order of the column list below. A date that does not parse
        // leaves the weekday cell empty, and a day without rules shows "-".
        rows.append(
            {pricing::dmy(date),
             parsed.isValid() ? pricing::weekdayLabel(parsed.dayOfWeek()) : QString(),
             formatCurrency(json::value(base), data.currency),
             WebCell::plain(formatCurrency(json::value(final), data.currency), {}, QFont::Bold),
             WebCell::plain(changeText, colour),
             WebCell::plain(rules.isEmpty() ? u"-"_s : rules, kForecastGrey)});
    }
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    auto *table =
        new WebTable({{t(u"admin.app.common.ngay"_s, u"Ngày"_s), 2},
                      {t(u"admin.app.pricing_rules.thu"_s, u"Thứ"_s), 1},
                      {t(u"admin.app.pricing_rules.gia_goc"_s, u"Giá gốc"_s), 2, right},
                      {t(u"admin.app.pricing_rules.gia_cuoi"_s, u"Giá cuối"_s), 2, right},
                      {t(u"admin.app.pricing_rules.thay_doi"_s, u"Thay đổi"_s), 2, right},
                      {t(u"admin.app.pricing_rules.quy_tac_ap_dung"_s, u"Quy tắc áp dụng"_s), 4}},
                     std::move(rows));
    table->setObjectName(u"forecastTable"_s);
    return new WebCard(table, {.accent = AppColor::info, .padding = {}});
}
