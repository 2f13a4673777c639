#pragma once

// The hotel's channel managers ("admin/pms/channel-manager"): which provider the hotel uses,
// each provider's configuration, test and sync, the room mapping of providers other than
// Channex, the Channex properties with their webhooks and mappings, and the log of the
// server's calls to the providers.
//
// One action runs at a time: while one runs (its busy key set) every action control of the
// providers card and of the property list is disabled, the running one showing its label; the
// header's buttons and the log button stay usable.

#include "core/base/api_failures.h"
#include "core/base/async.h"
#include "core/frames/dialog_end.h"
#include "tenant/module_context.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class AnswerFrame;
class PmsRepository;
class QVBoxLayout;
class WebButton;

class ChannelManagerPage : public QWidget {
    Q_OBJECT
public:
    ChannelManagerPage(ModuleContext ctx, QString key, PmsRepository &repo,
                       std::optional<QString> url, QWidget *parent = nullptr);
    ~ChannelManagerPage() override;

    const QString &key() const { return _key; }
    const std::optional<QString> &busyKey() const { return _busyKey; }
    bool logsLoading() const { return _logsLoading; }

private:
    using Action = std::function<QCoro::Task<boost::json::value>()>;

    // An action control: disabled while any action runs; relabelled while its own key runs.
    struct Guarded {
        QPointer<WebButton> button;
        std::function<void()> action;
        QString busyKey;
        QString busyLabel;
    };

    bool _canManage() const;
    void _start(QCoro::Task<> task);
    // Runs a write (or a check) through the page's action runner: dropped while another one
    // runs.
    void _act(std::function<QCoro::Task<>()> write, Purpose purpose = Purpose::change);
    // The running write's key, for its control's label, until the runner has answered.
    void _markBusy(QString key);
    void _syncBusy();
    WebButton *_guarded(WebButton *button, std::function<void()> action, QString busyKey = {},
                        QString busyLabel = {});

    QCoro::Task<> _load();
    QCoro::Task<> _guard(QString busyKey, Action action, QString done);
    QCoro::Task<> _reloadIf(QCoro::Task<DialogEnd> dialog);

    // Providers.
    void _configure(QString code, QString label);
    QCoro::Task<> _select(QString code, QString label);
    QCoro::Task<> _selectNone();
    QCoro::Task<> _test(QString code);
    QCoro::Task<> _sync(QString code, QString label);
    QCoro::Task<> _mapOther(QString code, QString label);
    QCoro::Task<> _loadLogs();
    void _openWeb();

    // Channex properties (channel_property_list.cpp).
    QWidget *_propertyList();
    QWidget *_propertyCard(const boost::json::object &property);
    void _addProperty();
    void _mapChannex(const boost::json::object &property);
    QCoro::Task<> _toggle(boost::json::object property);
    QCoro::Task<> _removeProperty(boost::json::object property);
    QCoro::Task<> _webhook(boost::json::object property, bool test);

    QWidget *_content();
    void _renderLogs();
    QWidget *_providersCard();
    QWidget *_providerActions(const QString &code, const QString &label, bool configured);
    QWidget *_channexFacts();
    QWidget *_logCard();

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    PmsRepository *_repo;
    std::optional<QString> _url;

    std::optional<boost::json::object> _data;
    AnswerFrame *_frame = nullptr;
    ActionRunner *_actions = nullptr;
    std::optional<QString> _busyKey;
    std::optional<QList<boost::json::object>> _logs;
    bool _logsLoading = false;

    QList<Guarded> _controls;
    // In the content on screen, which a failed load takes away.
    QPointer<QVBoxLayout> _logHolder;
    QPointer<QWidget> _logView;
    QPointer<WebButton> _logButton;
};
