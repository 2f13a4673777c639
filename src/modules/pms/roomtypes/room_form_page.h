#pragma once

// The full-window form that creates one or several rooms of a type at once, or edits one room.
// On the form page frame (pushFormPage).

#include "core/base/async.h"

#include "core/frames/form_page.h"
#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class PmsRepository;
class QLineEdit;
class QPlainTextEdit;

class RoomFormPage : public FormPage {
    Q_OBJECT
public:
    // `roomTypes`: the types it may offer (objects with "id" and "name"). With `room` that room
    // is edited; without it new rooms are made, of `roomTypeId` unless another is chosen.
    RoomFormPage(PmsRepository &repo, QList<boost::json::object> roomTypes,
                 std::optional<qint64> roomTypeId,
                 std::optional<boost::json::object> room = std::nullopt, QWidget *parent = nullptr);
    ~RoomFormPage() override;

    boost::json::object record() const;

private:
    bool _editing() const { return _room.has_value(); }
    QWidget *_card();
    QCoro::Task<> _save();

    PageLifetime _life;
    PmsRepository &_repo;
    QList<boost::json::object> _roomTypes;
    std::optional<boost::json::object> _room;
    std::optional<qint64> _roomTypeId;
    QString _status = QStringLiteral("available");
    QString _cleaning = QStringLiteral("clean");
    QLineEdit *_number;
    QPlainTextEdit *_numbers;
    QLineEdit *_floor;
    QPlainTextEdit *_notes;
};
