/*
 * Draws the predefined replies tab and carries out its add, edit and delete. The table is built
 * afresh from the rows handed in, with each reply's text cut to a two-line preview. Adding and
 * editing share one dialog, told apart by whether a row was passed. Its save posts through the
 * repository, and the list loads again once the dialog reports a change on the server. Deleting
 * goes through the page's common row deletion.
 */
#include "modules/ticket/ticket_page.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/frames/lazy_tabs.h"
#include "core/frames/list_frame.h"
#include "core/frames/save_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/ticket/ticket_repository.h"
#include "modules/ticket/ticket_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kPredefinedRight = u"ticket.settings.manage"_s;

// A reply's text in at most two lines, the second cut with an ellipsis when more follows.
class PredefinedPreview : public QLabel {
public:
    explicit PredefinedPreview(QString text) : _full(std::move(text))
    {
        setObjectName(u"predefinedPreview"_s);
        // Without this a reply that contains markup could be drawn as rich text instead of as
        // typed.
        setTextFormat(Qt::PlainText);
        setAccessibleName(_full);
        setToolTip(_full);
        // Two lines whatever the text holds, so the new text set on a resize never changes the
        // row's height.
        setFixedHeight(fontMetrics().lineSpacing() * 2 + 2);
        setMinimumWidth(40);
        // Ignored keeps the text's own width out of the layout; otherwise the text set in
        // resizeEvent could change the width it was just cut for.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The first line stands until a resize brings the real width to cut for.
        setText(_full.section(u'\n', 0, 0));
    }

    QString full() const { return _full; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        setText(twoLines(event->size().width()));
    }

private:
    // Lets QTextLayout break the text at `width` and keeps its first two lines, joined by a
    // newline for the label to draw.
    QString twoLines(int width) const
    {
        if (width <= 0)
            return {};
        const QFontMetrics fm = fontMetrics();
        QString flat = _full;
        // QTextLayout breaks at a line separator, not at a newline. The swap is one character for
        // one, so the positions the layout reports fit `flat`.
        flat.replace(u'\n', QChar::LineSeparator);
        QTextLayout layout(flat, font());
        layout.beginLayout();
        QStringList lines;
        int end = 0;
        while (lines.size() < 2) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The line has no extent until it has a width, so this must come before its start and
            // length are read.
            line.setLineWidth(width);
            lines << flat.mid(line.textStart(), line.textLength()).trimmed();
            end = line.textStart() + line.textLength();
        }
        layout.endLayout();
        // `end` short of the text's size means more follows: "a\nb\nc" gives the lines a and b
        // with `end` 4 of 5, so b is marked as cut.
        if (end < flat.size() && !lines.isEmpty())
            lines.last() =
                fm.elidedText(lines.last() + u" …"_s.repeated(20), Qt::ElideRight, width);
        for (QString &l : lines)
            l.remove(QChar::LineSeparator);
        return lines.join(u'\n');
    }

    QString _full;
};

// Takes the body by value, so the coroutine owns it for as long as the request is under way.
QCoro::Task<> predefinedSave(TicketRepository *repo, json::object body)
{
    co_await repo->savePredefinedReply(std::move(body));
}

} // namespace

// Without the right `add` stays null and the list stands alone. The add row is made anew on each
// call, while the list frame is the page's lasting one.
QWidget *TicketPage::_predefinedTab()
{
    QWidget *add = nullptr;
    if (_ctx.can(kPredefinedRight))
        add = ticketAddRow(ticketText(u"ticket.add_predefined"_s, u"Thêm trả lời mẫu"_s),
                           u"addPredefined"_s,
                           [this] { runDetached(_predefinedDialog(std::nullopt), {}, &_life); });
    return _listTab(add, _predefined);
}

QWidget *TicketPage::_predefinedTable(const Rows &replies)
{
    const bool can = _ctx.can(kPredefinedRight);
    QList<WebRow> rows;
    for (const json::object &r : replies) {
        // The actions need a readable id as well as the right: an edit without one would post 0.
        // Both callbacks copy the row, since `r` ends with the loop.
        QWidget *buttons = ticketRowActions(
            can && rowId(r).has_value(), u"editPredefined"_s,
            [this, r] { runDetached(_predefinedDialog(r), {}, &_life); }, u"deletePredefined"_s,
            [this, r] { runDetached(_deletePredefined(r), {}, &_life); });
        WebRow row;
        row << WebCell(asStr(member(r, "name")));
        row << WebCell::widget(new PredefinedPreview(asStr(member(r, "message"))));
        row << WebCell::widget(buttons);
        rows << row;
    }
    auto *table = new WebTable(
        {{ticketText(u"common.ten"_s, u"Tên"_s), 1},
         {ticketText(u"ticket.col_message"_s, u"Nội dung"_s), 3},
         {ticketText(u"common.thao_tac"_s, u"Thao tác"_s), 1}},
        std::move(rows),
        {.emptyText = ticketText(u"ticket.empty_predefined"_s, u"Chưa có trả lời mẫu"_s)});
    table->setObjectName(u"predefinedTable"_s);
    return table;
}

// Opens the form on a copy of `reply`, or empty for a new one, and waits until it closes.
QCoro::Task<> TicketPage::_predefinedDialog(std::optional<Object> reply)
{
    // Taken before the wait, because the page can be destroyed while the dialog is open.
    auto alive = _life.watch();
    const Object r = reply.value_or(Object{});
    auto *dialog =
        new SaveDialog(reply ? ticketText(u"common.sua"_s, u"Sửa"_s)
                             : ticketText(u"ticket.add_predefined"_s, u"Thêm trả lời mẫu"_s),
                       460, window());
    dialog->setObjectName(u"predefinedDialog"_s);
    auto *name = new QLineEdit(asStr(member(r, "name")));
    name->setObjectName(u"predefinedName"_s);
    auto *message = new QPlainTextEdit(asStr(member(r, "message")));
    message->setObjectName(u"predefinedMessage"_s);
    // Tab moves on to the next field instead of typing a tab into the reply.
    message->setTabChangesFocus(true);
    message->setFixedHeight(message->fontMetrics().lineSpacing() * 5 + 16);
    dialog->body()->addWidget(
        formField(ticketText(u"common.ten"_s, u"Tên"_s), name, {.required = true}));
    dialog->body()->addWidget(
        formField(ticketText(u"ticket.col_message"_s, u"Nội dung"_s), message, {.required = true}));
    const bool editing = reply.has_value();
    const qint64 id = asInt(member(r, "id")).value_or(0);
    // Under the frame's rule for a create, a new reply that may have been saved without an answer
    // is not sent twice.
    dialog->setCreates(!editing);
    // Captures the repository and the fields rather than the page, so a save reads no member of
    // it.
    dialog->setSave(
        [repo = _repo, editing, id, name, message] {
            json::object b;
            // Both cases post to the same collection and the id alone marks an update: editing
            // reply 7 sends id 7, name and message, a new one just the last two.
            if (editing)
                b["id"] = id;
            b["name"] = toJson(name->text().trimmed());
            b["message"] = toJson(message->toPlainText().trimmed());
            return predefinedSave(repo, std::move(b));
        },
        _refusedNotice());
    // The page is checked after the wait and before `_predefined` is read, which is a member and
    // goes with it.
    if (!(co_await openSaveDialog(dialog)).changedServer() || alive.expired())
        co_return;
    co_await _predefined->load();
}

// 6 is this list's tab number and must stay in step with `_list`. Whether the row went is dropped,
// as nothing here depends on it.
QCoro::Task<> TicketPage::_deletePredefined(Object reply)
{
    return withoutAnswer(
        _deleteRow(6, ticketDeleteQuestion(reply), rowId(reply),
                   [repo = _repo](qint64 id) { return repo->deletePredefinedReply(id); }));
}
