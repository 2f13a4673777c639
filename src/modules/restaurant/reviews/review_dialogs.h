#pragma once

// The reply and settings dialogs of the reviews page. Each saves while it stays open: a refusal
// shows the server's message in the dialog and keeps what was typed; success closes it and
// yields the answer. Closing it otherwise yields nothing.

#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;
class RestaurantRepository;

// "reviewReplyDialog": the reply text ("reviewReplyText") prefilled with `admin_reply`, and only
// for a guest with an e-mail address the ticked box "reviewReplyMail".
QCoro::Task<std::optional<boost::json::object>>
askReviewReply(RestaurantRepository &repo, boost::json::object review, QWidget *context);

// "reviewSettingsDialog": the Place ID ("reviewPlaceId") and the invitation box
// ("reviewInviteEnabled") of the shown outlet.
QCoro::Task<std::optional<boost::json::object>> askReviewSettings(RestaurantRepository &repo,
                                                                  qint64 outletId,
                                                                  boost::json::object outlet,
                                                                  QWidget *context);
