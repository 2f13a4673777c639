#pragma once

// One lead on a page of its own, where staff work it: move it through its pipeline's stages,
// mark it won or lost, reopen, assign and convert it, add notes, edit it in the lead dialog and
// delete it; its activities and attached files are shown. Pushed over the pipeline pages; it
// closes with its changed flag (yes also after a delete).
//
//   if (co_await openLeadDetail(this, repo, ctx, leadId)) reload();

#include "modules/crm/crm_detail_page.h"

#include <QList>
#include <QPointer>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>

class QPlainTextEdit;
class SavingDialog;

class LeadDetailPage : public CrmDetailPage {
    Q_OBJECT
public:
    LeadDetailPage(CrmRepository &repo, ModuleContext ctx, qint64 leadId,
                   QWidget *parent = nullptr);
    ~LeadDetailPage() override;

    bool busy() const;

private:
    using Request = std::function<QCoro::Task<boost::json::object>()>;

    QCoro::Task<boost::json::object> fetch() override;
    void render() override;

    boost::json::object _lead() const { return part("lead"); }
    bool _open() const;
    bool _converted() const;
    bool _mayEdit() const;
    bool _mayConvert() const;

    QWidget *_header();
    QWidget *_stageCard();
    QWidget *_stageBar();
    QWidget *_infoCard();
    QWidget *_notesCard();
    QWidget *_activityCard();
    QWidget *_filesCard();
    // A button served by the runner: disabled while it runs.
    QWidget *_runnerButton(QWidget *button) { return guarded(button); }
    void _act(std::function<QCoro::Task<>()> action, std::function<void()> whenMaybeDone = {})
    {
        runExclusive(std::move(action), std::move(whenMaybeDone));
    }

    QCoro::Task<bool> _run(Request request, QString notice);
    // The dialog sends the request itself (a refusal stays in it), then as _run.
    QCoro::Task<> _runInDialog(SavingDialog *dialog, Request request, QString notice);
    QCoro::Task<> _done(QString notice);
    // Asks `title`/`message` first; yes runs `request` through the runner.
    QCoro::Task<> _confirmThenRun(QString title, QString message, Request request, QString notice);
    QCoro::Task<std::optional<boost::json::object>> _needLookups();
    QCoro::Task<> _move(qint64 stageId);
    QCoro::Task<> _won();
    QCoro::Task<> _lost();
    QCoro::Task<> _reopen();
    QCoro::Task<> _assign();
    QCoro::Task<> _convert();
    QCoro::Task<> _addNote();
    QCoro::Task<> _edit();
    QCoro::Task<> _delete();

    const qint64 _leadId;
    std::optional<boost::json::object> _lookups;
    QPointer<QPlainTextEdit> _note;
    QString _noteKept; // the note's text across a reload
};

// Pushes the lead's page over `from`; yields true when it changed or deleted the lead.
QCoro::Task<bool> openLeadDetail(QWidget *from, CrmRepository &repo, ModuleContext ctx,
                                 qint64 leadId);
