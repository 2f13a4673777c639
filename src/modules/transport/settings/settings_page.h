#pragma once

// The transport module's settings in one form: company and contacts, default currency, booking
// code prefix, terms, chat contacts of the public pages and the footer snippet, with the stored
// logo shown as text. Loaded once; saved whole by those who may manage the settings, and only
// after the settings loaded, so a failed load never sends blanks over the stored values. The
// footer snippet is plain text here: never rendered, sent exactly as typed.
//
//   new transport::TransportSettingsPage(ctx, key, repos.transport);
//
// The page "transportSettingsPage" holds "transportSettingsSave", the error card
// "errorCard" (with "Thử lại" after a failed load), the logo line "transportSettingsLogoLine" and
// one input per setting, named after its key.

#include "core/base/async.h"
#include "core/base/latest_load.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class ErrorCardSlot;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TransportRepository;
class WebButton;

namespace transport {

class ClippedText;

class TransportSettingsPage : public QWidget {
    Q_OBJECT
public:
    TransportSettingsPage(ModuleContext ctx, QString key, TransportRepository &repo,
                          QWidget *parent = nullptr);
    ~TransportSettingsPage() override;

    bool _canManage() const;

private:
    QCoro::Task<> _load();
    void _fill(const boost::json::object &values);
    QCoro::Task<> _save();
    QWidget *_buildForm();
    // Brings the header, the error card, the logo line and the spinner in line with the state.
    void _refresh();

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TransportRepository *_repo;
    bool _loading = true;
    bool _loaded = false;
    std::optional<QString> _error;
    QString _logo;

    QWidget *_spinner;
    QWidget *_shown;
    QWidget *_scroll;
    WebButton *_saveButton;
    // The failure of the load (with "Thử lại") or of the save.
    ErrorCardSlot *_errorCard;
    LatestLoad _loads;
    // The save: one at a time.
    ActionRunner *_saves;
    QWidget *_logoLine;
    ClippedText *_logoText = nullptr;
    QLineEdit *_company;
    QLineEdit *_hotline;
    QLineEdit *_email;
    QLineEdit *_address;
    QLineEdit *_currency;
    QLineEdit *_prefix;
    QPlainTextEdit *_terms;
    QLineEdit *_zalo;
    QLineEdit *_whatsapp;
    QPlainTextEdit *_footer;
};

} // namespace transport
