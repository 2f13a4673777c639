#pragma once

// The dialog of one lead source. It sends the source itself and stays open with what was typed
// when the server refuses it; it yields true once the server accepted the save.
//
//   if (co_await showPipelineSourceForm(this, repo, source)) reload();

#include <QStringList>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

// The five source types in the order the form offers them.
QStringList pipelineSourceTypes();

// {name, type, is_active} of a source.
boost::json::object pipelineSourceBody(const QString &name, const QString &type, bool active);

// The dialog "sourceForm": "sourceName", "sourceType", "sourceActive"; `source` none for a new
// source.
QCoro::Task<bool> showPipelineSourceForm(QWidget *context, CrmRepository &repo,
                                         std::optional<boost::json::object> source);
