/*
 * Lists the reports sent to the operator, opens one in a dialog and sends new ones. The
 * constructor starts two independent loads: the list, and the modules that _showForm offers as
 * choices. A tap on a row fetches the full record in _showDetail, which falls back on the row
 * itself if that fails. Sending goes through a SaveDialog, after which the list is loaded again.
 * Each coroutine that resumes after a wait checks a watch on _life before using the page, because
 * its dialogs belong to the window and the page may be gone.
 */
#include "modules/feedback/feedback_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/list_frame.h"
#include "core/frames/owned_dialog.h"
#include "core/frames/save_dialog.h"
#include "core/frames/scrim_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/plain_notice.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/feedback/feedback_repository.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

const QColor kFeedbackBlue(0x00, 0x7B, 0xFF);

// Adds the common prefix: "title" is looked up as "admin.app.feedback.title", with the fallback
// passed along.
QString feedbackText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.feedback."_s + key, fallback);
}

// One report as the operator's answer shows it, with a single "Đóng".
class FeedbackDetailDialog : public ScrimDialog {
public:
    // The record is read completely while the dialog is being built, so it need not live longer
    // than this call.
    FeedbackDetailDialog(const json::object &record, QWidget *parent)
        : ScrimDialog(u"feedbackDetail"_s, 480, parent)
    {
        setObjectName(u"feedbackDetailDialog"_s);
        auto *column = new QVBoxLayout(panel());
        column->setContentsMargins(20, 20, 20, 16);
        column->setSpacing(10);
        auto *title =
            pixelLabel(asStr(member(record, "subject")), 18, {}, QFont::Bold, {.wrap = true});
        title->setObjectName(u"feedbackDetailTitle"_s);
        column->addWidget(title);
        // Holds the part that scrolls. The title and the close button are added to the panel's own
        // column, so they stay in view beside a long message.
        auto *body = new QWidget;
        auto *lines = new QVBoxLayout(body);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(8);
        auto *meta = new QHBoxLayout;
        const QString status = asStr(member(record, "status"));
        meta->addWidget(
            new WebBadge(FeedbackPage::_statusLabel(status), FeedbackPage::_statusColor(status)));
        meta->addSpacing(8);
        auto *kinds =
            pixelLabel(FeedbackPage::_typeLabel(asStr(member(record, "type"))) + u" · "_s +
                           FeedbackPage::_prioLabel(asStr(member(record, "priority"))),
                       13, AppColor::secondary, QFont::Normal, {.wrap = true});
        kinds->setObjectName(u"feedbackDetailKinds"_s);
        meta->addWidget(kinds, 1);
        lines->addLayout(meta);
        auto *message =
            pixelLabel(asStr(member(record, "message")), 14, {}, QFont::Normal, {.wrap = true});
        message->setObjectName(u"feedbackDetailMessage"_s);
        // Lets the user select and copy the text, which a label does not allow by default.
        message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        lines->addWidget(message);
        // The divider, the heading and the answer appear together or not at all; a report without
        // a reply ends after its message.
        const QString reply = asStr(member(record, "reply"));
        if (!reply.isEmpty()) {
            auto *line = new QFrame;
            line->setObjectName(u"feedbackReplyDivider"_s);
            line->setFrameShape(QFrame::HLine);
            lines->addWidget(line);
            lines->addWidget(pixelLabel(feedbackText(u"reply_title"_s, u"Phản hồi từ PALORA:"_s),
                                        14, {}, QFont::Bold, {.wrap = true}));
            auto *answer = pixelLabel(reply, 14, {}, QFont::Normal, {.wrap = true});
            answer->setObjectName(u"feedbackReply"_s);
            answer->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                            Qt::TextSelectableByKeyboard);
            lines->addWidget(answer);
        }
        lines->addStretch(1);
        auto *scroll = new QScrollArea;
        // Lets the body take the width of the scroll area, so the wrapped labels break there
        // instead of asking for a sideways scroll.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(body);
        // A long report scrolls beyond this height rather than stretching the dialog.
        scroll->setMaximumHeight(480);
        column->addWidget(scroll, 1);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        QPushButton *close = textButton(t(u"admin.app.common.dong"_s, u"Đóng"_s), panel());
        close->setObjectName(u"feedbackDetailClose"_s);
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(close);
        column->addLayout(buttons);
    }
};

// A free coroutine with its own copy of the body and no pointer to a widget, so a request under
// way does not depend on the form's fields or on the page. It does need the repository to live
// until the answer comes.
QCoro::Task<> feedbackStore(FeedbackRepository *repo, json::object body)
{
    co_await repo->store(std::move(body));
}

} // namespace

// The repository is kept as a pointer and must outlive the page.
FeedbackPage::FeedbackPage(QString key, FeedbackRepository &repo, QWidget *parent)
    : QWidget(parent), _key(std::move(key)), _repo(&repo)
{
    setObjectName(u"feedbackPage"_s);
    QVBoxLayout *column = listPageColumn(this, {16, 16, 16, 16}, 8);
    auto *add = new WebButton(feedbackText(u"new"_s, u"Gửi góp ý mới"_s),
                              [this] { runDetached(_showForm(), {}, &_life); },
                              {.icon = Glyph::plus, .color = kFeedbackBlue});
    add->setObjectName(u"newFeedback"_s);
    column->addWidget(new PageHeader(feedbackText(u"title"_s, u"Góp ý / Báo lỗi"_s), {add}));
    _list = new ListFrame(
        [this](qint64) {
            // The frame's argument is unused: one request brings the rows, and they are handed
            // over as the whole list.
            return readAs<QList<json::object>>(
                _repo->list(), [](QList<json::object> rows) { return wholeList(std::move(rows)); });
        },
        [this](const ListPage &shown) { return _table(shown.rows); },
        {.card = WebCardOptions{.accent = kFeedbackBlue}});
    column->addWidget(_list);
    column->addStretch(1);
    _list->reload();
    // Runs beside the list's load. A form opened before it ends offers the general choice alone.
    runDetached(_loadModules(), {}, &_life);
}

FeedbackPage::~FeedbackPage()
{
    // Expires the watches held by waiting coroutines before any member is destroyed.
    _life.end();
}

// A type not known here is shown as "Khác" (other), so a new type from the server is displayed but
// not told apart.
QString FeedbackPage::_typeLabel(const QString &value)
{
    if (value == u"bug")
        return feedbackText(u"type_bug"_s, u"Báo lỗi"_s);
    if (value == u"feature")
        return feedbackText(u"type_feature"_s, u"Đề xuất tính năng"_s);
    if (value == u"question")
        return feedbackText(u"type_question"_s, u"Câu hỏi"_s);
    return feedbackText(u"type_other"_s, u"Khác"_s);
}

// An unknown or empty priority reads as normal, the level the form also starts on.
QString FeedbackPage::_prioLabel(const QString &value)
{
    if (value == u"low")
        return feedbackText(u"prio_low"_s, u"Thấp"_s);
    if (value == u"high")
        return feedbackText(u"prio_high"_s, u"Cao"_s);
    if (value == u"urgent")
        return feedbackText(u"prio_urgent"_s, u"Khẩn cấp"_s);
    return feedbackText(u"prio_normal"_s, u"Bình thường"_s);
}

// Unlike the type and the priority, an unknown status is shown as the server wrote it instead of
// under a label that might mislead.
QString FeedbackPage::_statusLabel(const QString &value)
{
    if (value == u"open")
        return feedbackText(u"status_open"_s, u"Mới"_s);
    if (value == u"in_progress")
        return feedbackText(u"status_in_progress"_s, u"Đang xử lý"_s);
    if (value == u"resolved")
        return feedbackText(u"status_resolved"_s, u"Đã xử lý"_s);
    if (value == u"closed")
        return feedbackText(u"status_closed"_s, u"Đã đóng"_s);
    return value;
}

// "open" has no branch of its own: it shares the warning colour with any unknown status.
QColor FeedbackPage::_statusColor(const QString &value)
{
    if (value == u"resolved")
        return AppColor::success;
    if (value == u"closed")
        return AppColor::secondary;
    if (value == u"in_progress")
        return AppColor::info;
    return AppColor::warning;
}

// Checks that the page's life has not ended, but reads a member to do so. A callback that may run
// after the page is destroyed must test its own watch first, as the one in _showForm does.
void FeedbackPage::_notice(const QString &text)
{
    if (_life.alive())
        showPlainNotice(this, text);
}

QWidget *FeedbackPage::_table(const QList<json::object> &shown)
{
    QList<WebRow> rows;
    for (const json::object &r : shown) {
        const QString status = asStr(member(r, "status"));
        WebRow row;
        // The subject is free text of any length, so it gets a label that can shorten it. The
        // cells are appended in the order of the column headings below, and the two must be
        // changed together.
        row << WebCell::widget(new ElidedLabel(asStr(member(r, "subject"))));
        row << WebCell(_typeLabel(asStr(member(r, "type"))));
        row << WebCell(_prioLabel(asStr(member(r, "priority"))));
        row << WebCell(asStr(member(r, "module_slug")));
        row << WebCell::badge(_statusLabel(status), _statusColor(status));
        row << WebCell(asStr(member(r, "created_at")));
        rows << row;
    }
    auto *table = new WebTable({{feedbackText(u"col_subject"_s, u"Tiêu đề"_s), 3},
                                {feedbackText(u"col_type"_s, u"Loại"_s), 1},
                                {feedbackText(u"col_priority"_s, u"Mức độ"_s), 1},
                                {feedbackText(u"col_module"_s, u"Module"_s), 1},
                                {feedbackText(u"col_status"_s, u"Trạng thái"_s), 1},
                                {feedbackText(u"col_created"_s, u"Ngày gửi"_s), 2}},
                               std::move(rows),
                               {.onRowTap =
                                    [this, shown](int i) {
                                        // The lambda holds its own copy of the rows, so an index
                                        // refers to the table that was drawn, even if newer rows
                                        // have been loaded since. The range check keeps an index
                                        // outside that copy from being used.
                                        if (i >= 0 && i < shown.size())
                                            runDetached(_showDetail(shown[i]), {}, &_life);
                                    },
                                .emptyText = feedbackText(u"empty"_s, u"Chưa có góp ý nào."_s)});
    table->setObjectName(u"feedbackTable"_s);
    return table;
}

QCoro::Task<> FeedbackPage::_loadModules()
{
    auto alive = _life.watch();
    // The modules are optional, so any failure ends here quietly: no notice is shown and _modules
    // stays as it was.
    try {
        QList<json::object> modules = co_await _repo->modules();
        if (alive.expired())
            co_return;
        // Stored without a redraw, because _showForm reads the modules each time it builds a form;
        // one already open keeps its choices.
        _modules = std::move(modules);
    } catch (...) {
        // The form then offers only the general choice.
    }
}

QCoro::Task<> FeedbackPage::_showDetail(json::object row)
{
    auto alive = _life.watch();
    // A row without a usable id cannot be fetched, so the tap does nothing.
    const std::optional<qint64> usable = rowId(row);
    if (!usable)
        co_return;
    const qint64 id = *usable;
    // Starts as a copy of the row and is replaced only if the fetch succeeds, so there is a record
    // to show either way.
    json::object record = row;
    std::optional<QString> failure;
    try {
        record = co_await _repo->view(id);
    } catch (const ApiException &e) {
        // Kept for after the try block, because the page may have gone during the wait and the
        // life check has to come before the notice. Only an ApiException is handled this way;
        // other exceptions leave the coroutine.
        failure = e.message();
    }
    if (alive.expired())
        co_return;
    // A report that could not be fetched still opens with what the row knows, and says why
    // its text is missing.
    if (failure)
        _notice(*failure);
    // The dialog belongs to the top-level window rather than to this page.
    co_await openOwnedDialog(new FeedbackDetailDialog(record, window()));
}

QCoro::Task<> FeedbackPage::_showForm()
{
    auto alive = _life.watch();
    auto *dialog = new SaveDialog(feedbackText(u"new"_s, u"Gửi góp ý mới"_s), 440, window());
    dialog->setObjectName(u"feedbackForm"_s);
    dialog->saveButton()->setLabel(feedbackText(u"send"_s, u"Gửi"_s));
    auto *form = new QWidget;
    auto *fields = new QVBoxLayout(form);
    fields->setContentsMargins(0, 0, 0, 0);

    auto *type = new QComboBox;
    type->setObjectName(u"feedbackType"_s);
    const QStringList types{u"bug"_s, u"feature"_s, u"question"_s, u"other"_s};
    // The user sees the translated label while the item's data keeps the server's word: "Báo lỗi"
    // carries "bug". The save reads the data, so the language does not affect what is sent.
    for (const QString &v : types)
        type->addItem(_typeLabel(v), v);
    auto *priority = new QComboBox;
    priority->setObjectName(u"feedbackPriority"_s);
    const QStringList priorities{u"low"_s, u"normal"_s, u"high"_s, u"urgent"_s};
    for (const QString &v : priorities)
        priority->addItem(_prioLabel(v), v);
    // Index 1 is "normal" in the list above; a change to that order must be matched here.
    priority->setCurrentIndex(1);
    auto *module = new QComboBox;
    module->setObjectName(u"feedbackModule"_s);
    // The general choice carries an empty string, so module_slug is sent as "" and not left out.
    module->addItem(feedbackText(u"module_general"_s, u"-- Chung (không thuộc module nào) --"_s),
                    QString());
    for (const json::object &m : _modules) {
        const QString slug = asStr(member(m, "slug"));
        // The slug follows the name in brackets, which tells apart modules of the same name:
        // "Rooms" with slug "rooms" reads "Rooms (rooms)".
        module->addItem(asStr(member(m, "name")) + u" ("_s + slug + u')', slug);
    }
    auto *subject = new QLineEdit;
    subject->setObjectName(u"feedbackSubject"_s);
    auto *message = new QPlainTextEdit;
    message->setObjectName(u"feedbackMessage"_s);
    // Makes Tab move on to the next field; by default it would be typed into the message.
    message->setTabChangesFocus(true);
    // Room for four lines of the current font plus 12 pixels: a line spacing of 16 gives 76.
    message->setFixedHeight(message->fontMetrics().lineSpacing() * 4 + 12);
    auto *pageUrl = new QLineEdit;
    pageUrl->setObjectName(u"feedbackPageUrl"_s);
    pageUrl->setPlaceholderText(u"/admin/rooms"_s);

    fields->addWidget(formField(feedbackText(u"col_type"_s, u"Loại"_s), type, {.required = true}));
    fields->addWidget(formField(feedbackText(u"col_priority"_s, u"Mức độ"_s), priority));
    fields->addWidget(formField(feedbackText(u"col_module"_s, u"Module"_s), module));
    fields->addWidget(
        formField(feedbackText(u"col_subject"_s, u"Tiêu đề"_s), subject, {.required = true}));
    fields->addWidget(
        formField(feedbackText(u"col_message"_s, u"Nội dung"_s), message, {.required = true}));
    fields->addWidget(formField(feedbackText(u"col_page_url"_s, u"Trang liên quan"_s), pageUrl));
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    scroll->setMinimumHeight(400);
    dialog->body()->addWidget(scroll);

    dialog->setCreates();
    dialog->setSave(
        [repo = _repo, type, priority, module, subject, message, pageUrl] {
            // The fields are read when the save runs, before the request starts, so the body holds
            // what the form contained at that moment. The lambda is no coroutine itself: it passes
            // the finished body to feedbackStore.
            json::object body;
            body["type"] = toJson(type->currentData().toString());
            body["priority"] = toJson(priority->currentData().toString());
            body["module_slug"] = toJson(module->currentData().toString());
            // Outer blanks are cut from the typed texts, so a subject of spaces alone is sent as
            // "".
            body["subject"] = toJson(subject->text().trimmed());
            body["message"] = toJson(message->toPlainText().trimmed());
            body["page_url"] = toJson(pageUrl->text().trimmed());
            return feedbackStore(repo, std::move(body));
        },
        [this, life = _life.watch()](const QString &m) {
            // The dialog can outlast the page, so the captured watch is tested before the page is
            // touched; _notice alone would already read a member of it.
            if (!life.expired())
                _notice(m);
        });
    const DialogEnd sent = co_await openSaveDialog(dialog);
    // Having changed the server and having succeeded are asked separately. A dialog closed without
    // a change ends here; one that changed the server without a clear success reloads the list but
    // gives no thanks.
    if (!sent.changedServer() || alive.expired())
        co_return;
    if (sent)
        _notice(
            feedbackText(u"sent"_s, u"Đã gửi góp ý. Cảm ơn bạn — chúng tôi sẽ phản hồi sớm."_s));
    // The list is loaded again rather than having the new report added by hand, so the row appears
    // as the server stored it.
    co_await _list->load();
}
