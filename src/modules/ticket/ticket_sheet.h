#pragma once

// One ticket's conversation in a modal sheet at the window's bottom, 85 % of its height: the
// first message, the replies, the attachments' names, and for permitted staff the status choice
// and the reply box. A status change or a reply is one write at a time; a refused status change
// puts the choice back, so a later reply never carries a status the server refused. After a
// write whose answer was lost the sheet loads the ticket again (and the list behind it).

#include "core/frames/scrim_dialog.h"

#include <QString>
#include <boost/json/object.hpp>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class ActionRunner;
class FormDropdownBase;
class QKeyEvent;
class QPlainTextEdit;
class QScrollArea;
class TicketRepository;
class WebButton;

struct TicketSheetHooks {
    bool canEdit = false;
    bool canReply = false;
    std::function<void()> listChanged;                   // after a status change or a reply
    std::function<void(const QString &message)> refused; // a failed write
};

class TicketSheet : public ScrimDialog {
    Q_OBJECT
public:
    // Named "ticketSheet".
    TicketSheet(TicketRepository &repo, qint64 id, boost::json::object answer,
                TicketSheetHooks hooks, QWidget *parent);
    ~TicketSheet() override;

    qint64 selectedStatus() const { return _status; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *_content();
    void _fit();
    QCoro::Task<> _changeStatus(qint64 status);
    void _showStatus(qint64 status);
    QCoro::Task<> _reply();
    // The ticket again, after a write whose answer was lost.
    QCoro::Task<> _reload();

    TicketRepository *_repo;
    qint64 _id;
    boost::json::object _answer;
    TicketSheetHooks _hooks;
    qint64 _status = 0;
    // The status change and the reply: one at a time.
    ActionRunner *_actions;
    QScrollArea *_scroll = nullptr;
    FormDropdownBase *_statusBox = nullptr;
    QPlainTextEdit *_replyText = nullptr;
    WebButton *_send = nullptr;
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
};
