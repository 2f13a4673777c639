#pragma once

// The reply and settings dialogs of the reviews page. Each saves while it stays open: a refusal
// shows the server's message in the dialog and keeps what was typed; success closes it. Each
// yields how it closed, with the answer of a write that closed it.

#include "modules/restaurant/setup/setup_parts.h"

#include <QString>
#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

class QWidget;
class RestaurantRepository;

// "reviewReplyDialog": the reply text ("reviewReplyText") prefilled with `admin_reply`, and only
// for a guest with an e-mail address the ticked box "reviewReplyMail".
QCoro::Task<SetupFormEnd> askReviewReply(RestaurantRepository &repo, boost::json::object review,
                                         QWidget *context);

// "reviewSettingsDialog": the Place ID ("reviewPlaceId") and the invitation box
// ("reviewInviteEnabled") of the shown outlet.
QCoro::Task<SetupFormEnd> askReviewSettings(RestaurantRepository &repo, qint64 outletId,
                                            boost::json::object outlet, QWidget *context);
