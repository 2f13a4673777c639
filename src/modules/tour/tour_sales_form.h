#pragma once

// The form dialogs of the agents, coupons and pricing-rule pages: "Hủy" and "Lưu" under the
// fields, a red message line below them, and the dialog frame's save. The subclass fills a
// column, hands it to `layOut`, and answers "Lưu" in `save` with its checks and then `submit`.
// A create's form (setCreates) closes after a write that may have been done; an edit's stays.
//
//   class PaymentDialog : public TourSalesForm {
//       QCoro::Task<> save() override {
//           if (!(amount > 0)) { refuse(u"Số tiền không hợp lệ."_s, _amount); co_return; }
//           const Write write = [this, amount] {
//               return _repo->recordAgentPayment(_id, {}, amount);
//           };
//           co_await submit(write); // a named write: GCC 12 mishandles a temporary here
//       }
//   };

#include "core/base/async.h"
#include "core/frames/saving_dialog.h"

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <functional>
#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;
class WebButton;

class TourSalesForm : public SavingDialog {
public:
    using Write = std::function<QCoro::Task<boost::json::object>()>;

    ~TourSalesForm() override;

protected:
    // The dialog `name` with "<prefix>Message", "<prefix>Cancel" and "<prefix>Save".
    TourSalesForm(const QString &name, const QString &prefix, const QString &title,
                  QWidget *parent);

    // Puts the message line and a stretch under the fields of `column` (the layout of
    // `content`), frames them `width` wide and sets the tab order: `order`, then the buttons.
    void layOut(QWidget *content, QVBoxLayout *column, int width, int height,
                QList<QWidget *> order);

    // A check refused the input: `field` takes the focus and the save ends with the message
    // shown; nothing is sent.
    [[noreturn]] void refuse(const QString &message, QWidget *field = nullptr);

    // The write of the save; success closes the form accepted, a refusal shows the server's
    // message and keeps everything typed.
    QCoro::Task<> submit(Write write);

    // The save of a form that hands its record to the page: `submit` of `body` through `action`;
    // without an action nothing is sent.
    using BodyWrite = std::function<QCoro::Task<boost::json::object>(boost::json::object body)>;
    QCoro::Task<> submitBody(BodyWrite action, boost::json::object body);

    // The save "Lưu" runs on the dialog frame: the subclass's checks, then `submit`.
    virtual QCoro::Task<> save() = 0;

    void savingChanged(bool saving) override;

    PageLifetime _life;

private:
    void _showMessage(const QString &message);

    QLabel *_message;
    WebButton *_cancel;
    WebButton *_saveButton;
};
