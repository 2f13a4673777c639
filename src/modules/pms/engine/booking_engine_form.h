#pragma once

// What the booking engine's settings tab edits: the texts, flags and selects under the keys the
// server stores them by, the accepted cards and the extra fees; how an answer fills them and the
// body a save sends. The facility choice is kept beside it.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <utility>

struct EngineFee {
    QString name;
    QString nameVi;
    QString amount;            // as typed
    boost::json::value loaded; // the stored amount, sent back while `amount` is unchanged
    QString type = QStringLiteral("fixed");
    QString per = QStringLiteral("stay");
};

using EngineOptions = QList<std::pair<QString, QString>>;

class LoadedInput;

struct EngineSettingsForm {
    QHash<QString, QString> texts;
    QHash<QString, bool> flags;
    QHash<QString, QString> selects;
    QStringList cards; // in tick order
    // A row is known by its object, so removing one leaves the others' texts in place.
    QList<std::shared_ptr<EngineFee>> fees;

    // What an answer holds; an input changed since the last load keeps what was typed unless
    // the answer shows it as saved.
    void fill(const boost::json::object &answer, LoadedInput &loaded);
    // Each input as `loaded` knows it: what a save stores.
    QHash<QString, QVariant> values() const;
    // Every key in the stored order, read-only ones too.
    boost::json::object body() const;
    QString text(const QString &key) const { return texts.value(key); }
};

// The 32 text keys, 12 flag keys and 5 select keys in the order they are sent.
const QStringList &engineTextKeys();
const QStringList &engineFlagKeys();
const QStringList &engineSelectKeys();
// The options of a select, labels translated.
EngineOptions engineSelectOptions(const QString &key);
EngineOptions engineFeeTypes();
EngineOptions engineFeePers();

// A number for editing: whole values without a decimal point ("3"), others in their shortest
// form ("2.5"); a missing or unreadable value "0".
QString engineNum(const boost::json::value &v);

// The chosen facility keys of an answer, in the order of its "facilities" object.
QStringList engineChosenFacilities(const boost::json::object &answer);
// A choice of keys as LoadedInput compares it: the order they were ticked in aside.
QVariant engineChoice(QStringList keys);
