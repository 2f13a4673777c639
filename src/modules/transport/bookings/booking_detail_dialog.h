#pragma once

// One transport booking in a modal dialog: its facts, charge items and passengers, where staff
// with the edit right change its status, add and remove items and passengers and have the CRM
// invoice made. After every change it loads the booking again; `changed()` tells the list that
// something was changed, however the dialog is closed. "Đóng" closes it accepted.
//
// Named "bookingDetail": the buttons "bookingAddItem", "bookingDeleteItem",
// "bookingAddPassenger", "bookingDeletePassenger", "bookingInvoice", "bookingDetailClose",
// the drop-down "bookingStatus"; a failed load shows its message with "Thử lại".

#include "core/base/async.h"
#include "core/frames/saving_dialog.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class AnswerFrame;
class QLabel;
class QVBoxLayout;
class TransportRepository;

namespace transport {

class LineDialog;

class BookingDetailDialog : public SavingDialog {
    Q_OBJECT
public:
    BookingDetailDialog(TransportRepository &repo, qint64 bookingId, bool canEdit, QWidget *parent);
    ~BookingDetailDialog() override;

    bool changed() const { return _changed; }
    bool busy() const;

private:
    using Action = std::function<QCoro::Task<boost::json::object>()>;

    QCoro::Task<> _run(Action action);
    void _start(Action action);
    // The line's dialog sends `action` itself (a refusal stays in it); then the booking loads.
    QCoro::Task<> _runInLine(LineDialog *dialog, QString nameField, Action action);
    QCoro::Task<> _reloadAfterChange();
    // The title and the content again, from the answer on screen.
    void _render();
    void _showTitle();
    QWidget *_scrolledContent();
    QWidget *_content();
    QWidget *_row(const QString &label, const QString &value);
    // One line of the charges or passengers: its name, the text under it, the text at its right.
    struct DetailLine {
        QString name;
        QString under;
        QString right;
        std::optional<qint64> id; // none: the line offers no delete
    };
    struct LinesPart {
        QString title;
        QString addName;
        std::function<void()> onAdd;
        QString deleteName;
        std::function<void(qint64)> onDelete;
        QList<DetailLine> lines;
    };
    void _linesPart(QVBoxLayout *column, const LinesPart &part);
    void _itemsPart(QVBoxLayout *column);
    void _passengersPart(QVBoxLayout *column);
    QWidget *_changeControl(QWidget *control);
    void _setStatus(const QString &status);
    void _createInvoice();
    QCoro::Task<> _addItem();
    void _deleteItem(qint64 id);
    QCoro::Task<> _addPassenger();
    void _deletePassenger(qint64 id);

    PageLifetime _life;
    TransportRepository *_repo;
    qint64 _id;
    bool _canEdit;
    std::optional<boost::json::object> _answer;
    bool _changed = false;

    QLabel *_title;
    QWidget *_badge = nullptr;
    QVBoxLayout *_titleRow;
    AnswerFrame *_frame;
    // The status, invoice and line changes: one at a time.
    ActionRunner *_actions;
};

} // namespace transport
