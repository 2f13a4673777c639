#pragma once

// The translations of the booking engine's own content (room types, facilities, add-on
// services) into each of its additional languages: coverage per language and type, editors of
// one language whose changed fields alone are saved, and server-side AI translation run job by
// job.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/base/async.h"
#include "core/frames/unsaved_input.h"
#include "tenant/module_context.h"

class ActionRunner;
class AnswerFrame;
class PmsRepository;
class QVBoxLayout;
class WebButton;

class TranslationsPage : public QWidget {
    Q_OBJECT
public:
    TranslationsPage(ModuleContext ctx, QString key, PmsRepository &repo,
                     std::optional<QString> url, QWidget *parent = nullptr);
    ~TranslationsPage() override;

    const QString &key() const { return _key; }
    const std::optional<QString> &locale() const { return _locale; }
    bool aiRunning() const { return _aiRunning; }

    // The address `_openWeb` opens for a page address: its translations path ending replaced by
    // the web's currency and language settings.
    static QString webSettingsAddress(const QString &url);

private:
    struct AiJob {
        QString lang;
        QString type;
    };

    // What a load does with the editors: refill what a person has not changed since the last
    // load (or what it shows as saved), refill all of them, or leave them.
    enum class Refill { typedStays, all, none };
    QCoro::Task<> _load(Refill refill = Refill::typedStays);
    // A load's answer, as it comes.
    void _take(const boost::json::object &data, Refill refill);
    void _fill(Refill refill);
    bool _dirty() const;
    QCoro::Task<bool> _discardOk();
    QCoro::Task<> _pickLocale(QString code);
    QCoro::Task<> _save();
    void _openWeb();
    bool _canManage() const;

    // Draws the answer on hand again, after the page's own change.
    void _render();
    QWidget *_view();
    QWidget *_statsCard();
    QWidget *_coverageCell(const QString &code, const QString &type) const;
    QWidget *_editorCard();
    QWidget *_typeTable();
    QWidget *_editor(const QString &key, const QString &label, bool multiLine);
    QWidget *_aiButtons(const QStringList &languages, const QStringList &types,
                        const QString &suffix);
    QString _localeLabel(const QString &code) const;

    // AI runs (translations_ai.cpp).
    QList<AiJob> _aiJobs(const QStringList &languages, const QStringList &types, bool force) const;
    QCoro::Task<> _runAi(QStringList languages, QStringList types, bool force);
    QWidget *_progressBox();
    void _refreshProgress();

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    PmsRepository *_repo;
    std::optional<QString> _url;

    // The answer on screen.
    std::optional<boost::json::object> _data;
    Refill _refill = Refill::typedStays;
    std::optional<QString> _locale;
    QString _type = QStringLiteral("room_types");
    // The save and the AI runs write the same texts: one at a time, each with its reload.
    ActionRunner *_actions;
    QStringList _ctrlKeys; // editor keys in order
    QHash<QString, QString> _ctrls;
    // What each editor loaded, trimmed.
    LoadedInput _loaded;

    bool _aiRunning = false;
    bool _aiCancel = false;
    int _aiDone = 0;
    int _aiTotal = 0;
    QString _aiStatus;
    QStringList _aiLog;

    AnswerFrame *_frame = nullptr;
    // Parts of the view on screen; gone with it.
    QPointer<QVBoxLayout> _progressLayout;
    QPointer<QVBoxLayout> _tableLayout;
    QPointer<QWidget> _table;
    QPointer<WebButton> _saveButton;
};
