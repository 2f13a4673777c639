#pragma once

// The dialog of one lead source. It sends the source itself and stays open with what was typed
// when the server refuses it; it yields how it closed (saved, may have been saved, closed).
//
//   if (co_await changedServer(showPipelineSourceForm(this, repo, source))) reload();

#include "core/frames/dialog_end.h"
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
QCoro::Task<DialogEnd> showPipelineSourceForm(QWidget *context, CrmRepository &repo,
                                              std::optional<boost::json::object> source);
