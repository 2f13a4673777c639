#include "modules/ticket/ticket_sheet.h"

#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/base/async.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_button.h"
#include "modules/ticket/ticket_repository.h"
#include "modules/ticket/ticket_ui.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSheetMaxWidth = 900;

// The sheet's texts wrap, and a person can select them to copy.
LabelLook sheetLook(const QString &name = {})
{
    return {.name = name, .wrap = true, .select = LabelLook::Select::mouse};
}

// A message box with 10 inside, on light grey when `shaded`.
QWidget *sheetBubble(QList<QWidget *> parts, bool shaded, const QString &name)
{
    auto *box = new QFrame;
    box->setObjectName(name);
    box->setProperty("shaded", shaded);
    if (shaded)
        box->setStyleSheet(
            u"QFrame#%1 { background: rgba(108, 117, 125, 20); border-radius: 6px; }"_s.arg(name));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(4);
    for (QWidget *p : parts)
        column->addWidget(p);
    return box;
}

QFrame *sheetDivider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(u"color: %1; margin: 11px 0;"_s.arg(AppColor::border.name()));
    line->setFixedHeight(24);
    return line;
}

} // namespace

TicketSheet::TicketSheet(TicketRepository &repo, qint64 id, json::object answer,
                         TicketSheetHooks hooks, QWidget *parent)
    : ScrimDialog(u"ticketSheetPanel"_s, kSheetMaxWidth, parent), _repo(&repo), _id(id),
      _answer(std::move(answer)), _hooks(std::move(hooks)),
      // After a write without an answer the sheet and the list show what the server holds.
      // A failure goes to the opener's notice, or over the sheet when it opened without one.
      _actions(new ActionRunner(
          this, [this] { return _reload(); },
          _hooks.refused ? ErrorSink([this](const QString &message) { _hooks.refused(message); })
                         : ErrorSink()))
{
    setObjectName(u"ticketSheet"_s);
    const json::object ticket = asMap(member(_answer, "ticket"));
    _status = asInt(member(ticket, "status_id")).value_or(0);
    const QString title =
        u'#' + asStr(member(ticket, "id")) + u' ' + asStr(member(ticket, "subject"));
    setWindowTitle(title);
    setAccessibleName(title);

    _scroll = new QScrollArea;
    _scroll->setObjectName(u"ticketSheetScroll"_s);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidget(_content());
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_scroll);

    // A sheet rises from the bottom edge.
    if (auto *outer = qobject_cast<QBoxLayout *>(layout())) {
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setAlignment(panel(), Qt::AlignHCenter | Qt::AlignBottom);
    }
    if (parent)
        parent->installEventFilter(this);
    _fit();
    // The sheet opens for the reply, not on the status its first field holds.
    if (_replyText)
        _replyText->setFocus();
}

TicketSheet::~TicketSheet()
{
    _alive.reset();
}

bool TicketSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        _fit();
    return ScrimDialog::eventFilter(watched, event);
}

void TicketSheet::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && _send && focusWidget() != _send) {
        event->accept();
        return;
    }
    ScrimDialog::keyPressEvent(event);
}

void TicketSheet::_fit()
{
    const QWidget *window = parentWidget();
    if (!window)
        return;
    panel()->setFixedWidth(qMin(window->width(), kSheetMaxWidth));
    panel()->setFixedHeight(window->height() * 85 / 100);
}

QWidget *TicketSheet::_content()
{
    const json::object ticket = asMap(member(_answer, "ticket"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    column->addWidget(kitLabel(windowTitle(), 18, {}, QFont::Bold, sheetLook(u"sheetHeading"_s)));
    column->addSpacing(4);
    column->addWidget(kitLabel(asStr(member(ticket, "name")) + u" <"_s +
                                   asStr(member(ticket, "email")) + u"> · "_s +
                                   asStr(member(ticket, "date")),
                               13, AppColor::secondary, QFont::Normal, sheetLook(u"sheetFrom"_s)));
    column->addWidget(sheetDivider());

    auto *first = kitLabel(asStr(member(ticket, "message")), 14, {}, QFont::Normal, sheetLook());
    column->addWidget(sheetBubble({first}, true, u"sheetMessage"_s));
    for (const json::object &r : asList(member(_answer, "replies"))) {
        column->addSpacing(8);
        auto *who = kitLabel(asStr(member(r, "name")) + u" · "_s + asStr(member(r, "date")), 12,
                             AppColor::secondary, QFont::Normal, sheetLook());
        const bool staff = readsAsOne(member(r, "is_admin"));
        column->addWidget(sheetBubble(
            {who, kitLabel(asStr(member(r, "message")), 14, {}, QFont::Normal, sheetLook())}, staff,
            u"sheetReply"_s));
    }
    const QList<json::object> files = asList(member(_answer, "attachments"));
    if (!files.isEmpty()) {
        column->addSpacing(8);
        for (const json::object &f : files) {
            column->addWidget(kitLabel(u"📎 "_s + asStr(member(f, "file_name")), 14, {},
                                       QFont::Normal, sheetLook(u"sheetAttachment"_s)));
        }
    }
    column->addWidget(sheetDivider());

    if (_hooks.canEdit) {
        FormDropdown<qint64>::Options options;
        for (const json::object &s : asList(member(_answer, "statuses")))
            options.append({asInt(member(s, "id")).value_or(0), asStr(member(s, "name"))});
        const QString label = ticketText(u"ticket.col_status"_s, u"Trạng thái"_s);
        auto *box =
            formDropdown<qint64>(_status, std::move(options), [this](std::optional<qint64> v) {
                if (v)
                    _actions->run([this, status = *v] { return _changeStatus(status); });
            });
        box->setObjectName(u"sheetStatus"_s);
        _statusBox = box;
        _actions->hold(box);
        column->addWidget(formField(label, box));
    }
    if (_hooks.canReply) {
        column->addSpacing(8);
        _replyText = new QPlainTextEdit;
        _replyText->setObjectName(u"sheetReplyText"_s);
        _replyText->setTabChangesFocus(true);
        const int line = _replyText->fontMetrics().lineSpacing();
        _replyText->setFixedHeight(line * 3 + 16);
        const QString label = ticketText(u"ticket.reply"_s, u"Trả lời"_s);
        _replyText->setPlaceholderText(label);
        column->addWidget(formField(label, _replyText));
        column->addSpacing(8);
        // The reply is the sheet's save: a refusal keeps what was typed; a reply that may have
        // gone without an answer closes the sheet (the frame's rule for a create), so it is never
        // sent twice, and the list loads again.
        _send = new WebButton(ticketText(u"ticket.send_reply"_s, u"Gửi"_s), [this] { save(); });
        _send->setObjectName(u"sheetSend"_s);
        _actions->hold(_send);
        // Only the button sends (Enter on it too); Enter elsewhere in the sheet sends nothing.
        setPrimary(_send);
        setSave([this] { return _reply(); });
        setCreates();
        _send->setAccessibleName(_send->label());
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(_send);
        column->addLayout(row);
    }
    column->addStretch(1);
    return content;
}

QCoro::Task<> TicketSheet::_changeStatus(qint64 status)
{
    const std::weak_ptr<void> alive = _alive;
    const qint64 before = _status;
    const auto listChanged = _hooks.listChanged; // the sheet may be gone when the answer comes
    _status = status;
    try {
        co_await _repo->updateStatus(_id, status);
    } catch (...) {
        // Back to the status the server held, so a later reply never carries a refused one;
        // after a lost answer the runner's reload shows what it holds now.
        if (!alive.expired())
            _showStatus(before);
        throw;
    }
    // The list reloads even when the sheet was closed meanwhile; an open sheet loads the ticket
    // again with it, and the status is offered again once both show what the server holds.
    if (alive.expired()) {
        if (listChanged)
            listChanged();
        co_return;
    }
    co_await _reload();
}

void TicketSheet::_showStatus(qint64 status)
{
    _status = status;
    if (!_statusBox)
        return;
    const QList<json::object> statuses = asList(member(_answer, "statuses"));
    for (qsizetype i = 0; i < statuses.size(); ++i)
        if (asInt(member(statuses.at(i), "id")).value_or(0) == status) {
            _statusBox->setCurrentIndex(int(i));
            break;
        }
}

QCoro::Task<> TicketSheet::_reply()
{
    json::object body{{"message", toJson(_replyText->toPlainText().trimmed())},
                      {"status_id", _status}};
    const auto listChanged = _hooks.listChanged; // the sheet may be gone when the answer comes
    std::exception_ptr failure;
    try {
        co_await _repo->reply(_id, std::move(body));
    } catch (...) {
        failure = std::current_exception();
    }
    // The list loads again after a reply that was made, or may have been.
    if (listChanged && (!failure || writeOutcome(failure).maybeDoneAnyway()))
        listChanged();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> TicketSheet::_reload()
{
    const std::weak_ptr<void> alive = _alive;
    if (_hooks.listChanged)
        _hooks.listChanged();
    json::object answer = co_await _repo->ticket(_id);
    if (alive.expired())
        co_return;
    _answer = std::move(answer);
    // What is typed in the reply box stays (a reply that may have gone cleared it already).
    const QString typed = _replyText ? _replyText->toPlainText() : QString();
    _status = asInt(member(asMap(member(_answer, "ticket")), "status_id")).value_or(0);
    _statusBox = nullptr;
    _replyText = nullptr;
    _send = nullptr;
    const bool replying = _scroll->isAncestorOf(focusWidget());
    _scroll->setWidget(_content());
    if (_replyText)
        _replyText->setPlainText(typed);
    if (_replyText && replying)
        _replyText->setFocus();
}
