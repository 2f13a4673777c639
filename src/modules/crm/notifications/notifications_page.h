#pragma once

// E-mail to CRM customers: the audience (one contact, a company's contacts, all customers or a
// picked list), a hand-written subject and body or a stored template, how many the choice
// reaches, the send after a question, and the first page of the send log.

#include "core/base/async.h"
#include "core/base/latest_load.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class ActionRunner;
class CrmRepository;
class ListFrame;
class ContactSearchField;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class WebButton;
template<typename T>
class FormDropdown;

class NotificationsPage : public QWidget {
    Q_OBJECT
public:
    NotificationsPage(ModuleContext ctx, QString key, CrmRepository &repo,
                      QWidget *parent = nullptr);
    ~NotificationsPage() override;

    // What the preview and the send start with, by the chosen audience.
    boost::json::object audienceBody() const;

private:
    QCoro::Task<> _loadLookups();
    QCoro::Task<> _refreshPreview();
    void _preview();
    QWidget *_audienceCard();
    QWidget *_contentCard();
    QWidget *_sendBar();
    QWidget *_logCard();
    void _setAudience(const QString &audience);
    void _renderAudience();
    void _renderChips();
    void _renderLookups();
    void _renderContent();
    void _renderSendBar();
    QWidget *_logTable(const QList<boost::json::object> &rows);
    void _renderError();
    void _pickSingle(const boost::json::object &contact);
    void _addCustom(const boost::json::object &contact);
    // Asks, then sends; run by the action runner, which holds "Gửi" from the press until the
    // send (or after a lost answer, the send log's reload) has answered.
    QCoro::Task<> _send();
    QCoro::Task<> _sendNow();

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    CrmRepository *_repo;
    bool _canSend;

    std::optional<boost::json::object> _lookups;
    std::optional<QString> _error;
    QString _audience = QStringLiteral("single");
    std::optional<boost::json::object> _contact;
    qint64 _companyId = 0;
    QList<std::pair<qint64, QString>> _chosen;
    qint64 _templateId = 0;
    std::optional<boost::json::object> _previewAnswer;
    LatestLoad _previews;
    ActionRunner *_actions = nullptr;

    QLabel *_errorLabel = nullptr;
    QList<std::pair<QString, QRadioButton *>> _radios;
    QWidget *_singleBox = nullptr;
    QWidget *_singleChip = nullptr;
    QWidget *_companyBox = nullptr;
    FormDropdown<qint64> *_company = nullptr;
    QWidget *_allBox = nullptr;
    QWidget *_customBox = nullptr;
    QWidget *_customChips = nullptr;
    FormDropdown<qint64> *_template = nullptr;
    QWidget *_handWritten = nullptr;
    QLineEdit *_subject = nullptr;
    QPlainTextEdit *_body = nullptr;
    WebButton *_sendButton = nullptr;
    QLabel *_reach = nullptr;
    ListFrame *_log = nullptr;
};
