#pragma once

// The full-window form that creates a room type or edits one. Pushed with pushPage; closes with
// true after a save, false from "Hủy", no result from the back arrow or Escape.

#include "core/async.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class PmsRepository;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
struct PropertyFormButtons;

class RoomTypeFormPage : public QWidget {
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
    void _startSave();
    QCoro::Task<> _save();
    void _setSaving(bool saving);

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
    std::unique_ptr<PropertyFormButtons> _buttons;
    bool _saving = false;
};
