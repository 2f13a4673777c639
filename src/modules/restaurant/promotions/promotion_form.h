#pragma once

// The add and edit form of a promotion: sixteen fields in the order the list reads them, with
// selectable chips for menu categories and weekdays. "Lưu" saves while the form stays open; a
// refusal keeps everything typed.
//
//   QPointer dialog = promotionForm(*_repo, *_board, promotion, this);
//   const std::optional<json::object> saved = co_await askSetupForm(dialog);

#include <QPointer>
#include <boost/json/object.hpp>
#include <optional>

class QWidget;
class RestaurantRepository;
class SetupFormDialog;

QPointer<SetupFormDialog> promotionForm(RestaurantRepository &repo,
                                        const boost::json::object &board,
                                        const std::optional<boost::json::object> &promotion,
                                        QWidget *context);
