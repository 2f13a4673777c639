/*
 * Supplies the building blocks that the channel page and its setup dialogs put together: readers
 * that turn JSON lists into object lists, factories for small labels, and helpers for scroll
 * height, provider fetches and notices. The factories return widgets without a parent, so the
 * caller owns them until a layout or scroll area takes them. No state is kept here between calls;
 * what outlasts a call hangs on a Qt object or a coroutine frame and is checked again before use.
 */
#include "modules/pms/channels/channel_parts.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "modules/pms/pms_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>

using namespace Qt::StringLiterals;

ActionRunner *channelDialogActions(SavingDialog *dialog, std::function<QCoro::Task<>()> reload)
{
    // An empty reload picks the constructor without one. The dialog is the receiver of the
    // connection below, so the lambda's raw pointer is not used after the dialog is gone.
    auto *runner = reload ? new ActionRunner(dialog, std::move(reload)) : new ActionRunner(dialog);
    QObject::connect(runner, &ActionRunner::busyChanged, dialog,
                     [dialog](bool busy) { dialog->setProperty("refusesClose", busy); });
    return runner;
}

QList<json::object> channelObjects(const json::value &list)
{
    QList<json::object> out;
    if (!list.is_array())
        return out;
    for (const json::value &e : list.get_array())
        if (e.is_object())
            out.append(e.get_object());
    return out;
}

std::optional<QList<json::object>> channelStrictObjects(const json::value &list)
{
    // Null is told apart from a wrong shape: null gives an engaged, empty list, while {} or "x"
    // gives nullopt.
    if (list.is_null())
        return QList<json::object>();
    if (!list.is_array())
        return std::nullopt;
    QList<json::object> out;
    for (const json::value &e : list.get_array()) {
        // One bad element rejects the whole list: [{"id":1}, 5] gives nullopt here, where
        // channelObjects() would return the one object.
        if (!e.is_object())
            return std::nullopt;
        out.append(e.get_object());
    }
    return out;
}

QWidget *channelFact(const QString &label, const QString &value, const QString &name)
{
    auto *fact = new QWidget;
    auto *row = new QHBoxLayout(fact);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *caption = new QLabel(label + u": "_s);
    // Plain text, because QLabel's default format would render names that look like markup as rich
    // text.
    caption->setTextFormat(Qt::PlainText);
    row->addWidget(caption);
    auto *shown = new QLabel(value);
    shown->setTextFormat(Qt::PlainText);
    shown->setObjectName(name);
    shown->setFont(kitFont(14, QFont::Bold));
    shown->setAccessibleName(label);
    row->addWidget(shown);
    return fact;
}

namespace {

QLabel *channelBox(const QString &text, const QString &name, const QString &style)
{
    auto *box = new QLabel(text);
    box->setTextFormat(Qt::PlainText);
    box->setWordWrap(true);
    box->setObjectName(name);
    box->setStyleSheet(style);
    return box;
}

} // namespace

QLabel *channelWarningBox(const QString &text, const QString &name)
{
    return channelBox(text, name,
                      u"QLabel { background:#FFF3CD; color:#664D03; border:1px solid #FFE69C;"
                      " border-radius:6px; padding:12px; }"_s);
}

QLabel *channelInfoBox(const QString &text, const QString &name)
{
    return channelBox(text, name,
                      u"QLabel { background:#CFF4FC; color:#055160; border:1px solid #9EEAF9;"
                      " border-radius:6px; padding:12px; }"_s);
}

QLabel *channelNote(const QString &text, const QString &name)
{
    auto *note = new QLabel(text);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setObjectName(name);
    note->setFont(kitFont(12.5));
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, AppColor::secondary);
    note->setPalette(palette);
    return note;
}

void channelFitScroll(QScrollArea *scroll, QWidget *content, int width, int maxHeight)
{
    QPalette white = scroll->palette();
    white.setColor(QPalette::Window, Qt::white);
    scroll->setPalette(white);
    content->setPalette(white);
    content->setAutoFillBackground(true);
    // takeWidget() comes first because setWidget() deletes the widget it replaces. The old content
    // may hold the button whose click led here, so it is hidden at once and deleted later from the
    // event loop.
    QWidget *old = scroll->takeWidget();
    scroll->setWidget(content);
    if (old) {
        old->hide();
        old->deleteLater();
    }
    // Measured once the new widgets have been shown, which their layouts do after this turn of
    // the event loop; until then they count as empty.
    const QPointer<QWidget> shown = content;
    QMetaObject::invokeMethod(
        scroll,
        [scroll, shown, width, maxHeight] {
            // Another call before this one runs makes the measurement stale, so it counts only for
            // the content still in the area. With maxHeight 500, a wanted height of 300 sets 302
            // and one of 800 sets 500.
            if (!shown || scroll->widget() != shown)
                return;
            QLayout *layout = shown->layout();
            const int wanted = layout && layout->hasHeightForWidth()
                                   ? layout->totalHeightForWidth(width)
                                   : shown->sizeHint().height();
            scroll->setMinimumHeight(std::min(wanted + 2, maxHeight));
        },
        Qt::QueuedConnection);
}

QCoro::Task<std::optional<QList<json::object>>> channelFetchPropertyList(QWidget *context,
                                                                         PmsRepository *repo,
                                                                         QString provider,
                                                                         std::weak_ptr<void> alive)
{
    // Guards the raw pointer across the wait: the widget may be destroyed while the request is
    // out, and a notice needs a live one.
    QPointer<QWidget> notices(context);
    const json::object answer = co_await repo->channelFetchProperties(provider);
    if (alive.expired() || !notices)
        co_return std::nullopt;
    if (!isJsonTrue(member(answer, "success"))) {
        showSnack(notices, fieldText(answer, "message"), {.error = true});
        co_return std::nullopt;
    }
    QList<json::object> properties = channelObjects(member(answer, "data"));
    if (properties.isEmpty())
        showSnack(
            notices,
            t(u"admin.app.channel_setup.khong_co_property"_s, u"Tài khoản chưa có property nào."_s),
            {.error = true});
    co_return properties;
}

void channelTellAnswer(QWidget *context, const json::object &answer, const QString &whenOk,
                       const QString &whenFailed)
{
    const bool ok = isJsonTrue(member(answer, "success"));
    QString message = fieldText(answer, "message");
    if (message.isEmpty())
        message = ok ? whenOk : whenFailed;
    showSnack(context, message, {.error = !ok});
}
