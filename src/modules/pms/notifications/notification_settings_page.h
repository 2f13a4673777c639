#pragma once

// The current hotel's settings for the e-mails the server sends about it: the recipients, their
// language, the booking events, the reports of channel-manager failures and the daily check-in
// and check-out report. Loaded once; saved all at once. Without "pms.settings.manage" everything
// is read-only and there is no save button.

#include "core/base/async.h"
#include "core/frames/unsaved_input.h"
#include "tenant/module_context.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>
#include <utility>

class ActionRunner;
class AnswerFrame;
class PmsRepository;
class QLineEdit;
class QVBoxLayout;
class WebButton;

class NotificationSettingsPage : public QWidget {
    Q_OBJECT
public:
    NotificationSettingsPage(ModuleContext ctx, QString key, PmsRepository &repo,
                             QWidget *parent = nullptr);
    ~NotificationSettingsPage() override;

    // The flags in the order they are saved, with their values as the page holds them.
    const QList<std::pair<QString, bool>> &flags() const { return _flags; }

private:
    QCoro::Task<> _load();
    void _fill(const boost::json::object &settings);
    // The cards of the settings on hand, in `_cards`.
    QWidget *_render();
    QWidget *_recipientsCard();
    QWidget *_languageCard();
    QWidget *_eventsCard();
    QWidget *_channelErrCard();
    QWidget *_dailyReportCard();
    QCoro::Task<> _pickTime();
    QCoro::Task<> _save();
    boost::json::object _body() const;
    // Each input as `_loaded` knows it: what a save stores.
    QHash<QString, QVariant> _values() const;
    bool _flag(const QString &key, bool missing) const;
    void _setFlag(const QString &key, bool on);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    PmsRepository *_repo;
    bool _canManage;

    LoadedInput _loaded;
    QList<std::pair<QString, bool>> _flags;
    QString _language = QStringLiteral("vi");
    int _channelErrors = 0;
    QList<boost::json::object> _locales;
    QString _hotelEmail;
    QString _lastSent;
    ActionRunner *_actions;

    QLineEdit *_recipients;
    QLineEdit *_time;
    QVBoxLayout *_column = nullptr;
    AnswerFrame *_frame = nullptr;
    QWidget *_cards = nullptr;
    WebButton *_saveButton = nullptr;
};
