#pragma once

// The full-window form that creates a room type or edits one, on the form page frame
// (pushFormPage).

#include "core/base/async.h"

#include "core/frames/form_page.h"
#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class PmsRepository;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class RoomTypeFormPage : public FormPage {
    Q_OBJECT
public:
    // Without `roomType` a new room type is made.
    explicit RoomTypeFormPage(PmsRepository &repo,
                              std::optional<boost::json::object> roomType = std::nullopt,
                              QWidget *parent = nullptr);
    ~RoomTypeFormPage() override;

    // The record "Lưu" sends, from the fields as they stand.
    boost::json::object record() const;

private:
    QWidget *_card();
    void _fill(const boost::json::object &roomType);
    QCoro::Task<> _save();

    PageLifetime _life;
    PmsRepository &_repo;
    std::optional<boost::json::object> _roomType;
    QLineEdit *_name;
    QLineEdit *_code;
    QPlainTextEdit *_description;
    QLineEdit *_capacity;
    QLineEdit *_area;
    QLineEdit *_totalRooms;
    QLineEdit *_basePrice;
    QLineEdit *_sortOrder;
    QCheckBox *_active;
    QString _bedType;
    QString _view;
    boost::json::value _loadedPrice; // sent back while the price text is unchanged
};
