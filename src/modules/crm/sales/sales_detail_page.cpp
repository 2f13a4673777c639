#include "modules/crm/sales/sales_detail_page.h"

#include "core/app_theme.h"
#include "core/confirm_dialog.h"
#include "core/i18n.h"
#include "core/json_utils.h"
#include "core/notices.h"
#include "core/request_notice.h"
#include "core/web_button.h"
#include "core/web_table.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/sales/sales_format.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void SalesDetailPage::render()
{
    _detail = answer();
    _redraw();
}

void SalesDetailPage::_markChanged(std::optional<json::object> answer)
{
    markChanged();
    if (!answer)
        return;
    _detail = std::move(*answer);
    _redraw();
}

void SalesDetailPage::_redraw()
{
    draw();
}

QCoro::Task<bool> SalesDetailPage::confirmedWrite(QString title, QString message,
                                                  std::function<QCoro::Task<json::value>()> write)
{
    auto alive = _life.watch();
    const bool confirmed = co_await confirmDialog(this, title, message);
    if (!confirmed || alive.expired())
        co_return false;
    // A failure goes on to the page's action runner, which tells it and after a lost answer
    // loads the record again.
    auto request = write();
    co_await std::move(request);
    co_return !alive.expired();
}

QWidget *SalesDetailPage::titleIconButton(char32_t icon, const QString &tip, const QString &name,
                                          std::function<void()> onPressed)
{
    auto *b = new WebButton({}, std::move(onPressed),
                            {.icon = icon, .color = AppColor::secondary, .outlined = true});
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    return b;
}

QWidget *SalesDetailPage::copyLinkButton(const QString &url, const QString &tip)
{
    std::function<void()> copy;
    // Copying nothing and saying it was copied would mislead.
    if (!url.isEmpty())
        copy = [this, url] {
            QGuiApplication::clipboard()->setText(url);
            showSnack(this, t(u"admin.app.crm_invoices.da_sao_chep"_s, u"Đã sao chép liên kết!"_s));
        };
    return titleIconButton(
        CrmGlyph::link,
        tip.isEmpty() ? t(u"admin.app.crm_invoices.sao_chep_lien_ket"_s, u"Sao chép liên kết"_s)
                      : tip,
        u"copyLinkButton"_s, std::move(copy));
}

QWidget *SalesDetailPage::itemsTable(const QList<json::object> &items)
{
    const auto text = [](const QString &key, const QString &fallback) {
        return t(u"admin.app.crm_invoices."_s + key, fallback);
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QList<WebRow> rows;
    for (const json::object &item : items) {
        const double qty = salesNumber(member(item, "qty"));
        const double rate = salesNumber(member(item, "rate"));
        rows << WebRow{WebCell(asStr(member(item, "description"))), WebCell(salesAmount(qty)),
                       WebCell(salesAmount(rate)),
                       WebCell(salesAmount(salesNumber(member(item, "tax_rate")))),
                       WebCell(salesAmount(qty * rate))};
    }
    auto *table = new WebTable({{text(u"mo_ta"_s, u"Mô tả"_s), 5},
                                {text(u"sl"_s, u"SL"_s), 1, right},
                                {text(u"don_gia"_s, u"Đơn giá"_s), 2, right},
                                {text(u"thue"_s, u"Thuế"_s) + u" %"_s, 2, right},
                                {text(u"thanh_tien"_s, u"Thành tiền"_s), 2, right}},
                               std::move(rows));
    table->setObjectName(u"itemsTable"_s);
    return table;
}

QWidget *SalesDetailPage::_tot(const QString &label, double amount, bool big, const QString &name)
{
    auto *row = new QWidget;
    row->setObjectName(name);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch(1);
    auto *caption = new QLabel(label + u": "_s);
    caption->setTextFormat(Qt::PlainText);
    QPalette grey = caption->palette();
    grey.setColor(QPalette::WindowText, AppColor::secondary);
    caption->setPalette(grey);
    auto *value = new QLabel(salesAmount(amount));
    value->setObjectName(u"figureValue"_s);
    value->setTextFormat(Qt::PlainText);
    QFont f = value->font();
    f.setBold(true);
    if (big) {
        QFont c = caption->font();
        c.setBold(true);
        caption->setFont(c);
        f.setPointSizeF(f.pointSizeF() * 1.2);
        QPalette blue = value->palette();
        blue.setColor(QPalette::WindowText, AppColor::primary);
        value->setPalette(blue);
    }
    value->setFont(f);
    line->addWidget(caption);
    line->addWidget(value);
    return row;
}

QWidget *SalesDetailPage::figureRows(const json::object &document)
{
    const auto text = [](const QString &key, const QString &fallback) {
        return t(u"admin.app.crm_invoices."_s + key, fallback);
    };
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->addWidget(_tot(text(u"tam_tinh"_s, u"Tạm tính"_s),
                           asDouble(member(document, "subtotal")), false, u"figSubtotal"_s));
    const double discount = asDouble(member(document, "discount_total"));
    if (discount > 0)
        column->addWidget(
            _tot(text(u"giam_gia"_s, u"Giảm giá"_s), -discount, false, u"figDiscount"_s));
    column->addWidget(_tot(text(u"thue"_s, u"Thuế"_s), asDouble(member(document, "total_tax")),
                           false, u"figTax"_s));
    const double adjustment = asDouble(member(document, "adjustment"));
    if (adjustment != 0)
        column->addWidget(_tot(text(u"dieu_chinh"_s, u"Điều chỉnh"_s), adjustment, false,
                               u"figAdjustment"_s));
    column->addWidget(_tot(text(u"tong_cong"_s, u"Tổng cộng"_s),
                           asDouble(member(document, "total")), true, u"figTotal"_s));
    return body;
}
