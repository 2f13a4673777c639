#pragma once

// The CRM's settings: the invoice defaults (number prefix, terms, default currency), saved with
// one button, and the lead statuses and sources, where permitted staff add entries and delete
// the tenant's own. Without "crm.settings.manage" the page is read-only.

#include "core/base/async.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class AnswerFrame;
class CrmRepository;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class WebButton;

class CrmSettingsPage : public QWidget {
    Q_OBJECT
public:
    CrmSettingsPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent = nullptr);
    ~CrmSettingsPage() override;

    qint64 defaultCurrencyId() const { return _currencyId; }

private:
    // `fillFields`: the first load, the reload button and a save put the stored defaults into
    // the fields; a reload after a status or source change keeps what is typed there.
    QCoro::Task<> _load(bool fillFields);
    // The cards of the answer on hand, in `_cards`.
    QWidget *_render();
    QWidget *_defaultsCard();
    QWidget *_statusesCard();
    QWidget *_sourcesCard();
    QWidget *_heading(const QString &title, const QString &addName, bool status);
    QWidget *_deleteButton(const boost::json::object &row, bool status);
    QCoro::Task<> _add(bool status);
    QCoro::Task<> _deleteRow(qint64 id, bool status);
    QCoro::Task<> _save();

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    CrmRepository *_repo;
    bool _canManage;

    // The answer on screen.
    std::optional<boost::json::object> _data;
    bool _fillFields = true;
    qint64 _currencyId = 0;
    // The save and the deletes: one at a time, until the page shows what they did.
    ActionRunner *_actions;

    QLineEdit *_prefix;
    QPlainTextEdit *_terms;
    QVBoxLayout *_column = nullptr;
    AnswerFrame *_frame = nullptr;
    QWidget *_cards = nullptr;
    WebButton *_saveButton = nullptr;
};
