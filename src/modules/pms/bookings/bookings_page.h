#pragma once

// The hotel's booking list: one page of 25 bookings filtered by period, status, source and a
// search text, with per-row actions. It loads again, filters and page kept, whenever the hotel
// event counter moves.

#include <QDate>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/base/async.h"
#include "modules/pms/pms_records.h"
#include "modules/pms/pms_ui.h"
#include "tenant/module_context.h"

class ActionRunner;
class ListFrame;
class PmsRepository;
class EventCounter;
struct ListPage;
class QLineEdit;
class QProgressBar;

template<typename T>
class FormDropdown;
namespace bookings_links {
struct FormOpening;
}

class BookingsPage : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDate()>;

    // `today` gives the local calendar date; the system's when empty.
    BookingsPage(ModuleContext ctx, EventCounter &tick, PmsRepository &repo, Clock today = {},
                 QWidget *parent = nullptr);
    ~BookingsPage() override;

    // The period of a preset ("today", "tomorrow", "this_week", "this_month"); none for any
    // other value.
    static std::optional<std::pair<QDate, QDate>> presetRange(const QString &preset, QDate today);

    using PagerNumbers = ::PagerNumbers;
    static PagerNumbers pagerNumbers(qint64 total, qint64 page, qint64 perPage)
    {
        return ::pagerNumbers(total, page, perPage);
    }

    // The row tint of a booking; none for the ordinary stripe.
    static std::optional<QColor> rowTint(const QString &status, const QString &checkin,
                                         const QString &today);

    // The OTA code as the "#" cell shows it.
    static QString shortCode(const QString &code);

private:
    QWidget *_buildHeader();
    QWidget *_buildFilters();
    void _applyPreset(const QString &preset);
    void _filter();
    void _clear();
    void _load();
    QCoro::Task<ListPage> _fetch(qint64 page);
    QWidget *_buildTable(const ListPage &shown);
    QWidget *_rowActions(const boost::json::object &booking);
    void _runAction(qint64 id, std::optional<qint64> roomId, const QString &status);
    void _runDelete(qint64 id);
    // A row's write (its question, the request), then the reload it awaits when it changed
    // something.
    QCoro::Task<> _writeThenLoad(QCoro::Task<bool> write);
    void _openDetail(qint64 id);
    void _openForm(const bookings_links::FormOpening &opening);
    void _openGroups();
    void _openNoShowScanner();
    void _reloadWhen(QCoro::Task<bool> task);

    PageLifetime _life;
    ModuleContext _ctx;
    PmsRepository *_repo;
    Clock _today;

    QString _preset = QStringLiteral("this_week");
    QString _status;
    QString _source;
    QString _from;
    QString _to;

    QLineEdit *_search = nullptr;
    FormDropdown<QString> *_presetBox = nullptr;
    FormDropdown<QString> *_statusBox = nullptr;
    FormDropdown<QString> *_sourceBox = nullptr;
    QProgressBar *_loadingBar = nullptr;
    ListFrame *_list = nullptr;
    // The rows' status changes and deletes, one at a time.
    ActionRunner *_actions = nullptr;
};
