#pragma once

// The hotel's rates and availability ("admin/pms/rates-alotments"): a month or a date range
// of one show item (availability, rate, nights limits, stop-sell, CTA, CTD) per room type and
// plan, with cell edits, bulk edits over chosen weekdays, the recalculation of availability,
// saving and the push of stored changes to the channel manager, and the hotel's rate plans.

#include "core/base/api_failures.h"
#include "core/base/async.h"
#include "core/base/latest_load.h"
#include "core/frames/unsaved_input.h"
#include "modules/pms/rates/rates_cells.h"
#include "modules/pms/rates_data.h"
#include "tenant/module_context.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class ActionRunner;
class ErrorCardSlot;
class PmsRepository;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class RatesGrid;
class WebButton;

class RatesPage : public QWidget, public HoldsUnsavedInput {
    Q_OBJECT
public:
    using Clock = std::function<QDate()>;

    // `today` stands in for the local date (tests); the system's when empty.
    RatesPage(ModuleContext ctx, QString key, PmsRepository &repo, std::optional<QString> url,
              Clock today = {}, QWidget *parent = nullptr);
    ~RatesPage() override;

    RatesGrid *grid() const { return _grid; }
    // True while a load of the grid, or the recalculation of its availability, is on its way.
    bool isLoading() const;
    const rates::PendingEdits &edits() const { return _edits; }

    // The pending cells, kept and given back when a session ends and the same user returns.
    bool holdsUnsavedInput() const override;
    QString unsavedInput() const override;
    bool putBackUnsavedInput(const QString &input) override;
    // The bulk bar's choices.
    const QString &bulkOperator() const { return _bulkOp; }
    const QSet<int> &bulkDays() const { return _bulkDays; }

private:
    QDate _today() const;
    QString _yearMonth() const;
    bool _canEdit() const;
    bool _multiRow() const;
    void _start(QCoro::Task<> task);
    // Starts a write on the page's runner; `busyKey` names it for the look of its button.
    void _run(QString busyKey, std::function<QCoro::Task<>()> write,
              Purpose purpose = Purpose::change);

    QCoro::Task<> _load();
    QCoro::Task<> _change(std::function<void()> apply);
    void _ask(std::function<void()> apply);
    QCoro::Task<> _pickDay(bool start);
    void _quickRange(int days);
    void _toggleRoomType(qint64 id);

    void _setCell(int row, int day, double value);
    // The edit rule of _setCell without the redraw, for changes of many cells at once.
    void _putCell(int row, int day, double value);
    void _commitCell(int row, int day, const QString &text);
    QCoro::Task<> _save(bool thenPush = false);
    // What the runner loads after a write whose answer was lost: the grid, and then the cells a
    // lost save sent stop being pending where the grid now holds what was sent.
    QCoro::Task<> _reloadAfterLoss();
    QCoro::Task<> _confirmPush();
    QCoro::Task<> _push(QString after = {});

    void _redraw();
    QWidget *_buildTabs();
    QWidget *_buildControls();
    QWidget *_buildBulkBar();
    QWidget *_itemChips();
    QWidget *_roomTypeChecks();
    QList<QWidget *> _roomTypeAndPlan();
    QString _hint() const;

    // Bulk edits and the recalculation of availability (rates_bulk_bar.cpp).
    bool _hasDays() const;
    bool _canApply() const;
    QList<QWidget *> _bulkValueControls();
    QWidget *_weekdayChips();
    QList<QWidget *> _bulkActions();
    WebButton *_recalcButton();
    // True when the typed value was applied to the chosen days.
    bool _applyBulk();
    QCoro::Task<> _applyAndSave();
    QCoro::Task<> _recalc();

    // The rate plans panel and its editor (rates_plans.cpp).
    QWidget *_plansPanel();
    QCoro::Task<> _editPlan(std::optional<RatesData::Plan> plan);
    QCoro::Task<> _deletePlan(qint64 id, QString name);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    PmsRepository *_repo;
    std::optional<QString> _url;
    Clock _clock;

    bool _rangeMode = false;
    QString _showItem;
    QDate _month;
    QString _from;
    QString _to;
    QList<qint64> _roomTypeIds;
    std::optional<qint64> _roomTypeId;
    std::optional<qint64> _ratePlanId;
    std::optional<RatesData> _data;
    std::optional<QString> _error;
    bool _loading = false;
    rates::PendingEdits _edits;
    // The cells of a save whose answer was lost, each with the value sent, until the reload
    // after it tells which of them the server holds.
    QList<std::pair<QString, double>> _sentUnanswered;
    // The save, the push, the recalculation and a plan's delete: one at a time, from the press
    // through its question to the reload.
    ActionRunner *_actions = nullptr;
    // Which of them runs ("save", "recalc"), for the look of its button and of the grid.
    std::optional<QString> _busyKey;
    LatestLoad _loads;
    QLineEdit *_bulkValue;
    bool _bulkOn = true;
    QString _bulkOp;
    QSet<int> _bulkDays{0, 1, 2, 3, 4, 5, 6};
    QPointer<WebButton> _clearButton;
    // The load whose plans the panel shows; the panel is built again only for a newer one.
    int _plansShown = -1;
    int _dataStamp = 0;

    ErrorCardSlot *_errorCard;
    QWidget *_spinner;
    QWidget *_card;
    QVBoxLayout *_cardColumn;
    QWidget *_plans = nullptr;
    QWidget *_tabs = nullptr;
    QWidget *_controls = nullptr;
    QWidget *_bulkBar = nullptr;
    RatesGrid *_grid;
    QLabel *_empty;
    QLabel *_loadingMark;
    QLabel *_hintLabel;
};
