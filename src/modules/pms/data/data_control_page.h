#pragma once

// The hotel data exchange page: for every kind of hotel data the server offers, export it as
// CSV (optionally within a date range), download its import template, import a CSV file, and
// for bookings export today's check-in guests. Below the kinds, the tenant's API origin
// settings. One operation runs at a time; the others' buttons wait meanwhile.

#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/base/async.h"
#include "core/base/file_save.h"
#include "core/desktop/file_pick.h"
#include "tenant/module_context.h"

class ActionRunner;
class AnswerFrame;
class PmsRepository;
class QLineEdit;
class WebButton;

class DataControlPage : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDate()>;

    // `save` defaults to saveToDownloads, `pick` to pickLocalFile, `today` to the system's
    // local date.
    DataControlPage(ModuleContext ctx, QString key, PmsRepository &repo, SaveTextFunction save = {},
                    PickFileFunction pick = {}, Clock today = {}, QWidget *parent = nullptr);
    ~DataControlPage() override;

    const QString &key() const { return _key; }

    // Both ends of a date preset ("this_month", "last_month", "this_year", "last_year") as
    // calendar months and years; none for "clear" and anything else.
    static std::optional<std::pair<QDate, QDate>> presetRange(const QString &preset, QDate today);

private:
    enum class Download { Export, Template, Guests };

    struct ActionButton {
        QPointer<WebButton> button;
        QString marker;
        QString busyLabel;
    };

    QWidget *_shown(const boost::json::object &data);
    QWidget *_hotelBar();
    QWidget *_typeCard(const QString &type, const QString &label);
    QWidget *_dateControls(const QString &type);
    QWidget *_apiCard();
    void _addAction(WebButton *button, QString marker, QString busyLabel);
    void _preset(const QString &type, const QString &preset);
    QCoro::Task<> _pick(QString type, bool start);
    QCoro::Task<> _download(Download what, QString type);
    QCoro::Task<> _import(QString type);
    QCoro::Task<> _saveApi();
    // Runs `action` through the page's runner; `marker` names the button that reads busy.
    void _run(QString marker, std::function<QCoro::Task<>()> action);
    void _refreshActions();
    void _refreshDates(const QString &type);
    bool _canManage() const;
    bool _canExportGuests() const;

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    PmsRepository *_repo;
    SaveTextFunction _save;
    PickFileFunction _pickFile;
    Clock _today;

    std::optional<boost::json::object> _data;
    ActionRunner *_runner;
    QString _runningMarker;
    qint64 _hotelFilter = 0;
    QHash<QString, QString> _dateFrom;
    QHash<QString, QString> _dateTo;
    QString _allowedOrigin;
    QString _embedOrigins;

    QList<ActionButton> _actions;
    QHash<QString, std::pair<WebButton *, WebButton *>> _dateButtons;
    AnswerFrame *_frame;
};
