/*
 * Runs AI translation of the booking engine's texts, one language and type pair at a time, and
 * draws its progress. A run first picks its jobs from the coverage in the loaded answer, then
 * settles unsaved edits and asks for confirmation, and only then sends requests one after another.
 * Status, counters and log live in members of the page, so the progress box can be thrown away and
 * rebuilt from them at any moment. When the loop ends, by cancel or completion, the translations
 * are loaded again so that coverage and fields follow the server.
 */
#include "modules/pms/engine/translations_page.h"

#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/confirm_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/empty_layout.h"
#include "core/kit/web_button.h"
#include "modules/pms/engine/translations_types.h"
#include "modules/pms/pms_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString aiText(const char *key, const char *fallback)
{
    return t(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

// The count is the number of requests, not of texts: two languages with three types each ask about
// at most 6.
QString aiQuestion(const QString &what, qsizetype jobs)
{
    return t(
        u"admin.app.translations.muc_moi_muc_la_mot_lan_goi_ai_co"_s,
        u"{what} {length} mục (mỗi mục là một lần gọi AI, có thể mất vài chục giây). Tiếp tục?"_s,
        {{u"what"_s, toJson(what)}, {u"length"_s, json::value(qint64(jobs))}});
}

QString aiErrorsText(qint64 errors)
{
    return t(u"admin.app.translations.loi"_s, u" ({errors} lỗi)"_s,
             {{u"errors"_s, json::value(errors)}});
}

QString aiJobName(const QString &type, const QString &lang)
{
    return translationTypeLabel(type) + u" → "_s + lang.toUpper();
}

// One log line per answered job. With translated 8, total 10 and errors 2 for room_types in "en",
// the fallback texts give "! Loại phòng → EN: 8/10 (2 lỗi)"; without errors the line starts with ✓
// and has no bracket. Missing counts read as 0.
QString aiResultLine(const QString &type, const QString &lang, const json::object &answer)
{
    const qint64 errors = asInt(member(answer, "errors")).value_or(0);
    const qint64 translated = asInt(member(answer, "translated")).value_or(0);
    const qint64 total = asInt(member(answer, "total")).value_or(0);
    QString line = (errors != 0 ? u"!"_s : u"✓"_s) + u' ' + aiJobName(type, lang) + u": "_s +
                   QString::number(translated) + u'/' + QString::number(total);
    if (errors != 0)
        line += aiErrorsText(errors);
    return line;
}

} // namespace

// Builds the language and type pairs worth a request, in the order given. Before the first answer
// there are none.
QList<TranslationsPage::AiJob> TranslationsPage::_aiJobs(const QStringList &languages,
                                                         const QStringList &types, bool force) const
{
    QList<AiJob> jobs;
    if (!_data)
        return jobs;
    const json::value &coverage = member(*_data, "coverage");
    for (const QString &lang : languages)
        for (const QString &type : types) {
            const json::value &cov =
                member(member(coverage, lang.toStdString()), type.toStdString());
            // Nothing to translate, so even a forced run skips the pair.
            if (asInt(member(cov, "total")).value_or(0) < 1)
                continue;
            // A plain run leaves complete pairs alone: at 100 percent a pair is skipped, at 99 it
            // is sent. With force both are sent.
            if (!force && asInt(member(cov, "percent")).value_or(0) >= 100)
                continue;
            jobs.append({lang, type});
        }
    return jobs;
}

// The jobs are fixed before any question is asked, so the number in the confirmation is the number
// the loop works through. The lists are taken by value because the coroutine outlives the call
// that started it.
QCoro::Task<> TranslationsPage::_runAi(QStringList languages, QStringList types, bool force)
{
    const QList<AiJob> jobs = _aiJobs(languages, types, force);
    if (jobs.isEmpty()) {
        showSnack(this, aiText("admin.app.translations.khong_co_noi_dung_nao_can_dich",
                               "Không có nội dung nào cần dịch."));
        co_return;
    }
    // The page can be destroyed while any co_await below is suspended. Each one is followed by a
    // check of this watch before a member is touched again; a new co_await needs the same.
    auto alive = _life.watch();
    const bool discard = co_await _discardOk();
    if (alive.expired() || !discard)
        co_return;
    const QString title = force ? aiText("admin.app.translations.dich_lai", "Dịch lại")
                                : aiText("admin.app.translations.dich_ai", "Dịch AI");
    const QString question = aiQuestion(title, jobs.size());
    const bool yes = co_await confirmDialog(this, title, question);
    if (alive.expired() || !yes)
        co_return;

    _aiRunning = true;
    _aiCancel = false;
    _aiDone = 0;
    _aiTotal = int(jobs.size());
    _aiLog.clear();
    _aiStatus = aiText("admin.app.translations.khoi_tao", "Khởi tạo...");
    _refreshProgress();

    // What a job sent without a readable answer says; its texts may have been translated all
    // the same.
    QString maybeDone;
    for (const AiJob &job : jobs) {
        // Cancel is looked at between jobs only. A request already sent is waited for and logged.
        if (_aiCancel || alive.expired())
            break;
        _aiStatus = aiJobName(job.type, job.lang);
        _refreshProgress();
        QString line;
        try {
            const QString lang = job.lang;
            const QString type = job.type;
            const json::object answer = co_await _repo->translateAi(lang, type, force);
            line = aiResultLine(job.type, job.lang, answer);
        } catch (...) {
            // Logged, and the run goes on.
            const WriteOutcome outcome = writeOutcome(std::current_exception());
            line = u"✗ "_s + aiJobName(job.type, job.lang) + u": "_s + outcome.text;
            // Only the first such message is kept, so a run with many timeouts ends in one notice
            // and not in a row of them.
            if (outcome.maybeDoneAnyway() && maybeDone.isEmpty())
                maybeDone = outcome.text;
        }
        if (alive.expired())
            co_return;
        // Failed jobs count as done too, so the bar reaches its end whatever the answers were.
        ++_aiDone;
        _aiLog << line;
        _refreshProgress();
    }
    if (alive.expired())
        co_return;
    const bool cancelled = _aiCancel;
    // Cleared before the redraw, which drops the cancel button; the log is not empty by then or
    // the status line is no longer needed, so the box stays exactly when it has lines to show.
    _aiRunning = false;
    _aiStatus = cancelled ? aiText("admin.app.translations.da_huy", "Đã hủy.")
                          : aiText("admin.app.translations.hoan_tat", "Hoàn tất.");
    _refreshProgress();
    // Edits typed during the run are replaced only when the person agrees; otherwise only the
    // coverage is refreshed.
    bool refill = true;
    if (_dirty()) {
        refill = co_await _discardOk();
        if (alive.expired())
            co_return;
    }
    // Refill::none takes the new answer and its coverage but leaves the fields as typed, unless
    // the edited language is gone from the answer.
    co_await _load(refill ? Refill::all : Refill::none);
    if (!alive.expired() && !maybeDone.isEmpty())
        showSnack(this, maybeDone, {.error = true});
}

// Rebuilds the progress box from the members. The layout is null while the page shows no coverage
// card, and a run then goes on without drawing. After a run the box stays for its log, until the
// next run clears it.
void TranslationsPage::_refreshProgress()
{
    if (!_progressLayout)
        return;
    emptyLayout(_progressLayout);
    if (_aiRunning || !_aiLog.isEmpty())
        _progressLayout->addWidget(_progressBox());
}

QWidget *TranslationsPage::_progressBox()
{
    auto *box = new QWidget;
    box->setObjectName(u"aiProgressBox"_s);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(6);
    auto *head = new QHBoxLayout;
    auto *status = new QLabel(_aiStatus);
    status->setObjectName(u"aiStatus"_s);
    status->setTextFormat(Qt::PlainText);
    status->setStyleSheet(colorSheet(AppColor::secondary));
    head->addWidget(status, 1);
    auto *count = new QLabel(QString::number(_aiDone) + u" / "_s + QString::number(_aiTotal));
    count->setObjectName(u"aiCount"_s);
    count->setTextFormat(Qt::PlainText);
    head->addWidget(count);
    column->addLayout(head);
    auto *bar = new QProgressBar;
    bar->setObjectName(u"aiBar"_s);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    // A range of 0 to 0 is Qt's busy indicator, for a total that is not known.
    if (_aiTotal == 0)
        bar->setRange(0, 0);
    else {
        bar->setRange(0, _aiTotal);
        bar->setValue(_aiDone);
    }
    column->addWidget(bar);
    if (!_aiLog.isEmpty()) {
        auto *log = new QPlainTextEdit(_aiLog.join(u'\n'));
        log->setObjectName(u"aiLog"_s);
        log->setReadOnly(true);
        log->setAccessibleName(aiText("admin.app.translations.nhat_ky", "Nhật ký"));
        QFont mono(u"monospace"_s);
        mono.setStyleHint(QFont::Monospace);
        mono.setPointSizeF(font().pointSizeF() * 0.85);
        log->setFont(mono);
        log->setStyleSheet(colorSheet(AppColor::secondary));
        log->setMaximumHeight(140);
        column->addWidget(log);
    }
    if (_aiRunning) {
        auto *cancel =
            new WebButton(_aiCancel ? aiText("admin.app.translations.dang_huy", "Đang hủy...")
                                    : aiText("admin.app.common.huy", "Hủy"),
                          _aiCancel ? std::function<void()>() : std::function<void()>([this] {
                              // Only raises the flag that _runAi reads before its next job. The
                              // redraw then shows the waiting label with an empty handler, so a
                              // second press has nothing to call.
                              _aiCancel = true;
                              _refreshProgress();
                          }),
                          {.color = AppColor::danger});
        cancel->setObjectName(u"aiCancel"_s);
        auto *row = new QHBoxLayout;
        row->addWidget(cancel);
        row->addStretch(1);
        column->addLayout(row);
    }
    return box;
}
