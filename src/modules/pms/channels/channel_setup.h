#pragma once

// The channel manager's setup dialogs. Each opens over the window of `context` and yields
// whether the channel manager should load again: true after a save, and also after a change
// the dialog made before it was closed some other way (a Beds24 connect or disconnect, a
// deleted room mapping), whether by its close button, Escape or a click beside it.
//
//   if (co_await showChannelConfigDialog(this, _repo, code, label, _url)) reload();

#include "core/frames/dialog_end.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class PmsRepository;
class QWidget;

// One provider's connection settings ("channelConfigDialog"); for Beds24 also its account.
QCoro::Task<DialogEnd> showChannelConfigDialog(QWidget *context, PmsRepository *repo,
                                               QString provider, QString label,
                                               std::optional<QString> webAddress);

// A new Channex property ("channelAddPropertyDialog").
QCoro::Task<DialogEnd> showAddChannelPropertyDialog(QWidget *context, PmsRepository *repo);

// The hotel's room types and plans mapped to one property's rooms and rates on a channel
// ("channelMappingDialog").
QCoro::Task<DialogEnd> showChannelMappingDialog(QWidget *context, PmsRepository *repo,
                                                QString label, QString propertyId, QString provider,
                                                QString subtitle = {});
