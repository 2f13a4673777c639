#pragma once

// The immigration quick export: the server's CSV list of the guests who check in on a chosen
// day (for the residence declaration), saved as a file in Downloads. A saved file is announced
// with the action that opens its folder; a day without guests writes nothing.
//
//   co_await showImmigrationExport(this, _repo);            // saves with saveToDownloads

#include "core/base/async.h"
#include "core/base/file_save.h"
#include "core/frames/scrim_dialog.h"

#include <QDate>
#include <QString>
#include <qcoro/qcorotask.h>

class ActionRunner;
class PmsRepository;
class QAbstractButton;
class WebButton;

class ImmigrationExport : public ScrimDialog {
    Q_OBJECT
public:
    static const QDate kFirstDay; // 2020-01-01
    static const QDate kLastDay;  // 2100-01-01

    ImmigrationExport(PmsRepository &repo, SaveTextFunction save, QWidget *parent = nullptr);
    ~ImmigrationExport() override;

    QDate day() const { return _day; }
    bool busy() const;

    void done(int result) override;

private:
    QCoro::Task<> _pick();
    QCoro::Task<> _export();
    void _run(QCoro::Task<> task);
    void _showDay();

    PageLifetime _life;
    PmsRepository *_repo;
    SaveTextFunction _save;
    QDate _day;
    ActionRunner *_actions;
    bool _open = true;

    WebButton *_dayButton;
    QAbstractButton *_cancel;
    WebButton *_exportButton;
};

// Shows the export over the window of `context`; completes when it closes.
QCoro::Task<> showImmigrationExport(QWidget *context, PmsRepository *repo,
                                    SaveTextFunction save = saveToDownloads);
