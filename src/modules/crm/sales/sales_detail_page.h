#pragma once

// The frame of the sales document detail pages (invoice, estimate, credit note, proposal,
// contract): the CRM detail frame (progress, error, body; every way out yields the changed
// flag) plus a detail that a write's answer can replace without a new fetch, the copied
// public link, the items table and the figure rows.
//
//   void draw() override { ... showBody(content); }     // reads detail()
//   _markChanged(answer);                               // a write whose answer is the detail

#include "modules/crm/crm_detail_page.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>

class QWidget;

class SalesDetailPage : public CrmDetailPage {
    Q_OBJECT
public:
    using CrmDetailPage::CrmDetailPage;

protected:
    // Draws detail() through showBody.
    virtual void draw() = 0;

    const boost::json::object &detail() const { return _detail; }
    // Sets changed; an answer replaces the detail and the page is drawn again.
    void _markChanged(std::optional<boost::json::object> answer = std::nullopt);

    // Asks `title`/`message`, then runs `write`: true once it succeeded and the page still
    // stands; a refusal shows the server's message as an error notice.
    QCoro::Task<bool> confirmedWrite(QString title, QString message,
                                     std::function<QCoro::Task<boost::json::value>()> write);
    // The link button ("copyLinkButton"): disabled without a link; puts it on the clipboard.
    // `tip` names it; "Sao chép liên kết" when empty.
    QWidget *copyLinkButton(const QString &url, const QString &tip = {});
    // Draws the detail again as it stands (undoing what a refused choice left on screen).
    void redraw() { _redraw(); }
    // The icon button of a title row named `name`.
    QWidget *titleIconButton(char32_t icon, const QString &tip, const QString &name,
                             std::function<void()> onPressed);
    // "Mô tả / SL / Đơn giá / Thuế % / Thành tiền" ("itemsTable"); the line amount is qty × rate.
    static QWidget *itemsTable(const QList<boost::json::object> &items);
    // A figure row: the grey label and ": ", then the amount with two decimals; big: bold,
    // larger and blue. Named `name`.
    static QWidget *_tot(const QString &label, double amount, bool big = false,
                         const QString &name = {});
    // A document's figure rows: subtotal, the discount only above 0, tax, the adjustment only
    // when not 0, and the total emphasised ("figSubtotal" … "figTotal").
    static QWidget *figureRows(const boost::json::object &document);

private:
    void render() final;
    void _redraw();

    boost::json::object _detail;
};
