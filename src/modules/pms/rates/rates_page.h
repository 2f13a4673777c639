#pragma once

// The hotel's rates and availability ("admin/pms/rates-alotments"): a month or a date range
// of one show item (availability, rate, nights limits, stop-sell, CTA, CTD) per room type and
// plan, with cell edits, saving and the push of stored changes to the channel manager.

#include "core/async.h"
#include "modules/pms/rates/rates_cells.h"
#include "modules/pms/rates_data.h"
#include "tenant/module_context.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class PmsRepository;
class QLabel;
class QVBoxLayout;
class RatesGrid;
class WebButton;

class RatesPage : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDate()>;

    // `today` stands in for the local date (tests); the system's when empty.
    RatesPage(ModuleContext ctx, QString key, PmsRepository &repo, std::optional<QString> url,
              Clock today = {}, QWidget *parent = nullptr);
    ~RatesPage() override;

    RatesGrid *grid() const { return _grid; }
    // True while a load of the grid is on its way.
    bool isLoading() const { return _loading; }
    const rates::PendingEdits &edits() const { return _edits; }

private:
    QDate _today() const;
    QString _yearMonth() const;
    bool _canEdit() const;
    bool _multiRow() const;
    void _start(QCoro::Task<> task);

    QCoro::Task<> _load();
    QCoro::Task<> _change(std::function<void()> apply);
    void _ask(std::function<void()> apply);
    QCoro::Task<> _pickDay(bool start);
    void _quickRange(int days);
    void _toggleRoomType(qint64 id);

    void _setCell(int row, int day, double value);
    void _commitCell(int row, int day, const QString &text);
    QCoro::Task<> _save(bool thenPush = false);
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
    bool _saving = false;
    bool _pushing = false;
    int _loadSeq = 0;

    QLabel *_errorLabel;
    QWidget *_spinner;
    QWidget *_card;
    QVBoxLayout *_cardColumn;
    QWidget *_tabs = nullptr;
    QWidget *_controls = nullptr;
    QWidget *_bulkBar = nullptr;
    RatesGrid *_grid;
    QLabel *_empty;
    QLabel *_loadingMark;
    QLabel *_hintLabel;
};
