#pragma once

// Small pieces the channel manager page and its dialogs share.

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class QLabel;
class QScrollArea;
class QWidget;
class SavingDialog;

// The objects of a list value, in order; anything else (absent, not a list) gives none, and
// an element that is not an object is left out.
QList<boost::json::object> channelObjects(const boost::json::value &list);

// The objects of a list value when it is one of objects (absent counts as empty); none when
// the value has another shape.
std::optional<QList<boost::json::object>> channelStrictObjects(const boost::json::value &list);

class PmsRepository;
class QWidget;
// The properties of `provider`'s account; none when the account answered that it could not list
// them (its message is shown over `context`) or when `alive` ended meanwhile. An empty list is
// answered after the notice that the account has no property. A failed request is thrown: the
// fetch runs as a check (Purpose::check), which stores nothing however its answer was lost.
QCoro::Task<std::optional<QList<boost::json::object>>>
channelFetchPropertyList(QWidget *context, PmsRepository *repo, QString provider,
                         std::weak_ptr<void> alive);

// The one-click writes inside a setup dialog (fetch, connect, delete), apart from its save:
// while one runs the window's Escape leaves the dialog alone; the dialog's reject() waits for
// busy() itself. `reload` loads again what they change after one whose answer was lost; none
// for a dialog whose actions only fetch.
ActionRunner *channelDialogActions(SavingDialog *dialog,
                                   std::function<QCoro::Task<>()> reload = {});

// "label: value", the value in bold; `name` names the value's label.
QWidget *channelFact(const QString &label, const QString &value, const QString &name);

// A yellow warning box and a blue information box holding plain text.
QLabel *channelWarningBox(const QString &text, const QString &name);
QLabel *channelInfoBox(const QString &text, const QString &name);

// Tells a channel answer's "message" (or, when it has none, `whenOk` / `whenFailed`) as a
// notice over `context`, an error unless the answer says "success".
void channelTellAnswer(QWidget *context, const boost::json::object &answer, const QString &whenOk,
                       const QString &whenFailed);

// Small grey text.
QLabel *channelNote(const QString &text, const QString &name = {});

// Shows `content` in the white scroll area, as tall as the content at `width` up to
// `maxHeight`.
void channelFitScroll(QScrollArea *scroll, QWidget *content, int width, int maxHeight);
