#pragma once

// The current hotel's guest reviews: staff filter them by status and period, approve, reject
// and answer them, and follow the log of review invitations, sending one again on request.
// One request feeds the whole page; every action is followed by the same reload.

#include "core/base/async.h"
#include "tenant/module_context.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class ListFrame;
class PageTabStrip;
class PmsRepository;
class QLabel;
class QPlainTextEdit;
class WebButton;
struct ListPage;

class ReviewsPage : public QWidget {
    Q_OBJECT
public:
    ReviewsPage(ModuleContext ctx, QString key, PmsRepository &repo, QWidget *parent = nullptr);
    ~ReviewsPage() override;

    const QString &key() const { return _key; }

    // "2025-03-09" (or its first word) gives "09/03/2025"; "—" for an empty text.
    static QString dmy(const QString &text);
    // "2025-03-09 14:05:33" gives "09/03/2025 14:05".
    static QString dmyHm(const QString &text);

private:
    using Action = std::function<QCoro::Task<boost::json::value>()>;

    void _reload();
    QCoro::Task<ListPage> _fetch(qint64 page);
    void _setLoading(bool on);
    QWidget *_body();
    QWidget *_listTab();
    QWidget *_invitesTab();
    // `guestShared`: another card of the page has the same guest.
    QWidget *_reviewCard(const boost::json::object &review, bool guestShared);
    QWidget *_pager(qint64 page, qint64 total, qint64 perPage, bool log);
    void _filter(std::optional<QString> status, std::optional<QString> period);
    // The write, its notice `done`, then the reload it awaits; one at a time (_actions).
    QCoro::Task<> _run(Action action, QString done);
    WebButton *_writeButton(WebButton *button);
    void _setStatus(qint64 id, QString status);
    void _reply(qint64 id);
    QCoro::Task<> _resend(qint64 bookingId);
    // The card's reply box: its field once opened, else what stands in for it until then.
    QWidget *_replyBox(qint64 id, const QString &reply);
    // Makes the field of review `id` in place of `standIn`, focused for `reason`.
    QPlainTextEdit *_openReply(qint64 id, QWidget *standIn, Qt::FocusReason reason);
    QString _replyText(qint64 id) const;

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    PmsRepository &_repo;
    bool _logTab = false;
    QString _status;
    QString _period;
    qint64 _logPage = 1;
    // The answer on screen.
    std::optional<boost::json::object> _data;
    // Every review's reply as its card first showed it, and the fields opened: a reload never
    // overwrites what stands in a box.
    std::map<qint64, QString> _replyTexts;
    std::map<qint64, QPointer<QPlainTextEdit>> _replies;
    ActionRunner *_actions = nullptr;
    QList<QPointer<WebButton>> _arrows;
    QLabel *_total = nullptr;
    ListFrame *_list = nullptr;
    PageTabStrip *_tabs = nullptr;
};
