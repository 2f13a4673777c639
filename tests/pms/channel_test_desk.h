/*
 * Sets up the channel manager page, or a dialog over a plain host window, with a real repository
 * and API client pointed at the test server. Free functions then find visible widgets by object
 * name, read their text, press buttons and answer confirmations, while others turn a recorded
 * request into a comparable body or query. Helpers that wait use QTRY macros, whose failure
 * returns from the helper alone, so a calling test runs on after it.
 */
#pragma once

// The channel manager tests' desk: the page or a dialog over the test server, and the lookups
// a person's eyes stand in for.

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/pms/channels/channel_manager_page.h"
#include "modules/pms/channels/channel_setup.h"
#include "modules/pms/pms_repository.h"
#include "support/notice_probe.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/widget_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <boost/json.hpp>
#include <memory>

namespace channeltest {

inline const QString managerPath = QStringLiteral("/api/v1/pms/channel-manager");
inline QString path(const char *tail)
{
    return managerPath + QString::fromUtf8(tail);
}
inline const QStringList kManage{QStringLiteral("pms.channel.manage")};

// The holder is shared between this coroutine and the test, so a dialog that ends late still
// writes into live memory. It stays empty until the dialog has ended, which tells "no answer yet"
// from an answer of false.
inline QCoro::Task<> keepAnswer(QCoro::Task<DialogEnd> task,
                                std::shared_ptr<std::optional<bool>> out)
{
    const bool v = co_await std::move(task);
    *out = v;
}

// Members are built in declaration order: `api` must come before `repo`, which is constructed from
// it.
struct ChannelDesk {
    explicit ChannelDesk(TestServer &server, qint64 hotelId = 5)
        : api(
              server.baseUrl(), [] { return QStringLiteral("tok"); }, [] { return noRefresh(); }),
          repo(api)
    {
        repo.setHotelId(hotelId);
        host.resize(1366, 768);
    }
    static QCoro::Task<bool> noRefresh() { co_return false; }

    // The caller owns the page. Without a `url` the page gets an empty optional, not an empty
    // string.
    std::unique_ptr<ChannelManagerPage> open(QStringList permissions = kManage,
                                             std::optional<QString> url = {})
    {
        auto page = std::make_unique<ChannelManagerPage>(
            ModuleContext({}, permissions), QStringLiteral("admin/pms/channel-manager"), repo, url);
        page->resize(1366, 768);
        page->show();
        page->activateWindow();
        return page;
    }

    // Starts a dialog over the desk's own window; its answer lands in the returned holder.
    std::shared_ptr<std::optional<bool>> start(QCoro::Task<DialogEnd> dialog)
    {
        host.show();
        auto answer = std::make_shared<std::optional<bool>>();
        // Detached so that the test gets control back while the dialog is still open and can drive
        // it.
        runDetached(keepAnswer(std::move(dialog), answer));
        return answer;
    }

    ApiClient api;
    PmsRepository repo;
    QWidget host;
};

// A visible widget of that name under `root`.
template<typename T = QAbstractButton>
T *shown(const QWidget *root, const QString &name)
{
    if (!root)
        return nullptr;
    // Several widgets may share a name, for instance on hidden panes, so the first visible match
    // wins. Visibility is judged relative to the window, so a window not yet shown does not hide
    // its children here.
    const auto all = root->findChildren<T *>(name);
    for (T *w : all)
        if (w->isVisibleTo(root->window()))
            return w;
    return nullptr;
}

// The text a person reads on the visible widget of that name; empty while there is none.
inline QString textOf(const QWidget *root, const QString &name)
{
    // Any other widget kind also reads as empty, so an empty result alone does not prove the
    // widget is absent.
    QWidget *w = shown<QWidget>(root, name);
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    return {};
}

// The visible line edit of that name, once it is there.
inline QLineEdit *lineEdit(const QWidget *root, const QString &name)
{
    QLineEdit *edit = nullptr;
    // QTRY_VERIFY2 leaves with a bare `return`, which a function with a result can't hold, hence
    // the void lambda. On timeout the caller gets null.
    [&] { QTRY_VERIFY2((edit = shown<QLineEdit>(root, name)), qPrintable(name)); }();
    return edit;
}

inline QDialog *openDialog(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->objectName() == name)
            return d;
    return nullptr;
}

inline ConfirmDialog *question()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<ConfirmDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

inline QString questionText(ConfirmDialog *dialog)
{
    // Hidden labels count too; `dialog` must not be null.
    QStringList texts;
    for (QLabel *l : dialog->findChildren<QLabel *>())
        texts << l->text();
    return texts.join(u'\n');
}

inline void answerQuestion(bool yes)
{
    ConfirmDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = question()));
    pressButton(dialog->findChild<QAbstractButton *>(yes ? QStringLiteral("confirmYes")
                                                         : QStringLiteral("confirmNo")),
                QStringLiteral("confirm"));
    // Waiting for the dialog to go keeps a following question from being mistaken for this one.
    QTRY_VERIFY(!question());
}

// Presses the visible button of that name once it is there and enabled.
inline void press(const QWidget *root, const QString &name)
{
    QAbstractButton *button = nullptr;
    // The lookup runs again on every poll, so a button rebuilt meanwhile is picked up.
    QTRY_VERIFY2((button = shown(root, name)) && button->isEnabled(), qPrintable(name));
    pressButton(button, name);
}

inline boost::json::object bodyOf(const RecordedRequest &r)
{
    // A missing or non-object body becomes an empty object.
    return r.json && r.json->is_object() ? r.json->get_object() : boost::json::object();
}

inline QString queryOf(const RecordedRequest &r)
{
    // Pairs keep their recorded order and are not re-encoded: a=1 and b=2 give "a=1&b=2".
    QStringList parts;
    for (const auto &[k, v] : r.query)
        parts << k + u'=' + v;
    return parts.join(u'&');
}

} // namespace channeltest
