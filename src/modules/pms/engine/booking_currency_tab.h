#pragma once

// The booking engine's languages and currencies tab: which currencies and languages the public
// booking pages offer and their defaults (the settings card), and the exchange rates from the
// base currency into the others, typed or fetched from the platform's rate service (the rates
// card). Each write answers with the whole settings; an answer refills only what a person has not
// changed since the last one, or what it shows as saved, so unsaved choices of the other card
// stay.

#include "core/base/async.h"
#include "core/frames/unsaved_input.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class AnswerFrame;
class PmsRepository;
class QLineEdit;
class WebButton;

class BookingCurrencyTab : public QWidget {
    Q_OBJECT
public:
    BookingCurrencyTab(PmsRepository &repo, bool canManage, QWidget *parent = nullptr);
    ~BookingCurrencyTab() override;

    bool busy() const;
    const QString &defaultCurrency() const { return _defaultCurrency; }
    const QStringList &supportedCurrencies() const { return _supportedCurrencies; }
    const QStringList &supportedLanguages() const { return _supportedLanguages; }

private:
    using Write = std::function<QCoro::Task<boost::json::object>()>;

    QCoro::Task<> _load();
    void _fill(boost::json::object answer);
    // The write; `stored` is what it stores once it succeeded.
    QCoro::Task<> _run(Write action, QString doneText, QHash<QString, QVariant> stored);
    QHash<QString, QVariant> _settingsValues() const;
    QHash<QString, QVariant> _rateValues() const;
    void _start(QCoro::Task<> task);
    // The two cards of the settings on hand.
    QWidget *_view();
    void _refreshBusy();
    QWidget *_settingsCard();
    QWidget *_ratesCard();
    void _save();
    void _saveRates();
    QCoro::Task<> _fetchRates();

    PageLifetime _life;
    PmsRepository *_repo;
    bool _canManage;

    LoadedInput _loaded;
    // The settings on screen: the last answer, of a load or a write.
    std::optional<boost::json::object> _data;
    QString _defaultCurrency = QStringLiteral("VND");
    QString _defaultLanguage = QStringLiteral("vi");
    QStringList _supportedCurrencies;
    QStringList _supportedLanguages;
    // The rate input of each offered currency but the base one, in order; their texts as typed.
    QList<std::pair<QString, QString>> _rateTexts;
    QList<std::pair<QString, QPointer<QLineEdit>>> _rateFields;

    AnswerFrame *_frame = nullptr;
    // The settings save, the rates save and the rates fetch: one at a time.
    ActionRunner *_actions;
    QPointer<WebButton> _saveButton;
    QPointer<WebButton> _saveRatesButton;
    QPointer<WebButton> _fetchButton;
};
